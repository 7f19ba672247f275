// A battle button: the scene object that a release is compared with, and the animator that
// shows its state ("Push" for a tap, "Down" while its mode is on, "Up" when it goes off,
// "Flash" for a menu button that opens something).
#pragma once

#include <string_view>

#include "engine/animation.h"
#include "engine/object.h"

namespace input {

struct Button {
  engine::Handle<engine::GameObject> obj;
  engine::Handle<engine::Animator> animator;

  // The button's object is `o` (a button the scene lacks is nobody's).
  bool Is(const engine::GameObject* o) const { return o && engine::Same(obj, o); }
  // Plays `state` when the button has a live animator.
  void Play(std::string_view state) const {
    if (animator) animator->Play(state);
  }
};

}  // namespace input
