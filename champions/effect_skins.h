// Effects that both players create online and that re-dress themselves, once at creation, with
// the skin their owner chose. Each phone makes every copy from its own template under the
// template's network name; the script then takes the pictures (by child position) and the
// controller of a source in the owner's variant of the skin kind of champion `skinIndex.x`:
//   - `HitSkin`, on hit effects: the hit effect of the projectile that is part `skinIndex.y` of
//     the variant; y = 100 takes the second hit effect of Quiselle's ultimate (part 2) and y =
//     101 the mark of Tobrin's skill (part 1), and y then reads that part's index;
//   - `EffectSkin`, on skill effects: part `skinIndex.y` of the variant itself.
// Nothing happens offline, for x = -1, for a champion index without a skin kind, or on a local
// copy (a local identity can't tell its owner; such a copy is this player's and already wears
// its template's look). The owner's choice comes from the other player: a choice not received
// yet, one naming no variant, a part past the variant's parts or a source without the expected
// component is logged and the copy keeps its template's look.
#pragma once

#include <cstdint>

#include "core/arrow_base.h"
#include "core/skin_system.h"
#include "engine/object.h"

namespace champions {

// What HitSkin and EffectSkin share: the owner's variant, then the dress from a source.
class OwnerSkin : public engine::Behaviour {
  RANDEF_COMPONENT(OwnerSkin, engine::Behaviour)
 public:
  // x: the champion index whose skin re-dresses the object (-1: never); y: which part of the
  // variant is the source. Set on the template.
  core::IntPair skinIndex;

  void Awake() override;

 protected:
  // The object whose pictures and controller the copy takes, from the owner's variant `v`;
  // null (logged) when there is none. `kind` is the variant's skin kind.
  virtual const engine::GameObject* Source(const core::ChampParts& v, int32_t kind);
  // Part `index` of `v`, or null (logged, naming this script) when the variant has none.
  const engine::GameObject* Part(const core::ChampParts& v, int32_t kind, int32_t index) const;
  // Logs that the copy keeps its template's look, and why.
  void KeepLook(const std::string& why) const;
};

class HitSkin : public OwnerSkin {
  RANDEF_COMPONENT(HitSkin, OwnerSkin)
 public:
  // The values of `skinIndex.y` that name a source other than a projectile's hit effect.
  static constexpr int32_t kQuiselleSecondHit = 100;  // part 2's `hitEffect2`
  static constexpr int32_t kTobrinMark = 101;         // part 1's `mark`

 protected:
  const engine::GameObject* Source(const core::ChampParts& v, int32_t kind) override;
};

class EffectSkin : public OwnerSkin {
  RANDEF_COMPONENT(EffectSkin, OwnerSkin)
};

}  // namespace champions
