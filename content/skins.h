// The skin variants of the 21 skin kinds (data: content/skins.json), one set for the menu and
// the battle scenes.
//
// For each champion kind with skins the file gives its variants (skin index 1, 2, ...): a Korean
// name, the colours of the body ("body", "trim", "shape") and of its projectiles and effects
// ("fx"); Korvel's also a voice clip, and a victory variant without a name (the last index,
// owned by reaching level 60 on stage slot 40, never drawn). Kind 20's variants colour the grade
// tiles and the master tile. From these, at content registration (after the champions and the
// draft):
//   - the sprites: every sprite of a variant is a recoloured copy of the default's, id
//     "<default id>@<kind>.<index>";
//   - per variant an image holder "SkinImage<Kind><index>": an animator with the variant's
//     controller (the kind's own, whose "Idle" makes the body sway) and child 0 "Image", whose
//     children mirror a piece's body ("Figure" and its "Frame"); for kind 20, "Image" holds a
//     preview and the tiles of grades 1 to 5 and the master tile (children 0 to 6);
//   - per variant the replacement templates of the kind's fields, copies of the kind's own with
//     their sprites recoloured, registered as the originals are (under the network name when
//     networked: "<object name>Skin<index>" and the champion index); Lirien's marker is a
//     template with an animator and its ring, Korvel's voice an audio source; the effects a
//     part creates (hit effects, Tobrin's mark and its flash) are recoloured copies too,
//     registered as "<object name>Skin<index>" but keeping the original's object name, so that
//     online they are made from the original and re-dress themselves (champions::HitSkin);
//   - per named variant a roulette preview "SkinPreview<Kind><index>".
// Variant 0 of every kind is the default look: its image and parts are the kind's own sprites,
// controller and templates, so applying it restores the default.
//
// The table is checked at registration: every kind listed once, every field template the kind's
// row names present on the champion, the drawable count (`maxSkinCount`) equal to the names
// less the battle-only skin. A missing entry fails the start, naming it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/skin_system.h"
#include "engine/object.h"

namespace engine {
class Engine;
}  // namespace engine

namespace content {

struct SkinTable {
  bool registered = false;
  int32_t maxSkinCount = 0;
  std::vector<core::OuterChampParts> parts;                               // per kind 0 to 20
  std::vector<std::vector<std::string>> names;                            // entry a: index a + 1
  std::vector<std::vector<engine::Handle<engine::GameObject>>> previews;  // as the names
  // Per kind and skin index: the picture on its tile in the skin menu.
  std::vector<std::vector<std::string>> tilePictures;
  int32_t victoryIndex = -1;  // kind 11's victory variant
};

// Registers the variants (once per engine) and returns the table. Throws std::runtime_error
// naming the file and the entry when the data file is missing or malformed or names a template
// that does not exist.
const SkinTable& RegisterSkins(engine::Engine& e);

// Checks a table: per kind a default and as many variants as names and previews past it (kind
// 11: one more, its victory variant), every image and every part of its kind's row present, and
// `maxSkinCount` equal to the drawable names. Throws std::runtime_error naming the entry.
void CheckSkinTable(const SkinTable& t);

// Adds a SkinSystem holding the registered table to `o` (a scene object outside the scene yet):
// `matchIndex` plain as the scene gives it, masked when the object is created. Before the table
// is registered (a scene built from part of the content) it holds no variants.
core::SkinSystem& AddSkinSystem(engine::Engine& e, engine::GameObject& o);

}  // namespace content
