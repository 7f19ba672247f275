// The tap dispatch, the menus, the dialogs, the speed and the keys, by scripted touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/drop_item.h"
#include "core/item.h"
#include "engine/ads.h"
#include "engine/prefs.h"
#include "touch_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using touch_test::Touch;

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

bool Shown(const input::Controller::ObjectHandle& o) {
  return o && o->activeInHierarchy();
}

// The battle runs: time passes and the manager's flag is clear.
void ExpectRunning(Touch& t, float speed) {
  EXPECT_FALSE(t.m().gameOver);
  EXPECT_EQ(t.e().timeScale(), speed);
}

void ExpectStopped(Touch& t) {
  EXPECT_TRUE(t.m().gameOver);
  EXPECT_EQ(t.e().timeScale(), 0.0f);
}

// ---- menus and pausing ----

TEST(TouchMenus, TheSettingsMenuPausesAloneAndResumesAtTheChosenSpeed) {
  Touch t;
  t.Start();
  ExpectRunning(t, 1.0f);
  input::Controller& c = t.c();
  t.Tap(c.speedButton.get());
  ExpectRunning(t, 1.5f);
  t.Tap(c.settingButton.get());
  EXPECT_TRUE(Shown(c.gameMenu));
  ExpectStopped(t);
  // Its background takes taps: the champion under it is not selected.
  core::TowerBase& piece = t.Wait(0, "Kestor1");
  t.Tap(t.WaitingPlace(0));
  EXPECT_EQ(c.SelectedTower(), nullptr);
  t.Tap(c.gameMenuButtons[2].get());
  EXPECT_FALSE(Shown(c.gameMenu));
  ExpectRunning(t, 1.5f);
  (void)piece;
}

TEST(TouchMenus, OnlineNoMenuPausesAndTheWaitButtonOnlyTriesToMatch) {
  touch_test::AloneInRoom room;  // alone, it waits on the wait screen for another player
  Touch& t = room.t;
  ASSERT_EQ(t.m().roomPhase, match::IngameManager::RoomPhase::HostWaiting);
  for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) t.m().PickChampion(k);
  input::Controller& c = t.c();
  t.ClearTold();
  t.Tap(c.waitButton.get());
  EXPECT_TRUE(Shown(c.waitMenu));
  EXPECT_EQ(t.e().timeScale(), 1.5f);
  EXPECT_TRUE(Has(t.Notices(), "매칭을 시도합니다..."));
  t.m().gameOver = false;  // the room flow starts the battle
  for (const auto* open : {&c.settingButton, &c.questButton, &c.skipButton}) {
    t.Tap(open->get());
    EXPECT_FALSE(t.m().gameOver);
    EXPECT_EQ(t.e().timeScale(), 1.5f);
  }
}

TEST(TouchMenus, SpeedCyclesAndAPauseKeepsItsTimeScale) {
  Touch t;
  input::Controller& c = t.c();
  for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) t.m().PickChampion(k);
  // Before the start the battle is stopped: only the chosen speed changes.
  t.Tap(c.speedButton.get());
  EXPECT_EQ(t.m().tempSpeed, 1.5f);
  EXPECT_EQ(c.speedRenderer->sprite, c.speedImages[1]);
  ExpectStopped(t);
  t.Tap(c.waitButton.get());
  ExpectRunning(t, 1.5f);
  const float cycle[] = {2.0f, 1.0f, 1.5f};
  for (size_t i = 0; i < 3; ++i) {
    t.Tap(c.speedButton.get());
    ExpectRunning(t, cycle[i]);
    EXPECT_EQ(t.m().tempSpeed, cycle[i]);
    EXPECT_EQ(c.speedRenderer->sprite, c.speedImages[(i + 2) % 3]);
  }
}

