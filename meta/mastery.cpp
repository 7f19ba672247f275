#include "meta/mastery.h"

#include "meta/data_set.h"

namespace meta {

namespace {

// Stage slots 0 to 49 earn points; slots 50 to 99 (the other difficulty) earn none.
constexpr int32_t kEarningSlots = 50;

}  // namespace

const std::vector<SavedField<Mastery>>& Mastery::Fields() {
  static const std::vector<SavedField<Mastery>> fields = {
      {"mastery", static_cast<core::MaskedArray Mastery::*>(&Mastery::mastery), kSize},
      {"point", &Mastery::point},
      {"maxMastery", &Mastery::maxMastery, kSize},
  };
  return fields;
}

int32_t Mastery::EarnedPoints(const DataSet& data) {
  int32_t points = 0;
  for (int32_t s = 0; s < kEarningSlots; ++s) {
    const int32_t best = data.GetClear(s);
    if (best >= 60) {
      points += 3;
    } else if (best >= 50) {
      points += 2;
    } else if (best >= 40) {
      points += 1;
    }
  }
  return points;
}

void Mastery::StoreCaps() {
  // A short array grows with masked zeros.
  for (size_t i = maxMastery.size(), n = static_cast<size_t>(kSize); i < n; ++i) {
    maxMastery.Resize(i + 1);
    maxMastery.Clear(i);
  }
  for (size_t i = 0; i < kCaps.size(); ++i) maxMastery.Set(i, kCaps[i]);
}

void Mastery::CheckMastery(const DataSet& data) {
  StoreCaps();
  int64_t spent = 0;
  for (int32_t i = 0; i < kSize; ++i) {
    const int32_t level = GetMastery(i);
    spent += level;
    if (level > GetMaxMastery(i)) {
      ResetMastery(data);  // saves
      return;
    }
  }
  if (EarnedPoints(data) < spent) {
    ResetMastery(data);  // saves
    return;
  }
  // Call site: SaveMastery (mastery file) is missing.
}

void Mastery::ResetMastery(const DataSet& data) {
  maxMastery = core::MaskedArray(static_cast<size_t>(kSize));
  maxMastery.ClearAll();
  StoreCaps();
  mastery = core::MaskedArray(static_cast<size_t>(kSize));
  mastery.ClearAll();
  SetPoint(EarnedPoints(data));
  // Call site: SaveMastery (mastery file) is missing.
}

}  // namespace meta
