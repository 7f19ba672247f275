// The touch controller: pointer, camera, selection and the champion modes, by scripted touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/drop_item.h"
#include "core/item.h"
#include "engine/network.h"
#include "touch_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using touch_test::Touch;

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

bool MarkerShown(const core::TowerBase& t) {
  return t.gameObject().transform().GetChild(0)->activeSelf();
}

// ---- the camera ----

TEST(TouchCamera, ASlowDragNeverPansAndIsATapWhileAFastOnePansAndIsNone) {
  Touch t;
  t.Start();
  core::TowerBase& piece = t.Wait(0, "Kestor1");
  const Vec3 start = t.CameraPosition();

  // 0.09 screen-camera units (7.2 pixels) a frame, for 20 frames: no pan, and the release is
  // a tap on the empty board, which drops the selection.
  t.Tap(t.WaitingPlace(0));
  ASSERT_EQ(t.c().SelectedTower(), &piece.gameObject());
  Vec2 p{200.0f, 300.0f};
  t.Press(p);
  for (int i = 0; i < 20; ++i) {
    p.x += 7.2f;
    t.Move(p);
  }
  EXPECT_EQ(t.CameraPosition().x, start.x);
  EXPECT_EQ(t.CameraPosition().y, start.y);
  t.Release(p);
  EXPECT_EQ(t.c().SelectedTower(), nullptr);

  // 0.2 units a frame pans the camera 0.1 the other way each frame; the release is no tap.
  t.Tap(t.WaitingPlace(0));
  p = {200.0f, 300.0f};
  t.Press(p);
  for (int i = 0; i < 3; ++i) {
    p.x += 16.0f;
    t.Move(p);
  }
  EXPECT_NEAR(t.CameraPosition().x, start.x - 0.3f, 1e-5f);
  p.y += 16.0f;  // down the screen: the camera goes up
  t.Move(p);
  EXPECT_NEAR(t.CameraPosition().y, start.y + 0.1f, 1e-5f);
  EXPECT_EQ(t.CameraPosition().z, -10.0f);
  t.Release(p);
  EXPECT_EQ(t.c().SelectedTower(), &piece.gameObject());
}

TEST(TouchCamera, PinchZoomStepsByTruncationAndStopsAt100And60) {
  Touch t;
  t.Start();
  engine::Camera& cam = *t.c().zoomCamera;
  ASSERT_EQ(cam.pixelsPerUnit, 80.0f);
  ASSERT_EQ(t.c().tempPPU, 40.0f);
  // Both fingers go down on the drag area; finger 1 then moves 20 pixels (0.25 units) a frame
  // away: each frame adds 0.5 to the accumulator, whose truncation is half the zoom.
  Vec2 f1{80.0f, 250.0f};
  t.e().input().Press(0, {40.0f, 250.0f});
  t.e().input().Press(1, f1);
  t.e().StepFixed(1);
  ASSERT_TRUE(t.c().zoomTouch);
  const float expected[] = {80, 82, 82, 84, 84, 86};  // 40.5, 41, 41.5, 42, 42.5, 43
  for (float ppu : expected) {
    f1.x += 20.0f;
    t.Move(f1, 1);
    EXPECT_EQ(cam.pixelsPerUnit, ppu);
  }
  for (int i = 0; i < 20; ++i) {
    f1.x += 20.0f;
    t.Move(f1, 1);
  }
  EXPECT_EQ(cam.pixelsPerUnit, 100.0f);
  EXPECT_EQ(t.c().tempPPU, 50.0f);
  // Back together: 49.5 truncates to 49.
  f1.x -= 20.0f;
  t.Move(f1, 1);
  EXPECT_EQ(cam.pixelsPerUnit, 98.0f);
  // A change of 0.05 units or less does nothing.
  f1.x -= 3.0f;
  t.Move(f1, 1);
  EXPECT_EQ(t.c().tempPPU, 49.5f);
  // A second pinch, both axes at once (x, then y with what x left): 1 on each axis a frame.
  t.e().input().Release(1, f1);
  t.e().StepFixed(1);
  f1 = {700.0f, 950.0f};
  t.e().input().Press(1, f1);
  t.e().StepFixed(1);
  ASSERT_TRUE(t.c().zoomTouch);
  for (int i = 0; i < 9; ++i) {
    f1 = f1 + Vec2{-40.0f, -40.0f};
    t.Move(f1, 1);
  }
  EXPECT_EQ(t.c().tempPPU, 31.5f);
  EXPECT_EQ(cam.pixelsPerUnit, 62.0f);
  f1 = f1 + Vec2{-40.0f, -40.0f};
  t.Move(f1, 1);
  EXPECT_EQ(cam.pixelsPerUnit, 60.0f);
  EXPECT_EQ(t.c().tempPPU, 30.0f);
  // While the pinch lasts finger 0 does not pan.
  EXPECT_EQ(t.CameraPosition().x, 0.0f);
}

