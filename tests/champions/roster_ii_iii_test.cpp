// The projectiles of the second and third rosters where their rows or classes add to the shapes:
// Korvel's factor for a lost target, hit effects where the projectile burst and on every enemy
// of a burst, a third of the skill damage bonus, Olvane's falling ultimate, Quiselle's strike
// around herself, Vinthra's strikes on a spot, and their operations: travelling effects turned
// their own ways, Olvane's ultimate above its enemy, Quiselle's ultimate without an enemy.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "champions/buldar.h"
#include "champions/korvel.h"
#include "champions/mavo.h"
#include "champions/olvane.h"
#include "champions/ondrel.h"
#include "champions/quiselle.h"
#include "champions/serwen.h"
#include "champions/tolgar.h"
#include "champions/travelling_effect.h"
#include "champions/vinthra.h"
#include "core/global.h"
#include "core/tower_attack.h"
#include "engine/network.h"
#include "tests/champions/skill_fixture.h"

namespace {

using champions::ChampionBase;
using champions::HitEffectAt;
using champions::Shape;
using champions::ShotRow;
using core::ArrowBase;
using core::Champion;
using core::EnemyBase;
using core::ItemKind;
using engine::GameObject;
using engine::Handle;
using engine::Quat;
using engine::Vec3;
using skill_test::Live;
using skill_test::Row;
using skill_test::Weapon;

constexpr int32_t kStun = EnemyBase::kStun;
constexpr int32_t kSlow = EnemyBase::kSlow;
constexpr int32_t kAirborne = EnemyBase::kAirborne;

// The tests here create a projectile directly with Fire, so row, start, speed and target are the
// test's own and no champion casts. Grade, weapon and synergy bonus set on the tower last through
// a test's loop; Clear does not reset them.
class Rosters : public skill_test::Skills {
 protected:
  // Gives the ticks left on one debuff. An enemy that has not been given the debuff reads below
  // zero, which the delay test of Vinthra's ultimate relies on.
  static float Timer(const EnemyBase& x, int32_t kind) {
    return x.debuff[static_cast<size_t>(kind)];
  }
  // Every live object of this name and the ids of the damage texts, oldest first.
  std::vector<uint64_t> TextIds() const {
    std::vector<uint64_t> r;
    // rfind from position 0 can match only at the start, so this tests for a prefix. The ids come
    // out in the order of e.objects(), which the callers take as order of creation.
    for (const auto& o : e.objects())
      if (!o->destroyed() && o->name().rfind("DamageText", 0) == 0) r.push_back(o->id());
    return r;
  }
  // Empties the field between the cases of a loop so that Live and Lost see only the next case.
  // The tower is spared but still read, so a case that destroyed the champion must leave the loop
  // before calling this. Damage texts are not removed.
  void Clear() {
    for (const auto& o : e.objects())
      if (o.get() != &tower->gameObject() && !o->destroyed() &&
          (o->GetComponent<EnemyBase>() || o->name() == "Hit" || o->name() == "Hit2" ||
           o->name() == "FrostBurst"))
        e.Destroy(o.get());
    // The loop above walks e.objects() while it calls Destroy, so it counts on the list staying
    // intact meanwhile; this step lets the removals finish before the next case spawns anything.
    e.StepFixed();
  }
};

// Two factors in one row: 30 ticks scale the lift when the projectile reaches its enemy, 45 when
// it has lost it. The 3 is the damage multiple, so a champion of damage 10 takes 30 HP.
ShotRow KorvelUltimateRow() {
  ShotRow r = Row(Shape::AreaHoming, 1.0f, 3, kAirborne, 30);
  r.lostFactor = 45;
  return r;
}

TEST_F(Rosters, KorvelsUltimateLiftsByItsOwnFactorWhenItArrivesOrLostItsTarget) {
  struct Case {
    int32_t grade;
    bool lost;
    float ticks;
  };
  // The factor is multiplied by grade x 0.15 + 0.6. Grade 1 gives 0.75: 22.5 cut to 22 on arrival,
  // 33.75 kept whole when lost. Grade 2 gives 0.9: 0.9 x 30 falls just under 27 and is cut to 26,
  // while 0.9 x 45 stays 40.5. Only the arrival path truncates.
  for (const Case& c : {Case{2, false, 26.0f}, Case{2, true, 40.5f}, Case{1, false, 22.0f},
                        Case{1, true, 33.75f}}) {
    SCOPED_TRACE(std::to_string(c.grade) + (c.lost ? " lost" : " arrived"));
    tower->SetGrade(c.grade);
    EnemyBase& foe = Foe({0, 0});
    // Inside the radius of 1 and alive in both cases, so the lift and the damage are read from
    // this enemy, not from the target that may have died.
    EnemyBase& beside = Foe({0.5f, 0});
    // Created on the enemy, as the ultimate is: it bursts on its first frame.
    auto& shot = Fire<champions::KorvelUltimate>(KorvelUltimateRow(), {0, 0}, &foe);
    // Dying before the first step means the projectile has no target on its very first frame, so
    // the lost path runs at the same spot as the arrival path.
    if (c.lost) foe.Die();
    // StepUntilGone gives up after 120 frames without failing; a projectile that never bursts
    // shows up in the expectations below instead.
    StepUntilGone(shot.gameObject().handle());
    EXPECT_EQ(Timer(beside, kAirborne), c.ticks);
    EXPECT_EQ(Lost(beside), 30);
    Clear();
  }
}

TEST_F(Rosters, BuldarsHitEffectShowsWhereHisProjectileBurstOnEitherPath) {
  tower->SetGrade(4);
  for (bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost" : "arrived");
    EnemyBase& foe = Foe({0, 0});
    // Placed where the burst will be. The lost projectile has flown 12 x 0.08 = 0.96 from y = -2
    // and stands at -1.04, so an enemy at (0.4, -1) is about 0.4 away, within 0.66. On arrival the
    // burst is near the target at y = 0.
    EnemyBase& beside = Foe({0.4f, lost ? -1.0f : 0.0f});
    auto& shot = Fire<champions::BuldarSkill>(
        Row(Shape::AreaHoming, 0.66f, 2, kAirborne, 75, HitEffectAt::Own), {0, -2}, &foe, 0.08f);
    // A handle, because the projectile is destroyed while the test still asks about it; alive()
    // then turns false where a reference would dangle.
    Handle<GameObject> o = shot.gameObject().handle();
    e.StepFixed(lost ? 12 : 1);
    if (lost) foe.Die();
    // The position is read before each step, so after the loop it holds the place from which the
    // last frame began. The exact comparison below therefore also demands that the projectile does
    // not move in the frame in which it bursts.
    Vec3 burstAt = o->transform().position();
    while (o.alive()) {
      burstAt = o->transform().position();
      e.StepFixed();
    }
    auto shown = Live(e, "Hit");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->transform().position(), burstAt);
    // Tells a burst at the projectile from one at the enemy: it stops short of the target's
    // position even when it arrives.
    EXPECT_NE(shown[0]->transform().position(), foe.transform().position());
    // A grade-4 Buldar's skill lifts for 90 ticks on either path.
    EXPECT_EQ(Timer(beside, kAirborne), 90.0f);
    Clear();
  }
}

