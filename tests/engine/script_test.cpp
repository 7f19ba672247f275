/*
 * Checks a script language that plays timed input into an engine. The parse tests turn text into a
 * flat list of actions and compare it, or the error message, with what is expected. The play tests
 * use Played, whose constructor parses a script, hands it to PlayScript and steps the engine up to
 * a quit or a frame limit, so the tests only read the results. Those are the lines of Recorder,
 * the screenshots asked for and the engine's trace. Frames count from 0, so a quit on frame 5
 * means six frames run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/script.h"
#include "engine/value.h"

using namespace engine;

namespace {

using K = ScriptAction::Kind;

// For scripts that must parse. EXPECT is used because gtest's ASSERT macros need a function that
// returns void, so after a failure the caller goes on with whatever came back.
std::vector<ScriptAction> Parse(std::string_view text) {
  std::vector<ScriptAction> actions;
  std::string error;
  EXPECT_TRUE(ParseScript(text, actions, error)) << error;
  return actions;
}

TEST(ScriptParse, MalformedLinesNameTheLineAndWhatWasExpected) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"x tap 1 2", "line 1: expected a frame number from 0 to 1000000000, got 'x'"},
      {"-1 tap 1 2", "line 1: expected a frame number from 0 to 1000000000, got '-1'"},
      {"1.5 tap 1 2", "line 1: expected a frame number from 0 to 1000000000, got '1.5'"},
      {"99999999999 quit",
       "line 1: expected a frame number from 0 to 1000000000, got '99999999999'"},
      {"# header\n\n3", "line 3: expected an action after the frame"},
      {"0 jump 1 2",
       "line 1: expected an action (tap, press, move, release, drag, wheel, key, call, "
       "screenshot, quit), got 'jump'"},
      {"0 TAP 1 2",
       "line 1: expected an action (tap, press, move, release, drag, wheel, key, call, "
       "screenshot, quit), got 'TAP'"},
      {"0 tap 1", "line 1: expected 'tap X Y'"},
      {"0 tap 1 2 3", "line 1: expected 'tap X Y'"},
      {"0 tap a 2", "line 1: expected a number for X, got 'a'"},
      {"0 tap 1 nan", "line 1: expected a number for Y, got 'nan'"},
      {"0 tap 721 2", "line 1: expected X from 0 to 720, got 721"},
      {"0 tap 1 -1", "line 1: expected Y from 0 to 1280, got -1"},
      {"0 tap 1 1281", "line 1: expected Y from 0 to 1280, got 1281"},
      {"0 press 0 1", "line 1: expected 'press F X Y'"},
      {"0 press 10 1 1", "line 1: expected a finger from 0 to 9, got '10'"},
      {"0 move -1 1 1", "line 1: expected a finger from 0 to 9, got '-1'"},
      {"0 release 1.5 1 1", "line 1: expected a finger from 0 to 9, got '1.5'"},
      {"0 drag 1 2 3 4", "line 1: expected 'drag X1 Y1 X2 Y2 N'"},
      {"0 drag 1 2 3 4 0", "line 1: expected a frame count N from 1 to 10000, got '0'"},
      {"0 drag 1 2 3 4 20000", "line 1: expected a frame count N from 1 to 10000, got '20000'"},
      {"0 drag 1 2 800 4 5", "line 1: expected X2 from 0 to 720, got 800"},
      {"0 wheel", "line 1: expected 'wheel D'"},
      {"0 wheel up", "line 1: expected a number for D, got 'up'"},
      {"0 key", "line 1: expected 'key back'"},
      {"0 key space", "line 1: expected the key 'back', got 'space'"},
      {"0 call Manager", "line 1: expected 'call OBJECT METHOD ARGS...'"},
      {"0 call Manager Do-It", "line 1: expected a method name, got 'Do-It'"},
      {"0 call Manager \"Go\"", "line 1: expected a method name, got 'Go'"},
      {"0 call Manager Go abc",
       "line 1: expected an argument: a number, true, false, \"text\" or (x,y[,z]), got 'abc'"},
      {"0 call Manager Go 3000000000",
       "line 1: expected a whole number that fits in 32 bits, got 3000000000"},
      {"0 call Manager Go (1)", "line 1: expected a vector (x,y) or (x,y,z) of numbers, got '(1)'"},
      {"0 call Manager Go (1,2,3,4)",
       "line 1: expected a vector (x,y) or (x,y,z) of numbers, got '(1,2,3,4)'"},
      {"0 call Manager Go (1,a)",
       "line 1: expected a vector (x,y) or (x,y,z) of numbers, got '(1,a)'"},
      {"0 call Manager Go (1,2", "line 1: expected a closing ')'"},
      {"0 call Manager Go \"open", "line 1: expected a closing '\"'"},
      {"0 call Manager Go \"a\\tb\"",
       "line 1: expected \\\", \\\\ or \\n after '\\' in a quoted text"},
      {"0 call Manager Go \"a\"b", "line 1: expected a space after the closing '\"'"},
      {"0 screenshot", "line 1: expected 'screenshot FILE'"},
      {"0 screenshot a.png b.png", "line 1: expected 'screenshot FILE'"},
      {"0 quit now", "line 1: expected 'quit'"},
      {"10 tap 1 1\n5 tap 1 1",
       "line 2: expected a frame of at least 10 (line 1), got 5: frames must not go backwards"},
      {"1 quit\n# fine\n2 tap 1 1\n2 bogus",
       "line 4: expected an action (tap, press, move, "
       "release, drag, wheel, key, call, screenshot, quit), "
       "got 'bogus'"},
  };
  for (const auto& c : cases) {
    // Starts with one action in the list, so that a parser that clears or fills its output before
    // it fails is caught by the size check.
    std::vector<ScriptAction> actions{ScriptAction{}};
    std::string error;
    EXPECT_FALSE(ParseScript(c.script, actions, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
    EXPECT_EQ(actions.size(), 1u) << "a failed parse leaves the output alone";
  }
}

TEST(ScriptParse, TypesCallArgumentsByTheirText) {
  auto a = Parse(
      "0 call IngameManager SummonTower\n"
      "1 call \"Main Camera\" Set 12 -3 1.5 -0.25 1e2 true false \"a \\\"q\\\" \\\\ b\\n#\" "
      "(1,2) ( 1.5 , -2 , 3 ) # trailing comment\n"
      "2 call X Y \"\" \"점수: 3\"\n");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].kind, K::Call);
  EXPECT_EQ(a[0].object, "IngameManager");
  EXPECT_EQ(a[0].method, "SummonTower");
  EXPECT_TRUE(a[0].args.empty());
  EXPECT_EQ(a[1].object, "Main Camera");
  EXPECT_EQ(a[1].line, 2);
  // The text decides the type: 12 is an int32_t, but 1e2 is the float 100 although it is whole.
  // Inside quotes # starts no comment, and a vector has two or three parts and may contain spaces.
  const std::vector<Value> expected = {int32_t{12}, int32_t{-3},
                                       1.5f,        -0.25f,
                                       100.0f,      true,
                                       false,       std::string("a \"q\" \\ b\n#"),
                                       Vec2(1, 2),  Vec3(1.5f, -2, 3)};
  EXPECT_EQ(a[1].args, expected);
  EXPECT_EQ(a[2].args, (std::vector<Value>{std::string(), std::string("점수: 3")}));
}

TEST(ScriptParse, TapsAndDragsBecomePressesMovesAndReleasesInFrameOrder) {
  auto a = Parse(
      "# a comment line\n"
      "   \n"
      "30 tap 360 1100\n"
      "40 drag 200 1000 360 600 4      # from, to, over 4 frames\n"
      "42 press 1 100 100\n"
      "42 wheel -1\n"
      "80 key back\n"
      "90 screenshot \"out dir/shot.png\"\n"
      "100 quit\n");
  struct Want {
    uint64_t frame;
    K kind;
    int finger;
    Vec2 pos;
  };
  // A tap presses on its frame and releases on the next. The drag over 4 frames steps by (360 -
  // 200) / 4 = 40 and (600 - 1000) / 4 = -100, so it moves on frames 41 to 44 and releases on 45.
  // On frame 42 three lines meet, and their actions keep the order of the lines.
  const Want want[] = {
      {30, K::Press, 0, {360, 1100}}, {31, K::Release, 0, {360, 1100}},
      {40, K::Press, 0, {200, 1000}}, {41, K::Move, 0, {240, 900}},
      {42, K::Move, 0, {280, 800}},   {42, K::Press, 1, {100, 100}},
      {42, K::Wheel, 0, {}},          {43, K::Move, 0, {320, 700}},
      {44, K::Move, 0, {360, 600}},   {45, K::Release, 0, {360, 600}},
      {80, K::KeyBack, 0, {}},        {90, K::Screenshot, 0, {}},
      {100, K::Quit, 0, {}},
  };
  ASSERT_EQ(a.size(), std::size(want));
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].frame, want[i].frame) << i;
    EXPECT_EQ(a[i].kind, want[i].kind) << i;
    EXPECT_EQ(a[i].finger, want[i].finger) << i;
    EXPECT_EQ(a[i].position, want[i].pos) << i;
  }
  EXPECT_EQ(a[6].wheel, -1.0f);
  EXPECT_EQ(a[11].file, "out dir/shot.png");
  // The line is that of the script text, with the comment and the blank line counted.
  EXPECT_EQ(a[11].line, 8);
  // The screen's edges are on the screen; an empty script is no action.
  EXPECT_EQ(Parse("0 tap 0 0\n0 tap 720 1280").size(), 4u);
  EXPECT_TRUE(Parse("").empty());
  EXPECT_TRUE(Parse("# nothing\n\n").empty());
}

TEST(ScriptParse, LoadNamesTheFile) {
  std::vector<ScriptAction> actions;
  std::string error;
  EXPECT_FALSE(LoadScript("/nonexistent/dir/x.txt", actions, error));
  EXPECT_EQ(error, "/nonexistent/dir/x.txt: can't be read");
  std::string path = testing::TempDir() + "script_test_bad.txt";
  // The temporary stream closes the file at the end of the statement, so the text is written out
  // before LoadScript reads it.
  std::ofstream(path) << "0 tap 1 1\r\n1 hop\r\n";
  EXPECT_FALSE(LoadScript(path, actions, error));
  EXPECT_EQ(error.rfind(path + ": line 2: expected an action", 0), 0u) << error;
  std::ofstream(path) << "0 tap 1 1\r\n1 quit\r\n";  // Windows line ends are fine
  EXPECT_TRUE(LoadScript(path, actions, error)) << error;
  EXPECT_EQ(actions.size(), 3u);
  std::remove(path.c_str());
  // A folder is not an empty script.
  std::string folder = testing::TempDir() + "script_test_folder";
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(LoadScript(folder, actions, error));
  EXPECT_EQ(error, folder + ": is a folder, not a script file");
  std::filesystem::remove_all(folder);
}

// Records, per frame, what it sees of the input and the calls it gets.
class Recorder : public Behaviour {
  RANDEF_COMPONENT(Recorder, Behaviour)
 public:
  std::vector<std::string> log;
  // Registers the methods under the names that the call lines of the scripts use.
  static void Describe(Describer<Recorder>& d) {
    d.Method("Hit", &Recorder::Hit).Method("Where", &Recorder::Where);
  }
  void Hit(int n, std::string who) { log.push_back(Frame() + "Hit " + std::to_string(n) + who); }
  void Where(Vec2 p) { log.push_back(Frame() + "Where " + std::to_string(int(p.x))); }
  // Runs after the calls of the same frame, so their lines come first in log. A frame without
  // input adds nothing.
  void Update() override {
    Input& in = engine()->input();
    for (const Touch& t : in.touches()) {
      // Indexed by the number of the phase, so the texts must stay in the order of the enum.
      const char* ph[] = {"began", "moved", "stationary", "ended", "canceled"};
      log.push_back(Frame() + "touch " + std::to_string(t.fingerId) + " " +
                    ph[static_cast<int>(t.phase)] + " " + std::to_string(int(t.position.x)) + "," +
                    std::to_string(int(t.position.y)));
    }
    if (in.mouseScrollDelta() != 0.0f)
      log.push_back(Frame() + "wheel " + std::to_string(int(in.mouseScrollDelta())));
    if (in.GetKeyDown(Key::Back)) log.push_back(Frame() + "back");
  }

 private:
  std::string Frame() { return std::to_string(engine()->frameCount()) + ": "; }
};

struct Played {
  Engine e;
  Recorder* rec = nullptr;
  std::vector<std::string> shots;
  uint64_t framesRun = 0;

  explicit Played(std::string_view script, bool shotsSucceed = true, uint64_t maxFrames = 20) {
    e.trace().SetKeep(true);
    rec = &e.CreateObject("Rec")->AddComponent<Recorder>();
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_TRUE(ParseScript(script, actions, error)) << error;
    // Only hands the actions over; they take effect as the loop below steps the engine. The
    // callback writes no image: it notes frame and path, and on request fails with a reason in
    // why. It captures this, so a Played must not be moved.
    PlayScript(e, std::move(actions),
               [this, shotsSucceed](Engine& eng, const std::string& path, std::string* why) {
                 shots.push_back(std::to_string(eng.frameCount()) + " " + path);
                 if (!shotsSucceed) *why = "disk full";
                 return shotsSucceed;
               });
    // A frame that asks for quit is still run and counted, so quit on frame 5 gives 6. Without a
    // quit the run ends after maxFrames, by default frames 0 to 19.
    while (framesRun < maxFrames && !e.quitRequested()) {
      e.StepFixed();
      ++framesRun;
    }
  }
};

TEST(ScriptPlay, InputArrivesOnItsFrames) {
  Played p(
      "1 tap 100 200\n"
      "4 drag 10 20 30 40 2\n"
      "9 press 3 5 6\n"
      "10 move 3 7 8\n"
      "11 release 3 7 8\n"
      "12 wheel 2\n"
      "13 key back\n");
  // The drag over 2 frames moves by 10 a frame and ends on frame 7, one after its last move. A
  // finger that ended is gone on the next frame: there is no line for frame 3 or 8.
  const std::vector<std::string> want = {
      "1: touch 0 began 100,200",
      "2: touch 0 ended 100,200",
      "4: touch 0 began 10,20",
      "5: touch 0 moved 20,30",
      "6: touch 0 moved 30,40",
      "7: touch 0 ended 30,40",
      "9: touch 3 began 5,6",
      "10: touch 3 moved 7,8",
      "11: touch 3 ended 7,8",
      "12: wheel 2",
      "13: back",
  };
  EXPECT_EQ(p.rec->log, want);
}

TEST(ScriptPlay, CallsRunAtTheStartOfTheirFrameAndMissingObjectsAreLogged) {
  Played p(
      "2 call Rec Hit 3 \"x\"\n"
      "2 tap 50 60\n"
      "3 call Rec Where (7,1)\n"
      "4 call Nobody Hit 1 \"y\"\n"
      "5 call Rec Hit \"wrong\" 1\n"
      "6 call Rec Hit 4 \"z\"\n");
  // Calls go before Update in a frame, even against the order of the script: the tap's release on
  // frame 3 comes from an earlier line than the call of Where, yet is logged after it.
  const std::vector<std::string> want = {
      "2: Hit 3x", "2: touch 0 began 50,60", "3: Where 7", "3: touch 0 ended 50,60", "6: Hit 4z",
  };
  EXPECT_EQ(p.rec->log, want);
  auto calls = p.e.trace().Lines("call");
  // The call on frame 5 counts among the four: its wrong argument keeps Hit from running, but the
  // call is traced all the same.
  ASSERT_EQ(calls.size(), 4u);  // the missing object makes no call
  EXPECT_NE(calls[0].find("\"f\":2,"), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("\"method\":\"Hit\",\"args\":[3,\"x\"],\"via\":\"script\""),
            std::string::npos)
      << calls[0];
  EXPECT_NE(calls[1].find("\"args\":[[7,1]]"), std::string::npos) << calls[1];
  bool missing = false, badArgs = false;
  for (const auto& l : p.e.trace().Lines("log")) {
    missing |= l.find("\"f\":4,") != std::string::npos &&
               l.find("script line 4: no active object named 'Nobody'") != std::string::npos;
    badArgs |= l.find("\"f\":5,") != std::string::npos &&
               l.find("argument 1 must be int, got string") != std::string::npos;
  }
  EXPECT_TRUE(missing);
  EXPECT_TRUE(badArgs);
  EXPECT_EQ(p.framesRun, 20u) << "errors don't stop the run";
}

TEST(ScriptPlay, BytesThatAreNotUtf8LeaveEveryTraceLineValidJson) {
  // Texts from a script reach the trace as they are, broken or not.
  Played p(
      "1 call Rec Hit 1 \"\xff\xfe\"\n"
      "2 call Rec Hit 2 \"\xed\xa0\x80 \xc0\xaf \xe2\x82\"\n"
      "3 call R\xe9"
      "c Hit 3 \"\xf4\x90\x80\x80\"\n"
      "4 call Rec Hit 4 \"\xea\xb0\x80\"\n");
  // The two bad bytes of the first text come back as two replacement characters, while the
  // well-formed text on frame 4 comes back as it went in. There are three texts for four calls,
  // since the object on frame 3 isn't found and its call is only logged.
  const std::vector<std::string> texts = {"\xef\xbf\xbd\xef\xbf\xbd",
                                          "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd "
                                          "\xef\xbf\xbd\xef\xbf\xbd \xef\xbf\xbd",
                                          "\xea\xb0\x80"};
  std::vector<std::string> seen;
  for (const std::string& line : p.e.trace().lines()) {
    nlohmann::json j;
    // ASSERT, since j is read right after it; parse throws on invalid JSON, broken UTF-8 included.
    ASSERT_NO_THROW(j = nlohmann::json::parse(line)) << line;
    if (j["e"] == "call") seen.push_back(j["args"][1].get<std::string>());
    if (j["e"] == "log") {
      // The object's name is repaired too. The literal is cut in two because c is a hex digit and
      // would be read as part of the escape before it.
      EXPECT_NE(j["text"].get<std::string>().find("'R\xef\xbf\xbd"
                                                  "c'"),
                std::string::npos);
    }
  }
  EXPECT_EQ(seen, texts);
}

TEST(ScriptPlay, ScreenshotsAfterTheFrameAndQuitEndsTheRunAfterItsFrame) {
  Played p(
      "3 screenshot a.png\n"
      "3 screenshot b.png\n"
      "5 call Rec Hit 1 \"q\"\n"
      "5 quit\n"
      "8 call Rec Hit 2 \"late\"\n");
  EXPECT_EQ(p.shots, (std::vector<std::string>{"3 a.png", "3 b.png"}));
  EXPECT_EQ(p.framesRun, 6u);  // frames 0 to 5
  // The call on the quit frame still runs; the one on frame 8 is never reached.
  EXPECT_EQ(p.rec->log, (std::vector<std::string>{"5: Hit 1q"}));
}

TEST(ScriptPlay, AFailedScreenshotIsAnErrorLineAndTheRunGoesOn) {
  std::stringstream err;
  // Played runs the script in its constructor, so cerr has to be caught before p is built.
  std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
  Played p("1 screenshot /no/such/dir/x.png\n3 quit\n", /*shotsSucceed=*/false);
  // Restored before the checks and before err goes out of scope, else cerr would keep a pointer to
  // a destroyed buffer.
  std::cerr.rdbuf(old);
  EXPECT_EQ(p.framesRun, 4u);
  const std::string msg = "script line 1: screenshot /no/such/dir/x.png failed: disk full";
  // The same message goes to cerr and to the trace, there stamped with frame 1.
  EXPECT_NE(err.str().find(msg), std::string::npos) << err.str();
  auto logs = p.e.trace().Lines("log");
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs[0].find(msg), std::string::npos) << logs[0];
  EXPECT_NE(logs[0].find("\"f\":1,"), std::string::npos) << logs[0];
}

}  // namespace
