// The mastery record's file, its spends and its menu descriptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/nrbf.h"
#include "meta/data_manager.h"
#include "meta/mastery.h"
#include "tests/meta/record_fixture.h"

namespace fs = std::filesystem;
namespace n = engine::nrbf;

namespace {

// Checks that the mastery record survives its file, that bad content or failed writes do no harm
// to it, and that spending keeps to points and caps. The world gives the player three clears, and
// loading puts the record into the shared game state, from where most tests take a copy, change
// it, save it and load again to see what reached the disk. The last test needs no world and
// compares the description of each index and level with a table.
struct MasteryWorld : RecordWorld {
  MasteryWorld() {
    auto d = std::make_shared<meta::DataSet>(FreshRecord());
    // Each clear at level 60 is worth three points, so three stages give the nine that the tests
    // below count from.
    for (int s = 0; s < 3; ++s) d->SetClear(s, 60);  // 9 points
    g().data = d;
  }
  std::string MasteryPath() const { return dir.File(meta::Mastery::kFileName); }
  // Each call loads from the disk again and returns the record now in the shared state. Take the
  // reference anew after a load, since the load may have put another object there.
  meta::Mastery& Loaded() {
    meta::Mastery::LoadMastery(*e);
    auto* m = dynamic_cast<meta::Mastery*>(g().mastery.get());
    EXPECT_NE(m, nullptr);
    return *m;
  }
};

// The record is read back twice, once as a raw graph to see the masked numbers in the file and
// once by the normal load to see them plain.
TEST(MasteryFileTest, ARecordRoundTripsThroughItsFileHoldingMaskedValues) {
  MasteryWorld w;
  // No file yet: a fresh record with every earned point free, saved at once.
  meta::Mastery& fresh = w.Loaded();
  EXPECT_EQ(fresh.Point(), 9);
  ASSERT_TRUE(fs::exists(w.MasteryPath()));

  // A copy, so that the changes reach the next load only through the file.
  meta::Mastery m = fresh;
  m.SetMastery(0, 5);
  m.SetMastery(12, 2);
  // The setters do not do the sums of a spend, so the free points are set to match: five and two
  // levels out of nine leave two.
  m.SetPoint(2);
  ASSERT_TRUE(m.SaveMastery(*w.e));
  n::ClassObject g;
  std::string error;
  ASSERT_TRUE(n::Read(RecordWorld::Read(w.MasteryPath()), g, error)) << error;
  EXPECT_EQ(g.className, "Mastery");
  // Names and order are both part of the file's form; the checks below find the members by
  // position.
  ASSERT_EQ(g.members.size(), 3u);
  EXPECT_EQ(g.members[0].name, "mastery");
  EXPECT_EQ(g.members[1].name, "point");
  EXPECT_EQ(g.members[2].name, "maxMastery");
  EXPECT_EQ(std::get<int32_t>(g.members[1].value), 2 ^ core::kKeyValue);
  EXPECT_EQ((*std::get<n::IntArray>(g.members[0].value))[0], 5 ^ core::kKeyValue);
  // An unused index has cap 0, and even that is masked, so the file holds the key itself there.
  EXPECT_EQ((*std::get<n::IntArray>(g.members[2].value))[50], 0 ^ core::kKeyValue);

  meta::Mastery& back = w.Loaded();
  EXPECT_EQ(back.GetMastery(0), 5);
  EXPECT_EQ(back.GetMastery(12), 2);
  EXPECT_EQ(back.Point(), 2);
  EXPECT_EQ(back.GetMaxMastery(3), 2);
}

// Index 3 has a cap of 2 and index 40 is unused, so 7 and 3 are both too high. A load takes them
// as they are; the check puts the right caps back and saves them.
TEST(MasteryFileTest, CapsFromTheFileAreCorrectedAtTheNextCheck) {
  MasteryWorld w;
  meta::Mastery m = w.Loaded();
  m.SetMaxMastery(3, 7);
  m.SetMaxMastery(40, 3);
  ASSERT_TRUE(m.SaveMastery(*w.e));
  meta::Mastery& loaded = w.Loaded();
  EXPECT_EQ(loaded.GetMaxMastery(3), 7);  // loading does not check
  EXPECT_TRUE(loaded.CheckMastery(*w.e, *w.g().data));
  EXPECT_EQ(loaded.GetMaxMastery(3), 2);
  EXPECT_EQ(loaded.GetMaxMastery(40), 0);
  EXPECT_EQ(w.Loaded().GetMaxMastery(3), 2);  // and saved
}

// Each case spoils one part of a good record. A partial load would leave arrays that are too short
// for later reads, so the whole file is given up and its bytes are kept under another name.
TEST(MasteryFileTest, AFileWithShortMissingOrForeignContentIsKeptAsideAndAFreshRecordStands) {
  struct Case {
    const char* name;
    std::function<void(n::ClassObject&)> damage;
  };
  const Case cases[] = {
      {"a short level array",
       [](n::ClassObject& g) { std::get<n::IntArray>(g.members[0].value)->resize(13); }},
      {"a short cap array",
       [](n::ClassObject& g) { std::get<n::IntArray>(g.members[2].value)->resize(5); }},
      {"no level array", [](n::ClassObject& g) { g.members.erase(g.members.begin()); }},
      {"a null cap array", [](n::ClassObject& g) { g.members[2].value = n::IntArray(); }},
      {"another class", [](n::ClassObject& g) { g.className = "DataSet"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MasteryWorld w;
    meta::Mastery m = w.Loaded();
    // Level 1 with eight free points is a valid record and differs from a fresh one, so a loader
    // that took over any of it would show level 1 or 8 points below.
    m.SetMastery(0, 1);
    m.SetPoint(8);
    n::ClassObject g = meta::DataManager::ToGraph(m);
    c.damage(g);
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomic(w.MasteryPath(), n::Write(g), error)) << error;
    // Read before the load, which moves the file aside, to compare it with the copy kept.
    const std::string bad = RecordWorld::Read(w.MasteryPath());

    meta::Mastery& loaded = w.Loaded();
    EXPECT_EQ(loaded.GetMastery(0), 0);
    EXPECT_EQ(loaded.Point(), 9);
    // The fresh arrays have their full length again, also in the cases that shortened one.
    EXPECT_EQ(loaded.mastery.size(), 100u);
    EXPECT_EQ(loaded.maxMastery.size(), 100u);
    EXPECT_EQ(RecordWorld::Read(w.MasteryPath() + ".unreadable"), bad);
    EXPECT_TRUE(w.Traced("the mastery record"));
    EXPECT_EQ(w.Loaded().Point(), 9);  // the fresh record was saved
  }
  // Bytes that are no graph at all.
  MasteryWorld w;
  std::string error;
  ASSERT_TRUE(engine::WriteFileAtomic(w.MasteryPath(), "not a record", error));
  EXPECT_EQ(w.Loaded().Point(), 9);
  EXPECT_TRUE(fs::exists(w.MasteryPath() + ".unreadable"));
}

// The results differ in meaning. A spend returns whether the point was spent, so it is true
// although its save failed; the check, the save and the reset return false because nothing was
// written.
TEST(MasteryFileTest, AFailedWriteIsLoggedAndReturnedAndKeepsTheOldFile) {
  MasteryWorld w;
  meta::Mastery m = w.Loaded();
  const std::string old = RecordWorld::Read(w.MasteryPath());
  // A directory with something in it stands where the temporary file would go, so the write fails
  // before it can touch the real file.
  fs::create_directories(w.MasteryPath() + ".tmp/x");
  // The spend is made in memory; its save fails and leaves the old file.
  EXPECT_TRUE(m.AddMastery(*w.e, *w.g().data, 0));
  EXPECT_EQ(RecordWorld::Read(w.MasteryPath()), old);
  EXPECT_FALSE(m.CheckMastery(*w.e, *w.g().data));
  EXPECT_FALSE(m.SaveMastery(*w.e));
  EXPECT_FALSE(m.ResetMastery(*w.e, *w.g().data));
  EXPECT_TRUE(w.Traced("the mastery record was not saved"));
  EXPECT_EQ(m.Point(), 9);  // the reset in memory stands
}

// A spend needs a free point, an index in range and a level below its cap. A refusal changes
// neither the level nor the points.
TEST(MasterySpendTest, SpendsAndTakeBacksWithinPointsAndCapsAreSavedAndOthersRefused) {
  MasteryWorld w;
  const meta::DataSet& d = *w.g().data;
  meta::Mastery m = w.Loaded();  // 9 free points

  // Index 9 has cap 1; index 3 cap 2; unused and outside indexes have none.
  EXPECT_TRUE(m.AddMastery(*w.e, d, 9));
  EXPECT_FALSE(m.AddMastery(*w.e, d, 9));
  EXPECT_TRUE(m.AddMastery(*w.e, d, 3));
  EXPECT_TRUE(m.AddMastery(*w.e, d, 3));
  EXPECT_FALSE(m.AddMastery(*w.e, d, 3));
  // 13 and 99 lie inside the arrays but have cap 0, while -1 and 100 lie outside and must be
  // refused before any array is read.
  for (int32_t index : {13, 99, -1, 100}) EXPECT_FALSE(m.AddMastery(*w.e, d, index)) << index;
  EXPECT_EQ(m.GetMastery(9), 1);
  EXPECT_EQ(m.GetMastery(3), 2);
  // One point for index 9 and two for index 3 leave six of nine; the refused spends took none.
  EXPECT_EQ(m.Point(), 6);
  EXPECT_EQ(w.Loaded().Point(), 6);  // each spend saved

  // Taking back from level 0 is refused; from a level, the point returns.
  EXPECT_FALSE(m.SubMastery(*w.e, d, 0));
  EXPECT_FALSE(m.SubMastery(*w.e, d, -1));
  EXPECT_TRUE(m.SubMastery(*w.e, d, 3));
  EXPECT_EQ(m.GetMastery(3), 1);
  EXPECT_EQ(m.Point(), 7);

  // Without a free point nothing is spent.
  m.SetPoint(0);
  // Index 0 is at level 0 and below its cap, so the lack of points is the only reason to refuse.
  EXPECT_FALSE(m.AddMastery(*w.e, d, 0));
  EXPECT_EQ(m.GetMastery(0), 0);
  // A count below zero is refused like zero and is left as it stands, not set right.
  m.SetPoint(-3);
  EXPECT_FALSE(m.AddMastery(*w.e, d, 0));
  EXPECT_EQ(m.Point(), -3);
}

// A text is a prefix, the value for the level and a suffix. Most values grow by a fixed step, but
// index 12 is a price that falls from 20 to 10, and index 4 must print 0.2 and 1 without extra
// digits.
TEST(MasteryDescriptionTest, EveryIndexAtEveryLevel) {
  const std::string c = "<color='#ff0'>";
  struct Row {
    int32_t index;
    std::string prefix;
    std::vector<std::string> values;  // by level, 0 to the cap
    std::string suffix;
  };
  const Row rows[] = {
      {0,
       "전장의 미니언이 10마리 이하일 때, 적에게 가하는 피해량을 " + c,
       {"0", "2", "4", "6", "8", "10"},
       "%</color> 증가시킵니다."},
      {1,
       "전장의 미니언이 30마리 이상일 때, 적에게 가하는 피해량을 " + c,
       {"0", "3", "6", "9", "12", "15"},
       "%</color> 증가시킵니다."},
      {2,
       "미니언의 이동속도를 " + c,
       {"0", "2", "4", "6", "8", "10"},
       "%</color> 느리게 만듭니다."},
      {3,
       "20레벨마다 모든 챔피언의 보스 공격력을 " + c,
       {"0", "2", "4"},
       "</color>씩 증가시킵니다."},
      {4,
       "적에게 군중제어를 효과를 가하면 " + c + "x",
       {"0", "0.2", "0.4", "0.6", "0.8", "1"},
       "</color> 계수로 추가 피해를 입힙니다."},
      {5, "보스 미니언 처치시 " + c, {"0", "2", "4"}, "</color> 골드를 지급 받습니다."},
      {6, "10레벨마다 " + c, {"0", "2", "4"}, "</color> 골드를 지급 받습니다."},
      {7,
       "모든 챔피언의 공격속도를 " + c,
       {"0", "2", "4", "6", "8", "10"},
       "%</color> 증가시킵니다."},
      {8, "20레벨마다 모든 챔피언의 공격력을 " + c, {"0", "1", "2"}, "</color>씩 증가시킵니다."},
      {10, "게임 시작시 " + c, {"0", "5", "10"}, "</color> 골드를 추가로 지급받습니다."},
      {11, "20레벨에 무작위 기본 아이템을 " + c, {"0", "1", "2"}, "</color>개 지급받습니다."},
      {12,
       "게임 시작시 " + c,
       {"20", "15", "10"},
       "</color> 골드를 지불하고 비스킷을 지급받습니다."},
  };
  for (const Row& r : rows) {
    // Ties the table to the caps: a cap of 5 needs six values, levels 0 to 5. A changed cap stops
    // the test here and does not leave a level unchecked.
    ASSERT_EQ(r.values.size(), static_cast<size_t>(meta::Mastery::kCaps[r.index] + 1)) << r.index;
    for (size_t level = 0; level < r.values.size(); ++level)
      EXPECT_EQ(meta::Mastery::Description(r.index, static_cast<int32_t>(level)),
                r.prefix + r.values[level] + r.suffix)
          << "index " << r.index << " level " << level;
  }
  // Index 9's text is the scene's; unused indexes have none.
  for (int32_t index : {9, 13, 99, -1}) EXPECT_EQ(meta::Mastery::Description(index, 1), "");
}

}  // namespace