TEST(TouchCamera, APinchStepOfExactlyTheThresholdZoomsOnNeitherAxis) {
  // The screen camera has 80 pixels per unit: 4 pixels are exactly the threshold of 0.05
  // units, 5 pixels (0.0625) pass it and add 0.125 to the accumulator. Both axes alike, also
  // where the camera's world units (x about -12.5) cannot hold the fingers' points exactly.
  const struct {
    const char* axis;
    Vec2 step;
  } axes[] = {{"x", {4.0f, 0.0f}}, {"y", {0.0f, 4.0f}}};
  for (const auto& a : axes) {
    Touch t;
    t.Start();
    ASSERT_EQ(t.c().UICamera->pixelsPerUnit, 80.0f);
    Vec2 f1{84.0f, 290.0f};
    t.e().input().Press(0, {40.0f, 250.0f});
    t.e().input().Press(1, f1);
    t.e().StepFixed(1);
    ASSERT_TRUE(t.c().zoomTouch) << a.axis;
    for (int i = 0; i < 3; ++i) {
      f1 = f1 + a.step;
      t.Move(f1, 1);
      EXPECT_EQ(t.c().tempPPU, 40.0f) << a.axis << " step " << i;
    }
    f1 = f1 + a.step * 1.25f;
    t.Move(f1, 1);
    EXPECT_EQ(t.c().tempPPU, 40.125f) << a.axis;
    // Narrowing by the threshold does nothing either; past it the accumulator falls back.
    f1 = f1 - a.step;
    t.Move(f1, 1);
    EXPECT_EQ(t.c().tempPPU, 40.125f) << a.axis;
    f1 = f1 - a.step * 1.25f;
    t.Move(f1, 1);
    EXPECT_EQ(t.c().tempPPU, 40.0f) << a.axis;
  }
}

TEST(TouchCamera, BoundsWidenWithTheZoom) {
  Touch t;
  input::Controller& c = t.c();
  c.screenX = {-1.0f, 1.0f};
  c.screenY = {0.0f, 2.0f};
  struct Case {
    float ppu;
    Vec3 from, to;
  };
  const Case cases[] = {
      // At 60 the centre stays in exactly the bounds.
      {60, {-5, 0.5f, -10}, {-1, 0.5f, -10}},
      {60, {5, 9, -10}, {1, 2, -10}},
      {60, {0.5f, -3, -10}, {0.5f, 0, -10}},
      {60, {0.5f, 1, -10}, {0.5f, 1, -10}},
      // At 100: 2.4 more on x, 1.25 more below and 3.25 more above.
      {100, {-9, -9, -10}, {-3.4f, -1.25f, -10}},
      {100, {9, 9, -10}, {3.4f, 5.25f, -10}},
      // At 80, half of that.
      {80, {9, -9, -10}, {2.2f, -0.625f, -10}},
  };
  for (const Case& k : cases) {
    c.zoomCamera->pixelsPerUnit = k.ppu;
    c.gameCameraTransform->transform().SetPosition(k.from);
    c.CheckCameraPosition();
    const Vec3 p = t.CameraPosition();
    EXPECT_NEAR(p.x, k.to.x, 1e-5f) << k.ppu << " " << k.from.x;
    EXPECT_NEAR(p.y, k.to.y, 1e-5f) << k.ppu << " " << k.from.y;
    EXPECT_EQ(p.z, -10.0f);
  }
  // A drag at 100 ends on the bound.
  c.zoomCamera->pixelsPerUnit = 100.0f;
  c.gameCameraTransform->transform().SetPosition({0, 0.5f, -10});
  t.Start();
  Vec2 p{100.0f, 300.0f};
  t.Press(p);
  for (int i = 0; i < 12; ++i) {
    p.x += 50.0f;
    t.Move(p);
  }
  t.Release(p);
  EXPECT_NEAR(t.CameraPosition().x, -3.4f, 1e-5f);
}

