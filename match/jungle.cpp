// Jungle monsters and the dragon: the cooldown of the dragon button, the automatic jungle
// boxes, the monsters they and the button call, and the jungle kills.
//
// A monster is the jungle table's entry at `JungleIndex()`; the index moves on only with
// kills, so an escaped monster comes back as the next one. Past the table its maximum HP is
// (1 + 0.1 x (kills - L + 1)) x the maximum HP of the table's last entry, in 32-bit floats and
// cut toward zero; its debuff tolerance is min(`Level`, 90). In a two-player battle monsters
// and boxes are networked under their templates' names: the host places the boxes, either
// player calls their own dragon, and both count the cooldown on their own side.
#include <algorithm>
#include <string>

#include "core/enemy_base.h"
#include "core/global.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/game_services.h"
#include "engine/network.h"
#include "engine/null_safe.h"
#include "engine/numbers.h"
#include "match/ingame_manager.h"

namespace match {

namespace {

using engine::GameObject;

// The cooldown in ticks: after a box (180 s), after a dragon call alone (150 s) and online
// (300 s).
constexpr float kBoxCooldown = 5400.0f;
constexpr float kDragonCooldown = 4500.0f;
constexpr float kDragonCooldownOnline = 9000.0f;
// Past the table its last five entries come round again.
constexpr int32_t kRepeatFrom = 15;
constexpr int32_t kRepeatCount = 5;
constexpr int32_t kMaxTolerance = 90;

// The jungle achievements by the least kills of their tier, highest first.
constexpr int32_t kKillTiers[] = {15, 10, 5, 1};

void Refuse(IngameManager& m, const char* notice) {
  m.ShowNotice(notice);
  engine::Play(m.failSound);
}

void ShowEnemyCount(IngameManager& m) {
  engine::SetText(m.enemyText, std::to_string(m.Enemys().size()) + "/40");
}

// The next jungle monster at `at`: networked under its template's name in a two-player
// battle, local otherwise, with the HP past the table and its tolerance set. Null (logged)
// when the table has no entry at the index or the copy is no enemy.
core::EnemyBase* MakeJungle(IngameManager& m, engine::Vec3 at) {
  engine::Engine& e = *m.engine();
  const auto length = static_cast<int32_t>(m.jungles.size());
  const int32_t index = m.JungleIndex();
  GameObject* t =
      index >= 0 && index < length ? m.jungles[static_cast<size_t>(index)].get() : nullptr;
  if (!t) {
    e.LogError("jungle: the jungle table has no entry " + std::to_string(index));
    return nullptr;
  }
  const engine::Quat rotation = core::G(e).zeroRotation;
  engine::Handle<GameObject> made =
      m.multi ? e.network().Instantiate(t->name(), at, rotation) : e.Instantiate(*t, at, rotation);
  core::EnemyBase* enemy = made ? made->GetComponent<core::EnemyBase>() : nullptr;
  if (!enemy) {
    e.LogError("jungle: '" + t->name() + "' made no enemy");
    if (made) e.Destroy(made.get());
    return nullptr;
  }
  const int32_t kills = m.JungleKill();
  if (kills >= length) {
    const auto* last =
        m.jungles.back() ? m.jungles.back()->GetComponent<core::EnemyBase>() : nullptr;
    const int32_t top = last ? last->maxHp : enemy->maxHp;
    const float factor = 1.0f + 0.1f * static_cast<float>(kills - length + 1);
    enemy->maxHp = std::max(1, engine::FloatToInt(factor * static_cast<float>(top)));
    enemy->SetHPValue(enemy->maxHp);
  }
  enemy->SetDebuffValdoon(std::min(m.Level(), kMaxTolerance));
  return enemy;
}

}  // namespace

void IngameManager::DescribeJungle(engine::Describer<IngameManager>& d) {
  d.Method("SummonJungleBox", &IngameManager::SummonJungleBox)
      .Method("SummonDragon", &IngameManager::SummonDragon)
      .Method("AddJungleKill", &IngameManager::AddJungleKill);
}

int32_t IngameManager::JungleIndex() const {
  const int32_t kills = JungleKill();
  if (kills < static_cast<int32_t>(jungles.size())) return kills;
  return kRepeatFrom + kills % kRepeatCount;
}

void IngameManager::Update() {
  // 1.
  if (gameOver) return;
  engine::Engine& e = *engine();
  // 2.
  if (DragonCooldown() > 0.0f) SetDragonCooldown(DragonCooldown() - 30.0f * e.deltaTime());
  // 3.
  if (jungleBoxRule && DragonCooldown() <= 0.0f && (!multi || e.network().isMasterClient()))
    SummonJungleBox();
}

void IngameManager::SummonJungleBox() {
  engine::Engine& e = *engine();
  const int count = pathPositions ? pathPositions->transform().childCount() : 0;
  const GameObject* t =
      championObject && championObject->jungleBox ? championObject->jungleBox.get() : nullptr;
  if (count == 0 || !t) {
    e.LogError("SummonJungleBox: the battle has no path points or no jungle box template");
  } else {
    const int pick = e.random().Range(0, count);
    const engine::Vec3 at = pathPositions->transform().GetChild(pick)->transform().position();
    const engine::Quat rotation = core::G(e).zeroRotation;
    if (multi) {
      e.network().Instantiate(t->name(), at, rotation);
    } else {
      e.Instantiate(*t, at, rotation);
    }
  }
  // Set even when nothing could be placed, so that a broken scene logs once a box period.
  SetDragonCooldown(kBoxCooldown);
}

void IngameManager::SummonJungle(engine::Vec3 pos) {
  core::EnemyBase* enemy = MakeJungle(*this, pos);
  if (!enemy) return;
  if (multi) enemy->SetStaticValuesCall(enemy->maxHp, enemy->debuffValdoon.stored());
  if (static_cast<int32_t>(Enemys().size()) >= core::EnemyBase::kEnemyLimit) {
    if (multi) {
      GameoverCall();
    } else {
      Gameover();
    }
  }
  ShowEnemyCount(*this);
}

void IngameManager::SummonDragon() {
  // 1. and 2.: the refusals, in this order.
  if (DragonCooldown() > 0.0f) return Refuse(*this, "아직 준비되지 않았습니다.");
  // A gone object (an escaped monster) leaves its places empty.
  if (std::any_of(wating.begin(), wating.end(), [](const ObjectHandle& h) { return h.alive(); }))
    return Refuse(*this, "챔피언 대기 장소가 모두 비어있어야 합니다.");
  // 3. and 4.
  const engine::Vec3 at =
      jungleSpawnPosition ? jungleSpawnPosition->transform().position() : engine::Vec3{};
  core::EnemyBase* enemy = MakeJungle(*this, at);
  if (!enemy) return Play(failSound);
  // 5. The monster blocks the waiting area until it dies or escapes.
  for (auto& place : wating) place = enemy->gameObject().handle();
  // 6.
  if (multi) enemy->SetStaticValuesCall(enemy->maxHp, enemy->debuffValdoon.stored());
  // 7. No enemy limit here.
  ShowEnemyCount(*this);
  // 8.
  SetDragonCooldown(multi ? kDragonCooldownOnline : kDragonCooldown);
}

void IngameManager::AddJungleKill() {
  SetJungleKill(JungleKill() + 1);
  engine::Engine& e = *engine();
  if (!core::G(e).authenticated) return;
  const int32_t kills = JungleKill();
  for (int32_t tier : kKillTiers) {
    if (kills < tier) continue;
    engine::Services(e).ReportProgress(
        e.config().Get("services.achievement.jungle" + std::to_string(tier)), 100.0);
    return;
  }
}

}  // namespace match
