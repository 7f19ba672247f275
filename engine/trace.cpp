/*
 * Writes engine events as one JSON object per line, to a stream, to a list in memory, or both. The
 * event methods return at once when tracing is disabled; otherwise they join Head, usually Obj,
 * and their own fields, add the closing brace and pass the line to Emit. Lines later searches the
 * kept ones by kind.
 */
#include "engine/trace.h"

#include "engine/engine.h"
#include "engine/numbers.h"

namespace engine {

// Leaves the object open, as in {"f":4,"t":0.133,"e":"text", so the caller must append its fields
// and the closing brace.
std::string Trace::Head(std::string_view kind) const {
  // The game time in milliseconds' precision ("0.133"): frames are 33 ms apart and `f` says
  // which one it is.
  std::string s = "{\"f\":" + std::to_string(engine_.frameCount()) +
                  ",\"t\":" + FormatNumber(engine_.time(), "0.###") + ",\"e\":" + JsonString(kind);
  return s;
}

std::string Trace::Obj(const GameObject& o) const {
  return ",\"id\":" + std::to_string(o.id()) + ",\"obj\":" + JsonString(o.name());
}

void Trace::Emit(std::string line) {
  // The stream is written first because the next step moves the line away.
  if (stream_) *stream_ << line << '\n';
  if (keep_) lines_.push_back(std::move(line));
}

std::vector<std::string> Trace::Lines(std::string_view kind) const {
  // The kind is matched with its quotes, so "call" does not also find a kind such as "callback".
  std::string key = "\"e\":" + JsonString(kind);
  std::vector<std::string> r;
  for (const auto& l : lines_)
    if (l.find(key) != std::string::npos) r.push_back(l);
  return r;
}

void Trace::Scene(std::string_view name) {
  if (!enabled()) return;
  Emit(Head("scene") + ",\"name\":" + JsonString(name) + "}");
}

void Trace::Create(const GameObject& o, std::string_view templateName) {
  if (!enabled()) return;
  Emit(Head("create") + Obj(o) + ",\"template\":" + JsonString(templateName) + "}");
}

void Trace::Destroy(const GameObject& o) {
  if (!enabled()) return;
  Emit(Head("destroy") + Obj(o) + "}");
}

void Trace::Text(const GameObject& o, std::string_view text) {
  if (!enabled()) return;
  Emit(Head("text") + Obj(o) + ",\"text\":" + JsonString(text) + "}");
}

void Trace::Sound(const GameObject& o, std::string_view clip, bool muted) {
  if (!enabled()) return;
  Emit(Head("sound") + Obj(o) + ",\"clip\":" + JsonString(clip) +
       (muted ? ",\"muted\":true}" : "}"));
}

void Trace::Anim(const GameObject& o, std::string_view state) {
  if (!enabled()) return;
  Emit(Head("anim") + Obj(o) + ",\"state\":" + JsonString(state) + "}");
}

void Trace::Call(const GameObject& o, std::string_view method, std::span<const Value> args,
                 std::string_view via) {
  if (!enabled()) return;
  std::string a = "[";
  for (size_t i = 0; i < args.size(); ++i) {
    // A comma goes before every argument but the first: 1 and 2 give [1,2], and no arguments give
    // [].
    if (i) a += ",";
    a += ValueJson(args[i]);
  }
  a += "]";
  Emit(Head("call") + Obj(o) + ",\"method\":" + JsonString(method) + ",\"args\":" + a +
       ",\"via\":" + JsonString(via) + "}");
}

void Trace::Log(std::string_view text) {
  if (!enabled()) return;
  Emit(Head("log") + ",\"text\":" + JsonString(text) + "}");
}

void Trace::Event(std::string_view kind, std::string_view fields) {
  if (!enabled()) return;
  // The fields go in unescaped, so they must be valid JSON members with a leading comma, such as
  // ,"hp":3, or empty.
  Emit(Head(kind) + std::string(fields) + "}");
}

void Trace::Flush() {
  if (stream_) stream_->flush();
}

}  // namespace engine
