/*
 * Creates one object that strikes in bursts for the skill, and a strike plus an attached effect
 * for each live enemy for the ultimate. Delmok::Ultimate takes the place of the base operation so
 * that it can call RunRows once per enemy. The skill object paces itself in the routine Attack
 * while its Update watches for a lost champion; the ultimate object strikes at most once and
 * removes itself.
 */
#include "champions/delmok.h"

#include <vector>

#include "core/battle.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "core/tower_attack.h"
#include "core/tower_base.h"
#include "engine/physics.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

// The ultimate's rows run for one enemy after another (the enemy is their aim enemy).
constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::AimEnemy, Turn::Zero, Made::ForAllPlayers, Arms::Tower},
    {Op::Ultimate, From::Ultimate, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerTarget},
    {Op::Ultimate, From::UltimateEffect, At::AimEnemy, Turn::Zero, Made::ForAllPlayers, Arms::None,
     Parent::AimEnemy},
};

// The skill's bonus is shared out over its bursts.
constexpr float kSkillShare = 5.0f;
// Added whole to each burst, unlike the shared bonus: five bursts at b / 5 + 0.6 come to b + 3.0.
constexpr float kSkillRatio = 0.6f;

}  // namespace

void Delmok::Describe(engine::Describer<Delmok>& d) {
  d.Method("Ultimate", &Delmok::Ultimate);
}

std::span<const OperationRow> Delmok::Operations() const {
  return kRows;
}

void Delmok::Ultimate() {
  if (!core::ActsOnSwing(*this)) return;
  core::Battle* m = Manager();
  if (!m) return;
  // Hits may kill and change the list: take the enemies first.
  std::vector<engine::Handle<engine::GameObject>> enemies;
  for (const auto& o : m->Enemys())
    if (core::LiveEnemy(o.get())) enemies.push_back(o);
  for (const auto& o : enemies)
    if (o) RunRows(Op::Ultimate, o.get());
}

// ---- the skill ----

void DelmokSkill::Start() {
  if (IsRemoteCopy()) return;
  StartRoutine(Attack());
}

void DelmokSkill::Update() {
  if (Frozen() || IsRemoteCopy()) return;
  if (!tower) End();
}

engine::Routine DelmokSkill::Attack() {
  if (!RowOrEnd()) co_return;
  SkillItemEffect(false);
  core::MaskedInt count;
  count.Set(0);
  while (count.Get() < kBursts) {
    // Tested for every burst, as the champion can vanish during the wait.
    if (tower) {
      // Worked out anew each time, so a changed bonus counts from the next burst. A bonus of 7
      // gives 7 / 5 + 0.6 = 2.0.
      BurstAtRatio(static_cast<float>(tower->SynergySkillDamage()) / kSkillShare + kSkillRatio);
    }
    co_await core::G(*this).twoHundredMiliSec;
    count.Increment();
  }
  End();
}

void DelmokSkill::BurstAtRatio(float ratio) {
  std::vector<engine::Handle<core::EnemyBase>> struck;
  for (const engine::Collider2D* c :
       engine()->physics().OverlapCircleAll(transform().position().xy(), Row()->radius))
    if (c->gameObject().name() == "Enemy")
      if (core::EnemyBase* e = core::LiveEnemy(&c->gameObject())) struck.emplace_back(e);
  // Struck from a list of handles, since a strike may kill; each enemy is tested again just before
  // its turn.
  for (const auto& e : struck)
    if (e && !e->dead) StrikeAtRatio(*e, ratio, false);
}

// ---- the ultimate ----

void DelmokUltimate::Update() {
  // A frozen frame leaves the object in place, so the strike waits for play to resume.
  if (Frozen()) return;
  if (!RowOrEnd()) return;
  if (core::EnemyBase* enemy = core::LiveEnemy(target.get()); enemy && tower) Strike(*enemy, false);
  EndLocally();
}

}  // namespace champions
