// The game's command line: options, then a run in the window or headless. main() only hands
// its arguments to Main, so tests run the whole command in-process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

namespace app {

struct RunOptions {
  bool headless = false;
  bool paced = false;  // headless at real time instead of as fast as possible
  uint64_t seed = 1;
  int64_t frames = -1;  // -1: until the app quits
  std::string scene;    // "": "Ingame0" when registered, else "Test"
  std::string script;   // input script file; "": none
  std::string trace;    // trace file, "-" standard output, "": none
  std::string dataDir;  // "": the user's data folder in the window, a temporary one headless
  std::string platform = "phone";
  bool summary = false;             // headless: a line for each level reached and one at the end
  std::string adLoads = "succeed";  // "succeed", "fail" or "late"
  // HOST:PORT of the room server, stored in the prefs for two-player battles; "": as stored.
  std::string room;
  // Headless in a room (and while meeting in one), the step is paced to real time x `pace`,
  // so that the players of a room keep to one clock.
  int64_t pace = 1;
  bool verbose = false;
};

enum class ArgsResult { Run, Help, Error };

// Parses the arguments (without the program name). On Error, `error` says what is wrong.
ArgsResult ParseArgs(std::span<const std::string> args, RunOptions& options, std::string& error);
std::string Usage();

// $XDG_DATA_HOME/randef, else ~/.local/share/randef; "" when neither variable is set.
std::string DefaultDataDir();

// Runs the game. The trace "-" goes to `out`; errors go to `err`. Returns the exit status:
// 0, 1 when the run failed or a script action could not be carried out, 2 when something
// given to it is wrong (a scene, script or file).
int Run(const RunOptions& options, std::ostream& out, std::ostream& err);

// The whole command: 2 on bad arguments, the usage on --help, otherwise Run.
int Main(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace app
