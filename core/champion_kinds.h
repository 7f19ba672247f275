// The champion kinds: one row per kind, in champion index order. A row is everything about a
// kind that is not a stat: its names, how it makes its basic attack, whether it attacks at
// all, its skin kind, what placing and selling it do and the hidden recipe that makes it. The
// stats of grade 1 are data (content/champions.json); the class that plays a kind is
// registered in champions/roster.cpp.
//
// Adding a kind: a value in `Champion` (core/enums.h), a row here, a class file in champions/
// and its line in the roster, and its stats row in content/champions.json.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/enums.h"

namespace core {

// How a kind makes its basic attack from its `arrow` template: ranged, created for all players
// at the champion turned to the facing angle; or melee, created locally at the aim enemy in the
// zero rotation or in the champion's own rotation. Ranged templates carry a network identity,
// melee ones do not.
enum class BasicAttackForm { Ranged, Melee, MeleeOwnRotation };

// A hidden recipe: two pieces (in either order) that merge into the special template `result`
// (an element of the battle's `hiddenTowers`).
struct ChampionRecipe {
  int32_t result = -1;  // -1: the kind has no recipe
  Champion first = Champion::Hubbok;
  int32_t firstGrade = 0;
  Champion second = Champion::Hubbok;
  int32_t secondGrade = 0;
};

struct ChampionKind {
  Champion champ;
  const char* objectName;  // the templates' object name ("Hubbok" → "Hubbok1" .. "Hubbok5")
  const char* className;   // the class that plays it ("TowerBase" for the plain pieces)
  const char* name;        // the member name the texts show ("허복")
  const char* label;       // the short name on the info panel's icons ("케스토")
  BasicAttackForm basicAttack;
  bool attacks;                // false: the piece never attacks (no attack cycle, no arrow)
  bool threeSkills;            // its controller has "Skill1" to "Skill3"
  int32_t skinKind;            // roster position and skin kind; -1 for a kind without skins
  int32_t placingAchievement;  // hidden achievement checked when placed; -1 none
  int32_t sellPrice;           // fixed price of a plain sale; 0: by grade
  int32_t mergeBonusGold;      // paid when two grade-3 pieces of the kind merge; 0 none
  ChampionRecipe recipe;
};

namespace kinds {
inline constexpr BasicAttackForm kRanged = BasicAttackForm::Ranged;
inline constexpr BasicAttackForm kMelee = BasicAttackForm::Melee;
inline constexpr BasicAttackForm kOwnRotation = BasicAttackForm::MeleeOwnRotation;
inline constexpr ChampionRecipe kNoRecipe{};
}  // namespace kinds

// clang-format off
inline constexpr std::array<ChampionKind, kChampCount> kChampionKinds = {{
    // The pieces that never attack are melee: they would strike where they aim.
    // kind                object        class         name          label     attack               attacks 3 skills skin place sell bonus recipe
    {Champion::Hubbok,     "Hubbok",     "Hubbok",     "허복",       "허복",   kinds::kOwnRotation, true,  false,   0,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Kestor,     "Kestor",     "Kestor",     "케스토르",   "케스토", kinds::kMelee,       true,  false,   1,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Pimbo,      "Pimbo",      "Pimbo",      "핌보",       "핌보",   kinds::kRanged,      true,  false,   2,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Buldar,     "Buldar",     "Buldar",     "불다르",     "불다르", kinds::kMelee,       true,  false,   3,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Olvane,     "Olvane",     "Olvane",     "올바네",     "올바네", kinds::kRanged,      true,  false,   4,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Serwen,     "Serwen",     "Serwen",     "세르웬",     "세르웬", kinds::kRanged,      true,  false,   5,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Quiselle,   "Quiselle",   "Quiselle",   "퀴셀",       "퀴셀",   kinds::kRanged,      true,  false,   6,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Tobrin,     "Tobrin",     "Tobrin",     "토브린",     "토브린", kinds::kRanged,      true,  false,   7,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Drevik,     "Drevik",     "Drevik",     "드레빅",     "드레빅", kinds::kMelee,       true,  false,   8,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Lirien,     "Lirien",     "Lirien",     "리리엔",     "리리엔", kinds::kRanged,      true,  false,   9,   -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Mavo,       "Mavo",       "Mavo",       "마보",       "마보",   kinds::kRanged,      true,  false,   10,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Korvel,     "Korvel",     "Korvel",     "코르벨",     "코르벨", kinds::kMelee,       true,  false,   11,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Delmok,     "Delmok",     "Delmok",     "델목",       "델목",   kinds::kRanged,      true,  false,   -1,  9,    0,   0,   {0, Champion::Olvane, 5, Champion::Quiselle, 5}},
    {Champion::PimboHouse, "PimboHouse", "PimboHouse", "핌보집",     "핌보집", kinds::kMelee,       false, false,   -1,  8,    0,   0,   {1, Champion::Pimbo, 2, Champion::Pimbo, 3}},
    {Champion::GoldBar,    "GoldBar",    "TowerBase",  "골드바",     "골드바", kinds::kMelee,       false, false,   -1,  -1,   50,  25,  kinds::kNoRecipe},
    {Champion::Grovek,     "Grovek",     "Grovek",     "그로벡",     "그로벡", kinds::kMelee,       true,  false,   12,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Vinthra,    "Vinthra",    "Vinthra",    "빈트라",     "빈트라", kinds::kRanged,      true,  false,   13,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Tolgar,     "Tolgar",     "Tolgar",     "톨가르",     "톨가르", kinds::kMelee,       true,  false,   14,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Ludmi,      "Ludmi",      "Ludmi",      "루드미",     "루드미", kinds::kRanged,      true,  false,   15,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Pelmi,      "Pelmi",      "Pelmi",      "펠미",       "펠미",   kinds::kRanged,      true,  false,   16,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Faskel,     "Faskel",     "Faskel",     "파스켈",     "파스켈", kinds::kRanged,      true,  false,   17,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Hadvel,     "Hadvel",     "Hadvel",     "하드벨",     "하드벨", kinds::kMelee,       true,  false,   18,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::Ondrel,     "Ondrel",     "Ondrel",     "온드렐",     "온드렐", kinds::kRanged,      true,  false,   19,  -1,   0,   0,   kinds::kNoRecipe},
    {Champion::GoldenClub, "GoldenClub", "TowerBase",  "황금몽둥이", "몽둥이", kinds::kMelee,       false, false,   -1,  10,   0,   0,   {5, Champion::Kestor, 3, Champion::Hubbok, 3}},
    {Champion::Belvorn,    "Belvorn",    "Belvorn",    "벨보른",     "벨보른", kinds::kMelee,       true,  true,    -1,  11,   0,   0,   {4, Champion::Korvel, 5, Champion::Ondrel, 5}},
    {Champion::GoldenKeg,  "GoldenKeg",  "TowerBase",  "황금술통",   "술통",   kinds::kMelee,       false, false,   -1,  12,   0,   0,   {3, Champion::Korvel, 2, Champion::Grovek, 2}},
}};
// clang-format on

// How many kinds have skins (their skin kinds are 0 to this count - 1).
constexpr int32_t SkinKindCount() {
  int32_t n = 0;
  for (const ChampionKind& k : kChampionKinds)
    if (k.skinKind >= 0) ++n;
  return n;
}

// The row of a kind; for a value outside the enumeration a row with empty names that plays
// as a plain ranged champion without skins, recipe or placing rule.
const ChampionKind& KindOf(Champion c);
// The kind whose templates have this object name; null for none.
const ChampionKind* KindByObjectName(std::string_view objectName);
// The kind of a skin kind (roster position); null for a number no kind has.
const ChampionKind* KindOfSkinKind(int32_t skinKind);

// The object name of a kind's templates ("Hubbok", ..., "GoldenKeg"); "" outside.
inline const char* ChampionObjectName(Champion c) {
  return KindOf(c).objectName;
}

}  // namespace core
