// The game's content: every scene and template, and the data files they read at start-up.
// Each area adds its scenes and templates in RegisterContent (content.cpp).
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Config;
class Engine;
}  // namespace engine

namespace content {

// The scenes outside battle (menus.cpp).
inline constexpr char kSplashScene[] = "Splash";
inline constexpr char kLoadingScene[] = "Loading";
inline constexpr char kMainMenuScene[] = "MainMenu";

// The folder of the data files (content/ of the source tree, fixed at build time).
const std::string& ContentDir();
// The path of a data file in that folder.
std::string ContentPath(std::string_view file);

// Reads config.txt into `config`. Throws std::runtime_error naming the file and the line
// when the file is missing or a line is malformed.
void LoadConfig(engine::Config& config);

// Adds the "sprites" list of a data file (the sprite table's format) to the engine's sprite
// table; an id already there keeps its entry. Throws as engine::LoadSpriteTable does.
void AddSprites(engine::Engine& e, const std::string& path);

// Loads the configuration into engine.config() and registers every scene and template.
// A missing or malformed data file throws std::runtime_error naming the file and the entry.
void RegisterContent(engine::Engine& e);

// The splash and loading scenes (menus.cpp).
void RegisterMenuScenes(engine::Engine& e);

// The main menu (main_menu.cpp), after the battle scenes and the draft's templates.
void RegisterMainMenu(engine::Engine& e);
// The same from another layout file (a test's). Throws, naming the file and the entry, on a
// malformed file, a tile count past the player record, or a tile stage without its battle scene.
void RegisterMainMenuFrom(engine::Engine& e, const std::string& path);

// The small scene "Test" (test_scene.cpp).
void RegisterTestScene(engine::Engine& e);

}  // namespace content
