// The skill and ultimate templates of the champion classes (content/skills.json): the rows of
// the projectile table and the templates of the projectiles and of the kinds' effects.
//
// "shots": one entry per projectile class: the class (as champions/roster.cpp registers it),
// the kind that fires it and the champion field it fills ("skill" or "ultimate"), its row of
// the projectile table (shape, radius, n, an optional divisor of the skill damage bonus, debuff,
// factor, an optional lostFactor of a homing area shot, hitEffect, and the delay of a class that
// counts one) and its template (speed in units per tick for the homing shapes, an optional
// sprite, the hit effect's sprite and clip length exactly when the row places one, and "hit2"
// exactly for a class with a second hit effect).
// "effects": a kind's effect templates ("skillEffect", "ultimateEffect", "ultimateEffect2").
// Every effect and hit effect is a burst that grows, fades and removes itself (SelfDestroy),
// except a travelling effect (a field the kind's rows aim at the enemy): a sprite and a speed
// in units per tick, removed by its owner after its time.
//
// A template that a kind's operation rows create for all players carries a network identity
// and is registered under its network name, its object name followed by the champion index
// ("KestorUltimateEffect1"), as is every hit effect; the others are local and registered under
// their object names. Object names: the projectile's class ("HubbokSkill"), its hit effect
// "<class>Hit", a kind's effect "<Kind>" + the field capitalised ("KestorSkillEffect").
// None of them names a skin part: their `skinIndex` stays (-1, -1).
//
// Checked at start-up (errors name the file and the path): a class the roster does not know or
// of another shape than its row, a kind or field given twice, a field the kind's rows never
// create from, a template the rows create from and the file lacks, a hit effect given for a
// placement of "none" or missing for another, a placement the shape does not take.
#pragma once

#include <string>

#include "core/tower_base.h"
#include "engine/engine.h"

namespace content {

// Reads skills.json (once per engine): fills the projectile table (champions::ShotTable),
// adds the sprites and registers every template.
void RegisterSkills(engine::Engine& e);
// The same from another file (a test's), in an engine that has not registered them yet.
void RegisterSkillsFrom(engine::Engine& e, const std::string& path);

// Sets the templates a champion's operation rows create from (skill, ultimate and effects);
// nothing for a kind whose class runs no rows. Registers the skills first when needed.
void PlaceSkills(engine::Engine& e, core::TowerBase& t);

}  // namespace content
