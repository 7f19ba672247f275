// The skill and ultimate projectiles by shape, on a small hand-built board with enemies that
// stand still: the hit with the tome rule, the debuff durations, the bursts in query order, the
// hit effects, the item effect, lost champions and targets, stats read when the hit lands,
// pauses, and the travelling effect.
#include "champions/skill_shot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "champions/grovek.h"
#include "champions/hadvel.h"
#include "champions/hubbok.h"
#include "champions/kestor.h"
#include "champions/travelling_effect.h"
#include "content/projectiles.h"
#include "core/enemy_base.h"
#include "core/item.h"
#include "core/tower_base.h"
#include "tests/champions/skill_fixture.h"
#include "tests/core/enemy_fixture.h"

namespace {

using champions::HitEffectAt;
using champions::Shape;
using champions::ShotRow;
using core::EnemyBase;
using core::ItemKind;
using engine::GameObject;
using engine::Handle;
using engine::Quat;
using engine::Vec3;

// A projectile class of the shape that no champion of this roster fires.
class FixtureBolt : public champions::SingleHoming {
  RANDEF_COMPONENT(FixtureBolt, champions::SingleHoming)
};

using skill_test::Live;
using skill_test::Row;
using skill_test::Skills;
using skill_test::Weapon;

constexpr int32_t kSlow = EnemyBase::kSlow;

// ---- durations ----

TEST(DebuffTicks, SinglePrecisionAndTheTruncatedDoubleProduct) {
  struct Case {
    int32_t grade;
    float factor;
    bool truncated;
    float ticks;
  };
  for (const Case& c : {
           Case{2, 120, true, 107.0f},  // the double product falls just below 108
           Case{2, 120, false, 108.0000076f},
           Case{3, 120, true, 125.0f},
           Case{3, 120, false, 126.0000076f},
           Case{1, 150, true, 112.0f},
           Case{1, 150, false, 112.5f},
           Case{5, 300, false, 405.0f},
           Case{1, 45, false, 33.75f},
       }) {
    EXPECT_EQ(champions::DebuffTicks(c.grade, c.factor, c.truncated), c.ticks)
        << c.grade << " x " << c.factor << (c.truncated ? " truncated" : "");
  }
}

// ---- A: the instant area strike ----

TEST_F(Skills, AnAreaStrikeHitsInQueryOrderThenRunsTheItemEffect) {
  // Registration order, not distance.
  std::vector<EnemyBase*> near = {&Foe({0.9f, 0}), &Foe({0, 0}), &Foe({0, -0.6f})};
  EnemyBase& far = Foe({1.6f, 0});
  tower->SetGrade(3);
  tower->SetSynergySkillDamage(1);
  tower->SetWeapon(Weapon(ItemKind::FrozenGauntlet));
  auto& strike =
      Fire<champions::KestorUltimate>(Row(Shape::AreaStrike, 1.0f, 2, kSlow, 120), {0, 0});
  Handle<GameObject> o = strike.gameObject().handle();
  const uint64_t before = e.objects().back()->id();
  e.StepFixed();
  EXPECT_FALSE(o.alive());  // one frame
  auto shown = Texts();
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i].text, "30");  // 10 x (1 + 2)
    EXPECT_EQ(shown[i].at, near[i]->transform().position());
  }
  // The strike's slow is longer than the frost burst's 90 ticks.
  for (EnemyBase* x : near) EXPECT_EQ(Slowed(*x), 126.0000076f);
  EXPECT_EQ(Lost(far), 0);
  EXPECT_LT(Slowed(far), 0.0f);
  // The frost bursts come after the hits.
  uint64_t lastText = 0, firstBurst = UINT64_MAX;
  for (const auto& x : e.objects()) {
    if (x->id() <= before) continue;
    if (x->name().rfind("DamageText", 0) == 0) lastText = std::max(lastText, x->id());
    if (x->name() == "FrostBurst") firstBurst = std::min(firstBurst, x->id());
  }
  EXPECT_EQ(Live(e, "FrostBurst").size(), 3u);
  EXPECT_LT(lastText, firstBurst);
}