TEST_F(Rosters, TolgarsUltimateLeavesAHitEffectOnEveryEnemyItStrikesThatFollowsIt) {
  tower->SetGrade(2);
  // The three stand at most about 0.58 from the burst, within the radius of 1, and the fourth at 2
  // is out of reach. The checks by index need the enemies to be struck in the order they were
  // spawned.
  std::vector<EnemyBase*> foes = {&Foe({0, 0}), &Foe({0.5f, 0.3f}), &Foe({-0.4f, 0.2f})};
  EnemyBase& far = Foe({2, 0});
  Handle<GameObject> shot =
      Fire<champions::TolgarUltimate>(
          Row(Shape::AreaHoming, 1.0f, 3, kStun, 120, HitEffectAt::ChildOfEach), {0, 0}, foes[0])
          .gameObject()
          .handle();
  // Ids grow with creation, so the newest id before the step separates the texts of this burst
  // from older ones.
  const uint64_t before = e.objects().back()->id();
  // One step is enough because the projectile was created on its target.
  e.StepFixed();
  ASSERT_FALSE(shot.alive());
  std::vector<GameObject*> shown = Live(e, "Hit");
  ASSERT_EQ(shown.size(), 3u);
  std::vector<uint64_t> texts;
  for (uint64_t id : TextIds())
    if (id > before) texts.push_back(id);
  ASSERT_EQ(texts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The effect is a child of its enemy at no offset, which is why its position equals the
    // enemy's exactly and moves with it at the end of the test.
    EXPECT_EQ(shown[i]->transform().parent(), &foes[i]->gameObject());
    EXPECT_EQ(shown[i]->transform().position(), foes[i]->transform().position());
    EXPECT_EQ(Timer(*foes[i], kStun), 107.0f);  // arrived: (2 x 0.15 + 0.6) x 120 truncated
    // Damage, stun, then the effect, enemy by enemy.
    EXPECT_LT(texts[i], shown[i]->id());
    // Damage text i, then effect i, then damage text i + 1: this rules out a burst that damages
    // everyone first and shows its effects afterwards. The last enemy has no next text.
    if (i + 1 < 3) {
      EXPECT_LT(shown[i]->id(), texts[i + 1]);
    }
  }
  EXPECT_EQ(Lost(far), 0);
  // They follow their enemies.
  foes[1]->transform().SetPosition({1.5f, 1.5f, 0});
  EXPECT_EQ(shown[1]->transform().position(), Vec3(1.5f, 1.5f, 0));
}