TEST(TouchMenus, EscapeOpensAndClosesAndClosesOnlyTheTopmostDialog) {
  Touch t;
  t.Start();
  input::Controller& c = t.c();
  t.Escape();
  EXPECT_TRUE(Shown(c.gameMenu));
  ExpectStopped(t);
  t.Tap(c.gameMenuButtons[0].get());  // quit: its dialog over the menu
  EXPECT_TRUE(Shown(c.dialogs[0]));
  t.Escape();
  EXPECT_FALSE(Shown(c.dialogs[0]));
  EXPECT_TRUE(Shown(c.gameMenu));
  ExpectStopped(t);
  t.Escape();
  EXPECT_FALSE(Shown(c.gameMenu));
  ExpectRunning(t, 1.0f);
  // The quest menu open: Escape closes it.
  t.Tap(c.questButton.get());
  EXPECT_TRUE(Shown(c.questMenu));
  t.Escape();
  EXPECT_FALSE(Shown(c.questMenu));
  ExpectRunning(t, 1.0f);
  // The recipe book first, whatever is open under it.
  t.Tap(c.skipButton.get());
  c.recipeTexts[0]->SetText("x");
  t.Escape();
  EXPECT_FALSE(Shown(c.recipeMenu));
  EXPECT_EQ(c.recipeTexts[0]->text(), "");
  ExpectRunning(t, 1.0f);
}

TEST(TouchMenus, EscapeIsIgnoredOverTheWaitScreenAndTheEndOfARun) {
  Touch t;
  input::Controller& c = t.c();
  for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) t.m().PickChampion(k);
  t.Escape();
  EXPECT_FALSE(Shown(c.gameMenu));
  t.Tap(c.waitButton.get());
  t.m().Gameover();
  t.Escape();
  EXPECT_FALSE(Shown(c.gameMenu));
  ExpectStopped(t);
}

TEST(TouchMenus, ALostRunStaysLostThroughTheMenus) {
  // Alone: menus opened and closed over a defeat leave it stopped.
  {
    Touch t;
    t.Start();
    input::Controller& c = t.c();
    t.m().Gameover();
    ExpectStopped(t);
    // The defeat screen takes every tap: the settings button under it does nothing.
    t.Tap(t.OnScreen(*c.settingButton));
    EXPECT_FALSE(Shown(c.gameMenu));
    for (auto [open, close] : {std::pair{c.settingButton.get(), c.gameMenuButtons[2].get()},
                               std::pair{c.questButton.get(), c.questMenu.get()},
                               std::pair{c.skipButton.get(), c.recipeMenu.get()}}) {
      c.Dispatch(open, {});
      c.Dispatch(close, {});
      ExpectStopped(t);
    }
    const std::string timer = t.m().timerText->text();
    const int32_t level = t.m().Level();
    t.e().StepFixed(90);
    EXPECT_EQ(t.m().timerText->text(), timer);
    EXPECT_EQ(t.m().Level(), level);
  }
  // Online the quest menu stays over the defeat that came while it was open; closing it
  // resumes nothing.
  {
    touch_test::AloneInRoom room;
    Touch& t = room.t;
    for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) t.m().PickChampion(k);
    t.Tap(t.c().waitButton.get());
    t.m().gameOver = false;
    t.Tap(t.c().questButton.get());
    t.m().Gameover();
    ExpectStopped(t);
    t.Tap(t.c().questMenu.get());
    EXPECT_FALSE(Shown(t.c().questMenu));
    ExpectStopped(t);
  }
  // Before the start (the set-up's pause) a menu does not start the battle either.
  {
    Touch t;
    for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) t.m().PickChampion(k);
    t.Tap(t.c().settingButton.get());
    t.Tap(t.c().gameMenuButtons[2].get());
    ExpectStopped(t);
    EXPECT_TRUE(Shown(t.c().waitMenu));
  }
}

TEST(TouchMenus, TwoMenusResumeWhenTheLastOneCloses) {
  Touch t;
  t.Start();
  input::Controller& c = t.c();
  c.Dispatch(c.settingButton.get(), {});
  c.Dispatch(c.questButton.get(), {});
  c.Dispatch(c.gameMenuButtons[2].get(), {});
  ExpectStopped(t);
  c.Dispatch(c.questMenu.get(), {});
  ExpectRunning(t, 1.0f);
}

// ---- dialogs ----

