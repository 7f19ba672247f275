/*
 * Keeps the mastery levels, free points and caps consistent with what the player record has
 * earned, stores them in a file, and builds the text shown for a level. The forms taking only the
 * player record change memory; those that also take the engine call them and then write the file.
 * A level change goes through the check, which may replace it with a full reset. Loading either
 * publishes the record it read or resets and saves a fresh one, so the player record should be
 * loaded first.
 */
#include "meta/mastery.h"

#include <memory>

#include "core/global.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/numbers.h"
#include "meta/data_set.h"

namespace meta {

namespace {

// Stage slots 0 to 49 earn points; slots 50 to 99 (the other difficulty) earn none.
constexpr int32_t kEarningSlots = 50;

}  // namespace

// The list is built on the first call and shared afterwards. `mastery` is inherited, so its member
// pointer has the base's type and needs the cast to fit a SavedField of Mastery.
const std::vector<SavedField<Mastery>>& Mastery::Fields() {
  static const std::vector<SavedField<Mastery>> fields = {
      {"mastery", static_cast<core::MaskedArray Mastery::*>(&Mastery::mastery), kSize},
      {"point", &Mastery::point},
      {"maxMastery", &Mastery::maxMastery, kSize},
  };
  return fields;
}

// Thresholds are tested from the highest down, so a slot pays one tier only: bests of 65, 52, 40
// and 39 earn 3 + 2 + 1 + 0 = 6.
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
  // Every cap is stored anew, the unused ones too: a cap above 0 at an unused index (from a
  // file) would let a level there pass the check.
  for (size_t i = 0, n = static_cast<size_t>(kSize); i < n; ++i)
    maxMastery.Set(i, i < kCaps.size() ? kCaps[i] : 0);
}

// The caps are rewritten first because the loop compares against them, and a loaded file may hold
// others. The sum is 64-bit, so wild levels from a file can't overflow it.
void Mastery::CheckMastery(const DataSet& data) {
  StoreCaps();
  int64_t spent = 0;
  for (int32_t i = 0; i < kSize; ++i) {
    const int32_t level = GetMastery(i);
    spent += level;
    // A level below 0 is as inconsistent as one above its cap (it would pay negative bonuses).
    if (level < 0 || level > GetMaxMastery(i)) {
      ResetMastery(data);
      return;
    }
  }
  // Spending exactly what was earned passes: 6 earned with 6 spent stays, with 7 spent everything
  // is reset.
  if (EarnedPoints(data) < spent) {
    ResetMastery(data);
    return;
  }
}

void Mastery::ResetMastery(const DataSet& data) {
  maxMastery = core::MaskedArray(static_cast<size_t>(kSize));
  maxMastery.ClearAll();
  StoreCaps();
  mastery = core::MaskedArray(static_cast<size_t>(kSize));
  mastery.ClearAll();
  SetPoint(EarnedPoints(data));
}

// A reset in the check saves once, as the check's own save does: one write either way.
bool Mastery::CheckMastery(engine::Engine& e, const DataSet& data) {
  CheckMastery(data);
  return SaveMastery(e);
}

bool Mastery::ResetMastery(engine::Engine& e, const DataSet& data) {
  ResetMastery(data);
  return SaveMastery(e);
}

// Refusals come before the first write, so they leave the record untouched. The point and the
// level move together, keeping free plus spent constant: at index 3 (cap 2), level 1 with 4 free
// points becomes level 2 with 3, and the next call is refused.
bool Mastery::AddMastery(engine::Engine& e, const DataSet& data, int32_t index) {
  if (Point() <= 0 || index < 0 || index >= kSize) return false;
  if (GetMastery(index) >= GetMaxMastery(index)) return false;
  SetPoint(Point() - 1);
  SetMastery(index, GetMastery(index) + 1);
  CheckMastery(e, data);
  return true;
}

// The mirror of AddMastery: the level drops by one and the point becomes free again.
bool Mastery::SubMastery(engine::Engine& e, const DataSet& data, int32_t index) {
  if (GetMastery(index) <= 0) return false;
  SetPoint(Point() + 1);
  SetMastery(index, GetMastery(index) - 1);
  CheckMastery(e, data);
  return true;
}

// The name is appended without a separator, so the folder path has to end with one.
std::string Mastery::FilePath(const engine::Engine& e) {
  const std::string dir = engine::PersistentDataPath(e);
  return dir.empty() ? "" : dir + kFileName;
}

