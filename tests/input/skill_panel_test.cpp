// The skill info box, by taps on the selected champion's skill and ultimate icons.
#include <gtest/gtest.h>

#include <string>

#include "engine/network.h"
#include "engine/null_safe.h"
#include "touch_fixture.h"

namespace {

using touch_test::Touch;

// An empty handle counts as hidden, and so does an object whose own flag is on under an inactive
// parent.
bool Shown(const input::Controller::ObjectHandle& o) {
  return o && o->activeInHierarchy();
}

// With the stats HubbokStats sets, 120 x 3 = 360 and 170 x 3 = 510. The (+1) is the synergy skill
// damage and is already part of the 3, so it is not added again.
const std::string kHubbokSkill =
    "<color=#ee0>5번째</color> 공격시 <color=#fb5>범위</color>\n적에게 "
    "<color=#fb5>360</color> <color=#eee>[120<color=#aaa>x3</color><color='#0f0'>(+1)</"
    "color>]</color>의 피해를, \n보스에게 <color=#fb5>510</color> <color=#eee>[170<color="
    "#aaa>x3</color><color='#0f0'>(+1)</color>]</color>의 피해를\n입히고 적을 "
    "<color=#fb5>둔화</color>시키는 술통을 굴립니다.";
// Same stats as the skill text with a multiplier of 4: 120 x 4 = 480, and 170 x 4 = 680 against
// bosses.
const std::string kHubbokUltimate =
    "<color=#ee0>10번째</color> 공격시 <color=#fb5>범위</color>\n적에게 "
    "<color=#fb5>480</color> <color=#eee>[120<color=#aaa>x4</color><color='#0f0'>(+1)</"
    "color>]</color>의 피해를, \n보스에게 <color=#fb5>680</color> <color=#eee>[170<color="
    "#aaa>x4</color><color='#0f0'>(+1)</color>]</color>의 피해를\n입히고 적을 "
    "<color=#fb5>띄우는</color> 술통을 던져 폭발시킵니다.";

// Hubbok at damage 120 with synergy, 170 against bosses, SSD 1.
void HubbokStats(core::TowerBase& t) {
  t.SetDamage(100);
  t.SetSynergyDamage(20);
  t.SetBossDamage(50);
  t.SetSynergyBossDamage(0);
  t.SetSynergySkillDamage(1);
  // No reduction keeps the attack counts in the expected texts at 5 and 10.
  t.SetSkillCooldownReduce(0);
}

class SkillPanel : public ::testing::Test {
 protected:
  // The reference must be bound here, so the comma expression starts the battle first and then
  // yields the new piece.
  SkillPanel() : piece((t.Start(), t.Wait(0, "Hubbok1"))) {
    HubbokStats(piece);
    // Selects the piece; the icon taps in the tests describe whatever is selected.
    t.Tap(t.WaitingPlace(0));
  }
  input::Controller& c() { return t.c(); }
  const std::string& SkillText() { return t.m().skillText->text(); }
  const input::Controller::ObjectHandle& Box() { return c().iconInfoBoxes[4]; }

