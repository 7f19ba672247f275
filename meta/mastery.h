// The mastery record: the level of each mastery index (0 to 12 are used), the free points and
// the caps, all masked. It lives in the shared state (`Global::mastery`), where the battle reads
// the levels (the base's) where each bonus acts.
//
// Points are earned by best levels on stage slots 0 to 49 of the player record (the difficulty
// in which placed champions stay where they are): 3 for a best level of at least 60, 2 for at
// least 50, 1 for at least 40. The check compares what is spent with what is earned; the free
// points are compared with nothing.
//
// Only the in-memory record is here; the mastery file extends this class.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/global.h"
#include "core/masked.h"
#include "meta/data_manager.h"

namespace meta {

class DataSet;

class Mastery : public core::MasteryLevels {
 public:
  static constexpr int32_t kSize = 100;
  // The cap of each used index; every other index has cap 0.
  static constexpr std::array<int32_t, 13> kCaps = {5, 5, 5, 2, 5, 2, 2, 5, 2, 1, 2, 2, 2};

  static constexpr const char* kClassName = "Mastery";

  // ---- fields, in their stored order: `mastery` (the base's), point, maxMastery ----
  core::MaskedInt point;         // free points
  core::MaskedArray maxMastery;  // cap of each index

  // The saved members, in their stored order.
  static const std::vector<SavedField<Mastery>>& Fields();

  // The arrays are not made here: a record read from a file brings its own, and ResetMastery
  // makes fresh ones.
  Mastery() = default;

  int32_t Point() const { return point.Get(); }
  void SetPoint(int32_t v) { point.Set(v); }
  int32_t GetMaxMastery(int32_t index) const {
    return InRange(maxMastery, index) ? maxMastery.Get(static_cast<size_t>(index)) : 0;
  }
  void SetMaxMastery(int32_t index, int32_t value) {
    if (InRange(maxMastery, index)) maxMastery.Set(static_cast<size_t>(index), value);
  }

  // The points that the best levels of `data` have earned.
  static int32_t EarnedPoints(const DataSet& data);
  // Stores the caps again; then resets the record (ResetMastery) when a level is above its cap
  // or more levels are spent than `data` has earned.
  void CheckMastery(const DataSet& data);
  // A fresh record: every level 0, the caps, and every earned point free.
  void ResetMastery(const DataSet& data);

 private:
  static bool InRange(const core::MaskedArray& a, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < a.size();
  }
  void StoreCaps();
};

}  // namespace meta
