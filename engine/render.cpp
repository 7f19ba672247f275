/*
 * Turns the scene into a flat list of draw items and handles the components that feed it. Cameras
 * add themselves to the world when enabled and leave it when disabled; BuildDrawList walks the
 * usable ones by depth, and for each collects the enabled sprites, texts and sliders on its
 * layers, places them in screen pixels and sorts them. Sliders also take touch input, converting
 * touches through the topmost camera that draws their layer. Sprite ids are looked up in a table
 * that has to be set before the list is built, or each id counts as unknown.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/richtext.h"
#include "engine/sprite_table.h"

namespace engine {

// ---- components ----

void Renderer::Describe(Describer<Renderer>& d) {
  d.Field("sortingLayerName", &Renderer::sortingLayerName)
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Field("color", &Renderer::color);
}

void SpriteRenderer::Describe(Describer<SpriteRenderer>& d) {
  d.Field("sprite", &SpriteRenderer::sprite)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("showLabel", &SpriteRenderer::showLabel);
}

void TextBase::Describe(Describer<TextBase>& d) {
  d.Field("fontSize", &TextBase::fontSize)
      .Field("align", &TextBase::align)
      .Field("boxSize", &TextBase::boxSize);
}

void TextBase::SetText(std::string t) {
  // Setting the same text again is no change, so the trace gets no entry for it.
  if (t == text_) return;
  text_ = std::move(t);
  if (Engine* e = engine())
    if (gameObject().inScene()) e->trace().Text(gameObject(), text_);
}

void Slider::Describe(Describer<Slider>& d) {
  d.Field("value", &Slider::value)
      .Field("size", &Slider::size)
      .Field("sortingLayerName", &Slider::sortingLayerName)
      .Field("sortingOrder", &Slider::sortingOrder)
      .Field("onChangeTarget", &Slider::onChangeTarget)
      .Field("onChangeMethod", &Slider::onChangeMethod)
      .Method("SetValue", &Slider::SetValue);
}

void Slider::SetValueWithoutNotify(float v) {
  value = std::clamp(v, 0.0f, 1.0f);
}

// Stores the clamped value, then calls the handler only if the stored value changed. At 1.0,
// SetValue(1.3) clamps to 1.0 again and calls nothing. The new value is in place before the call,
// and stays even when the target is gone.
void Slider::SetValue(float v) {
  float old = value;
  SetValueWithoutNotify(v);
  if (value == old || onChangeMethod.empty()) return;
  Engine* e = engine();
  if (!e) return;
  if (!onChangeTarget.alive()) {
    e->LogError("slider '" + name() + "': its change target is gone or not set");
    return;
  }
  // A handler bound without an argument reads the slider itself.
  bool takesValue = true;
  // The first component that has the method decides whether the value is passed. If none has it,
  // the value is passed and CallMethod deals with the missing name.
  for (auto& c : onChangeTarget->components())
    if (const MethodInfo* m = c->Type().FindMethod(onChangeMethod)) {
      takesValue = !m->params.empty();
      break;
    }
  Value arg = value;
  e->CallMethod(*onChangeTarget, onChangeMethod,
                takesValue ? std::span<const Value>(&arg, 1) : std::span<const Value>(), "slider");
}

// Follows one finger at a time, from a touch that begins on the slider until it ends. Only the
// start has to lie inside the rectangle; later the finger may leave it and the value stays clamped
// at the end it passed.
void Slider::Update() {
  Engine* e = engine();
  const Camera* cam = e ? e->render().CameraForLayer(gameObject().layer()) : nullptr;
  if (!cam) return;
  Input& in = e->input();
  const Touch* held = nullptr;
  for (const Touch& t : in.touches()) {
    if (dragFinger_ < 0 && t.phase == TouchPhase::Began) {
      // In the object's local space, so its position, rotation and scale are already accounted for
      // when comparing with size.
      Vec3 p = transform().InverseTransformPoint(cam->ScreenToWorldPoint(t.position));
      if (std::fabs(p.x) <= size.x * 0.5f && std::fabs(p.y) <= size.y * 0.5f)
        dragFinger_ = t.fingerId;
    }
    // Tested after the capture above, so a touch sets the value in the very frame it begins.
    if (t.fingerId == dragFinger_) held = &t;
  }
  // The finger is no longer among the touches; letting go here makes the slider free for a new
  // one.
  if (!held) {
    dragFinger_ = -1;
    return;
  }
  if (size.x > 0.0f) {
    Vec3 p = transform().InverseTransformPoint(cam->ScreenToWorldPoint(held->position));
    // Local x runs from -size.x/2 to size.x/2. With size.x = 4, a touch at x = 1 gives 1/4 + 0.5 =
    // 0.75. The division is why a width of 0 is left out.
    SetValue(p.x / size.x + 0.5f);
  }
  // Released only after the last position has been applied.
  if (held->phase == TouchPhase::Ended || held->phase == TouchPhase::Canceled) dragFinger_ = -1;
}

void Camera::Describe(Describer<Camera>& d) {
  d.Field("pixelsPerUnit", &Camera::pixelsPerUnit)
      .Field("depth", &Camera::depth)
      .Field("background", &Camera::background)
      .Field("clear", &Camera::clear);
}

void Camera::OnEnable() {
  if (Engine* e = engine()) e->render().RegisterCamera(*this);
}

void Camera::OnDisable() {
  if (Engine* e = engine()) e->render().UnregisterCamera(*this);
}

// Screen y grows downwards and world y upwards, hence the minus on y. With 100 pixels per unit and
// the camera at x = 2, a point 150 pixels right of the screen's middle is at x = 3.5. The camera's
// rotation and scale play no part, and z is 0.
Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
  Vec3 c = transform().position();
  return {c.x + (s.x - kScreenWidth * 0.5f) / pixelsPerUnit,
          c.y - (s.y - kScreenHeight * 0.5f) / pixelsPerUnit, 0.0f};
}

// The inverse of ScreenToWorldPoint on x and y; z is dropped.
Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
  Vec3 c = transform().position();
  return {kScreenWidth * 0.5f + (w.x - c.x) * pixelsPerUnit,
          kScreenHeight * 0.5f - (w.y - c.y) * pixelsPerUnit};
}

Vec2 Camera::ViewSize() const {
  return {kScreenWidth / pixelsPerUnit, kScreenHeight / pixelsPerUnit};
}

// ---- the world ----

RenderWorld::RenderWorld(Engine& e) : engine_(e) {}

// An unknown name sorts as the "Default" layer, or as the first layer when there is no "Default".
int RenderWorld::SortingLayerIndex(std::string_view name) const {
  int fallback = 0;
  for (size_t i = 0; i < sortingLayers.size(); ++i) {
    if (sortingLayers[i] == name) return static_cast<int>(i);
    if (sortingLayers[i] == "Default") fallback = static_cast<int>(i);
  }
  return fallback;
}

// Replaces the whole table, so pointers got from FindSprite earlier, including those in draw
// items, are no longer valid. Ids already reported as unknown may be reported again against the
// new table.
void RenderWorld::SetSprites(std::vector<SpriteDef> defs) {
  sprites_ = std::move(defs);
  spriteIndex_.clear();
  reportedUnknown_.clear();
  // The first entry of an id wins (the table loader refuses duplicates).
  for (size_t i = 0; i < sprites_.size(); ++i) spriteIndex_.emplace(sprites_[i].id, i);
}

void RenderWorld::LoadSprites(const std::string& path) {
  SetSprites(LoadSpriteTable(path));
  size_t slash = path.find_last_of('/');
  // "data/sprites.txt" gives "data"; a path without a slash gives an empty folder.
  contentDir_ = slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const SpriteDef* RenderWorld::FindSprite(std::string_view id) const {
  auto it = spriteIndex_.find(std::string(id));
  return it == spriteIndex_.end() ? nullptr : &sprites_[it->second];
}

namespace {
// Where `c` stands among its object's components.
size_t ComponentIndex(const Component& c) {
  const auto& cs = c.gameObject().components();
  for (size_t i = 0; i < cs.size(); ++i)
    if (cs[i].get() == &c) return i;
  return cs.size();
}
}  // namespace

// Keeps the list ordered by object id, then by place among the object's components, whatever order
// cameras are enabled in. With ids 3 and 8 present, a camera on object 5 goes between them, so
// disabling and enabling a camera brings it back to the same place. A second registration is
// ignored.
void RenderWorld::RegisterCamera(const Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) != cameras_.end()) return;
  const uint64_t id = c.gameObject().id();
  const size_t index = ComponentIndex(c);
  auto at = std::find_if(cameras_.begin(), cameras_.end(), [&](const Camera* k) {
    const uint64_t kid = k->gameObject().id();
    return kid > id || (kid == id && ComponentIndex(*k) > index);
  });
  cameras_.insert(at, &c);
}

void RenderWorld::UnregisterCamera(const Camera& c) {
  std::erase(cameras_, &c);
}

// Returns a shared buffer that the next call refills; copy it to keep it across other calls.
// Cameras with a pixelsPerUnit of 0 or less are left out, as the conversions divide by it.
const std::vector<const Camera*>& RenderWorld::ActiveCameras() const {
  active_.clear();
  for (const Camera* c : cameras_)
    if (c->isActiveAndEnabled() && c->pixelsPerUnit > 0.0f) active_.push_back(c);
  // Stable: equal depths keep creation order.
  std::stable_sort(active_.begin(), active_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return active_;
}

const Camera* RenderWorld::CameraForLayer(int layer) const {
  // Walked from the greatest depth down, so the camera drawn last wins.
  const auto& cams = ActiveCameras();
  for (auto it = cams.rbegin(); it != cams.rend(); ++it)
    if ((*it)->Draws(layer)) return *it;
  return nullptr;
}

namespace {

// Converts a direction, not a point: the camera's position doesn't enter, and y is flipped for the
// screen.
Vec2 ToScreenVector(Vec3 world, float ppu) {
  return {world.x * ppu, -world.y * ppu};
}

// Where an object's origin and its local unit axes land on the screen, in pixels. Unrotated at
// scale 2 with 50 pixels per unit, axisX is (100, 0) and axisY is (0, -100).
struct Placement {
  Vec2 center, axisX, axisY;
};

Placement Place(const GameObject& o, const Camera& cam) {
  const Transform& t = o.transform();
  Quat q = t.rotation();
  Vec3 s = t.lossyScale();
  return {cam.WorldToScreenPoint(t.position()),
          ToScreenVector(q * Vec3{s.x, 0, 0}, cam.pixelsPerUnit),
          ToScreenVector(q * Vec3{0, s.y, 0}, cam.pixelsPerUnit)};
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// One drawable with its sort key.
struct Entry {
  int layer;
  int order;
  float z;
  uint64_t object;
  size_t component;
  DrawItem item;
};

}  // namespace

void RenderWorld::BuildDrawList(std::vector<DrawItem>& out) const {
  out.clear();
  std::vector<Entry> entries;
  // A copy, because ActiveCameras hands out a buffer that any further call would overwrite during
  // the loop.
  const std::vector<const Camera*> cameras = ActiveCameras();
  for (const Camera* cam : cameras) {
    // Goes straight to the output, ahead of the camera's sorted entries.
    if (cam->clear) {
      DrawItem clear;
      clear.kind = DrawItem::Kind::Clear;
      clear.object = &cam->gameObject();
      clear.camera = cam;
      clear.color = cam->background;
      out.push_back(clear);
    }
    entries.clear();
    for (auto& o : engine_.objects()) {
      if (o->destroyed() || !o->activeInHierarchy() || !cam->Draws(o->layer())) continue;
      const auto& comps = o->components();
      for (size_t ci = 0; ci < comps.size(); ++ci) {
        Component* c = comps[ci].get();
        auto* b = ComponentCast<Behaviour>(c);
        if (!b || !b->enabled()) continue;
        DrawItem item;
        item.object = o.get();
        item.camera = cam;
        std::string_view layerName;
        int order = 0;
        if (auto* sr = ComponentCast<SpriteRenderer>(c)) {
          // No sprite id means nothing to draw, and is not reported as an error.
          if (sr->sprite.empty()) continue;
          item.kind = DrawItem::Kind::Sprite;
          item.renderer = sr;
          // An unknown id still yields an item, with a null sprite and the renderer's own color.
          // The error is logged once per id, not on every build.
          item.sprite = FindSprite(sr->sprite);
          item.color = item.sprite ? Multiply(sr->color, item.sprite->color) : sr->color;
          if (!item.sprite && reportedUnknown_.insert(sr->sprite).second)
            engine_.LogError("unknown sprite id '" + sr->sprite + "' (object '" + o->name() +
                             "'): add it to the sprite table");
          layerName = sr->sortingLayerName;
          order = sr->sortingOrder;
        } else if (auto* tb = ComponentCast<TextBase>(c)) {
          if (tb->text().empty()) continue;
          item.kind = DrawItem::Kind::Text;
          item.renderer = tb;
          item.text = tb->text();
          item.color = tb->color;
          layerName = tb->sortingLayerName;
          order = tb->sortingOrder;
        } else if (auto* sl = ComponentCast<Slider>(c)) {
          item.kind = DrawItem::Kind::Slider;
          item.slider = sl;
          item.value = sl->value;
          layerName = sl->sortingLayerName;
          order = sl->sortingOrder;
        } else {
          continue;
        }
        Placement p = Place(*o, *cam);
        item.center = p.center;
        item.axisX = p.axisX;
        item.axisY = p.axisY;
        if (auto* sr = ComponentCast<SpriteRenderer>(c)) {
          // Flipping reverses an axis about the centre, so the position stays the same.
          if (sr->flipX) item.axisX = -item.axisX;
          if (sr->flipY) item.axisY = -item.axisY;
        }
        if (auto* tb = ComponentCast<TextBase>(c)) {
          // Pixels per local unit along the object's y axis; a mirrored scale still gives a
          // positive length. A fontSize of 32 at 100 pixels per unit is 32 px for a TextMesh and
          // 3200 px for other texts. The box width follows the x axis instead.
          float unit = p.axisY.Length();
          item.fontPx = tb->fontSize * unit * (ComponentCast<TextMesh>(tb) ? 0.01f : 1.0f);
          item.boxWidth = tb->boxSize.x * p.axisX.Length();
        }
        entries.push_back({SortingLayerIndex(layerName), order, o->transform().position().z,
                           o->id(), ci, std::move(item)});
      }
    }
    // Later entries are drawn over earlier ones, so a larger z comes first: z = 5 lies behind z =
    // 1. Object id and component index settle the remaining ties, which keeps the order the same
    // from one build to the next.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;
      return std::tie(a.object, a.component) < std::tie(b.object, b.component);
    });
    for (Entry& e : entries) out.push_back(std::move(e.item));
  }
}

// Searches from the end, so the match drawn last is found first. The needle may match the raw text
// or the text as shown without its markup. The result points into `list` and lasts only as long as
// the list is unchanged.
const DrawItem* RenderWorld::FindText(const std::vector<DrawItem>& list,
                                      std::string_view needle) const {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->kind != DrawItem::Kind::Text) continue;
    if (it->text.find(needle) != std::string::npos ||
        VisibleText(it->text).find(needle) != std::string::npos)
      return &*it;
  }
  return nullptr;
}

}  // namespace engine
