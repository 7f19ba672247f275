/*
 * Plays keyframed states on game objects: it samples a state's tracks into transforms, colours and
 * active flags, calls methods by name as event times are passed, and changes state by transitions
 * over the animator's parameters. `AnimationSystem` keeps raw pointers to the enabled animators,
 * which register on enable and unregister on disable or destruction. Applying keys and firing
 * events can run game code that replays, disables or destroys the same animator. For this reason
 * state changes raise `generation_`, and the code compares it after such calls before it goes on.
 * States are pointers into the shared controller, so that controller must outlive their use.
 */
#include "engine/animation.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <unordered_set>

#include "engine/engine.h"
#include "engine/numbers.h"
#include "engine/render.h"

namespace engine {

namespace {

// Frame times add up in floats: an event at 0.5 s is passed after 15 frames of 1/30 s even
// when the sum comes to 0.49999997.
constexpr float kTimeEpsilon = 1e-5f;
// A looping state passes its events at most this many times in one advance (a huge "Speed").
constexpr float kMaxLoopsPerAdvance = 16.0f;
// Play inside a time-0 event inside Play...: deeper than this the time-0 events are skipped.
constexpr int kMaxNestedStarts = 8;

// `FireEvents` uses this for both ends of a span, so an event taken slightly early in one frame
// counts as passed in the next and does not fire twice.
bool Passed(float eventTime, float t) {
  return eventTime <= t + kTimeEpsilon;
}

// Null covers no controller, no default state and a default name that matches no state; `OnEnable`
// tells the last case apart to report it.
const AnimState* DefaultState(const AnimatorController* c) {
  if (!c || c->defaultState.empty()) return nullptr;
  return c->FindState(c->defaultState);
}

// `v` with the part that `p` animates set to `value`; `x` is the property of its x.
Vec3 WithAxis(Vec3 v, AnimProperty p, AnimProperty x, float value) {
  // Relies on the X, Y and Z enumerators following one another: `PositionY` minus `PositionX` is
  // 1, which picks `v.y`.
  const int i = static_cast<int>(p) - static_cast<int>(x);
  (i == 0 ? v.x : i == 1 ? v.y : v.z) = value;
  return v;
}

// An empty path means the animator's own object. Other paths are looked up on each call, with
// nothing cached here.
GameObject* TrackTarget(GameObject& o, const AnimTrack& tr) {
  return tr.path.empty() ? &o : o.transform().Find(tr.path);
}

bool IsColor(AnimProperty p) {
  return p == AnimProperty::ColorR || p == AnimProperty::ColorG || p == AnimProperty::ColorB ||
         p == AnimProperty::ColorA;
}

void ReportError(const Animator& a, const std::string& text) {
  std::string line = "animator on '" + a.gameObject().name() + "': " + text;
  if (Engine* e = a.engine()) {
    e->LogError(line);
  } else {
    std::cerr << "randef: " << line << '\n';
  }
}

bool NeedsParameter(AnimTransition::When w) {
  return w != AnimTransition::When::AtEnd;
}

bool TransitionHolds(const Animator& a, const AnimTransition& t) {
  using W = AnimTransition::When;
  switch (t.when) {
    case W::BoolTrue:
      return a.GetBool(t.parameter);
    case W::BoolFalse:
      return !a.GetBool(t.parameter);
    case W::IntEquals:
      return a.GetInteger(t.parameter) == t.equals;
    case W::FloatGreater:
      return a.GetFloat(t.parameter) > t.threshold;
    case W::FloatLess:
      return a.GetFloat(t.parameter) < t.threshold;
    case W::Trigger:
      // Only read here. `TakeTransition` clears the trigger, so a transition that is tested but
      // not taken leaves it set.
      return a.GetTrigger(t.parameter);
    case W::AtEnd:
      // `FindTransition` looks at these only when asked for the end, and `Advance` does that once
      // the state's length is passed.
      return true;
  }
  return false;
}

}  // namespace

// ---- controllers ----

float AnimTrack::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (property == AnimProperty::Active) {
    // Steps: a key takes effect on the frame that passes it, as an event at its time would.
    float v = keys.front().value;
    for (const AnimKey& k : keys) {
      if (!Passed(k.time, t)) break;
      v = k.value;
    }
    return v;
  }
  // These two tests also guard the search below: past them `t` lies between the first and last
  // key, so `next` is neither the beginning nor the end of the list.
  if (t >= keys.back().time) return keys.back().value;
  if (t < keys.front().time) return keys.front().value;
  // With two keys at the same time the search lands behind both, so the value jumps to the second
  // one at that time.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const AnimKey& k) { return v < k.time; });
  const AnimKey& a = *(next - 1);
  const AnimKey& b = *next;
  float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  // Keys of 10 at 0 s and 20 at 2 s give 10 + 10 * 0.25 = 12.5 at 0.5 s.
  return a.value + (b.value - a.value) * ((t - a.time) / span);
}

