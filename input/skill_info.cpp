/*
 * Turns one data row and the selected champion's stats into the rich text of the skill panel.
 * ShowSkillInfo resolves the selection, has StatsOf copy the stats and passes them to
 * SkillInfoText, which picks the row and lays out its form; Breakdowns and RatioOf supply the two
 * damage figures and the ratio shown beside them. Only ShowSkillInfo touches the scene; the text
 * itself depends on nothing but the row, the stats and the icon index.
 */
#include "input/skill_info.h"

#include "core/tower_base.h"
#include "engine/null_safe.h"
#include "engine/numbers.h"
#include "input/controller.h"
#include "match/ingame_manager.h"

namespace input {

namespace {

constexpr const char* kOpen = "<color=#ee0>";
constexpr const char* kBreakdown = "</color> <color=#eee>[";
constexpr const char* kToBoss = "]</color>의 피해를, \n보스에게 <color=#fb5>";
constexpr const char* kRatioOpen = "<color=#aaa>x";
constexpr const char* kRatioClose = "</color>";

std::string Int(int64_t v) {
  return std::to_string(v);
}

// Empty for 0; green with a plus for a positive `sign`, red for a negative one, showing `v`.
std::string Bonus(int64_t sign, const std::string& v) {
  if (sign == 0) return "";
  // A negative value brings its own minus, so only a gain gets a sign added: 3 gives (+3), -2
  // gives (-2).
  if (sign > 0) return "<color='#0f0'>(+" + v + ")</color>";
  return "<color='#f00'>(" + v + ")</color>";
}

struct Ratio {
  float rho = 0.0f;
  std::string text;  // "<color=#aaa>x" rho "</color>" and the bonus
};

// With SSD 3, a fixed divisor of 2 and plus 1, the scaled part is 1.5 and the ratio 2.5, so the
// text shows x2.5 and then (+1.5).
Ratio RatioOf(const SkillRatio& rule, const SkillStats& s, int64_t traps) {
  const float ssd = static_cast<float>(s.synergySkillDamage);
  Ratio r;
  std::string v;
  if (rule.divisor == SkillRatio::Divisor::None) {
    r.rho = ssd + rule.plus;
    v = Int(s.synergySkillDamage);
  } else {
    float scaled = 0.0f;
    if (rule.divisor == SkillRatio::Divisor::Fixed) {
      scaled = ssd / rule.fixedDivisor;
      r.rho = scaled + rule.plus;
    } else if (traps != 0) {
      scaled = ssd / static_cast<float>(traps);
      r.rho = scaled + rule.plus;
    }
    // No traps strike nothing: the ratio shows as 0 (rather than a division by zero).
    v = engine::FormatNumber(scaled, rule.bonusFormat);
  }
  // The sign is taken from the undivided SSD, so a bonus whose scaled part prints as zero is still
  // shown.
  r.text = kRatioOpen + engine::FormatNumber(r.rho, "0.#") + kRatioClose +
           Bonus(s.synergySkillDamage, v);
  return r;
}

int32_t Figure(float rho, int64_t base) {
  return engine::FloatToInt(rho * static_cast<float>(base));
}

// From the lead-in to B's breakdown (pieces 3 to 12 of the standard text).
std::string Breakdowns(const SkillTextRow& row, const SkillStats& s, int64_t traps) {
  const int64_t damage = int64_t{s.damage} + s.synergyDamage;
  const int64_t boss = int64_t{s.bossDamage} + s.synergyBossDamage;
  // Negative sums count as 0, and B builds on A: damage 15 and boss damage 3 give A = 15 and B =
  // 18, which a ratio of 2.5 turns into 37 and 45. Boss damage of -4 would leave B at 15.
  const int64_t a = damage >= 0 ? damage : 0;
  const int64_t b = a + (boss >= 0 ? boss : 0);
  const Ratio r = RatioOf(row.ratio, s, traps);
  return row.lead + Int(Figure(r.rho, a)) + kBreakdown + Int(a) + r.text + kToBoss +
         Int(Figure(r.rho, b)) + kBreakdown + Int(b) + r.text;
}

}  // namespace

SkillStats StatsOf(const core::TowerBase& tower) {
  SkillStats s;
  s.champ = tower.champ;
  s.damage = tower.Damage();
  s.synergyDamage = tower.SynergyDamage();
  s.bossDamage = tower.BossDamage();
  s.synergyBossDamage = tower.SynergyBossDamage();
  s.synergySkillDamage = tower.SynergySkillDamage();
  s.skillCooldownReduce = tower.SkillCooldownReduce();
  s.specialEffect = tower.SpecialEffect();
  s.grade = tower.Grade();
  return s;
}

std::optional<std::string> SkillInfoText(const SkillTexts& texts, const SkillStats& s,
                                         int32_t index) {
  // Index and kind are both range-checked before they serve as array positions.
  if (index != 0 && index != 1) return std::nullopt;
  const SkillTextPart& part = texts.parts[static_cast<size_t>(index)];
  const int kind = core::ChampionIndex(s.champ);
  if (kind < 0 || kind >= core::kChampCount) return std::nullopt;
  const std::optional<SkillTextRow>& found = part.rows[static_cast<size_t>(kind)];
  if (!found) return std::nullopt;
  const SkillTextRow& row = *found;
  // The swing, printed as it is (also at 0 or below).
  const int64_t n = int64_t{part.swing} - int64_t{part.perReduction} * s.skillCooldownReduce;
  // With 3 traps in the row and a special effect of 2 this is 5, printed by the Traps form as
  // 5(+2). The same sum divides SSD under a Traps ratio.
  const int64_t traps = int64_t{s.specialEffect} + row.traps;
  switch (row.form) {
    case SkillTextForm::Standard:
      return kOpen + Int(n) + Breakdowns(row, s, traps) + row.closing;
    case SkillTextForm::Traps:
      return kOpen + Int(n) + Breakdowns(row, s, traps) + row.closing + Int(traps) +
             Bonus(s.specialEffect, Int(s.specialEffect)) + row.trapsClosing;
    case SkillTextForm::Grade:
      return kOpen + Int(n) + row.text + Int(int64_t{row.perGrade} * s.grade) + row.closing;
    // A swing of 10 with 1 per reduction and a reduction of 2 gives n = 8, shown as 8,9,10.
    case SkillTextForm::ThreeSwings:
      return kOpen + Int(n) + "," + Int(n + 1) + "," + Int(n + 2) + Breakdowns(row, s, traps) +
             row.closing;
    case SkillTextForm::Plain:
      return kOpen + Int(n) + row.text;
  }
  return std::nullopt;
}

// ---- the panel ----

void Controller::ShowSkillInfo(int32_t index) {
  // A champion that went (sold, merged, removed by the other player) is no selection.
  engine::GameObject* selected = SelectedTower();
  const auto* tower = selected ? selected->GetComponent<core::TowerBase>() : nullptr;
  if (!tower) return;
  // Text and box are handled apart: without texts, a matching row, a manager or a text object, the
  // HUD keeps its previous words and the box still opens.
  if (skillTexts)
    if (auto text = SkillInfoText(*skillTexts, StatsOf(*tower), index))
      if (match::IngameManager* m = Manager(); m && m->skillText) m->skillText->SetText(*text);
  if (kSkillInfoBox < iconInfoBoxes.size()) engine::SetActive(iconInfoBoxes[kSkillInfoBox], true);
}

}  // namespace input
