/*
 * The tests drive engine::Prefs through real files in a temporary folder: one object stores
 * values, another opens the same path, and the checks look at what the second one read. The
 * failure tests put something in the way first, such as a cut-off ".tmp" file, a folder under a
 * needed name or a tiny file size limit. A stored line is a type letter, the key and the value,
 * parted by tabs. Failures are seen through Save's result, the log function and the bytes left on
 * disk.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/prefs.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps test programs running side by side apart, and the name keeps the tests of
// one program apart. Old content is removed first because a loop may ask for the same name again.
// The caller removes the folder when done.
fs::path FreshDir(const char* name) {
  fs::path d = fs::temp_directory_path() / ("randef-prefs-" + std::to_string(::getpid()) + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Binary mode keeps line ends as stored, so results can be compared byte for byte. A file that
// can't be opened reads as an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A log function that keeps what it is told.
struct Logged {
  std::vector<std::string> lines;
  // The function holds a pointer to this object, so a Logged must outlive the Prefs that uses it
  // and stay where it is; the tests declare it first. The text is copied into a string because a
  // view may not outlast the call.
  engine::Prefs::LogFunction Function() {
    return [this](std::string_view text) { lines.emplace_back(text); };
  }
};

}  // namespace

TEST(Prefs, ValuesSurviveARestartWithTheirTypes) {
  fs::path dir = FreshDir("restart");
  {
    engine::Prefs p((dir / "prefs.ini").string());
    p.SetInt("Sound", 1);
    p.SetFloat("Volume", 0.35f);
    // The key holds a tab, which parts the fields, and the value holds a line break and a
    // backslash, so this passes only if both are escaped on writing and restored on reading.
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
    // The text stops inside the second line, and its Sound is 1 where the real file has 0, so
    // reading it by mistake would show below.
    partial << "i\tSound\t1\nf\tVol";
  }
  engine::Prefs after(path);
  EXPECT_FALSE(fs::exists(path + ".tmp")) << "the left file is removed at start";
  EXPECT_EQ(after.GetInt("Sound", -1), 0);
  EXPECT_FLOAT_EQ(after.GetFloat("Volume"), 0.8f);
  // The next change writes a whole file again and replaces the stale partial one.
  after.SetInt("Sound", 1);
  // The object that made the change is still alive, so the new value must have reached the disk in
  // SetInt itself, not in a destructor.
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
  // The folder has to survive the removal of leftovers at start, or the save below would succeed.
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
  // The first engine stays alive while the second is made, so a store shared between engines
  // without a folder would show here.
  none.prefs().SetInt("Sound", 1);
  engine::Engine none2;
  EXPECT_FALSE(none2.prefs().HasKey("Sound"));
  fs::remove_all(dir);
}

TEST(Prefs, AStoredFloatThatIsNotANumberKeepsTheDefaultAndIsLogged) {
  fs::path dir = FreshDir("nan");
  std::string path = (dir / "prefs.ini").string();
  // In the last value the file gets a backslash and a t, not a tab character.
  for (const char* value : {"nan", "-nan", "NAN(12)", "nan\\t"}) {
    SCOPED_TRACE(value);
    // The unnamed stream closes at the end of this statement, so the file is complete before Prefs
    // opens it.
    std::ofstream(path, std::ios::trunc) << "f\tVolume\t" << value << "\ni\tSound\t0\n";
    Logged log;
    engine::Prefs p(path, log.Function());
    EXPECT_FALSE(p.HasKey("Volume"));
    EXPECT_EQ(p.GetFloat("Volume", 1.0f), 1.0f);
    EXPECT_EQ(p.GetInt("Sound", 1), 0) << "the other lines are kept";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              "the preferences " + path + ": 'Volume' is not a number; its default is kept");
    // The next save writes the values it holds, and no NaN.
    p.SetInt("Sound", 1);
    EXPECT_EQ(Slurp(path), "i\tSound\t1\n");
  }
  fs::remove_all(dir);
}

TEST(Prefs, AFailedSaveIsLoggedWhereItHappensAndLeavesNoNewFile) {
  struct Case {
    const char* name;
    std::function<void(const std::string&path)> spoil, mend;
    const char* reason;
  };
  // The size limit belongs to the whole process, so the old one is kept to be put back; otherwise
  // later tests could not write past 16 bytes.
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  const Case cases[] = {
      {"the file's name is taken by a folder",
       [](const std::string& path) {
         // The inner folder makes the outer one non-empty, so a plain remove can't clear it away.
         fs::remove(path);
         fs::create_directories(path + "/inside");
       },
       [](const std::string&) {}, "can't replace {}: Is a directory"},
      {"the new file's name is taken by a folder",
       [](const std::string& path) { fs::create_directories(path + ".tmp"); },
       [](const std::string&) {}, "can't create {}.tmp: Is a directory"},
      {"the disk takes no more bytes",
       [before](const std::string&) {
         // By default this signal ends the process; ignored, the write fails with an error that
         // can be reported.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit small = before;
         // Lowering just the soft limit lets an ordinary process raise it again afterwards.
         small.rlim_cur = 16;
         ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
       },
       [before](const std::string&) { ::setrlimit(RLIMIT_FSIZE, &before); },
       "can't write {}.tmp: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = FreshDir("failed");
    std::string path = (dir / "prefs.ini").string();
    { engine::Prefs(path).SetString("name", "first"); }
    const std::string old = fs::is_regular_file(path) ? Slurp(path) : "";
    Logged log;
    engine::Prefs p(path, log.Function());
    c.spoil(path);
    p.SetString("name", "a value longer than the sixteen bytes a file may take");  // logs
    bool saved = p.Save();
    // Undone before the checks, since a failed ASSERT leaves the test at once.
    c.mend(path);
    EXPECT_FALSE(saved);
    // One line comes from SetString, which saves by itself, and one from Save.
    ASSERT_EQ(log.lines.size(), 2u) << "each failed save is logged";
    for (const std::string& line : log.lines)
      EXPECT_EQ(line, "the preferences " + path + " were not saved: " +
                          std::string(c.reason).replace(std::string(c.reason).find("{}"), 2, path));
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(Slurp(path), old) << "the old file stays";
    }
    // Asks for a regular file because in the second case a folder of that name is still there.
    EXPECT_FALSE(fs::is_regular_file(path + ".tmp")) << "no half-written file is left";
    fs::remove_all(dir);
  }
}
