#include "engine/game_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "tests/engine/test_files.h"

namespace {

// A file that can't be opened gives an empty list, so a missing record shows up as a wrong number
// of lines.
std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(GameServicesTest, EveryCallIsRecordedToTheDataFolderAndTheTrace) {
  TempDir dir;
  engine::EngineOptions o;
  o.dataDir = dir.path.string();
  engine::Engine e(o);
  e.trace().SetKeep(true);
  engine::GameServices& s = engine::Services(e);
  EXPECT_EQ(&s, &engine::Services(e));  // one per engine instance

  std::vector<bool> done;
  // The quotes in the id check that it is escaped in the written JSON.
  s.ReportProgress("level_\"10\"", 100.0, [&](bool ok) { done.push_back(ok); });
  s.ReportScore(37, "stage40_fixed", [&](bool ok) { done.push_back(ok); });
  s.IncrementEvent("craft", 2);
  // Both answers are already here although no step has run, unlike those for sign-in and saved
  // games.
  EXPECT_EQ(done, (std::vector<bool>{true, true}));

  const auto& local = dynamic_cast<engine::LocalGameServices&>(s);
  EXPECT_EQ(local.path(), dir.File("game-services.jsonl"));
  EXPECT_EQ(
      FileLines(local.path()),
      (std::vector<std::string>{R"({"call":"ReportProgress","id":"level_\"10\"","progress":100})",
                                R"({"call":"ReportScore","id":"stage40_fixed","score":37})",
                                R"({"call":"IncrementEvent","id":"craft","steps":2})"}));
  // A traced line carries the same fields as the file, preceded by frame, time and kind. Both f
  // and t are 0 because the engine hasn't stepped.
  auto traced = e.trace().Lines("services");
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_EQ(traced[1],
            R"({"f":0,"t":0,"e":"services","call":"ReportScore","id":"stage40_fixed","score":37})");
  ASSERT_EQ(local.calls().size(), 3u);
  EXPECT_EQ(local.calls()[1].value, 37.0);

  // The record grows over runs: a second engine on the same folder appends.
  engine::Engine again(o);
  engine::Services(again).ReportScore(40, "stage40_fixed");
  EXPECT_EQ(FileLines(local.path()).size(), 4u);
}

TEST(GameServicesTest, WithoutADataFolderOnlyTheTraceRecordsAndFailuresAreReported) {
  engine::Engine e;
  e.trace().SetKeep(true);
  engine::GameServices& s = engine::Services(e);
  bool ok = false;
  s.ReportScore(5, "board", [&](bool r) { ok = r; });
  EXPECT_TRUE(ok);
  EXPECT_EQ(e.trace().Lines("services").size(), 1u);
  EXPECT_EQ(dynamic_cast<engine::LocalGameServices&>(s).path(), "");

  // A progress that is no percentage is refused.
  for (double bad : {-1.0, 100.5, std::nan("")}) {
    ok = true;
    s.ReportProgress("a", bad, [&](bool r) { ok = r; });
    EXPECT_FALSE(ok) << bad;
  }
  EXPECT_EQ(e.trace().Lines("services").size(), 1u);

  // A folder that can't be written: traced, told as a failure.
  engine::EngineOptions o;
  o.dataDir = "/nonexistent/randef";
  engine::Engine broken(o);
  // Starts as the opposite of the expected result, so only an answer can turn it false.
  ok = true;
  engine::Services(broken).ReportProgress("a", 100.0, [&](bool r) { ok = r; });
  EXPECT_FALSE(ok);
}

TEST(GameServicesTest, ATestCanPutItsOwnServicesIn) {
  struct Counting : engine::LocalGameServices {
    using LocalGameServices::LocalGameServices;
    int n = 0;
    void ReportProgress(const std::string&, double, Done) override { ++n; }
    void ReportScore(int64_t, const std::string&, Done) override { ++n; }
    void IncrementEvent(const std::string&, uint32_t) override { ++n; }
    bool LocalUserAuthenticated() const override { return true; }
  };
  engine::Engine e;
  auto counting = std::make_unique<Counting>(e);
  // The plain pointer is taken before the move, since the engine owns the object afterwards and
  // the test still has to read its counter.
  Counting* c = counting.get();
  engine::SetGameServices(e, std::move(counting));
  engine::Services(e).IncrementEvent("x", 1);
  EXPECT_EQ(c->n, 1);
}

}  // namespace

