// Reports to the game services under identifiers from the configuration: `key` is a
// configuration key under "services." (for instance "achievement.craft10"). A key the
// configuration lacks is logged and nothing is reported. Callers test whether the player is
// signed in.
#pragma once

#include <string>

namespace engine {
class Engine;
}  // namespace engine

namespace core {

// The achievement of `key`, reported as complete (100); its answer is ignored.
void ReportAchievement(engine::Engine& e, const std::string& key);
// The event of `key`, incremented by 1.
void IncrementEvent(engine::Engine& e, const std::string& key);

}  // namespace core
