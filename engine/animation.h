// Animation: controllers with named states, each with a clip length and loop flag, keys that
// move, scale, tint, show or hide the object and its children over the clip, and timed events
// that call methods by name on the object. Controllers are immutable data shared by every
// animator that uses them; swapping an animator's controller at run time is allowed.
//
// Playback (frame step 6): each active animator advances its state time by the scaled frame
// time x its float parameter "Speed" (1 when never set). Keys are applied after advancing;
// events whose time lies in (previous time, new time] fire in time order, calling the method
// by name on the animator's object (every behaviour of it that has the method). Play(state)
// restarts the state at time 0 at once, applies its keys at time 0 and fires its events at
// time 0. A looping state wraps; a state that is not looping holds its last frame, and its
// exit transition (if any) is taken once its time reaches its length.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/value.h"

namespace engine {

enum class AnimProperty {
  PositionX, PositionY, PositionZ,
  ScaleX, ScaleY, ScaleZ,
  RotationZ,                 // degrees about z
  ColorR, ColorG, ColorB, ColorA,  // the sprite renderer's or text's colour
  Active,                    // > 0.5 shows the object, otherwise hides it
};

struct AnimKey {
  float time = 0.0f;
  float value = 0.0f;
};

// Keys for one property of one object: `path` is "" for the animator's own object, or child
// names joined by '/' below it. Values between keys are interpolated linearly (Active steps).
struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::PositionX;
  std::vector<AnimKey> keys;
};

struct AnimEvent {
  float time = 0.0f;
  std::string method;
  std::vector<Value> args;
};

struct AnimState {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
};

// A transition: from `from` ("" any state but `to`) to `to` when the condition holds.
struct AnimTransition {
  enum class When { BoolTrue, BoolFalse, IntEquals, FloatGreater, FloatLess, Trigger, AtEnd };
  std::string from;
  std::string to;
  When when = When::AtEnd;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimState> states;
  std::string defaultState;  // played when the animator is first enabled; "" none
  std::vector<AnimTransition> transitions;
  const AnimState* FindState(std::string_view n) const;
};

class Animator : public Behaviour {
  RANDEF_COMPONENT(Animator, Behaviour)
 public:
  std::shared_ptr<const AnimatorController> controller;

  // Restarts `state` at once; an unknown state logs an error and changes nothing.
  void Play(std::string_view state);
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  // Swaps the controller; the default state of the new one starts.
  void SetController(std::shared_ptr<const AnimatorController> c);

  const std::string& currentState() const { return state_; }
  float stateTime() const { return stateTime_; }
  // Advances by dt seconds of game time (called by the animation system).
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(const AnimState& s, float t);
  void FireEvents(const AnimState& s, float from, float to, bool includeFrom);
  void CheckTransitions();
  std::string state_;
  float stateTime_ = 0.0f;
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, bool> bools_;
  std::unordered_map<std::string, int> ints_;
  bool registered_ = false;
};

class AnimationSystem {
 public:
  explicit AnimationSystem(Engine& e) : engine_(e) {}
  // Frame step 6.
  void Advance(float dt);
  void Register(Animator& a);
  void Unregister(Animator& a);

 private:
  Engine& engine_;
  std::vector<Animator*> animators_;
};

}  // namespace engine
