/*
 * Turns script text into a list of actions sorted by frame and plays that list into a running
 * engine. Loading reads the file and passes its text to the parser, which cuts a line into tokens,
 * checks them against a usage table and appends one or more actions; a malformed line throws
 * LineError, which ends the parse with a message. Playing moves the list into a shared Player. An
 * input source callback applies the actions that are due and queues screenshots there, and a
 * present hook takes the queued screenshots after the drawing.
 */
#include "engine/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render.h"

namespace engine {

namespace {

// Frames beyond this are surely a typing error (it is more than a year at 30 frames a second).
constexpr uint64_t kMaxFrame = 1'000'000'000;
constexpr int kMaxFinger = 9;
// A drag expands into one Move per step plus a Press and a Release, so this limits a single line
// to 10,002 actions.
constexpr int kMaxDragSteps = 10'000;

// `quoted` keeps "12" in quotes apart from a bare 12: the first is a text argument, the second a
// number. Only a quoted token can have empty text.
struct Token {
  std::string text;
  bool quoted = false;
};

// Thrown inside the parser only; ParseScript turns it into the error text.
struct LineError {
  std::string message;
};

[[noreturn]] void Fail(std::string message) {
  throw LineError{std::move(message)};
}

std::string Quote(std::string_view s) {
  std::string q(1, '\'');
  q.append(s).push_back('\'');
  return q;
}

// Splits a line into tokens: words, "quoted strings" (unescaped) and (parenthesised groups).
// A '#' outside quotes ends the line.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  // Lines are split at '\n' alone, so the '\r' of a CRLF file has to count as a blank here.
  auto space = [&](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    char c = line[i];
    if (space(c)) {
      ++i;
      continue;
    }
    // A bare word also stops at '#', so `quit#done` gives the single token `quit`.
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          t.text.push_back(d);
          continue;
        }
        // A backslash at the very end of the line yields '\0', which matches no escape and so
        // fails below.
        char e = i < line.size() ? line[i++] : '\0';
        if (e == '"' || e == '\\')
          t.text.push_back(e);
        else if (e == 'n')
          t.text.push_back('\n');
        else
          Fail("expected \\\", \\\\ or \\n after '\\' in a quoted text");
      }
      if (!closed) Fail("expected a closing '\"'");
      if (i < line.size() && !space(line[i]) && line[i] != '#')
        Fail("expected a space after the closing '\"'");
    } else if (c == '(') {
      // The group runs to the first ')' and keeps its parentheses and inner blanks, so `(1, 2)` is
      // one token; groups can't nest.
      size_t end = line.find(')', i);
      if (end == std::string_view::npos) Fail("expected a closing ')'");
      t.text = std::string(line.substr(i, end + 1 - i));
      i = end + 1;
    } else {
      while (i < line.size() && !space(line[i]) && line[i] != '#') t.text.push_back(line[i++]);
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// std::from_chars takes no leading '+', so it is removed first. The whole text must be consumed
// (`1.5x` fails), and infinities and NaN are refused.
bool ParseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Checks the form only, not the range: 99999999999 passes, and the callers find the overflow
// through std::from_chars. `+5` is not whole by this test, so as a call argument it becomes a
// float.
bool IsWholeNumber(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

float Number(const Token& t, const char* what) {
  float v;
  if (t.quoted || !ParseFloat(t.text, v))
    Fail(std::string("expected a number for ") + what + ", got " + Quote(t.text));
  return v;
}

// Both ends are inclusive, so an X equal to the full screen width is accepted.
float Coordinate(const Token& t, const char* what, float max) {
  float v = Number(t, what);
  if (v < 0.0f || v > max)
    Fail(std::string("expected ") + what + " from 0 to " + std::to_string(static_cast<int>(max)) +
         ", got " + t.text);
  return v;
}

// A braced list is evaluated left to right, so when both coordinates are wrong the error is about
// x.
Vec2 Point(const Token& x, const Token& y, const char* xName, const char* yName) {
  return {Coordinate(x, xName, static_cast<float>(kScreenWidth)),
          Coordinate(y, yName, static_cast<float>(kScreenHeight))};
}

int WholeNumber(const Token& t, const char* what, int lo, int hi) {
  int v = 0;
  const char* end = t.text.data() + t.text.size();
  // On overflow v stays 0, which may well lie within lo..hi, so r.ec must be checked besides the
  // range.
  auto r = std::from_chars(t.text.data(), end, v);
  if (t.quoted || !IsWholeNumber(t.text) || r.ec != std::errc() || r.ptr != end || v < lo || v > hi)
    Fail(std::string("expected ") + what + " from " + std::to_string(lo) + " to " +
         std::to_string(hi) + ", got " + Quote(t.text));
  return v;
}

// A call argument, typed by its text.
Value Argument(const Token& t) {
  // This comes first so that a quoted "true" or "12" stays text.
  if (t.quoted) return t.text;
  const std::string& s = t.text;
  if (s == "true") return true;
  if (s == "false") return false;
  if (s.front() == '(') {
    std::vector<float> parts;
    std::string_view inner(s);
    // Tokenize ends a group at its ')', so there are always two parentheses to strip.
    inner = inner.substr(1, inner.size() - 2);
    bool ok = true;
    while (ok) {
      size_t comma = inner.find(',');
      std::string_view part = inner.substr(0, comma);
      while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
      while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
      float v;
      ok = ParseFloat(part, v);
      parts.push_back(v);
      if (comma == std::string_view::npos) break;
      inner.remove_prefix(comma + 1);
    }
    // `(1, 2)` gives the parts 1 and 2 and becomes a Vec2. In `(1,)` the part after the comma is
    // empty, so `ok` turns false and the loop stops.
    if (!ok || parts.size() < 2 || parts.size() > 3)
      Fail("expected a vector (x,y) or (x,y,z) of numbers, got " + Quote(s));
    if (parts.size() == 2) return Vec2(parts[0], parts[1]);
    return Vec3(parts[0], parts[1], parts[2]);
  }
  // Tested before the float case, which would accept 12 as well: 12 becomes an int, 12.0 a float.
  // A whole number too big for 32 bits is an error and doesn't fall back to float.
  if (IsWholeNumber(s)) {
    int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc()) Fail("expected a whole number that fits in 32 bits, got " + s);
    return v;
  }
  float f;
  if (ParseFloat(s, f)) return f;
  Fail("expected an argument: a number, true, false, \"text\" or (x,y[,z]), got " + Quote(s));
}

struct Usage {
  const char* action;
  const char* form;
  size_t minArgs, maxArgs;  // SIZE_MAX: any number
};

// The counts leave out the frame and the action word; the 2 of `call` are its object and method. A
// new row also needs its own branch in ParseAction, where the last else turns whatever is left
// into a Quit, and a place in the error text that lists the actions.
constexpr Usage kUsages[] = {
    {"tap", "tap X Y", 2, 2},
    {"press", "press F X Y", 3, 3},
    {"move", "move F X Y", 3, 3},
    {"release", "release F X Y", 3, 3},
    {"drag", "drag X1 Y1 X2 Y2 N", 5, 5},
    {"wheel", "wheel D", 1, 1},
    {"key", "key back", 1, 1},
    {"call", "call OBJECT METHOD ARGS...", 2, SIZE_MAX},
    {"screenshot", "screenshot FILE", 1, 1},
    {"quit", "quit", 0, 0},
};

// Appends the actions of one line (tokens after the frame) to `out`.
void ParseAction(uint64_t frame, int line, const std::vector<Token>& tokens,
                 std::vector<ScriptAction>& out) {
  if (tokens.size() < 2) Fail("expected an action after the frame");
  const Token& name = tokens[1];
  const Usage* usage = nullptr;
  for (const Usage& u : kUsages)
    if (!name.quoted && name.text == u.action) usage = &u;
  if (!usage)
    Fail(
        "expected an action (tap, press, move, release, drag, wheel, key, call, screenshot, "
        "quit), got " +
        Quote(name.text));
  size_t n = tokens.size() - 2;
  if (n < usage->minArgs || n > usage->maxArgs) Fail(std::string("expected '") + usage->form + "'");
  const Token* a = tokens.data() + 2;
  std::string_view act = usage->action;

  ScriptAction base;
  base.frame = frame;
  base.line = line;
  // The returned reference points into `out` and may dangle after the next push_back, so fill in
  // the action before calling add again.
  auto add = [&](ScriptAction::Kind kind, uint64_t f) -> ScriptAction& {
    out.push_back(base);
    out.back().kind = kind;
    out.back().frame = f;
    return out.back();
  };
  using K = ScriptAction::Kind;
  if (act == "tap") {
    Vec2 p = Point(a[0], a[1], "X", "Y");
    add(K::Press, frame).position = p;
    add(K::Release, frame + 1).position = p;
  } else if (act == "press" || act == "move" || act == "release") {
    int finger = WholeNumber(a[0], "a finger", 0, kMaxFinger);
    Vec2 p = Point(a[1], a[2], "X", "Y");
    ScriptAction& s = add(act == "press" ? K::Press : act == "move" ? K::Move : K::Release, frame);
    s.finger = finger;
    s.position = p;
  } else if (act == "drag") {
    Vec2 from = Point(a[0], a[1], "X1", "Y1");
    Vec2 to = Point(a[2], a[3], "X2", "Y2");
    int steps = WholeNumber(a[4], "a frame count N", 1, kMaxDragSteps);
    add(K::Press, frame).position = from;
    // Starting at 1 makes the first Move already one step away from the Press. `10 drag 0 0 100 0
    // 4` presses at frame 10, moves to x 25, 50, 75 and 100 at frames 11 to 14, and releases at
    // 15.
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      add(K::Move, frame + static_cast<uint64_t>(i)).position = from + (to - from) * t;
    }
    add(K::Release, frame + static_cast<uint64_t>(steps) + 1).position = to;
  } else if (act == "wheel") {
    add(K::Wheel, frame).wheel = Number(a[0], "D");
  } else if (act == "key") {
    if (a[0].quoted || a[0].text != "back")
      Fail("expected the key 'back', got " + Quote(a[0].text));
    add(K::KeyBack, frame);
  } else if (act == "call") {
    // The object name may be quoted, which allows blanks in it but also an empty text.
    if (a[0].text.empty()) Fail("expected an object name");
    const std::string& method = a[1].text;
    bool identifier =
        !a[1].quoted && !method.empty() && std::all_of(method.begin(), method.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '_';
        });
    if (!identifier) Fail("expected a method name, got " + Quote(method));
    std::vector<Value> args;
    for (size_t i = 2; i < n; ++i) args.push_back(Argument(a[i]));
    ScriptAction& s = add(K::Call, frame);
    s.object = a[0].text;
    s.method = method;
    s.args = std::move(args);
  } else if (act == "screenshot") {
    if (a[0].text.empty()) Fail("expected a file name");
    add(K::Screenshot, frame).file = a[0].text;
  } else {
    add(K::Quit, frame);
  }
}

}  // namespace

