#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/runner.h"
#include "engine/enet/enet_room.h"
#include "engine/sdl/window.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> Lines() const {
    std::vector<std::string> r;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) r.push_back(l);
    return r;
  }
  // Trace lines of kind `e`.
  std::vector<std::string> Kind(const std::string& e) const {
    std::vector<std::string> r;
    for (const auto& l : Lines())
      if (l.find("\"e\":\"" + e + "\"") != std::string::npos) r.push_back(l);
    return r;
  }
};

class RunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test runs on one machine (two build folders) apart.
    dir_ = fs::path(testing::TempDir()) /
           ("randef_runner_" + std::to_string(::getpid()) + "_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  // Runs the command in-process; `--data` points into the test's folder unless given.
  Result Run(std::vector<std::string> args) const {
    bool hasData = false;
    for (const auto& a : args) hasData |= a.rfind("--data", 0) == 0;
    if (!hasData) args.insert(args.begin(), {"--data", Path("data")});
    std::ostringstream out, err;
    Result r;
    r.status = app::Main(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  fs::path dir_;
};

bool Has(const std::vector<std::string>& lines, const std::string& needle) {
  for (const auto& l : lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

// A shell command line; its standard error comes with its output.
Result RunCommand(const std::string& line) {
  std::string cmd = line + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// The built executable, as a user starts it; `env` goes before it on the shell's line.
Result RunBinary(const std::string& args, const std::string& env = "") {
  return RunCommand(env + " " RANDEF_BINARY_DIR "/app/randef " + args);
}

TEST_F(RunnerTest, BadArgumentsAreNamedAndExitWith2) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "abc"},
       "--seed expects a whole number from 0 to 18446744073709551615, got 'abc'"},
      {{"--seed", "-1"}, "--seed expects a whole number from 0 to 18446744073709551615, got '-1'"},
      {{"--seed", "99999999999999999999"},
       "--seed expects a whole number from 0 to 18446744073709551615, got '99999999999999999999'"},
      {{"--frames", "1.5"}, "--frames expects a whole number of frames, 0 or more, got '1.5'"},
      {{"--frames=-3"}, "--frames expects a whole number of frames, 0 or more, got '-3'"},
      {{"--platform", "tablet"}, "--platform expects phone or desktop, got 'tablet'"},
      {{"--ads", "sometimes"}, "--ads expects succeed, fail or late, got 'sometimes'"},
      {{"--room", "localhost"},
       "--room expects HOST:PORT with a port from 1 to 65535, got 'localhost'"},
      {{"--pace", "0"}, "--pace expects a whole number from 1 to 100, got '0'"},
      {{"--pace", "1.5"}, "--pace expects a whole number from 1 to 100, got '1.5'"},
      {{"--pace", "101"}, "--pace expects a whole number from 1 to 100, got '101'"},
      {{"--scene", ""}, "--scene needs a value"},
      {{"--trace"}, "--trace needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
  };
  for (const auto& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.error;
    EXPECT_EQ(r.err, std::string("randef: ") + c.error + "\nTry 'randef --help'.\n");
    EXPECT_EQ(r.out, "");
  }
  // What only the run can check.
  Result scene = Run({"--headless", "--scene", "NoSuchScene", "--frames", "1"});
  EXPECT_EQ(scene.status, 2);
  EXPECT_EQ(scene.err,
            "randef: there is no scene named 'NoSuchScene'; the scenes are: Ingame0, Ingame1, "
            "Ingame1000, "
            "Ingame2, Ingame3, Ingame4, Ingame40, Ingame41, Loading, MainMenu, Splash, Test\n");
  Result script = Run({"--headless", "--script", Path("missing.txt")});
  EXPECT_EQ(script.status, 2);
  EXPECT_EQ(script.err, "randef: " + Path("missing.txt") + ": can't be read\n");
  Result trace = Run({"--headless", "--trace", Path("no/such/dir/t.jsonl"), "--frames", "1"});
  EXPECT_EQ(trace.status, 2);
  EXPECT_EQ(trace.err,
            "randef: the trace file " + Path("no/such/dir/t.jsonl") + " can't be written\n");
  Write("file", "");
  Result data = Run({"--headless", "--data", Path("file/sub"), "--frames", "1"});
  EXPECT_EQ(data.status, 2);
  EXPECT_EQ(data.err.rfind("randef: the data folder " + Path("file/sub") + " can't be created", 0),
            0u)
      << data.err;
}

TEST_F(RunnerTest, OptionsParseInBothForms) {
  app::RunOptions o;
  std::string error;
  const std::vector<std::string> args = {
      "--headless",   "--paced",    "--seed=7",   "--frames",     "12",
      "--scene=Test", "--script",   "s.txt",      "--trace",      "-",
      "--data",       "d",          "--platform", "desktop",      "--verbose",
      "--summary",    "--ads=late", "--room",     "10.0.0.2:4000"};
  ASSERT_EQ(app::ParseArgs(args, o, error), app::ArgsResult::Run) << error;
  EXPECT_TRUE(o.headless && o.paced && o.verbose && o.summary);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.frames, 12);
  EXPECT_EQ(o.scene, "Test");
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.trace, "-");
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.platform, "desktop");
  EXPECT_EQ(o.adLoads, "late");
  EXPECT_EQ(o.room, "10.0.0.2:4000");
  app::RunOptions d;
  ASSERT_EQ(app::ParseArgs(std::vector<std::string>{}, d, error), app::ArgsResult::Run);
  EXPECT_FALSE(d.headless || d.summary);
  EXPECT_EQ(d.frames, -1);
  EXPECT_EQ(d.seed, 1u);
  EXPECT_EQ(d.platform, "phone");
  EXPECT_EQ(d.adLoads, "succeed");
  Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
}