TEST(TouchDialogs, NoClosesTheDialogAndYesRestartsTheStage) {
  Touch t;
  t.Start();
  input::Controller& c = t.c();
  t.Tap(c.settingButton.get());
  const size_t yes[] = {0, 2, 4};
  const size_t menuButton[] = {0, 3, 1};
  for (size_t d = 0; d < 3; ++d) {
    t.Tap(c.gameMenuButtons[menuButton[d]].get());
    EXPECT_TRUE(Shown(c.dialogs[d])) << d;
    t.Tap(c.dialogButtons[yes[d] + 1].get());
    EXPECT_FALSE(Shown(c.dialogs[d])) << d;
    EXPECT_TRUE(Shown(c.gameMenu));
  }
  // (The main menu's yes leaves the battle: TheMainMenusYesLeavesTheBattleForTheMenu.)
  // Restart: the stage loads again, at the chosen speed until its set-up pauses it.
  const match::IngameManager* before = &t.m();
  t.Tap(c.gameMenuButtons[3].get());
  t.Tap(c.dialogButtons[2].get());
  EXPECT_EQ(t.e().timeScale(), 1.0f);
  t.e().StepFixed(1);
  EXPECT_NE(&t.m(), before);
  EXPECT_EQ(t.e().activeScene(), "Ingame0");
  ExpectStopped(t);
}

TEST(TouchDialogs, TheMainMenusYesLeavesTheBattleForTheMenu) {
  Touch t;
  t.Start();
  input::Controller& c = t.c();
  t.Tap(c.settingButton.get());
  t.Tap(c.gameMenuButtons[1].get());
  ASSERT_TRUE(Shown(c.dialogs[2]));
  t.Tap(c.dialogButtons[4].get());
  t.e().StepFixed(2);
  EXPECT_EQ(t.e().activeScene(), "MainMenu");
  EXPECT_FALSE(core::G(t.e()).ingameManager.alive());
  EXPECT_EQ(t.e().timeScale(), 1.0f);  // the menu's start
}

// ---- the end-of-run menus ----

TEST(TouchEnd, MinimiseFoldsTheMenusChildrenAndContinueTellsWhy) {
  Touch t;
  t.Start();
  input::Controller& c = t.c();
  t.m().Gameover();
  GameObject& menu = *t.m().gameOverMenu;
  t.Tap(c.gameOverButtons[3].get());
  for (int i = 0; i <= 4; ++i) EXPECT_FALSE(menu.transform().GetChild(i)->activeSelf()) << i;
  EXPECT_TRUE(c.gameOverButtons[3]->activeSelf());
  EXPECT_EQ(c.minimizeRenderers[0]->sprite, c.minimizeImages[0]);
  // The board can be dragged over the folded menu.
  const float x = t.CameraPosition().x;
  t.Press({300.0f, 600.0f});
  t.Move({340.0f, 600.0f});
  t.Release({340.0f, 600.0f});
  EXPECT_NEAR(t.CameraPosition().x, x - 0.25f, 1e-5f);
  t.Tap(c.gameOverButtons[3].get());
  for (int i = 0; i <= 4; ++i) EXPECT_TRUE(menu.transform().GetChild(i)->activeSelf()) << i;
  EXPECT_EQ(c.minimizeRenderers[0]->sprite, c.minimizeImages[1]);

  // No video loaded (the load failed): the second message. A continue already used: the first.
  engine::Ads(t.e()).SetLoadMode(engine::AdLoadMode::Fail);
  t.m().rewardAd->LoadAd(engine::AdRequest{}, "unit");
  t.e().StepFixed(1);
  t.Tap(c.gameOverButtons[0].get());
  EXPECT_FALSE(c.resumeText[0]->activeSelf());
  EXPECT_TRUE(c.resumeText[1]->activeSelf());
  t.m().resume = true;
  t.Tap(c.gameOverButtons[0].get());
  EXPECT_TRUE(c.resumeText[0]->activeSelf());
  EXPECT_FALSE(c.resumeText[1]->activeSelf());
  ExpectStopped(t);

  // The clear menu folds children 0 to 3.
  t.m().gameOverMenu->SetActive(false);
  t.m().GameClear();
  t.Tap(c.clearButtons[2].get());
  for (int i = 0; i <= 3; ++i) EXPECT_FALSE(t.m().clearMenu->transform().GetChild(i)->activeSelf());
  EXPECT_EQ(c.minimizeRenderers[4]->sprite, c.minimizeImages[0]);
}

