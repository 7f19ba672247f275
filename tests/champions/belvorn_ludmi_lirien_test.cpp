// Belvorn's and Ludmi's swing schedules, Belvorn's stacks and critical strikes, Lirien's buff
// restarted by a second skill, Drevik's waiting ultimate, and, online, Faskel's projectiles
// that stay on the firing side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "champions/belvorn.h"
#include "champions/delmok.h"
#include "champions/drevik.h"
#include "champions/faskel.h"
#include "champions/lirien.h"
#include "champions/ludmi.h"
#include "content/champions.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "engine/network.h"
#include "engine/numbers.h"
#include "tests/champions/champion_kit.h"

namespace {

using champion_kit::Live;
using core::Champion;
using core::EnemyBase;
using engine::GameObject;
using engine::Handle;
using engine::Vec3;

// The swings of `n` attack conditions in a row from a counter of 1 ("-" for the frame that
// starts no swing).
template <class T>
std::string Swings(T& c, int reduction, int n) {
  // Both setters run before the first request, so each case starts from the same counter. Anything
  // else a champion keeps between swings is the caller's to reset.
  c.SetSkillDelay(1);
  c.SetSkillCooldownReduce(reduction);
  std::string out;
  for (int i = 0; i < n; ++i) {
    // An empty state means the frame starts no swing. It still uses up one of the `n` requests, so
    // a case's swing count must include its "-" entries.
    const std::string_view s = c.NextSwingState();
    out += (out.empty() ? "" : " ") + std::string(s.empty() ? "-" : s);
  }
  return out;
}

class RosterFive : public champion_kit::Kit {};

TEST_F(RosterFive, BelvornPlaysThreeSkillsInARowForEachReduction) {
  auto& belvorn = Champion<champions::Belvorn>(Champion::Belvorn);
  struct Case {
    int reduction;
    int swings;
    const char* states;
  };
  // The reduction eats the plain attacks first: 4 come before Skill1 at 0, 2 at 2, 1 at 3 and none
  // at 4. At 5 it cuts into the skill run itself and Skill1 drops out. Each count runs past the
  // first Ultimate, so the start of the next cycle is checked too: with reduction 0, 4 + 3 + 2 + 1
  // swings make the cycle and the eleventh is Attack again.
  const Case cases[] = {
      {0, 11, "Attack Attack Attack Attack Skill1 Skill2 Skill3 Attack Attack Ultimate Attack"},
      {2, 7, "Attack Attack Skill1 Skill2 Skill3 Ultimate Attack"},
      {3, 6, "Attack Skill1 Skill2 Skill3 Ultimate Attack"},
      {4, 8, "Skill1 Skill2 Skill3 Ultimate Skill1 Skill2 Skill3 Ultimate"},
      {5, 6, "Skill2 Skill3 Ultimate Skill2 Skill3 Ultimate"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Swings(belvorn, c.reduction, c.swings), c.states) << "reduction " << c.reduction;
}

TEST_F(RosterFive, LudmisBonusFrameSetsThreeSkillSwingsThatCarryOverAnUltimate) {
  auto& ludmi = Champion<champions::Ludmi>(Champion::Ludmi);
  struct Case {
    int reduction;
    int swings;
    const char* states;
  };
  // At reduction 2 the Ultimate comes due after two of the three Skill swings, and the third is
  // played right after it. At 4 a bonus frame falls before each Ultimate and no Skill swing gets a
  // turn; from 5 on the bonus frame is gone as well.
  const Case cases[] = {
      // 9 swings a cycle, and one frame without.
      {0, 11, "Attack Attack Attack Attack - Skill Skill Skill Attack Ultimate Attack"},
      {1, 9, "Attack Attack Attack - Skill Skill Skill Ultimate Attack"},
      {2, 10, "Attack Attack - Skill Skill Ultimate Skill Attack - Skill"},
      {4, 6, "- Ultimate - Ultimate - Ultimate"},
      {5, 3, "Ultimate Ultimate Ultimate"},
      {7, 2, "Ultimate Ultimate"},
  };
  for (const Case& c : cases) {
    // Swings does not reset this counter. The reduction 2 run stops one Skill into a new set, so
    // without the reset its remaining swings would leak into the next case.
    ludmi.bonusAttack.Set(0);
    EXPECT_EQ(Swings(ludmi, c.reduction, c.swings), c.states) << "reduction " << c.reduction;
  }
}

TEST_F(RosterFive, BelvornsStrikesAreAlwaysCriticalAndAirborne) {
  auto& belvorn = Champion<champions::Belvorn>(Champion::Belvorn);
  // With no critical chance of his own, the critical hits below can come only from the strikes
  // themselves. An ordinary hit would show 30 instead of 45.
  belvorn.SetCritical(0);
  std::vector<EnemyBase*> foes = {&Foe({0, 0}), &Foe({0.5f, 0})};
  belvorn.tempTarget = foes[0]->gameObject().handle();
  belvorn.Skill1();
  belvorn.Skill3();
  EXPECT_EQ(Live(e, "BelvornSkillEffect1").size(), 1u);
  EXPECT_EQ(Live(e, "BelvornSkillEffect3").size(), 1u);
  // Read before a frame has run, so the timer still holds its full 3 seconds.
  EXPECT_FLOAT_EQ(belvorn.buffTimer, 3.0f);
  e.StepFixed();
  // Two strikes, two enemies each: critical hits of 150 % x 10 x (0 + 3).
  ASSERT_EQ(Texts().size(), 4u);
  for (const auto& t : Texts()) {
    EXPECT_EQ(t.kind, 1);
    EXPECT_EQ(t.text, "45");
  }
  EXPECT_EQ(Live(e, "BelvornSkill1Hit").size(), 1u);
  EXPECT_EQ(Live(e, "BelvornSkill3Hit").size(), 1u);
  // The strike is gone after one frame while its hit effect stays. The lookup does not count
  // BelvornSkill1Hit, found just above, as a BelvornSkill1.
  EXPECT_TRUE(Live(e, "BelvornSkill1").empty());
}

TEST_F(RosterFive, DrevikUltimateHitsNoEarlierThanItsFourthFrame) {
  auto& drevik = Champion<champions::Drevik>(Champion::Drevik);
  EnemyBase& foe = Foe({0, 0});
  drevik.tempTarget = foe.gameObject().handle();
  drevik.Ultimate();
  ASSERT_EQ(Live(e, "DrevikUltimate").size(), 1u);
  EXPECT_EQ(Live(e, "DrevikUltimateEffect").size(), 1u);
  // Three frames pass without damage although the enemy stands at the target point from the start;
  // the fourth deals it and removes the projectile in the same frame.
  e.StepFixed(3);
  EXPECT_TRUE(Damage().empty());
  e.StepFixed();
  EXPECT_EQ(Damage(), std::vector<std::string>{"150"});  // S + 15
  EXPECT_TRUE(Live(e, "DrevikUltimate").empty());

  // His skill: a local projectile with a hit effect and a travelling effect turned 90 degrees
  // back from the facing angle (the enemy straight above faces -180: -270, that is 90).
  drevik.Skill();
  auto travel = Live(e, "DrevikSkillEffect");
  ASSERT_EQ(travel.size(), 1u);
  EXPECT_NEAR(travel[0]->transform().eulerAngles().z, 90.0f, 1e-3f);
  ASSERT_EQ(Live(e, "DrevikSkill").size(), 1u);
  // The flight time is not fixed here, so the loop waits for the projectile to disappear, with a
  // limit of 60 frames so that one that never lands fails the test instead of hanging it.
  for (int f = 0; f < 60 && !Live(e, "DrevikSkill").empty(); ++f) e.StepFixed();
  EXPECT_EQ(Damage().back(), "100");
  EXPECT_EQ(Live(e, "DrevikSkillHit").size(), 1u);
}

// ---- stacks and buffs on a board ----

// A battle manager that counts the synergy passes.
class CountingManager : public match::IngameManager {
  RANDEF_COMPONENT(CountingManager, match::IngameManager)
 public:
  int passes = 0;
  void SynergyOperation() override {
    // Counts direct calls from a test as well as those made by champions, then runs the real pass
    // so that the synergy values still change.
    ++passes;
    IngameManager::SynergyOperation();
  }
};

// A row of three cells and the real champion templates.
class Row : public ::testing::Test {
 protected:
  engine::Engine e;
  CountingManager* m = nullptr;

  void SetUp() override {
    content::RegisterChampions(e);
    // `m` is set while the scene is being built, so it stays null until LoadSceneNow below.
    e.RegisterScene("Row", [this](engine::Engine& en) {
      auto root = en.CreateObject("Battle");
      m = &root->AddComponent<CountingManager>();
      auto slots = en.CreateObject("SlotPositions", root.get());
      for (int c = 0; c < 3; ++c) {
        auto slot = en.CreateObject("Slot", slots.get());
        slot->transform().SetPosition({static_cast<float>(c), 0.0f, 0.0f});
        auto& cell = slot->AddComponent<core::Slot>();
        cell.SetIndexValue(c);
        cell.SetTopIndexValue(-1);
        cell.SetBottomIndexValue(-1);
        // -1 stands for no neighbour. Cell 0 gets left -1 and right 1, cell 1 gets 0 and 2, cell 2
        // gets 1 and -1; above and below are -1 throughout, as there is one row.
        cell.SetLeftIndexValue(c > 0 ? c - 1 : -1);
        cell.SetRightIndexValue(c < 2 ? c + 1 : -1);
      }
      m->slotPositions = slots;
      m->watingPositions = en.CreateObject("WatingPositions", root.get());
      for (int k = 0; k < 5; ++k) {
        auto line = en.CreateObject("notice" + std::to_string(k), root.get());
        m->noticeTexts.push_back(Handle<engine::Text>(&line->AddComponent<engine::Text>()));
        m->noticeTransforms.push_back(line);
      }
    });
    e.LoadSceneNow("Row");
    e.StepFixed();
    // Set after the load and the first frame, so nothing done during them can overwrite these
    // values.
    m->gameOver = false;
    e.SetTimeScale(1.0f);
  }
  // Puts a champion on a cell by hand, linking both directions: the tower knows its slot and the
  // manager lists the tower under the same index. No synergy pass runs here, which the exact pass
  // counts below rely on. `cell` must be 0 to 2, and `T` must be a component of the named
  // template, since the lookup is not checked.
  template <class T>
  T& On(int cell, const std::string& name) {
    auto o = e.network().Instantiate(name, {}, engine::Quat::Identity());
    auto& t = *o->GetComponent<T>();
    GameObject* place = m->slotPositions->transform().GetChild(cell);
    t.slot = Handle<core::Slot>(place->GetComponent<core::Slot>());
    t.assign = true;
    t.transform().SetPosition(place->transform().position());
    m->towers[static_cast<size_t>(cell)] = Handle<core::TowerBase>(&t);
    return t;
  }
};

TEST_F(Row, BelvornsStacksAreCappedAndLapseInOneStepWithOnePass) {
  auto& belvorn = On<champions::Belvorn>(1, "Belvorn1");
  // Three stacks of 35 %, taken from the damage before any stack exists: a damage of 100 would
  // give a share of about 105.
  const int32_t share = engine::FloatToInt(3 * 0.35f * static_cast<float>(belvorn.Damage()));
  // One call more than the cap of 3: the fourth adds no stack but still runs a pass.
  for (int k = 0; k < 4; ++k) belvorn.Ultimate();
  EXPECT_EQ(belvorn.BuffCount(), 3);
  EXPECT_EQ(m->passes, 4);
  EXPECT_EQ(belvorn.SynergyDamage(), share);
  ASSERT_TRUE(belvorn.ultimate);
  EXPECT_TRUE(belvorn.ultimate->activeSelf());
  // An attack event 2 seconds later refreshes the timer, also with no enemy.
  e.StepFixed(60);
  belvorn.Attack();
  // 30 frames make a second, so this is 148 frames after the ultimates, well past their 90, and 2
  // frames short of 90 after the attack. The stacks can still be there only because the attack
  // restarted the timer.
  e.StepFixed(88);
  EXPECT_EQ(belvorn.BuffCount(), 3);
  EXPECT_EQ(m->passes, 4);
  // 3 seconds after it (to a frame: the seconds add up in floats) all stacks end at once.
  for (int f = 0; f < 4 && belvorn.BuffCount() > 0; ++f) {
    // Checked before each further frame: a stack lapsing on its own would raise the count while
    // others remain.
    EXPECT_EQ(m->passes, 4);
    e.StepFixed();
  }
  EXPECT_EQ(belvorn.BuffCount(), 0);
  EXPECT_EQ(m->passes, 5);
  EXPECT_EQ(belvorn.SynergyDamage(), 0);
  EXPECT_FALSE(belvorn.ultimate->activeSelf());
  e.StepFixed(30);
  EXPECT_EQ(m->passes, 5);
}

TEST_F(Row, ASecondLirienSkillKeepsTheBuffItsFullTimeAfterIt) {
  auto& lirien = On<champions::Lirien>(1, "Lirien2");
  auto& left = On<core::TowerBase>(0, "Tobrin1");
  // Run once by hand so that `before` already includes what the row gives without the buff. This
  // is the first of the passes counted below; the two skills make it 3.
  m->SynergyOperation();
  const int32_t before = left.SynergyAttackCooldown();
  lirien.Skill();
  EXPECT_TRUE(lirien.buff);
  EXPECT_EQ(left.SynergyAttackCooldown(), before + 10);        // 5 x grade 2
  GameObject* marker = lirien.buffs->transform().GetChild(2);  // the left neighbour's
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(marker->transform().position(), left.transform().position());
  e.StepFixed(120);  // 4 seconds
  lirien.Skill();
  EXPECT_EQ(m->passes, 3);
  // The buff lasts 5 seconds, or 150 frames. The first skill's time would have run out 30 frames
  // into this wait, so a buff still on at frame 149 shows that the earlier ending was dropped. The
  // next two frames cross the second skill's end, with a single pass.
  e.StepFixed(149);
  EXPECT_TRUE(lirien.buff);
  EXPECT_EQ(m->passes, 3);
  e.StepFixed(2);
  EXPECT_FALSE(lirien.buff);
  EXPECT_EQ(m->passes, 4);
  EXPECT_EQ(left.SynergyAttackCooldown(), before);
  EXPECT_FALSE(marker->activeSelf());
}

// ---- online ----

struct Room {
  enemy_test::Player host, guest;
  Room() {
    auto [a, b] = engine::MakeLoopbackPair();
    host.e.network().SetTransport(std::move(a));
    guest.e.network().SetTransport(std::move(b));
    for (enemy_test::Player* p : {&host, &guest}) {
      p->m->multi = true;
      content::RegisterChampions(p->e);
      content::PlaceItemEffects(p->e, p->m->itemEffects);
    }
  }
  void Step(int n = 1) {
    // The two engines take turns frame by frame, so neither runs ahead of the other while messages
    // cross.
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  }
  template <class T>
  T& Place(const char* name) {
    auto o = host.e.network().Instantiate(name, {0, -3, 0}, engine::Quat::Identity());
    auto& c = *o->GetComponent<T>();
    // Disabled on the host so that the champion does not act by itself; the test fires each skill
    // directly.
    c.SetEnabled(false);
    return c;
  }
};

TEST(RosterFiveOnline, FaskelsProjectilesStayOnHisSideAndHisEffectReachesBoth) {
  Room room;
  auto& faskel = room.Place<champions::Faskel>("Faskel1");
  auto& delmok = room.Place<champions::Delmok>("Delmok1");
  EnemyBase& foe = room.host.Spawn({0, 0, 0}, room.host.MakeEnemyTemplate("Still", 10000, 0));
  // The guest's own enemy stands at the same point as the host's, so a copied strike that dealt
  // damage on the guest's side would show in its HP.
  EnemyBase& theirs = room.guest.Spawn({0, 0, 0}, room.guest.MakeEnemyTemplate("Still", 10000, 0));
  // Lets the placed champions reach the guest before they fire.
  room.Step();
  faskel.tempTarget = foe.gameObject().handle();
  delmok.tempTarget = foe.gameObject().handle();
  faskel.Skill();
  faskel.Ultimate();
  delmok.Skill();
  room.Step(2);
  EXPECT_EQ(Live(room.host.e, "FaskelSkill").size(), 1u);
  EXPECT_EQ(Live(room.host.e, "FaskelUltimate").size(), 1u);
  EXPECT_TRUE(Live(room.guest.e, "FaskelSkill").empty());
  EXPECT_TRUE(Live(room.guest.e, "FaskelUltimate").empty());
  auto effects = Live(room.guest.e, "FaskelSkillEffect");
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0]->GetComponent<engine::NetworkView>()->networkName(), "FaskelSkillEffect20");
  // On the owner's side the effect follows its enemy.
  for (GameObject* o : Live(room.host.e, "FaskelSkillEffect"))
    EXPECT_EQ(o->transform().parent(), &foe.gameObject());
  // Delmok's strike is on both sides, but only the owner's bursts.
  EXPECT_EQ(Live(room.guest.e, "DelmokSkill").size(), 1u);
  // Long enough for Delmok's strike to end on the guest's side too; the HP checks then show that
  // damage was dealt on the owner's side alone.
  room.Step(40);
  EXPECT_TRUE(Live(room.guest.e, "DelmokSkill").empty());
  EXPECT_EQ(theirs.HP(), 10000);
  EXPECT_LT(foe.HP(), 10000);
}

}  // namespace