// ---- taps and selection ----

TEST(TouchSelect, TappingTheSelectedChampionAgainDeselectsItWithTheButtonSound) {
  Touch t;
  t.Start();
  core::TowerBase& piece = t.Wait(0, "Kestor1");
  t.ClearTold();
  t.Tap(t.WaitingPlace(0));
  EXPECT_EQ(t.c().SelectedTower(), &piece.gameObject());
  EXPECT_TRUE(MarkerShown(piece));
  EXPECT_TRUE(t.c().assignMode);
  EXPECT_TRUE(t.m().infoBox->activeSelf());
  EXPECT_TRUE(Has(t.Sounds(), "championSound"));
  EXPECT_TRUE(Has(t.Notices(), "배치할 공간을 터치하세요."));

  t.ClearTold();
  t.Tap(t.WaitingPlace(0));
  EXPECT_EQ(t.c().SelectedTower(), nullptr);
  EXPECT_FALSE(MarkerShown(piece));
  EXPECT_FALSE(t.c().assignMode);
  EXPECT_FALSE(t.m().infoBox->activeSelf());
  EXPECT_TRUE(t.m().iconContext->activeSelf());
  EXPECT_TRUE(Has(t.Sounds(), "buttonSound"));
  EXPECT_FALSE(Has(t.Sounds(), "championSound"));
}

TEST(TouchSelect, APressThatSlidesOffItsObjectDoesNothing) {
  Touch t;
  t.Start();
  const int32_t gold = t.m().Gold();
  const Vec2 summon = t.OnScreen(*t.c().SummonButton.obj);
  // Off the button onto the drag area.
  t.Press(summon);
  t.Move({summon.x, 600.0f});
  t.Release({summon.x, 600.0f});
  // From the drag area onto the button.
  t.Press({summon.x, 600.0f});
  t.Move(summon);
  t.Release(summon);
  EXPECT_EQ(t.m().Gold(), gold);
  EXPECT_TRUE(t.m().wating[0].empty() || !t.m().wating[0]);
  // A tap that stays on it summons.
  t.Tap(summon);
  EXPECT_EQ(t.m().Gold(), gold - 10);
}

TEST(TouchSelect, PlacingGoesOnlyOntoAFreeSlot) {
  Touch t;
  t.Start();
  core::TowerBase& other = t.Place(3, "Pelmi1");
  core::TowerBase& piece = t.Wait(0, "Kestor1");
  t.Tap(t.WaitingPlace(0));
  ASSERT_TRUE(t.c().assignMode);
  // Free slots light up, the taken one does not.
  EXPECT_TRUE(t.m().selectImages[0]->activeSelf());
  EXPECT_FALSE(t.m().selectImages[3]->activeSelf());
  // The corner of the taken slot, beside its champion: refused, the selection drops.
  const Vec2 corner = t.OnScreen(t.Slot(3)) + Vec2{34.0f, -34.0f};
  t.Tap(corner);
  EXPECT_FALSE(piece.assign);
  EXPECT_EQ(t.m().towers[3].get(), &other);
  EXPECT_EQ(t.c().SelectedTower(), nullptr);
  // A free slot takes it.
  t.ClearTold();
  t.Tap(t.WaitingPlace(0));
  t.Tap(t.OnScreen(t.Slot(2)));
  EXPECT_TRUE(piece.assign);
  EXPECT_EQ(t.m().towers[2].get(), &piece);
  EXPECT_TRUE(Has(t.Notices(), "챔피언을 배치했습니다."));
  EXPECT_FALSE(t.m().selectImages[0]->activeSelf());
}

