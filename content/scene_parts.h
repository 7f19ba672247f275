// Small pieces the content builders share: canvas positions, and making child objects and
// sprites. (Data files are read with engine/json_table.h.)
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
namespace table {
class Reader;
}  // namespace table
}  // namespace engine

namespace core {
class SoundObject;
}  // namespace core

namespace content::parts {

// Canvas coordinates from a screen position (x right, y down, from the top-left corner).
engine::Vec3 Screen(engine::Vec2 p);

// A child on its parent's layer at a local position.
engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vec3 local = {});

// Adds a sprite renderer drawing `sprite` at sorting order `order`.
engine::SpriteRenderer& AddSprite(engine::GameObject& o, std::string sprite, int order = 0);

// Adds a world text showing `text`, of size `fontSize` (a hundredth of a world unit), at
// sorting order `order`.
engine::TextMesh& AddLabel(engine::GameObject& o, const std::string& text, float fontSize,
                           int order);

// The champions' voices of a sound holder: a list with one clip per champion index, null where
// a kind has none.
std::vector<std::string> ReadChampionVoices(const engine::table::Reader& list);
// Adds a SoundObject to `holder` whose `championSounds` holds one source per clip, each a child
// "championSound" at `volume`, and an empty element where the clip is "".
core::SoundObject& AddChampionVoices(engine::GameObject& holder,
                                     const std::vector<std::string>& clips, float volume);

// A handle to a component.
template <class T>
engine::Handle<T> H(T& c) {
  return engine::Handle<T>(&c);
}

}  // namespace content::parts
