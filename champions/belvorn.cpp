/*
 * Drives a champion whose swings follow a counter and whose ultimate builds stacks that expire.
 * NextSwingState picks the state to play, and the swing events land in Attack, the three skills or
 * Ultimate, each of which restarts buffTimer. Update counts that timer down and clears the stacks
 * when it runs out. The skills create their objects through the rows; Ultimate creates none and
 * only changes the stacks and the aura.
 */
#include "champions/belvorn.h"

#include "core/battle.h"
#include "core/tower_attack.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill1, From::SkillEffect1, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::None},
    {Op::Skill1, From::Skill, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerTarget},
    {Op::Skill2, From::SkillEffect2, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::None},
    {Op::Skill2, From::Skill2, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerTarget},
    {Op::Skill3, From::SkillEffect3, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::None},
    {Op::Skill3, From::Skill3, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerTarget},
};

}  // namespace

void Belvorn::Describe(engine::Describer<Belvorn>& d) {
  d.Field("skill2", &Belvorn::skill2)
      .Field("skill3", &Belvorn::skill3)
      .Field("skillEffect1", &Belvorn::skillEffect1)
      .Field("skillEffect2", &Belvorn::skillEffect2)
      .Field("skillEffect3", &Belvorn::skillEffect3)
      .Field("buffTimer", &Belvorn::buffTimer);
  d.Method("Attack", &Belvorn::Attack)
      .Method("Skill1", &Belvorn::Skill1)
      .Method("Skill2", &Belvorn::Skill2)
      .Method("Skill3", &Belvorn::Skill3)
      .Method("Ultimate", &Belvorn::Ultimate);
}

std::span<const OperationRow> Belvorn::Operations() const {
  return kRows;
}

// Without these cases the base would return null and the rows for the three skills would only log
// an error.
engine::Handle<engine::GameObject>* Belvorn::TemplateField(From f) {
  switch (f) {
    case From::Skill2:
      return &skill2;
    case From::Skill3:
      return &skill3;
    case From::SkillEffect1:
      return &skillEffect1;
    case From::SkillEffect2:
      return &skillEffect2;
    case From::SkillEffect3:
      return &skillEffect3;
    default:
      return ChampionBase::TemplateField(f);
  }
}

void Belvorn::Update() {
  if (!AttackCycle()) return;
  if (buffTimer > 0.0f) buffTimer -= engine()->deltaTime();
  // The count test makes the lapse run once: afterwards the timer stays at or below zero but there
  // are no stacks left.
  if (buffTimer <= 0.0f && BuffCount() > 0) {
    SetBuffCount(0);
    if (core::Battle* m = Manager()) m->SynergyOperation();
    ShowAura(false);
  }
}

// Each call also advances the counter, so it must be called once per swing. With r = 0, counts 5,
// 6 and 7 give the skills, 8 and 9 "Attack", and 10 "Ultimate", which restarts at 1. With r = 1
// the skills come at 4, 5 and 6 and the ultimate at 8.
std::string_view Belvorn::NextSwingState() {
  const int64_t c = SkillDelay();
  const int64_t r = SkillCooldownReduce();
  std::string_view state = "Attack";
  if (c == 5 - r) {
    state = "Skill1";
  } else if (c == 6 - r) {
    state = "Skill2";
  } else if (c == 7 - r) {
    state = "Skill3";
  } else if (c >= 10 - 2 * r) {
    SetSkillDelay(1);
    return "Ultimate";
  }
  SetSkillDelay(static_cast<int32_t>(c + 1));
  return state;
}

void Belvorn::Attack() {
  if (!core::ActsOnSwing(*this)) return;
  buffTimer = kBuffSeconds;
  core::FireBasicAttack(*this);
}

void Belvorn::Skill1() {
  SkillN(Op::Skill1);
}

void Belvorn::Skill2() {
  SkillN(Op::Skill2);
}

void Belvorn::Skill3() {
  SkillN(Op::Skill3);
}

void Belvorn::SkillN(OperationRow::Op op) {
  if (!core::ActsOnSwing(*this)) return;
  // Set before RunOperation, which returns early when there is no aim enemy; the stacks are kept
  // alive either way.
  buffTimer = kBuffSeconds;
  RunOperation(op);
}

void Belvorn::Ultimate() {
  if (!core::ActsOnSwing(*this)) return;
  // At full stacks the count stays at 3, but the timer still restarts.
  SetBuffCount(BuffCount() < kMaxStacks ? BuffCount() + 1 : kMaxStacks);
  buffTimer = kBuffSeconds;
  if (core::Battle* m = Manager()) m->SynergyOperation();
  ShowAura(true);
}

void Belvorn::ShowAura(bool shown) {
  if (ultimate) ultimate->SetActive(shown);
}

}  // namespace champions
