// The skill templates of the second and third rosters as the game registers them: their
// projectile rows, the travelling effects their operations aim, Quiselle's second hit effect,
// and a homing single-target projectile made for both players from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "champions/champion_base.h"
#include "champions/quiselle.h"
#include "champions/skill_shot.h"
#include "champions/travelling_effect.h"
#include "content/content.h"
#include "core/enemy_base.h"
#include "core/tower_attack.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "tests/champions/skill_fixture.h"
#include "tests/core/enemy_fixture.h"

namespace {

using champions::ChampionBase;
using champions::HitEffectAt;
using champions::Shape;
using core::Champion;
using engine::GameObject;

// Short names for the debuff column of the table below. A debuff of -1 there goes with a factor of
// 0 in each row.
constexpr int32_t kStun = core::EnemyBase::kStun;
constexpr int32_t kSlow = core::EnemyBase::kSlow;
constexpr int32_t kAirborne = core::EnemyBase::kAirborne;

using RosterContent = skill_test::Content;

TEST_F(RosterContent, TheProjectilesOfTheSecondAndThirdRostersHaveTheirRows) {
  struct Case {
    const char* kind;
    bool ultimate;
    const char* className;
    Shape shape;
    float radius;
    int32_t n;
    float divisor;
    int32_t debuff;
    float factor, lostFactor, delay;
    HitEffectAt hit;
  };
  // One letter per shape keeps a row short. The C rows have radius 0, as they strike a single
  // target, while the A and B rows have a radius above 0.
  constexpr Shape A = Shape::AreaStrike, B = Shape::AreaHoming, C = Shape::SingleHoming;
  const Case cases[] = {
      {"Buldar", false, "BuldarSkill", B, 0.66f, 2, 1, kAirborne, 75, 0, 0, HitEffectAt::Own},
      {"Buldar", true, "BuldarUltimate", B, 1, 3, 1, kAirborne, 120, 0, 0, HitEffectAt::Own},
      {"Korvel", false, "KorvelSkill", A, 0.66f, 2, 1, -1, 0, 0, 0, HitEffectAt::None},
      {"Korvel", true, "KorvelUltimate", B, 1, 3, 1, kAirborne, 30, 45, 0, HitEffectAt::None},
      {"Tolgar", false, "TolgarSkill", B, 0.66f, 2, 1, kSlow, 150, 0, 0, HitEffectAt::Target},
      {"Tolgar", true, "TolgarUltimate", B, 1, 3, 1, kStun, 120, 0, 0, HitEffectAt::ChildOfEach},
      {"Ondrel", false, "OndrelSkill", B, 0.66f, 2, 1, kAirborne, 60, 0, 0, HitEffectAt::Target},
      {"Ondrel", true, "OndrelUltimate", B, 1, 3, 1, kAirborne, 90, 0, 0, HitEffectAt::Target},
      {"Serwen", false, "SerwenSkill", C, 0, 5, 1, kSlow, 120, 0, 0, HitEffectAt::Target},
      {"Serwen", true, "SerwenUltimate", C, 0, 10, 1, -1, 0, 0, 0, HitEffectAt::Own},
      {"Quiselle", false, "QuiselleSkill", C, 0, 5, 1, kStun, 120, 0, 0,
       HitEffectAt::ChildOfTarget},
      {"Quiselle", true, "QuiselleUltimate", A, 2, 2, 1, kStun, 90, 0, 0, HitEffectAt::PerEnemy},
      {"Mavo", false, "MavoSkill", C, 0, 5, 1, -1, 0, 0, 0, HitEffectAt::Own},
      {"Mavo", true, "MavoUltimate", C, 0, 4, 3, -1, 0, 0, 0, HitEffectAt::None},
      {"Olvane", false, "OlvaneSkill", A, 0.66f, 2, 1, -1, 0, 0, 0, HitEffectAt::Own},
      {"Olvane", true, "OlvaneUltimate", B, 1, 2, 3, -1, 0, 0, 0, HitEffectAt::Own},
      {"Vinthra", false, "VinthraSkill", A, 0.66f, 2, 1, kStun, 30, 0, 0, HitEffectAt::PerEnemy},
      {"Vinthra", true, "VinthraUltimate", A, 0.66f, 3, 1, kAirborne, 45, 0, 25, HitEffectAt::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    // The homing single-target shots are the ones made for both players.
    for (const GameObject* shot :
         Shots(c.kind, c.ultimate, c.className, c.hit != HitEffectAt::None))
      if (shot) {
        // The comparison works both ways: SerwenSkill, a C row, must have a network view, and
        // BuldarSkill, a B row, must not.
        EXPECT_EQ(shot->GetComponent<engine::NetworkView>() != nullptr, c.shape == C);
      }
    // Rows are found by the projectile's class name, not by the champion or the template. A
    // missing row stops the test here, before it is dereferenced.
    const champions::ShotRow* row = champions::ShotTable::Of(e).Find(c.className);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->shape, c.shape);
    // Compared exactly, so the row must hold the very float that 0.66f gives; a double 0.66 would
    // not be equal.
    EXPECT_EQ(row->radius, c.radius);
    EXPECT_EQ(row->n, c.n);
    EXPECT_EQ(row->divisor, c.divisor);
    EXPECT_EQ(row->debuff, c.debuff);
    EXPECT_EQ(row->factor, c.factor);
    EXPECT_EQ(row->lostFactor, c.lostFactor);
    EXPECT_EQ(row->delay, c.delay);
    EXPECT_EQ(row->hitEffect, c.hit);
  }
}

TEST_F(RosterContent, TravellingEffectsAndQuisellesSecondHitEffectGoForAllPlayers) {
  struct Case {
    const char* kind;
    // Which of the champion's effect fields to read: Vinthra's travelling effect belongs to the
    // skill, those of the other four to the ultimate.
    engine::Handle<GameObject> ChampionBase::*field;
    const char* networkName;
  };
  for (const Case& c : {Case{"Buldar", &ChampionBase::ultimateEffect, "BuldarUltimateEffect3"},
                        Case{"Korvel", &ChampionBase::ultimateEffect, "KorvelUltimateEffect11"},
                        Case{"Tolgar", &ChampionBase::ultimateEffect, "TolgarUltimateEffect17"},
                        Case{"Ondrel", &ChampionBase::ultimateEffect, "OndrelUltimateEffect22"},
                        Case{"Vinthra", &ChampionBase::skillEffect, "VinthraSkillEffect16"}}) {
    SCOPED_TRACE(c.networkName);
    const GameObject* t = (Template(c.kind).*c.field).get();
    ASSERT_NE(t, nullptr);
    // All five champions share this one component for travelling, although it bears Buldar's name.
    const auto* travel = t->GetComponent<champions::BuldarUltimateEffect>();
    ASSERT_NE(travel, nullptr);
    EXPECT_GT(travel->speed, 0.0f);
    EXPECT_NE(t->GetComponent<engine::NetworkView>(), nullptr);
    // Compares addresses: looking up the network name must give the very template the champion
    // holds, not a lookalike.
    EXPECT_EQ(e.GetTemplate(c.networkName), t);
  }
  // The other effects carry none.
  EXPECT_EQ(Template("Korvel").ultimateEffect2->GetComponent<champions::BuldarUltimateEffect>(),
            nullptr);
  // This second hit effect is a field of Quiselle's ultimate itself and is not part of the shot
  // row, so the table test above does not cover it.
  const auto* quiselle = Template("Quiselle").ultimate->GetComponent<champions::QuiselleUltimate>();
  ASSERT_NE(quiselle, nullptr);
  ASSERT_FALSE(quiselle->hitEffect2.empty());
  EXPECT_NE(quiselle->hitEffect2->GetComponent<engine::NetworkView>(), nullptr);
  EXPECT_EQ(e.GetTemplate("QuiselleUltimateHit26"), quiselle->hitEffect2.get());
}

TEST(RosterContentOnline, TheOtherPlayersCopyOfAHomingShotFollowsTheStreamAndGoesWithIt) {
  enemy_test::Player host, guest;
  // Joins two engines in one process. Each end is moved into its network, so `a` and `b` must not
  // be used after the next two lines.
  auto [a, b] = engine::MakeLoopbackPair();
  host.e.network().SetTransport(std::move(a));
  guest.e.network().SetTransport(std::move(b));
  for (enemy_test::Player* p : {&host, &guest}) {
    p->m->multi = true;
    content::RegisterContent(p->e);
  }
  // Steps both engines in turn, one fixed step at a time, so that neither side runs ahead of the
  // other.
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  };
  host.tower->champ = Champion::Serwen;
  core::EnemyBase& foe = host.Spawn({0, 0, 0}, host.MakeEnemyTemplate("Still", 10000, 0.0f));
  // Created by its network name, which ends in the champion index 5; the guest's copy is found
  // further down by its plain object name. It starts three units below the enemy, so its flight
  // shows as a rising y.
  auto shot = host.e.network().Instantiate("SerwenSkill5", {0, -3, 0}, engine::Quat::Identity());
  ASSERT_TRUE(shot);
  core::Arm(shot, *host.tower, &foe.gameObject());
  // Gives the creation time to reach the guest before its copy is looked for.
  step(2);
  auto copies = guest.e.FindAll("SerwenSkill");
  ASSERT_EQ(copies.size(), 1u);
  // Kept as a handle because the object is destroyed before the end of the test, and a handle can
  // still be asked whether it is alive.
  engine::Handle<GameObject> copy = copies[0]->handle();
  // Handed an enemy of its own where it stands, the copy still only follows the stream.
  core::EnemyBase& bait = guest.Spawn(copy->transform().position());
  core::Arm(copy, *guest.tower, &bait.gameObject());
  const float before = copy->transform().position().y;
  step(3);
  EXPECT_GT(copy->transform().position().y, before);
  // The bait stands right where the copy was, so a copy that dealt hits of its own would have
  // taken hit points from it by now.
  EXPECT_EQ(bait.HP(), bait.maxHp);
  // Long enough for the host's shot to reach the enemy and for its removal to reach the guest.
  step(60);
  EXPECT_FALSE(shot.alive());
  EXPECT_FALSE(copy.alive());
  EXPECT_EQ(foe.maxHp - foe.HP(), 50);  // the owner's hit: 10 x (0 + 5)
  // Checked once more after the copy is gone, since its removal must not hurt the guest's enemy
  // either.
  EXPECT_EQ(bait.HP(), bait.maxHp);
}

}  // namespace
