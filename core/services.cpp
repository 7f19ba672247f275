/*
 * Turns a short key into a configured service identifier and reports an achievement or event under
 * it. Both reports go through ServiceId, whose null answer skips the call.
 */
#include "core/services.h"

#include "engine/config.h"
#include "engine/engine.h"
#include "engine/game_services.h"

namespace core {

namespace {

// The identifier of `key`, or null (logged) when the configuration lacks it.
const std::string* ServiceId(engine::Engine& e, const std::string& key) {
  // "achievement.craft10" is looked up as "services.achievement.craft10".
  const std::string full = "services." + key;
  if (!e.config().Has(full)) {
    e.LogError("game services: no identifier '" + full + "' in the configuration");
    return nullptr;
  }
  // Points at the configuration's own string, not at a copy.
  return &e.config().Get(full);
}

}  // namespace

void ReportAchievement(engine::Engine& e, const std::string& key) {
  if (const std::string* id = ServiceId(e, key)) engine::Services(e).ReportProgress(*id, 100.0);
}

void IncrementEvent(engine::Engine& e, const std::string& key) {
  if (const std::string* id = ServiceId(e, key)) engine::Services(e).IncrementEvent(*id, 1);
}

}  // namespace core