TEST_F(Rosters, AThirdOfTheSkillDamageBonusIsARealDivision) {
  struct Case {
    int32_t bonus;
    int mavo, olvane;  // HP lost at damage 10
  };
  // The damage is 10 x (multiple + bonus / 3), cut to a whole number. With bonus 1, Mavo's
  // multiple of 4 gives 43.3, so 43; with bonus 4 it gives 53.3, so 53. Integer division would
  // give 40 and 50 instead.
  for (const Case& c : {Case{0, 40, 20}, Case{1, 43, 23}, Case{4, 53, 33}}) {
    SCOPED_TRACE(c.bonus);
    tower->SetSynergySkillDamage(c.bonus);
    EnemyBase& a = Foe({0, 0});
    // Three units from the first enemy, beyond the radius of 1, so Olvane's burst cannot add to
    // the damage Mavo's target takes.
    EnemyBase& b = Foe({3, 0});
    ShotRow mavo = Row(Shape::SingleHoming, 0, 4, -1, 0);
    // The divisor is what makes the bonus count for a third; both rows set it and differ in their
    // multiples, 4 and 2.
    mavo.divisor = 3;
    ShotRow olvane = Row(Shape::AreaHoming, 1.0f, 2, -1, 0, HitEffectAt::Own);
    olvane.divisor = 3;
    Handle<GameObject> m = Fire<champions::MavoUltimate>(mavo, {0, 0}, &a).gameObject().handle();
    Handle<GameObject> o =
        Fire<champions::OlvaneUltimate>(olvane, {3, 0}, &b).gameObject().handle();
    StepUntilGone(m);
    StepUntilGone(o);
    EXPECT_EQ(Lost(a), c.mavo);
    EXPECT_EQ(Lost(b), c.olvane);
    Clear();
  }
}

TEST_F(Rosters, OlvanesUltimateFallsOntoItsEnemyOrBurstsWhereItIsWhenTheEnemyDies) {
  ShotRow row = Row(Shape::AreaHoming, 1.0f, 2, -1, 0, HitEffectAt::Own);
  row.divisor = 3;
  for (bool dies : {false, true}) {
    SCOPED_TRACE(dies ? "died in the fall" : "reached");
    EnemyBase& foe = Foe({0, 0});
    // When the enemy dies the burst is at (0, 2), about 0.36 away, and this one is hit. When the
    // fall completes the burst is below y = 1, more than 1.2 away, and it is missed. So its lost
    // HP alone tells the two ends apart.
    EnemyBase& under = Foe({0.3f, 2.2f});  // within 1 of where it stands after 20 frames
    auto& shot = Fire<champions::OlvaneUltimate>(row, {0, 4}, &foe, 0.1f);
    Handle<GameObject> o = shot.gameObject().handle();
    e.StepFixed(20);
    ASSERT_TRUE(o.alive());
    // 20 frames at speed 0.1 bring it down from 4 to 2. The sum of float steps is not exact, hence
    // the tolerance.
    EXPECT_NEAR(o->transform().position().y, 2.0f, 1e-4f);
    if (dies) foe.Die();
    // Taken after the death and before any further step, so the effect must appear exactly here:
    // the projectile bursts without falling on.
    const Vec3 at = o->transform().position();
    StepUntilGone(o);
    auto shown = Live(e, "Hit");
    ASSERT_EQ(shown.size(), 1u);
    if (dies) {
      EXPECT_EQ(shown[0]->transform().position(), at);
      EXPECT_EQ(Lost(under), 20);
    } else {
      EXPECT_LT(shown[0]->transform().position().y, 1.0f);
      EXPECT_EQ(Lost(foe), 20);
      EXPECT_EQ(Lost(under), 0);
    }
    Clear();
  }
}

