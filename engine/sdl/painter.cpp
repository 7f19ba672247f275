#include "engine/sdl/painter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/richtext.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/png_io.h"

namespace engine {

namespace {

constexpr Color kMissing{1.0f, 0.0f, 1.0f, 1.0f};  // an unknown sprite id
constexpr float kRingInner = 0.7f;                 // inner radius of a ring / its outer radius
constexpr float kLabelRoom = 0.9f;                 // a sprite label's widest, / the sprite's width
constexpr float kMaxOutline = 6.0f;                // the thickest outline, in pixels
constexpr size_t kTextCacheSize = 600;
constexpr uint64_t kTextCacheFrames = 60;

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color ToSdl(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}
Color WithAlpha(Color c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}

SDL_FPoint ToPoint(Vec2 p) {
  return {p.x, p.y};
}

Vec2 Map(Vec2 local, Vec2 center, Vec2 axisX, Vec2 axisY) {
  return center + axisX * local.x + axisY * local.y;
}

// Segments for a curve of `radiusPx` screen units.
int Segments(float radiusPx) {
  return std::clamp(static_cast<int>(radiusPx / 2.0f), 12, 64);
}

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
      float r = 0.2f * std::min(size.x, size.y);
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
      p.pop_back();
      break;
    }
    case SpriteShape::Diamond:
      p = {{0, -h}, {w, 0}, {0, h}, {-w, 0}};
      break;
    case SpriteShape::Triangle:
      p = {{-w, -h}, {w, -h}, {0, h}};
      break;
  }
  return p;
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, Engine& engine) : r_(renderer), engine_(engine) {}

