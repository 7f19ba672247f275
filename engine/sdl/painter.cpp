/*
 * Paints a draw list in order, so later items cover earlier ones. Sprites and slider parts all end
 * in DrawEntry, which tries an image file, then a cached shape texture, then plain geometry; text
 * goes through wrapped lines of cached runs. Textures live in maps the painter owns, and those for
 * text and shapes carry the number of the draw that last used them, so that stale ones can be
 * dropped after the list is done. RenderToPixels runs the same painter on an off-screen software
 * renderer and reads the pixels back.
 */
#include "engine/sdl/painter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/engine.h"
#include "engine/numbers.h"
#include "engine/richtext.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/png_io.h"

namespace engine {

namespace {

constexpr Color kMissing{1.0f, 0.0f, 1.0f, 1.0f};  // an unknown sprite id
constexpr float kRingInner = 0.7f;                 // inner radius of a ring / its outer radius
constexpr float kLabelRoom = 0.9f;                 // a sprite label's widest, / the sprite's width
constexpr float kMaxOutline = 6.0f;                // the thickest outline, in pixels
// The two cache sizes are where trimming starts, not hard limits: entries in recent use stay even
// when a cache holds more.
constexpr size_t kTextCacheSize = 600;
constexpr size_t kShapeCacheSize = 600;
// Counted in draws, for texts and shapes alike: an entry last used in draw 100 is kept through
// draw 160 and may go from draw 161 on.
constexpr uint64_t kTextCacheFrames = 60;

// Rounds to the nearest step, so 0.5 becomes 128; values outside 0 to 1 are clamped first, since
// the cast to Uint8 would wrap them.
Uint8 Channel(float v) {
  return static_cast<Uint8>(FloatToIntClamped(std::round(v * 255.0f), 0, 255));  // NaN: 0
}
SDL_Color ToSdl(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}
// Multiplies rather than replaces, so an outline or label fades along with its sprite: 0.5 on a
// colour of alpha 0.5 gives 0.25.
Color WithAlpha(Color c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}

SDL_FPoint ToPoint(Vec2 p) {
  return {p.x, p.y};
}

// The axes hold rotation, scale and mirroring, and their lengths are pixels per local unit. Local
// {2, 1} around {100, 100} with axes {10, 0} and {0, -10} lands on {120, 90}: a negative y in
// axisY makes local +y point up the screen.
Vec2 Map(Vec2 local, Vec2 center, Vec2 axisX, Vec2 axisY) {
  return center + axisX * local.x + axisY * local.y;
}

// Segments for a curve of `radiusPx` screen units.
int Segments(float radiusPx) {
  // One segment for two pixels of radius: 60 gives 30, while anything under 24 stays at 12 and
  // anything over 128 at 64.
  return FloatToIntClamped(radiusPx / 2.0f, 12, 64);
}

// Appends n + 1 points, both ends included, so a full turn repeats its first point. `n` must be
// above 0, as it divides.
void Ellipse(std::vector<Vec2>& out, Vec2 c, Vec2 half, float from, float to, int n) {
  for (int i = 0; i <= n; ++i) {
    float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({c.x + std::cos(a) * half.x, c.y + std::sin(a) * half.y});
  }
}

// The outline of a convex shape in local units, centred on 0.
std::vector<Vec2> ShapePolygon(SpriteShape shape, Vec2 size, float radiusPx) {
  float w = size.x * 0.5f, h = size.y * 0.5f;
  std::vector<Vec2> p;
  switch (shape) {
    case SpriteShape::Rect:
    case SpriteShape::Ring:  // rings are drawn apart
      p = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
      break;
    case SpriteShape::RoundRect: {
      // The corners are a fifth of the smaller side. Four quarter arcs follow each other in one
      // turning direction, and the straight sides are simply the gaps between the end of one arc
      // and the start of the next.
      float r = 0.2f * std::min(size.x, size.y);
      // A quarter of a full circle's segments for each corner. In a square the corner radius is
      // 0.4 of the half side, so a radiusPx of 200 means 80 pixels, 40 segments and 10 for the
      // corner.
      int n = std::max(3, Segments(radiusPx * 0.4f) / 4);
      Ellipse(p, {w - r, -h + r}, {r, r}, -kPi / 2, 0, n);
      Ellipse(p, {w - r, h - r}, {r, r}, 0, kPi / 2, n);
      Ellipse(p, {-w + r, h - r}, {r, r}, kPi / 2, kPi, n);
      Ellipse(p, {-w + r, -h + r}, {r, r}, kPi, 1.5f * kPi, n);
      break;
    }
    case SpriteShape::Circle: {
      int n = Segments(radiusPx);
      Ellipse(p, {0, 0}, {w, h}, 0, 2 * kPi, n);
      // The full turn ends where it began; dropping the repeated point spares the fan a triangle
      // without area.
      p.pop_back();
      break;
    }
    case SpriteShape::Diamond:
      p = {{0, -h}, {w, 0}, {0, h}, {-w, 0}};
      break;
    case SpriteShape::Triangle:
      // The base lies at -h and the tip at +h, so the tip points up on the screen when axisY does.
      p = {{-w, -h}, {w, -h}, {0, h}};
      break;
  }
  return p;
}

// Fills with a fan of triangles around the first point, which covers the outline correctly just
// for convex shapes. Four points give the triangles 0 1 2 and 0 2 3.
void FillPolygon(SDL_Renderer* r, const std::vector<Vec2>& local, Vec2 center, Vec2 axisX,
                 Vec2 axisY, Color color) {
  if (local.size() < 3) return;
  SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> v;
  v.reserve(local.size());
  for (Vec2 p : local) v.push_back({ToPoint(Map(p, center, axisX, axisY)), c, {0, 0}});
  std::vector<int> idx;
  for (size_t i = 1; i + 1 < local.size(); ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<int>(i));
    idx.push_back(static_cast<int>(i + 1));
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

// A ring is not convex, so a fan can't fill it; it is built as a band of quads between an outer
// and an inner ellipse. `inner` is the hole's share of the outer size.
void FillRing(SDL_Renderer* r, Vec2 size, float inner, Vec2 center, Vec2 axisX, Vec2 axisY,
              Color color) {
  Vec2 half = size * 0.5f;
  int n = Segments(std::max(axisX.Length() * half.x, axisY.Length() * half.y));
  SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  for (int i = 0; i <= n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    Vec2 d{std::cos(a) * half.x, std::sin(a) * half.y};
    v.push_back({ToPoint(Map(d, center, axisX, axisY)), c, {0, 0}});
    v.push_back({ToPoint(Map(d * inner, center, axisX, axisY)), c, {0, 0}});
    if (i > 0) {
      // Step i adds outer vertex 2i and inner vertex 2i + 1. At i = 1, k is 2 and the quad to the
      // previous step is the triangles 0 1 2 and 1 3 2. The last step falls on the first one's
      // place, which closes the band.
      int k = 2 * i;
      idx.insert(idx.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
    }
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

// Draws a shape entry (its outline, then its fill, or one of them) stretched to `size` local
// units.
void FillShape(SDL_Renderer* r, const SpriteDef& def, Vec2 center, Vec2 axisX, Vec2 axisY,
               Vec2 size, Color color, bool outline = true, bool fill = true) {
  // Pixels per local unit along each axis. They divide below, so neither may be 0; DrawEntry turns
  // such axes away and ShapeLayer passes axes of length 1.
  float ux = axisX.Length(), uy = axisY.Length();
  float wPx = ux * size.x, hPx = uy * size.y;
  float radiusPx = 0.5f * std::max(wPx, hPx);
  if (outline && def.outline.a > 0.0f) {
    // A twentieth of the smaller side, 1 to kMaxOutline pixels: big panels keep a thin frame
    // that stays on screen.
    float t = std::clamp(0.05f * std::min(wPx, hPx), 1.0f, kMaxOutline);
    // The outline is the same shape made larger and painted under the fill, so its visible part is
    // the rim. With ux = 2, t = 3 and a width of 50 units it grows to 53 units, which is 3 pixels
    // on each side.
    Vec2 grow{size.x + 2 * t / ux, size.y + 2 * t / uy};
    Color oc = WithAlpha(def.outline, color.a);
    if (def.shape == SpriteShape::Ring) {
      // A ring's outline also has to show inside the hole, so its own hole is smaller by t on each
      // side. For a size of 100 at one pixel a unit, t is 5 and the share is (70 - 10) / 110,
      // about 0.55: a hole of 60 under the fill's 70.
      FillRing(r, grow, (kRingInner * size.x - 2 * t / ux) / grow.x, center, axisX, axisY, oc);
    } else {
      FillPolygon(r, ShapePolygon(def.shape, grow, radiusPx), center, axisX, axisY, oc);
    }
  }
  if (!fill) return;
  if (def.shape == SpriteShape::Ring)
    FillRing(r, size, kRingInner, center, axisX, axisY, color);
  else
    FillPolygon(r, ShapePolygon(def.shape, size, radiusPx), center, axisX, axisY, color);
}

// One layer of a shape (its outline or its fill) drawn alone on a transparent surface; the
// alpha of a pixel is the layer's where it covers it.
SDL_Surface* ShapeLayer(const SpriteDef& def, int w, int h, Vec2 mid, Vec2 ax, Vec2 ay, Vec2 sizePx,
                        bool outline) {
  // The surface is in plain memory, whatever renderer the painter itself uses, so Shape can read
  // and rewrite its pixels. The caller frees it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  // Without blending, a pixel touched by two neighbouring triangles is overwritten instead of
  // blended twice, so a half transparent outline keeps one even alpha.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  // Drawn in opaque white because Shape reads just the alpha here and puts the colours in itself.
  // The outline layer still carries the outline's own alpha.
  FillShape(r, def, mid, ax, ay, sizePx, {1, 1, 1, 1}, outline, !outline);
  // SDL may queue drawing commands; presenting carries them out on the surface before the renderer
  // goes.
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  return s;
}

// The outline's thickness in pixels around a shape of `wPx` x `hPx` (0 without one).
float OutlinePx(const SpriteDef& def, float wPx, float hPx) {
  // Has to give the same thickness as FillShape, because Shape makes room around the shape from
  // it. A shape of 100 x 40 pixels gets 2, one of 400 x 300 is held at 6.
  return def.outline.a > 0.0f ? std::clamp(0.05f * std::min(wPx, hPx), 1.0f, kMaxOutline) : 0.0f;
}

}  // namespace

// Neither the renderer nor the engine is owned, and both have to outlive the painter.
Painter::Painter(SDL_Renderer* renderer, Engine& engine) : r_(renderer), engine_(engine) {}

// Destroying a renderer also destroys its textures, so the painter must go first. A null in a
// cache marks something that could not be made.
Painter::~Painter() {
  for (auto& [k, t] : images_)
    if (t) SDL_DestroyTexture(t);
  for (auto& [k, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : shapes_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

size_t Painter::ShapeKeyHash::operator()(const ShapeKey& k) const {
  size_t h = std::hash<const void*>()(k.def);
  auto mix = [&](uint64_t v) {
    h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  };
  // Width fills the upper 32 bits and height the lower, so 2 x 3 and 3 x 2 mix in different
  // values.
  mix(static_cast<uint64_t>(static_cast<uint32_t>(k.w)) << 32 | static_cast<uint32_t>(k.h));
  // The shift by two leaves the lowest bits free for the mirror flags.
  mix(static_cast<uint64_t>(k.rgba) << 2 | (k.mirrorX ? 1u : 0u) | (k.mirrorY ? 2u : 0u));
  return h;
}

// Drawing repeats each frame, so a lasting problem would flood the log; insert reports success
// just for a key not seen before by this painter.
void Painter::LogOnce(const std::string& key, const std::string& message) {
  if (logged_.insert(key).second) engine_.LogError(message);
}

void Painter::Draw(const std::vector<DrawItem>& list) {
  // Raised before anything is drawn, so whatever this draw uses is stamped with its own number.
  ++draws_;
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  for (const DrawItem& item : list) {
    switch (item.kind) {
      case DrawItem::Kind::Clear: {
        // A clear overwrites the whole target without blending, so everything earlier in the list
        // disappears.
        SDL_Color c = ToSdl(item.color);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(r_);
        break;
      }
      case DrawItem::Kind::Sprite:
        DrawSprite(item);
        break;
      case DrawItem::Kind::Text:
        DrawText(item);
        break;
      case DrawItem::Kind::Slider:
        DrawSlider(item);
        break;
    }
  }
  // Runs after the loop because the drawing methods hold pointers into the caches. Entries used in
  // this draw have the current number and so survive.
  TrimCache();
}

void Painter::DrawSprite(const DrawItem& item) {
  // An unknown sprite has no size of its own and is shown as a box of one by one local unit.
  Vec2 size = item.sprite ? item.sprite->size : Vec2{1, 1};
  const auto* renderer = ComponentCast<SpriteRenderer>(item.renderer);
  // A renderer that is not a SpriteRenderer has no say about the label, so it is drawn.
  DrawEntry(item.sprite, item.center, item.axisX, item.axisY, size, item.color,
            !renderer || renderer->showLabel);
}

// The null is passed on to DrawEntry, which shows the missing entry as a box.
const SpriteDef* Painter::Lookup(const std::string& id) {
  const SpriteDef* d = engine_.render().FindSprite(id);
  if (!d) LogOnce("sprite:" + id, "unknown sprite id '" + id + "': add it to the sprite table");
  return d;
}

void Painter::DrawSlider(const DrawItem& item) {
  const Slider& s = *item.slider;
  float v = std::clamp(item.value, 0.0f, 1.0f);
  // `x` is the part's distance from the slider's centre along its own axis, so the parts turn and
  // scale with the slider.
  auto part = [&](const char* id, float x, Vec2 size) {
    const SpriteDef* d = Lookup(id);
    // For a null entry the colour is there just for its alpha: DrawEntry would return early at 0,
    // before it reaches the magenta box.
    DrawEntry(d, Map({x, 0}, item.center, item.axisX, item.axisY), item.axisX, item.axisY, size,
              d ? d->color : kMissing);
  };
  part("slider_back", 0.0f, s.size);
  // Shifted so that the fill's left end stays on the track's. With a width of 100 and a value of
  // 0.25 it is 25 wide around -37.5, from -50 to -25. At 0 it would have no width and is left out.
  if (v > 0.0f) part("slider_fill", (v - 1.0f) * s.size.x * 0.5f, {s.size.x * v, s.size.y});
  // Centred on the fill's right end, -25 in the same example, and drawn last to lie on top.
  part("slider_handle", (v - 0.5f) * s.size.x, {s.size.y * 1.5f, s.size.y * 1.5f});
}

void Painter::DrawEntry(const SpriteDef* def, Vec2 center, Vec2 axisX, Vec2 axisY, Vec2 size,
                        Color color, bool label) {
  float ux = axisX.Length(), uy = axisY.Length();
  // Axes of almost no length would be divided by further on, and a fully transparent entry shows
  // nothing.
  if (ux < 1e-6f || uy < 1e-6f || color.a <= 0.0f) return;
  float wPx = ux * size.x, hPx = uy * size.y;
  if (!def) {
    FillPolygon(r_, ShapePolygon(SpriteShape::Rect, size, 0), center, axisX, axisY, kMissing);
    DrawLabel("?", FloatToInt(std::round(0.6f * std::min(wPx, hPx))), center, {0, 0, 0, 1});
    return;
  }
  if (!def->image.empty()) {
    // An image replaces the shape and its label altogether. When it can't be loaded, control falls
    // through and the shape is drawn instead.
    if (SDL_Texture* tex = Image(def->image)) {
      DrawImage(tex, center, axisX, axisY, size, color);
      return;
    }
  }
  // Plain geometry is the way out when no texture could be made or the size is outside what Shape
  // accepts.
  if (!DrawShape(*def, center, axisX, axisY, size, color))
    FillShape(r_, *def, center, axisX, axisY, size, color);
  if (label && !def->label.empty()) {
    // Based on the smaller side: a sprite of 100 x 50 pixels starts with text of 21.
    int px = FloatToInt(std::round(0.42f * std::min(wPx, hPx)));
    // A label stays inside its shape: a longer one is drawn smaller.
    const float room = kLabelRoom * wPx;
    // Each try measures a cached run. Below 6 pixels the label is dropped, and four tries bound
    // the work of a single draw.
    for (int tries = 0; px >= 6 && tries < 4; ++tries) {
      const TextTexture* t = TextRun(std::min(px, 256), def->label);
      if (!t->texture || static_cast<float>(t->w) <= room) break;
      // Text width follows the font size closely, so scaling by the ratio comes near in one step:
      // size 40 with a width of 120 and room for 90 gives 30. The px - 1 makes sure that each try
      // gets smaller.
      px = std::min(px - 1, FloatToInt(static_cast<float>(px) * room / static_cast<float>(t->w)));
    }
    if (px >= 6) DrawLabel(def->label, px, center, WithAlpha(def->labelColor, color.a));
  }
}

// Finds or makes the texture for one look of a shape. Null means the size is out of range; a
// failed attempt gives an entry without a texture, which DrawShape checks for. The pointer stays
// good while other entries are added, and ends when this one is erased.
const Painter::ShapeTexture* Painter::Shape(const SpriteDef& def, Vec2 sizePx, Color color,
                                            bool mirrorX, bool mirrorY) {
  const int w = FloatToInt(std::round(sizePx.x));
  const int h = FloatToInt(std::round(sizePx.y));
  // Below one pixel there is nothing to rasterise, and the upper bound keeps a single texture's
  // memory in check.
  if (w < 1 || h < 1 || w > 4 * kScreenHeight || h > 4 * kScreenHeight) return nullptr;
  SDL_Color c = ToSdl(color);
  // Sizes and colours are rounded before they become the key, so looks that differ by less than a
  // pixel or a colour step share one texture.
  ShapeKey key{&def,
               w,
               h,
               static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
                   static_cast<uint32_t>(c.b) << 8 | c.a,
               mirrorX,
               mirrorY};
  auto it = shapes_.find(key);
  // Keys compare the entry's address alone, so a match may have been made for another sprite; its
  // picture is thrown away and rebuilt under the same key.
  if (it != shapes_.end() && it->second.id != def.id) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    shapes_.erase(it);
    it = shapes_.end();
  }
  if (it == shapes_.end()) {
    ShapeTexture t;
    t.id = def.id;
    // The shape with its outline and a pixel to spare on each side, as the painter would draw
    // it at this size, in its colour and alpha: copied as it is, it needs no modulation,
    // which the software renderer blends fastest.
    const float pad = std::ceil(OutlinePx(def, static_cast<float>(w), static_cast<float>(h))) + 1;
    // For 100 x 40 pixels with an outline of 2, pad is 3 and the texture 106 x 46.
    t.w = w + 2 * static_cast<int>(pad);
    t.h = h + 2 * static_cast<int>(pad);
    // The layers are composed as drawing the outline, then the fill, over a background
    // would compose them, so that the texture drawn over it gives the same picture.
    const Vec2 mid{static_cast<float>(t.w) * 0.5f, static_cast<float>(t.h) * 0.5f};
    // Rows of a surface run downwards, so the usual y axis is -1 here. Mirroring is drawn into the
    // picture, and an upright copy needs no flipping later.
    const Vec2 ax{mirrorX ? -1.0f : 1.0f, 0}, ay{0, mirrorY ? 1.0f : -1.0f};
    const Vec2 px{static_cast<float>(w), static_cast<float>(h)};
    const bool outlined = def.outline.a > 0.0f;
    SDL_Surface* fill = ShapeLayer(def, t.w, t.h, mid, ax, ay, px, false);
    SDL_Surface* line = outlined ? ShapeLayer(def, t.w, t.h, mid, ax, ay, px, true) : nullptr;
    // If a layer that is needed is missing, the texture stays null rather than showing half the
    // shape.
    if (fill && (line || !outlined)) {
      const float fc[3] = {color.r, color.g, color.b};
      const float oc[3] = {def.outline.r, def.outline.g, def.outline.b};
      const float ca = std::clamp(color.a, 0.0f, 1.0f);
      for (int y = 0; y < t.h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond four bytes a pixel.
        auto* f =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(fill->pixels) + y * fill->pitch);
        const uint32_t* o = line ? reinterpret_cast<const uint32_t*>(
                                       static_cast<const uint8_t*>(line->pixels) + y * line->pitch)
                                 : nullptr;
        for (int x = 0; x < t.w; ++x) {
          // The top byte of an ARGB8888 pixel is its alpha; the colour's own alpha scales both
          // layers alike.
          const float af = static_cast<float>(f[x] >> 24) / 255.0f * ca;
          const float ao = o ? static_cast<float>(o[x] >> 24) / 255.0f * ca : 0.0f;
          // The outline shows through what the fill leaves open: with both at 0.5 the result is
          // 0.5 + 0.5 * 0.5 = 0.75.
          const float a = af + ao * (1.0f - af);
          uint32_t out = 0;
          if (a > 0.0f) {
            uint32_t rgb = 0;
            for (int k = 0; k < 3; ++k) {
              // SDL's blend mode multiplies by alpha when it draws, so the colour is stored
              // undivided by coverage, as a weighted mean. In the same case the fill counts for
              // two thirds and the outline for one; a = 0 is kept out above.
              const float v = (fc[k] * af + oc[k] * ao * (1.0f - af)) / a;
              rgb = rgb << 8 | Channel(v);
            }
            out = static_cast<uint32_t>(Channel(a)) << 24 | rgb;
          }
          f[x] = out;  // the fill's surface becomes the texture's picture
        }
      }
      t.texture = SDL_CreateTextureFromSurface(r_, fill);
      if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    if (fill) SDL_FreeSurface(fill);
    if (line) SDL_FreeSurface(line);
    // Stored even when the texture is null, so a failure is not repeated each frame while the
    // entry is kept.
    it = shapes_.emplace(key, std::move(t)).first;
  }
  it->second.used = draws_;
  return &it->second;
}

bool Painter::DrawShape(const SpriteDef& def, Vec2 center, Vec2 axisX, Vec2 axisY, Vec2 size,
                        Color color) {
  const float ux = axisX.Length(), uy = axisY.Length();
  // Upright (mirrored or not) sprites are copied as they are; turned ones are mapped.
  const bool upright = std::fabs(axisX.y) < 1e-4f * ux && std::fabs(axisY.x) < 1e-4f * uy;
  // Mirror flags are set for upright sprites alone; a turned one is mirrored by its axes when the
  // quad is mapped. A positive y in axisY means that local up points down the screen.
  const bool mirrorX = upright && axisX.x < 0.0f;
  const bool mirrorY = upright && axisY.y > 0.0f;
  const ShapeTexture* t = Shape(def, {ux * size.x, uy * size.y}, color, mirrorX, mirrorY);
  if (!t || !t->texture) return false;
  // Colour and alpha are already in the pixels, so the texture is copied with neutral modulation.
  SDL_SetTextureColorMod(t->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t->texture, 255);
  if (upright) {
    // Both the corner and the size are whole pixels, so one texel falls on one pixel and edges
    // stay sharp.
    SDL_FRect dst{std::round(center.x - static_cast<float>(t->w) * 0.5f),
                  std::round(center.y - static_cast<float>(t->h) * 0.5f), static_cast<float>(t->w),
                  static_cast<float>(t->h)};
    SDL_RenderCopyF(r_, t->texture, nullptr, &dst);
    return true;
  }
  // The texture's corners in local units: its pixels are 1 / ux by 1 / uy of them.
  const float w = static_cast<float>(t->w) * 0.5f / ux, h = static_cast<float>(t->h) * 0.5f / uy;
  SDL_Color white{255, 255, 255, 255};
  // Texture row 0 is the picture's top, which belongs to local +h.
  SDL_Vertex v[4] = {{ToPoint(Map({-w, h}, center, axisX, axisY)), white, {0, 0}},
                     {ToPoint(Map({w, h}, center, axisX, axisY)), white, {1, 0}},
                     {ToPoint(Map({w, -h}, center, axisX, axisY)), white, {1, 1}},
                     {ToPoint(Map({-w, -h}, center, axisX, axisY)), white, {0, 1}}};
  int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r_, t->texture, v, 4, idx, 6);
  return true;
}

void Painter::DrawImage(SDL_Texture* tex, Vec2 center, Vec2 axisX, Vec2 axisY, Vec2 size,
                        Color color) {
  // Used as the vertex colour, it multiplies the image: white leaves it unchanged, another colour
  // tints it, and a lower alpha fades it.
  SDL_Color c = ToSdl(color);
  float w = size.x * 0.5f, h = size.y * 0.5f;
  // The image's top-left corner is the sprite's (-x, +y) corner.
  SDL_Vertex v[4] = {{ToPoint(Map({-w, h}, center, axisX, axisY)), c, {0, 0}},
                     {ToPoint(Map({w, h}, center, axisX, axisY)), c, {1, 0}},
                     {ToPoint(Map({w, -h}, center, axisX, axisY)), c, {1, 1}},
                     {ToPoint(Map({-w, -h}, center, axisX, axisY)), c, {0, 1}}};
  int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
}

// The map also keeps null for a file that failed, so each file is read once in the painter's life.
SDL_Texture* Painter::Image(const std::string& file) {
  auto it = images_.find(file);
  if (it != images_.end()) return it->second;
  const std::string& dir = engine_.render().contentDir();
  // Relative names are taken from the content folder. front() needs a name that is not empty,
  // which DrawEntry has checked.
  std::string path = file.front() == '/' || dir.empty() ? file : dir + "/" + file;
  std::string error;
  SDL_Texture* tex = nullptr;
  if (SDL_Surface* s = ReadPng(path, &error)) {
    tex = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    if (!tex) error = "can't use " + path + ": " + SDL_GetError();
  }
  if (tex)
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  else
    LogOnce("image:" + file, error + " (drawing the shape instead)");
  images_[file] = tex;
  return tex;
}

// Text is rendered in white and coloured when it is drawn, so one texture serves the same text in
// all colours.
const Painter::TextTexture* Painter::TextRun(int px, const std::string& text) {
  // The separator keeps the size apart from text that starts with digits: without it, size 1 with
  // "23" and size 12 with "3" would be the same key.
  std::string key = std::to_string(px) + '\x1f' + text;
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TextTexture t;
    if (TTF_Font* f = Fonts::Get().At(px)) {
      // When the font or the rendering fails, the entry keeps a null texture and a width of 0, and
      // is stored all the same.
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), {255, 255, 255, 255})) {
        t.texture = SDL_CreateTextureFromSurface(r_, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
      } else {
        LogOnce("text:" + text, "can't draw the text '" + text + "': " + TTF_GetError());
      }
    }
    it = texts_.emplace(std::move(key), t).first;
  }
  it->second.used = draws_;
  return &it->second;
}

namespace {
// Drops the textures of a cache over `limit` entries that no draw used for a while.
template <class Cache>
void Trim(Cache& cache, size_t limit, uint64_t draws) {
  if (cache.size() <= limit) return;
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second.used + kTextCacheFrames < draws) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      // erase returns the next entry; stepping on from the erased iterator would be undefined.
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

// Images are not trimmed and stay until the painter goes.
void Painter::TrimCache() {
  Trim(shapes_, kShapeCacheSize, draws_);
  Trim(texts_, kTextCacheSize, draws_);
}

void Painter::DrawLabel(const std::string& text, int px, Vec2 center, Color color) {
  if (px < 4) return;
  const TextTexture* t = TextRun(std::min(px, 256), text);
  if (!t->texture) return;
  SDL_Color c = ToSdl(color);
  // The modulation stays on the shared texture after a draw, so it must be set before each copy or
  // the text would take the colour of its last use.
  SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  SDL_FRect dst{center.x - t->w * 0.5f, center.y - t->h * 0.5f, static_cast<float>(t->w),
                static_cast<float>(t->h)};
  SDL_RenderCopyF(r_, t->texture, nullptr, &dst);
}

namespace {

// Bytes taken by the first `chars` characters of UTF-8 text.
size_t Utf8Bytes(std::string_view s, int chars) {
  // Bytes of the form 10xxxxxx continue a character, so a cut never falls inside one: one
  // character of "éa" takes 2 bytes. Asking for more characters than there are gives the whole
  // length.
  size_t i = 0;
  while (i < s.size() && chars > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --chars;
  }
  return i;
}

// Splits `spans` at byte `at` of their joined text.
void SplitSpans(const std::vector<RichSpan>& spans, size_t at, std::vector<RichSpan>& head,
                std::vector<RichSpan>& tail) {
  // `pos` is where the current span starts in the joined text. Splitting "abc", "def" at 4 gives
  // "abc", "d" and "ef"; both parts of a cut span keep its colour.
  size_t pos = 0;
  for (const RichSpan& s : spans) {
    size_t end = pos + s.text.size();
    if (end <= at) {
      head.push_back(s);
    } else if (pos >= at) {
      tail.push_back(s);
    } else {
      head.push_back({s.text.substr(0, at - pos), s.colored, s.color});
      tail.push_back({s.text.substr(at - pos), s.colored, s.color});
    }
    pos = end;
  }
}

// Breaks a line into lines no wider than `width`: after the last blank that fits, or, in a
// word longer than the width, after the last character that fits (at least one).
std::vector<std::vector<RichSpan>> Wrap(TTF_Font* f, std::vector<RichSpan> spans, int width) {
  // Each round cuts one line off the front and leaves the remainder in `spans`.
  std::vector<std::vector<RichSpan>> out;
  while (true) {
    std::string joined;
    for (const RichSpan& s : spans) joined += s.text;
    int extent = 0, count = 0;
    // Ends when the rest is empty, can't be measured or fits whole. The rest is then added as it
    // is, so an empty line still yields one line and keeps its height.
    if (joined.empty() || TTF_MeasureUTF8(f, joined.c_str(), width, &extent, &count) != 0 ||
        Utf8Bytes(joined, count) >= joined.size()) {
      out.push_back(std::move(spans));
      return out;
    }
    // At least one character is taken even if it is too wide, or the loop would not get any
    // further.
    size_t fit = Utf8Bytes(joined, std::max(count, 1));
    // The search includes the position just after the last character that fits, as a blank there
    // costs no width. When 5 characters of "hello world" fit, the cut is at 5 and the next line
    // starts with "world".
    size_t blank = joined.rfind(' ', fit);
    size_t cut = fit, skip = 0;
    // A blank at the very start is not used, because the line before it would be empty.
    if (blank != std::string::npos && blank > 0 && blank <= fit) {
      cut = blank;
      skip = 1;
    }
    std::vector<RichSpan> head, rest, tail;
    SplitSpans(spans, cut, head, rest);
    spans.clear();
    SplitSpans(rest, skip, tail, spans);  // drops the blank the line breaks at
    out.push_back(std::move(head));
  }
}

// The widest run of text between blanks and line breaks, in pixels.
int WidestWord(TTF_Font* f, const std::vector<RichLine>& lines) {
  int widest = 0;
  for (const RichLine& l : lines) {
    std::string joined;
    for (const RichSpan& s : l.spans) joined += s.text;
    for (size_t at = 0; at < joined.size();) {
      // Without another blank, find gives npos and min turns it into the end of the text.
      size_t end = std::min(joined.find(' ', at), joined.size());
      int w = 0;
      // Two blanks in a row leave an empty word, which is skipped.
      if (end > at && TTF_SizeUTF8(f, joined.substr(at, end - at).c_str(), &w, nullptr) == 0)
        widest = std::max(widest, w);
      at = end + 1;
    }
  }
  return widest;
}

}  // namespace

void Painter::DrawText(const DrawItem& item) {
  int px = FloatToInt(std::round(item.fontPx));
  if (px < 4 || item.color.a <= 0.0f) return;
  px = std::min(px, 256);
  TTF_Font* f = Fonts::Get().At(px);
  if (!f) return;
  std::vector<std::vector<RichSpan>> lines;
  // A box of 0 or less turns off wrapping and shrinking.
  int box = FloatToInt(item.boxWidth);
  std::vector<RichLine> rich = ParseRichText(item.text);
  // In a box, lines break at blanks; a word wider than the box makes the text smaller until
  // it fits (a word that still does not fit at the smallest size breaks inside).
  for (int tries = 0; box > 0 && tries < 4; ++tries) {
    const int widest = WidestWord(f, rich);
    if (widest <= box || px <= 4) break;
    // Sized by the ratio of box to word: size 40 with a word of 200 in a box of 150 gives 30. It
    // drops by at least one each time and stops at 4.
    px = std::max(4, std::min(px - 1, px * box / widest));
    if (TTF_Font* smaller = Fonts::Get().At(px)) f = smaller;
  }
  for (RichLine& l : rich) {
    if (box > 0) {
      for (auto& w : Wrap(f, std::move(l.spans), box)) lines.push_back(std::move(w));
    } else {
      lines.push_back(std::move(l.spans));
    }
  }
  // The cast is unchecked: an item of kind Text must carry a renderer derived from TextBase.
  TextAlign align = static_cast<const TextBase*>(item.renderer)->align;
  float skip = static_cast<float>(TTF_FontLineSkip(f));
  // Centres the block of lines: three lines of 20 around 100 start at 70.
  float y = item.center.y - skip * static_cast<float>(lines.size()) * 0.5f;
  for (const auto& line : lines) {
    float width = 0;
    // Measured from the same cached runs that are drawn below, so alignment agrees with what
    // appears.
    for (const RichSpan& s : line) width += static_cast<float>(TextRun(px, s.text)->w);
    float x = item.center.x - width * 0.5f;
    // With a box, text lines up with the box's edge; without one, the item's centre is itself the
    // edge.
    if (align == TextAlign::Left) x = box > 0 ? item.center.x - box * 0.5f : item.center.x;
    if (align == TextAlign::Right)
      x = (box > 0 ? item.center.x + box * 0.5f : item.center.x) - width;
    for (const RichSpan& s : line) {
      const TextTexture* t = TextRun(px, s.text);
      if (!t->texture) continue;
      SDL_Color c = ToSdl(SpanColor(s, item.color));
      SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(t->texture, c.a);
      SDL_FRect dst{x, y, static_cast<float>(t->w), static_cast<float>(t->h)};
      SDL_RenderCopyF(r_, t->texture, nullptr, &dst);
      x += static_cast<float>(t->w);
    }
    y += skip;
  }
}

namespace {
// The screenshots' off-screen target, kept with the engine with its painter and caches.
struct CaptureTarget {
  // Each member depends on the one before it: the renderer draws into the surface, and the painter
  // uses the renderer. The destructor undoes them in reverse.
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Painter> painter;
  CaptureTarget() = default;
  CaptureTarget(const CaptureTarget&) = delete;
  CaptureTarget& operator=(const CaptureTarget&) = delete;
  ~CaptureTarget() {
    painter.reset();  // its textures go before their renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};
}  // namespace

bool RenderToPixels(Engine& e, std::vector<uint8_t>& rgba, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  CaptureTarget& target = e.Ext<CaptureTarget>();
  // The painter is set last, so its presence means that the whole target is ready. After a failure
  // it is still null and the next call tries again.
  if (!target.painter) {
    target.surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!target.surface) return fail(std::string("no off-screen surface: ") + SDL_GetError());
    target.renderer = SDL_CreateSoftwareRenderer(target.surface);
    if (!target.renderer) {
      SDL_FreeSurface(target.surface);
      target.surface = nullptr;
      return fail(std::string("no software renderer: ") + SDL_GetError());
    }
    target.painter = std::make_unique<Painter>(target.renderer, e);
  }
  std::vector<DrawItem> list;
  e.render().BuildDrawList(list);
  target.painter->Draw(list);
  rgba.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
  // RGBA32 means the bytes R, G, B, A in memory order on any machine; SDL converts from the
  // surface's own format.
  if (SDL_RenderReadPixels(target.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                           kScreenWidth * 4) != 0)
    return fail(std::string("can't read the picture: ") + SDL_GetError());
  return true;
}

}  // namespace engine
