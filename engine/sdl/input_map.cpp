/*
 * Translates SDL window events into game input, mapping positions out of the letterboxed window. A
 * press takes the lowest free finger number, which the mouse, its mirrored pinch finger or the
 * touch then keeps until its release. down_ records where the pressed fingers last were, and a
 * release reports that position, so the up events update down_ before they call Release.
 */
#include "engine/sdl/input_map.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kW = kScreenWidth, kH = kScreenHeight;
}  // namespace

Letterbox FitScreen(float w, float h) {
  Letterbox b;
  // The default scale of 1 keeps WindowToScreen from dividing by zero.
  if (w <= 0.0f || h <= 0.0f) return b;
  // The smaller ratio lets the whole screen fit, and the space left over is split evenly. A 1440 x
  // 1280 window gives min(2, 1) = 1 and offsetX (1440 - 720) / 2 = 360.
  b.scale = std::min(w / kW, h / kH);
  b.offsetX = (w - kW * b.scale) * 0.5f;
  b.offsetY = (h - kH * b.scale) * 0.5f;
  return b;
}

Vec2 WindowToScreen(Vec2 p, float w, float h) {
  Letterbox b = FitScreen(w, h);
  // Points on the bars land on the nearest edge: in a 1440 x 1280 window x 100 gives -260, clamped
  // to 0.
  return {std::clamp((p.x - b.offsetX) / b.scale, 0.0f, kW),
          std::clamp((p.y - b.offsetY) / b.scale, 0.0f, kH)};
}

// Doesn't reserve the number: it stays free until Press enters it in down_.
int InputMapper::FreeFinger() const {
  int f = 0;
  while (down_.count(f)) ++f;
  return f;
}

void InputMapper::Press(int finger, Vec2 p) {
  down_[finger] = p;
  in_.Press(finger, p);
}

void InputMapper::Move(int finger, Vec2 p) {
  down_[finger] = p;
  in_.Move(finger, p);
}

void InputMapper::Release(int finger) {
  auto it = down_.find(finger);
  // Releasing a finger that isn't down does nothing.
  if (it == down_.end()) return;
  in_.Release(finger, it->second);
  down_.erase(it);
}

void InputMapper::ReleaseAll() {
  while (!down_.empty()) Release(down_.begin()->first);
  // Later motion and up events of these touches then find no entry and are ignored.
  touches_.clear();
  mouseFinger_ = pinchFinger_ = -1;
}

namespace {
bool KeyOf(SDL_Keycode k, Key& out) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      out = Key::Back;
      return true;
    case SDLK_SPACE:
      out = Key::Space;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      out = Key::Enter;
      return true;
    case SDLK_a:
      out = Key::A;
      return true;
    default:
      return false;
  }
}
}  // namespace

void InputMapper::Handle(const SDL_Event& e, uint16_t mods) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      // Touches come as touch events; the mouse events SDL makes of them are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
          mouseFinger_ >= 0)
        break;
      Vec2 p =
          WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, w_, h_);
      mouseFinger_ = FreeFinger();
      Press(mouseFinger_, p);
      // Ctrl counts only at the moment of the press. The mouse finger must already be down here,
      // or FreeFinger would return the same number again.
      if (mods & KMOD_CTRL) {
        pinchFinger_ = FreeFinger();
        Press(pinchFinger_, Mirror(p));
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vec2 p =
          WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, w_, h_);
      if (mouseFinger_ < 0) {
        in_.Queue({InputEvent::Kind::MouseMove, 0, p});
        break;
      }
      Move(mouseFinger_, p);
      if (pinchFinger_ >= 0) Move(pinchFinger_, Mirror(p));
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
          mouseFinger_ < 0)
        break;
      Vec2 p =
          WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, w_, h_);
      // Only the stored positions change here; no Move is sent before the releases.
      down_[mouseFinger_] = p;
      if (pinchFinger_ >= 0) down_[pinchFinger_] = Mirror(p);
      Release(mouseFinger_);
      if (pinchFinger_ >= 0) Release(pinchFinger_);
      mouseFinger_ = pinchFinger_ = -1;
      break;
    }
    case SDL_MOUSEWHEEL: {
      float y = e.wheel.preciseY;
      // SDL reports a flipped wheel with the opposite sign, so it is turned back.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      if (y != 0.0f) in_.Wheel(y);
      break;
    }
    case SDL_FINGERDOWN: {
      // A repeated down event would otherwise take a second finger and leave the first one stuck
      // down.
      if (touches_.count(e.tfinger.fingerId)) break;
      int f = FreeFinger();
      touches_[e.tfinger.fingerId] = f;
      // SDL gives touch positions as fractions of the window, hence the multiplication by its
      // size.
      Press(f, WindowToScreen({e.tfinger.x * w_, e.tfinger.y * h_}, w_, h_));
      break;
    }
    case SDL_FINGERMOTION: {
      auto it = touches_.find(e.tfinger.fingerId);
      if (it != touches_.end())
        Move(it->second, WindowToScreen({e.tfinger.x * w_, e.tfinger.y * h_}, w_, h_));
      break;
    }
    case SDL_FINGERUP: {
      auto it = touches_.find(e.tfinger.fingerId);
      if (it == touches_.end()) break;
      down_[it->second] = WindowToScreen({e.tfinger.x * w_, e.tfinger.y * h_}, w_, h_);
      Release(it->second);
      touches_.erase(it);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key k;
      if (!KeyOf(e.key.keysym.sym, k)) break;
      if (e.type == SDL_KEYDOWN) {
        // Auto-repeat is dropped, so a held key queues one KeyDown.
        if (!e.key.repeat) in_.Queue({InputEvent::Kind::KeyDown, 0, {}, 0.0f, k});
      } else {
        in_.Queue({InputEvent::Kind::KeyUp, 0, {}, 0.0f, k});
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
