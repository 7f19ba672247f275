// The run's trace: one JSON object a line, with the frame `f`, the game time `t` and the kind
// `e`. The engine writes it; game code adds nothing for it. Kinds and their fields:
//   scene   name                      a scene was loaded
//   create  id obj template           an object was created from a template while running
//   destroy id obj                    an object was destroyed (the root of the destroy)
//   text    id obj text               an on-screen or world text changed
//   sound   id obj clip [muted]       a sound source played
//   anim    id obj state              an animation state was played
//   call    id obj method args [via]  a method was called by name
//   log     text                      a diagnostic log line
//   services call id [progress|score|steps|answer]  a game-services call or its answer
//                                    (game_services.h)
// Further kinds (physics contacts are not traced) may be added; these keep their fields.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value.h"

namespace engine {

class Engine;
class GameObject;

class Trace {
 public:
  explicit Trace(Engine& e) : engine_(e) {}
  // Where lines go: a stream (file or standard output), and/or kept in memory for tests.
  void SetStream(std::ostream* os) { stream_ = os; }
  void SetKeep(bool keep) { keep_ = keep; }
  bool enabled() const { return stream_ != nullptr || keep_; }
  const std::vector<std::string>& lines() const { return lines_; }
  void ClearLines() { lines_.clear(); }
  // Lines kept so far whose kind is `e` (for tests).
  std::vector<std::string> Lines(std::string_view kind) const;

  void Scene(std::string_view name);
  void Create(const GameObject& o, std::string_view templateName);
  void Destroy(const GameObject& o);
  void Text(const GameObject& o, std::string_view text);
  void Sound(const GameObject& o, std::string_view clip, bool muted);
  void Anim(const GameObject& o, std::string_view state);
  void Call(const GameObject& o, std::string_view method, std::span<const Value> args,
            std::string_view via);
  void Log(std::string_view text);
  // Any other kind: `fields` is the JSON text of further members, starting with a comma.
  void Event(std::string_view kind, std::string_view fields);
  void Flush();

 private:
  std::string Head(std::string_view kind) const;
  std::string Obj(const GameObject& o) const;
  void Emit(std::string line);

  Engine& engine_;
  std::ostream* stream_ = nullptr;
  bool keep_ = false;
  std::vector<std::string> lines_;
};

}  // namespace engine
