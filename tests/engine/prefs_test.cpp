#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/prefs.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const char* name) {
  fs::path d = fs::temp_directory_path() / ("randef-prefs-" + std::to_string(::getpid()) + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

}  // namespace

TEST(Prefs, ValuesSurviveARestartWithTheirTypes) {
  fs::path dir = FreshDir("restart");
  {
    engine::Prefs p((dir / "prefs.ini").string());
    p.SetInt("Sound", 1);
    p.SetFloat("Volume", 0.35f);
    p.SetString("name\twith tab", "줄\n바꿈 \\ 값");
  }
  engine::Prefs again((dir / "prefs.ini").string());
  EXPECT_EQ(again.GetInt("Sound"), 1);
  EXPECT_FLOAT_EQ(again.GetFloat("Volume"), 0.35f);
  EXPECT_EQ(again.GetString("name\twith tab"), "줄\n바꿈 \\ 값");
  // A key of another type, or a missing key, reads the default.
  EXPECT_EQ(again.GetInt("Volume", 7), 7);
  EXPECT_EQ(again.GetFloat("missing", 2.5f), 2.5f);
  EXPECT_FALSE(again.HasKey("missing"));
  fs::remove_all(dir);
}

TEST(Prefs, ACrashMidWriteKeepsThePreviousValues) {
  fs::path dir = FreshDir("crash");
  std::string path = (dir / "prefs.ini").string();
  {
    engine::Prefs p(path);
    p.SetInt("Sound", 0);
    p.SetFloat("Volume", 0.8f);
  }
  // A write that died before it replaced the file leaves a partial new file beside it.
  {
    std::ofstream partial(path + ".tmp");
    partial << "i\tSound\t1\nf\tVol";
  }
  engine::Prefs after(path);
  EXPECT_EQ(after.GetInt("Sound", -1), 0);
  EXPECT_FLOAT_EQ(after.GetFloat("Volume"), 0.8f);
  // The next change writes a whole file again and replaces the stale partial one.
  after.SetInt("Sound", 1);
  engine::Prefs later(path);
  EXPECT_EQ(later.GetInt("Sound"), 1);
  EXPECT_FLOAT_EQ(later.GetFloat("Volume"), 0.8f);
  fs::remove_all(dir);
}

TEST(Prefs, AWriteThatCannotHappenSaysSoAndLeavesTheFileAlone) {
  fs::path dir = FreshDir("fail");
  std::string path = (dir / "prefs.ini").string();
  {
    engine::Prefs p(path);
    p.SetInt("Sound", 1);
  }
  // The new file can't be made where a folder of its name stands.
  fs::create_directories(path + ".tmp");
  engine::Prefs p(path);
  p.SetInt("Sound", 0);  // kept in memory
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(p.GetInt("Sound"), 0);
  engine::Prefs reread(path);
  EXPECT_EQ(reread.GetInt("Sound"), 1);
  fs::remove_all(dir);
}

TEST(Prefs, TheEngineKeepsThemInItsDataFolder) {
  fs::path dir = FreshDir("engine");
  {
    engine::EngineOptions o;
    o.dataDir = dir.string();
    engine::Engine e(o);
    e.prefs().SetFloat("Volume", 0.5f);
  }
  engine::EngineOptions o;
  o.dataDir = dir.string();
  engine::Engine e(o);
  EXPECT_FLOAT_EQ(e.prefs().GetFloat("Volume"), 0.5f);
  // Without a data folder nothing is stored.
  engine::Engine none;
  none.prefs().SetInt("Sound", 1);
  engine::Engine none2;
  EXPECT_FALSE(none2.prefs().HasKey("Sound"));
  fs::remove_all(dir);
}
