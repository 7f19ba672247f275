// The skin table of a scene: for each of the 21 skin kinds its variants, each a picture tree and
// the replacement templates of its champion's fields. One instance sits in the main menu scene
// and one in each battle scene; both point at the same registered variant templates.
//
// Skin kinds 0 to 19 are the champion kinds that have skins (in the roster's order, the kind's
// `skinKind`); kind 20 is the tiles under every champion. Variant 0 of every kind is the default
// look. A variant's `image` is a child of an object whose animator carries the variant's
// controller; the children of `image` (and theirs) mirror a champion's body, child by child. For
// kind 20, child g of `image` (1 to 5) is the tile of grade g and child 6 the master tile.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/masked.h"
#include "engine/engine.h"

namespace core {

class Battle;

inline constexpr int32_t kSkinKinds = 21;
inline constexpr int32_t kTileSkinKind = 20;
// The chosen index that stands for "a random owned skin at each battle start".
inline constexpr int32_t kRandomSkin = 99;
// The tile of a master champion in a kind-20 variant's image.
inline constexpr int32_t kMasterTile = 6;

// One variant: its picture tree and its replacement templates (roles by kind: SkinFields).
struct ChampParts {
  engine::Handle<engine::GameObject> image;
  std::vector<engine::Handle<engine::GameObject>> parts;
};

// The variants of one kind; entry 0 is the default.
struct OuterChampParts {
  std::vector<ChampParts> championParts;
};

class SkinSystem : public engine::Behaviour {
  RANDEF_COMPONENT(SkinSystem, engine::Behaviour)
 public:
  MaskedArray matchIndex;              // skin kind per champion index, -1 none; masked
  std::vector<OuterChampParts> parts;  // per skin kind 0 to 20
  std::vector<engine::Handle<engine::GameObject>> randomSkins;  // the random tile per kind

  static void Describe(engine::Describer<SkinSystem>& d);
  // Stores every scene value of `matchIndex` again through the mask.
  void Awake() override;

  // -1 for an index outside the table.
  int32_t GetMatchIndex(int32_t i) const;
  // An index outside the table is ignored.
  void SetMatchIndex(int32_t i, int32_t value);

  // Variant `index` of skin kind `kind`; null when the table has no such variant.
  const ChampParts* Variant(int32_t kind, int32_t index) const;
  // Variant `index` of `kind`, or the default (logged, naming `what`) when the index names no
  // variant of the kind. Null only when the kind has no variants at all (logged).
  const ChampParts* VariantOrDefault(int32_t kind, int32_t index, std::string_view what) const;
  // The number of variants of `kind` (0 outside the table).
  int32_t VariantCount(int32_t kind) const;
};

// The champion fields that a kind's replacement templates are written into, p0 first.
enum class SkinField : uint8_t {
  Arrow,
  Skill,
  Ultimate,
  SkillEffect,
  UltimateEffect,
  UltimateEffect2,
  BuffMarkers,  // every child of `buffs`: p's controller, and p's sprites one level deep
  Voice,        // the sound clip of the kind's voice in the sound holder
};

inline constexpr size_t kMaxSkinParts = 5;
struct SkinFieldRow {
  uint8_t count;
  std::array<SkinField, kMaxSkinParts> fields;
};

// The fields per skin kind 0 to 19.
const SkinFieldRow& SkinFields(int32_t kind);

// The variant of `kind` that player `owner` (0 the room's first player, 1 the second) chose, by
// the battle's `selectedSkin` as the relay delivered it. The choices come from the other
// player: a missing row or element, or an index naming no variant of the kind, is logged and
// answers null (the piece keeps its template's look).
const ChampParts* OwnersVariant(const Battle& battle, int owner, int32_t kind,
                                std::string_view what);

// The player index of an object's owner from two flags: whether this player owns it and whether
// this player is the master client. 0 is the room's first player, 1 the second.
inline int OwnerIndex(bool mine, bool masterClient) {
  return mine != masterClient ? 1 : 0;
}

// For a copy created online for all players: the variant of the skin kind of champion index
// `champion` that the copy's owner chose (by `selectedSkin` of the battle `m`), and in `kind`
// that skin kind. Null when there is nothing to dress: no two-player battle, a copy without a
// networked identity (a local identity can't tell its owner), -1 or an index without a skin kind,
// no skin table; or, logged and naming `what`, a choice that names no variant.
const ChampParts* CopyOwnersVariant(const Battle* m, const engine::Component& copy,
                                    int32_t champion, std::string_view what, int32_t& kind);

// Part `index` of a variant's replacement templates; null when it has none there.
const engine::GameObject* VariantPart(const ChampParts& v, int32_t index);

// The object whose animator holds a variant's controller: the parent of its image.
const engine::GameObject* VariantControllerHolder(const ChampParts& v);

// Dresses a champion piece (or template) in a variant: the body (child 2) takes the variant's
// sprites child by child and grandchild by grandchild, the piece's animator the variant's
// controller.
void DressBody(engine::GameObject& piece, const ChampParts& v);
// The tile (child 1) of a piece takes tile `tile` of a kind-20 variant (1 to 5 a grade,
// kMasterTile the master tile). Nothing when the variant's image has no such child.
void DressTile(engine::GameObject& piece, const ChampParts& v, int32_t tile);
// Every child of `buffs` takes the controller of `marker` and its sprites one level deep.
void DressBuffMarkers(engine::GameObject& buffs, const engine::GameObject& marker);

}  // namespace core
