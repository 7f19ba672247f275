// The champion pieces: one template per kind and grade, built from the stats table
// (champions.json) and registered in the engine's template library under its network name,
// the template's object name followed by the grade digit ("Hubbok1" .. "Hubbok5").
//
// The table gives each kind's grade-1 stats; a grade g piece has the damage and boss damage
// times the grade factor 2^(g - 1), everything else as at grade 1. The root carries the class
// that the roster (champions/roster.h) registers for the kind.
//
// A piece's template: the root (NetworkView, the kind's class with plain stats, a trigger
// circle collider, a kinematic Rigidbody2D so that decorations feel it, an Animator whose
// controller has "Idle", "Attack", "Skill" and "Ultimate", and "Skill1" to "Skill3" for the
// kinds with three skills (Belvorn)) and its
// three children: 0 "Range" (the attack-range circle, hidden, scaled to the range), 1 "Tile"
// (the grade tile; its child 0 "TierBadge" is the hidden item tier badge), 2 "Body" (the
// body's sprites: "Figure" with its child "Frame"). Their sprites are in sprites.json. Lirien
// has a fourth child "Buffs": four hidden markers, each with an animator and its ring in its
// child "Ring".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/champion_kinds.h"
#include "core/enums.h"
#include "engine/animation.h"
#include "engine/object.h"

namespace engine {
class Engine;
}  // namespace engine

namespace content {

// One row of the stats table: a kind's stats at grade 1.
struct ChampionStats {
  core::Champion champ = core::Champion::Hubbok;
  core::Position lane = core::Position::Jungle;
  core::ChampionType type = core::ChampionType::MinionSpecialist;
  int32_t damage = 0;
  int32_t bossDamage = 0;
  int32_t critical = 0;
  int32_t criticalDamage = 0;
  int32_t attackCooldown = 1;  // ticks, at least 1
  float range = 1.0f;
  bool master = false;
  bool noSkill = false;
};

// The object name of a kind's templates ("Hubbok", ..., "GoldBar", "GoldenClub", "GoldenKeg").
using core::ChampionObjectName;

// Reads the stats table: exactly one row per kind, every key present and of its type, every
// stat from 0 to 2,147,483,647 at grade 5, the cooldown at least 1 and the range above 0.
// Throws std::runtime_error naming the file and the entry otherwise. Rows come back in
// champion index order.
std::vector<ChampionStats> LoadChampionTable(const std::string& path);

// The animation controller of the pieces; `threeSkills` adds "Skill1" to "Skill3".
std::shared_ptr<const engine::AnimatorController> ChampionController(bool threeSkills);

// The controller of Lirien's buff markers: a looping "Idle" whose ring ("Ring") swells by
// `pulse` of its size and back each second (0: still).
std::shared_ptr<const engine::AnimatorController> MarkerController(const std::string& name,
                                                                   float pulse);

// A kind's template at grade 1 to 5, outside the scene, with its stats plain.
std::shared_ptr<engine::GameObject> BuildChampionTemplate(const ChampionStats& stats, int grade);

// Loads champions.json and registers every kind's five templates.
void RegisterChampions(engine::Engine& e);

}  // namespace content
