// The content tables that are read from a file given by path: the first byte picks the
// table, the rest is the file. A table either loads or throws std::runtime_error naming the
// file; nothing else escapes and nothing breaks.
#include <stdexcept>
#include <string>

#include "content/battle_areas.h"
#include "content/champions.h"
#include "content/content.h"
#include "content/enemies.h"
#include "content/levels/level_tables.h"
#include "content/skill_texts.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/sdl/sound.h"
#include "engine/sprite_table.h"
#include "fuzz_input.h"

namespace {

using engine::table::Reader;

void Load(uint8_t table, const std::string& path) {
  switch (table % 12) {
    case 0:
      content::LoadChampionTable(path);
      break;
    case 1: {
      engine::Engine e;
      content::RegisterEnemiesFrom(e, path);
      break;
    }
    case 2: {
      // A level table names enemy templates: the game's own are registered first.
      engine::Engine e;
      content::RegisterEnemies(e);
      content::LoadLevelTableFile(e, path);
      break;
    }
    case 3:
      engine::LoadSpriteTable(path);
      break;
    case 4:
      engine::LoadToneTable(path);
      break;
    case 5: {
      engine::Engine e;
      content::AddSprites(e, path);
      break;
    }
    case 6: {
      engine::Config c;
      c.LoadFile(path);
      break;
    }
    case 7:
      content::battle::ReadBoard(Reader::Open(path));
      break;
    case 8:
      content::battle::ReadHud(Reader::Open(path));
      break;
    case 9:
      content::battle::ReadFloatingTexts(Reader::Open(path));
      break;
    case 10:
      content::battle::ReadSounds(Reader::Open(path));
      break;
    default:
      content::ReadSkillTextsFrom(path);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  if (size == 0) return 0;
  std::string path = fuzz::Write(".table", data + 1, size - 1);
  try {
    Load(data[0], path);
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find(path) == std::string::npos) std::abort();  // names the file
  }
  return 0;
}
