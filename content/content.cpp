#include "content/content.h"

#include "content/champions.h"
#include "engine/config.h"
#include "engine/engine.h"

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

void RegisterContent(engine::Engine& e) {
  LoadConfig(e.config());
  RegisterTestScene(e);
  RegisterChampions(e);
}

}  // namespace content
