// PLACEHOLDER: being written (render helper replaces this file).
#include "engine/render.h"
#include "engine/engine.h"
namespace engine {
void SpriteRenderer::Describe(Describer<SpriteRenderer>& d) { d.Field("sprite", &SpriteRenderer::sprite); }
void TextBase::SetText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  if (Engine* e = engine()) if (gameObject().inScene()) e->trace().Text(gameObject(), text_);
}
void Slider::SetValue(float v) { value = v; }
void Slider::SetValueWithoutNotify(float v) { value = v; }
void Slider::Describe(Describer<Slider>& d) { d.Field("onChangeTarget", &Slider::onChangeTarget); }
Vec3 Camera::ScreenToWorldPoint(Vec2 s) const { return Vec3(s.x, s.y, 0); }
Vec2 Camera::WorldToScreenPoint(Vec3 w) const { return w.xy(); }
Vec2 Camera::ViewSize() const { return {720 / pixelsPerUnit, 1280 / pixelsPerUnit}; }
RenderWorld::RenderWorld(Engine& e) : engine_(e) {}
int RenderWorld::SortingLayerIndex(std::string_view) const { return 0; }
void RenderWorld::SetSprites(std::vector<SpriteDef> defs) { sprites_ = std::move(defs); }
const SpriteDef* RenderWorld::FindSprite(std::string_view) const { return nullptr; }
void RenderWorld::BuildDrawList(std::vector<DrawItem>& out) const { out.clear(); }
const DrawItem* RenderWorld::FindText(const std::vector<DrawItem>&, std::string_view) const { return nullptr; }
}  // namespace engine
