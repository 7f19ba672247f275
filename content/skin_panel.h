// The main menu's skin panel (layout: content/skin_panel.json, world units about the panel's
// centre, the sprites in content/skins.json): the skin menu with its champion buttons and tile
// rows, and the roulette's result, the every-skin-owned notice and the skin help dialogs. The
// menu's scene builder calls BuildSkinPanel with the object to build under.
//
//   "SkinPanel"           SkinPanel (meta/skin_panel.h)
//     "SkinSystem"        core::SkinSystem, the registered table; `randomSkins` the random tiles
//     "ChampionObject"    core::ChampionObject with the hidden-champion templates
//     "SkinMenu"          the skin menu, hidden: background, title, coins, page text, buttons,
//       "SkinChampTransform"  child k: "ChampItem" of kind k (Index k, frame, animator;
//                             child 0 "Body" like a variant's image, child 1 "Random" mark,
//                             child 2 its name)
//       "SkinTransform"       "SkinRow<k>" per kind (child i: tile of skin index i; the last
//                             child the random tile), and the victory tile
//     "RouletteMenu", "MaxSkinMenu", "SkinHelp"  dialogs, hidden
//
// A tile is "SkinItem": SkinItem (plain kind and index; unowned -1), a collider, its back, child
// 0 "Frame" (the selection frame), 1 "Lock", 2 "Owned", 3 "Picture", 4 "Name". Tiles stand ten to
// a page (pages shift by one screen width); kind k's row lies 14.4 below kind k - 1's.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
class Engine;
class GameObject;
}  // namespace engine

namespace meta {
class SkinPanel;
}  // namespace meta

namespace content {

struct SkinPanelObjects {
  meta::SkinPanel* panel = nullptr;
  engine::GameObject* skinMenu = nullptr;
  // 0 close, 1 roulette, 2 next skin page, 3 previous skin page, 4 next champion page,
  // 5 previous champion page, 6 help, 7 watch an advertisement.
  std::vector<engine::GameObject*> skinMenuButtons;
  // 0 the advertisement button, 1 the advertisement notice.
  std::vector<engine::Animator*> skinMenuAnims;
  engine::GameObject* rouletteMenu = nullptr;
  engine::GameObject* maxSkinMenu = nullptr;
  engine::GameObject* skinHelp = nullptr;
};

// What the skin content goes into: an object shown from the start (the SkinPanel and the
// SkinSystem go on it), the parent of the tile rows (`skinTransform`), the roulette's result
// dialog (its result text and previews go on it), and the sorting orders of the tiles' backs and
// of the dialog's texts.
struct SkinShell {
  engine::GameObject* holder = nullptr;
  engine::GameObject* tiles = nullptr;
  engine::GameObject* rouletteMenu = nullptr;
  int order = 0;
  int dialogOrder = 0;
};

// Builds the skin content into a menu's own skin menu: the SkinPanel with the table, the tile rows
// of every kind (with the random and the victory tiles) and the names and previews, the result
// text. The caller sets the panel's other scene data (its menu, buttons, texts, sounds and
// hidden-champion templates).
meta::SkinPanel& BuildSkinContent(engine::Engine& e, const SkinShell& shell);

// Gives a champion button of the skin menu its picture of kind `kind`: child "Body" (the default
// variant's picture tree) and child "Random" (the random choice's mark, hidden), added as its next
// two children, and an animator when it has none.
void AddSkinPicture(engine::Engine& e, engine::GameObject& button, int32_t kind, int order);

// Builds the panel under `parent` (an object not yet in the scene) and fills the SkinPanel's
// scene data. Throws std::runtime_error naming the file and the entry when the layout is
// missing or malformed.
SkinPanelObjects BuildSkinPanel(engine::Engine& e, engine::GameObject& parent);

}  // namespace content
