// The rendering model: what is on screen, independent of any window. Renderer components
// (sprites, world texts, on-screen texts, sliders) and cameras live on scene objects; a
// backend (none when headless, the SDL window, or the PNG capture) draws the draw list.
//
// The screen is 720 x 1280, y down, in screen units. Each camera draws the objects whose
// layer is in its culling mask. A camera's pixels per unit (its zoom) maps world units to
// screen units around the camera's position, which is the screen's centre. The board camera
// (layer 0) has a zoom the game sets; the screen-space camera (layer 5) is fixed.
//
// Draw order: cameras by depth; within a camera by sorting layer (in the order of
// RenderWorld::sortingLayers), then sorting order, then object z (larger z behind), then
// creation order.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object.h"

namespace engine {

inline constexpr int kScreenWidth = 720;
inline constexpr int kScreenHeight = 1280;
inline constexpr int kLayerBoard = 0;
inline constexpr int kLayerScreen = 5;

class Renderer : public Behaviour {
  RANDEF_ABSTRACT_COMPONENT(Renderer, Behaviour)
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  Color color{};
};

class SpriteRenderer : public Renderer {
  RANDEF_COMPONENT(SpriteRenderer, Renderer)
 public:
  // A sprite id of the sprite table; "" draws nothing.
  std::string sprite;
  bool flipX = false;
  bool flipY = false;
  static void Describe(Describer<SpriteRenderer>& d);
};

enum class TextAlign { Left, Center, Right };

// Text with rich-text colour tags (<color=#f8f>, <color='#0f0'>, nested) and line breaks.
class TextBase : public Renderer {
  RANDEF_ABSTRACT_COMPONENT(TextBase, Renderer)
 public:
  const std::string& text() const { return text_; }
  // Sets the text; a change is traced.
  void SetText(std::string t);
  float fontSize = 24.0f;  // screen units at zoom 1 (on-screen) or world-unit scale (mesh)
  TextAlign align = TextAlign::Center;
  Vec2 boxSize{0, 0};      // wrapping box; 0 = no wrapping
 protected:
  TextBase() = default;
  TextBase(const TextBase&) = default;
 private:
  std::string text_;
};

// A text mesh in the world (damage numbers, timers).
class TextMesh : public TextBase {
  RANDEF_COMPONENT(TextMesh, TextBase)
};

// An on-screen text (HUD).
class Text : public TextBase {
  RANDEF_COMPONENT(Text, TextBase)
};

// An on-screen slider: value 0 to 1, dragged by touch along its width; a change calls
// `onChangeMethod` by name on `onChangeTarget` with the new value.
class Slider : public Behaviour {
  RANDEF_COMPONENT(Slider, Behaviour)
 public:
  float value = 1.0f;
  Vec2 size{3, 0.4f};  // world units of its camera
  Handle<GameObject> onChangeTarget;
  std::string onChangeMethod;
  // Sets the value (clamped to 0..1); a change calls the method.
  void SetValue(float v);
  // Sets it without calling anything.
  void SetValueWithoutNotify(float v);
  static void Describe(Describer<Slider>& d);
};

class Camera : public Behaviour {
  RANDEF_COMPONENT(Camera, Behaviour)
 public:
  float pixelsPerUnit = 100.0f;  // zoom
  int depth = 0;
  uint32_t cullingMask = 1u << kLayerBoard;
  Color background{0.1f, 0.1f, 0.12f, 1.0f};
  bool clear = true;
  // Screen point (720 x 1280, y down) to world, at z 0.
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  // Size of the visible area in world units.
  Vec2 ViewSize() const;
};

enum class SpriteShape { Rect, RoundRect, Circle, Diamond, Triangle, Ring };

// One entry of the sprite table: a simple shape with a colour, a size in world units and an
// optional short label, or an image file (which takes the place of the shape when present).
struct SpriteDef {
  std::string id;
  SpriteShape shape = SpriteShape::Rect;
  Color color{};
  Vec2 size{1, 1};
  std::string label;
  Color labelColor{1, 1, 1, 1};
  std::string image;  // a PNG path relative to the content folder; "" none
  Color outline{0, 0, 0, 0};
};

struct DrawItem {
  enum class Kind { Sprite, Text, Slider } kind = Kind::Sprite;
  const GameObject* object = nullptr;
  const Renderer* renderer = nullptr;  // null for sliders
  const Slider* slider = nullptr;
  const Camera* camera = nullptr;
  const SpriteDef* sprite = nullptr;
  // Screen-space placement: centre, the screen vectors of the object's x and y axes for one
  // world unit (they carry zoom, scale, rotation and flips), colour.
  Vec2 center{};
  Vec2 axisX{};
  Vec2 axisY{};
  Color color{};
  std::string text;
  float fontPx = 0.0f;
};

class RenderWorld {
 public:
  explicit RenderWorld(Engine& e);
  std::vector<std::string> sortingLayers{"Default"};
  int SortingLayerIndex(std::string_view name) const;

  void SetSprites(std::vector<SpriteDef> defs);
  const SpriteDef* FindSprite(std::string_view id) const;
  const std::vector<SpriteDef>& sprites() const { return sprites_; }

  // What is on screen now, in draw order.
  void BuildDrawList(std::vector<DrawItem>& out) const;
  // The topmost drawn text containing `needle`, for tests.
  const DrawItem* FindText(const std::vector<DrawItem>& list, std::string_view needle) const;

 private:
  Engine& engine_;
  std::vector<SpriteDef> sprites_;
  std::unordered_map<std::string, size_t> spriteIndex_;
};

}  // namespace engine
