// Input: touches (finger id, phase, position), mouse buttons, position and wheel, and keys.
// Positions are in the 720 x 1280 screen space, y down, whatever the window's size. Finger 0
// also drives mouse button 0 and the mouse position, as phones do, so code that reads either
// sees the same press. Events are queued by a source (the input script, the window) and
// become the frame's state at frame step 1.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{};
  Vec2 deltaPosition{};
};

enum class Key { Back, Escape = Back, Space, Enter, A };

struct InputEvent {
  enum class Kind { Press, Move, Release, Wheel, KeyDown, KeyUp, MouseMove } kind;
  int finger = 0;
  Vec2 position{};
  float wheel = 0.0f;
  Key key = Key::Back;
};

class Input {
 public:
  // Queues an event for the next frame step 1.
  void Queue(const InputEvent& e) { queue_.push_back(e); }
  void Press(int finger, Vec2 p) { Queue({InputEvent::Kind::Press, finger, p}); }
  void Move(int finger, Vec2 p) { Queue({InputEvent::Kind::Move, finger, p}); }
  void Release(int finger, Vec2 p) { Queue({InputEvent::Kind::Release, finger, p}); }
  void Wheel(float d) { Queue({InputEvent::Kind::Wheel, 0, {}, d}); }
  void KeyPress(Key k) {
    Queue({InputEvent::Kind::KeyDown, 0, {}, 0, k});
    Queue({InputEvent::Kind::KeyUp, 0, {}, 0, k});
  }
  // Called before step 1 of each frame to let a source queue its events (the script runner).
  void SetSource(std::function<void(Input&, uint64_t frame)> source) {
    source_ = std::move(source);
  }

  // Frame step 1.
  void BeginFrame(uint64_t frame);
  // While blocked (a full-screen ad shows) the frame's events are dropped and readers see no
  // touch, mouse button, wheel or key; held fingers and keys are let go.
  void SetBlocked(bool blocked) { blocked_ = blocked; }
  bool blocked() const { return blocked_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_[i]; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetMouseButton(int b) const { return b == 0 && mouseHeld_; }
  bool GetMouseButtonDown(int b) const { return b == 0 && mouseDown_; }
  bool GetMouseButtonUp(int b) const { return b == 0 && mouseUp_; }
  Vec2 mousePosition() const { return mousePosition_; }
  // Wheel steps this frame (positive away from the user).
  float mouseScrollDelta() const { return wheel_; }
  bool GetKeyDown(Key k) const;
  bool GetKey(Key k) const;

 private:
  std::deque<InputEvent> queue_;
  std::function<void(Input&, uint64_t)> source_;
  std::vector<Touch> touches_;
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  Vec2 mousePosition_{};
  float wheel_ = 0.0f;
  std::vector<Key> keysDown_, keysHeld_;
  bool blocked_ = false;
};

}  // namespace engine
