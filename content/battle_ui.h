// The battle screen's buttons, menus and dialogs, laid out by content/battle_ui.json (its
// head describes the layout), and the touch controller wired to them.
#pragma once

#include <memory>

namespace engine {
class Engine;
class GameObject;
struct AnimatorController;
}  // namespace engine

namespace match {
class IngameManager;
}  // namespace match

namespace content {

// Adds the screen's sprites to the sprite table. Throws std::runtime_error naming the file
// and the entry when the data file is missing or malformed.
void RegisterBattleUi(engine::Engine& e);

// Builds the buttons, the icon strip with the bag, the item and obstacle panels, the menus,
// the dialogs and the wait screen under the HUD `canvas` (a root scaled so that its units are
// screen pixels), and the touch controller with the two cameras. Wires the battle manager's
// `iconContext`, `skillText`, `inventoryImages`, `itemInfoBox`, `itemInfoTexts`, `stoneInfoBox`,
// `gameMenu`, `gameOverMenu`, `clearMenu`, `waitMenu`, `questText`, `newScoreTexts` and
// `newScoreImages`, puts the deal meter under a panel that folds, gives the draft panels and
// the gold-champion menu a tap area and a minimise button, and sets the board camera's start
// zoom. Everything of the scene it refers to must be in the scene already: call it last.
// Throws as RegisterBattleUi does.
void BuildBattleUi(engine::Engine& e, match::IngameManager& m, engine::GameObject& canvas,
                   engine::GameObject& boardCamera, engine::GameObject& screenCamera);

// The buttons' controller: "Push" (a tap), "Down", "Up" and "Flash" (it opened something); no
// state starts by itself. The menus' buttons use it too.
std::shared_ptr<const engine::AnimatorController> MenuButtonController();

}  // namespace content
