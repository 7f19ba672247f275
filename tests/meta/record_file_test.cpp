// The player record's file, its serialised graph and the unreconciled mark.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/nrbf.h"
#include "engine/random.h"
#include "meta/data_manager.h"
#include "meta/mastery.h"
#include "tests/engine/nrbf_fixtures.h"
#include "tests/meta/record_fixture.h"

namespace fs = std::filesystem;
namespace n = engine::nrbf;
using namespace nrbf_fixtures;

namespace {

// Reads a known graph into each record and writes it out again. The bytes must come back equal,
// which covers member order, types and array lengths beyond the values checked one by one.
TEST(DataManagerTest, TheFixtureGraphsReadIntoTheRecordsAndAreWrittenBack) {
  n::ClassObject g;
  std::string error;
  const std::string fixture = DataSetFixture(kOurLibrary, -7);
  ASSERT_TRUE(n::Read(fixture, g, error)) << error;
  meta::DataSet d;
  ASSERT_TRUE(meta::DataManager::FromGraph(g, d, error)) << error;
  // The file holds the stored (masked) values as they are.
  EXPECT_EQ(d.clear.stored(), Seq(100, 1000));
  EXPECT_EQ(d.currentSkins.stored(), Seq(100, -50));
  ASSERT_EQ(d.skins.size(), 100u);
  for (int32_t k = 0; k < 100; ++k) EXPECT_EQ(d.skins[k].stored(), Seq(100, k * 100));
  EXPECT_EQ(d.skinCoin.stored(), -7);
  EXPECT_FALSE(d.firstSave);
  EXPECT_TRUE(d.saveState);
  // The getter takes the mask off a stored value: the first stored number is 1000, so the level
  // read is 1000 ^ kKeyValue.
  EXPECT_EQ(d.GetClear(0), 1000 ^ core::kKeyValue);
  EXPECT_EQ(n::Write(meta::DataManager::ToGraph(d)), fixture);

  const std::string mastery = MasteryFixture(kOurLibrary);
  ASSERT_TRUE(n::Read(mastery, g, error)) << error;
  meta::Mastery m;
  ASSERT_TRUE(meta::DataManager::FromGraph(g, m, error)) << error;
  EXPECT_EQ(m.mastery.stored(), Seq(100, 7, 3));
  EXPECT_EQ(m.point.stored(), 0x1234567);
  EXPECT_EQ(m.maxMastery.stored(), Seq(100, -1, -1));
  EXPECT_EQ(n::Write(meta::DataManager::ToGraph(m)), mastery);
}

// Each case damages one member of a well-formed graph and names the text its error must hold, so a
// refusal for some other reason fails too.
TEST(DataManagerTest, AGraphOfAnotherShapeIsUnreadableAndChangesNothing) {
  n::ClassObject good;
  std::string error;
  ASSERT_TRUE(n::Read(DataSetFixture("any"), good, error)) << error;
  // Returns a reference, so a case can change the member in place. A name that isn't in the graph
  // throws, so a misspelt case can't pass as one that was refused.
  auto member = [](n::ClassObject& g, const char* name) -> n::MemberValue& {
    for (auto& m : g.members)
      if (m.name == name) return m.value;
    throw std::logic_error(name);
  };
  struct Case {
    const char* name;
    std::function<void(n::ClassObject&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"another class", [](n::ClassObject& g) { g.className = "Mastery"; }, "not a 'DataSet'"},
      {"a member missing", [](n::ClassObject& g) { g.members.pop_back(); },
       "no member 'saveState'"},
      {"an unknown member",
       [](n::ClassObject& g) {
         g.members.push_back({"extra", 1});
       },
       "unknown member"},
      {"a member of another type", [&](n::ClassObject& g) { member(g, "skinCoin") = true; },
       "not an Int32"},
      {"an array where an array of arrays belongs",
       [&](n::ClassObject& g) { member(g, "skins") = n::IntArray(Seq(100, 0)); },
       "not an Int32[][]"},
      {"a short array",
       [&](n::ClassObject& g) { std::get<n::IntArray>(member(g, "clear"))->pop_back(); },
       "99 values"},
      {"a long array",
       [&](n::ClassObject& g) { std::get<n::IntArray>(member(g, "currentSkins"))->push_back(1); },
       "101 values"},
      {"a null array", [&](n::ClassObject& g) { member(g, "clear") = n::IntArray(); }, "is null"},
      {"a null array of arrays", [&](n::ClassObject& g) { member(g, "skins") = n::JaggedArray(); },
       "is null"},
      {"a short array of arrays",
       [&](n::ClassObject& g) { std::get<n::JaggedArray>(member(g, "skins"))->pop_back(); },
       "99 arrays"},
      {"a short inner array",
       [&](n::ClassObject& g) { (*std::get<n::JaggedArray>(member(g, "skins")))[42]->pop_back(); },
       "[42] holds 99"},
      {"a null inner array",
       [&](n::ClassObject& g) { (*std::get<n::JaggedArray>(member(g, "skins")))[7].reset(); },
       "[7] is null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    n::ClassObject g = good;
    c.damage(g);
    meta::DataSet d = FreshRecord();
    // Comparing the whole record as bytes catches a partial fill: with skins[42] too short, the
    // arrays before it must not have been copied in already.
    const std::string before = n::Write(meta::DataManager::ToGraph(d));
    EXPECT_FALSE(meta::DataManager::FromGraph(g, d, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(n::Write(meta::DataManager::ToGraph(d)), before);
  }
}

// Follows one record from the setters to the file and back through a load, checking the raw
// numbers in the file as well as the values read.
TEST(RecordFileTest, ASavedFileHoldsMaskedValuesOnlyAndLoadsBack) {
  RecordWorld w;
  meta::DataSet d = FreshRecord();
  d.SetSkinCoin(3);
  d.SetClear(5, 40);
  d.SetSkin(4, 2, 777);
  d.SetCurrentSkin(4, 2);
  ASSERT_TRUE(d.SaveData(*w.e));
  // A successful save clears the flag on the record itself, and the file must hold the cleared
  // flag too.
  EXPECT_FALSE(d.firstSave);

  n::ClassObject g;
  std::string error;
  ASSERT_TRUE(n::Read(w.RecordBytes(), g, error)) << error;
  EXPECT_EQ(g.className, "DataSet");
  EXPECT_EQ(std::get<int32_t>(g.Find("skinCoin")->value), 3 ^ core::kKeyValue);
  const auto& clear = *std::get<n::IntArray>(g.Find("clear")->value);
  EXPECT_EQ(clear[5], 40 ^ core::kKeyValue);
  EXPECT_EQ(clear[6], core::kKeyValue);  // a masked 0
  EXPECT_EQ((*(*std::get<n::JaggedArray>(g.Find("skins")->value))[4])[2], 777 ^ core::kKeyValue);
  EXPECT_FALSE(std::get<bool>(g.Find("firstSave")->value));
  // Every number of the file is the record's value through the mask.
  const auto& current = *std::get<n::IntArray>(g.Find("currentSkins")->value);
  const auto& skins = *std::get<n::JaggedArray>(g.Find("skins")->value);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(clear[i] ^ core::kKeyValue, d.GetClear(i)) << i;
    ASSERT_EQ(current[i] ^ core::kKeyValue, d.GetCurrentSkin(i)) << i;
    // XOR with the same key undoes itself, so one formula checks a stored number against the
    // getter in either direction.
    for (int j = 0; j < 100; ++j) ASSERT_EQ((*skins[i])[j] ^ core::kKeyValue, d.GetSkin(i, j));
  }

  meta::DataSet fresh;
  // LoadData puts its result in the engine's global data, so the checks below read `w.g().data`
  // and not `fresh`.
  fresh.LoadData(*w.e);
  const auto& loaded = *w.g().data;
  EXPECT_EQ(loaded.SkinCoin(), 3);
  EXPECT_EQ(loaded.GetClear(5), 40);
  EXPECT_EQ(loaded.GetSkin(4, 2), 777);
  EXPECT_EQ(loaded.GetCurrentSkin(4), 2);
  // Index 99 holds the stamp ResetData drew for the kind; it has to survive the round trip, since
  // a load without it resets the record.
  EXPECT_EQ(loaded.GetSkin(4, 99), d.GetSkin(4, 99));
  EXPECT_FALSE(loaded.firstSave);
  EXPECT_FALSE(loaded.unreconciled());
}

TEST(RecordFileTest, LoadingGivesAFreshMarkedRecordUnlessTheFileIsGoodAndKeepsBadFiles) {
  std::string stampless;
  {
    meta::DataSet d = FreshRecord();
    // Clearing the stamp of kind 0 alone is enough to have the load discard the record, though the
    // graph itself reads well.
    d.SetSkin(0, 99, 0);
    d.SetSkinCoin(12);
    d.firstSave = false;
    stampless = n::Write(meta::DataManager::ToGraph(d));
  }
  std::string good;
  {
    meta::DataSet d = FreshRecord();
    d.SetSkinCoin(12);
    d.firstSave = false;
    good = n::Write(meta::DataManager::ToGraph(d));
  }
  struct Case {
    const char* name;
    std::optional<std::string> file;
    bool fresh;       // a fresh record (coins 0)
    bool firstSave;   // still never saved
    bool movedAside;  // the file kept as "<file>.unreadable"
  };
  const Case cases[] = {
      {"no file", std::nullopt, true, true, false},
      {"garbage", std::string("not a record"), true, true, true},
      {"a mastery graph", MasteryFixture("x"), true, true, true},
      {"a cut record", good.substr(0, good.size() / 2), true, true, true},
      // Reset and saved at once: firstSave is cleared by the save, so only the mark keeps a
      // signed-in start from uploading it.
      {"no stamp", stampless, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordWorld w;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadData opens the file. With no file the folder stays empty.
    if (c.file) std::ofstream(w.RecordPath(), std::ios::binary) << *c.file;
    meta::DataSet fresh;
    fresh.LoadData(*w.e);
    const auto& d = *w.g().data;
    EXPECT_EQ(d.SkinCoin(), c.fresh ? 0 : 12);
    // The replacement record must carry a stamp of its own, or the next load would reset it again.
    EXPECT_NE(d.GetSkin(0, 99), 0);
    EXPECT_EQ(d.firstSave, c.firstSave);
    EXPECT_TRUE(d.unreconciled());
    EXPECT_TRUE(fs::exists(w.MarkPath()));
    // Only a file that can't be read as a record is kept aside. The one without a stamp reads well
    // and is replaced by the save that follows the reset.
    EXPECT_EQ(fs::exists(w.RecordPath() + ".unreadable"), c.movedAside);
    if (c.movedAside) {
      EXPECT_EQ(RecordWorld::Read(w.RecordPath() + ".unreadable"), *c.file);
    }
    // The mark survives a restart.
    w.Restart();
    // Where firstSave is still set nothing was saved, so another load would mark a fresh record
    // anyway and say nothing about the mark on disk.
    if (!c.firstSave) {
      meta::DataSet again;
      again.LoadData(*w.e);
      EXPECT_TRUE(w.g().data->unreconciled());
    }
  }
  // A good file loads as it is, unmarked.
  RecordWorld w;
  std::ofstream(w.RecordPath(), std::ios::binary) << good;
  meta::DataSet fresh;
  fresh.LoadData(*w.e);
  EXPECT_EQ(w.g().data->SkinCoin(), 12);
  EXPECT_FALSE(w.g().data->unreconciled());
  EXPECT_FALSE(fs::exists(w.MarkPath()));
}

// Both bad files must outlive the loads: the first takes the plain suffix and the second gets a
// number, so neither overwrites the other.
TEST(RecordFileTest, ASecondUnreadableFileIsKeptBesideTheFirst) {
  RecordWorld w;
  for (const char* bytes : {"first", "second"}) {
    std::ofstream(w.RecordPath(), std::ios::binary) << bytes;
    meta::DataSet fresh;
    fresh.LoadData(*w.e);
  }
  EXPECT_EQ(RecordWorld::Read(w.RecordPath() + ".unreadable"), "first");
  EXPECT_EQ(RecordWorld::Read(w.RecordPath() + ".unreadable.2"), "second");
}

// A save goes through a temporary file beside the record, so when that step fails the record on
// disk must still hold its earlier bytes.
TEST(RecordFileTest, AFailedSaveKeepsTheOldFileAndIsLoggedAndReturned) {
  RecordWorld w;
  meta::DataSet d = FreshRecord();
  d.SetSkinCoin(1);
  ASSERT_TRUE(d.SaveData(*w.e));
  const std::string old = w.RecordBytes();
  // The temporary file can't be made: a folder stands in its place.
  fs::create_directories(w.RecordPath() + ".tmp/x");
  // Changing the coins makes the two states differ, so a save that wrote anything to the record
  // file would show in the byte comparison.
  d.SetSkinCoin(2);
  EXPECT_FALSE(d.SaveData(*w.e));
  EXPECT_EQ(w.RecordBytes(), old);
  EXPECT_TRUE(w.Traced("the player record was not saved"));
  EXPECT_EQ(d.SkinCoin(), 2);  // the record in memory is as it was
}

// A child process saves one record over and over; it is killed at random moments. The file
// left always loads as the old record or the new one.
TEST(RecordFileTest, AKillMidSaveLeavesTheOldOrTheNewRecord) {
  RecordWorld w;
  // Different seeds draw different stamps, and the coins tell the records apart: 111 is the old
  // one, 222 the new one.
  meta::DataSet oldRecord = FreshRecord(1);
  oldRecord.SetSkinCoin(111);
  meta::DataSet newRecord = FreshRecord(2);
  newRecord.SetSkinCoin(222);
  // Puts a distinct value in each of the 100 inner arrays, so a file mixing the two records would
  // be caught even if its coins were right.
  for (int i = 0; i < 100; ++i) newRecord.SetSkin(i, 50, i + 1);
  ASSERT_TRUE(oldRecord.SaveData(*w.e));

  // The fixed seed repeats the delays from run to run; where a kill lands still depends on the
  // system's scheduling.
  engine::Random random(77);
  int sawNew = 0;
  for (int round = 0; round < 25; ++round) {
    // Every round starts from the old record again, so coins of 222 can only come from this
    // round's child.
    ASSERT_TRUE(oldRecord.SaveData(*w.e));
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The child must not leave this loop: returning would run the rest of the test twice and
      // remove the data folder the parent still uses.
      for (;;) newRecord.SaveData(*w.e);
    }
    // Up to 20 ms, so a kill may come before the child's first save is done, in the middle of one,
    // or after several.
    std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, 20000)));
    ::kill(child, SIGKILL);
    // Waiting for the child reaps it and makes sure no writer is left when the parent loads the
    // file.
    int status = 0;
    ::waitpid(child, &status, 0);
    meta::DataSet fresh;
    fresh.LoadData(*w.e);
    const auto& d = *w.g().data;
    // A file that failed to load would be replaced by a fresh marked record, so the mark tells a
    // torn file from a good one.
    ASSERT_FALSE(d.unreconciled()) << "round " << round << ": the file did not load";
    ASSERT_TRUE(d.SkinCoin() == 111 || d.SkinCoin() == 222) << d.SkinCoin();
    if (d.SkinCoin() == 222) {
      ++sawNew;
      for (int i = 0; i < 100; ++i) ASSERT_EQ(d.GetSkin(i, 50), i + 1);
    }
  }
  // If no round saw the new record, every kill came before a save was complete and the test would
  // have shown nothing about replacing the file.
  EXPECT_GT(sawNew, 0);
}

}  // namespace
