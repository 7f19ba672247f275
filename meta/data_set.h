// The player record: the best level reached per stage slot in both difficulties, the skins
// owned and selected per skin kind, the skin coins and the review prompt's state. One instance
// lives in the shared state (`Global::data`) for the whole run of the app. Every integer is
// masked in memory (value XOR the mask).
//
// Stage slot s (0 to 49) is stage s in the difficulty in which placed champions stay where they
// are; slot s + 50 is the same stage in the difficulty that lets them move again.
//
// Only the in-memory record is here; the local file and the cloud saved game extend this class.
#pragma once

#include <cstdint>
#include <vector>

#include "core/masked.h"

namespace engine {
class Random;
}  // namespace engine

namespace meta {

class DataSet {
 public:
  static constexpr int32_t kClears = 100;
  static constexpr int32_t kSkinKinds = 100;
  static constexpr int32_t kSkinIndices = 100;
  // skins[k][kStampIndex]: the random stamp that marks a valid record.
  static constexpr int32_t kStampIndex = 99;

  // ---- fields, in their stored order ----
  core::MaskedArray clear;               // best level per stage slot; 0 never played
  std::vector<core::MaskedArray> skins;  // [skin kind][skin index]; [0][0] the review prompt
  core::MaskedArray currentSkins;        // selected skin index per skin kind
  core::MaskedInt skinCoin;
  bool firstSave = true;   // made in memory and never saved
  bool saveState = false;  // direction of the next cloud operation: false download, true upload

  // The arrays are not made here: a record read from a file brings its own, and ResetData
  // makes fresh ones.
  DataSet() = default;

  // A fresh record: no coins, no clears, no skins, every current skin 0, and in every kind's
  // skins[k][99] a random stamp from 1 to 9999. Does not save.
  void ResetData(engine::Random& random);

  int32_t SkinCoin() const { return skinCoin.Get(); }
  void SetSkinCoin(int32_t v) { skinCoin.Set(v); }
  // An index outside the record reads 0 and writes nothing.
  void SetClear(int32_t index, int32_t value);
  int32_t GetClear(int32_t index) const;
  // Entry [kind][index] of `skins`: 0 not owned, else the stamp written when it was won. An
  // entry outside the record reads 0 and writes nothing.
  void SetSkin(int32_t kind, int32_t index, int32_t value);
  int32_t GetSkin(int32_t kind, int32_t index) const;
  // Whether the record holds entry [kind][index] (a record whose arrays were never made
  // holds none).
  bool HoldsSkin(int32_t kind, int32_t index) const;
};

}  // namespace meta
