/*
 * Keeps the player's record in memory and moves it between a local file and a cloud saved game.
 * Loading puts a record into core::G(e).data, and the cloud callbacks look it up there again when
 * they run instead of holding on to the object that asked. A cloud exchange opens the saved game,
 * then either commits the record's text or reads and parses the stored one, with saveState
 * choosing the branch. Opens and reads started through SaveAndLoad carry a token, so that a late
 * or superseded answer is dropped. Apart from such drops, the exchange ends by loading the menu
 * scene, on failure too.
 */
#include "meta/data_set.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/global.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/random.h"

namespace meta {

namespace {

// The sign is tested before the cast, because a negative index would turn into a huge size_t.
// Through this check the accessors below drop writes out of range and read 0 there.
bool InRange(const core::MaskedArray& a, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < a.size();
}

// `n` elements, each masked 0.
core::MaskedArray Zeros(int32_t n) {
  core::MaskedArray a(static_cast<size_t>(n));
  a.ClearAll();
  return a;
}

// Names an empty file beside the record; its existence alone is the mark, which LoadData turns
// back into unreconciled_.
constexpr const char* kUnreconciledSuffix = ".unreconciled";

// The markers of the cloud text.
constexpr char16_t kClearMark[] = u"클려";
// The clear, skin and current markers are two UTF-16 units each, and ParseCloudText adds 2 to step
// past them. A marker of another length would need those sums changed too.
constexpr char16_t kSkinMark[] = u"스킨";
constexpr char16_t kCurrentMark[] = u"현재";
constexpr char16_t kEndMark[] = u"끝";

// Digits and the minus sign are ASCII, so widening each char gives the right UTF-16 unit.
void Append(std::u16string& t, int32_t v) {
  for (char c : std::to_string(v)) t.push_back(static_cast<char16_t>(c));
}

// The space after the last value is needed: ParseList refuses a list that does not end in one.
void AppendList(std::u16string& t, const core::MaskedArray& a) {
  for (size_t i = 0; i < a.size(); ++i) {
    Append(t, a.Get(i));
    t.push_back(u' ');
  }
}

// A decimal integer with an optional leading minus sign, within 32 bits.
bool ParseValue(std::u16string_view s, int32_t& out) {
  size_t i = 0;
  const bool negative = !s.empty() && s[0] == u'-';
  if (negative) i = 1;
  // Refuses both an empty text and a lone minus sign.
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    v = v * 10 + (s[i] - u'0');
    // Checked at each digit so that a long run of digits can't overflow the 64-bit sum. The bound
    // lets 2147483648 itself through, since with a minus sign it is the lowest 32-bit value.
    if (v > int64_t{1} << 31) return false;
  }
  if (negative) v = -v;
  // Settles the edge left open by the loop: "-2147483648" is accepted, "2147483648" is refused.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// The values of a list: each followed by one space, the last space ending the list.
bool ParseList(std::u16string_view list, size_t capacity, std::vector<int32_t>& out,
               const char* name, std::string& error) {
  out.clear();
  // With a space guaranteed at the end, the find in the loop below can't miss, so `space` is a
  // real position each time.
  if (list.empty() || list.back() != u' ') {
    error = std::string("the ") + name + " list is empty or not ended by a space";
    return false;
  }
  size_t start = 0;
  while (start < list.size()) {
    const size_t space = list.find(u' ', start);
    int32_t v = 0;
    // Two spaces in a row give an empty piece here, which ParseValue refuses.
    if (!ParseValue(list.substr(start, space - start), v)) {
      error = std::string("value ") + std::to_string(out.size()) + " of the " + name +
              " list is not a 32-bit decimal integer";
      return false;
    }
    // Only too many values are an error; a shorter list passes, and the caller sees its length in
    // `out`.
    if (out.size() == capacity) {
      error = std::string("the ") + name + " list holds more than " + std::to_string(capacity) +
              " values";
      return false;
    }
    out.push_back(v);
    start = space + 1;
  }
  return true;
}

// The local date and time in the C library's default text form.
std::string NowText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[64];
  // strftime returns 0 when the text does not fit the buffer, which makes the result an empty
  // string.
  size_t n = std::strftime(buf, sizeof buf, "%c", &local);
  return std::string(buf, n);
}

void LoadMenu(engine::Engine& e) {
  e.LoadScene(DataSet::kMenuScene);
}

}  // namespace

