// The enemy templates (content/enemies.json): minions, magicians, mothers with their children,
// dividing enemies, semi-bosses, bosses, the last boss and the jungle table. Each is registered
// in the engine's template library under its plain name ("Minion1", "Boss1", "Jungle1", ...).
//
// An enemy template is laid out as the enemy expects it:
//   root (named as the template)  EnemyBase, BoxCollider2D (a trigger of the entry's "size",
//                                 at most 0.4 a side, so that big enemies keep to the lane),
//                                 Rigidbody2D (kinematic), NetworkView, Animator, AnimationEvent
//     child 0 "HpBar"             the bar's background, scaled to the enemy's width
//       "hpMask"                  at the bar's left edge: its x scale is HP / maxHp
//         "Fill"                  the red fill, reaching right from the left edge
//     child 1 "Body"              the enemy's sprite (turned by the path), with its parts
//     child 2 "TimeText"          jungle monsters only: the remaining seconds
// The animator plays "Walk"; the bool "Die" leads to "Die", whose end calls SelfDestroy;
// "Airborne" lasts one second at speed 1 and goes back to "Walk".
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class Engine;
}  // namespace engine

namespace content {

// Reads enemies.json, adds its sprites to the sprite table and registers every enemy
// template. Throws std::runtime_error naming the file and the entry when the file is missing
// or an entry is malformed (an unknown key or flag, a maximum HP below 1, a negative speed, a
// child template that is not listed before its parent, ...).
void RegisterEnemies(engine::Engine& e);
// The same from another file (for tests).
void RegisterEnemiesFrom(engine::Engine& e, const std::string& path);

// The jungle table in its order (the battle manager's `jungles`); empty before
// RegisterEnemies.
std::vector<engine::Handle<engine::GameObject>> JungleTemplates(engine::Engine& e);

}  // namespace content