// ---- the other rows ----

TEST(TouchRows, DamageMeterPagesToggleTheFoldAndSwitch) {
  Touch t;
  t.Start();
  input::Controller& c = t.c();
  engine::Animator& fold = *c.dealAnimator;
  struct Step {
    int tab;
    bool state;
    int page;
  };
  // Page 0 shows at first.
  const Step steps[] = {{0, true, 0},  {0, false, 0}, {1, false, 1}, {1, true, 1},
                        {0, false, 0}, {0, true, 0},  {1, false, 1}};
  for (const Step& s : steps) {
    t.Tap(c.dealMeterButtons[static_cast<size_t>(s.tab)].get());
    EXPECT_EQ(fold.GetBool("State"), s.state) << s.tab;
    EXPECT_EQ(c.dealMeters[0]->activeSelf(), s.page == 0);
    EXPECT_EQ(c.dealMeters[1]->activeSelf(), s.page == 1);
  }
}

TEST(TouchRows, TheDamageMeterOpensUnderItsTabsClearOfTheLane) {
  Touch t;
  t.Start();
  t.e().StepFixed(10);  // the panel's opening clip is 0.2 s
  input::Controller& c = t.c();
  // Both pages stand under their tabs at the top left; the meter's top edge at (122, 200), left
  // of the lane's entry (x 336) and above its top (y 392).
  auto at = [&](int page) { return t.OnScreen(*c.dealMeters[static_cast<size_t>(page)]); };
  EXPECT_NEAR(at(0).x, 122.0f, 0.01f);
  EXPECT_NEAR(at(0).y, 200.0f, 0.01f);
  EXPECT_NEAR(at(1).x, 122.0f, 0.01f);
  // Folded, the panel moves 300 pixels left, off the screen.
  t.Tap(c.dealMeterButtons[0].get());
  t.e().StepFixed(10);
  EXPECT_NEAR(at(0).x, -178.0f, 0.01f);
  EXPECT_NEAR(at(0).y, 200.0f, 0.01f);
}

TEST(TouchRows, NamedObjectsAndTheRestOfTheStrip) {
  Touch t;
  t.Start();
  input::Controller& c = t.c();
  // A market card out of order.
  auto card = t.e().CreateObject("MarketItem");
  card->SetLayer(engine::kLayerScreen);
  card->transform().SetPosition(c.UICamera->ScreenToWorldPoint({360.0f, 500.0f}) +
                                engine::Vec3{0, 0, -0.5f});
  card->AddComponent<engine::BoxCollider2D>().size = {1.0f, 1.0f};
  t.ClearTold();
  t.Tap({360.0f, 500.0f});
  EXPECT_EQ(t.Notices(), std::vector<std::string>{"챔피언은 순서대로 구매할 수 있습니다."});
  EXPECT_TRUE(Has(t.Sounds(), "failSound"));
  t.e().Destroy(card);

  // Tooltips show at one release and go at the next.
  t.Tap(c.iconButtons[2].get());
  EXPECT_TRUE(Shown(c.iconInfoBoxes[2]));
  t.Tap({360.0f, 40.0f});
  EXPECT_FALSE(Shown(c.iconInfoBoxes[2]));

  // The automatic merge's grade buttons toggle their check marks.
  t.Tap(c.autoTierButtons[1].get());
  EXPECT_EQ(t.m().AutoTier(), 2);
  EXPECT_TRUE(t.m().tierChecks[1]->activeInHierarchy());
  t.Tap(c.autoTierButtons[1].get());
  EXPECT_EQ(t.m().AutoTier(), 0);
  t.ClearTold();
  t.Tap(c.autoUpgradeButton.get());
  EXPECT_TRUE(Has(t.Notices(), "자동 승급 가능한 타워가 없습니다."));

  // The sound button follows the stored preference.
  t.Tap(c.soundButton.get());
  EXPECT_EQ(t.e().prefs().GetInt("Sound", 1), 0);
  t.Tap(c.soundButton.get());
  EXPECT_EQ(t.e().prefs().GetInt("Sound", 1), 1);
}