TEST(TouchSelect, PlacedChampionsThatMayNotMoveAreSelectedWithoutPlacing) {
  Touch t;
  core::G(t.e()).assignFree = false;
  t.Start();
  core::TowerBase& piece = t.Place(0, "Kestor1");
  t.Tap(t.OnScreen(piece.gameObject()));
  EXPECT_EQ(t.c().SelectedTower(), &piece.gameObject());
  EXPECT_FALSE(t.c().assignMode);
  EXPECT_TRUE(t.m().infoBox->activeSelf());
  // A slot then only deselects.
  t.Tap(t.OnScreen(t.Slot(5)));
  EXPECT_EQ(t.c().SelectedTower(), nullptr);
  EXPECT_EQ(t.m().towers[0].get(), &piece);
  EXPECT_FALSE(t.m().towers[5]);
}

TEST(TouchModes, SellAndUpgradeByTheirModes) {
  Touch t;
  t.Start();
  const auto a = t.Wait(0, "Kestor1").gameObject().handle();
  const auto b = t.Wait(1, "Kestor1").gameObject().handle();
  const auto c = t.Wait(2, "Pelmi2").gameObject().handle();
  input::Controller& ctl = t.c();

  // Upgrade: the two buttons exclude each other.
  t.Tap(ctl.SellButton);
  EXPECT_TRUE(ctl.sellMode);
  t.Tap(ctl.UpgradeButton);
  EXPECT_TRUE(ctl.upgradeMode);
  EXPECT_FALSE(ctl.sellMode);
  t.ClearTold();
  t.Tap(t.WaitingPlace(0));
  EXPECT_EQ(ctl.SelectedTower(), a.get());
  t.Tap(t.WaitingPlace(1));
  EXPECT_TRUE(Has(t.Notices(), "챔피언 승급에 성공했습니다."));
  EXPECT_FALSE(ctl.upgradeMode);
  EXPECT_EQ(ctl.SelectedTower(), nullptr);
  EXPECT_FALSE(a.alive());
  EXPECT_FALSE(b.alive());
  ASSERT_TRUE(t.m().wating[0]);
  EXPECT_EQ(t.m().wating[0]->GetComponent<core::TowerBase>()->Grade(), 2);

  // The selected champion goes (sold) before the second tap: the tap selects afresh.
  t.Tap(ctl.UpgradeButton);
  t.Tap(t.WaitingPlace(0));
  ASSERT_TRUE(ctl.SelectedTower());
  t.m().wating[0]->GetComponent<core::TowerBase>()->SellTower();
  t.e().StepFixed(1);
  EXPECT_EQ(ctl.SelectedTower(), nullptr);
  t.Tap(t.WaitingPlace(2));
  EXPECT_EQ(ctl.SelectedTower(), c.get());
  EXPECT_TRUE(ctl.upgradeMode);

  // Sell: one champion, then the mode is off. (A selection's panel covers the buttons: the
  // selected champion tapped again drops it.)
  t.Tap(t.WaitingPlace(2));
  EXPECT_TRUE(t.m().iconContext->activeSelf());
  t.Tap(ctl.UpgradeButton);
  EXPECT_FALSE(ctl.upgradeMode);
  t.Tap(ctl.SellButton);
  const int32_t gold = t.m().Gold();
  t.ClearTold();
  t.Tap(t.WaitingPlace(2));
  EXPECT_EQ(t.m().Gold(), gold + 10);
  EXPECT_FALSE(ctl.sellMode);
  EXPECT_TRUE(Has(t.Sounds(), "sellSound"));
}