TEST_F(Skills, BurstsAndArrivalTestsLeaveACorpseOfThisFrameAlone) {
  EnemyBase& dying = Foe({0, 0});
  EnemyBase& alive = Foe({0.3f, 0});
  dying.dead = true;  // its death ran earlier this frame; its script goes at the frame's end
  Fire<champions::KestorSkill>(Row(Shape::AreaStrike, 1.0f, 2, kSlow, 150), {0, 0});
  Fire<champions::GrovekSkill>(Row(Shape::SingleStrike, 0, 6, kSlow, 300), {0, 0}, &dying);
  const int32_t dealt = Deal();
  e.StepFixed();
  EXPECT_EQ(Damage(), std::vector<std::string>{"20"});  // the live one alone
  EXPECT_EQ(Lost(alive), 20);
  EXPECT_EQ(Deal(), dealt + 20);
  EXPECT_LT(Slowed(dying), 0.0f);
  EXPECT_EQ(Live(e, "Hit").size(), 0u);  // no row places a hit effect here
}

// ---- B: the homing area projectile ----

TEST_F(Skills, AHomingAreaProjectileBurstsOnArrivalOrWhereItsTargetDied) {
  struct Case {
    const char* what;
    bool targetDies;
    float ticks;
  };
  tower->SetGrade(2);
  for (const Case& c : {Case{"reached", false, 107.0f}, Case{"target died", true, 108.0000076f}}) {
    SCOPED_TRACE(c.what);
    EnemyBase& foe = Foe({0, 0});
    // Beside the target on arrival; beside the point where it bursts when the target dies.
    EnemyBase& beside = Foe(c.targetDies ? Vec3{0.6f, -1.5f} : Vec3{0.6f, 0});
    EnemyBase& far = Foe({0, 3});
    auto& shot = Fire<champions::HubbokSkill>(
        Row(Shape::AreaHoming, 1.0f, 2, kSlow, 120, HitEffectAt::Target), {0, -2}, &foe);
    Handle<GameObject> o = shot.gameObject().handle();
    const size_t texts = Damage().size();
    e.StepFixed(5);  // 0.1 a frame: at (0, -1.5)
    ASSERT_TRUE(o.alive());
    EXPECT_NEAR(o->transform().position().y, -1.5f, 1e-5f);
    EXPECT_EQ(Damage().size(), texts);
    if (c.targetDies) foe.Die();
    const Vec3 burstAt = c.targetDies ? o->transform().position() : foe.transform().position();
    StepUntilGone(o);
    EXPECT_FALSE(o.alive());
    EXPECT_EQ(Slowed(beside), c.ticks);
    EXPECT_EQ(Lost(beside), 20);
    EXPECT_EQ(Lost(far), 0);
    if (!c.targetDies) {
      EXPECT_EQ(Slowed(foe), c.ticks);
    }
    auto shown = Live(e, "Hit");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back()->transform().position(), burstAt);
    EXPECT_TRUE(shown.back()->transform().rotation().SameAs(Quat::Identity()));
    for (GameObject* x : {&foe.gameObject(), &beside.gameObject(), &far.gameObject(), shown[0]})
      e.Destroy(x);
    e.StepFixed();
  }
}