const AnimState* AnimatorController::FindState(std::string_view n) const {
  for (const AnimState& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

// Returns the first problem found, or an empty string when the controller is sound. `Evaluate`
// depends on the key order checked here.
std::string CheckController(const AnimatorController& c) {
  std::unordered_set<std::string> names;
  for (size_t i = 0; i < c.states.size(); ++i) {
    const AnimState& s = c.states[i];
    if (s.name.empty()) return "state " + std::to_string(i) + " has no name";
    if (!names.insert(s.name).second) return "state '" + s.name + "' is defined twice";
    std::string where = "state '" + s.name + "': ";
    // Finiteness is tested on its own because a NaN length compares false with 0 and would pass
    // the second test.
    if (!std::isfinite(s.length) || s.length < 0.0f)
      return where + "length must be 0 or more, got " + FloatText(s.length);
    // `Advance` wraps by subtracting the length, which would make no headway with a length of 0.
    if (s.loop && s.length <= 0.0f) return where + "a looping state needs a length above 0";
    for (size_t k = 0; k < s.tracks.size(); ++k) {
      const AnimTrack& tr = s.tracks[k];
      std::string twhere = where + "track " + std::to_string(k) + ": ";
      if (tr.keys.empty()) return twhere + "has no keys";
      for (size_t j = 0; j < tr.keys.size(); ++j) {
        const AnimKey& key = tr.keys[j];
        if (!std::isfinite(key.time) || key.time < 0.0f || !std::isfinite(key.value))
          return twhere + "key " + std::to_string(j) + " has a negative or non-finite number";
        // Equal times are allowed; they make a jump in the value.
        if (j > 0 && key.time < tr.keys[j - 1].time)
          return twhere + "key " + std::to_string(j) + " at " + FloatText(key.time) +
                 " comes before the key ahead of it";
      }
    }
    for (size_t k = 0; k < s.events.size(); ++k) {
      const AnimEvent& ev = s.events[k];
      std::string ewhere = where + "event " + std::to_string(k) + " '" + ev.method + "': ";
      if (ev.method.empty()) return ewhere + "names no method";
      // Playback time does not go beyond the length, so a later event would not be reached.
      if (!std::isfinite(ev.time) || ev.time < 0.0f || ev.time > s.length)
        return ewhere + "time " + FloatText(ev.time) + " is outside the state's length 0 to " +
               FloatText(s.length);
      if (k > 0 && ev.time < s.events[k - 1].time) return ewhere + "events must be in time order";
    }
  }
  if (!c.defaultState.empty() && !c.FindState(c.defaultState))
    return "the default state '" + c.defaultState + "' is not a state";
  for (size_t i = 0; i < c.transitions.size(); ++i) {
    const AnimTransition& t = c.transitions[i];
    std::string where = "transition " + std::to_string(i) + ": ";
    if (!t.from.empty() && !c.FindState(t.from))
      return where + "from '" + t.from + "', which is not a state";
    if (!c.FindState(t.to)) return where + "to '" + t.to + "', which is not a state";
    if (NeedsParameter(t.when) && t.parameter.empty()) return where + "names no parameter";
    if (!std::isfinite(t.threshold)) return where + "the threshold is not finite";
  }
  return {};
}

// ---- animators ----

void Animator::Describe(Describer<Animator>& d) {
  d.Field("unscaledTime", &Animator::unscaledTime);
}

Animator::Animator(const Animator& o)
    : Behaviour(o),
      unscaledTime(o.unscaledTime),
      controller_(o.controller_),
      floats_(o.floats_),
      bools_(o.bools_),
      ints_(o.ints_),
      triggers_(o.triggers_) {
  // Only a `Play` still waiting for the enable is carried over. `state_` stays valid in the copy
  // because both animators share the controller it points into.
  if (o.playOnEnable_) {
    state_ = o.state_;
    playOnEnable_ = true;
  }
}

Animator::~Animator() {
  // The system holds a raw pointer, which would dangle if the animator stayed registered.
  if (system_) system_->Unregister(*this);
}

const std::string& Animator::currentState() const {
  // The function returns a reference, so the empty name needs storage that outlives the call.
  static const std::string kNone;
  return state_ ? state_->name : kNone;
}

void Animator::SetFloat(std::string_view n, float v) {
  floats_[std::string(n)] = v;
}

float Animator::GetFloat(std::string_view n) const {
  auto it = floats_.find(std::string(n));
  if (it != floats_.end()) return it->second;
  // `Advance` multiplies time by "Speed", so an unset one must read as 1 or the animation would
  // stand still.
  return n == "Speed" ? 1.0f : 0.0f;
}

void Animator::SetBool(std::string_view n, bool v) {
  bools_[std::string(n)] = v;
}

bool Animator::GetBool(std::string_view n) const {
  auto it = bools_.find(std::string(n));
  return it != bools_.end() && it->second;
}

void Animator::SetInteger(std::string_view n, int v) {
  ints_[std::string(n)] = v;
}

int Animator::GetInteger(std::string_view n) const {
  auto it = ints_.find(std::string(n));
  return it == ints_.end() ? 0 : it->second;
}

void Animator::SetTrigger(std::string_view n) {
  // Stays set until a transition takes it; setting it twice before that counts once.
  triggers_.insert(std::string(n));
}

bool Animator::GetTrigger(std::string_view n) const {
  return triggers_.count(std::string(n)) != 0;
}

void Animator::Play(std::string_view name) {
  if (!controller_) {
    ReportError(*this, "can't play '" + std::string(name) + "': it has no controller");
    return;
  }
  const AnimState* s = controller_->FindState(name);
  if (!s) {
    ReportError(*this,
                "no state '" + std::string(name) + "' in controller '" + controller_->name + "'");
    return;
  }
  if (Engine* e = engine()) e->trace().Anim(gameObject(), s->name);
  if (!system_) {
    // Not running: the state starts when the animator is enabled.
    state_ = s;
    stateTime_ = 0.0f;
    endReached_ = false;
    eventsPending_ = false;
    // Makes `OnEnable` enter this state instead of the controller's default.
    playOnEnable_ = true;
    ++generation_;
    return;
  }
  // Events at time 0 fire inside this call, so `Play` can run game code before it returns.
  Enter(s, false);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  // A waiting `Play` is dropped, since its state belongs to the controller just replaced.
  playOnEnable_ = false;
  if (system_) {
    Enter(DefaultState(controller_.get()), true);
    return;
  }
  // The old state may have gone with its controller, so the pointer must not stay.
  state_ = nullptr;
  stateTime_ = 0.0f;
  eventsPending_ = false;
  ++generation_;
}

void Animator::OnEnable() {
  Engine* e = engine();
  if (!e) return;
  // Registration comes before `Enter`, which stops after applying the keys when `system_` is null.
  e->animation().Register(*this);
  if (controller_ && !controller_->defaultState.empty() && !DefaultState(controller_.get()))
    ReportError(*this, "the default state '" + controller_->defaultState + "' of controller '" +
                           controller_->name + "' is not a state");
  // The pose at time 0 is applied now, while the time-0 events wait for the next `Advance`.
  Enter(playOnEnable_ ? state_ : DefaultState(controller_.get()), true);
}

void Animator::OnDisable() {
  if (system_) system_->Unregister(*this);
  // Tells an `Enter`, `FireEvents` or `Advance` still on the call stack to stop.
  ++generation_;
  eventsPending_ = false;
}

void Animator::Enter(const AnimState* s, bool deferEvents) {
  state_ = s;
  stateTime_ = 0.0f;
  endReached_ = false;
  eventsPending_ = false;
  playOnEnable_ = false;
  const uint64_t gen = ++generation_;
  if (!s) return;
  // `s` points into the controller, and an event may replace that controller or let go of the
  // object, so both are held until the end.
  auto keepController = controller_;
  auto keepObject = gameObject().shared_from_this();
  ReportMissingTargets(*s);
  Apply(*s, 0.0f);
  // Keys may have hidden the animator's own object.
  if (generation_ != gen || !system_) return;
  if (deferEvents) {
    eventsPending_ = true;
    return;
  }
  // Eight nested starts fire their events. The ninth still enters its state and applies its keys
  // but fires nothing, which ends a state that plays itself from its own time-0 event.
  if (enterDepth_ >= kMaxNestedStarts) {
    ReportError(*this, "state '" + s->name +
                           "' was played from its own time-0 events too many times over; "
                           "its time-0 events are skipped");
    return;
  }
  ++enterDepth_;
  // An inclusive span from 0 to 0 picks just the events at time 0.
  FireEvents(*s, 0.0f, 0.0f, true);
  --enterDepth_;
}

// Runs once per entry into a state; `Apply` then passes over the same missing targets silently, so
// the log does not fill up each frame.
void Animator::ReportMissingTargets(const AnimState& s) {
  for (const AnimTrack& tr : s.tracks) {
    GameObject* target = TrackTarget(gameObject(), tr);
    if (!target) {
      ReportError(*this, "state '" + s.name + "' animates '" + tr.path +
                             "', which is not a child path of the object");
    } else if (IsColor(tr.property) && !target->GetComponent<Renderer>()) {
      ReportError(*this, "state '" + s.name + "' tints '" + tr.path +
                             "', which has no sprite or text to tint");
    }
  }
}

void Animator::Apply(const AnimState& s, float t) {
  for (const AnimTrack& tr : s.tracks) {
    if (tr.keys.empty()) continue;
    GameObject* target = TrackTarget(gameObject(), tr);
    if (!target || target->destroyed()) continue;
    const float v = tr.Evaluate(t);
    Transform& tf = target->transform();
    switch (tr.property) {
      case AnimProperty::PositionX:
      case AnimProperty::PositionY:
      case AnimProperty::PositionZ:
        // Only one axis is replaced in the current value, so the other two keep what the game or
        // other tracks gave them.
        tf.SetLocalPosition(WithAxis(tf.localPosition(), tr.property, AnimProperty::PositionX, v));
        break;
      case AnimProperty::ScaleX:
      case AnimProperty::ScaleY:
      case AnimProperty::ScaleZ:
        tf.SetLocalScale(WithAxis(tf.localScale(), tr.property, AnimProperty::ScaleX, v));
        break;
      case AnimProperty::RotationZ: {
        Vec3 e = tf.localEulerAngles();
        e.z = v;
        tf.SetLocalEulerAngles(e);
        break;
      }
      case AnimProperty::ColorR:
      case AnimProperty::ColorG:
      case AnimProperty::ColorB:
      case AnimProperty::ColorA:
        if (auto* r = target->GetComponent<Renderer>()) {
          Color& c = r->color;
          (tr.property == AnimProperty::ColorR   ? c.r
           : tr.property == AnimProperty::ColorG ? c.g
           : tr.property == AnimProperty::ColorB ? c.b
                                                 : c.a) = v;
        }
        break;
      case AnimProperty::Active:
        // This can disable the animator itself. The loop still finishes its tracks, and the
        // callers compare `generation_` afterwards.
        target->SetActive(v > 0.5f);
        break;
    }
  }
}

// Fires the events after `from` up to and including `to`; `inclusive` adds those at `from`. For
// 0.4 to 0.6, an event at 0.5 fires and one at 0.4 only when inclusive. False means playback was
// changed or stopped by a handler, and the caller must not go on with `s`.
bool Animator::FireEvents(const AnimState& s, float from, float to, bool inclusive) {
  const uint64_t gen = generation_;
  auto keepObject = gameObject().shared_from_this();
  for (const AnimEvent& ev : s.events) {
    if (!Passed(ev.time, to) || (!inclusive && Passed(ev.time, from))) continue;
    Engine* e = engine();
    if (!e) return false;
    e->CallMethod(gameObject(), ev.method, ev.args, "event");
    if (generation_ != gen || !system_ || gone()) return false;
  }
  return true;
}

const AnimTransition* Animator::FindTransition(bool atEnd) const {
  if (!controller_ || !state_) return nullptr;
  const std::string& current = state_->name;
  for (const AnimTransition& t : controller_->transitions) {
    if ((t.when == AnimTransition::When::AtEnd) != atEnd) continue;
    // With an empty `from` the transition leaves any state but its own target, so a condition that
    // stays true does not restart that state each frame. A named `from` may lead back to itself.
    if (t.from.empty() ? t.to == current : t.from != current) continue;
    if (!TransitionHolds(*this, t) || !controller_->FindState(t.to)) continue;
    // The first match in the controller's list wins, so the order of transitions is their
    // priority.
    return &t;
  }
  return nullptr;
}

void Animator::TakeTransition(const AnimTransition& t) {
  // Cleared before `Enter`, so a trigger set again by the new state's time-0 events is kept.
  if (t.when == AnimTransition::When::Trigger) triggers_.erase(t.parameter);
  // Not null, because `FindTransition` returns only transitions whose target exists.
  const AnimState* s = controller_->FindState(t.to);
  if (Engine* e = engine()) e->trace().Anim(gameObject(), s->name);
  Enter(s, false);
}

void Animator::Advance(float dt) {
  if (!system_ || !state_ || !controller_) return;
  auto keepController = controller_;
  auto keepObject = gameObject().shared_from_this();
  const uint64_t gen = generation_;
  // Events put off by `OnEnable` or `SetController` come first, before a transition can leave the
  // state.
  if (eventsPending_) {
    eventsPending_ = false;
    if (!FireEvents(*state_, 0.0f, 0.0f, true)) return;
  }
  if (const AnimTransition* t = FindTransition(false)) {
    TakeTransition(*t);
    // The transition uses up this step: the new state stays at time 0 until the next advance.
    return;
  }

  const AnimState& s = *state_;
  const bool looping = s.loop && s.length > 0.0f;
  float step = dt * GetFloat("Speed");
  if (!(step > 0.0f)) step = 0.0f;  // negative or NaN: stands still
  const float from = stateTime_;
  float to;
  int wraps = 0;
  if (looping) {
    if (!std::isfinite(step)) step = s.length;
    step = std::min(step, kMaxLoopsPerAdvance * s.length);
    to = from + step;
    // With length 1, 0.9 plus a step of 2.3 gives 3.2, which becomes 0.2 with 3 wraps. Landing on
    // the length itself counts as a wrap to 0.
    while (to + kTimeEpsilon >= s.length) {
      to -= s.length;
      ++wraps;
    }
    // The tolerance lets a wrap happen just short of the length, which leaves `to` slightly below
    // 0.
    to = std::max(to, 0.0f);
  } else {
    to = std::min(from + step, s.length);
  }
  stateTime_ = to;
  // Keys go first, so event handlers see the object in its new pose.
  Apply(s, to);
  if (generation_ != gen || !system_) return;

  bool ok;
  if (wraps == 0) {
    ok = FireEvents(s, from, to, false);
  } else {
    // Fires the rest of the first pass, then the full passes, then the start of the last one. In
    // the example of 3 wraps that is 0.9 to 1, twice 0 to 1, and 0 to 0.2.
    ok = FireEvents(s, from, s.length, false);
    for (int i = 1; ok && i < wraps; ++i) ok = FireEvents(s, 0.0f, s.length, true);
    if (ok) ok = FireEvents(s, 0.0f, to, true);
  }
  if (!ok) return;
  // `endReached_` lets the end count once per entry. If no transition holds at that moment, the
  // state keeps its last pose and the end is not tried again.
  if (!looping && !endReached_ && Passed(s.length, to)) {
    endReached_ = true;
    if (const AnimTransition* t = FindTransition(true)) TakeTransition(*t);
  }
}

// ---- the system ----

void AnimationSystem::Register(Animator& a) {
  if (a.system_ == this) return;
  if (a.system_) a.system_->Unregister(a);
  a.system_ = this;
  animators_.push_back(&a);
}

void AnimationSystem::DetachAll() {
  // Clears the back pointers, so an animator destroyed later does not call into a system that has
  // let it go.
  for (Animator* a : animators_)
    if (a) a->system_ = nullptr;
  animators_.clear();
}

void AnimationSystem::Unregister(Animator& a) {
  if (a.system_ != this) return;
  a.system_ = nullptr;
  auto it = std::find(animators_.begin(), animators_.end(), &a);
  if (it == animators_.end()) return;
  // Erasing during `Advance` would shift the later animators down and make the loop skip one, so
  // the slot is emptied and removed after the loop.
  if (advancing_) {
    *it = nullptr;
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

size_t AnimationSystem::count() const {
  return animators_.size() -
         static_cast<size_t>(std::count(animators_.begin(), animators_.end(), nullptr));
}

void AnimationSystem::Advance(float dt) {
  const float unscaled = engine_.unscaledDeltaTime();
  advancing_ = true;
  // Animators enabled during this step join at the end and first advance next frame.
  for (size_t i = 0, n = animators_.size(); i < n; ++i) {
    // Reached by index because a `Register` during the loop may reallocate the vector.
    Animator* a = animators_[i];
    if (!a) continue;
    const float d = a->unscaledTime ? unscaled : dt;
    if (d > 0.0f) a->Advance(d);
  }
  advancing_ = false;
  if (holes_) {
    holes_ = false;
    std::erase(animators_, nullptr);
  }
}

}  // namespace engine
