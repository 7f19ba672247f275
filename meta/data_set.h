// The player record: the best level reached per stage slot in both difficulties, the skins
// owned and selected per skin kind, the skin coins and the review prompt's state. One instance
// lives in the shared state (`Global::data`) for the whole run of the app. Every integer is
// masked in memory and in the local file (value XOR the mask); the cloud text holds plain
// values.
//
// Stage slot s (0 to 49) is stage s in the difficulty in which placed champions stay where they
// are; slot s + 50 is the same stage in the difficulty that lets them move again.
//
// Storage:
// - The local file "0b23119986" in the data folder: the record's object graph (DataManager),
//   written crash-safely. A file that can't be read is moved aside ("0b23119986.unreadable",
//   then ".unreadable.2", ...) and never overwritten; the player starts with a fresh record.
// - The unreconciled mark, the empty file "0b23119986.unreconciled" beside it: a record that
//   began fresh (no file, an unreadable one, or one reset for a missing stamp) may hold less
//   than the cloud, so while it is marked a signed-in start downloads instead of uploading.
//   Only a download that ends well (a parsed text or an empty saved game, saved locally)
//   clears it.
// - The cloud saved game "data": the record as UTF-16LE text (CloudText). The open, the read
//   and the sign-in time out (records.timeout.* in content/config.txt, seconds) and go on as
//   that failure; a late answer changes nothing. Every road of a cloud operation ends in a
//   load of "MainMenu".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/masked.h"
#include "engine/game_services.h"
#include "meta/data_manager.h"

namespace engine {
class Engine;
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
  static constexpr const char* kClassName = "DataSet";
  static constexpr const char* kFileName = "0b23119986";
  static constexpr const char* kSavedGameName = "data";
  static constexpr const char* kMenuScene = "MainMenu";
  // The largest cloud text read, in bytes (a whole record is below 250,000).
  static constexpr size_t kMaxCloudBytes = 512 * 1024;

  // ---- fields, in their stored order ----
  core::MaskedArray clear;               // best level per stage slot; 0 never played
  std::vector<core::MaskedArray> skins;  // [skin kind][skin index]; [0][0] the review prompt
  core::MaskedArray currentSkins;        // selected skin index per skin kind
  core::MaskedInt skinCoin;
  bool firstSave = true;   // made in memory and never saved
  bool saveState = false;  // direction of the next cloud operation: false download, true upload

  // The saved members, in their stored order.
  static const std::vector<SavedField<DataSet>>& Fields();

  // The arrays are not made here: a record read from a file brings its own, and ResetData
  // makes fresh ones.
  DataSet() = default;

  // A fresh record: no coins, no clears, no skins, every current skin 0, and in every kind's
  // skins[k][99] a random stamp from 1 to 9999. Does not save.
  void ResetData(engine::Random& random);

  // ---- accessors: an index outside the record reads 0 and writes nothing ----
  int32_t SkinCoin() const { return skinCoin.Get(); }
  void SetSkinCoin(int32_t v) { skinCoin.Set(v); }
  void SetClear(int32_t index, int32_t value);
  int32_t GetClear(int32_t index) const;
  // Entry [kind][index] of `skins`: 0 not owned, else the stamp written when it was won.
  void SetSkin(int32_t kind, int32_t index, int32_t value);
  int32_t GetSkin(int32_t kind, int32_t index) const;
  // Whether the record holds entry [kind][index] (a record whose arrays were never made
  // holds none).
  bool HoldsSkin(int32_t kind, int32_t index) const;
  void SetCurrentSkin(int32_t index, int32_t value);
  int32_t GetCurrentSkin(int32_t index) const;

  // ---- the local file ----
  // The file's path; "" when the engine has no data folder (then nothing is stored).
  static std::string FilePath(const engine::Engine& e);
  // Sets firstSave false, then writes the file. False (logged) when it could not be written;
  // the old file stays.
  bool SaveData(engine::Engine& e);
  // Called on a fresh record: reads the file into Global.data; on any failure this record,
  // reset, goes there instead (with firstSave still true) and is marked unreconciled.
  void LoadData(engine::Engine& e);
  // The time-out `key` of the configuration in seconds; a value that is no finite number of 0
  // or more is logged and taken as 10.
  static float TimeOut(engine::Engine& e, const char* key);

  // Whether the record is marked unreconciled (see above).
  bool unreconciled() const { return unreconciled_; }

  // ---- the cloud saved game ----
  // Sets saveState and opens the saved game "data": false downloads it into the record,
  // true uploads the record.
  void SaveAndLoad(engine::Engine& e, bool order);
  void OpenSavedGame(engine::Engine& e, const std::string& filename);
  void OnSavedGameOpened(engine::Engine& e, engine::SavedGameStatus status,
                         const engine::SavedGame& game);
  void SaveGame(engine::Engine& e, const engine::SavedGame& game, const std::string& savedData,
                int64_t totalPlaytime);
  void OnSavedGameWritten(engine::SavedGameStatus, const engine::SavedGame&) {}
  void LoadGameData(engine::Engine& e, const engine::SavedGame& game);
  void OnSavedGameDataRead(engine::Engine& e, engine::SavedGameStatus status,
                           const std::string& data);
  void DeleteGameData(engine::Engine& e, const std::string& filename);
  void DeleteSavedGame(engine::Engine& e, engine::SavedGameStatus status,
                       const engine::SavedGame& game);

  // The cloud text of the record, UTF-16LE without a byte-order mark: the coins, "클려", the
  // clears, "스킨", the skins kind by kind, "현재", the current skins, "끝"; each list value
  // followed by a space.
  std::string CloudText() const;
  // Parses a cloud text into this record (the record's arrays must be whole). A list may hold
  // fewer values than its array (the rest keep theirs). False, with `error`, and the record
  // unchanged, when the text does not parse: an odd byte count, a text over kMaxCloudBytes, a
  // marker missing, a list empty or not ended by a space, a value that is not a 32-bit decimal
  // integer, more values than the array holds.
  bool ParseCloudText(const std::string& bytes, std::string& error);

 private:
  bool MarkUnreconciled(engine::Engine& e);
  void ClearUnreconciled(engine::Engine& e);
  // A cloud answer is taken once: by its token, and only while it is the pending one.
  // `onTimeout` runs on Global.data when no answer came in time.
  uint64_t BeginCloud(engine::Engine& e, const char* what, const char* timeoutKey,
                      std::function<void(DataSet&)> onTimeout);
  bool TakeCloud(engine::Engine& e, uint64_t token, const char* what);

  bool unreconciled_ = false;
  uint64_t pendingCloud_ = 0;
  uint64_t nextCloud_ = 1;
};

}  // namespace meta