TEST_F(Skills, AHomingAreaProjectileReadsItsChampionWhenItLandsAndVanishesWithIt) {
  EnemyBase& foe = Foe({0, 0});
  auto& shot = Fire<champions::HubbokUltimate>(
      Row(Shape::AreaHoming, 1.0f, 3, kSlow, 120, HitEffectAt::Target), {0, -2}, &foe);
  Handle<GameObject> o = shot.gameObject().handle();
  e.StepFixed(3);
  // Fired at ratio 3, grade 1, no item; it lands with what the champion has then.
  tower->SetSynergySkillDamage(2);
  tower->SetGrade(4);
  tower->SetWeapon(Weapon(ItemKind::FrozenGauntlet));
  StepUntilGone(o);
  EXPECT_EQ(Damage(), std::vector<std::string>{"50"});
  EXPECT_EQ(Slowed(foe), champions::DebuffTicks(4, 120, true));
  EXPECT_EQ(Live(e, "FrostBurst").size(), 1u);
  e.StepFixed(30);  // the burst removes itself

  // A merge (or a sale) removes the champion: the projectile goes without any effect.
  auto& next = Fire<champions::HubbokUltimate>(
      Row(Shape::AreaHoming, 1.0f, 3, kSlow, 120, HitEffectAt::Target), {0, -2}, &foe);
  Handle<GameObject> second = next.gameObject().handle();
  e.StepFixed(3);
  e.Destroy(&tower->gameObject());
  e.StepFixed();
  second->transform().SetPosition({0, 0, 0});  // where it would have burst
  e.StepFixed();
  EXPECT_FALSE(second.alive());
  EXPECT_EQ(Damage().size(), 1u);
  EXPECT_EQ(Live(e, "Hit").size(), 1u);
  EXPECT_TRUE(Live(e, "FrostBurst").empty());
}

// ---- C: the homing single-target projectile ----

TEST_F(Skills, AHomingSingleTargetProjectileHitsItsTargetAloneAndEndsWhenItIsGone) {
  EnemyBase& foe = Foe({0, 0});
  EnemyBase& beside = Foe({0.2f, 0});
  auto& bolt = Fire<FixtureBolt>(
      Row(Shape::SingleHoming, 0, 2, kSlow, 100, HitEffectAt::ChildOfTarget), {0, -2}, &foe);
  Handle<GameObject> o = bolt.gameObject().handle();
  StepUntilGone(o);
  EXPECT_EQ(Damage(), std::vector<std::string>{"20"});
  EXPECT_EQ(Lost(beside), 0);
  EXPECT_EQ(Slowed(foe), 75.0f);  // (0.15 + 0.6) x 100, single precision
  auto shown = Live(e, "Hit");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->transform().parent(), &foe.gameObject());
  EXPECT_EQ(shown[0]->transform().position(), foe.transform().position());

  // Its target gone in flight: removed, nothing struck, nothing shown.
  auto& lost = Fire<FixtureBolt>(
      Row(Shape::SingleHoming, 0, 2, kSlow, 100, HitEffectAt::ChildOfTarget), {0, -2}, &beside);
  Handle<GameObject> second = lost.gameObject().handle();
  e.StepFixed(3);
  beside.Die();
  e.StepFixed();
  EXPECT_FALSE(second.alive());
  EXPECT_EQ(Damage().size(), 1u);
  EXPECT_EQ(Live(e, "Hit").size(), 1u);
}

// ---- D: the instant single-target strike ----

TEST_F(Skills, ASingleTargetStrikeHitsWhereItsEnemyStandsOrMisses) {
  struct Case {
    const char* what;
    bool grovek;    // shows its hit effect on a miss; Hadvel's shows nothing
    Vec3 strikeAt;  // the enemy stands at the origin
    bool hits;
  };
  tower->SetGrade(5);
  tower->SetWeapon(Weapon(ItemKind::FrozenGauntlet));
  for (const Case& c :
       {Case{"Grovek hits", true, {0.1f, 0}, true}, Case{"Grovek misses", true, {1.5f, 0}, false},
        Case{"Hadvel hits", false, {0, 0}, true}, Case{"Hadvel misses", false, {1.5f, 0}, false}}) {
    SCOPED_TRACE(c.what);
    EnemyBase& foe = Foe({0, 0});
    const size_t texts = Damage().size();
    const size_t effects = Live(e, "Hit").size();
    if (c.grovek) {
      Fire<champions::GrovekSkill>(Row(Shape::SingleStrike, 0, 6, kSlow, 300, HitEffectAt::OnMiss),
                                   c.strikeAt, &foe);
    } else {
      Fire<champions::HadvelSkill>(Row(Shape::SingleStrike, 0, 2, kSlow, 300), c.strikeAt, &foe);
    }
    e.StepFixed();
    EXPECT_EQ(Damage().size(), texts + (c.hits ? 1 : 0));
    if (c.hits) {
      EXPECT_EQ(Damage().back(), c.grovek ? "60" : "20");
      EXPECT_EQ(Slowed(foe), 405.0f);
    } else {
      EXPECT_LT(Slowed(foe), 0.0f);
    }
    // The item effect only after a hit.
    EXPECT_EQ(Live(e, "FrostBurst").size(), c.hits ? 1u : 0u);
    auto shown = Live(e, "Hit");
    const bool missEffect = c.grovek && !c.hits;
    ASSERT_EQ(shown.size(), effects + (missEffect ? 1 : 0));
    if (missEffect) {
      EXPECT_EQ(shown.back()->transform().position(), c.strikeAt);
    }
    e.Destroy(&foe.gameObject());
    e.StepFixed(30);  // the frost bursts remove themselves
  }
}