TEST(TouchRows, AReleaseOnNothingDispatchesNothing) {
  Touch t;
  t.Start();
  core::TowerBase& piece = t.Wait(0, "Kestor1");
  t.Tap(t.WaitingPlace(0));
  ASSERT_EQ(t.c().SelectedTower(), &piece.gameObject());
  // The top bar has no tap area: the selection stays.
  t.ClearTold();
  t.Tap({360.0f, 40.0f});
  EXPECT_EQ(t.c().SelectedTower(), &piece.gameObject());
  EXPECT_FALSE(Has(t.Sounds(), "buttonSound"));
  // The empty board takes it: the selection drops.
  t.Tap({360.0f, 300.0f});
  EXPECT_EQ(t.c().SelectedTower(), nullptr);
}

TEST(TouchRows, ItemTextsOfTheInfoPanelAndTheRecipeBook) {
  Touch t;
  core::Item item;
  item.kind = core::ItemKind::InfinityEdge;
  item.SetDamage(30);
  item.SetAttackSpeed(-5);
  item.SetBossDamage(12);
  item.SetCritical(25);
  item.SetCriticalDamage(150);
  item.decription = "치명타 피해 증가";
  const std::string name = core::ItemKindName(item.kind);
  t.c().ShowItemInfo(item);
  EXPECT_TRUE(t.m().itemInfoBox->activeSelf());
  EXPECT_FALSE(t.m().iconContext->activeSelf());
  EXPECT_EQ(t.m().itemInfoTexts[0]->text(), name + "\n30\n-5%\n12");
  EXPECT_EQ(t.m().itemInfoTexts[1]->text(), "25\n150");
  EXPECT_EQ(t.m().itemInfoTexts[2]->text(), "치명타 피해 증가");
  t.c().ShowRecipeText(item);
  EXPECT_EQ(t.c().recipeTexts[0]->text(), name + "\n30\n-5%\n12\n치명타 피해 증가");
  EXPECT_EQ(t.c().recipeTexts[1]->text(), "25\n150");

  // A recipe item of the book shows the record of the item template at its index.
  t.c().recipeMenu->SetActive(true);
  const GameObject* cell = nullptr;
  for (const auto& o : t.e().objects())
    if (o->name() == "RecipeItem" && o->GetComponent<core::Index>()->IndexValue() == 12)
      cell = o.get();
  ASSERT_NE(cell, nullptr);
  t.Tap(cell);
  const auto kramen = core::CarriedItem(t.m().items[12].get());
  EXPECT_EQ(t.c().recipeTexts[0]->text(),
            std::string("크라멘의도전\n") + std::to_string(kramen->Damage()) + "\n0%\n" +
                std::to_string(kramen->BossDamage()) + "\n" + kramen->decription);
}

}  // namespace

namespace {

TEST(TouchRows, TheDragonButtonCallsTheDragonOnceItIsReady) {
  Touch t;
  t.Start();
  input::Controller& c = t.c();
  // Not ready yet: refused, and the button still sounds.
  t.ClearTold();
  t.Tap(c.DragonButton);
  EXPECT_EQ(t.Notices(), std::vector<std::string>{"아직 준비되지 않았습니다."});
  EXPECT_TRUE(Has(t.Sounds(), "failSound"));
  EXPECT_TRUE(Has(t.Sounds(), "buttonSound"));
  EXPECT_EQ(c.DragonButton.animator->currentState(), "Push");
  EXPECT_TRUE(t.m().Enemys().empty());

  t.m().SetDragonCooldown(0.0f);
  t.Tap(c.DragonButton);
  ASSERT_EQ(t.m().Enemys().size(), 1u);
  for (const auto& place : t.m().wating) EXPECT_EQ(place, t.m().Enemys()[0]);
  EXPECT_EQ(t.m().dragonCooldownText->text(), "02:30");
}

}  // namespace
