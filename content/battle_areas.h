// The areas of the battle scene. Each reads its part of battle.json once at start-up (the
// reader's errors name the file and the path) and builds it into every battle;
// battle_scene.cpp reads and builds them in the fixed order of its one list.
#pragma once

#include <functional>

#include "engine/json_table.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace match {
class IngameManager;
}  // namespace match

namespace content::battle {

// What an area builds into: the battle manager and the scene's roots.
struct Scene {
  engine::Engine& e;
  match::IngameManager& m;
  engine::GameObject& board;   // board units
  engine::GameObject& canvas;  // screen pixels
  engine::GameObject& sounds;
};

// An area's builder: what it read, built into one battle.
using Area = std::function<void(Scene& s)>;

using AreaReader = Area (*)(const engine::table::Reader& doc);

// battle_board.cpp: the slots with their highlights, the waiting places, the lane and the
// enemies' path.
Area ReadBoard(const engine::table::Reader& doc);
// battle_hud.cpp: the HUD bar and texts, difficulty, sound button, volume slider, mastery
// icons, the notice lines and the deal meter.
Area ReadHud(const engine::table::Reader& doc);
// battle_hud.cpp: the floating-text templates.
Area ReadFloatingTexts(const engine::table::Reader& doc);
// battle_sounds.cpp: the battle's sounds.
Area ReadSounds(const engine::table::Reader& doc);
// battle_market.cpp: the champion market of the stages with the market rule.
Area ReadMarket(const engine::table::Reader& doc);
// battle_jungle.cpp: the jungle table and the jungle box template.
Area ReadJungle(const engine::table::Reader& doc);
// battle_cards.cpp: the deal panel and the card templates of the stages with the card rule.
Area ReadCards(const engine::table::Reader& doc);

}  // namespace content::battle
