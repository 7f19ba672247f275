/*
 * Turns a stage's JSON level table into LevelDesign rows, level 1 first. The loader opens the file
 * and hands its rows one by one to ReadRow, which resolves the enemy names to templates and pairs
 * them with their counts. One flag runs through the whole load, so the enemies are registered at
 * most once. The first bad entry ends the load, so no partial table comes back.
 */
#include "content/levels/level_tables.h"

#include <string>
#include <vector>

#include "content/content.h"
#include "content/enemies.h"
#include "core/enemy_base.h"
#include "engine/engine.h"
#include "engine/json_table.h"

namespace content {

namespace {

using engine::table::Reader;

// The field holds 40 enemies: a larger group can only lose the run.
constexpr int32_t kMaxCount = 40;

// The enemy template `name`, registering the enemies on first need.
engine::GameObject* EnemyTemplate(engine::Engine& e, const std::string& name, bool& registered) {
  engine::GameObject* t = e.GetTemplate(name);
  // Only the first name of a load can trigger registration: the flag is set after that lookup
  // whatever it found. Existing jungle templates show that the enemies are already registered.
  if (!t && !registered && JungleTemplates(e).empty()) {
    RegisterEnemies(e);
    t = e.GetTemplate(name);
  }
  registered = true;
  return t;
}

core::LevelDesign ReadRow(engine::Engine& e, const Reader& row, bool& registered) {
  row.Exactly({"enemys", "counts"});
  const std::vector<Reader> names = row.At("enemys").Items(1);
  // Asking for exactly as many counts as names lets both lists share the index g.
  const std::vector<Reader> counts = row.At("counts").Items(names.size(), names.size());
  core::LevelDesign design;
  for (size_t g = 0; g < names.size(); ++g) {
    const std::string name = names[g].String();
    engine::GameObject* t = EnemyTemplate(e, name, registered);
    if (!t) names[g].Fail("no enemy template named '" + name + "'");
    const auto* enemy = t->GetComponent<core::EnemyBase>();
    if (!enemy) names[g].Fail("the template '" + name + "' is not an enemy");
    if (enemy->jungle) names[g].Fail("'" + name + "' is a jungle monster");
    design.enemys.emplace_back(t->shared_from_this());
    design.counts.push_back(counts[g].Int(1, kMaxCount));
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
  const Reader doc = Reader::Open(path);
  doc.Only({"notes", "levels"});
  std::vector<core::LevelDesign> table;
  bool registered = false;
  for (const Reader& row : doc.At("levels").Items(1)) table.push_back(ReadRow(e, row, registered));
  return table;
}

}  // namespace content
