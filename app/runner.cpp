/*
 * Turns a command line into one run of the game and the way that run ends into an exit status.
 * Main parses the arguments into RunOptions and hands them to Run, which picks window or headless
 * mode, settles the data folder, reads the script, opens the trace and only then builds the engine
 * and loads the first scene. From there either the window's loop or the headless loop here steps
 * the engine. A signal reaches the headless loop through one process-wide flag, which also decides
 * the status afterwards.
 */
#include "app/runner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

#include "content/content.h"
#include "core/global.h"
#include "engine/ads.h"
#include "engine/capture.h"
#include "engine/config.h"
#include "engine/enet/enet_room.h"
#include "engine/engine.h"
#include "engine/numbers.h"
#include "engine/room_client.h"
#include "engine/script.h"
#include "engine/sdl/window.h"
#include "match/ingame_manager.h"
#include "meta/splash_scene.h"

namespace app {

namespace {

// The fastest pace a room run may take.
constexpr int64_t kMaxPace = 100;

// Takes digits only and needs the whole string used: "12x" stops at the x and fails, as does a
// number too large for T. The sign test matters for signed types, where from_chars would accept
// "-5" or "-0". A failed call may still have written `out` ("12x" leaves 12), so callers must not
// use it then.
template <class T>
bool ParseWhole(const std::string& s, T& out) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string Join(const std::vector<std::string>& names) {
  std::string r;
  for (const std::string& n : names) r += (r.empty() ? "" : ", ") + n;
  return r;
}

// A fresh folder under $TMPDIR (else /tmp), removed with everything in it when this goes.
class TemporaryFolder {
 public:
  bool Make(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/randef-XXXXXX";
    // mkdtemp writes the name it picks over the X's, so it needs a writable copy that ends in a
    // null character.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
      error = "a temporary data folder can't be made from " + pattern + ": " +
              std::generic_category().message(errno);
      return false;
    }
    // Set only once the folder exists, so the destructor removes nothing after a failed Make or
    // when Make was not called.
    path_ = buf.data();
    return true;
  }
  ~TemporaryFolder() {
    // With an error code remove_all reports a failed removal there instead of throwing, which
    // would end the program from a destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A Ctrl-C or a termination stops a headless run between frames, so it still ends cleanly.
volatile std::sig_atomic_t stopSignal = 0;
// Does nothing but store the number, which is about all a signal handler may do. The headless loop
// polls the flag between frames, and Run builds its exit status from the number.
extern "C" void StopRun(int sig) {
  stopSignal = sig;
}

// Holds the two handlers for the length of a scope and then puts the earlier ones back, so a
// caller that runs the command in-process keeps its own. The flag is cleared on entry, or a signal
// from a previous run would end this one at once. It is not cleared on exit, because Run reads it
// after the scope has closed.
class StopOnSignals {
 public:
  StopOnSignals() {
    stopSignal = 0;
    oldInt_ = std::signal(SIGINT, StopRun);
    oldTerm_ = std::signal(SIGTERM, StopRun);
  }
  ~StopOnSignals() {
    std::signal(SIGINT, oldInt_);
    std::signal(SIGTERM, oldTerm_);
  }

 private:
  void (*oldInt_)(int);
  void (*oldTerm_)(int);
};

// The battle's level and gold, when a battle runs: ": level L, gold G".
std::string BattleState(engine::Engine& e) {
  // Empty without a live battle, so callers append the result without a test of their own.
  if (!e.HasExt<core::Global>()) return "";
  auto& m = core::G(e).ingameManager;
  if (!m.alive()) return "";
  return ": level " + std::to_string(m->Level()) + ", gold " + std::to_string(m->Gold());
}

std::string GameTime(engine::Engine& e) {
  return engine::FormatNumber(e.time(), "0.#") + " s";
}

// The level for the headless loop to compare from frame to frame; -1 stands for no battle.
int BattleLevel(engine::Engine& e) {
  if (!e.HasExt<core::Global>()) return -1;
  auto& m = core::G(e).ingameManager;
  return m.alive() ? m->Level() : -1;
}

// Script lines as "3, 7-9, 12".
std::string LineList(const std::vector<engine::ScriptAction>& actions, size_t from) {
  // `from` is the index of the first action to list, not a line number. Sorting and dropping
  // duplicates comes first because the range search below relies on ascending, distinct numbers.
  std::vector<int> lines;
  for (size_t i = from; i < actions.size(); ++i) lines.push_back(actions[i].line);
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::string r;
  // Each round takes one run of consecutive numbers, i its first and j its last. For 3, 7, 8, 9,
  // 12 the second round starts at i = 1, moves j to 3, adds "7" and then "-9", and goes on at i =
  // 4.
  for (size_t i = 0; i < lines.size();) {
    size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    r += (r.empty() ? "" : ", ") + std::to_string(lines[i]);
    if (j > i) r += "-" + std::to_string(lines[j]);
    i = j + 1;
  }
  return r;
}

}  // namespace

// Scene names are not part of this text; Main appends them from the registered content.
std::string Usage() {
  return "usage: randef [options]\n"
         "  --headless         run without a window at the fixed 1/30 s step, as fast as possible\n"
         "  --paced            run headless at real time\n"
         "  --seed N           seed of the random generator (default 1)\n"
         "  --frames N         stop after N frames (default: when the game quits)\n"
         "  --scene NAME       first scene (default: Splash, which leads into the main menu)\n"
         "  --script FILE      play an input script\n"
         "  --trace FILE       write the trace to FILE ('-': standard output)\n"
         "  --data DIR         the user's data folder (default: in the window\n"
         "                     $XDG_DATA_HOME/randef or ~/.local/share/randef; headless a\n"
         "                     fresh temporary folder, removed at the end)\n"
         "  --platform KIND    phone or desktop (default phone)\n"
         "  --summary          headless: a line on standard error for each level reached and\n"
         "                     one at the end\n"
         "  --ads MODE         ad loads succeed, fail or late (default succeed)\n"
         "  --room HOST:PORT   the room server of two-player battles, stored in the settings\n"
         "                     (default 127.0.0.1:7777)\n"
         "  --pace N           headless in a room: run at N times real time (default 1)\n"
         "  --verbose          log lines on standard error\n"
         "  --help             this text\n"
         "\n"
         "Without a display the game runs headless with --summary, at real time when neither\n"
         "--frames nor --script ends it.\n"
         "\n"
         "In the window the mouse is a finger (the left button touches), a left drag with Ctrl\n"
         "held pinches about the screen's centre, the wheel zooms and Escape is the back key.\n"
         "\n"
         "An input script has one action a line, FRAME ACTION ARGS, in frames of 1/30 s of game\n"
         "time (in the window too) and 720 x 1280 screen pixels, '#' starting a comment:\n"
         "  tap X Y | press F X Y | move F X Y | release F X Y | drag X1 Y1 X2 Y2 N | wheel D |\n"
         "  key back | call OBJECT METHOD ARGS | screenshot FILE | quit\n"
         "(engine/script.h in the source tells them in full). The trace has one JSON object a\n"
         "line: the frame f, the game time t, the kind e (scene, create, destroy, text, sound,\n"
         "anim, call, log, services) and the kind's fields (engine/trace.h).\n"
         "\n"
         "Exit status: 0; 1 when the run failed or a script action could not be carried out (the\n"
         "run goes on to its end); 2 when an option, the scene, the script or a file is wrong.\n";
}

// Works from left to right and writes into `o` as it goes, so a repeated option takes its last
// value and an Error leaves the earlier options set. Help returns at once: what follows it is not
// checked, while a mistake before it is still reported.
ArgsResult ParseArgs(std::span<const std::string> args, RunOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      // Splits at the first '=', so "--trace=a=b" gives the value "a=b". The flag is kept apart
      // from the value because "--data=" has a value too, an empty one.
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        inlineValue = true;
      }
    }
    auto flag = [&]() {
      if (inlineValue) error = arg + " takes no value";
      return !inlineValue;
    };
    // Takes the next argument whatever it looks like and moves i past it: "--seed --paced" reads
    // "--paced" as the seed, which the number check then refuses.
    auto need = [&]() {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      return ArgsResult::Help;
    } else if (arg == "--headless") {
      if (!flag()) return ArgsResult::Error;
      o.headless = true;
    } else if (arg == "--paced") {
      if (!flag()) return ArgsResult::Error;
      o.paced = true;
    } else if (arg == "--verbose") {
      if (!flag()) return ArgsResult::Error;
      o.verbose = true;
    } else if (arg == "--summary") {
      if (!flag()) return ArgsResult::Error;
      o.summary = true;
    } else if (arg == "--seed") {
      if (!need()) return ArgsResult::Error;
      if (!ParseWhole(value, o.seed)) {
        error = "--seed expects a whole number from 0 to 18446744073709551615, got '" + value + "'";
        return ArgsResult::Error;
      }
    } else if (arg == "--frames") {
      if (!need()) return ArgsResult::Error;
      if (!ParseWhole(value, o.frames)) {
        error = "--frames expects a whole number of frames, 0 or more, got '" + value + "'";
        return ArgsResult::Error;
      }
    } else if (arg == "--pace") {
      if (!need()) return ArgsResult::Error;
      // The lower bound also keeps Run from dividing its step by zero.
      if (!ParseWhole(value, o.pace) || o.pace < 1 || o.pace > kMaxPace) {
        error = "--pace expects a whole number from 1 to " + std::to_string(kMaxPace) + ", got '" +
                value + "'";
        return ArgsResult::Error;
      }
    } else if (arg == "--scene" || arg == "--script" || arg == "--trace" || arg == "--data") {
      if (!need()) return ArgsResult::Error;
      // Run reads an empty string in these four as "not given", so "--data=" would otherwise
      // quietly fall back to the default.
      if (value.empty()) {
        error = arg + " needs a value";
        return ArgsResult::Error;
      }
      (arg == "--scene"    ? o.scene
       : arg == "--script" ? o.script
       : arg == "--trace"  ? o.trace
                           : o.dataDir) = value;
    } else if (arg == "--platform") {
      if (!need()) return ArgsResult::Error;
      if (value != "phone" && value != "desktop") {
        error = "--platform expects phone or desktop, got '" + value + "'";
        return ArgsResult::Error;
      }
      o.platform = value;
    } else if (arg == "--ads") {
      if (!need()) return ArgsResult::Error;
      // Parsed only to check it; the text itself is stored and goes to the engine's options.
      engine::AdLoadMode mode;
      if (!engine::ParseAdLoadMode(value, mode)) {
        error = "--ads expects succeed, fail or late, got '" + value + "'";
        return ArgsResult::Error;
      }
      o.adLoads = value;
    } else if (arg == "--room") {
      if (!need()) return ArgsResult::Error;
      engine::RoomSettings room;
      if (!room.Parse(value)) {
        error = "--room expects HOST:PORT with a port from 1 to 65535, got '" + value + "'";
        return ArgsResult::Error;
      }
      o.room = value;
    } else {
      // Quotes args[i] rather than `arg`, which has lost its "=value" part by now.
      error =
          (arg.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + args[i] + "'";
      return ArgsResult::Error;
    }
  }
  return ArgsResult::Run;
}

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG base directory rules ignore a relative XDG_DATA_HOME.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/randef";
  // Reached with XDG_DATA_HOME unset, empty or relative. An empty HOME counts as unset, and the
  // empty result makes Run stop with a message.
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/randef";
  return "";
}

