// The skill and ultimate projectile classes by name: one line per class in shot_classes.cpp.
// The content builds each projectile template with the class its entry names.
#pragma once

#include <string_view>

#include "champions/skill_shot.h"
#include "engine/object.h"

namespace champions {

// Adds the projectile class named `name` to the template root `o` and returns it; null (and
// nothing added) for a name no class has.
SkillShot* AddShot(engine::GameObject& o, std::string_view name);

}  // namespace champions
