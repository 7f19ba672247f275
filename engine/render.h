// The rendering model: what is on screen, independent of any window. Renderer components
// (sprites, world texts, on-screen texts, sliders) and cameras live on scene objects; a
// backend (none when headless, the SDL window, or the PNG capture) draws the draw list. The
// headless renderer is the draw list itself: tests read it.
//
// The screen is 720 x 1280, y down, in screen units. Each camera draws the objects whose
// layer is in its culling mask. A camera's pixels per unit (its zoom) maps world units to
// screen units around the camera's position, which is the screen's centre; world y is up.
// The board camera (layer 0) has a zoom the game sets; the screen-space camera (layer 5) is
// fixed. Cameras are not rotated.
//
// Draw order: cameras by depth (then creation order); within a camera by sorting layer (in
// the order of RenderWorld::sortingLayers), then sorting order, then object z (larger z
// behind), then creation order (object, then component).
//
// Sizes of texts, text boxes and sliders are in the local units of their object, so they
// follow the object's world scale and their camera's zoom:
//  - a Text (on-screen) is `fontSize` local units tall: in a canvas whose units are screen
//    units (the usual HUD set-up, a root scaled 1 / pixelsPerUnit) it is `fontSize` pixels;
//  - a TextMesh (in the world) is `fontSize` / 100 local units tall.
// Texts are drawn upright and unmirrored whatever their rotation.
#pragma once

#include <memory>
#include <set>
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
  static void Describe(Describer<Renderer>& d);
};

class SpriteRenderer : public Renderer {
  RANDEF_COMPONENT(SpriteRenderer, Renderer)
 public:
  // A sprite id of the sprite table; "" draws nothing.
  std::string sprite;
  bool flipX = false;
  bool flipY = false;
  bool showLabel = true;  // false: the sprite's shape without its table label
  static void Describe(Describer<SpriteRenderer>& d);
};

enum class TextAlign { Left, Center, Right };

// Text with rich-text colour tags (<color=#f8f>, <color='#0f0'>, nested) and line breaks
// (see engine/richtext.h). The text is centred vertically on the object's position; `align`
// places each line horizontally (within the box when there is one, else about the position).
class TextBase : public Renderer {
  RANDEF_ABSTRACT_COMPONENT(TextBase, Renderer)
 public:
  const std::string& text() const { return text_; }
  // Sets the text; a change is traced.
  void SetText(std::string t);
  float fontSize = 24.0f;  // see the head of this file
  TextAlign align = TextAlign::Center;
  Vec2 boxSize{0, 0};  // wrapping box in local units; 0 = no wrapping
  static void Describe(Describer<TextBase>& d);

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
// `onChangeMethod` by name on `onChangeTarget`, with the new value when the method takes one
// argument and with none when it takes none (a handler that reads the slider itself).
//
// A finger pressed inside the slider's area (as its camera sees it) moves the value to the
// finger and keeps moving it until that finger is lifted. The slider is drawn with the
// sprites "slider_back", "slider_fill" and "slider_handle" of the sprite table.
class Slider : public Behaviour {
  RANDEF_COMPONENT(Slider, Behaviour)
 public:
  float value = 1.0f;
  Vec2 size{3, 0.4f};  // local units
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  Handle<GameObject> onChangeTarget;
  std::string onChangeMethod;
  // Sets the value (clamped to 0..1); a change calls the method.
  void SetValue(float v);
  // Sets it without calling anything.
  void SetValueWithoutNotify(float v);
  void Update() override;
  void OnDisable() override { dragFinger_ = -1; }
  static void Describe(Describer<Slider>& d);

 private:
  int dragFinger_ = -1;  // the finger that holds the slider; -1 none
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
  bool Draws(int layer) const {
    return layer >= 0 && layer < 32 && (cullingMask & (1u << layer)) != 0;
  }
  static void Describe(Describer<Camera>& d);
  // A camera is known to the renderer from its OnEnable to its OnDisable.
  void OnEnable() override;
  void OnDisable() override;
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
  // Clear: a camera that clears fills the screen with `color` before its items.
  enum class Kind { Sprite, Text, Slider, Clear } kind = Kind::Sprite;
  const GameObject* object = nullptr;
  const Renderer* renderer = nullptr;  // null for sliders and clears
  const Slider* slider = nullptr;
  const Camera* camera = nullptr;
  // The sprite's entry; null for an unknown id (drawn as a magenta box).
  const SpriteDef* sprite = nullptr;
  // Screen-space placement: centre, the screen vectors of the object's x and y axes for one
  // local unit (they carry zoom, scale, rotation and flips), colour (for a sprite its
  // renderer's tint times the entry's colour; for a text the text's own colour).
  Vec2 center{};
  Vec2 axisX{};
  Vec2 axisY{};
  Color color{};
  std::string text;       // a text's text as set, tags included
  float fontPx = 0.0f;    // a text's height in screen units
  float boxWidth = 0.0f;  // a text's wrapping width in screen units; 0 none
  float value = 0.0f;     // a slider's value
};

class RenderWorld {
 public:
  explicit RenderWorld(Engine& e);
  std::vector<std::string> sortingLayers{"Default"};
  // Unknown names sort as "Default" (or first when there is no "Default").
  int SortingLayerIndex(std::string_view name) const;

  void SetSprites(std::vector<SpriteDef> defs);
  // Reads the sprite table (see engine/sprite_table.h) in place of the one there is (so it
  // comes before tables that add to it); image paths are relative to the table's folder.
  // Throws std::runtime_error naming the file and the entry.
  void LoadSprites(const std::string& path);
  const SpriteDef* FindSprite(std::string_view id) const;
  const std::vector<SpriteDef>& sprites() const { return sprites_; }
  // The folder image paths are relative to ("" the working folder).
  const std::string& contentDir() const { return contentDir_; }
  void SetContentDir(std::string dir) { contentDir_ = std::move(dir); }

  // What is on screen now, in draw order. An unknown sprite id is logged once.
  void BuildDrawList(std::vector<DrawItem>& out) const;
  // The topmost drawn text containing `needle` (as set, or as a reader sees it), for tests.
  const DrawItem* FindText(const std::vector<DrawItem>& list, std::string_view needle) const;
  // The camera that shows objects of `layer` on top (the highest depth); null when none.
  const Camera* CameraForLayer(int layer) const;

  // Called by the cameras' OnEnable and OnDisable.
  void RegisterCamera(const Camera& c);
  void UnregisterCamera(const Camera& c);

 private:
  // The cameras that draw, by depth, equal depths in creation order (object, then component);
  // the buffer is overwritten by the next call.
  const std::vector<const Camera*>& ActiveCameras() const;

  Engine& engine_;
  std::vector<SpriteDef> sprites_;
  std::unordered_map<std::string, size_t> spriteIndex_;
  std::string contentDir_;
  mutable std::set<std::string, std::less<>> reportedUnknown_;
  std::vector<const Camera*> cameras_;  // enabled ones, in creation order
  mutable std::vector<const Camera*> active_;
};

}  // namespace engine
