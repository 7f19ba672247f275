// Draws the draw list (engine/render.h) with an SDL renderer: the window's, or a software
// renderer on an off-screen surface for screenshots. The target is 720 x 1280 screen units;
// one screen unit is one pixel of the target.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render.h"

namespace engine {

class Painter {
 public:
  Painter(SDL_Renderer* renderer, Engine& engine);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws the list onto the renderer's current target (which starts black).
  void Draw(const std::vector<DrawItem>& list);

 private:
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  // A sprite shape (with its outline) rasterised once at a size in pixels, fill colour with
  // alpha and mirroring; drawn as a textured quad.
  struct ShapeKey {
    const SpriteDef* def;
    int w, h;  // the shape's size in pixels, rounded
    uint32_t rgba;
    bool mirrorX, mirrorY;
    bool operator==(const ShapeKey&) const = default;
  };
  struct ShapeKeyHash {
    size_t operator()(const ShapeKey& k) const;
  };
  struct ShapeTexture {
    SDL_Texture* texture = nullptr;
    std::string id;  // the entry's id when made (an entry's address may be reused)
    int w = 0, h = 0;
    uint64_t used = 0;
  };

  void DrawSprite(const DrawItem& item);
  void DrawSlider(const DrawItem& item);
  void DrawText(const DrawItem& item);
  // One sprite entry (or the magenta box for null) stretched to `size` local units.
  // `label`: with the entry's label (when it has one).
  void DrawEntry(const SpriteDef* def, Vec2 center, Vec2 axisX, Vec2 axisY, Vec2 size, Color color,
                 bool label = true);
  // Draws a shape entry from its texture; false when none could be made.
  bool DrawShape(const SpriteDef& def, Vec2 center, Vec2 axisX, Vec2 axisY, Vec2 size, Color color);
  const ShapeTexture* Shape(const SpriteDef& def, Vec2 sizePx, Color color, bool mirrorX,
                            bool mirrorY);
  void DrawImage(SDL_Texture* tex, Vec2 center, Vec2 axisX, Vec2 axisY, Vec2 size, Color color);
  // A one-line label centred on `center`.
  void DrawLabel(const std::string& text, int px, Vec2 center, Color color);
  SDL_Texture* Image(const std::string& file);
  const TextTexture* TextRun(int px, const std::string& text);
  const SpriteDef* Lookup(const std::string& id);
  void LogOnce(const std::string& key, const std::string& message);
  void TrimCache();

  SDL_Renderer* r_;
  Engine& engine_;
  uint64_t draws_ = 0;
  std::unordered_map<std::string, SDL_Texture*> images_;  // null: failed
  std::unordered_map<std::string, TextTexture> texts_;
  std::unordered_map<ShapeKey, ShapeTexture, ShapeKeyHash> shapes_;
  std::set<std::string> logged_;
};

// Renders what the engine shows now into 720 x 1280 RGBA pixels (4 bytes a pixel, rows top
// to bottom) with the software renderer; needs no display. The off-screen target and its
// painter (with its caches of texts and shapes) are kept with the engine for the next one.
bool RenderToPixels(Engine& e, std::vector<uint8_t>& rgba, std::string* error);

}  // namespace engine
