#include "content/content.h"

#include "content/battle_scene.h"
#include "content/battle_ui.h"
#include "content/champions.h"
#include "content/draft.h"
#include "content/enemies.h"
#include "content/items.h"
#include "content/projectiles.h"
#include "content/skills.h"
#include "content/skins.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sprite_table.h"

namespace content {

const std::string& ContentDir() {
  static const std::string dir = RANDEF_CONTENT_DIR;
  return dir;
}

std::string ContentPath(std::string_view file) {
  return ContentDir() + "/" + std::string(file);
}

void LoadConfig(engine::Config& config) {
  config.LoadFile(ContentPath("config.txt"));
}

void AddSprites(engine::Engine& e, const std::string& path) {
  std::vector<engine::SpriteDef> sprites = e.render().sprites();
  for (engine::SpriteDef& d : engine::LoadSpriteTable(path)) {
    bool known = false;
    for (const auto& s : sprites) known = known || s.id == d.id;
    if (!known) sprites.push_back(std::move(d));
  }
  e.render().SetSprites(std::move(sprites));
}

void RegisterContent(engine::Engine& e) {
  LoadConfig(e.config());
  AddSprites(e, ContentPath("sprites.json"));  // first: the game's own sprite table
  RegisterTestScene(e);
  RegisterMenuScenes(e);
  RegisterProjectiles(e);
  RegisterSkills(e);  // before the champions: they carry its templates
  RegisterItems(e);
  RegisterChampions(e);
  RegisterEnemies(e);
  RegisterBattleScenes(e);
  RegisterDraftContent(e);  // after the champions: it lists their templates
  RegisterSkins(e);         // after the champions: the variants copy their templates
  RegisterBattleUi(e);
  RegisterMainMenu(e);  // after the battle scenes and the draft's templates
}

}  // namespace content
