// What the champions' attack operations share: the ownership test, the aim enemy, the facing
// angle, creation locally or for all players, and the basic attack itself.
//
// The operations "Attack", "Skill" and "Ultimate" are called by the events of the champion's
// animation states of the same names, which the attack cycle plays (on both players online).
// Only the owner's copy acts. TowerBase::Attack is the basic attack of every kind; a roster
// class that adds to its basic attack registers its own "Attack" (found before the base's)
// and calls FireBasicAttack from it.
#pragma once

#include <string>

#include "core/champion_kinds.h"
#include "core/enums.h"
#include "engine/engine.h"

namespace core {

class ArrowBase;
class TowerBase;

// The operations act: alone always, online only on the owner's copy of the champion.
bool ActsOnSwing(const TowerBase& t);

// The aim enemy of an operation: `tempTarget` while it exists and is still a live enemy,
// else `target`; null when that does not exist either.
engine::GameObject* AimEnemy(const TowerBase& t);

// The facing angle in degrees about z that turns a template's downward axis from the champion
// at `from` toward the enemy at `to`: atan2(from.x - to.x, from.y - to.y) x -180 / pi. An
// enemy straight below gives 0, one straight to the right 90. Some effects turn a further 90 or
// -90 degrees (`added`, added to the angle).
float FacingAngle(engine::Vec3 from, engine::Vec3 to);
engine::Quat FacingRotation(engine::Vec3 from, engine::Vec3 to, float added = 0.0f);

// The network name of a template created for all players by a champion of kind `c`: the
// template's object name followed by the champion index in decimal ("PelmiArrow19").
std::string NetworkName(const engine::GameObject& original, Champion c);

// A copy on this player's side only, also online.
engine::Handle<engine::GameObject> CreateLocally(engine::Engine& e,
                                                 const engine::GameObject& original,
                                                 engine::Vec3 position, engine::Quat rotation);
// Online a networked copy owned by this player, created under NetworkName for every player;
// offline a local copy of the template.
engine::Handle<engine::GameObject> CreateForAllPlayers(const TowerBase& firing,
                                                       const engine::GameObject& original,
                                                       engine::Vec3 position,
                                                       engine::Quat rotation);

// Sets the champion and the enemy of a created projectile (the enemy only when given). Null
// (and an error line) when `o` is empty or carries no projectile.
ArrowBase* Arm(const engine::Handle<engine::GameObject>& o, TowerBase& t,
               engine::GameObject* enemy);

// The basic attack: the kind's `arrow` toward the aim enemy in its kind's form
// (`ChampionKind::basicAttack`), with its champion and enemy set.
// Nothing (an empty handle) on the other player's copy, with no aim enemy or no template.
engine::Handle<ArrowBase> FireBasicAttack(TowerBase& t);

}  // namespace core
