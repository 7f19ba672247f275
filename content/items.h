// The items of the battle (content/items.json): one pickup template per item index, the
// recipe table and the burning aura's effect. Read and checked at start-up; a bad file stops
// the game with the file and the path of the bad value.
#pragma once

#include <string>
#include <vector>

#include "core/item.h"
#include "engine/object.h"

namespace engine {
class Engine;
}  // namespace engine

namespace match {
class IngameManager;
}  // namespace match

namespace content {

// Reads the file and registers the templates ("Item0" .. "Item31", "SunFire").
void RegisterItems(engine::Engine& e);
// The same from another file (tests of damaged files).
void RegisterItemsFrom(engine::Engine& e, const std::string& path);

// The pickup templates by item index (registered first if need be).
const std::vector<engine::Handle<engine::GameObject>>& ItemTemplates(engine::Engine& e);

// The recipe table as read.
const std::vector<core::Recipe>& Recipes(engine::Engine& e);

// Gives a battle its item templates (`championObject.items`), its recipe table and the
// burning aura's effect (`itemEffects` element 3; the elements before it are kept).
void PlaceItems(engine::Engine& e, match::IngameManager& m);

}  // namespace content