TEST_F(Skills, InstantStrikesOfASoldChampionStillDebuffAndRunTheItemEffect) {
  struct Case {
    const char* what;
    bool area;
  };
  for (const Case& c : {Case{"area strike", true}, Case{"single-target strike", false}}) {
    SCOPED_TRACE(c.what);
    auto o = e.CreateObject("Champion");
    o->transform().SetPosition({0, -3, 0});
    tower = &o->AddComponent<core::TowerBase>();
    tower->SetEnabled(false);
    tower->SetDamage(10);
    tower->SetGrade(1);
    tower->SetWeapon(Weapon(ItemKind::FrozenGauntlet));
    EnemyBase& foe = Foe({0, 0});
    if (c.area) {
      Fire<champions::KestorSkill>(Row(Shape::AreaStrike, 0.66f, 2, kSlow, 150), {0, 0});
    } else {
      Fire<champions::HadvelSkill>(Row(Shape::SingleStrike, 0, 2, kSlow, 300), {0, 0}, &foe);
    }
    e.DestroyImmediate(&tower->gameObject());  // sold before the strike's first frame
    e.StepFixed();
    EXPECT_EQ(Lost(foe), 0);
    EXPECT_TRUE(Damage().empty());
    EXPECT_EQ(Slowed(foe), c.area ? 112.5f : 225.0f);  // the grade the champion had
    EXPECT_EQ(Live(e, "FrostBurst").size(), 1u);       // the item it had
    e.Destroy(&foe.gameObject());
    e.StepFixed(30);
  }
}

// ---- the hit ----

TEST_F(Skills, TheTomeMakesEverySkillHitACriticalRollWithThirtyMorePoints) {
  EnemyBase& foe = Foe({0, 0});
  tower->SetCritical(70);
  auto criticals = [&](auto&& fire, int shots) {
    const size_t from = Texts().size();
    for (int i = 0; i < shots; ++i) {
      fire();
      e.StepFixed();
    }
    auto shown = Texts();
    int n = 0;
    for (size_t i = from; i < shown.size(); ++i) n += shown[i].kind == 1;
    EXPECT_EQ(shown.size(), from + static_cast<size_t>(shots));
    return n;
  };
  auto skill = [&] {
    Fire<champions::KestorSkill>(Row(Shape::AreaStrike, 0.66f, 2, kSlow, 150), {0, 0});
  };
  auto basic = [&] {
    auto o = e.Instantiate(*content::ArrowTemplate(e, core::Champion::Kestor), {0, 0}, Quat());
    auto& a = *o->GetComponent<core::ArrowBase>();
    a.SetTower(Tower());
    a.SetTarget(foe.gameObject().handle());
  };
  EXPECT_LT(criticals(skill, 30), 30);  // 70 points: some hits are not critical
  tower->SetWeapon(Weapon(ItemKind::Dranomium));
  EXPECT_EQ(criticals(skill, 30), 30);  // 100 points
  EXPECT_LT(criticals(basic, 30), 30);  // the basic attack keeps its 70
}

// ---- pauses ----