TEST_F(Rosters, QuisellesUltimateStrikesAroundItselfWithTwoEffectsAtEachEnemy) {
  auto hit2 = engine::Engine::NewTemplate("Hit2");
  // Handles do not keep a template alive, so the fixture's list has to hold it for as long as
  // strikes may copy it.
  templates.push_back(hit2);
  const ShotRow row = Row(Shape::AreaStrike, 2.0f, 2, kStun, 90, HitEffectAt::PerEnemy);
  struct Case {
    const char* what;
    std::vector<Vec3> foes;
    bool sold;
    size_t struck;
  };
  tower->SetGrade(2);
  tower->SetWeapon(Weapon(ItemKind::FrozenGauntlet));
  // The enemies a case expects to be struck come first in its list, since the checks below pair
  // foes[i] with the i-th effect. The radius is 2, so 1.9 is struck and 2.5 is not. The sold case
  // must stay last because it destroys the fixture's champion.
  for (const Case& c :
       {Case{"two of three near", {{1.9f, 0}, {0, -0.5f}, {2.5f, 0}}, false, 2},
        Case{"none near", {{0, 2.5f}}, false, 0}, Case{"champion sold", {{0, 0.5f}}, true, 1}}) {
    SCOPED_TRACE(c.what);
    std::vector<EnemyBase*> foes;
    for (Vec3 at : c.foes) foes.push_back(&Foe(at));
    auto& strike = Fire<champions::QuiselleUltimate>(row, {0, 0});
    strike.hitEffect2 = Handle<GameObject>(hit2);
    Handle<GameObject> o = strike.gameObject().handle();
    // The champion goes after Fire has named it to the strike but before the first frame. Stun and
    // frost burst must then come from what the strike already holds, while the damage falls to 0.
    if (c.sold) {
      tower->SetEnabled(false);
      e.DestroyImmediate(&tower->gameObject());
    }
    e.StepFixed();
    EXPECT_FALSE(o.alive());
    auto first = Live(e, "Hit");
    auto second = Live(e, "Hit2");
    ASSERT_EQ(first.size(), c.struck);
    ASSERT_EQ(second.size(), c.struck);
    for (size_t i = 0; i < c.struck; ++i) {
      const Vec3 enemy = foes[i]->transform().position();
      // The first effect stays at the centre of the strike and is turned towards its enemy; the
      // second appears at the enemy itself.
      EXPECT_EQ(first[i]->transform().position(), Vec3(0, 0, 0));
      EXPECT_TRUE(first[i]->transform().rotation().SameAs(core::FacingRotation({}, enemy)));
      EXPECT_EQ(second[i]->transform().position(), enemy);
      EXPECT_EQ(Timer(*foes[i], kStun), 81.0f);  // (2 x 0.15 + 0.6) x 90
      EXPECT_EQ(Lost(*foes[i]), c.sold ? 0 : 20);
    }
    // The frost burst of the item the champion had, at each enemy within 1 of the strike.
    const size_t frost = std::count_if(foes.begin(), foes.end(), [](EnemyBase* x) {
      return x->transform().position().xy().Length() <= 1.0f;
    });
    EXPECT_EQ(Live(e, "FrostBurst").size(), frost);
    // Clear would read the destroyed tower.
    if (c.sold) break;
    Clear();
  }
}

