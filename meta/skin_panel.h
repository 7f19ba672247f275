// The main menu's skins: the skin menu's tiles and pictures, the roulette that trades a skin
// coin for a random variant, the choice of a tile, and the application of the chosen variants
// to the champion templates before a battle.
//
// `SkinPanel` sits on an object of the menu scene that is shown from the start (built by
// content/skin_panel.*) and carries the menu's skin fields; the main menu hands it its skin
// objects and calls its operations (the set-up when the scene starts, the skin button, the
// roulette, a tile's choice, and `ApplySkins` at a battle start). The taps of a skin menu of its
// own (OpenMenu, ChooseTile, ChooseChampion, the page steps) are here too. The record is the shared
// state's `Global.data`; a roulette win and a tile choice save it at once (crash-safe).
//
// A tile (object "SkinItem") carries a `core::SkinItem` (its skin kind and skin index, plain in
// the scene and masked when the tile is first shown); child 0 is its selection frame, child 1
// its lock and child 2 its owned mark. An unowned tile carries kind -1. The skin menu is hidden
// when the scene loads, so the set-up writes the owned tiles' plain kinds before they mask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/board_pieces.h"
#include "core/skin_system.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace core {
class ChampionObject;
}  // namespace core

namespace meta {

class DataSet;

// The names of one kind's variants: entry a names skin index a + 1.
class SkinName : public engine::Behaviour {
  RANDEF_COMPONENT(SkinName, engine::Behaviour)
 public:
  std::vector<std::string> skinNames;
};

// The roulette previews of one kind's variants: entry a shows skin index a + 1.
class SkinObject : public engine::Behaviour {
  RANDEF_COMPONENT(SkinObject, engine::Behaviour)
 public:
  std::vector<engine::Handle<engine::GameObject>> skinPrefabs;

  static void Describe(engine::Describer<SkinObject>& d);
};

class SkinPanel : public engine::Behaviour {
  RANDEF_COMPONENT(SkinPanel, engine::Behaviour)
 public:
  using ObjectHandle = engine::Handle<engine::GameObject>;
  using Sound = engine::Handle<engine::AudioSource>;

  // Skin kind 11's victory variant: owned while the best level of this stage slot is at least
  // kVictoryLevel (it is not in the record).
  static constexpr int32_t kVictoryKind = 11;
  static constexpr int32_t kVictorySlot = 40;
  static constexpr int32_t kVictoryLevel = 60;
  // Skin index 3 of kind 1 is granted in battle and never drawn by the roulette.
  static constexpr int32_t kBattleOnlyKind = 1;
  static constexpr int32_t kBattleOnlyIndex = 3;
  static constexpr int32_t kTilesPerPage = 10;

  // ---- scene data ----
  engine::Handle<core::SkinSystem> skinSystem;
  int32_t maxSkinCount = 0;  // the drawable skins (scene value); raised by the set-up
  std::vector<ObjectHandle> skinTransforms;  // per kind: child i is the tile of skin index i
  std::vector<ObjectHandle> victorySkinObj;  // entry 0: the victory tile
  std::vector<engine::Handle<SkinName>> skins;
  std::vector<engine::Handle<SkinObject>> skinobjs;
  ObjectHandle skinChampTransform;  // child k: kind k's picture (child 0 body, child 1 random)
  std::string skinSelectImage;      // the selection frame's sprite
  int32_t previewOrder = 0;         // the roulette's preview draws this much above its dialog
  engine::Handle<engine::TextBase> resultText, coinText, shopCoinText, skinPageText;
  ObjectHandle skinMenu, rouletteMenu, maxSkinMenu, skinHelp;
  ObjectHandle skinTransform;  // the parent of the tile rows
  std::vector<engine::Handle<engine::SpriteRenderer>> champSkinRenderers;  // per kind
  std::vector<std::string> selectImage;  // 2: 0 the chosen champion button, 1 the others
  std::vector<engine::Handle<engine::Animator>> skinPageButtons;  // 5
  engine::Handle<engine::Animator> rouletteButtonAnimator;
  engine::Handle<core::ChampionObject> championObject;  // the hidden-champion templates
  Sound buttonSound, successSound, failSound;
  static constexpr engine::Vec3 rouletteVector{0.0f, 1.8f, 0.0f};
  static constexpr engine::Vec3 helpVector{-7.2f, 0.0f, 0.0f};

  // ---- rebuilt at every menu start ----
  std::vector<engine::Handle<engine::SpriteRenderer>> skinImages;  // tiles' frames
  std::vector<engine::Handle<core::SkinItem>> skinInfos;
  int32_t victorySkin = 0;
  std::vector<std::vector<int32_t>> haveSkins;  // per kind: masked owned indexes
  std::vector<int32_t> champSkins;              // per kind: tiles, for the pages
  ObjectHandle rouletteObj;
  int32_t skinPage = 1;
  int32_t skinChampPage = 0;
  int32_t currentChamp = 0;

  static void Describe(engine::Describer<SkinPanel>& d);
  // Makes `champSkins` (21 zeros) and the 21 empty lists of `haveSkins`.
  void Awake() override;

  // The menu set-up when the scene starts: marks the owned tiles and the victory tile, adds the
  // default and random tiles, counts the tiles and the limit, writes the texts.
  void SetUp();

  // ---- marking tiles ----
  void ActiveSkin(int32_t kind, int32_t index);
  void ActiveVictorySkin(int32_t kind, int32_t index);
  void AddSkin(int32_t kind, int32_t index);

  // ---- showing the choice ----
  void RefreshSkin();
  void SelectSkin(int32_t kind, int32_t index);

  // ---- the roulette ----
  // The roulette button: the fail sound without a coin, else Roulette().
  void RouletteButton();
  void Roulette();
  // Whether some kind has a named variant not owned that the roulette may draw.
  bool AnyLeftToDraw() const;
  // Closing the roulette's result: destroys the preview and hides the dialog.
  void CloseRoulette();

  // ---- taps of the skin menu ----
  // The skin button: shows the menu with the chosen tiles framed and every picture dressed.
  void OpenMenu();
  // A tap on a tile: the fail sound for an unowned one, else the choice is saved and shown.
  void ChooseTile(const core::SkinItem& tile);
  // A tap on kind `kind`'s champion button: its tiles are shown from their first page.
  void ChooseChampion(int32_t kind);
  void NextSkinPage();
  void PreviousSkinPage();
  void NextChampionPage();
  void PreviousChampionPage();
  void RefreshCoin();
  void RefreshSkinPage();

  // ---- application before a battle ----
  // Applies kind `index` (0 to 19) to the champion templates, the menu picture and the draft card.
  void ApplySkin(int32_t index);
  // Applies kind 20 to the tiles of every champion and hidden-champion template.
  void ApplyTileSkin();
  // ApplySkin for every kind of `Global.champions`, then ApplyTileSkin.
  void ApplySkins();

 private:
  DataSet* Data() const;
  void Play(const Sound& s);
  // The tile `index` of kind `kind`'s row; null (logged) when there is none. `shown`: the tile
  // has been shown (its values are masked).
  engine::GameObject* Tile(int32_t kind, int32_t index, bool shown, std::string_view what) const;
  // Adds a tile to the shown tiles and its masked index to its kind's owned list.
  void Mark(engine::GameObject& tile, int32_t kind, int32_t maskedIndex);
  // The chosen index of `kind`, a random owned one for the random choice.
  int32_t ChosenIndex(int32_t kind, std::string_view what);
};

}  // namespace meta
