// The level tables: one file a battle stage, content/levels/stage<N>.json, read when the
// stage's scene is built. Row L - 1 is level L; each row lists its enemy groups in spawn order:
//   {"levels": [
//     {"enemys": ["Minion1", "Minion2"], "counts": [6, 4]},   <- level 1: 6 then 4
//     ...]}
// "enemys" names enemy templates of content/enemies.json (jungle monsters are not allowed);
// "counts" gives, index for index, how many of each come (1 to 40). A top-level "notes" array
// of strings may explain the table to the next designer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/level_design.h"

namespace engine {
class Engine;
}  // namespace engine

namespace content {

// content/levels/stage<stage>.json.
std::string LevelTablePath(int32_t stage);

// Reads the table of `stage`. The enemy templates come from the engine's template library;
// when a name is not there and the enemies were never registered on this engine, they are
// registered first (RegisterEnemies). Throws std::runtime_error naming the file and the entry
// when the file is missing or malformed, or a name is not an enemy template.
std::vector<core::LevelDesign> LoadLevelTable(engine::Engine& e, int32_t stage);
// The same for the table file at `path`.
std::vector<core::LevelDesign> LoadLevelTableFile(engine::Engine& e, const std::string& path);

}  // namespace content