TEST_F(Skills, EveryShapeAndTheTravellingEffectWaitWhileTheBattleIsPaused) {
  EnemyBase& foe = Foe({0, 0});
  Fire<champions::KestorSkill>(Row(Shape::AreaStrike, 0.66f, 2, kSlow, 150), {0, 0});
  Fire<champions::GrovekSkill>(Row(Shape::SingleStrike, 0, 6, kSlow, 300), {0, 0}, &foe);
  Handle<GameObject> homing =
      Fire<champions::HubbokSkill>(Row(Shape::AreaHoming, 0.66f, 2, kSlow, 150), {0, -2}, &foe)
          .gameObject()
          .handle();
  Handle<GameObject> bolt =
      Fire<FixtureBolt>(Row(Shape::SingleHoming, 0, 2, kSlow, 100), {0, -1}, &foe)
          .gameObject()
          .handle();
  auto t = engine::Engine::NewTemplate("Travel");
  t->AddComponent<champions::BuldarUltimateEffect>();
  templates.push_back(t);
  auto travel = e.Instantiate(*t, {0, -1, 0}, Quat());
  travel->GetComponent<champions::BuldarUltimateEffect>()->target = foe.gameObject().handle();

  m->gameOver = true;
  e.StepFixed(30);
  EXPECT_TRUE(Damage().empty());
  EXPECT_EQ(homing->transform().position(), Vec3(0, -2, 0));
  EXPECT_EQ(bolt->transform().position(), Vec3(0, -1, 0));
  EXPECT_EQ(travel->transform().position(), Vec3(0, -1, 0));
  EXPECT_EQ(travel->GetComponent<champions::BuldarUltimateEffect>()->timer, 0.0f);

  m->gameOver = false;
  e.StepFixed();
  EXPECT_EQ(Damage().size(), 2u);  // the two strikes
  EXPECT_NE(homing->transform().position(), Vec3(0, -2, 0));
  EXPECT_NE(bolt->transform().position(), Vec3(0, -1, 0));
  EXPECT_NE(travel->transform().position(), Vec3(0, -1, 0));
  e.StepFixed(60);
  EXPECT_EQ(Damage().size(), 4u);
}

// ---- the travelling effect ----

TEST_F(Skills, TheTravellingEffectPassesItsEnemyHarmlesslyAndEndsAfterItsTimer) {
  struct Case {
    const char* what;
    Vec3 from;
    float step;  // per frame along x
  };
  auto t = engine::Engine::NewTemplate("Travel");
  t->AddComponent<champions::BuldarUltimateEffect>();  // the class speed, 0.125 a tick
  templates.push_back(t);
  for (const Case& c : {Case{"from the left", {-1, 0}, 0.125f},
                        // Created on its enemy's point: a zero step, not NaN.
                        Case{"on the enemy's point", {0, 0}, 0.0f}}) {
    SCOPED_TRACE(c.what);
    EnemyBase& foe = Foe({0, 0});
    auto o = e.Instantiate(*t, c.from, Quat());
    auto& effect = *o->GetComponent<champions::BuldarUltimateEffect>();
    effect.target = foe.gameObject().handle();
    EXPECT_EQ(effect.targetPos, c.from);
    const int frames = StepUntilGone(o, 200);
    EXPECT_EQ(frames, 92);  // removed in the frame its age passes 90 ticks
    EXPECT_FLOAT_EQ(effect.moveVector.x, c.step);
    EXPECT_EQ(effect.moveVector.y, 0.0f);
    EXPECT_TRUE(std::isfinite(o->transform().position().x));
    EXPECT_NEAR(o->transform().position().x, c.from.x + 92 * c.step, 1e-3f);
    EXPECT_EQ(Lost(foe), 0);
    e.Destroy(&foe.gameObject());
    e.StepFixed();
  }
}

