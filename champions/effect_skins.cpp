/*
 * Dresses a newly created effect in its owner's skin. `Awake` looks up the owner's variant, asks
 * the virtual `Source` for an object in it and takes over that object's look; a null at either
 * step leaves the copy as it is. `HitSkin` goes one level deeper than the base class: from the
 * variant's part it follows a handle held by one of the part's components.
 */
#include "champions/effect_skins.h"

#include <string>

#include "champions/quiselle.h"
#include "champions/tobrin.h"
#include "core/battle.h"
#include "core/global.h"
#include "core/skin_dress.h"

namespace champions {

void OwnerSkin::Awake() {
  const auto& manager = core::G(*this).ingameManager;
  int32_t kind = -1;
  const core::ChampParts* v = core::CopyOwnersVariant(
      manager.alive() ? manager.get() : nullptr, *this, skinIndex.x, gameObject().name(), kind);
  if (!v) return;
  if (const engine::GameObject* source = Source(*v, kind)) core::DressFrom(gameObject(), *source);
}

const engine::GameObject* OwnerSkin::Source(const core::ChampParts& v, int32_t kind) {
  return Part(v, kind, skinIndex.y);
}

const engine::GameObject* OwnerSkin::Part(const core::ChampParts& v, int32_t kind,
                                          int32_t index) const {
  const engine::GameObject* part = core::VariantPart(v, index);
  if (!part)
    KeepLook("skin kind " + std::to_string(kind) + " has no part " + std::to_string(index));
  return part;
}

void OwnerSkin::KeepLook(const std::string& why) const {
  engine()->LogError(gameObject().name() + ": " + why + "; the template's look stays");
}

// Chooses a handle getter and its wording for the log first, then runs one shared lookup. The
// values 100 and 101 are swapped for real part indices; as this overwrites `skinIndex.y`, a second
// call would fetch the part's ordinary hit effect instead.
const engine::GameObject* HitSkin::Source(const core::ChampParts& v, int32_t kind) {
  using Field = const engine::Handle<engine::GameObject>* (*)(const engine::GameObject&);
  Field field = [](const engine::GameObject& p) -> const engine::Handle<engine::GameObject>* {
    const auto* shot = p.GetComponent<core::ArrowBase>();
    return shot ? &shot->hitEffect : nullptr;
  };
  std::string lacks = "hit effect";
  if (skinIndex.y == kQuiselleSecondHit) {
    skinIndex.y = 2;
    field = [](const engine::GameObject& p) -> const engine::Handle<engine::GameObject>* {
      const auto* ultimate = p.GetComponent<QuiselleUltimate>();
      return ultimate ? &ultimate->hitEffect2 : nullptr;
    };
    lacks = "second hit effect of Quiselle's ultimate";
  } else if (skinIndex.y == kTobrinMark) {
    skinIndex.y = 1;
    field = [](const engine::GameObject& p) -> const engine::Handle<engine::GameObject>* {
      const auto* skill = p.GetComponent<TobrinSkill>();
      return skill ? &skill->mark : nullptr;
    };
    lacks = "mark of Tobrin's skill";
  }
  const engine::GameObject* part = Part(v, kind, skinIndex.y);
  if (!part) return nullptr;
  const engine::Handle<engine::GameObject>* source = field(*part);
  // A null pointer means the part lacks the component, an empty handle that the component has no
  // effect set; both are logged alike.
  if (!source || !*source) {
    KeepLook("part " + std::to_string(skinIndex.y) + " of skin kind " + std::to_string(kind) +
             " has no " + lacks);
    return nullptr;
  }
  return source->get();
}

}  // namespace champions