namespace {

// ---- sign-in and saved games ----

struct Services {
  // The order of these members matters: the engine's options need the folder, and the reference
  // needs the engine. Destruction runs the other way, so the engine goes before the folder object.
  TempDir dir;
  engine::Engine e{Options(dir)};
  engine::LocalGameServices& s = dynamic_cast<engine::LocalGameServices&>(engine::Services(e));
  static engine::EngineOptions Options(const TempDir& d) {
    engine::EngineOptions o;
    o.dataDir = d.path.string();
    return o;
  }
  Services() {
    e.trace().SetKeep(true);
    // The flag enables saved games; with false, opening one fails.
    s.Activate({true});
  }
  // The callback writes to locals of this method, so the answer has to arrive within the two steps
  // below. A request made between steps is answered in the second of them, because the first still
  // counts as the frame it was asked in.
  engine::SavedGame Open(const std::string& name, engine::SavedGameStatus* status = nullptr) {
    engine::SavedGame got;
    bool answered = false;
    s.OpenSavedGame(name, [&](engine::SavedGameStatus st, const engine::SavedGame& g) {
      answered = true;
      if (status) *status = st;
      got = g;
    });
    EXPECT_FALSE(answered);  // never inside the call
    e.StepFixed(1);
    EXPECT_FALSE(answered);  // nor in the frame it was asked in
    e.StepFixed(1);
    EXPECT_TRUE(answered);
    return got;
  }
  std::pair<engine::SavedGameStatus, std::string> Read(const engine::SavedGame& g) {
    // This value stays if no answer comes; the "?" tells that case from a read that succeeded with
    // empty data.
    std::pair<engine::SavedGameStatus, std::string> r{engine::SavedGameStatus::Failure, "?"};
    s.ReadSavedGame(g, [&](engine::SavedGameStatus st, const std::string& d) { r = {st, d}; });
    e.StepFixed(2);
    return r;
  }
};

TEST(GameServicesTest, AnswersComeInALaterFrameAndEachOperationCanFailOrNeverAnswer) {
  struct Case {
    const char* mode;
    int answers;   // answers after a few frames
    bool success;  // of the one given
  };
  // A failing operation still answers once, with false, whereas "never" leaves the callback
  // uncalled. Five steps go well beyond the second one, where an answer is due.
  for (const Case& c : {Case{"answer", 1, true}, Case{"fail", 1, false}, Case{"never", 0, false}}) {
    SCOPED_TRACE(c.mode);
    Services w;
    w.e.config().Set("services.local.signIn", c.mode);
    w.e.config().Set("services.local.open", c.mode);
    std::vector<bool> signIns, opens;
    w.s.Authenticate([&](bool ok) { signIns.push_back(ok); });
    w.s.OpenSavedGame("data", [&](engine::SavedGameStatus st, const engine::SavedGame&) {
      opens.push_back(st == engine::SavedGameStatus::Success);
    });
    EXPECT_TRUE(signIns.empty());
    EXPECT_TRUE(opens.empty());
    w.e.StepFixed(5);
    ASSERT_EQ(signIns.size(), static_cast<size_t>(c.answers));
    ASSERT_EQ(opens.size(), static_cast<size_t>(c.answers));
    if (c.answers) {
      EXPECT_EQ(signIns[0], c.success);
      EXPECT_EQ(opens[0], c.success);
    }
  }
}

TEST(GameServicesTest, ASavedGameOpensEmptyThenHoldsWhatWasCommitted) {
  Services w;
  engine::SavedGameStatus status{};
  engine::SavedGame g = w.Open("data", &status);
  ASSERT_EQ(status, engine::SavedGameStatus::Success);
  EXPECT_EQ(g.playedTimeMs, 0);
  // A name that was never committed opens successfully with no data, so a first start isn't an
  // error.
  EXPECT_EQ(w.Read(g), std::make_pair(engine::SavedGameStatus::Success, std::string()));

  // The length is given because the data begins with a zero byte, at which a plain literal would
  // end. The 11 bytes also hold a newline and 0xFF, so they check that the content is stored
  // unchanged after the header line.
  const std::string bytes("\x00\x01 binary\n\xff", 11);
  bool written = false;
  w.s.CommitSavedGame(g, bytes, "Saved game at now", 1234,
                      [&](engine::SavedGameStatus st, const engine::SavedGame&) {
                        written = st == engine::SavedGameStatus::Success;
                      });
  w.e.StepFixed(2);
  EXPECT_TRUE(written);
  // The commit closed it: reading needs a new open.
  EXPECT_EQ(w.Read(g).first, engine::SavedGameStatus::Failure);
  g = w.Open("data");
  EXPECT_EQ(g.playedTimeMs, 1234);
  EXPECT_EQ(g.description, "Saved game at now");
  EXPECT_EQ(w.Read(g).second, bytes);
  // Kept in the data folder's cloud.
  EXPECT_TRUE(std::filesystem::exists(w.dir.File("cloud/data")));
  // Deleting acts inside the call, so no step is needed before looking for the file.
  w.s.DeleteSavedGame(g);
  EXPECT_FALSE(std::filesystem::exists(w.dir.File("cloud/data")));
}

TEST(GameServicesTest, AConflictKeepsTheVersionWithTheLongestPlayedTime) {
  for (int64_t other : {int64_t{10}, int64_t{99999}}) {
    SCOPED_TRACE(other);
    Services w;
    std::filesystem::create_directories(w.dir.File("cloud"));
    // A stored game is one line of JSON followed by the raw data. The competing version lies
    // beside it under the same name with .conflict added.
    std::ofstream(w.dir.File("cloud/data"), std::ios::binary)
        << R"({"description":"here","playedTimeMs":5000})"
        << "\nmine";
    std::ofstream(w.dir.File("cloud/data.conflict"), std::ios::binary)
        << R"({"description":"there","playedTimeMs":)" << other << "}\ntheirs";
    engine::SavedGame g = w.Open("data");
    EXPECT_EQ(g.playedTimeMs, std::max<int64_t>(5000, other));
    // With 10 against 5000 the local "mine" stays; with 99999 "theirs" replaces it. Opening also
    // removes the conflict file, so the choice is made once.
    EXPECT_EQ(w.Read(g).second, other > 5000 ? "theirs" : "mine");
    EXPECT_FALSE(std::filesystem::exists(w.dir.File("cloud/data.conflict")));
  }
}

TEST(GameServicesTest, SavedGamesRefuseWhatTheyCanNotServe) {
  struct Case {
    const char* name;
    std::function<void(Services&)> setUp;
    std::string saveName;
  };
  // The name becomes a file name in the cloud folder, so one that would lead out of it, start with
  // a dot or be empty is refused. The damaged file lacks the JSON line that must come first.
  const Case cases[] = {
      {"saved games not enabled", [](Services& w) { w.s.Activate({false}); }, "data"},
      {"a path for a name", [](Services&) {}, "../prefs.ini"},
      {"a hidden name", [](Services&) {}, ".data"},
      {"an empty name", [](Services&) {}, ""},
      {"a damaged saved game",
       [](Services& w) {
         std::filesystem::create_directories(w.dir.File("cloud"));
         std::ofstream(w.dir.File("cloud/data")) << "no description line";
       },
       "data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Services w;
    c.setUp(w);
    // Starts as Success, so the expected Failure can only come from the answer.
    engine::SavedGameStatus status = engine::SavedGameStatus::Success;
    engine::SavedGame g = w.Open(c.saveName, &status);
    EXPECT_EQ(status, engine::SavedGameStatus::Failure);
    EXPECT_EQ(w.Read(g).first, engine::SavedGameStatus::Failure);
  }
  // A game never opened is neither read nor written.
  Services w;
  engine::SavedGame forged;
  forged.name = "data";
  // An id that no open has handed out. Knowing the name isn't enough: the read and the commit both
  // fail, and no file is created.
  forged.openId = 42;
  EXPECT_EQ(w.Read(forged).first, engine::SavedGameStatus::Failure);
  bool ok = true;
  w.s.CommitSavedGame(forged, "x", "", 0,
                      [&](engine::SavedGameStatus st, const engine::SavedGame&) {
                        ok = st == engine::SavedGameStatus::Success;
                      });
  w.e.StepFixed(2);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(std::filesystem::exists(w.dir.File("cloud/data")));
}

TEST(GameServicesTest, TheScreensWriteAPageOfWhatWasRecordedAndOpenIt) {
  Services w;
  w.s.ReportProgress("level_<10>", 40.0);
  w.s.ReportProgress("level_<10>", 100.0);
  w.s.ReportScore(37, "stage40_fixed");
  // The lower score comes second, so a page showing 37 proves that the best score is listed and
  // not the latest.
  w.s.ReportScore(12, "stage40_fixed");
  w.s.ShowAchievementsUI();
  w.s.ShowLeaderboardUI();
  ASSERT_EQ(w.e.app().openedUrls().size(), 2u);
  EXPECT_EQ(w.e.app().openedUrls()[0], "file://" + w.dir.File("achievements.html"));
  std::ifstream a(w.dir.File("achievements.html")), l(w.dir.File("leaderboards.html"));
  const std::string ach((std::istreambuf_iterator<char>(a)), {});
  const std::string lead((std::istreambuf_iterator<char>(l)), {});
  // The angle brackets of the id must appear escaped, or a browser would take them for a tag.
  EXPECT_NE(ach.find("<td>level_&lt;10&gt;</td><td>100</td>"), std::string::npos) << ach;
  EXPECT_NE(lead.find("<td>stage40_fixed</td><td>37</td>"), std::string::npos) << lead;
  EXPECT_EQ(lead.find("level_"), std::string::npos);
}

TEST(EnginePostTest, APostRunsInALaterFrameAfterItsDelayInUnscaledTime) {
  engine::Engine e;
  std::vector<uint64_t> ran;
  e.Post([&] { ran.push_back(e.frameCount()); });
  e.Post([&] { ran.push_back(e.frameCount()); }, 1.0f);
  e.SetTimeScale(0.0f);  // a frozen game still gets its answers
  EXPECT_TRUE(ran.empty());
  e.StepFixed(40);
  // The post without a delay waits for frame 1, not frame 0, which is the next to run. One second
  // is 30 steps of 1/30 s, even at time scale 0.
  EXPECT_EQ(ran, (std::vector<uint64_t>{1, 30}));
}

}  // namespace