  // Must stay declared before piece, since members initialise in declaration order and piece comes
  // out of t.
  Touch t;
  core::TowerBase& piece;
};

TEST_F(SkillPanel, BothIconsShareTheBoxAndTheTextAndTheLastTapWins) {
  ASSERT_EQ(c().SelectedTower(), &piece.gameObject());
  // The last valid index is 4, so icon 5 has no box of its own and uses the one of icon 4.
  ASSERT_EQ(c().iconInfoBoxes.size(), 5u);
  EXPECT_FALSE(Shown(Box()));
  t.Tap(c().iconButtons[4].get());
  EXPECT_TRUE(Shown(Box()));
  EXPECT_EQ(SkillText(), kHubbokSkill);
  t.Tap(c().iconButtons[5].get());
  EXPECT_TRUE(Shown(Box()));
  EXPECT_EQ(SkillText(), kHubbokUltimate);
  // The text follows the stats at each tap, not in between.
  piece.SetSkillCooldownReduce(3);
  EXPECT_EQ(SkillText(), kHubbokUltimate);
  t.Tap(c().iconButtons[4].get());
  // The colour tag takes 12 characters, so the 13th is the first digit of the attack count: 5 - 3
  // = 2.
  EXPECT_EQ(SkillText().substr(0, 13), "<color=#ee0>2");
  // Any other release closes the box.
  t.Tap({360.0f, 40.0f});
  EXPECT_FALSE(Shown(Box()));
}

TEST_F(SkillPanel, AKindWithoutADescriptionShowsTheBoxWithTheTextItHeld) {
  t.Tap(c().iconButtons[4].get());
  ASSERT_EQ(SkillText(), kHubbokSkill);
  core::TowerBase& bar = t.Wait(1, "GoldBar1");
  t.Tap(t.WaitingPlace(1));
  ASSERT_EQ(c().SelectedTower(), &bar.gameObject());
  for (int32_t index : {0, 1}) {
    // Hidden again before each call, so the check below proves that this call opened the box and
    // not the round before.
    engine::SetActive(Box(), false);
    c().ShowSkillInfo(index);
    EXPECT_TRUE(Shown(Box()));
    EXPECT_EQ(SkillText(), kHubbokSkill);
  }
}

TEST_F(SkillPanel, WithoutASelectionOrWithAGoneChampionATapChangesNothing) {
  t.Tap(c().iconButtons[4].get());
  ASSERT_EQ(SkillText(), kHubbokSkill);
  // The box keeps its visibility, shown or hidden.
  c().DeselectTower();
  // Ending on false leaves the box hidden, which the check after the sale relies on.
  for (bool shown : {true, false}) {
    engine::SetActive(Box(), shown);
    // Called directly, so no finger release plays a part in the box's visibility.
    c().ShowSkillInfo(1);
    EXPECT_EQ(Shown(Box()), shown);
    EXPECT_EQ(SkillText(), kHubbokSkill);
  }
  // Selected, then sold: the icon still on screen does nothing.
  t.Tap(t.WaitingPlace(0));
  ASSERT_EQ(c().SelectedTower(), &piece.gameObject());
  engine::GameObject* icon = c().iconButtons[5].get();
  t.e().Destroy(&piece.gameObject());
  // Lets the destruction take effect before the icon is tapped.
  t.e().StepFixed(1);
  ASSERT_TRUE(icon->activeInHierarchy());
  t.Tap(icon);
  EXPECT_FALSE(Shown(Box()));
  EXPECT_EQ(SkillText(), kHubbokSkill);
}

TEST(SkillPanelOnline, TheOtherPlayersChampionIsDescribedWithTheStatsItsOwnerStreams) {
  // Met in a room: the room flow starts the battle on both.
  touch_test::MetInRoom room;
  Touch& host = room.host;
  Touch& guest = room.guest;
  ASSERT_EQ(guest.m().roomPhase, match::IngameManager::RoomPhase::Playing);
  // The same ten kinds as Touch::Start, but without its tap on the start button, because the room
  // has already started both battles.
  for (Touch* p : {&host, &guest})
    for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) p->m().PickChampion(k);
  auto mine =
      host.e().network().Instantiate("Pimbo1", {0.0f, -2.0f, -0.05f}, engine::Quat::Identity());
  ASSERT_TRUE(mine);
  core::TowerBase& t = *mine->GetComponent<core::TowerBase>();
  // Stats are set on the host's piece alone, so the numbers in the guest's text must have come
  // through the stream.
  t.SetDamage(100);
  t.SetSynergyDamage(0);
  // Without boss bonuses both amounts come out equal: 100 x 2 = 200.
  t.SetBossDamage(0);
  t.SetSynergyBossDamage(0);
  t.SetSynergySkillDamage(2);
  t.SetSpecialEffect(1);
  // Steps both engines in turn, giving the piece and its stats time to reach the guest.
  room.Frames(3);
  auto copies = guest.e().FindAll("Tower");
  ASSERT_EQ(copies.size(), 1u);
  core::TowerBase& theirs = *copies[0]->GetComponent<core::TowerBase>();
  ASSERT_FALSE(theirs.IsMine());
  ASSERT_FALSE(guest.c().waitMenu->activeSelf());
  guest.Tap(guest.OnScreen(theirs.gameObject()));
  ASSERT_EQ(guest.c().SelectedTower(), &theirs.gameObject());
  guest.Tap(guest.c().iconButtons[5].get());
  EXPECT_TRUE(Shown(guest.c().iconInfoBoxes[4]));
  // Four traps (three and the special effect 1), each at 2 / 4 + 1.5.
  EXPECT_EQ(guest.m().skillText->text(),
            "<color=#ee0>10번째</color> 공격시 <color=#fb5>범위</color>\n적에게 "
            "<color=#fb5>200</color> <color=#eee>[100<color=#aaa>x2</color><color='#0f0'>(+0.5)"
            "</color>]</color>의 피해를, \n보스에게 <color=#fb5>200</color> <color=#eee>[100"
            "<color=#aaa>x2</color><color='#0f0'>(+0.5)</color>]</color>의 피해를\n입히고 적을 "
            "<color=#fb5>둔화</color>시키는 버섯을 <color=#ee0>4<color='#0f0'>(+1)</color>개"
            "</color> 설치합니다.");
}

}  // namespace
