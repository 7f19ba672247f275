// The battle scenes: one builder lays out every battle stage ("Ingame0", "Ingame40", ...) from
// content/battle.json (its head describes the layout); each stage brings its own rule flags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}  // namespace engine

namespace content {

// The rule settings of one battle stage.
struct BattleRules {
  std::string scene;  // the scene name, "Ingame" followed by the stage number
  int32_t stage = 0;
  int32_t startLevel = 1;
  bool randomCard = false;
  bool reverageRule = false;
  bool jungleBoxRule = false;
  bool multi = false;
};

// The stages listed in battle.json. Throws std::runtime_error naming the file and the entry
// when the file is missing or an entry is malformed.
std::vector<BattleRules> LoadBattleStages();

// Builds the battle scene with these rules into `e` (the body of a scene builder).
void BuildBattleScene(engine::Engine& e, const BattleRules& rules);

// Registers one scene per stage of battle.json (reads the file now, so a fault shows at
// start-up).
void RegisterBattleScenes(engine::Engine& e);

}  // namespace content