TEST_F(Rosters, VinthrasSkillStrikesTheSpotOfItsCastAndNothingWhenSheIsGone) {
  const ShotRow row = Row(Shape::AreaStrike, 0.66f, 2, kStun, 30, HitEffectAt::PerEnemy);
  EnemyBase& aimed = Foe({0, 0});
  EnemyBase& stays = Foe({0.3f, 0.2f});
  // Fired without a target: the strike knows only its own position, and whoever is within 0.66 of
  // it on its first frame is struck. The enemy that stays is about 0.36 away.
  Fire<champions::VinthraSkill>(row, {0, 0});
  aimed.transform().SetPosition({2, 0, 0});  // walked off before the strike's first frame
  e.StepFixed();
  EXPECT_EQ(Lost(aimed), 0);
  EXPECT_EQ(Lost(stays), 20);
  EXPECT_EQ(Timer(stays, kStun), 22.5f);  // (0.15 + 0.6) x 30
  auto shown = Live(e, "Hit");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->transform().position(), stays.transform().position());

  // A strike whose champion is gone by its first frame does nothing at all.
  tower->SetGrade(3);
  tower->SetWeapon(Weapon(ItemKind::FrozenGauntlet));
  // Aimed right at the enemy that stays, so only the missing champion can explain that nothing
  // happens. Unlike Quiselle's ultimate, this strike does not go on with the grade and item it
  // had.
  Handle<GameObject> o = Fire<champions::VinthraSkill>(row, {0.3f, 0.2f}).gameObject().handle();
  e.DestroyImmediate(&tower->gameObject());
  e.StepFixed();
  EXPECT_FALSE(o.alive());
  // An upper bound, since the first stun may have run down a little. A second strike at grade 3
  // would have set (3 x 0.15 + 0.6) x 30 = 31.5.
  EXPECT_LE(Timer(stays, kStun), 22.5f);  // not the 31.5 ticks of grade 3
  // The one effect is left over from the first strike.
  EXPECT_EQ(Live(e, "Hit").size(), 1u);
  EXPECT_TRUE(Live(e, "FrostBurst").empty());
}

TEST_F(Rosters, VinthrasUltimateStrikesAfterItsDelayAlsoWhenHerChampionWasSold) {
  ShotRow row = Row(Shape::AreaStrike, 0.66f, 3, kAirborne, 45);
  row.delay = 25;
  for (bool sold : {false, true}) {
    SCOPED_TRACE(sold ? "sold during the delay" : "kept");
    tower->SetGrade(2);
    tower->SetWeapon(Weapon(ItemKind::FrozenGauntlet));
    EnemyBase& foe = Foe({0, 0});
    auto& strike = Fire<champions::VinthraUltimate>(row, {0, 0});
    Handle<GameObject> o = strike.gameObject().handle();
    // The frames that count are 10 before the pause and 15 after it, 25 in all. The 30 in between
    // must leave the timer alone.
    e.StepFixed(10);
    m->gameOver = true;  // a pause does not count
    e.StepFixed(30);
    m->gameOver = false;
    // Sold while the timer runs, so grade and item have to be remembered from before the strike
    // lands.
    if (sold) e.DestroyImmediate(&tower->gameObject());
    e.StepFixed(15);
    EXPECT_TRUE(o.alive());
    EXPECT_LT(Timer(foe, kAirborne), 0.0f);
    // At exactly 25 the strike still waits; it lands on the next frame, when the timer has passed
    // the delay.
    EXPECT_EQ(strike.timer, 25.0f);
    e.StepFixed();
    EXPECT_FALSE(o.alive());
    // The grade and the item the champion had; its hit deals nothing once it is gone.
    EXPECT_EQ(Timer(foe, kAirborne), 40.5f);
    EXPECT_EQ(Lost(foe), sold ? 0 : 30);
    EXPECT_EQ(Live(e, "FrostBurst").size(), 1u);
    if (sold) break;
    Clear();
  }
}

TEST_F(Rosters, SerwensSlowIsPassedUnrounded) {
  tower->SetGrade(2);
  EnemyBase& foe = Foe({0, 0});
  auto& bolt = Fire<champions::SerwenSkill>(
      Row(Shape::SingleHoming, 0, 5, kSlow, 120, HitEffectAt::Target), {0, -1}, &foe);
  StepUntilGone(bolt.gameObject().handle());
  // One float step above 108, compared exactly: 0.9 x 120 as float arithmetic leaves it. A slow
  // that was rounded or truncated on the way would read 108 or less and fail.
  EXPECT_EQ(Timer(foe, kSlow), 108.0000076f);
  EXPECT_EQ(Lost(foe), 50);
}

// ---- the operations ----

using Templates = std::vector<std::shared_ptr<GameObject>>;

