// The synergy rule table (synergy.json): one row per champion kind, read once at start-up into
// the shared state (`Global::synergyRules`), where the pieces find their kind's rule and
// description. The format is described at the head of the file.
#pragma once

#include <string>

#include "core/synergy_rules.h"

namespace engine {
class Engine;
}  // namespace engine

namespace content {

// Reads the table: exactly one row per champion kind, every value of its type and range.
// Throws std::runtime_error naming the file, the row and the value otherwise.
core::SynergyRules LoadSynergyRules(const std::string& path);

// Loads synergy.json into the shared state of `e`.
void RegisterSynergyRules(engine::Engine& e);

}  // namespace content