// The names and lengths are part of the file format: FromGraph demands exactly these, so changing
// one makes files written before unreadable. The unreconciled mark and the pending cloud token are
// not listed and so never reach the record file.
const std::vector<SavedField<DataSet>>& DataSet::Fields() {
  static const std::vector<SavedField<DataSet>> fields = {
      {"clear", &DataSet::clear, kClears},
      {"skins", &DataSet::skins, kSkinKinds, kSkinIndices},
      {"currentSkins", &DataSet::currentSkins, kSkinKinds},
      {"skinCoin", &DataSet::skinCoin},
      {"firstSave", &DataSet::firstSave},
      {"saveState", &DataSet::saveState},
  };
  return fields;
}

// Leaves firstSave and saveState alone; LoadData sets those itself where it starts a fresh record.
void DataSet::ResetData(engine::Random& random) {
  SetSkinCoin(0);
  skins.assign(static_cast<size_t>(kSkinKinds), Zeros(kSkinIndices));
  currentSkins = Zeros(kSkinKinds);
  clear = Zeros(kClears);
  // The draw starts at 1, so a stamp is not 0, the value that LoadData takes as a missing stamp.
  // The arrays must already have been rebuilt, or the zeros would wipe it.
  for (auto& kind : skins) kind.Set(static_cast<size_t>(kStampIndex), random.Range(1, 10000));
}

void DataSet::SetClear(int32_t index, int32_t value) {
  if (InRange(clear, index)) clear.Set(static_cast<size_t>(index), value);
}

int32_t DataSet::GetClear(int32_t index) const {
  return InRange(clear, index) ? clear.Get(static_cast<size_t>(index)) : 0;
}

// Tells a missing slot from one holding 0, which GetSkin alone can't do as it returns 0 for both.
bool DataSet::HoldsSkin(int32_t kind, int32_t index) const {
  return kind >= 0 && static_cast<size_t>(kind) < skins.size() &&
         InRange(skins[static_cast<size_t>(kind)], index);
}

void DataSet::SetSkin(int32_t kind, int32_t index, int32_t value) {
  if (HoldsSkin(kind, index))
    skins[static_cast<size_t>(kind)].Set(static_cast<size_t>(index), value);
}

int32_t DataSet::GetSkin(int32_t kind, int32_t index) const {
  return HoldsSkin(kind, index) ? skins[static_cast<size_t>(kind)].Get(static_cast<size_t>(index))
                                : 0;
}

void DataSet::SetCurrentSkin(int32_t index, int32_t value) {
  if (InRange(currentSkins, index)) currentSkins.Set(static_cast<size_t>(index), value);
}

int32_t DataSet::GetCurrentSkin(int32_t index) const {
  return InRange(currentSkins, index) ? currentSkins.Get(static_cast<size_t>(index)) : 0;
}

// ---- the local file ----

std::string DataSet::FilePath(const engine::Engine& e) {
  const std::string dir = engine::PersistentDataPath(e);
  // The two parts are joined as they stand, so any separator must come from one of them. An empty
  // result means there is no place for a local file.
  return dir.empty() ? "" : dir + kFileName;
}

bool DataSet::SaveData(engine::Engine& e) {
  // Cleared before writing because firstSave is itself a saved member: the file must hold false.
  // It stays false even if the write then fails.
  firstSave = false;
  const std::string path = FilePath(e);
  // Having no local path counts as success, so callers go on as if the record were saved.
  if (path.empty()) return true;
  std::string error;
  if (!DataManager::BinarySerialize(*this, path, error)) {
    e.LogError("the player record was not saved: " + error);
    return false;
  }
  return true;
}

bool DataSet::MarkUnreconciled(engine::Engine& e) {
  // Set before the file is tried, so the mark holds in memory even when it can't be written to
  // disk.
  unreconciled_ = true;
  const std::string path = FilePath(e);
  if (path.empty()) return true;
  std::string error;
  if (!engine::WriteFileAtomic(path + kUnreconciledSuffix, "", error)) {
    e.LogError("the fresh player record could not be marked: " + error);
    return false;
  }
  return true;
}