// A template of class T (a row of its shape in the table) or, with none, an effect template
// that is also a travelling effect; networked when `networked`.
template <class T = void>
std::shared_ptr<GameObject> MakeTemplate(engine::Engine& e, Templates& keep,
                                         const std::string& name, bool networked) {
  // Builds a template and stores it in `keep`, because the champions refer to their templates by
  // handle only.
  auto t = engine::Engine::NewTemplate(name);
  if (networked) t->AddComponent<engine::NetworkView>();
  if constexpr (std::is_void_v<T>) {
    // The component serves as a marker: the tests find the travelling effect and read its target
    // through it.
    t->AddComponent<champions::BuldarUltimateEffect>();
  } else {
    t->AddComponent<T>();
    ShotRow row;
    // The row takes the shape that belongs to the class and is stored under the class name, the
    // same key Fire uses, before any projectile of the class is created.
    champions::ShapeOfClass(T::StaticType(), row.shape);
    row.radius = 1.0f;
    champions::ShotTable::Of(e).Set(T::StaticType().name, row);
  }
  keep.push_back(t);
  return t;
}

class RosterOperations : public skill_test::Skills {
 protected:
  // Returns a live champion at (0, -3) of damage 10 whose skill, ultimate and three effect fields
  // all have a template, so whatever an operation creates can be recognised.
  template <class T, class SkillClass, class UltimateClass>
  T& Make(Champion kind) {
    auto t = engine::Engine::NewTemplate("Champion");
    auto& c = t->AddComponent<T>();
    c.champ = kind;
    c.SetDamage(10);
    c.skill = Handle<GameObject>(MakeTemplate<SkillClass>(e, templates, "Skill", false));
    c.ultimate = Handle<GameObject>(MakeTemplate<UltimateClass>(e, templates, "Ultimate", false));
    for (auto [field, name] : {std::pair{&ChampionBase::skillEffect, "SkillEffect"},
                               std::pair{&ChampionBase::ultimateEffect, "UltimateEffect"},
                               std::pair{&ChampionBase::ultimateEffect2, "UltimateEffect2"}})
      c.*field = Handle<GameObject>(MakeTemplate(e, templates, name, true));
    templates.push_back(t);
    // Created in the shared reverse rotation, which is what the check on Buldar's effect compares
    // with.
    auto o = e.Instantiate(*t, {0, -3, 0}, core::G(e).reverseRotation);
    T& made = *o->template GetComponent<T>();
    // Disabled so that it does not act on its own; anything new after Run then comes from the
    // operation called.
    made.SetEnabled(false);  // the tests call the operations
    return made;
  }
  // What an operation made, in creation order.
  std::vector<GameObject*> Run(ChampionBase& c, bool ultimate) {
    // Everything with a higher id than the newest object so far was made by the call. No frame is
    // stepped, so the objects are seen as the operation left them, before they move or strike.
    const uint64_t before = e.objects().back()->id();
    // By name, as the animation events call them (a class's own operation comes first).
    e.CallMethod(c, ultimate ? "Ultimate" : "Skill");
    std::vector<GameObject*> made;
    for (const auto& o : e.objects())
      if (o->id() > before) made.push_back(o.get());
    return made;
  }
};

