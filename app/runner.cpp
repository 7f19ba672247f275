#include "app/runner.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

#include "content/content.h"
#include "engine/capture.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "engine/sdl/window.h"

namespace app {

namespace {

constexpr const char* kDefaultBattleScene = "Ingame0";
constexpr const char* kTestScene = "Test";

template <class T>
bool ParseWhole(const std::string& s, T& out) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::string Usage() {
  return "usage: randef [options]\n"
         "  --headless         run without a window at the fixed 1/30 s step, as fast as possible\n"
         "  --paced            run headless at real time\n"
         "  --seed N           seed of the random generator (default 1)\n"
         "  --frames N         stop after N frames (default: when the game quits)\n"
         "  --scene NAME       first scene (default: Ingame0, or Test when there is none)\n"
         "  --script FILE      play an input script\n"
         "  --trace FILE       write the trace to FILE ('-': standard output)\n"
         "  --data DIR         the user's data folder (default $XDG_DATA_HOME/randef or\n"
         "                     ~/.local/share/randef)\n"
         "  --platform KIND    phone or desktop (default phone)\n"
         "  --verbose          log lines on standard error\n"
         "  --help             this text\n";
}

ArgsResult ParseArgs(std::span<const std::string> args, RunOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    if (arg.rfind("--", 0) == 0) {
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
    } else if (arg == "--scene" || arg == "--script" || arg == "--trace" || arg == "--data") {
      if (!need()) return ArgsResult::Error;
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
    } else {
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
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/randef";
  return "";
}

int Run(const RunOptions& o, std::ostream& out, std::ostream& err) {
  // The user's data folder.
  std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  if (dataDir.empty()) {
    err << "randef: no user data folder: set HOME or XDG_DATA_HOME, or pass --data DIR\n";
    return 2;
  }
  std::error_code ec;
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
  try {
    engine::Config config;
    content::LoadConfig(config);
    eo.version = config.Get("app.version");
  } catch (const std::exception& e) {
    err << "randef: " << e.what() << "\n";
    return 1;
  }

  engine::Engine engine(eo);
  engine.SetVerbose(o.verbose);
  if (!o.trace.empty()) engine.trace().SetStream(o.trace == "-" ? &out : &traceFile);

  try {
    content::RegisterContent(engine);
  } catch (const std::exception& e) {
    err << "randef: " << e.what() << "\n";
    return 1;
  }

  std::string scene = o.scene;
  if (scene.empty())
    scene = engine.HasScene(kDefaultBattleScene) ? kDefaultBattleScene : kTestScene;
  if (!engine.HasScene(scene)) {
    err << "randef: there is no scene named '" << scene << "'\n";
    return 2;
  }
  if (!o.script.empty()) engine::PlayScript(engine, std::move(actions), engine::CaptureScreenshot);

  bool headless = o.headless;
  if (!headless && !engine::DisplayAvailable()) {
    err << "randef: no display available; running headless\n";
    headless = true;
  }

  uint64_t frame = 0;
  try {
    engine.LoadSceneNow(scene);
    if (!headless) {
      if (o.frames == 0) return 0;
      engine::WindowOptions wo;
      wo.contentDir = content::ContentDir();
      wo.maxFrames = o.frames > 0 ? static_cast<int>(std::min<int64_t>(o.frames, INT32_MAX)) : 0;
      return engine::RunWindow(engine, wo);
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto step = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(engine::Engine::kFixedStep));
    while ((o.frames < 0 || frame < static_cast<uint64_t>(o.frames)) && !engine.quitRequested()) {
      engine.Step(engine::Engine::kFixedStep);
      ++frame;
      if (o.paced) std::this_thread::sleep_until(start + step * static_cast<int64_t>(frame));
    }
  } catch (const std::exception& e) {
    engine.trace().Flush();
    err << "randef: the run stopped at frame " << engine.frameCount() << ": " << e.what() << "\n";
    return 1;
  }
  engine.trace().Flush();
  if (traceFile.is_open() && !traceFile) {
    err << "randef: the trace file " << o.trace << " could not be written completely\n";
    return 1;
  }
  return 0;
}

int Main(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  RunOptions options;
  std::string error;
  switch (ParseArgs(args, options, error)) {
    case ArgsResult::Help:
      out << Usage();
      return 0;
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
