// Dressing an object in a skin variant's pictures: sprites copied by child position, and the
// animator's controller swapped. The champion and projectile re-dress and the battle-start
// application of the chosen skins all go through these.
#pragma once

#include "engine/object.h"

namespace core {

// Child i of `target` with a sprite renderer takes the sprite of child i of `source` when that
// one has a sprite renderer too; with `levels` above 1 the same is done between their
// children, down to `levels` levels. Children are matched by position alone; those past the
// shorter list are left as they are.
void CopySpritesByPosition(engine::GameObject& target, const engine::GameObject& source,
                           int levels = 2);

// The animator of `target` takes the controller of the animator of `source`, when both have
// one and the source's has a controller. Returns whether it was swapped.
bool SwapController(engine::GameObject& target, const engine::GameObject& source);

// Both: the sprites down to two levels, then the controller.
void DressFrom(engine::GameObject& target, const engine::GameObject& source);

}  // namespace core
