/*
 * Turns queued events into the state that readers see for one frame. BeginFrame lets the source
 * queue its events, ages last frame's state, then applies the queue in order. Mouse edges, wheel
 * and newly pressed keys last one frame, while held buttons, held keys and unfinished touches
 * carry over. The key queries only search the lists that BeginFrame left.
 */
#include "engine/input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame(uint64_t frame) {
  // The source runs even while blocked, so its events are dropped with the frame's others instead
  // of arriving after the block.
  if (source_) source_(*this, frame);
  if (blocked_) {
    queue_.clear();
    touches_.clear();
    // A hold cut off by a block gives no mouse-up, then or at the later release. The mouse
    // position is kept.
    mouseHeld_ = mouseDown_ = mouseUp_ = false;
    wheel_ = 0.0f;
    keysDown_.clear();
    keysHeld_.clear();
    return;
  }
  // Touches that ended last frame leave; the others become stationary until they move.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended ||
                                         t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  mouseDown_ = mouseUp_ = false;
  wheel_ = 0.0f;
  keysDown_.clear();
  // The pointer is into touches_, so it is good only until the next push_back or erase.
  auto find = [&](int id) -> Touch* {
    for (Touch& t : touches_)
      if (t.fingerId == id) return &t;
    return nullptr;
  };
  while (!queue_.empty()) {
    InputEvent e = queue_.front();
    queue_.pop_front();
    switch (e.kind) {
      case InputEvent::Kind::Press: {
        Touch* t = find(e.finger);
        if (t && t->phase != TouchPhase::Ended) {
          // A press on a finger that is down already counts as a move.
          t->deltaPosition = t->deltaPosition + (e.position - t->position);
          t->position = e.position;
          // Began outlasts moves in the same frame, so readers don't miss the start of a touch.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        } else {
          touches_.push_back({e.finger, TouchPhase::Began, e.position, {}});
        }
        if (e.finger == 0) {
          mouseDown_ = !mouseHeld_;
          mouseHeld_ = true;
          mousePosition_ = e.position;
        }
        break;
      }
      case InputEvent::Kind::Move: {
        if (Touch* t = find(e.finger)) {
          // Deltas add up over the frame: moves from 10 to 14 and then to 20 give 10, not 6.
          t->deltaPosition = t->deltaPosition + (e.position - t->position);
          t->position = e.position;
          if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        }
        if (e.finger == 0) mousePosition_ = e.position;
        break;
      }
      case InputEvent::Kind::MouseMove:
        mousePosition_ = e.position;
        break;
      case InputEvent::Kind::Release: {
        if (Touch* t = find(e.finger)) {
          t->deltaPosition = t->deltaPosition + (e.position - t->position);
          t->position = e.position;
          t->phase = TouchPhase::Ended;
        }
        if (e.finger == 0) {
          // A release with no press before it, as after a block, isn't reported as a mouse-up.
          if (mouseHeld_) mouseUp_ = true;
          mouseHeld_ = false;
          mousePosition_ = e.position;
        }
        break;
      }
      case InputEvent::Kind::Wheel:
        wheel_ += e.wheel;
        break;
      case InputEvent::Kind::KeyDown:
        keysDown_.push_back(e.key);
        if (std::find(keysHeld_.begin(), keysHeld_.end(), e.key) == keysHeld_.end())
          keysHeld_.push_back(e.key);
        break;
      case InputEvent::Kind::KeyUp:
        keysHeld_.erase(std::remove(keysHeld_.begin(), keysHeld_.end(), e.key), keysHeld_.end());
        break;
    }
  }
}

bool Input::GetKeyDown(Key k) const {
  return std::find(keysDown_.begin(), keysDown_.end(), k) != keysDown_.end();
}

bool Input::GetKey(Key k) const {
  // A KeyPress queues down and up together, so by the end of BeginFrame the key is no longer held.
  // GetKeyDown makes such a tap count for its one frame.
  return std::find(keysHeld_.begin(), keysHeld_.end(), k) != keysHeld_.end() || GetKeyDown(k);
}

}  // namespace engine
