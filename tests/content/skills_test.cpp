// The skill templates of content/skills.json as the game registers them: the projectile rows of
// the first roster, network identities exactly on what is created for all players, effects
// that remove themselves, and champion templates that carry their class, templates and events.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "champions/belvorn.h"
#include "champions/champion_base.h"
#include "champions/grovek.h"
#include "champions/shot_classes.h"
#include "champions/skill_shot.h"
#include "champions/tobrin.h"
#include "champions/travelling_effect.h"
#include "content/content.h"
#include "content/skills.h"
#include "core/champion_kinds.h"
#include "core/enemy_base.h"
#include "core/tobrin_mark.h"
#include "core/tower_attack.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "match/ingame_manager.h"
#include "tests/champions/skill_fixture.h"

namespace {

using champions::ChampionBase;
using champions::HitEffectAt;
using champions::OperationRow;
using champions::Shape;
using core::Champion;
using engine::GameObject;

constexpr int32_t kStun = core::EnemyBase::kStun;
constexpr int32_t kSlow = core::EnemyBase::kSlow;
constexpr int32_t kAirborne = core::EnemyBase::kAirborne;

using SkillContent = skill_test::Content;

// Checks each row by class name against the values the skills need. A radius of 0 goes with the
// single-target shape, and a debuff of -1 with a factor of 0.
TEST_F(SkillContent, TheProjectilesOfTheFirstRosterHaveTheirRows) {
  struct Case {
    const char* kind;
    bool ultimate;
    const char* className;
    Shape shape;
    float radius;
    int32_t n;
    int32_t debuff;
    float factor;
    HitEffectAt hit;
  };
  const Case cases[] = {
      {"Hubbok", false, "HubbokSkill", Shape::AreaHoming, 0.66f, 2, kSlow, 150,
       HitEffectAt::Target},
      {"Hubbok", true, "HubbokUltimate", Shape::AreaHoming, 1, 3, kAirborne, 120,
       HitEffectAt::Target},
      {"Kestor", false, "KestorSkill", Shape::AreaStrike, 0.66f, 2, kSlow, 150, HitEffectAt::None},
      {"Kestor", true, "KestorUltimate", Shape::AreaStrike, 1, 3, kStun, 120, HitEffectAt::None},
      {"Grovek", false, "GrovekSkill", Shape::SingleStrike, 0, 6, kSlow, 300, HitEffectAt::OnMiss},
      {"Grovek", true, "GrovekUltimate", Shape::AreaStrike, 1, 3, kSlow, 240, HitEffectAt::None},
      {"Pelmi", false, "PelmiSkill", Shape::AreaStrike, 0.66f, 2, -1, 0, HitEffectAt::None},
      {"Pelmi", true, "PelmiUltimate", Shape::AreaStrike, 1, 4, kStun, 45, HitEffectAt::None},
      {"Hadvel", false, "HadvelSkill", Shape::SingleStrike, 0, 2, kSlow, 300, HitEffectAt::None},
      {"Hadvel", true, "HadvelUltimate", Shape::AreaStrike, 1, 3, kAirborne, 120,
       HitEffectAt::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    // The last argument tells the fixture whether a hit effect is expected. OnMiss counts as
    // having one, so GrovekSkill passes true.
    Shots(c.kind, c.ultimate, c.className, c.hit != HitEffectAt::None);
    const champions::ShotRow* row = champions::ShotTable::Of(e).Find(c.className);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->shape, c.shape);
    EXPECT_EQ(row->radius, c.radius);
    EXPECT_EQ(row->n, c.n);
    EXPECT_EQ(row->debuff, c.debuff);
    EXPECT_EQ(row->factor, c.factor);
    EXPECT_EQ(row->hitEffect, c.hit);
  }
}

// Walks from each champion's operations to the templates they create, so a new operation is
// covered without a change here.
TEST_F(SkillContent, WhatIsCreatedForAllPlayersIsNetworkedUnderItsNameAndChampionIndex) {
  for (int i = 0; i < core::kChampCount; ++i) {
    const Champion kind = core::ChampionFromIndex(i);
    const std::string name = core::ChampionObjectName(kind);
    // The "1" is the same for every champion and is not the champion index: index 0 gives
    // "Hubbok1". Each kind must have a template under such a name, as the result is dereferenced
    // at once.
    auto* champion = e.GetTemplate(name + "1")->GetComponent<ChampionBase>();
    // Kinds whose template has no ChampionBase have no operations to check.
    if (!champion) continue;
    SCOPED_TRACE(name);
    for (const OperationRow& row : champion->Operations()) {
      // An operation names its template by field. The two checks below tell apart a name that
      // matches no field and a field that was left empty.
      const engine::Handle<GameObject>* field = champion->TemplateField(row.from);
      ASSERT_NE(field, nullptr);
      ASSERT_FALSE(field->empty());
      const GameObject& t = **field;
      SCOPED_TRACE(t.name());
      const bool all = row.made == OperationRow::Made::ForAllPlayers;
      EXPECT_EQ(t.GetComponent<engine::NetworkView>() != nullptr, all);
      // A template made for all players is registered under its network name, any other under its
      // plain name. Comparing addresses proves that the lookup gives the template the champion
      // holds.
      EXPECT_EQ(e.GetTemplate(all ? core::NetworkName(t, kind) : t.name()), &t);
      if (const auto* shot = t.GetComponent<core::ArrowBase>()) {
        EXPECT_EQ(shot->skinIndex.x, -1);
        // A hit effect is always created for all players, under the firing champion's index.
        if (shot->hitEffect) {
          EXPECT_NE(shot->hitEffect->GetComponent<engine::NetworkView>(), nullptr);
          EXPECT_EQ(e.GetTemplate(core::NetworkName(*shot->hitEffect, kind)),
                    shot->hitEffect.get());
        }
      }
    }
  }
  // Names: "KestorUltimateEffect1" for index 1, "PelmiUltimateEffect19" for 19.
  EXPECT_NE(e.GetTemplate("KestorUltimateEffect1"), nullptr);
  EXPECT_NE(e.GetTemplate("PelmiUltimateEffect19"), nullptr);
  // These literal names pin the spelling. The loop above builds its names with NetworkName and
  // would follow any change made there.
  EXPECT_NE(e.GetTemplate("HubbokSkillHit0"), nullptr);
}

// Creates the effects straight on the engine, without the network, so what removes them must be
// something they carry themselves.
TEST_F(SkillContent, EffectsAndHitEffectsRemoveThemselves) {
  std::vector<engine::Handle<GameObject>> made;
  for (const char* name : {"KestorSkillEffect", "KestorUltimateEffect1", "GrovekUltimateEffect15",
                           "PelmiSkillEffect19", "PelmiUltimateEffect19", "HadvelUltimateEffect21",
                           "HubbokSkillHit0", "HubbokUltimateHit0", "GrovekSkillHit15"}) {
    const GameObject* t = e.GetTemplate(name);
    ASSERT_NE(t, nullptr) << name;
    made.push_back(e.Instantiate(*t, {0, 0, 0}, engine::Quat::Identity()));
  }
  // 25 steps cover 0.8 s only if a step lasts at least 0.032 s, so a longer clip or a shorter step
  // needs more steps here.
  e.StepFixed(25);  // the longest clip is 0.8 s
  // The message is evaluated only when the check fails, which means the object is still alive and
  // its name can be read.
  for (const auto& o : made) EXPECT_FALSE(o.alive()) << o->name();
}

TEST_F(SkillContent, ChampionStatesCallTheirOperationsAndPlainPiecesNeverSwing) {
  const auto* controller = Template("Hubbok").GetComponent<engine::Animator>()->controller().get();
  // Each state's name is also the name of the method its event calls, so one string serves for
  // both checks.
  for (const char* state : {"Attack", "Skill", "Ultimate"}) {
    const engine::AnimState* s = controller->FindState(state);
    ASSERT_NE(s, nullptr) << state;
    ASSERT_EQ(s->events.size(), 1u) << state;
    EXPECT_EQ(s->events[0].method, state);
    // The event must lie before the end of the state, or the state could finish without calling
    // its operation.
    EXPECT_LT(s->events[0].time, s->length);
  }

  // The gold bar (a plain piece) and Grovek's statue, on the board beside an enemy, never swing;
  // a champion there does.
  auto m = e.CreateObject("IngameManager");
  m->AddComponent<match::IngameManager>().SetEnabled(false);
  auto foe = engine::Engine::NewTemplate("Foe");
  // Plenty of hit points, so the enemy is still there to be attacked throughout the 60 steps.
  foe->AddComponent<core::EnemyBase>().maxHp = 100000;
  // Has to be switched on before the steps run, because the swings are counted afterwards from the
  // kept lines.
  e.trace().SetKeep(true);
  e.Instantiate(*foe, {0.5f, 0, 0}, engine::Quat::Identity());
  std::vector<core::TowerBase*> pieces;
  for (const char* name : {"GoldBar3", "GrovekStatue", "Kestor1"}) {
    auto o = e.Instantiate(*e.GetTemplate(name), {}, engine::Quat::Identity());
    pieces.push_back(o->GetComponent<core::TowerBase>());
    pieces.back()->assign = true;
    // All three pieces get the same flag and range and stand at the origin, half a unit from the
    // enemy. Being out of reach can therefore not explain a piece that never swings.
    pieces.back()->attackRange = 2.0f;
  }
  // The lookup by TowerBase also returns derived components, so the type names confirm which class
  // each piece really has.
  EXPECT_EQ(pieces[0]->Type().name, "TowerBase");
  EXPECT_EQ(pieces[1]->Type().name, "GrovekStatue");
  e.StepFixed(60);
  for (size_t i = 0; i < pieces.size(); ++i) {
    int swings = 0;
    // Each line adds 1 if it holds both this piece's id and the Attack state, otherwise 0. The
    // comma after the id matters: without it, id 1 would also match the lines of id 12.
    for (const std::string& l : e.trace().Lines("anim"))
      swings += l.find("\"id\":" + std::to_string(pieces[i]->gameObject().id()) + ",") !=
                    std::string::npos &&
                l.find("\"state\":\"Attack\"") != std::string::npos;
    // Only the champion, at position 2, may swing, and it must do so at least once. Without that,
    // a set-up in which nothing attacks would pass.
    EXPECT_EQ(swings > 0, i == 2) << pieces[i]->Type().name;
  }
}

}  // namespace

