/*
 * Plants mushrooms along the path for Pimbo's ultimate and runs each one until it bursts or
 * expires. `Ultimate` creates them without a target, so a mushroom finds its own victims: `Update`
 * arms it, `Stepped` looks for an enemy on its point, and `BurstHere` strikes those around it. The
 * damage is read from the champion at the burst, so he must still exist then.
 */
#include "champions/pimbo.h"

#include <string>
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

// The ultimate's row says how a mushroom is made; Pimbo.Ultimate places it on the path.
constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::TowerTarget},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Zero, Made::ForAllPlayers, Arms::Tower},
};

}  // namespace

void Pimbo::Describe(engine::Describer<Pimbo>& d) {
  d.Method("Ultimate", &Pimbo::Ultimate);
}

std::span<const OperationRow> Pimbo::Operations() const {
  return kRows;
}

void Pimbo::Ultimate() {
  if (!core::ActsOnSwing(*this)) return;
  engine::Engine& e = *engine();
  core::Battle* m = Manager();
  if (!m || !m->pathPositions) return;
  if (!ultimate) {
    e.LogError("'Pimbo' has no ultimate template");
    return;
  }
  const engine::Transform& path = m->pathPositions->transform();
  // Points are drawn independently, so two mushrooms may share one.
  for (int32_t i = 0; i < SpecialEffect() + kMushrooms; ++i) {
    // A path without points plants nothing.
    const int count = path.childCount();
    if (count <= 0) return;
    const engine::GameObject* point = path.GetChild(e.random().Range(0, count));
    core::Arm(core::CreateForAllPlayers(*this, *ultimate, point->transform().position(),
                                        core::G(e).zeroRotation),
              *this, nullptr);
  }
}

// ---- the mushroom ----

void PimboUltimate::Describe(engine::Describer<PimboUltimate>& d) {
  d.Field("timer", &PimboUltimate::timer).Field("lifeTime", &PimboUltimate::lifeTime);
}

void PimboUltimate::Update() {
  if (Frozen() || IsRemoteCopy()) return;
  // `BurstHere` reads the row and the champion unchecked, so both tests have to come first.
  if (!RowOrEnd()) return;
  if (!tower) {
    End();
    return;
  }
  const float ticks = 30.0f * engine()->deltaTime();
  // At 30 frames a second a tick is one frame: 16 frames go by arming, and the 17th is the first
  // to look for an enemy.
  if (timer <= kArmingTicks) {
    timer += ticks;
    return;
  }
  if (Stepped()) {
    BurstHere();
    ShowHitEffect(transform().position());
    SkillItemEffect(false);
    End();
    return;
  }
  lifeTime += ticks;
  // Reached only when no enemy is on the point this frame, so a step wins over expiry; 900 ticks
  // are 30 seconds.
  if (lifeTime > kLifeTicks) End();
}

bool PimboUltimate::Stepped() const {
  for (const engine::Collider2D* c :
       engine()->physics().OverlapPointAll(transform().position().xy()))
    if (c->gameObject().name() == "Enemy") return true;
  return false;
}

void PimboUltimate::BurstHere() {
  // Enemies are gathered before the first strike and held by handle, so one that dies or vanishes
  // in between can be passed over in the second loop.
  std::vector<engine::Handle<core::EnemyBase>> struck;
  for (const engine::Collider2D* c :
       engine()->physics().OverlapCircleAll(transform().position().xy(), Row()->radius))
    if (c->gameObject().name() == "Enemy")
      if (core::EnemyBase* e = core::LiveEnemy(&c->gameObject())) struck.emplace_back(e);
  for (const auto& e : struck) {
    if (!e || e->dead) continue;
    // The champion's values at the moment of the burst.
    const core::TowerBase& t = *tower;
    // With skill damage 10, `SpecialEffect` 1 and n = 1 this gives 10 / 4 + 1 = 3.5; the casts
    // keep the fraction.
    const float ratio = static_cast<float>(t.SynergySkillDamage()) /
                            static_cast<float>(t.SpecialEffect() + Pimbo::kMushrooms) +
                        static_cast<float>(Row()->n);
    StrikeAtRatio(*e, ratio, false);
  }
}

}  // namespace champions