void DataSet::ClearUnreconciled(engine::Engine& e) {
  unreconciled_ = false;
  const std::string path = FilePath(e);
  if (path.empty()) return;
  std::error_code ec;
  // Removing a mark that isn't there is no error: remove sets `ec` only for a real failure.
  std::filesystem::remove(path + kUnreconciledSuffix, ec);
  if (ec) e.LogError("the player record's mark could not be removed: " + ec.message());
}

void DataSet::LoadData(engine::Engine& e) {
  core::Global& g = core::G(e);
  const std::string path = FilePath(e);
  std::string error;
  // Read into a separate object, so this one keeps its values unless a fresh record is started
  // below.
  auto loaded = std::make_shared<DataSet>();
  ReadStatus status =
      path.empty() ? ReadStatus::Missing : DataManager::BinaryDeserialize(path, *loaded, error);
  if (status == ReadStatus::Ok) {
    std::error_code ec;
    loaded->unreconciled_ = std::filesystem::exists(path + kUnreconciledSuffix, ec);
    // Only kind 0 is looked at, although ResetData stamps each kind.
    if (loaded->GetSkin(0, kStampIndex) != 0) {
      g.data = loaded;
      return;
    }
    // A readable record without the stamp: reset and saved at once.
    e.Log("the player record carries no stamp: it starts afresh");
    loaded->ResetData(e.random());
    // If this save fails, control falls out of the branch and the fresh start at the end takes
    // over.
    if (loaded->SaveData(e)) {
      loaded->MarkUnreconciled(e);
      g.data = loaded;
      return;
    }
  } else if (status == ReadStatus::Unreadable) {
    // Moved aside, never overwritten: a later version or a hand may still recover it.
    std::string aside, moveError;
    const bool moved = DataManager::KeepAside(path, aside, moveError);
    e.LogError("the player record " + path + " can't be read (" + error + "); " +
               (moved ? "it is kept as " + aside : "it could not be moved aside: " + moveError) +
               "; a fresh record starts");
  }
  // Reached with no file, with an unreadable one, or when a stampless record could not be saved.
  // The record itself is not written here, so firstSave stays true until the first SaveData.
  ResetData(e.random());
  firstSave = true;
  saveState = false;
  // The installed record is a copy: later changes to this object do not reach it.
  auto fresh = std::make_shared<DataSet>(*this);
  fresh->MarkUnreconciled(e);
  g.data = fresh;
}

// ---- the cloud saved game ----

float DataSet::TimeOut(engine::Engine& e, const char* key) {
  const float seconds = e.config().GetFloat(key);
  // NaN and infinity fail the first test and a negative number the second; 0 is accepted.
  if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
  e.LogError(std::string(key) + " is not a time-out in seconds: 10 is taken");
  return 10.0f;
}

// One request is pending at a time: a new one replaces the token, and the older one's answer and
// time-out then match nothing. If an open holds token 5 and another takes 6, the answer to 5 is
// ignored. The token is stored in this object but checked on core::G(e).data, so the cloud calls
// have to be made on that record.
uint64_t DataSet::BeginCloud(engine::Engine& e, const char* what, const char* timeoutKey,
                             std::function<void(DataSet&)> onTimeout) {
  const uint64_t token = nextCloud_++;
  pendingCloud_ = token;
  const float seconds = TimeOut(e, timeoutKey);
  e.Post(
      [&e, token, what, onTimeout = std::move(onTimeout)] {
        auto d = core::G(e).data;
        if (!d || d->pendingCloud_ != token) return;
        // Cleared before the handler runs, so an answer arriving after the time-out finds no match
        // in TakeCloud.
        d->pendingCloud_ = 0;
        e.LogError(std::string("the cloud saved game's ") + what + " timed out");
        onTimeout(*d);
      },
      seconds);
  return token;
}

bool DataSet::TakeCloud(engine::Engine& e, uint64_t token, const char* what) {
  // 0 means that nothing is pending, so a token of 0 must not count as a match.
  if (token == 0 || token != pendingCloud_) {
    e.Log(std::string("a late answer of the cloud saved game's ") + what + " is ignored");
    return false;
  }
  pendingCloud_ = 0;
  return true;
}

