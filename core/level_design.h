// One row of the level table.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object.h"

namespace core {

struct LevelDesign {
  // The row's enemy groups, in spawn order (enemy templates).
  std::vector<engine::Handle<engine::GameObject>> enemys;
  // How many enemies of each group, index for index with `enemys`.
  std::vector<int32_t> counts;
};

}  // namespace core
