// The skill description: the rich text that a tap on the selected champion's skill or
// ultimate icon writes into the HUD's skill text.
//
// The rows (one per kind and icon: its form, lead-in, ratio rule and closing text) are data,
// read by content/skill_texts.cpp from content/skill_texts.json; this file puts a row and the
// champion's live stats together. Arithmetic is done as the strikes do it: the ratio and both
// figures in 32-bit floats (the scaled rules divide floats, never integers), each figure
// truncated toward zero with the saturating conversion; "0.#" and "0.0" go through the shared
// number format. Sums of stats are taken in 64 bits, so values from the other player's state
// stream can never overflow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/enums.h"

namespace core {
class TowerBase;
}  // namespace core

namespace input {

// How a row's text is put together.
enum class SkillTextForm {
  // "<color=#ee0>", n, the lead-in, the figure of A, its breakdown, the figure of B, its
  // breakdown, the closing text.
  Standard,
  // The standard text up to B's breakdown, then `closing`, the number of traps (the special
  // effect plus `traps`), the special effect as a bonus, `trapsClosing`.
  Traps,
  // "<color=#ee0>", n, `text`, `perGrade` x the grade, `closing`.
  Grade,
  // "<color=#ee0>", n, ",", n + 1, ",", n + 2, then the standard text from the lead-in on.
  ThreeSwings,
  // "<color=#ee0>", n, `text`.
  Plain,
};

// The ratio of a row: SSD + plus without a divisor; SSD / divisor + plus with one, where the
// bonus shows the scaled part SSD / divisor in `bonusFormat`.
struct SkillRatio {
  enum class Divisor { None, Fixed, Traps };
  Divisor divisor = Divisor::None;
  float fixedDivisor = 1.0f;  // Divisor::Fixed
  float plus = 0.0f;
  std::string bonusFormat;  // "0.#" or "0.0" (scaled rules)
};

struct SkillTextRow {
  SkillTextForm form = SkillTextForm::Standard;
  std::string lead;  // the lead-in (Standard, Traps, ThreeSwings)
  std::string text;  // Grade and Plain
  SkillRatio ratio;
  std::string closing;
  std::string trapsClosing;  // Traps
  int32_t traps = 0;         // Traps: the number of traps without any special effect
  int32_t perGrade = 0;      // Grade
};

// The skill (0) or the ultimate (1) of every kind.
struct SkillTextPart {
  // n = swing - perReduction x the skill-cooldown reduction.
  int32_t swing = 0;
  int32_t perReduction = 0;
  std::array<std::optional<SkillTextRow>, core::kChampCount> rows;  // by champion index
};

struct SkillTexts {
  std::array<SkillTextPart, 2> parts;
};

// What the text is built from, as the selected champion's properties give it.
struct SkillStats {
  core::Champion champ = core::Champion::Hubbok;
  int32_t damage = 0;
  int32_t synergyDamage = 0;
  int32_t bossDamage = 0;
  int32_t synergyBossDamage = 0;
  int32_t synergySkillDamage = 0;  // SSD
  int32_t skillCooldownReduce = 0;
  int32_t specialEffect = 0;
  int32_t grade = 0;
};

SkillStats StatsOf(const core::TowerBase& tower);

// The text of icon `index` (0 the skill, 1 the ultimate) for `stats`; nothing for another
// index or a kind without a row.
std::optional<std::string> SkillInfoText(const SkillTexts& texts, const SkillStats& stats,
                                         int32_t index);

}  // namespace input
