#include "content/levels/level_tables.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/enemies.h"
#include "core/enemy_base.h"
#include "engine/engine.h"
#include "engine/json_table.h"

namespace content {

namespace {

using engine::table::Fail;
using nlohmann::json;

// The field holds 40 enemies: a larger group can only lose the run.
constexpr int32_t kMaxCount = 40;

// The enemy template `name`, registering the enemies on first need.
engine::GameObject* EnemyTemplate(engine::Engine& e, const std::string& name, bool& registered) {
  engine::GameObject* t = e.GetTemplate(name);
  if (!t && !registered && JungleTemplates(e).empty()) {
    RegisterEnemies(e);
    t = e.GetTemplate(name);
  }
  registered = true;
  return t;
}

core::LevelDesign ReadRow(engine::Engine& e, const json& row, const std::string& where,
                          bool& registered) {
  if (!row.is_object()) Fail(where, "expected an object with \"enemys\" and \"counts\"");
  for (const auto& [key, value] : row.items())
    if (key != "enemys" && key != "counts") Fail(where, "unknown key '" + key + "'");
  if (!row.contains("enemys") || !row["enemys"].is_array() || row["enemys"].empty())
    Fail(where, "'enemys' must be a non-empty array of enemy names");
  if (!row.contains("counts") || !row["counts"].is_array())
    Fail(where, "'counts' must be an array of integers");
  const json& names = row["enemys"];
  const json& counts = row["counts"];
  if (counts.size() != names.size())
    Fail(where, "'counts' must have one entry per entry of 'enemys'");

  core::LevelDesign design;
  for (size_t g = 0; g < names.size(); ++g) {
    const std::string at = where + ", group " + std::to_string(g);
    const std::string name = engine::table::String(names[g], at, "enemys");
    engine::GameObject* t = EnemyTemplate(e, name, registered);
    if (!t) Fail(at, "no enemy template named '" + name + "'");
    const auto* enemy = t->GetComponent<core::EnemyBase>();
    if (!enemy) Fail(at, "the template '" + name + "' is not an enemy");
    if (enemy->jungle) Fail(at, "'" + name + "' is a jungle monster");
    if (!counts[g].is_number_integer()) Fail(at, "'counts' must be integers");
    const auto count = counts[g].get<int64_t>();
    if (count < 1 || count > kMaxCount)
      Fail(at, "a count must be from 1 to " + std::to_string(kMaxCount));
    design.enemys.emplace_back(t->shared_from_this());
    design.counts.push_back(static_cast<int32_t>(count));
  }
  return design;
}

}  // namespace

std::string LevelTablePath(int32_t stage) {
  return ContentPath("levels/stage" + std::to_string(stage) + ".json");
}

std::vector<core::LevelDesign> LoadLevelTable(engine::Engine& e, int32_t stage) {
  return LoadLevelTableFile(e, LevelTablePath(stage));
}

std::vector<core::LevelDesign> LoadLevelTableFile(engine::Engine& e, const std::string& path) {
  const json rows = engine::table::ReadList(path, "levels");
  if (rows.empty()) Fail(path, "'levels' has no rows");
  std::vector<core::LevelDesign> table;
  bool registered = false;
  for (size_t i = 0; i < rows.size(); ++i)
    table.push_back(ReadRow(e, rows[i], path + ": level " + std::to_string(i + 1), registered));
  return table;
}

}  // namespace content