TEST(TouchModes, ObstaclesAreClearedForTenGold) {
  struct Case {
    int32_t gold;
    bool cleared;
    const char* notice;
    const char* sound;
  };
  const Case cases[] = {{9, false, "골드가 부족합니다!", "failSound"},
                        {10, true, "골드를 지불하고 장애물을 치웠습니다.", "sellSound"}};
  for (const Case& k : cases) {
    Touch t;
    t.Start();
    auto stone = t.e().CreateObject("Stone");
    stone->transform().SetPosition({0.0f, -2.0f, 0.0f});
    stone->AddComponent<engine::BoxCollider2D>().size = {0.8f, 0.8f};
    // Outside selling, a tap shows its panel.
    t.Tap(t.OnScreen(*stone));
    EXPECT_TRUE(t.m().stoneInfoBox->activeSelf());
    EXPECT_FALSE(t.m().iconContext->activeSelf());
    t.Tap({360.0f, 300.0f});  // the empty board closes it
    EXPECT_TRUE(t.m().iconContext->activeSelf());
    t.m().SetGold(k.gold);
    t.Tap(t.c().SellButton);
    t.ClearTold();
    t.Tap(t.OnScreen(*stone));
    EXPECT_EQ(!stone.alive(), k.cleared) << k.gold;
    EXPECT_EQ(t.m().Gold(), k.cleared ? k.gold - 10 : k.gold);
    EXPECT_TRUE(Has(t.Notices(), k.notice)) << k.gold;
    EXPECT_TRUE(Has(t.Sounds(), k.sound)) << k.gold;
    EXPECT_FALSE(t.c().sellMode);
  }
}

TEST(TouchModes, OnlineTheOtherPlayersChampionCannotBeSoldOrUpgraded) {
  // Met in a room: the room flow starts the battle on both.
  touch_test::MetInRoom room;
  Touch& host = room.host;
  Touch& guest = room.guest;
  ASSERT_EQ(guest.m().roomPhase, match::IngameManager::RoomPhase::Playing);
  for (Touch* p : {&host, &guest})
    for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) p->m().PickChampion(k);
  host.e().network().Instantiate("Kestor1", {0.0f, -2.0f, -0.05f}, engine::Quat::Identity());
  room.Frames(3);
  auto copies = guest.e().FindAll("Tower");
  ASSERT_EQ(copies.size(), 1u);
  core::TowerBase& theirs = *copies[0]->GetComponent<core::TowerBase>();
  ASSERT_FALSE(theirs.IsMine());
  input::Controller& c = guest.c();
  ASSERT_FALSE(c.waitMenu->activeSelf());
  ASSERT_FALSE(guest.m().gameOver);

  guest.Tap(c.SellButton);
  const int32_t gold = guest.m().Gold();
  guest.ClearTold();
  guest.Tap(guest.OnScreen(theirs.gameObject()));
  EXPECT_TRUE(theirs.gameObject().handle().alive());
  EXPECT_TRUE(c.sellMode);
  EXPECT_EQ(guest.m().Gold(), gold);
  EXPECT_TRUE(guest.Notices().empty());
  EXPECT_TRUE(guest.Sounds().empty());

  guest.Tap(c.UpgradeButton);
  guest.Tap(guest.OnScreen(theirs.gameObject()));
  EXPECT_EQ(c.SelectedTower(), nullptr);
  EXPECT_TRUE(c.upgradeMode);
  // A plain tap selects it to show it, without placing.
  guest.Tap(c.UpgradeButton);
  guest.Tap(guest.OnScreen(theirs.gameObject()));
  EXPECT_EQ(c.SelectedTower(), &theirs.gameObject());
  EXPECT_FALSE(c.assignMode);
}

// ---- held things ----