TEST_F(RosterOperations, TravellingEffectsAreTurnedTheirOwnWaysAndAimedAtTheEnemy) {
  using namespace champions;  // NOLINT: the class names
  struct Case {
    const char* what;
    std::function<ChampionBase&()> make;
    bool ultimate;
    float angle;  // about z, for an enemy straight to the right
    size_t effect;
  };
  // The enemy at (2, -3) is straight to the right of the champion at (0, -3). For that one
  // direction the effects lie at 0, 180 or 90 degrees, so a turn borrowed from another class shows
  // at once. Index 1 is the effect, since the projectile is made first.
  const std::vector<Case> cases = {
      {"Tolgar",
       [&]() -> ChampionBase& {
         return Make<Tolgar, TolgarSkill, TolgarUltimate>(Champion::Tolgar);
       },
       true, 0.0f, 1},
      {"Ondrel",
       [&]() -> ChampionBase& {
         return Make<Ondrel, OndrelSkill, OndrelUltimate>(Champion::Ondrel);
       },
       true, 180.0f, 1},
      {"Korvel (zero)",
       [&]() -> ChampionBase& {
         return Make<Korvel, KorvelSkill, KorvelUltimate>(Champion::Korvel);
       },
       true, 0.0f, 1},
      {"Vinthra (facing)",
       [&]() -> ChampionBase& {
         return Make<Vinthra, VinthraSkill, VinthraUltimate>(Champion::Vinthra);
       },
       false, 90.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChampionBase& champion = c.make();
    EnemyBase& foe = Foe({2, -3});
    champion.tempTarget = foe.gameObject().handle();
    auto made = Run(champion, c.ultimate);
    ASSERT_GT(made.size(), c.effect);
    auto* travel = made[c.effect]->GetComponent<BuldarUltimateEffect>();
    ASSERT_NE(travel, nullptr);
    EXPECT_TRUE(Same(travel->target, &foe.gameObject()));
    EXPECT_EQ(made[c.effect]->transform().position(), champion.transform().position());
    EXPECT_TRUE(made[c.effect]->transform().rotation().SameAs(Quat::Euler(0, 0, c.angle)));
    // Removes the case's objects at once, so the next champion at the same place starts with none
    // of them around.
    for (GameObject* o : made) e.DestroyImmediate(o);
    e.DestroyImmediate(&foe.gameObject());
    e.DestroyImmediate(&champion.gameObject());
  }
  // Buldar's goes in his own rotation.
  auto& buldar = Make<Buldar, BuldarSkill, BuldarUltimate>(Champion::Buldar);
  EnemyBase& foe = Foe({2, -3});
  buldar.tempTarget = foe.gameObject().handle();
  auto made = Run(buldar, true);
  ASSERT_EQ(made.size(), 2u);
  // His effect keeps the rotation he was created with, although the enemy stands to the right.
  EXPECT_TRUE(made[1]->transform().rotation().SameAs(core::G(e).reverseRotation));
  // The projectile is aimed once the effect exists.
  EXPECT_TRUE(Same(made[0]->GetComponent<ArrowBase>()->target, &foe.gameObject()));
}

TEST_F(RosterOperations, OlvaneSerwenAndQuiselleMakeTheirObjectsWhereTheyDepart) {
  using namespace champions;  // NOLINT: the class names
  EnemyBase& foe = Foe({1, -1});
  auto& olvane = Make<Olvane, OlvaneSkill, OlvaneUltimate>(Champion::Olvane);
  olvane.tempTarget = foe.gameObject().handle();
  auto made = Run(olvane, true);
  ASSERT_EQ(made.size(), 2u);
  // The enemy is at (1, -1): the projectile starts at y = -1 + 4 = 3 and has to fall, while the
  // effect appears on the enemy.
  EXPECT_EQ(made[0]->transform().position(), Vec3(1, 3, 0));  // 4 above the enemy
  EXPECT_TRUE(Same(made[0]->GetComponent<ArrowBase>()->target, &foe.gameObject()));
  EXPECT_EQ(made[1]->transform().position(), Vec3(1, -1, 0));

  auto& serwen = Make<Serwen, SerwenSkill, SerwenUltimate>(Champion::Serwen);
  serwen.tempTarget = foe.gameObject().handle();
  made = Run(serwen, true);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(made[0]->transform().rotation().SameAs(
      core::FacingRotation(serwen.transform().position(), foe.transform().position())));
  EXPECT_TRUE(Same(made[0]->GetComponent<ArrowBase>()->target, &foe.gameObject()));
  // The effect hangs on the enemy, while the projectile is only turned towards it.
  EXPECT_EQ(made[1]->transform().parent(), &foe.gameObject());

  // Quiselle's ultimate needs no enemy: her strike comes at herself with its champion alone;
  // her skill makes nothing without one.
  auto& quiselle = Make<Quiselle, QuiselleSkill, QuiselleUltimate>(Champion::Quiselle);
  // Both targets are set and then destroyed, so the operations meet handles to an enemy that is
  // gone, not ones that were never set.
  quiselle.tempTarget = foe.gameObject().handle();
  quiselle.target = foe.gameObject().handle();
  e.DestroyImmediate(&foe.gameObject());
  EXPECT_TRUE(Run(quiselle, false).empty());
  made = Run(quiselle, true);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->transform().position(), quiselle.transform().position());
  // Not her own rotation: she was created in the reverse rotation, the strike in none.
  EXPECT_TRUE(made[0]->transform().rotation().SameAs(Quat::Identity()));
  EXPECT_TRUE(Same(made[0]->GetComponent<ArrowBase>()->tower, &quiselle));
  // No dead target is passed on to the strike; it gets its champion and nothing else.
  EXPECT_TRUE(made[0]->GetComponent<ArrowBase>()->target.empty());
}

}  // namespace
