// The skill description rows (content/skill_texts.json, described at its head).
#pragma once

#include <memory>
#include <string>

#include "input/skill_info.h"

namespace content {

// Reads the rows from `path` (default: the content folder's file). Throws
// std::runtime_error naming the file, the path of the bad value and what was expected.
std::shared_ptr<const input::SkillTexts> ReadSkillTexts();
std::shared_ptr<const input::SkillTexts> ReadSkillTextsFrom(const std::string& path);

}  // namespace content