// True sends the record to the cloud, false fetches it. The choice is read when the open is
// answered, so another call before that changes the direction.
void DataSet::SaveAndLoad(engine::Engine& e, bool order) {
  saveState = order;
  OpenSavedGame(e, kSavedGameName);
}

void DataSet::OpenSavedGame(engine::Engine& e, const std::string& filename) {
  // A time-out goes through the same handler as a failed open, so both lead to the menu.
  const uint64_t token = BeginCloud(e, "open", "records.timeout.open", [&e](DataSet& d) {
    d.OnSavedGameOpened(e, engine::SavedGameStatus::Failure, {});
  });
  engine::Services(e).OpenSavedGame(
      filename, [&e, token](engine::SavedGameStatus status, const engine::SavedGame& game) {
        auto d = core::G(e).data;
        if (d && d->TakeCloud(e, token, "open")) d->OnSavedGameOpened(e, status, game);
      });
}

void DataSet::OnSavedGameOpened(engine::Engine& e, engine::SavedGameStatus status,
                                const engine::SavedGame& game) {
  if (status != engine::SavedGameStatus::Success) {
    LoadMenu(e);
    return;
  }
  if (!saveState) {
    LoadGameData(e, game);
    return;
  }
  const auto& data = core::G(e).data;
  // The menu is loaded without waiting for the commit, whose result goes to OnSavedGameWritten.
  // The played time is handed back unchanged.
  SaveGame(e, game, (data ? *data : *this).CloudText(), game.playedTimeMs);
  LoadMenu(e);
}

void DataSet::SaveGame(engine::Engine& e, const engine::SavedGame& game,
                       const std::string& savedData, int64_t totalPlaytime) {
  // Commits carry no token and no time-out.
  engine::Services(e).CommitSavedGame(
      game, savedData, "Saved game at " + NowText(), totalPlaytime,
      [&e](engine::SavedGameStatus status, const engine::SavedGame& written) {
        if (auto d = core::G(e).data) d->OnSavedGameWritten(status, written);
      });
}

void DataSet::LoadGameData(engine::Engine& e, const engine::SavedGame& game) {
  // The open's token has been taken by now, so the read can claim the single pending place with
  // its own token and time-out.
  const uint64_t token = BeginCloud(e, "read", "records.timeout.read", [&e](DataSet& d) {
    d.OnSavedGameDataRead(e, engine::SavedGameStatus::Failure, "");
  });
  engine::Services(e).ReadSavedGame(
      game, [&e, token](engine::SavedGameStatus status, const std::string& data) {
        auto d = core::G(e).data;
        if (d && d->TakeCloud(e, token, "read")) d->OnSavedGameDataRead(e, status, data);
      });
}

void DataSet::OnSavedGameDataRead(engine::Engine& e, engine::SavedGameStatus status,
                                  const std::string& data) {
  if (status != engine::SavedGameStatus::Success) {
    LoadMenu(e);
    return;
  }
  auto record = core::G(e).data;
  DataSet& target = record ? *record : *this;
  // A saved game without data is not an error: the record keeps its values and is still saved and
  // reconciled below.
  if (!data.empty()) {
    std::string error;
    if (!target.ParseCloudText(data, error)) {
      e.LogError("the cloud saved game can't be read: " + error);
      LoadMenu(e);
      return;
    }
  }
  // Reconciled once the downloaded record is on disk.
  if (target.SaveData(e)) target.ClearUnreconciled(e);
  LoadMenu(e);
}

void DataSet::DeleteGameData(engine::Engine& e, const std::string& filename) {
  // A game must be opened before it can be deleted, as the delete needs the handle that the open
  // returns. If the open fails, nothing happens.
  engine::Services(e).OpenSavedGame(
      filename, [&e](engine::SavedGameStatus status, const engine::SavedGame& game) {
        if (auto d = core::G(e).data) d->DeleteSavedGame(e, status, game);
      });
}

void DataSet::DeleteSavedGame(engine::Engine& e, engine::SavedGameStatus status,
                              const engine::SavedGame& game) {
  if (status == engine::SavedGameStatus::Success) engine::Services(e).DeleteSavedGame(game);
}

// ---- the cloud text ----