TEST(TouchHold, ABagIconIsDraggedOverWhatLiesBeneathAndGoesHome) {
  Touch t;
  t.Start();
  auto item = std::make_shared<core::Item>();
  item->kind = core::ItemKind::LongSword;
  item->SetDamage(15);
  item->SetAttackSpeed(0);
  item->SetBossDamage(0);
  item->SetCritical(0);
  item->SetCriticalDamage(0);
  t.m().inventory[1] = item;
  GameObject& icon = t.m().inventoryImages[1]->gameObject();
  const Vec2 home = t.OnScreen(icon);
  core::TowerBase& piece = t.Wait(0, "Kestor1");

  // Pressed and released on itself: its information, and it is home again.
  t.Tap(home);
  EXPECT_TRUE(t.m().itemInfoBox->activeSelf());
  EXPECT_EQ(t.m().itemInfoTexts[0]->text(),
            std::string(core::ItemKindName(item->kind)) + "\n15\n0%\n0");
  EXPECT_EQ(icon.transform().localPosition(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(t.c().itemSelect);

  // Dragged onto a champion: the champion takes it (its voice), and is not selected.
  t.Press(home);
  EXPECT_TRUE(t.c().itemSelect);
  const Vec2 target = t.WaitingPlace(0);
  t.Move({home.x, 700.0f});
  EXPECT_NEAR(t.OnScreen(icon).x, home.x, 1e-3f);
  EXPECT_NEAR(t.OnScreen(icon).y, 700.0f, 1e-3f);
  t.Move(target);
  t.ClearTold();
  t.Release(target);
  EXPECT_TRUE(Has(t.Sounds(), "championSound"));
  EXPECT_EQ(t.c().SelectedTower(), nullptr);
  EXPECT_EQ(icon.transform().localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(piece.Weapon(), item);
  EXPECT_EQ(t.m().inventory[1], nullptr);
  t.m().inventory[1] = std::make_shared<core::Item>(*item);

  // While the battle is paused a held icon's release does nothing on the board.
  t.m().gameOver = true;
  t.Press(home);
  t.Move(target);
  t.ClearTold();
  t.Release(target);
  EXPECT_FALSE(Has(t.Sounds(), "championSound"));
  EXPECT_FALSE(t.c().itemSelect);
  EXPECT_EQ(icon.transform().localPosition(), (Vec3{0, 0, 0}));
}

TEST(TouchHold, AFieldItemFollowsTheFingerAndMayGoWhileHeld) {
  Touch t;
  t.Start();
  auto drop = t.e().CreateObject("Item");
  drop->transform().SetPosition({1.0f, -2.0f, -1.6f});
  drop->AddComponent<engine::CircleCollider2D>().radius = 0.3f;
  Vec2 p = t.OnScreen(*drop);
  t.Press(p);
  EXPECT_TRUE(t.c().itemMove);
  EXPECT_EQ(t.c().lastTouchObject.get(), drop.get());
  const Vec3 camera = t.CameraPosition();
  p.x += 40.0f;
  t.Move(p);
  EXPECT_NEAR(drop->transform().position().x, 1.5f, 1e-5f);
  EXPECT_EQ(drop->transform().position().z, -1.6f);
  EXPECT_EQ(t.CameraPosition().x, camera.x);  // the camera stays
  EXPECT_TRUE(t.c().screenMove);
  t.Release(p);
  EXPECT_FALSE(t.c().itemMove);
  EXPECT_NEAR(drop->transform().position().x, 1.5f, 1e-5f);

  // The item goes while it is held (picked up elsewhere): it is let go.
  t.Press(p);
  t.e().Destroy(drop);
  t.e().StepFixed(1);
  t.Move({p.x + 40.0f, p.y});
  EXPECT_FALSE(t.c().itemMove);
  t.Release({p.x + 40.0f, p.y});
}

TEST(TouchHold, ATappedFieldItemIsLootedAndADraggedOneIsNot) {
  Touch t;
  t.Start();
  auto drop = t.e().Instantiate(*t.m().items[3], {1.0f, -2.0f, -1.6f}, engine::Quat::Identity());
  const auto carried = core::CarriedItem(drop.get());
  Vec2 p = t.OnScreen(*drop);
  t.Press(p);
  t.Move({p.x + 40.0f, p.y});
  t.Release({p.x + 40.0f, p.y});
  EXPECT_EQ(t.m().inventory[0], nullptr);
  t.e().StepFixed(1);
  ASSERT_TRUE(drop);
  t.Tap(t.OnScreen(*drop));
  EXPECT_EQ(t.m().inventory[0], carried);
  t.e().StepFixed(1);
  EXPECT_FALSE(drop);
}

TEST(TouchHold, BoardTapsDoNothingWhileTheBattleIsStopped) {
  Touch t;
  for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) t.m().PickChampion(k);
  core::TowerBase& piece = t.Wait(0, "Kestor1");
  // Set-up leaves the battle paused until the start button.
  ASSERT_TRUE(t.m().gameOver);
  t.Tap(t.WaitingPlace(0));
  EXPECT_EQ(t.c().SelectedTower(), nullptr);
  (void)piece;
}

}  // namespace
