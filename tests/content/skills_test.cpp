// The skill templates of content/skills.json as the game registers them: the projectile rows of
// the first roster, network identities exactly on what is created for all players, effects
// that remove themselves, and champion templates that carry their class, templates and events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "champions/champion_base.h"
#include "champions/grovek.h"
#include "champions/shot_classes.h"
#include "champions/skill_shot.h"
#include "content/content.h"
#include "content/skills.h"
#include "core/champion_kinds.h"
#include "core/enemy_base.h"
#include "core/tower_attack.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "match/ingame_manager.h"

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

class SkillContent : public ::testing::Test {
 protected:
  engine::Engine e;
  void SetUp() override { content::RegisterContent(e); }
  ChampionBase& Template(const char* kind, int grade = 1) {
    return *e.GetTemplate(std::string(kind) + std::to_string(grade))->GetComponent<ChampionBase>();
  }
};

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
    for (int grade = 1; grade <= 5; ++grade) {
      ChampionBase& champion = Template(c.kind, grade);
      const auto& shot = c.ultimate ? champion.ultimate : champion.skill;
      ASSERT_FALSE(shot.empty());
      const auto* projectile = shot->GetComponent<champions::SkillShot>();
      ASSERT_NE(projectile, nullptr);
      EXPECT_EQ(projectile->Type().name, c.className);
      EXPECT_EQ(projectile->hitEffect.empty(), c.hit == HitEffectAt::None);
    }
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

TEST_F(SkillContent, WhatIsCreatedForAllPlayersIsNetworkedUnderItsNameAndChampionIndex) {
  for (int i = 0; i < core::kChampCount; ++i) {
    const Champion kind = core::ChampionFromIndex(i);
    const std::string name = core::ChampionObjectName(kind);
    auto* champion = e.GetTemplate(name + "1")->GetComponent<ChampionBase>();
    if (!champion) continue;
    SCOPED_TRACE(name);
    for (const OperationRow& row : champion->Operations()) {
      const engine::Handle<GameObject>* field = champion->TemplateField(row.from);
      ASSERT_NE(field, nullptr);
      ASSERT_FALSE(field->empty());
      const GameObject& t = **field;
      SCOPED_TRACE(t.name());
      const bool all = row.made == OperationRow::Made::ForAllPlayers;
      EXPECT_EQ(t.GetComponent<engine::NetworkView>() != nullptr, all);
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
  EXPECT_NE(e.GetTemplate("HubbokSkillHit0"), nullptr);
}

TEST_F(SkillContent, EffectsAndHitEffectsRemoveThemselves) {
  std::vector<engine::Handle<GameObject>> made;
  for (const char* name : {"KestorSkillEffect", "KestorUltimateEffect1", "GrovekUltimateEffect15",
                           "PelmiSkillEffect19", "PelmiUltimateEffect19", "HadvelUltimateEffect21",
                           "HubbokSkillHit0", "HubbokUltimateHit0", "GrovekSkillHit15"}) {
    const GameObject* t = e.GetTemplate(name);
    ASSERT_NE(t, nullptr) << name;
    made.push_back(e.Instantiate(*t, {0, 0, 0}, engine::Quat::Identity()));
  }
  e.StepFixed(25);  // the longest clip is 0.8 s
  for (const auto& o : made) EXPECT_FALSE(o.alive()) << o->name();
}

TEST_F(SkillContent, ChampionStatesCallTheirOperationsAndPlainPiecesNeverSwing) {
  const auto* controller = Template("Hubbok").GetComponent<engine::Animator>()->controller().get();
  for (const char* state : {"Attack", "Skill", "Ultimate"}) {
    const engine::AnimState* s = controller->FindState(state);
    ASSERT_NE(s, nullptr) << state;
    ASSERT_EQ(s->events.size(), 1u) << state;
    EXPECT_EQ(s->events[0].method, state);
    EXPECT_LT(s->events[0].time, s->length);
  }

  // The gold bar (a plain piece) and Grovek's statue, on the board beside an enemy, never swing;
  // a champion there does.
  auto m = e.CreateObject("IngameManager");
  m->AddComponent<match::IngameManager>().SetEnabled(false);
  auto foe = engine::Engine::NewTemplate("Foe");
  foe->AddComponent<core::EnemyBase>().maxHp = 100000;
  e.trace().SetKeep(true);
  e.Instantiate(*foe, {0.5f, 0, 0}, engine::Quat::Identity());
  std::vector<core::TowerBase*> pieces;
  for (const char* name : {"GoldBar3", "GrovekStatue", "Kestor1"}) {
    auto o = e.Instantiate(*e.GetTemplate(name), {}, engine::Quat::Identity());
    pieces.push_back(o->GetComponent<core::TowerBase>());
    pieces.back()->assign = true;
    pieces.back()->attackRange = 2.0f;
  }
  EXPECT_EQ(pieces[0]->Type().name, "TowerBase");
  EXPECT_EQ(pieces[1]->Type().name, "GrovekStatue");
  e.StepFixed(60);
  for (size_t i = 0; i < pieces.size(); ++i) {
    int swings = 0;
    for (const std::string& l : e.trace().Lines("anim"))
      swings += l.find("\"id\":" + std::to_string(pieces[i]->gameObject().id()) + ",") !=
                    std::string::npos &&
                l.find("\"state\":\"Attack\"") != std::string::npos;
    EXPECT_EQ(swings > 0, i == 2) << pieces[i]->Type().name;
  }
}

}  // namespace