bool Mastery::SaveMastery(engine::Engine& e) const {
  const std::string path = FilePath(e);
  if (path.empty()) return true;
  std::string error;
  if (!DataManager::BinarySerialize(*this, path, error)) {
    e.LogError("the mastery record was not saved: " + error);
    return false;
  }
  return true;
}

void Mastery::LoadMastery(engine::Engine& e) {
  core::Global& g = core::G(e);
  const std::string path = FilePath(e);
  // Reading goes into a separate record, so a failed read never leaves a half-filled one in the
  // shared state.
  auto loaded = std::make_shared<Mastery>();
  std::string error;
  const ReadStatus status =
      path.empty() ? ReadStatus::Missing : DataManager::BinaryDeserialize(path, *loaded, error);
  if (status == ReadStatus::Ok) {
    g.mastery = loaded;
    return;
  }
  if (status == ReadStatus::Unreadable) {
    std::string aside, moveError;
    // This must come before the reset below, which saves to the same path and would overwrite the
    // unreadable file.
    const bool moved = DataManager::KeepAside(path, aside, moveError);
    e.LogError("the mastery record " + path + " can't be read (" + error + "); " +
               (moved ? "it is kept as " + aside : "it could not be moved aside: " + moveError) +
               "; a fresh record starts");
  }
  auto fresh = std::make_shared<Mastery>();
  // Stands in when no player record is loaded yet, since the reset needs one to count points from.
  const DataSet none;
  fresh->ResetMastery(e, g.data ? *g.data : none);
  g.mastery = fresh;
}

namespace {

// A row's position in the table is its mastery index, so rows can't be reordered or dropped; an
// index without text keeps a row with a null prefix.
struct DescriptionRow {
  const char* prefix;
  int32_t perLevel;  // the value is base + perLevel x m
  int32_t base;
  const char* suffix;
};

// Index 4's value is a float (0.2 m) and index 9 has no row: both are handled apart.
constexpr std::array<DescriptionRow, 13> kDescriptions = {{
    {"전장의 미니언이 10마리 이하일 때, 적에게 가하는 피해량을 <color='#ff0'>", 2, 0,
     "%</color> 증가시킵니다."},
    {"전장의 미니언이 30마리 이상일 때, 적에게 가하는 피해량을 <color='#ff0'>", 3, 0,
     "%</color> 증가시킵니다."},
    {"미니언의 이동속도를 <color='#ff0'>", 2, 0, "%</color> 느리게 만듭니다."},
    {"20레벨마다 모든 챔피언의 보스 공격력을 <color='#ff0'>", 2, 0, "</color>씩 증가시킵니다."},
    {"적에게 군중제어를 효과를 가하면 <color='#ff0'>x", 0, 0,
     "</color> 계수로 추가 피해를 입힙니다."},
    {"보스 미니언 처치시 <color='#ff0'>", 2, 0, "</color> 골드를 지급 받습니다."},
    {"10레벨마다 <color='#ff0'>", 2, 0, "</color> 골드를 지급 받습니다."},
    {"모든 챔피언의 공격속도를 <color='#ff0'>", 2, 0, "%</color> 증가시킵니다."},
    {"20레벨마다 모든 챔피언의 공격력을 <color='#ff0'>", 1, 0, "</color>씩 증가시킵니다."},
    {nullptr, 0, 0, nullptr},
    {"게임 시작시 <color='#ff0'>", 5, 0, "</color> 골드를 추가로 지급받습니다."},
    {"20레벨에 무작위 기본 아이템을 <color='#ff0'>", 1, 0, "</color>개 지급받습니다."},
    {"게임 시작시 <color='#ff0'>", -5, 20, "</color> 골드를 지불하고 비스킷을 지급받습니다."},
}};

}  // namespace

std::string Mastery::Description(int32_t index, int32_t level) {
  if (index < 0 || static_cast<size_t>(index) >= kDescriptions.size()) return "";
  const DescriptionRow& row = kDescriptions[static_cast<size_t>(index)];
  if (!row.prefix) return "";
  // Index 12 falls with the level: 20 - 5 x 1 = 15 at level 1, 10 at level 2. Index 4 ignores its
  // row's numbers and uses 0.2 per level. The 64-bit product keeps a large level from overflowing.
  const std::string value = index == 4 ? engine::FloatText(static_cast<float>(level) * 0.2f)
                                       : std::to_string(static_cast<int64_t>(row.base) +
                                                        static_cast<int64_t>(row.perLevel) * level);
  return std::string(row.prefix) + value + row.suffix;
}

}  // namespace meta