Painter::~Painter() {
  for (auto& [k, t] : images_)
    if (t) SDL_DestroyTexture(t);
  for (auto& [k, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

void Painter::LogOnce(const std::string& key, const std::string& message) {
  if (logged_.insert(key).second) engine_.LogError(message);
}

void Painter::Draw(const std::vector<DrawItem>& list) {
  ++draws_;
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  for (const DrawItem& item : list) {
    switch (item.kind) {
      case DrawItem::Kind::Clear: {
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
  TrimCache();
}

void Painter::DrawSprite(const DrawItem& item) {
  Vec2 size = item.sprite ? item.sprite->size : Vec2{1, 1};
  const auto* renderer = dynamic_cast<const SpriteRenderer*>(item.renderer);
  DrawEntry(item.sprite, item.center, item.axisX, item.axisY, size, item.color,
            !renderer || renderer->showLabel);
}

const SpriteDef* Painter::Lookup(const std::string& id) {
  const SpriteDef* d = engine_.render().FindSprite(id);
  if (!d) LogOnce("sprite:" + id, "unknown sprite id '" + id + "': add it to the sprite table");
  return d;
}

void Painter::DrawSlider(const DrawItem& item) {
  const Slider& s = *item.slider;
  float v = std::clamp(item.value, 0.0f, 1.0f);
  auto part = [&](const char* id, float x, Vec2 size) {
    const SpriteDef* d = Lookup(id);
    DrawEntry(d, Map({x, 0}, item.center, item.axisX, item.axisY), item.axisX, item.axisY, size,
              d ? d->color : kMissing);
  };
  part("slider_back", 0.0f, s.size);
  if (v > 0.0f) part("slider_fill", (v - 1.0f) * s.size.x * 0.5f, {s.size.x * v, s.size.y});
  part("slider_handle", (v - 0.5f) * s.size.x, {s.size.y * 1.5f, s.size.y * 1.5f});
}

void Painter::DrawEntry(const SpriteDef* def, Vec2 center, Vec2 axisX, Vec2 axisY, Vec2 size,
                        Color color, bool label) {
  float ux = axisX.Length(), uy = axisY.Length();
  if (ux < 1e-6f || uy < 1e-6f || color.a <= 0.0f) return;
  float wPx = ux * size.x, hPx = uy * size.y;
  if (!def) {
    FillPolygon(ShapePolygon(SpriteShape::Rect, size, 0), center, axisX, axisY, kMissing);
    DrawLabel("?", static_cast<int>(std::lround(0.6f * std::min(wPx, hPx))), center, {0, 0, 0, 1});
    return;
  }
  if (!def->image.empty()) {
    if (SDL_Texture* tex = Image(def->image)) {
      DrawImage(tex, center, axisX, axisY, size, color);
      return;
    }
  }
  float radiusPx = 0.5f * std::max(wPx, hPx);
  if (def->outline.a > 0.0f) {
    // A twentieth of the smaller side, 1 to kMaxOutline pixels: big panels keep a thin frame
    // that stays on screen.
    float t = std::clamp(0.05f * std::min(wPx, hPx), 1.0f, kMaxOutline);
    Vec2 grow{size.x + 2 * t / ux, size.y + 2 * t / uy};
    Color oc = WithAlpha(def->outline, color.a);
    if (def->shape == SpriteShape::Ring) {
      FillRing(grow, (kRingInner * size.x - 2 * t / ux) / grow.x, center, axisX, axisY, oc);
    } else {
      FillPolygon(ShapePolygon(def->shape, grow, radiusPx), center, axisX, axisY, oc);
    }
  }
  if (def->shape == SpriteShape::Ring)
    FillRing(size, kRingInner, center, axisX, axisY, color);
  else
    FillPolygon(ShapePolygon(def->shape, size, radiusPx), center, axisX, axisY, color);
  if (label && !def->label.empty()) {
    int px = static_cast<int>(std::lround(0.42f * std::min(wPx, hPx)));
    // A label stays inside its shape: a longer one is drawn smaller.
    const float room = kLabelRoom * wPx;
    for (int tries = 0; px >= 6 && tries < 4; ++tries) {
      const TextTexture* t = TextRun(std::min(px, 256), def->label);
      if (!t->texture || static_cast<float>(t->w) <= room) break;
      px = std::min(px - 1,
                    static_cast<int>(static_cast<float>(px) * room / static_cast<float>(t->w)));
    }
    if (px >= 6) DrawLabel(def->label, px, center, WithAlpha(def->labelColor, color.a));
  }
}

void Painter::FillPolygon(const std::vector<Vec2>& local, Vec2 center, Vec2 axisX, Vec2 axisY,
                          Color color) {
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
  SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void Painter::FillRing(Vec2 size, float inner, Vec2 center, Vec2 axisX, Vec2 axisY, Color color) {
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
      int k = 2 * i;
      idx.insert(idx.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
    }
  }
  SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void Painter::DrawImage(SDL_Texture* tex, Vec2 center, Vec2 axisX, Vec2 axisY, Vec2 size,
                        Color color) {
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

SDL_Texture* Painter::Image(const std::string& file) {
  auto it = images_.find(file);
  if (it != images_.end()) return it->second;
  const std::string& dir = engine_.render().contentDir();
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

const Painter::TextTexture* Painter::TextRun(int px, const std::string& text) {
  std::string key = std::to_string(px) + '\x1f' + text;
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TextTexture t;
    if (TTF_Font* f = Fonts::Get().At(px)) {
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

void Painter::TrimCache() {
  if (texts_.size() <= kTextCacheSize) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.used + kTextCacheFrames < draws_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void Painter::DrawLabel(const std::string& text, int px, Vec2 center, Color color) {
  if (px < 4) return;
  const TextTexture* t = TextRun(std::min(px, 256), text);
  if (!t->texture) return;
  SDL_Color c = ToSdl(color);
  SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  SDL_FRect dst{center.x - t->w * 0.5f, center.y - t->h * 0.5f, static_cast<float>(t->w),
                static_cast<float>(t->h)};
  SDL_RenderCopyF(r_, t->texture, nullptr, &dst);
}

namespace {

// Bytes taken by the first `chars` characters of UTF-8 text.
size_t Utf8Bytes(std::string_view s, int chars) {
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
  std::vector<std::vector<RichSpan>> out;
  while (true) {
    std::string joined;
    for (const RichSpan& s : spans) joined += s.text;
    int extent = 0, count = 0;
    if (joined.empty() || TTF_MeasureUTF8(f, joined.c_str(), width, &extent, &count) != 0 ||
        Utf8Bytes(joined, count) >= joined.size()) {
      out.push_back(std::move(spans));
      return out;
    }
    size_t fit = Utf8Bytes(joined, std::max(count, 1));
    size_t blank = joined.rfind(' ', fit);
    size_t cut = fit, skip = 0;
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
      size_t end = std::min(joined.find(' ', at), joined.size());
      int w = 0;
      if (end > at && TTF_SizeUTF8(f, joined.substr(at, end - at).c_str(), &w, nullptr) == 0)
        widest = std::max(widest, w);
      at = end + 1;
    }
  }
  return widest;
}

}  // namespace

void Painter::DrawText(const DrawItem& item) {
  int px = static_cast<int>(std::lround(item.fontPx));
  if (px < 4 || item.color.a <= 0.0f) return;
  px = std::min(px, 256);
  TTF_Font* f = Fonts::Get().At(px);
  if (!f) return;
  std::vector<std::vector<RichSpan>> lines;
  int box = static_cast<int>(item.boxWidth);
  std::vector<RichLine> rich = ParseRichText(item.text);
  // In a box, lines break at blanks; a word wider than the box makes the text smaller until
  // it fits (a word that still does not fit at the smallest size breaks inside).
  for (int tries = 0; box > 0 && tries < 4; ++tries) {
    const int widest = WidestWord(f, rich);
    if (widest <= box || px <= 4) break;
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
  TextAlign align = static_cast<const TextBase*>(item.renderer)->align;
  float skip = static_cast<float>(TTF_FontLineSkip(f));
  float y = item.center.y - skip * static_cast<float>(lines.size()) * 0.5f;
  for (const auto& line : lines) {
    float width = 0;
    for (const RichSpan& s : line) width += static_cast<float>(TextRun(px, s.text)->w);
    float x = item.center.x - width * 0.5f;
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

bool RenderToPixels(Engine& e, std::vector<uint8_t>& rgba, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return fail(std::string("no off-screen surface: ") + SDL_GetError());
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    SDL_FreeSurface(surface);
    return fail(std::string("no software renderer: ") + SDL_GetError());
  }
  bool ok = true;
  {
    Painter painter(r, e);
    std::vector<DrawItem> list;
    e.render().BuildDrawList(list);
    painter.Draw(list);
    rgba.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), kScreenWidth * 4) !=
        0)
      ok = fail(std::string("can't read the picture: ") + SDL_GetError());
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
