#include "engine/game_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/test_files.h"

namespace {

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
  s.ReportProgress("level_\"10\"", 100.0, [&](bool ok) { done.push_back(ok); });
  s.ReportScore(37, "stage40_fixed", [&](bool ok) { done.push_back(ok); });
  s.IncrementEvent("craft", 2);
  EXPECT_EQ(done, (std::vector<bool>{true, true}));

  const auto& local = dynamic_cast<engine::LocalGameServices&>(s);
  EXPECT_EQ(local.path(), dir.File("game-services.jsonl"));
  EXPECT_EQ(
      FileLines(local.path()),
      (std::vector<std::string>{R"({"call":"ReportProgress","id":"level_\"10\"","progress":100})",
                                R"({"call":"ReportScore","id":"stage40_fixed","score":37})",
                                R"({"call":"IncrementEvent","id":"craft","steps":2})"}));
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
  Counting* c = counting.get();
  engine::SetGameServices(e, std::move(counting));
  engine::Services(e).IncrementEvent("x", 1);
  EXPECT_EQ(c->n, 1);
}

}  // namespace