int Run(const RunOptions& o, std::ostream& out, std::ostream& err) {
  // Without a display the window's run goes headless, with a line for each level.
  bool headless = o.headless;
  bool summary = o.summary;
  bool paced = o.paced;
  if (!headless && !engine::DisplayAvailable()) {
    headless = summary = true;
    paced = o.frames < 0 && o.script.empty();  // else it would spin a core without an end
  }
  // Tells a run forced to be headless from one that asked for it; only the first gets the notice
  // further down.
  const bool noDisplay = headless && !o.headless;

  // The data folder: the user's in the window; headless, a fresh one that goes at the end, so
  // a scripted run neither reads nor changes the user's records and settings.
  TemporaryFolder temporary;
  // A folder given with --data is used in both modes and stays after the run; only the temporary
  // one is removed.
  std::string dataDir = o.dataDir;
  if (dataDir.empty() && headless) {
    std::string why;
    if (!temporary.Make(why)) {
      err << "randef: " << why << "\n";
      return 1;
    }
    dataDir = temporary.path();
  }
  if (dataDir.empty()) dataDir = DefaultDataDir();
  if (dataDir.empty()) {
    err << "randef: no user data folder: set HOME or XDG_DATA_HOME, or pass --data DIR\n";
    return 2;
  }
  std::error_code ec;
  // A folder that already exists is no error. The is_directory test covers a path that is
  // something else without an error being set, hence the reason is added only when there is one.
  std::filesystem::create_directories(dataDir, ec);
  if (ec || !std::filesystem::is_directory(dataDir)) {
    err << "randef: the data folder " << dataDir << " can't be created"
        << (ec ? ": " + ec.message() : std::string()) << "\n";
    return 2;
  }

  // The script is read whole before anything runs, so a bad line stops the run before frame 0.
  std::vector<engine::ScriptAction> actions;
  if (!o.script.empty()) {
    std::string why;
    if (!engine::LoadScript(o.script, actions, why)) {
      err << "randef: " << why << "\n";
      return 2;
    }
  }

  std::ofstream traceFile;  // outlives the engine that writes to it
  if (!o.trace.empty() && o.trace != "-") {
    // Empties an existing file right here, so an earlier trace is gone even when a later check,
    // such as the scene name, ends the run.
    traceFile.open(o.trace, std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      err << "randef: the trace file " << o.trace << " can't be written\n";
      return 2;
    }
  }

  engine::EngineOptions eo;
  eo.seed = o.seed;
  eo.dataDir = dataDir;
  eo.platform = o.platform;
  eo.adLoads = o.adLoads;
  try {
    // A short-lived config, read just for the version, which has to be in the options before the
    // engine is built from them.
    engine::Config config;
    content::LoadConfig(config);
    eo.version = config.Get("app.version");
  } catch (const std::exception& e) {
    err << "randef: " << e.what() << "\n";
    return 1;
  }

  // Declared after the temporary folder and the trace file, so it is destroyed before them and
  // both are still there while it shuts down. Keep that order.
  engine::Engine engine(eo);
  engine.SetVerbose(o.verbose);
  // Two-player battles meet through a room server over ENet.
  engine.network().roomLinks = engine::enet::MakeEnetRoomLink;
  if (!o.room.empty()) {
    // The result of Parse is not tested because ParseArgs has already accepted the text; a caller
    // that fills RunOptions itself must pass a valid HOST:PORT.
    engine::RoomSettings room;
    room.Parse(o.room);
    room.Save(engine.prefs());
  }
  // Set before content is registered and a scene is loaded, so that what they trace reaches the
  // stream.
  if (!o.trace.empty()) engine.trace().SetStream(o.trace == "-" ? &out : &traceFile);

  try {
    content::RegisterContent(engine);
  } catch (const std::exception& e) {
    err << "randef: " << e.what() << "\n";
    return 1;
  }

  // The name can be checked only now, since the scenes become known when the content is
  // registered.
  const std::string scene = o.scene.empty() ? std::string(content::kSplashScene) : o.scene;
  if (!engine.HasScene(scene)) {
    err << "randef: there is no scene named '" << scene
        << "'; the scenes are: " << Join(engine.SceneNames()) << "\n";
    return 2;
  }
  if (noDisplay)
    err << "randef: no display available; running headless"
        << (paced ? " at real time until stopped (--frames or --script ends it)" : "") << "\n";
  // Null without a script, which the code below tests for. PlayScript takes over `actions`, so
  // from here on the list is read through this pointer.
  std::shared_ptr<const engine::ScriptProgress> script;
  if (!o.script.empty())
    script = engine::PlayScript(engine, std::move(actions), engine::CaptureScreenshot);

  // How the run ends: the script's failures make it 1; actions that --frames cut off are named.
  auto finish = [&](int status) {
    // Warns only when the frame limit is what ended the run: not after a quit, nor when every
    // action was played. With 5 actions and 3 played, the lines of the actions at index 3 and 4
    // are named. The warning leaves the status as it is.
    if (script && o.frames >= 0 && !engine.quitRequested() &&
        script->played < script->actions.size()) {
      std::string lines = LineList(script->actions, script->played);
      err << "randef: warning: the run ended after " << o.frames << " frames (--frames) before "
          << (lines.find_first_of(",-") == std::string::npos ? "script line " : "script lines ")
          << lines << " played\n";
    }
    // Failed actions turn only a 0 into 1; another status from the window is passed on unchanged.
    if (status == 0 && script && script->failures > 0) {
      err << "randef: " << script->failures << " script action"
          << (script->failures == 1 ? "" : "s") << " could not be carried out\n";
      status = 1;
    }
    return status;
  };

  try {
    // The splash does the app's one-time set-up; a run that starts elsewhere does it first.
    if (scene != content::kSplashScene) meta::SplashScene::InitializeGame(engine);
    engine.LoadSceneNow(scene);
    if (!headless) {
      // The window's options use 0 for "no limit", so --frames 0 has to end here or it would run
      // on.
      if (o.frames == 0) return finish(0);
      engine::WindowOptions wo;
      wo.contentDir = content::ContentDir();
      // The limit is an int there, so a larger count is cut: 3,000,000,000 becomes 2,147,483,647.
      wo.maxFrames = o.frames > 0 ? static_cast<int>(std::min<int64_t>(o.frames, INT32_MAX)) : 0;
      // A script counts frames of the fixed step, as it does headless.
      if (script) wo.fixedStep = engine::Engine::kFixedStep;
      return finish(engine::RunWindow(engine, wo));
    }
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    const auto step = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(engine::Engine::kFixedStep));
    // Lives until the try block ends, so the handlers cover the loop and not the loading before
    // it.
    StopOnSignals stopOnSignals;
    // Taken before the first step, so a level the scene starts with is not reported, only a change
    // from it.
    int level = BattleLevel(engine);
    uint64_t frame = 0;
    // With the room server (meeting, then in a room) the step keeps to real time x --pace
    // from the moment the connection began.
    const auto roomStep = step / o.pace;
    Clock::time_point roomStart;
    // Frames since the connection began; 0 means there is none and roomStart holds nothing of use.
    // At --pace 10 a room step is about 3.3 ms, so 30 frames take about 0.1 s.
    uint64_t roomFrames = 0;
    // A negative limit is tested before the cast, which would turn it into a huge count. A quit
    // requested while the scene loaded ends the run without a step.
    while ((o.frames < 0 || frame < static_cast<uint64_t>(o.frames)) && !engine.quitRequested() &&
           !stopSignal) {
      engine.Step(engine::Engine::kFixedStep);
      ++frame;
      if (summary && BattleLevel(engine) != level) {
        level = BattleLevel(engine);
        // Leaving a battle changes the level to -1, which is remembered but not printed; the next
        // battle's level 1 is then a change and is reported again.
        if (level > 0)
          err << "randef: frame " << engine.frameCount() << " (" << GameTime(engine)
              << " of game time)" << BattleState(engine) << "\n";
      }
      const engine::RoomClient* roomClient = engine.network().roomClient();
      if (engine.network().online() || (roomClient && roomClient->active())) {
        // The first frame fixes the start and makes the count 1, so its deadline is one step on.
        // Deadlines are counted from that start rather than from the last frame, so a slow frame
        // is made up by shorter sleeps instead of adding drift. This holds without --paced too.
        if (roomFrames++ == 0) roomStart = Clock::now();
        std::this_thread::sleep_until(roomStart + roomStep * static_cast<int64_t>(roomFrames));
      } else {
        // Back from a room played at another pace: real time goes on from here.
        if (roomFrames != 0) start = Clock::now() - step * static_cast<int64_t>(frame);
        // Makes the next connection take a new start time.
        roomFrames = 0;
        // After a room that ended at frame 900 the start was moved back 900 steps, 30 s, so this
        // deadline is already due and the next frame's is one step later. With the old start the
        // loop would race or stall until the clocks agreed.
        if (paced) std::this_thread::sleep_until(start + step * static_cast<int64_t>(frame));
      }
    }
    if (stopSignal) err << "randef: stopped by signal " << stopSignal << "\n";
  } catch (const std::exception& e) {
    // Writes out what was traced up to the failure before returning.
    engine.trace().Flush();
    err << "randef: the run stopped at frame " << engine.frameCount() << ": " << e.what() << "\n";
    return 1;
  }
  // Comes before the test of the trace file below, so that a write failing only at the flush can
  // show there.
  engine.trace().Flush();
  if (summary)
    err << "randef: ran " << engine.frameCount() << " frames (" << GameTime(engine)
        << " of game time) in scene " << engine.activeScene() << BattleState(engine) << "\n";
  if (traceFile.is_open() && !traceFile) {
    err << "randef: the trace file " << o.trace << " could not be written completely\n";
    return 1;
  }
  // The usual shell convention: SIGINT (2) gives 130 and SIGTERM (15) gives 143. Returning before
  // `finish` means a stopped run reports neither unplayed nor failed script actions.
  if (stopSignal) return 128 + stopSignal;
  return finish(0);
}

int Main(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  RunOptions options;
  std::string error;
  switch (ParseArgs(args, options, error)) {
    case ArgsResult::Help: {
      out << Usage();
      // The scenes, from the content as a run registers it.
      try {
        // Built with default options only to collect the scene names; no scene is loaded. The
        // usage is already out by then, so it is shown even if registering the content fails and
        // the status is 1.
        engine::Engine engine;
        content::RegisterContent(engine);
        out << "\nScenes (--scene): " << Join(engine.SceneNames()) << "\n";
      } catch (const std::exception& e) {
        err << "randef: " << e.what() << "\n";
        return 1;
      }
      return 0;
    }
    case ArgsResult::Error:
      err << "randef: " << error << "\n"
          << "Try 'randef --help'.\n";
      return 2;
    case ArgsResult::Run:
      break;
  }
  return Run(options, out, err);
}

}  // namespace app
