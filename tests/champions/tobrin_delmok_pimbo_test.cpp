// Tobrin's marks, Delmok's five bursts and his ultimate on every enemy, Pimbo's mushrooms and
// his house, on the hand-built battle with the real skill templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "champions/delmok.h"
#include "champions/pimbo.h"
#include "champions/tobrin.h"
#include "champions/travelling_effect.h"
#include "core/global.h"
#include "core/tobrin_mark.h"
#include "tests/champions/champion_kit.h"

namespace {

using champion_kit::Live;
using core::Champion;
using core::EnemyBase;
using engine::GameObject;
using engine::Handle;
using engine::Vec3;

class RosterFour : public champion_kit::Kit {
 protected:
  // Steps until `o` is gone (at most `limit` frames).
  void StepUntilGone(const Handle<GameObject>& o, int limit = 200) {
    for (int i = 0; i < limit && o.alive(); ++i) e.StepFixed();
  }
  champions::Tobrin& MakeTobrin(Vec3 at = {0, -2, 0}) {
    return Champion<champions::Tobrin>(Champion::Tobrin, at);
  }
  // Tobrin's skill fired at `foe`, followed until its burst.
  void Mark(champions::Tobrin& tobrin, EnemyBase& foe) {
    tobrin.tempTarget = foe.gameObject().handle();
    tobrin.Skill();
    auto shots = Live(e, "TobrinSkill");
    ASSERT_FALSE(shots.empty());
    StepUntilGone(shots.back()->handle());
  }
};

// ---- Tobrin ----

TEST_F(RosterFour, TobrinsMarkGoesOffOnTheNextHitAndANewerMarkTakesItsPlace) {
  auto& tobrin = MakeTobrin();
  EnemyBase& foe = Foe({0, 0});
  Mark(tobrin, foe);
  // The burst's hit (ratio 1: 10), then a mark on the enemy, its child, of Tobrin's.
  EXPECT_EQ(Damage(), std::vector<std::string>{"10"});
  ASSERT_TRUE(foe.tobrinMark);
  core::TobrinMark* first = foe.tobrinMark.get();
  EXPECT_EQ(first->transform().parent(), &foe.gameObject());
  EXPECT_TRUE(Same(first->Tower(), static_cast<core::TowerBase*>(&tobrin)));
  EXPECT_EQ(Live(e, "TobrinSkillHit").size(), 1u);

  // A second burst: its hit sets the old mark off (an extra hit at ratio 1 and the mark's
  // effect), then a new mark is placed.
  Mark(tobrin, foe);
  EXPECT_EQ(Damage(), (std::vector<std::string>{"10", "10", "10"}));
  EXPECT_EQ(Live(e, "TobrinMarkHit").size(), 1u);
  ASSERT_TRUE(foe.tobrinMark);
  EXPECT_NE(foe.tobrinMark.get(), first);
  e.StepFixed();
  EXPECT_EQ(Live(e, "TobrinMark").size(), 1u);

  // Any champion's next hit sets it off: the extra hit is credited to Tobrin.
  foe.Hit(Tower(), 2.0f);
  EXPECT_EQ(Damage().size(), 5u);
  EXPECT_EQ(Damage().back(), "10");
  EXPECT_FALSE(foe.tobrinMark);
  e.StepFixed();
  EXPECT_TRUE(Live(e, "TobrinMark").empty());
  EXPECT_EQ(m->GetDealMeter(core::ChampionIndex(Champion::Tobrin)), 40);
}

TEST_F(RosterFour, AMarkOfASoldTobrinGoesWithoutGoingOffAndAKillingBurstPlacesNone) {
  auto& tobrin = MakeTobrin();
  EnemyBase& foe = Foe({0, 0});
  Mark(tobrin, foe);
  ASSERT_TRUE(foe.tobrinMark);
  e.Destroy(&tobrin.gameObject());  // sold
  e.StepFixed();
  // The mark removed itself; a hit in that frame did not set it off.
  foe.Hit(Tower(), 1.0f);
  EXPECT_EQ(Damage(), (std::vector<std::string>{"10", "10"}));
  e.StepFixed();
  EXPECT_TRUE(Live(e, "TobrinMark").empty());
  // The gone mark counts as none: hits and a new mark work as on an unmarked enemy.
  EXPECT_FALSE(foe.tobrinMark);
  foe.Hit(Tower(), 1.0f);
  EXPECT_EQ(Damage().size(), 3u);
  EXPECT_TRUE(Live(e, "TobrinMarkHit").empty());

  // A burst that kills leaves no mark object behind.
  auto& next = MakeTobrin();
  EnemyBase& weak = Foe({2, 0}, MakeEnemyTemplate("Weak", 5, 0.0f));
  Mark(next, weak);
  EXPECT_TRUE(weak.dead);
  int made = 0;
  for (const std::string& line : e.trace().Lines("create"))
    made += line.find("\"template\":\"TobrinMark\"") != std::string::npos;
  EXPECT_EQ(made, 1);  // the first enemy's mark alone
}

TEST_F(RosterFour, TobrinsUltimateBurstsWhereItLandsAndSendsItsTravellingEffect) {
  auto& tobrin = MakeTobrin();
  EnemyBase& foe = Foe({0, 0});
  tobrin.tempTarget = foe.gameObject().handle();
  tobrin.Ultimate();
  auto shots = Live(e, "TobrinUltimate");
  ASSERT_EQ(shots.size(), 1u);
  auto travel = Live(e, "TobrinUltimateEffect");
  ASSERT_EQ(travel.size(), 1u);
  EXPECT_TRUE(
      Same(travel[0]->GetComponent<champions::BuldarUltimateEffect>()->target, &foe.gameObject()));
  StepUntilGone(shots[0]->handle());
  EXPECT_EQ(Damage(), std::vector<std::string>{"40"});  // S + 4
  EXPECT_EQ(Live(e, "TobrinUltimateHit").size(), 1u);
}

// ---- Delmok ----

TEST_F(RosterFour, DelmoksSkillBurstsFiveTimesAtItsGameTimesAndAnEnemyWalkingInLateTakesTheRest) {
  auto& delmok = Champion<champions::Delmok>(Champion::Delmok);
  delmok.SetSynergySkillDamage(5);  // 5 / 5 + 0.6 = 1.6 a burst: 16
  EnemyBase& foe = Foe({0, 0});
  EnemyBase& late = Foe({5, 0});
  delmok.tempTarget = foe.gameObject().handle();
  delmok.Skill();
  ASSERT_EQ(Live(e, "DelmokSkill").size(), 1u);
  const Handle<GameObject> strike = Live(e, "DelmokSkill")[0]->handle();
  const float created = e.time();
  std::vector<float> at;  // game times of the bursts, after creation
  std::vector<size_t> lateHits;
  size_t seen = 0;
  for (int f = 0; f < 60 && strike.alive(); ++f) {
    e.StepFixed();
    if (Damage().size() > seen) {
      at.push_back(e.time() - created);
      seen = Damage().size();
    }
    // In after the second burst.
    if (at.size() == 2 && late.transform().position().x > 1)
      late.transform().SetPosition({0.3f, 0, 0});
  }
  EXPECT_FALSE(strike.alive());
  ASSERT_EQ(at.size(), 5u);
  for (size_t k = 1; k < at.size(); ++k) EXPECT_NEAR(at[k] - at[0], 0.2f * k, 1e-4f) << k;
  int lateTexts = 0;
  for (const auto& s : Texts()) lateTexts += s.at.x > 0.1f;
  EXPECT_EQ(lateTexts, 3);
  for (const std::string& d : Damage()) EXPECT_EQ(d, "16");
  EXPECT_EQ(Damage().size(), 8u);
}

TEST_F(RosterFour, DelmoksUltimateHitsEveryLiveEnemyOutOfRangeOnceAndSkipsTheDead) {
  auto& delmok = Champion<champions::Delmok>(Champion::Delmok);
  std::vector<EnemyBase*> foes = {&Foe({-6, 4}), &Foe({6, 4}), &Foe({0, 8})};
  EnemyBase& dying = Foe({3, 3});
  dying.Die();
  m->Enemys().push_back(Handle<GameObject>());  // an entry already gone
  delmok.Ultimate();                            // no target needed
  EXPECT_EQ(Live(e, "DelmokUltimate").size(), 3u);
  auto effects = Live(e, "DelmokUltimateEffect");
  ASSERT_EQ(effects.size(), 3u);
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(effects[k]->transform().parent(), &foes[k]->gameObject());
  e.StepFixed();
  EXPECT_EQ(Damage(), (std::vector<std::string>{"30", "30", "30"}));  // S + 3 each
  EXPECT_TRUE(Live(e, "DelmokUltimate").empty());
}

// ---- Pimbo ----

class Mushrooms : public RosterFour {
 protected:
  GameObject* path = nullptr;
  void SetUp() override {
    RosterFour::SetUp();
    auto p = e.CreateObject("PathPositions");
    path = p.get();
    m->pathPositions = p;
  }
  void AddPoint(Vec3 at) {
    auto point = e.CreateObject("Point", path);
    point->transform().SetPosition(at);
  }
  champions::Pimbo& MakePimbo() { return Champion<champions::Pimbo>(Champion::Pimbo); }
};

TEST_F(Mushrooms, TwoHousesPlantFiveOneBurstsOnItsFirstArmedFrameOneExpiresAndASaleEndsThem) {
  AddPoint({0, 0, 0});
  auto& pimbo = MakePimbo();
  pimbo.SetSpecialEffect(2);  // two houses beside him
  pimbo.SetSynergySkillDamage(5);
  pimbo.Ultimate();
  ASSERT_EQ(Live(e, "PimboUltimate").size(), 5u);
  // Under an enemy from the start: the mushrooms arm for 16 frames and burst on the 17th
  // (every one at once: they share the point).
  EnemyBase& foe = Foe({0, 0});
  e.StepFixed(16);
  EXPECT_EQ(Live(e, "PimboUltimate").size(), 5u);
  EXPECT_TRUE(Damage().empty());
  e.StepFixed();
  EXPECT_TRUE(Live(e, "PimboUltimate").empty());
  // 5 / 5 + 1 = 2 a burst, then poison and a slow of (0.15 + 0.6) x 30 ticks.
  EXPECT_EQ(Damage(), std::vector<std::string>(5, "20"));
  EXPECT_FLOAT_EQ(foe.debuff[EnemyBase::kSlow], 22.5f - 1.0f);
  EXPECT_EQ(foe.poisonCount, 5);
  EXPECT_EQ(Live(e, "PimboUltimateHit").size(), 5u);
  e.Destroy(&foe.gameObject());

  // Unstepped: removed once its life passes 900 ticks after arming.
  pimbo.SetSpecialEffect(0);
  pimbo.Ultimate();
  Handle<GameObject> lonely = Live(e, "PimboUltimate")[0]->handle();
  e.StepFixed(16 + 900);
  EXPECT_TRUE(lonely.alive());
  e.StepFixed();
  EXPECT_FALSE(lonely.alive());

  // Selling Pimbo removes his mushrooms on their next frame.
  pimbo.Ultimate();
  EXPECT_EQ(Live(e, "PimboUltimate").size(), 3u);
  e.Destroy(&pimbo.gameObject());
  e.StepFixed(2);
  EXPECT_TRUE(Live(e, "PimboUltimate").empty());
}

TEST_F(Mushrooms, AMushroomBurstsOnlyOnItsExactPointAndThePathWithoutPointsPlantsNone) {
  auto& pimbo = MakePimbo();
  pimbo.Ultimate();  // no path point: nothing planted, nothing indexed
  EXPECT_TRUE(Live(e, "PimboUltimate").empty());
  AddPoint({0, 0, 0});
  pimbo.Ultimate();
  // An enemy within 1 but not on the point; then one on it: both take the burst.
  EnemyBase& near = Foe({0.6f, 0});
  e.StepFixed(40);
  EXPECT_EQ(Live(e, "PimboUltimate").size(), 3u);
  EXPECT_TRUE(Damage().empty());
  Foe({0, 0.1f});
  e.StepFixed();
  EXPECT_TRUE(Live(e, "PimboUltimate").empty());
  EXPECT_EQ(Damage().size(), 6u);
  EXPECT_EQ(near.poisonCount, 3);
}

TEST_F(Mushrooms, PimbosSkillPoisonsFiveTimesAndAHouseNeverSwings) {
  auto& pimbo = MakePimbo();
  EnemyBase& foe = Foe({0, 0});
  pimbo.tempTarget = foe.gameObject().handle();
  pimbo.Skill();
  auto shots = Live(e, "PimboSkill");
  ASSERT_EQ(shots.size(), 1u);
  StepUntilGone(shots[0]->handle());
  EXPECT_EQ(Damage(), std::vector<std::string>{"30"});  // S + 3
  EXPECT_EQ(foe.poisonCount, 1);
  e.StepFixed(30 * 5 + 2);
  EXPECT_EQ(Damage().size(), 6u);  // one poison hit a second, five in all
  EXPECT_EQ(foe.poisonCount, 0);

  auto& house = Champion<champions::PimboHouse>(Champion::PimboHouse, {0, -1, 0});
  house.SetEnabled(true);
  house.assign = true;
  house.target = foe.gameObject().handle();
  house.attackRange = 10.0f;
  e.StepFixed(60);
  EXPECT_EQ(house.SkillDelay(), 1);
  EXPECT_EQ(Damage().size(), 6u);
}

}  // namespace
