// The local single-target projectile: it flies to one enemy and hits it alone, like the homing
// single-target projectile, but exists only on the side of the player who fired it (created
// and removed locally, no copy on the other side, nothing streamed). Removed without a hit when
// its champion or its enemy is gone. Its row's hit effect (if any) shows at its own position.
#pragma once

#include "champions/skill_shot.h"

namespace champions {

class LocalSingle : public SingleHoming {
  RANDEF_COMPONENT(LocalSingle, SingleHoming)
 public:
  void Update() override;

 protected:
  // The flight and the hit, after the class's own tests.
  void FlyAndHit();
};

}  // namespace champions