namespace {

// The rows of the fourth and fifth rosters: what the table carries beyond the shape (poison,
// a critical bonus in place of the tome rule, the hit effect before the debuff), Tobrin's mark
// and the travelling effects.
TEST_F(SkillContent, TheFourthAndFifthRostersCarryTheirRowsMarkAndTravellingEffects) {
  struct Case {
    const char* className;
    Shape shape;
    float radius;
    int32_t n;
    int32_t debuff;
    float factor;
    int32_t poisonTicks;
    float poisonRatio;
    int32_t critical;
    bool effectFirst;
  };
  // Few rows use the extra columns: only Pimbo's carry poison, only Belvorn's have a critical
  // bonus other than -1, and only LudmiUltimate puts its hit effect before the debuff.
  const Case cases[] = {
      {"TobrinSkill", Shape::AreaHoming, 0.66f, 1, -1, 0, 0, 0, -1, false},
      {"TobrinUltimate", Shape::AreaHoming, 1, 4, -1, 0, 0, 0, -1, false},
      {"DelmokSkill", Shape::AreaStrike, 0.66f, 0, -1, 0, 0, 0, -1, false},
      {"DelmokUltimate", Shape::SingleStrike, 0, 3, -1, 0, 0, 0, -1, false},
      {"PimboSkill", Shape::SingleHoming, 0, 3, -1, 0, 150, 1, -1, false},
      {"PimboUltimate", Shape::AreaStrike, 1, 1, kSlow, 30, 150, 0.1f, -1, false},
      {"BelvornSkill1", Shape::AreaStrike, 1, 3, kAirborne, 30, 0, 0, 100, false},
      {"BelvornSkill2", Shape::AreaStrike, 1, 3, kAirborne, 30, 0, 0, 100, false},
      {"BelvornSkill3", Shape::AreaStrike, 1, 3, kAirborne, 120, 0, 0, 100, false},
      {"LudmiUltimate", Shape::SingleHoming, 0, 9, kStun, 90, 0, 0, -1, true},
      {"LirienUltimate", Shape::AreaHoming, 1, 3, kStun, 90, 0, 0, -1, false},
      {"FaskelSkill", Shape::SingleHoming, 0, 5, -1, 0, 0, 0, -1, false},
      {"FaskelUltimate", Shape::SingleHoming, 0, 10, -1, 0, 0, 0, -1, false},
      {"DrevikSkill", Shape::SingleHoming, 0, 10, -1, 0, 0, 0, -1, false},
      {"DrevikUltimate", Shape::SingleHoming, 0, 15, -1, 0, 0, 0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const champions::ShotRow* row = champions::ShotTable::Of(e).Find(c.className);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->shape, c.shape);
    EXPECT_EQ(row->radius, c.radius);
    EXPECT_EQ(row->n, c.n);
    EXPECT_EQ(row->debuff, c.debuff);
    EXPECT_EQ(row->factor, c.factor);
    EXPECT_EQ(row->poisonTicks, c.poisonTicks);
    // The one column compared with a small tolerance, which allows for rounding in a ratio such as
    // 0.1; the other floats must match exactly.
    EXPECT_FLOAT_EQ(row->poisonRatio, c.poisonRatio);
    EXPECT_EQ(row->criticalBonus, c.critical);
    EXPECT_EQ(row->effectBeforeDebuff, c.effectFirst);
  }
  // Tobrin's skill carries its mark, whose burst is local.
  const auto* skill = Template("Tobrin").skill->GetComponent<champions::TobrinSkill>();
  // The checks follow the chain from skill to mark to burst, and each link is fatal because the
  // next line goes through it.
  ASSERT_NE(skill, nullptr);
  ASSERT_TRUE(skill->mark);
  const auto* mark = skill->mark->GetComponent<core::TobrinMark>();
  ASSERT_NE(mark, nullptr);
  ASSERT_TRUE(mark->hitEffect);
  EXPECT_EQ(mark->hitEffect->GetComponent<engine::NetworkView>(), nullptr);
  // The travelling effects, networked under their names and champion indexes.
  for (const auto& [kind, field, index] : {std::tuple{"Tobrin", &ChampionBase::ultimateEffect, 7},
                                           std::tuple{"Drevik", &ChampionBase::skillEffect, 8}}) {
    const auto& t = Template(kind).*field;
    ASSERT_TRUE(t) << kind;
    EXPECT_NE(t->GetComponent<champions::BuldarUltimateEffect>(), nullptr) << kind;
    // The network name is the plain name with the champion index added, so Tobrin's effect ends in
    // 7 and Drevik's in 8.
    EXPECT_EQ(e.GetTemplate(t->name() + std::to_string(index)), t.get()) << kind;
  }
  // Belvorn's second and third strikes and three effects, and his aura left in `ultimate`.
  auto& belvorn = dynamic_cast<champions::Belvorn&>(Template("Belvorn", 5));
  // The cast above throws if the template carries another class, so these fields, which belong to
  // Belvorn's own class, can be read here.
  for (const auto* h : {&belvorn.skill2, &belvorn.skill3, &belvorn.skillEffect1,
                        &belvorn.skillEffect2, &belvorn.skillEffect3})
    EXPECT_TRUE(*h);
  EXPECT_EQ(belvorn.ultimate->name(), "Aura");
}

}  // namespace