bool ParseScript(std::string_view text, std::vector<ScriptAction>& actions, std::string& error) {
  // Actions gather in a local list, so a failed parse leaves the caller's `actions` as they were.
  std::vector<ScriptAction> out;
  uint64_t lastFrame = 0;
  int lastLine = 0;
  int line = 0;
  size_t pos = 0;
  // With `<=` a last line without '\n' is handled like the others; pos then becomes size + 1,
  // which ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    try {
      std::vector<Token> tokens = Tokenize(raw);
      if (tokens.empty()) continue;
      const Token& f = tokens[0];
      uint64_t frame = 0;
      const char* fend = f.text.data() + f.text.size();
      auto r = std::from_chars(f.text.data(), fend, frame);
      // The order matters: an empty quoted token is caught by f.quoted before f.text[0] is read.
      if (f.quoted || r.ec != std::errc() || r.ptr != fend || f.text[0] == '-' || frame > kMaxFrame)
        Fail("expected a frame number from 0 to " + std::to_string(kMaxFrame) + ", got " +
             Quote(f.text));
      // Compares the frames written on the lines, not those of the expanded actions: after a drag
      // from frame 10 to 15, a line at frame 11 is still allowed.
      if (lastLine && frame < lastFrame)
        Fail("expected a frame of at least " + std::to_string(lastFrame) + " (line " +
             std::to_string(lastLine) + "), got " + f.text + ": frames must not go backwards");
      ParseAction(frame, line, tokens, out);
      lastFrame = frame;
      lastLine = line;
    } catch (const LineError& e) {
      error = "line " + std::to_string(line) + ": " + e.message;
      return false;
    }
  }
  // Taps and drags reach past later lines: order by frame, keeping line order within a frame.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
  actions = std::move(out);
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& error) {
  // A folder opens as a stream that reads nothing; it must not pass for an empty script.
  std::error_code ec;
  // The overload with `ec` doesn't throw; a missing path gives false here and is reported by the
  // failed open below.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder, not a script file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": can't be read";
    return false;
  }
  std::stringstream ss;
  // An empty file sets the fail bit of `ss`, not of `in`, so it parses as a script without
  // actions.
  ss << in.rdbuf();
  if (in.bad()) {
    error = path + ": can't be read";
    return false;
  }
  if (!ParseScript(ss.str(), actions, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

namespace {

// State shared by the two callbacks of PlayScript. `screenshots` points into `actions`, so that
// vector must not change once playing has begun.
struct Player : ScriptProgress {
  std::vector<const ScriptAction*> screenshots;  // due once the current frame is drawn
  ScreenshotFunction screenshot;
};

void Apply(Engine& e, Player& p, const ScriptAction& a) {
  using K = ScriptAction::Kind;
  Input& in = e.input();
  switch (a.kind) {
    case K::Press:
      in.Press(a.finger, a.position);
      break;
    case K::Move:
      in.Move(a.finger, a.position);
      break;
    case K::Release:
      in.Release(a.finger, a.position);
      break;
    case K::Wheel:
      in.Wheel(a.wheel);
      break;
    case K::KeyBack:
      in.KeyPress(Key::Back);
      break;
    case K::Call: {
      GameObject* o = e.Find(a.object);
      if (!o) {
        e.LogError("script line " + std::to_string(a.line) + ": no active object named '" +
                   a.object + "' for " + a.method);
        ++p.failures;
        break;
      }
      // A refused call is only counted, and the actions after it still play.
      if (!e.CallMethod(*o, a.method, a.args, "script")) ++p.failures;
      break;
    }
    case K::Screenshot:
      p.screenshots.push_back(&a);
      break;
    case K::Quit:
      e.app().Quit();
      break;
  }
}

}  // namespace

std::shared_ptr<const ScriptProgress> PlayScript(Engine& e, std::vector<ScriptAction> actions,
                                                 ScreenshotFunction screenshot) {
  auto p = std::make_shared<Player>();
  p->actions = std::move(actions);
  p->screenshot = std::move(screenshot);
  // The callback holds `e` by reference, so the engine must outlive it, while the Player is kept
  // alive by the shared pointer. The loop stops at the first action still to come and so relies on
  // the list being sorted by frame; `<=` also plays actions whose frame has already passed.
  // `played` goes up before Apply runs, so failed actions count as played too.
  e.input().SetSource([&e, p](Input&, uint64_t frame) {
    while (p->played < p->actions.size() && p->actions[p->played].frame <= frame)
      Apply(e, *p, p->actions[p->played++]);
  });
  e.AddPresentHook([p](Engine& eng) {
    for (const ScriptAction* a : p->screenshots) {
      std::string why;
      // With no screenshot function `ok` is false and `why` stays empty, which selects the "no
      // screenshot backend" text.
      bool ok = p->screenshot && p->screenshot(eng, a->file, &why);
      if (!ok) {
        eng.LogError("script line " + std::to_string(a->line) + ": screenshot " + a->file +
                     " failed: " + (why.empty() ? "no screenshot backend" : why));
        ++p->failures;
      }
    }
    // Without this the same screenshots would be taken again at the next present.
    p->screenshots.clear();
  });
  return p;
}

}  // namespace engine
