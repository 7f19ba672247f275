// The roster: which class plays each champion kind. Every champion template is built with its
// kind's class (content/champions.cpp), so a kind's class is written once, in the registry
// of roster.cpp: one line per kind.
#pragma once

#include "core/enums.h"
#include "core/tower_base.h"
#include "engine/object.h"

namespace champions {

// Adds the class registered for kind `c` to the template root `o` and returns it. A value
// outside the enumeration gets a plain TowerBase.
core::TowerBase& AddChampion(engine::GameObject& o, core::Champion c);

}  // namespace champions
