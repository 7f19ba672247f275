/*
 * Mostly start-up work for small scene objects, done in Awake: index values typed plain are masked
 * in place, after which the getters can read them; an obstacle picks its sprite; a renderer gets
 * its sorting layer and order. Later on, decorations change colour on trigger contacts, and effect
 * objects remove themselves or their animator on animation events. The Describe methods bind
 * fields and methods to string names.
 */
#include "core/board_pieces.h"

#include "core/battle.h"
#include "core/global.h"
#include "engine/animation.h"
#include "engine/physics.h"

namespace core {

// The neighbour defaults are stored plain as well, so all five values need masking before a getter
// can return a true -1.
void Slot::Awake() {
  index.MaskStored();
  topIndex.MaskStored();
  bottomIndex.MaskStored();
  rightIndex.MaskStored();
  leftIndex.MaskStored();
}

void Path::Describe(engine::Describer<Path>& d) {
  d.Field("look", &Path::look).Field("direction", &Path::direction);
}

void Path::Awake() {
  index.MaskStored();
}

void Index::Awake() {
  index.MaskStored();
}

void SkinItem::Awake() {
  kind.MaskStored();
  indexValue.MaskStored();
}

void Stone::Describe(engine::Describer<Stone>& d) {
  d.Field("selfSpriteRenderer", &Stone::selfSpriteRenderer);
}

void Stone::Awake() {
  // An obstacle without sprites to choose from keeps the one it has.
  if (images.empty() || !selfSpriteRenderer) return;
  int32_t n = static_cast<int32_t>(images.size());
  // The index stays below n: three images give 0, 1 or 2.
  selfSpriteRenderer->sprite = images[static_cast<size_t>(engine()->random().Range(0, n))];
}

void SpawnDeco::Describe(engine::Describer<SpawnDeco>& d) {
  d.Field("selfSpriteRenderer", &SpawnDeco::selfSpriteRenderer);
}

void SpawnDeco::Awake() {
  // Replaces whatever the described field was given with the renderer on this object.
  selfSpriteRenderer = gameObject().GetHandle<engine::SpriteRenderer>();
}

void SpawnDeco::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().name() == "Tower") Tint(1);
}

void SpawnDeco::OnTriggerExit2D(engine::Collider2D& other) {
  if (other.gameObject().name() == "Tower") Tint(0);
}

void SpawnDeco::Tint(size_t colorIndex) {
  auto& manager = G(*this).ingameManager;
  if (!manager || !selfSpriteRenderer) return;
  const auto& colors = manager->decoColors;
  // A palette without this entry leaves the current colour as it is.
  if (colorIndex < colors.size()) selfSpriteRenderer->color = colors[colorIndex];
}

void LayerSetting::Describe(engine::Describer<LayerSetting>& d) {
  d.Field("layerName", &LayerSetting::layerName).Field("order", &LayerSetting::order);
}

void LayerSetting::Awake() {
  if (auto* r = GetComponent<engine::Renderer>()) {
    r->sortingLayerName = layerName;
    r->sortingOrder = order;
  }
}

void AnimationEvent::Describe(engine::Describer<AnimationEvent>& d) {
  d.Method("SelfDestroy", &AnimationEvent::SelfDestroy)
      .Method("RemoveAnimator", &AnimationEvent::RemoveAnimator);
}

void AnimationEvent::SelfDestroy() {
  engine()->Destroy(&gameObject());
}

void AnimationEvent::RemoveAnimator() {
  // Removed at the end of the frame: the call comes from one of the animator's own events.
  if (auto* a = GetComponent<engine::Animator>()) engine()->Destroy(a);
}

void SynergyIcons::Describe(engine::Describer<SynergyIcons>& d) {
  d.Field("synergyIconTexts", &SynergyIcons::synergyIconTexts)
      .Field("synergyIconsTransform", &SynergyIcons::synergyIconsTransform);
}

}  // namespace core
