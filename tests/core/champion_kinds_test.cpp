/*
 * Checks the table of champion kinds as plain data, with no engine running. Each row must be found
 * again by its object name and by its champion value, while a lookup that matches nothing gives
 * null or an empty row, depending on the function. A second pass over the same table reads the
 * recipes and demands that no two share a result or a pair of ingredients.
 */
#include "core/champion_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace {

using core::Champion;
using core::KindOf;

TEST(ChampionKinds, NamesFindTheirKindAndValuesOutsideFindAnEmptyRow) {
  std::set<std::string> objectNames;
  for (const core::ChampionKind& k : core::kChampionKinds) {
    SCOPED_TRACE(k.objectName);
    EXPECT_TRUE(objectNames.insert(k.objectName).second);  // template names must not clash
    EXPECT_EQ(core::KindByObjectName(k.objectName), &k);
    EXPECT_EQ(&KindOf(k.champ), &k);
    EXPECT_NE(std::string(k.name), "");
    EXPECT_NE(std::string(k.label), "");
    if (!k.attacks) {
      EXPECT_EQ(k.basicAttack, core::BasicAttackForm::Melee);
    }
  }
  EXPECT_EQ(core::KindByObjectName("hubbok"), nullptr);
  EXPECT_EQ(core::KindByObjectName(""), nullptr);
  // KindOf returns a reference and so cannot answer null; a value outside the table gets a row
  // whose negative numbers mean "none".
  for (int32_t outside : {13199, 13226, 0}) {
    const core::ChampionKind& k = KindOf(static_cast<Champion>(outside));
    EXPECT_STREQ(k.objectName, "") << outside;
    EXPECT_STREQ(core::ChampionName(static_cast<Champion>(outside)), "") << outside;
    EXPECT_EQ(k.skinKind, -1) << outside;
    EXPECT_EQ(k.placingAchievement, -1) << outside;
    EXPECT_LT(k.recipe.result, 0) << outside;
  }
  EXPECT_EQ(core::KindOfSkinKind(-1), nullptr);
  EXPECT_EQ(core::KindOfSkinKind(20), nullptr);
}

TEST(ChampionKinds, RecipesAreUnambiguous) {
  // A pair of pieces that two recipes take would merge by whichever row comes first.
  std::set<int32_t> results;
  std::set<std::pair<std::pair<Champion, int32_t>, std::pair<Champion, int32_t>>> pairs;
  for (const core::ChampionKind& k : core::kChampionKinds) {
    const core::ChampionRecipe& r = k.recipe;
    if (r.result < 0) continue;
    SCOPED_TRACE(k.objectName);
    EXPECT_TRUE(results.insert(r.result).second);
    const auto a = std::pair{r.first, r.firstGrade}, b = std::pair{r.second, r.secondGrade};
    // The smaller side goes first, so A + B and B + A give the same key and a mirrored recipe
    // counts as a duplicate.
    EXPECT_TRUE(pairs.insert({std::min(a, b), std::max(a, b)}).second);
    for (int32_t grade : {r.firstGrade, r.secondGrade}) {
      EXPECT_GE(grade, 1);
      EXPECT_LE(grade, 5);
    }
  }
  EXPECT_EQ(results.size(), 5u);
}

}  // namespace
