// Animation: controllers with named states, each with a clip length and loop flag, keys that
// move, scale, tint, show or hide the object and its children over the clip, and timed events
// that call methods by name on the object. Controllers are immutable data shared by every
// animator that uses them; swapping an animator's controller at run time is allowed.
//
// Playback (frame step 6): the system advances its animators in registration order (the order
// in which they were last enabled). Each advances its state time by the scaled frame time (the
// unscaled one when `unscaledTime` is set) x its float parameter "Speed" (1 when never set;
// a negative or NaN speed stands still). Under time scale 0 an ordinary animator stands still
// entirely: no time, no keys, no transitions. In one advance:
//  1. a state started by enabling or by a controller swap fires its events at time 0;
//  2. the first transition whose parameter condition holds is taken (the new state starts at
//     time 0 and advances from the next frame on); a trigger is consumed when its transition
//     is taken;
//  3. otherwise time moves on; keys are applied at the new time, then every event whose time
//     was passed fires, in time order, each exactly once per pass through its time. A looping
//     state wraps (its events fire again on every pass); a state that is not looping holds its
//     last frame, and once its time reaches its length its end transition (if any) is taken.
// Play(state) restarts the state at time 0 at once: its keys are applied at time 0 and its
// events at time 0 fire inside the call. A state that starts when an animator is enabled or
// its controller is swapped applies its keys at once but fires its time-0 events at the next
// animation step, so that no method runs inside Instantiate or AddComponent. Play on an
// animator that is not running (its object inactive, itself disabled or not yet enabled)
// remembers the state, which then starts when the animator is enabled instead of the default.
//
// Events call Engine::CallMethod(object, method, args, "event"). An event may destroy the
// object, remove or disable the animator, play another state or swap the controller: the
// events of the interrupted pass that have not fired yet are dropped. (Engine::Destroy takes
// the object away at the end of the frame, so the rest of that frame's events still fire;
// DestroyImmediate and RemoveComponent stop them at once.)
//
// The trace gets an "anim" line for every Play and every transition taken; the default state
// entered on enabling is not traced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/object.h"
#include "engine/value.h"

namespace engine {

// The x, y and z of a vector follow one another (the animator relies on it).
enum class AnimProperty {
  PositionX,
  PositionY,
  PositionZ,  // local position
  ScaleX,
  ScaleY,
  ScaleZ,     // local scale
  RotationZ,  // local rotation, degrees about z
  ColorR,
  ColorG,
  ColorB,
  ColorA,  // the colour of the object's renderer (sprite or text)
  Active,  // > 0.5 shows the object (and so its children), otherwise hides it
};

struct AnimKey {
  float time = 0.0f;
  float value = 0.0f;
};

// Keys for one property of one object: `path` is "" for the animator's own object, or child
// names joined by '/' below it. Keys are in time order (equal times make a jump). Values
// between keys are interpolated linearly, before the first key and after the last the end
// key's value holds; Active steps (it takes the value of the last key passed).
struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::PositionX;
  std::vector<AnimKey> keys;
  float Evaluate(float t) const;
};

struct AnimEvent {
  float time = 0.0f;
  std::string method;
  std::vector<Value> args;
};

struct AnimState {
  std::string name;
  float length = 1.0f;  // seconds at speed 1; a looping state needs a length above 0
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // in time order, each within [0, length]
};

// A transition: from `from` ("" any state but `to`) to `to` when the condition holds.
// BoolTrue/BoolFalse/Trigger test the bool or trigger `parameter`, IntEquals tests the int
// `parameter` == `equals`, FloatGreater/FloatLess the float `parameter` against `threshold`;
// AtEnd is taken when a state that is not looping reaches its length. Transitions are tried in
// list order; one is taken per advance at most.
struct AnimTransition {
  enum class When { BoolTrue, BoolFalse, IntEquals, FloatGreater, FloatLess, Trigger, AtEnd };
  std::string from;
  std::string to;
  When when = When::AtEnd;
  std::string parameter;
  float threshold = 0.0f;
  int equals = 0;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimState> states;
  std::string defaultState;  // started when the animator is enabled; "" none
  std::vector<AnimTransition> transitions;
  const AnimState* FindState(std::string_view n) const;
};

// The first fault of a controller ("" when it is sound): duplicate or empty state names, a
// default state or transition end that names no state, negative or non-finite times, events
// out of time order or past the length, keys out of order, a looping state of length 0, a
// parameter condition without a parameter. Controllers built in code should pass it.
std::string CheckController(const AnimatorController& c);

class AnimationSystem;

class Animator : public Behaviour {
  RANDEF_COMPONENT(Animator, Behaviour)
 public:
  Animator() = default;
  // A copy keeps the controller, the flags, the parameters and a state played on the original
  // before it ran; it starts afresh when enabled.
  Animator(const Animator& o);
  Animator& operator=(const Animator&) = delete;
  ~Animator() override;

  // Advances by unscaled time (menus that animate while the battle is paused).
  bool unscaledTime = false;

  static void Describe(Describer<Animator>& d);

  // Restarts `state` at once; an unknown state (or no controller) logs an error and changes
  // nothing.
  void Play(std::string_view state);
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  // Set until a transition on it is taken.
  void SetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;
  // Swaps the controller; the default state of the new one starts (null: no controller).
  void SetController(std::shared_ptr<const AnimatorController> c);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // The state playing (or to start on enabling); "" none.
  const std::string& currentState() const;
  float stateTime() const { return stateTime_; }
  // Advances by dt seconds of its clock (called by the animation system).
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Starts `s` at time 0 and applies its keys; fires its time-0 events unless `deferEvents`.
  void Enter(const AnimState* s, bool deferEvents);
  void Apply(const AnimState& s, float t);
  // Fires the events of `s` passed after `from` (at `from` too when `inclusive`) up to `to`.
  // False when an event interrupted the pass (the animator changed or went).
  bool FireEvents(const AnimState& s, float from, float to, bool inclusive);
  const AnimTransition* FindTransition(bool atEnd) const;
  void TakeTransition(const AnimTransition& tr);
  void ReportMissingTargets(const AnimState& s);

  std::shared_ptr<const AnimatorController> controller_;
  const AnimState* state_ = nullptr;  // a state of controller_
  float stateTime_ = 0.0f;
  bool endReached_ = false;
  bool eventsPending_ = false;  // the time-0 events of a state started on enabling
  bool playOnEnable_ = false;   // state_ was played while not running
  uint64_t generation_ = 0;     // changes whenever the playing state is replaced or stops
  int enterDepth_ = 0;          // Play inside time-0 events inside Play...
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, bool> bools_;
  std::unordered_map<std::string, int> ints_;
  std::unordered_set<std::string> triggers_;
  AnimationSystem* system_ = nullptr;  // set while registered
  friend class AnimationSystem;
};

class AnimationSystem {
 public:
  explicit AnimationSystem(Engine& e) : engine_(e) {}
  // Frame step 6: `dt` is the scaled frame time.
  void Advance(float dt);
  void Register(Animator& a);
  void Unregister(Animator& a);
  // Forgets every animator (the engine is going away; animators kept alive by handles must
  // not reach back into it).
  void DetachAll();
  // Registered animators, in registration order.
  size_t count() const;

 private:
  Engine& engine_;
  std::vector<Animator*> animators_;  // null where one left during Advance
  bool advancing_ = false;
  bool holes_ = false;
};

}  // namespace engine
