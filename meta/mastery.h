// The mastery record: the level of each mastery index (0 to 12 are used), the free points and
// the caps, all masked. It lives in the shared state (`Global::mastery`), where the battle reads
// the levels (the base's) where each bonus acts.
//
// Points are earned by best levels on stage slots 0 to 49 of the player record (the difficulty
// in which placed champions stay where they are): 3 for a best level of at least 60, 2 for at
// least 50, 1 for at least 40. The check compares what is spent with what is earned; the free
// points are compared with nothing.
//
// The record is stored in its own file ("0b23339986" in the data folder), written crash-safely;
// every change through the engine forms of the operations is saved at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/masked.h"
#include "meta/data_manager.h"

namespace engine {
class Engine;
}

namespace meta {

class DataSet;

class Mastery : public core::MasteryLevels {
 public:
  static constexpr int32_t kSize = 100;
  // The cap of each used index; every other index has cap 0.
  static constexpr std::array<int32_t, 13> kCaps = {5, 5, 5, 2, 5, 2, 2, 5, 2, 1, 2, 2, 2};

  static constexpr const char* kClassName = "Mastery";
  // The mastery file, in the data folder.
  static constexpr const char* kFileName = "0b23339986";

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

  // The same, each saved at once (the record's file); false, logged, when the write failed.
  bool CheckMastery(engine::Engine& e, const DataSet& data);
  bool ResetMastery(engine::Engine& e, const DataSet& data);
  // Spends a free point on `index` below its cap, or takes one back from a level above 0, then
  // checks (and saves). False, changing nothing, when refused.
  bool AddMastery(engine::Engine& e, const DataSet& data, int32_t index);
  bool SubMastery(engine::Engine& e, const DataSet& data, int32_t index);

  // The file's path; empty without a data folder (nothing is stored then).
  static std::string FilePath(const engine::Engine& e);
  // Writes the record to its file crash-safely; a failed write is logged and returns false,
  // the old file intact. Without a data folder nothing is written and it succeeds.
  bool SaveMastery(engine::Engine& e) const;
  // Reads the file into `Global::mastery`. With no file, or one that can't be read (kept aside
  // as "<file>.unreadable"), a fresh record (ResetMastery by the loaded player record) stands
  // in. The loaded record is not checked here.
  static void LoadMastery(engine::Engine& e);

  // The menu's description of `index` at `level`: the prefix, the value and the suffix. Empty
  // for an index without one (9, whose text is the scene's, and every unused index).
  static std::string Description(int32_t index, int32_t level);

 private:
  static bool InRange(const core::MaskedArray& a, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < a.size();
  }
  void StoreCaps();
};

}  // namespace meta
