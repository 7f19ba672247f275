// The input script of a headless run: one action a line, `FRAME ACTION ARGS`; '#' starts a
// comment (outside quotes). Coordinates are in the 720 x 1280 screen space, y down.
//
//   FRAME tap X Y                  finger 0 presses at FRAME and releases at FRAME + 1
//   FRAME press F X Y              finger F goes down
//   FRAME move F X Y               finger F moves
//   FRAME release F X Y            finger F goes up
//   FRAME drag X1 Y1 X2 Y2 N       finger 0 presses at (X1, Y1), moves to (X2, Y2) in N even
//                                  steps at FRAME + 1 .. FRAME + N, releases at FRAME + N + 1
//   FRAME wheel D                  the mouse wheel turns D steps
//   FRAME key back                 the back key is pressed and released
//   FRAME call OBJECT METHOD ARGS  calls METHOD by name on the first active object named
//                                  OBJECT; arguments are typed by their text: 12 int,
//                                  1.5 float, true/false bool, "text" string (escapes: \",
//                                  \\ and \n), (x,y) and (x,y,z) vectors
//   FRAME screenshot FILE          writes what is shown once the frame is drawn
//   FRAME quit                     the run ends after this frame
//
// Frames never go backwards from one line to the next. Calls run at the start of their frame,
// before the frame's input is applied and before any Update of the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/value.h"

namespace engine {

class Engine;

struct ScriptAction {
  enum class Kind { Press, Move, Release, Wheel, KeyBack, Call, Screenshot, Quit };
  uint64_t frame = 0;
  Kind kind = Kind::Quit;
  int line = 0;  // the script line it comes from
  int finger = 0;
  Vec2 position{};
  float wheel = 0.0f;
  std::string object;       // call
  std::string method;       // call
  std::vector<Value> args;  // call
  std::string file;         // screenshot
};

// Parses a script into actions in the order they happen (taps and drags become their
// presses, moves and releases). On the first malformed line returns false with
// "line N: expected ..." in `error`.
bool ParseScript(std::string_view text, std::vector<ScriptAction>& actions, std::string& error);
// Reads and parses a script file; errors start with the file's path.
bool LoadScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& error);

// Writes a screenshot of what the engine shows; false with a reason on failure.
using ScreenshotFunction =
    std::function<bool(Engine&, const std::string& path, std::string* error)>;

// How a script's playing goes, read by the run at its end.
struct ScriptProgress {
  std::vector<ScriptAction> actions;  // all of them, in the order they are played
  size_t played = 0;                  // how many have been played
  int failures = 0;                   // actions that could not be carried out
};

// Plays the actions into `e`: input through the engine's input source (replacing any other
// source), calls and quits at the start of their frame, screenshots through `screenshot`
// after their frame is drawn. A call whose object or method is missing or whose arguments are
// refused, or a screenshot that fails, is an error line on standard error and in the trace
// and counts as a failure; the run goes on.
std::shared_ptr<const ScriptProgress> PlayScript(Engine& e, std::vector<ScriptAction> actions,
                                                 ScreenshotFunction screenshot);

}  // namespace engine
