/*
 * Turns the rule rows into results for one giver and its partners. Find gives a kind's row,
 * Accepts tests a candidate piece against it, and For scales the grant by the giver's grade.
 * AddSynergyStat then raises the receiver's bonus; it alone changes a piece, and since it adds to
 * the present value, a repeated grant counts twice.
 */
#include "core/synergy_rules.h"

#include "core/tower_base.h"

namespace core {

int32_t SynergyAmount::For(int32_t grade) const {
  switch (per) {
    case GradeScale::One:
      return amount;
    case GradeScale::Grade:
      // The product is formed in 64 bits, as signed 32-bit overflow is undefined; amount 10 at
      // grade 3 gives 30.
      return static_cast<int32_t>(static_cast<int64_t>(amount) * grade);
    case GradeScale::GradeFactor:
      // Doubles per grade: amount 10 at grade 3 gives 40.
      return static_cast<int32_t>(static_cast<int64_t>(amount) * GradeFactor(grade));
  }
  return amount;
}

bool SynergyRule::Accepts(const TowerBase& piece) const {
  switch (partner) {
    case PartnerTest::Any:
      return true;
    case PartnerTest::Lane:
      return piece.champPosiiton == lane;
    case PartnerTest::NotLane:
      return piece.champPosiiton != lane;
    case PartnerTest::Kind:
      return piece.champ == kind;
    case PartnerTest::RangeBelow:
      // Strictly below: a piece whose range equals the limit is refused.
      return piece.attackRange < range;
  }
  return false;
}

std::string SynergyRule::Text(int32_t grade) const {
  // Without a number the suffix is ignored too.
  if (!textNumber) return textPrefix;
  return textPrefix + std::to_string(textNumber->For(grade)) + textSuffix;
}

const SynergyRule* SynergyRules::Find(Champion c) const {
  const int i = ChampionIndex(c);
  if (i < 0 || i >= kChampCount) return nullptr;
  const auto& row = rows[static_cast<size_t>(i)];
  // Points into the table itself, so it must not outlive the row.
  return row ? &*row : nullptr;
}

int32_t SynergyRules::ReinforceIndex(Position lane) const {
  for (size_t i = 0; i < reinforceLanes.size(); ++i)
    if (reinforceLanes[i] == lane) return static_cast<int32_t>(i);
  return -1;
}

void AddSynergyStat(TowerBase& t, SynergyStat stat, int32_t v) {
  switch (stat) {
    case SynergyStat::Damage:
      t.SetSynergyDamage(WrapAdd(t.SynergyDamage(), v));
      break;
    case SynergyStat::BossDamage:
      t.SetSynergyBossDamage(WrapAdd(t.SynergyBossDamage(), v));
      break;
    case SynergyStat::Critical:
      t.SetSynergyCritical(WrapAdd(t.SynergyCritical(), v));
      break;
    case SynergyStat::CriticalDamage:
      t.SetSynergyCriticalDamage(WrapAdd(t.SynergyCriticalDamage(), v));
      break;
    case SynergyStat::AttackCooldown:
      t.SetSynergyAttackCooldown(WrapAdd(t.SynergyAttackCooldown(), v));
      break;
    case SynergyStat::SkillDamage:
      t.SetSynergySkillDamage(WrapAdd(t.SynergySkillDamage(), v));
      break;
    case SynergyStat::SkillCooldownReduce:
      // Shortens the swing count in TowerBase::NextSwingState: at 1, "Skill" comes at count 4
      // instead of 5 and "Ultimate" at 8 instead of 10.
      t.SetSkillCooldownReduce(WrapAdd(t.SkillCooldownReduce(), v));
      break;
    case SynergyStat::SpecialEffect:
      t.SetSpecialEffect(WrapAdd(t.SpecialEffect(), v));
      break;
  }
}

}  // namespace core