TEST_F(Skills, TheTravellingEffectsStreamRefusesAPositionThatIsNotFinite) {
  auto t = engine::Engine::NewTemplate("Travel");
  t->AddComponent<champions::BuldarUltimateEffect>();
  templates.push_back(t);
  auto& effect =
      *e.Instantiate(*t, {1, 2, 0}, Quat())->GetComponent<champions::BuldarUltimateEffect>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (Vec3 bad : {Vec3{nan, 0, 0}, Vec3{0, inf, 0}, Vec3{0, 0, -inf}}) {
    engine::Stream in(std::vector<engine::Value>{bad});
    effect.Serialize(in);
    EXPECT_EQ(effect.targetPos, Vec3(1, 2, 0));
  }
  engine::Stream wrongType(std::vector<engine::Value>{1.5f});
  effect.Serialize(wrongType);
  EXPECT_EQ(effect.targetPos, Vec3(1, 2, 0));
  engine::Stream good(std::vector<engine::Value>{Vec3{3, 4, 0}});
  effect.Serialize(good);
  EXPECT_EQ(effect.targetPos, Vec3(3, 4, 0));
}

// ---- two players ----

TEST(SkillsOnline, NetworkedShotsAndTravellingEffectsAreTheOwnersAndGoForBothPlayers) {
  enemy_test::Player host, guest;
  auto [a, b] = engine::MakeLoopbackPair();
  host.e.network().SetTransport(std::move(a));
  guest.e.network().SetTransport(std::move(b));
  std::vector<std::shared_ptr<GameObject>> keep;
  for (enemy_test::Player* p : {&host, &guest}) {
    p->m->multi = true;
    champions::ShotTable::Of(p->e).Set("FixtureBolt", Row(Shape::SingleHoming, 0, 2, kSlow, 100));
    auto bolt = engine::Engine::NewTemplate("Bolt");
    bolt->AddComponent<engine::NetworkView>();
    bolt->AddComponent<FixtureBolt>().speed = 0.1f;
    auto travel = engine::Engine::NewTemplate("Travel");
    travel->AddComponent<engine::NetworkView>();
    travel->AddComponent<champions::BuldarUltimateEffect>();
    for (const auto& t : {bolt, travel}) {
      p->e.RegisterTemplate(t->name() + "1", t);
      keep.push_back(t);
    }
  }
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  };
  EnemyBase& foe = host.Spawn({0, 0, 0}, host.MakeEnemyTemplate("Still", 10000, 0.0f));
  auto shot = host.e.network().Instantiate("Bolt1", {0, -2, 0}, Quat::Identity());
  shot->GetComponent<FixtureBolt>()->SetTower(host.Tower());
  shot->GetComponent<FixtureBolt>()->SetTarget(foe.gameObject().handle());
  auto travel = host.e.network().Instantiate("Travel1", {-1, 0, 0}, Quat::Identity());
  travel->GetComponent<champions::BuldarUltimateEffect>()->target = foe.gameObject().handle();
  step(2);
  auto bolts = guest.e.FindAll("Bolt");
  auto travels = guest.e.FindAll("Travel");
  ASSERT_EQ(bolts.size(), 1u);
  ASSERT_EQ(travels.size(), 1u);
  Handle<GameObject> boltCopy = bolts[0]->handle();
  Handle<GameObject> travelCopy = travels[0]->handle();
  // The copies keep a zero step and glide after the owner's positions; the bolt's copy,
  // handed an enemy where it stands, strikes nothing.
  EXPECT_EQ(travelCopy->GetComponent<champions::BuldarUltimateEffect>()->moveVector,
            engine::Vec2{});
  EnemyBase& bait = guest.Spawn(boltCopy->transform().position());
  boltCopy->GetComponent<FixtureBolt>()->SetTower(guest.Tower());
  boltCopy->GetComponent<FixtureBolt>()->SetTarget(bait.gameObject().handle());
  step(10);
  EXPECT_GT(travelCopy->transform().position().x, -1.0f);
  EXPECT_GT(boltCopy->transform().position().y, -2.0f);

  step(30);  // the bolt has struck on the owner's side: gone for both
  EXPECT_FALSE(shot.alive());
  EXPECT_FALSE(boltCopy.alive());
  EXPECT_EQ(foe.maxHp - foe.HP(), 20);
  EXPECT_EQ(bait.HP(), bait.maxHp);
  ASSERT_TRUE(travelCopy.alive());
  step(60);  // past 90 ticks: the owner removes the effect for both
  EXPECT_FALSE(travel.alive());
  EXPECT_FALSE(travelCopy.alive());
}

}  // namespace