TEST_F(RunnerTest, DefaultDataFolderFollowsXdgThenHome) {
  auto keep = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
  setenv("XDG_DATA_HOME", "/x/data", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(app::DefaultDataDir(), "/x/data/randef");
  setenv("XDG_DATA_HOME", "relative", 1);  // ignored, as the standard says
  EXPECT_EQ(app::DefaultDataDir(), "/home/u/.local/share/randef");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(app::DefaultDataDir(), "/home/u/.local/share/randef");
  unsetenv("HOME");
  EXPECT_EQ(app::DefaultDataDir(), "");
  app::RunOptions o;
  o.frames = 1;
  o.scene = "Test";
  // Headless, neither is needed: the run has a temporary folder of its own.
  o.headless = true;
  std::ostringstream out0, err0;
  EXPECT_EQ(app::Run(o, out0, err0), 0) << err0.str();
  // The window uses the user's folder: without either variable it refuses rather than writing
  // somewhere unexpected, and it makes the folder when it is missing.
  o.headless = false;
  if (engine::DisplayAvailable()) {
    std::ostringstream out, err;
    const int status = app::Run(o, out, err);
    // A virtual display under a loaded machine may refuse a connection now and then; the run
    // then goes headless, as it should, and says so: that is not the road under test here.
    const bool fellBack = err.str().rfind("randef: no display available", 0) == 0;
    if (!fellBack) {
      EXPECT_EQ(status, 2);
      EXPECT_EQ(err.str(),
                "randef: no user data folder: set HOME or XDG_DATA_HOME, or pass --data DIR\n");
      setenv("XDG_DATA_HOME", Path("xdg").c_str(), 1);
      std::ostringstream out2, err2;
      EXPECT_EQ(app::Run(o, out2, err2), 0) << err2.str();
      if (err2.str().rfind("randef: no display available", 0) != 0) {
        EXPECT_TRUE(fs::is_directory(Path("xdg") + "/randef"));
      }
    }
  }
  if (xdg)
    setenv("XDG_DATA_HOME", xdg->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (home) setenv("HOME", home->c_str(), 1);
}

TEST_F(RunnerTest, AMalformedScriptStopsTheRunBeforeFrame0) {
  std::string script = Write("bad.txt", "0 call Spawner Start\n5 tap 10 10 10\n");
  Result r = Run({"--headless", "--scene", "Test", "--script", script, "--trace", "-"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "randef: " + script + ": line 2: expected 'tap X Y'\n");
  EXPECT_EQ(r.out, "") << "nothing ran";
}

// The test scene end to end: template copies, a routine under a pause, trigger contacts, an
// animation event calling a method, a changing text, a tap and a script call.
TEST_F(RunnerTest, TheTestSceneRunsEndToEnd) {
  std::string script = Write("s.txt",
                             "# pause again by name while the last ball rolls\n"
                             "85 call Pause Pause\n"
                             "95 call Pause Resume\n"
                             "96 call Nobody Hit 1\n"
                             "200 quit\n");
  Result r =
      Run({"--headless", "--scene", "Test", "--script", script, "--trace", "-", "--frames", "400"});
  // The call to the missing object makes it 1, once the run is over.
  ASSERT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "randef: 1 script action could not be carried out\n");
  auto lines = r.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "{\"f\":0,\"t\":0,\"e\":\"scene\",\"name\":\"Test\"}");
  EXPECT_TRUE(Has(lines, "\"e\":\"text\",\"id\":3,\"obj\":\"scoreText\",\"text\":\"점수: 0\""))
      << r.out;

  // Three copies of the template, 0.5 s of game time apart: the game time stands still from
  // frame 11 to frame 40, so 0.5 s is reached on frame 45 and 1 s on frame 60.
  auto creates = r.Kind("create");
  ASSERT_EQ(creates.size(), 3u) << r.out;
  EXPECT_EQ(creates[0].find("{\"f\":0,\"t\":0,\"e\":\"create\""), 0u) << creates[0];
  EXPECT_EQ(creates[1].find("{\"f\":45,\"t\":0.5,"), 0u) << creates[1];
  EXPECT_EQ(creates[2].find("{\"f\":60,\"t\":1,"), 0u) << creates[2];
  for (const auto& c : creates)
    EXPECT_NE(c.find("\"obj\":\"TestBall\",\"template\":\"TestBall\""), std::string::npos);
  EXPECT_TRUE(Has(lines, "{\"f\":10,\"t\":0.333,\"e\":\"log\",\"text\":\"game time paused\"}"))
      << r.out;
  EXPECT_TRUE(Has(lines, "{\"f\":40,\"t\":0.367,\"e\":\"log\",\"text\":\"game time resumed\"}"))
      << r.out;

  // Each ball reaches the goal's trigger, is destroyed, the goal plays "Score", and the clip's
  // event calls AddPoint, which changes the text.
  EXPECT_EQ(r.Kind("destroy").size(), 3u) << r.out;
  auto scores = r.Kind("anim");
  int scoreAnims = 0;
  for (const auto& a : scores) scoreAnims += a.find("\"state\":\"Score\"") != std::string::npos;
  EXPECT_EQ(scoreAnims, 3) << r.out;
  auto calls = r.Kind("call");
  int events = 0;
  for (const auto& c : calls)
    events += c.find("\"method\":\"AddPoint\",\"args\":[],\"via\":\"event\"") != std::string::npos;
  EXPECT_EQ(events, 3) << r.out;
  EXPECT_TRUE(Has(lines, "\"text\":\"점수: 1\""));
  EXPECT_TRUE(Has(lines, "\"text\":\"점수: 3\""));
  // The script's calls, and the error of the one whose object is missing.
  EXPECT_TRUE(Has(lines, "{\"f\":85,") &&
              Has(lines, "\"method\":\"Pause\",\"args\":[],\"via\":\"script\""));
  EXPECT_TRUE(Has(lines, "script line 4: no active object named 'Nobody'"));
  // The scene quits once every ball is gone, before the script's quit.
  auto last = lines.back();
  EXPECT_NE(last.find("\"e\":\"log\",\"text\":\"quit\""), std::string::npos) << last;
  EXPECT_EQ(last.find("{\"f\":200,"), std::string::npos) << last;
}

TEST_F(RunnerTest, ATapTakesABallAway) {
  // The first ball is created at x = -3 and rolls 0.1 units a frame: on frame 5 its centre is
  // at x = -2.5, that is 110 pixels from the left edge, on the screen's middle row.
  std::string script = Write("tap.txt", "5 tap 110 640\n");
  Result r =
      Run({"--headless", "--scene", "Test", "--script", script, "--trace", "-", "--frames", "400"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto destroys = r.Kind("destroy");
  ASSERT_FALSE(destroys.empty()) << r.out;
  EXPECT_EQ(destroys[0].find("{\"f\":5,"), 0u) << destroys[0];
  EXPECT_EQ(r.Kind("destroy").size(), 3u);
  EXPECT_TRUE(Has(r.Lines(), "\"text\":\"점수: 2\""));
  EXPECT_FALSE(Has(r.Lines(), "\"text\":\"점수: 3\""));
}

TEST_F(RunnerTest, TheSameSeedGivesTheSameTrace) {
  // The battle, long enough to use the random generator; the traces go to files this time.
  auto read = [&](const std::string& file) {
    std::ifstream in(Path(file));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  const std::string args =
      "--headless --scene Ingame0 --seed 42 --frames 600 --data " + Path("data");
  for (const char* file : {"a.jsonl", "b.jsonl"}) {
    Result r = Run({"--headless", "--scene", "Ingame0", "--seed", "42", "--frames", "600",
                    "--trace", Path(file)});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  // Twice in this process (nothing of one run leaks into the next) and once in another.
  Result c = RunBinary(args + " --trace " + Path("c.jsonl"));
  EXPECT_EQ(c.status, 0) << c.out;
  std::string a = read("a.jsonl");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, read("b.jsonl"));
  EXPECT_EQ(a, read("c.jsonl"));
}

TEST_F(RunnerTest, AFailedScreenshotIsReportedAndTheRunGoesOn) {
  std::string shot = Path("no/such/dir/shot.png");
  std::string script = Write("shot.txt", "2 screenshot " + shot + "\n4 quit\n");
  Result r = Run({"--headless", "--scene", "Test", "--script", script, "--trace", "-"});
  EXPECT_EQ(r.status, 1) << r.err;
  auto logs = r.Kind("log");
  bool reported = false;
  for (const auto& l : logs)
    reported |= l.find("{\"f\":2,") == 0 &&
                l.find("script line 1: screenshot " + shot + " failed") != std::string::npos &&
                l.find("\"error\":true") != std::string::npos;
  EXPECT_TRUE(reported) << r.out;
  EXPECT_EQ(r.Lines().back().find("{\"f\":4,"), 0u) << "the run went on to the quit";
}

TEST_F(RunnerTest, TheExecutableRunsHeadlessAndRefusesBadArguments) {
  std::string data = " --data " + Path("data");
  Result ok = RunBinary("--headless --scene Test --frames 3 --trace -" + data);
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_EQ(ok.out.rfind("{\"f\":0,\"t\":0,\"e\":\"scene\",\"name\":\"Test\"}\n", 0), 0u) << ok.out;
  Result bad = RunBinary("--frames many" + data);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out,
            "randef: --frames expects a whole number of frames, 0 or more, got 'many'\n"
            "Try 'randef --help'.\n");
  // Without a display the window run says so in one line, goes on headless and says where it
  // got: 2 frames of 1/30 s.
  Result noDisplay =
      RunBinary("--scene Test --frames 2" + data, "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(noDisplay.status, 0) << noDisplay.out;
  EXPECT_EQ(noDisplay.out,
            "randef: no display available; running headless\n"
            "randef: ran 2 frames (0.1 s of game time) in scene Test\n");
}

TEST_F(RunnerTest, TheSplashIsTheFirstSceneAndLeadsIntoTheMainMenu) {
  for (const char* platform : {"phone", "desktop"}) {
    Result r = Run({"--headless", "--platform", platform, "--trace", "-", "--frames", "70"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto scenes = r.Kind("scene");
    ASSERT_EQ(scenes.size(), 2u) << platform << "\n" << r.out;
    EXPECT_NE(scenes[0].find(R"("name":"Splash")"), std::string::npos) << scenes[0];
    EXPECT_NE(scenes[1].find(R"("name":"MainMenu")"), std::string::npos) << scenes[1];
    EXPECT_TRUE(Has(r.Lines(), R"("obj":"VersionText","text":"Ver.1.0.0")"));
  }
}

}  // namespace

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(RunnerTest, ScriptActionsThatFailAtRunTimeEndTheRunWith1) {
  struct Case {
    std::string action;
    const char* error;  // the trace's error line; "" when the action works
  };
  const Case cases[] = {
      {"call Nobody Hit 1", "script line 1: no active object named 'Nobody' for Hit"},
      {"call Pause NoSuchMethod", "no method 'NoSuchMethod' on object 'Pause'"},
      {"call Pause Pause 1 2", "call Pause on 'Pause' (TestPause): takes 0 argument(s), got 2"},
      {"screenshot " + Path("no/such/dir/shot.png"), "script line 1: screenshot "},
      {"call Pause Pause", ""},
  };
  for (const Case& c : cases) {
    std::string script = Write("s.txt", "2 " + c.action + "\n6 quit\n");
    Result r = Run({"--headless", "--scene", "Test", "--script", script, "--trace", "-"});
    const bool fails = c.error[0] != '\0';
    EXPECT_EQ(r.status, fails ? 1 : 0) << c.action << "\n" << r.err;
    EXPECT_EQ(r.err, fails ? "randef: 1 script action could not be carried out\n" : "") << c.action;
    if (fails) {
      EXPECT_TRUE(Has(r.Kind("log"), c.error)) << c.action << "\n" << r.out;
    }
    ASSERT_FALSE(r.Lines().empty());
    const std::string last = r.Lines().back();
    EXPECT_TRUE(last.rfind("{\"f\":6,", 0) == 0 && Has({last}, "\"text\":\"quit\"}"))
        << c.action << ": the rest of the script was played: " << last;
  }
}

TEST_F(RunnerTest, ActionsThatFramesCutOffAreNamedInOneWarning) {
  // A tap at 2 releases at 3; the quit at 20 ends the run before 40 frames.
  std::string script = Write("s.txt",
                             "2 tap 10 10\n"
                             "5 call Pause Pause\n"
                             "12 call Pause Resume\n"
                             "15 tap 100 100\n"
                             "20 quit\n");
  struct Case {
    const char* frames;
    const char* err;
  };
  const Case cases[] = {
      {"3",
       "randef: warning: the run ended after 3 frames (--frames) before script lines 1-5 "
       "played\n"},
      {"13",
       "randef: warning: the run ended after 13 frames (--frames) before script lines 4-5 "
       "played\n"},
      {"16",
       "randef: warning: the run ended after 16 frames (--frames) before script lines 4-5 "
       "played\n"},
      {"18",
       "randef: warning: the run ended after 18 frames (--frames) before script line 5 "
       "played\n"},
      {"40", ""},
  };
  for (const Case& c : cases) {
    Result r = Run({"--headless", "--scene", "Test", "--script", script, "--frames", c.frames});
    EXPECT_EQ(r.status, 0) << c.frames;
    EXPECT_EQ(r.err, c.err) << c.frames;
  }
}

TEST_F(RunnerTest, HeadlessRunsWithoutDataLeaveTheUsersFolderAlone) {
  // The battle's sound button, tapped: the run stores its settings in the data folder.
  std::string script = Write("sound.txt", "5 tap 680 165\n10 quit\n");
  fs::create_directories(Path("home"));
  fs::create_directories(Path("tmp"));
  const std::string env = "env -u XDG_DATA_HOME HOME=" + Path("home") + " TMPDIR=" + Path("tmp");
  for (int run = 0; run < 2; ++run) {
    Result r = RunBinary("--headless --scene Ingame0 --script " + script, env);
    EXPECT_EQ(r.status, 0) << r.out;
  }
  EXPECT_TRUE(fs::is_empty(Path("home"))) << "nothing in the user's folder";
  EXPECT_TRUE(fs::is_empty(Path("tmp"))) << "the temporary folder is gone";
  // Given a folder, the same run keeps its settings there.
  Result kept =
      RunBinary("--headless --scene Ingame0 --script " + script + " --data " + Path("data"), env);
  EXPECT_EQ(kept.status, 0) << kept.out;
  EXPECT_TRUE(fs::is_regular_file(Path("data/prefs.ini")));
}

TEST_F(RunnerTest, TheHelpTellsTheControlsFormatsAndScenes) {
  Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* part :
       {"Escape is the back key", "engine/script.h", "engine/trace.h", "Exit status:",
        "\nScenes (--scene): Ingame0, Ingame1, Ingame1000, Ingame2, Ingame3, Ingame4, Ingame40, "
        "Ingame41, Loading, MainMenu, Splash, Test\n"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

TEST_F(RunnerTest, WithoutADisplayTheHeadlessRoadPlaysABattleAndSaysWhatItReached) {
  const std::string out = Path("out");
  Result r = RunCommand(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME=" + Path("home") +
      " bash " RANDEF_SOURCE_DIR "/scripts/headless.sh " RANDEF_BINARY_DIR "/app/randef " + out);
  EXPECT_EQ(r.status, 0) << r.out;
  const auto lines = r.Lines();
  // A line a level, from the first on, then where it ended: the script quits at frame 5261.
  EXPECT_TRUE(Has(lines, "randef: frame 1 (0 s of game time): level 1, gold ")) << r.out;
  EXPECT_TRUE(Has(lines, "): level 2, gold ")) << r.out;
  EXPECT_TRUE(Has(lines, "randef: ran 5262 frames (")) << r.out;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "randef: the last picture is " + out + "/battle.png, the trace " + out +
                              "/trace.jsonl");
  EXPECT_EQ(ReadFile(out + "/battle.png").substr(1, 3), "PNG");
  std::string trace = ReadFile(out + "/trace.jsonl");
  EXPECT_NE(trace.find("{\"f\":5261,"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("home/.local"))) << "the user's folder is left alone";
}

// ---- the window (under a display; the README's test command starts a virtual one) ----

TEST_F(RunnerTest, AScriptCountsTheSameFramesInTheWindowAsHeadless) {
  if (!engine::DisplayAvailable()) GTEST_SKIP() << "no display";
  std::string script = Write("s.txt", "30 call Pause Pause\n40 call Pause Resume\n60 quit\n");
  Result window = Run({"--scene", "Test", "--script", script, "--trace", Path("window.jsonl")});
  Result headless =
      Run({"--headless", "--scene", "Test", "--script", script, "--trace", Path("headless.jsonl")});
  ASSERT_EQ(window.status, 0) << window.err;
  ASSERT_EQ(headless.status, 0) << headless.err;
  // Everything but the log lines (the window's sound device has its own) is the same, frame
  // for frame and at the same game time.
  auto withoutLogs = [](const std::string& text) {
    std::string r;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if (l.find("\"e\":\"log\"") == std::string::npos) r += l + "\n";
    return r;
  };
  std::string w = withoutLogs(ReadFile(Path("window.jsonl")));
  EXPECT_TRUE(Has({w}, "{\"f\":30,\"t\":0.367,\"e\":\"call\",\"id\":6,\"obj\":\"Pause\"")) << w;
  EXPECT_EQ(w, withoutLogs(ReadFile(Path("headless.jsonl"))));
  EXPECT_TRUE(
      Has({ReadFile(Path("window.jsonl"))}, "{\"f\":60,\"t\":1,\"e\":\"log\",\"text\":\"quit\"}"));
}

TEST_F(RunnerTest, TheWindowWithoutASoundCardSaysSoInOneLine) {
  if (!engine::DisplayAvailable()) GTEST_SKIP() << "no display";
  Result r = RunBinary("--scene Test --frames 3 --data " + Path("data"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("ALSA lib"), std::string::npos) << r.out;
  for (const auto& l : r.Lines())
    EXPECT_NE(l.rfind("randef: ", 0), std::string::npos) << "a line not of the game's: " << l;
}

}  // namespace

namespace {

TEST_F(RunnerTest, AHeadlessSplashOnThePhoneSignsInSyncsTheCloudAndAsksForTheMenu) {
  // First start: no record, so the saved game is downloaded (it is empty) and the record saved.
  Result first = Run(
      {"--headless", "--scene", "Splash", "--platform", "phone", "--trace", "-", "--frames", "10"});
  ASSERT_EQ(first.status, 0) << first.err;
  auto lines = first.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], R"({"f":0,"t":0,"e":"scene","name":"Splash"})");
  EXPECT_TRUE(Has(lines, R"({"f":0,"t":0,"e":"services","call":"Authenticate","id":""})"));
  EXPECT_TRUE(Has(lines, R"("call":"Authenticate","id":"","answer":"success"})"));
  EXPECT_TRUE(Has(lines, R"("call":"OpenSavedGame","id":"data","answer":"success"})"));
  EXPECT_TRUE(Has(lines, R"("call":"ReadSavedGame","id":"data","answer":"success"})"));
  // Then the menu.
  EXPECT_TRUE(Has(lines, R"("e":"scene","name":"MainMenu"})")) << first.out;
  EXPECT_TRUE(fs::exists(Path("data/0b23119986")));

  // A later start uploads the record.
  Result later = Run({"--headless", "--scene", "Splash", "--trace", "-", "--frames", "10"});
  ASSERT_EQ(later.status, 0) << later.err;
  EXPECT_TRUE(Has(later.Lines(), R"("call":"CommitSavedGame","id":"data")"));
  EXPECT_FALSE(Has(later.Lines(), "ReadSavedGame"));
  EXPECT_TRUE(Has(later.Lines(), R"("e":"scene","name":"MainMenu"})"));
  EXPECT_TRUE(fs::exists(Path("data/cloud/data")));
}

// A headless run in a room keeps to real time x --pace; out of a room it runs as fast as
// it can.
TEST_F(RunnerTest, InARoomTheHeadlessStepKeepsToThePace) {
  std::atomic<bool> stop{false};
  std::atomic<int> port{0};
  std::string error;
  std::thread server([&] {
    engine::enet::RunRoomServer(
        "127.0.0.1", 0, stop, [&](uint16_t p) { port = p; }, [](const std::string&) {}, error);
  });
  while (port == 0 && error.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_NE(port, 0) << error;
  const std::string room = "127.0.0.1:" + std::to_string(port.load());
  auto seconds = [&](std::vector<std::string> args) {
    const auto start = std::chrono::steady_clock::now();
    Result r = Run(std::move(args));
    EXPECT_EQ(r.status, 0) << r.err;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // 90 frames alone in a room: 3 s of real time at pace 1, about 1 s at pace 3.
  const double pace3 = seconds(
      {"--headless", "--scene", "Ingame1000", "--room", room, "--frames", "90", "--pace", "3"});
  EXPECT_GT(pace3, 0.9);
  EXPECT_LT(pace3, 2.5);
  EXPECT_LT(seconds({"--headless", "--scene", "Ingame0", "--frames", "90", "--pace", "3"}), 0.9);
  stop = true;
  server.join();
}

}  // namespace
