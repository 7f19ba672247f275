// The champion info panel of the battle scenes, laid out by content/info_panel.json (its head
// describes the layout): the panel box with its three texts and their labels, the lane and
// item images, the two skill images, and the icon row with one icon and one count text per
// element of a piece's synergy counts (130). It starts hidden; a piece's ShowInfo fills and
// shows it.
#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace match {
class IngameManager;
}  // namespace match

namespace content {

// Builds the panel under the HUD canvas (a root scaled so that its units are screen pixels)
// and wires it to the battle manager: `infoBox`, `infoTexts`, `infoPosition`,
// `positionImages`, `infoWeapon`, `skillRenderers`, `synergyIcons`, and the skill images of
// `championObject`. Throws std::runtime_error naming the file and the path of the value when
// the data file is missing or malformed.
void BuildInfoPanel(engine::GameObject& canvas, match::IngameManager& m);

// Reads the data file; throws as BuildInfoPanel does (so that a fault shows at start-up).
void CheckInfoPanel();

}  // namespace content
