// Small pieces the content builders share: canvas positions, and making child objects and
// sprites. (Data files are read with engine/json_table.h.)
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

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

// A handle to a component.
template <class T>
engine::Handle<T> H(T& c) {
  return engine::Handle<T>(&c);
}

}  // namespace content::parts