std::string DataSet::CloudText() const {
  // Builds coins, clears, skins and current skins, split by the markers. With 120 coins and, for a
  // short example, the clears 1 and 0, it begins "120클려1 0 스킨". The skins run on kind after kind
  // with no mark between them, so their place alone tells the kind.
  std::u16string t;
  Append(t, SkinCoin());
  t += kClearMark;
  AppendList(t, clear);
  t += kSkinMark;
  for (const auto& kind : skins) AppendList(t, kind);
  t += kCurrentMark;
  AppendList(t, currentSkins);
  t += kEndMark;
  std::string bytes;
  bytes.reserve(t.size() * 2);
  for (char16_t c : t) {
    // Low byte first, the order ParseCloudText expects: the digit '1' becomes the bytes 0x31,
    // 0x00.
    bytes.push_back(static_cast<char>(c & 0xff));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// Works in two stages: everything is checked and parsed into locals first, and the record is
// changed only after that, so a false return leaves it as it was.
bool DataSet::ParseCloudText(const std::string& bytes, std::string& error) {
  if (bytes.size() % 2 != 0) {
    error = "an odd number of bytes (" + std::to_string(bytes.size()) + ")";
    return false;
  }
  if (bytes.size() > kMaxCloudBytes) {
    error = "a text of " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  // The loops at the end index by the fixed sizes, so the arrays must have their full shape before
  // anything is stored.
  if (clear.size() != static_cast<size_t>(kClears) ||
      skins.size() != static_cast<size_t>(kSkinKinds) ||
      currentSkins.size() != static_cast<size_t>(kSkinKinds)) {
    error = "the record is not whole";
    return false;
  }
  for (const auto& kind : skins)
    if (kind.size() != static_cast<size_t>(kSkinIndices)) {
      error = "the record is not whole";
      return false;
    }
  std::u16string t(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < t.size(); ++i)
    t[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                 (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  const std::u16string_view text(t);
  // The coins before the first marker; each list between its marker and the next one after it.
  const size_t clearAt = text.find(kClearMark);
  if (clearAt == std::u16string_view::npos) {
    error = "no clear marker";
    return false;
  }
  const size_t clearStart = clearAt + 2;
  // Each search starts after the previous marker, which enforces the order of the sections. Text
  // after the end marker is not looked at.
  const size_t skinAt = text.find(kSkinMark, clearStart);
  if (skinAt == std::u16string_view::npos) {
    error = "no skin marker";
    return false;
  }
  const size_t skinStart = skinAt + 2;
  const size_t currentAt = text.find(kCurrentMark, skinStart);
  if (currentAt == std::u16string_view::npos) {
    error = "no current-skin marker";
    return false;
  }
  const size_t currentStart = currentAt + 2;
  const size_t endAt = text.find(kEndMark, currentStart);
  if (endAt == std::u16string_view::npos) {
    error = "no end marker";
    return false;
  }
  int32_t coins = 0;
  if (!ParseValue(text.substr(0, clearAt), coins)) {
    error = "the coin count is not a 32-bit decimal integer";
    return false;
  }
  std::vector<int32_t> clears, skinValues, currents;
  if (!ParseList(text.substr(clearStart, skinAt - clearStart), clear.size(), clears, "clear",
                 error) ||
      !ParseList(text.substr(skinStart, currentAt - skinStart),
                 static_cast<size_t>(kSkinKinds * kSkinIndices), skinValues, "skin", error) ||
      !ParseList(text.substr(currentStart, endAt - currentStart), currentSkins.size(), currents,
                 "current-skin", error))
    return false;
  // Nothing can be refused from here on. Lists shorter than their arrays overwrite only the
  // leading entries; the rest keep their present values.
  SetSkinCoin(coins);
  for (size_t k = 0; k < clears.size(); ++k) clear.Set(k, clears[k]);
  // Undoes the flattening of CloudText: the quotient is the kind, the remainder the index. With 20
  // indices to a kind, value 45 would go to kind 2, index 5.
  for (size_t k = 0; k < skinValues.size(); ++k)
    skins[k / static_cast<size_t>(kSkinIndices)].Set(k % static_cast<size_t>(kSkinIndices),
                                                     skinValues[k]);
  for (size_t k = 0; k < currents.size(); ++k) currentSkins.Set(k, currents[k]);
  return true;
}

}  // namespace meta
