// The projectile templates (content/projectiles.json): one basic-attack projectile per
// attacking champion kind, and the three item effects of the battle manager's `itemEffects`.
//
// A kind's basic projectile is named "<Kind>Arrow" ("PelmiArrow"). Ranged kinds fire it for all
// players, so it carries a network identity and is registered under its network name, the
// object name followed by the champion index ("PelmiArrow19"); melee kinds create it locally
// at the enemy, so it has no network identity and is registered under its object name. Only a
// networked projectile may name a skin part ("skinPart": its `skinIndex` becomes (champion
// index, part)); every other keeps `skinIndex` (-1, -1), since re-dressing asks who owns it.
// Speeds are units per tick, as the templates hold them (creation multiplies by 30); every one
// is faster than any enemy.
//
//   "<Kind>Arrow"      [NetworkView], ArrowBase
//     child 0 "Sprite" SpriteRenderer (turned with the projectile toward its enemy)
//
// The item effects, registered under their object names:
//   entry 0 "VoltakDagger"  VoltakDagger, hitEffect "VoltakDaggerHit" (a flash at each enemy
//                           struck, which removes itself)
//   entry 1 "Felwick"       Felwick, child 0 "Sprite"
//   entry 2 "FrostBurst"    a burst that grows, fades and removes itself
// None of them has a network identity: they exist on the firing player's side only.
//
// Projectiles have no collider: the arrival test and the item queries find the enemies'
// colliders, which the physics returns in registration order (the enemy that came onto the
// field first comes first). So the two bolts of 펠윅의허리케인 go to the first two other
// enemies within 1.25 of the hit in that order, and a dagger strike hits the first five
// within 1.25 of where it falls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/enums.h"
#include "engine/object.h"

namespace engine {
class Engine;
}  // namespace engine

namespace content {

// Reads projectiles.json (once per engine), adds its sprites to the sprite table (ids already
// there are kept) and registers every template. Throws std::runtime_error naming the file and
// the entry when the file is missing or an entry is malformed: an unknown key or kind, a kind
// listed twice or missing, a piece that never attacks, a speed that is not above 0, a skin
// part on a projectile without a network identity.
void RegisterProjectiles(engine::Engine& e);

// The basic projectile of kind `c`; empty for the pieces that never attack. Registers the
// templates first when that has not happened yet.
engine::Handle<engine::GameObject> ArrowTemplate(engine::Engine& e, core::Champion c);

// Puts the three item effect templates into entries 0 to 2 of a battle manager's
// `itemEffects`, growing it to three entries when it is shorter; other entries are kept.
void PlaceItemEffects(engine::Engine& e, std::vector<engine::Handle<engine::GameObject>>& effects);

// An effect template: child 0 "Sprite" drawing `sprite` above the projectiles, which grows and
// fades over `length` seconds of game time; then the effect removes itself (SelfDestroy). With
// `networked` it carries a network identity (for a template created for all players).
std::shared_ptr<engine::GameObject> BuildBurst(const std::string& name, const std::string& sprite,
                                               float length, bool networked = false);

}  // namespace content
