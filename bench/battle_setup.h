// The battle of the benchmarks: the battle scene with enemies spread evenly over the loop of the
// path (40 is the most the field holds before the run is lost), ranged champions of every kind
// on the board slots, firing at them, and their projectiles in flight. The level loop is
// stopped so that the load stays fixed; the enemies never die.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/battle_scene.h"
#include "content/champions.h"
#include "content/content.h"
#include "core/arrow_base.h"
#include "core/board_pieces.h"
#include "core/champion_kinds.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "core/item.h"
#include "core/tower_attack.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "match/ingame_manager.h"

namespace bench {

struct BattleLoad {
  int enemies = core::EnemyBase::kEnemyLimit;
  int champions = 24;    // at most one a board slot
  bool felwick = false;  // every champion holds 펠윅의허리케인 (two extra bolts a hit)
};

struct Battle {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  match::IngameManager* m = nullptr;
};

inline constexpr int32_t kEnemyHp = 2000000000;
inline constexpr float kReach = 20.0f;  // every champion reaches every enemy
inline constexpr int kWarmUpFrames = 150;

// The loop of the path: from each point to the next, with the direction an enemy walks there.
struct Leg {
  engine::Vec3 from, to;
  core::Direction direction;
  int32_t index;  // the last path point passed
};

inline std::unique_ptr<Battle> MakeBattle(const BattleLoad& load) {
  using engine::Engine;
  using engine::Vec3;
  auto b = std::make_unique<Battle>();
  Engine& e = *b->engine;
  content::RegisterContent(e);  // the sprite table too, for the drawing benchmark
  content::BattleRules rules;
  rules.scene = "Ingame0";
  e.RegisterScene(rules.scene, [rules](Engine& en) { content::BuildBattleScene(en, rules); });
  e.LoadSceneNow(rules.scene);
  e.StepFixed();  // the set-up
  match::IngameManager& m = *match::ManagerOf(e);
  b->m = &m;
  m.StopAllRoutines();  // no level loop: the load stays as built
  m.StartRoutine(m.RefreshDealMeter());
  m.gameOver = false;
  e.SetTimeScale(1.0f);

  std::vector<Leg> legs;
  const auto& points = m.pathPositions->transform().children();
  for (size_t i = 1; i < points.size(); ++i) {
    const size_t next = i + 1 < points.size() ? i + 1 : 1;
    const auto* p = points[i]->GetComponent<core::Path>();
    legs.push_back({points[i]->transform().position(), points[next]->transform().position(),
                    p->direction, p->IndexValue()});
  }
  float loop = 0.0f;
  for (const Leg& l : legs) loop += engine::Distance(l.from, l.to);
  const engine::GameObject* minion = e.GetTemplate("Minion1");
  for (int k = 0; k < load.enemies; ++k) {
    float along = loop * static_cast<float>(k) / static_cast<float>(load.enemies);
    for (const Leg& l : legs) {
      const float length = engine::Distance(l.from, l.to);
      if (along > length) {
        along -= length;
        continue;
      }
      const Vec3 at = engine::MoveTowards(l.from, l.to, along);
      auto o = e.Instantiate(*minion, at, core::G(e).zeroRotation);
      auto& enemy = *o->GetComponent<core::EnemyBase>();
      enemy.maxHp = kEnemyHp;
      enemy.SetHP(kEnemyHp);
      enemy.direction = l.direction;
      enemy.SetIndex(l.index);
      break;
    }
  }

  // A ranged champion on the first slots, the kinds in turn.
  std::vector<core::Champion> ranged;
  for (int i = 0; i < core::kChampCount; ++i) {
    const core::Champion c = core::ChampionFromIndex(i);
    if (core::KindOf(c).attacks && core::KindOf(c).basicAttack == core::BasicAttackForm::Ranged)
      ranged.push_back(c);
  }
  const auto& slots = m.slotPositions->transform().children();
  const size_t champions = std::min(slots.size(), static_cast<size_t>(std::max(load.champions, 0)));
  for (size_t k = 0; k < champions; ++k) {
    const core::Champion c = ranged[k % ranged.size()];
    const std::string name = std::string(content::ChampionObjectName(c)) + "1";
    auto o = e.Instantiate(*e.GetTemplate(name), slots[k]->transform().position(),
                           core::G(e).zeroRotation);
    auto& t = *o->GetComponent<core::TowerBase>();
    t.assign = true;
    t.attackRange = kReach;
    if (k < m.towers.size()) m.towers[k] = t.handle<core::TowerBase>();
    if (load.felwick) {
      auto item = std::make_shared<core::Item>();
      item->kind = core::ItemKind::FelwickHurricane;
      t.SetWeapon(item);
    }
  }
  e.StepFixed(kWarmUpFrames);
  return b;
}

// Live objects whose name ends with `name`.
inline int CountObjects(const engine::Engine& e, const char* name) {
  int n = 0;
  for (const auto& o : e.objects()) n += !o->destroyed() && o->name().ends_with(name);
  return n;
}

}  // namespace bench
