// The window's input as the game's: the mouse as finger 0 (press, move, release), real touch
// events as further fingers, the wheel, ctrl + left drag as a two-finger pinch around the
// screen's centre, Escape (and a device's back key) as the back key. Positions are mapped
// from the window, where the 720 x 1280 screen is letterboxed, into screen space (y down),
// clamped to the screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/render.h"

namespace engine {

// Where the screen sits in a window of `w` x `h`: screen point p shows at offset + p * scale.
struct Letterbox {
  float scale = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
};
Letterbox FitScreen(float w, float h);
// A window point to the screen point under it, clamped to the screen.
Vec2 WindowToScreen(Vec2 window, float w, float h);

class InputMapper {
 public:
  explicit InputMapper(Input& input) : in_(input) {}
  // The window's size in the units of its mouse events.
  void SetWindowSize(int w, int h) {
    w_ = static_cast<float>(w);
    h_ = static_cast<float>(h);
  }
  // Queues what the event means for the game; `mods` are the keyboard modifiers held.
  void Handle(const SDL_Event& e, uint16_t mods);
  // Lifts every finger (the window lost the focus, so their releases would be lost).
  void ReleaseAll();

 private:
  int FreeFinger() const;
  Vec2 Mirror(Vec2 p) const { return {kScreenW - p.x, kScreenH - p.y}; }
  void Press(int finger, Vec2 p);
  void Move(int finger, Vec2 p);
  void Release(int finger);

  static constexpr float kScreenW = kScreenWidth, kScreenH = kScreenHeight;
  Input& in_;
  float w_ = kScreenW, h_ = kScreenH;
  int mouseFinger_ = -1;  // the finger the left button holds; -1 none
  int pinchFinger_ = -1;  // the mirrored finger of a ctrl-drag; -1 none
  std::map<SDL_FingerID, int> touches_;
  std::map<int, Vec2> down_;  // fingers down and where
};

}  // namespace engine
