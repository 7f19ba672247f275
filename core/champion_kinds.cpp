/*
 * Looks up rows of the champion kind table by champion, object name or skin kind. The compile-time
 * checks on the table's order let KindOf index it directly, while the other two lookups scan it. A
 * failed KindOf gives the `kUnknown` row, so its callers need no null test; a failed scan gives
 * null.
 */
#include "core/champion_kinds.h"

namespace core {

namespace {

// Row i is the kind of champion index i.
constexpr bool RowsInIndexOrder() {
  for (int i = 0; i < kChampCount; ++i)
    if (kChampionKinds[static_cast<size_t>(i)].champ != ChampionFromIndex(i)) return false;
  return true;
}

// The skin kinds are 0 to n - 1, each on one row.
constexpr bool SkinKindsDense() {
  for (int32_t s = 0; s < SkinKindCount(); ++s) {
    int rows = 0;
    for (const ChampionKind& k : kChampionKinds)
      if (k.skinKind == s) ++rows;
    // 0 rows means a gap in the numbering, 2 a duplicate.
    if (rows != 1) return false;
  }
  return true;
}

static_assert(RowsInIndexOrder(), "the kind table must list the kinds in champion index order");
static_assert(SkinKindsDense(), "skin kinds must be 0 to n - 1, one kind each");

constexpr ChampionKind kUnknown{
    static_cast<Champion>(0), "", "", "", "", BasicAttackForm::Ranged, true, false, -1, -1, 0, 0,
    ChampionRecipe{}};

}  // namespace

const ChampionKind& KindOf(Champion c) {
  const int i = ChampionIndex(c);
  return i >= 0 && i < kChampCount ? kChampionKinds[static_cast<size_t>(i)] : kUnknown;
}

const ChampionKind* KindByObjectName(std::string_view objectName) {
  for (const ChampionKind& k : kChampionKinds)
    if (objectName == k.objectName) return &k;
  return nullptr;
}

const ChampionKind* KindOfSkinKind(int32_t skinKind) {
  // Kinds without skins carry -1, so without this test -1 would find Delmok, the first such row.
  if (skinKind < 0) return nullptr;
  for (const ChampionKind& k : kChampionKinds)
    if (k.skinKind == skinKind) return &k;
  return nullptr;
}

const char* ChampionName(Champion c) {
  return KindOf(c).name;
}

const char* ChampionClass(Champion c) {
  return KindOf(c).className;
}

}  // namespace core
