// The touch controller: the one input object of a battle scene.
//
// Each frame (Update) it reads one pointer: the mouse while no finger touches the screen or a
// mouse press is in progress, otherwise finger 0, with finger 1 for the pinch. A press picks
// what lies under the pointer; a hold pans the board camera (a move of more than 0.1 screen-
// camera units in one frame on an axis; a slower finger never pans), drags a held bag icon or
// field item, and pinches the zoom; a release that ends on the object its press began on is
// a tap, matched against the buttons, menus and named objects in one fixed order (Dispatch,
// tap_dispatch.cpp). A tap no row claims reaches the board (BoardTap): it selects, sells,
// merges, equips, places, loots or clears obstacles. Then the keys are read.
//
// Hit tests: the colliders under the point in the camera's layers; the one nearest the camera
// wins (the smallest world z); among equal z an object wins over its ancestors, otherwise the
// one registered last (a menu shown later over what was there before). So a champion
// (z -0.05) is found over the slot it stands on, and a menu's buttons over the menu.
//
// Pausing and resuming: menus pause a one-player battle (time scale 0, the manager's
// `gameOver` set) and a menu resumes only a pause that a menu made itself. A battle that was
// already stopped (the set-up's pause before the start, a card choice, a defeat or a
// victory) stays stopped when a menu opens and closes over it, and the speed button then
// changes the chosen speed (`tempSpeed`) only. Online nothing pauses.
//
// Handles to the selected champion, the last touched object and a held field item may go at
// any time (merged, sold, looted, removed by the other player); every use tests them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"
#include "input/button.h"
#include "input/skill_info.h"

namespace core {
class Item;
class TowerBase;
}  // namespace core

namespace match {
class IngameManager;
}  // namespace match

namespace input {

class Controller : public engine::Behaviour {
  RANDEF_COMPONENT(Controller, engine::Behaviour)
 public:
  using ObjectHandle = engine::Handle<engine::GameObject>;
  using Objects = std::vector<ObjectHandle>;
  using Animators = std::vector<engine::Handle<engine::Animator>>;

  // ---- cameras (scene) ----
  engine::Handle<engine::Camera> gameCamera;  // the board camera
  ObjectHandle gameCameraTransform;           // panning moves it
  engine::Handle<engine::Camera> UICamera;    // buttons and drag distances are in its units
  engine::Handle<engine::Camera> zoomCamera;  // its pixels per unit is the zoom, 60 to 100
  // Camera-centre bounds at zoom 60: x = minimum, y = maximum.
  engine::Vec2 screenX{0.0f, 0.0f};
  engine::Vec2 screenY{0.0f, 0.0f};

  // ---- buttons and effects (scene) ----
  // The records are listed in no Describe (a record of handles cannot be); the controller is
  // never copied, and OnDestroy drops their handles.
  Button SummonButton, SellButton, UpgradeButton, DragonButton;
  ObjectHandle touchEffect;  // created at every release
  // 0..3 open tooltip boxes 0..3; 4 and 5 are the info panel's skill and ultimate buttons.
  Objects iconButtons;
  Objects iconInfoBoxes;  // 0..3 the tooltips, 4 the skill info box
  static constexpr size_t kSkillInfoBox = 4;

  // ---- pointer state ----
  ObjectHandle lastTouchObject;       // hit by the last press, or the field item being dragged
  engine::Vec3 lastTouchPosition{};   // the pointer in screen-camera units, last frame
  engine::Vec3 lastTouchPosition2{};  // finger 1, last frame
  bool screenMove = false;            // the press became a drag: its release is no board tap
  bool sellMode = false;
  bool upgradeMode = false;
  bool assignMode = false;
  ObjectHandle selectedTower;
  bool itemSelect = false;  // a bag icon is held
  int32_t itemIndex = 0;    // its bag place, 0..5
  bool itemMove = false;    // a field item is held
  bool zoomTouch = false;   // a pinch is in progress
  float tempPPU = 40.0f;    // zoom accumulator, half the zoom
  bool mouseTouch = false;  // a mouse press is in progress

  // ---- menus and dialogs (scene) ----
  ObjectHandle gameMenu;
  Objects gameMenuButtons;            // 0 quit, 1 main menu, 2 close, 3 restart
  Animators gameMenuButtonAnimators;  // of buttons 0, 1 and 3
  Objects gameOverButtons;            // 0 continue, 1 restart, 2 main menu, 3 minimise
  Animators gameOverButtonAnimators;  // of buttons 0, 1 and 2
  Objects resumeText;                 // 0 the continue is used up, 1 no advertisement
  Objects clearButtons;               // 0 restart, 1 main menu, 2 minimise
  Animators clearButtonAnimators;     // of buttons 0 and 1
  Objects dialogs;                    // 0 quit, 1 restart, 2 main menu
  Objects dialogButtons;              // (yes, no) pairs: 0/1 quit, 2/3 restart, 4/5 main menu
  ObjectHandle skipButton;            // opens the recipe book
  engine::Handle<engine::Animator> skipAnimator;
  ObjectHandle recipeMenu;
  std::vector<engine::Handle<engine::Text>> recipeTexts;  // 2
  ObjectHandle settingButton;
  engine::Handle<engine::Animator> settingAnimator;
  ObjectHandle questButton;
  engine::Handle<engine::Animator> questAnimator;
  ObjectHandle questMenu, questHelpButton, questHelpBox;
  ObjectHandle soundButton;
  ObjectHandle itemImageButton;  // the item image of the champion info panel
  ObjectHandle waitMenu, waitButton;
  ObjectHandle speedButton;
  engine::Handle<engine::SpriteRenderer> speedRenderer;
  std::vector<std::string> speedImages;  // 1, 1.5, 2
  ObjectHandle randomCardButton, goldChampButton, champPickButton;
  // 0 the game-over menu, 1 the card menu, 2 the gold-champion menu, 3 the draft, 4 the
  // clear menu.
  std::vector<engine::Handle<engine::SpriteRenderer>> minimizeRenderers;
  std::vector<std::string> minimizeImages;  // 0 collapsed, 1 open
  ObjectHandle cardIcon;
  Objects dealMeterButtons;                       // 2
  Objects dealMeters;                             // the two pages
  engine::Handle<engine::Animator> dealAnimator;  // bool "State": the panel is folded
  ObjectHandle autoUpgradeButton;
  engine::Handle<engine::Animator> autoUpgradeAnimator;
  Objects autoTierButtons;  // 2
  ObjectHandle screenArea;  // the board's drag area
  ObjectHandle menuArea;    // the strip of buttons
  // The skill description rows (content data; none: no kind has a description).
  std::shared_ptr<const SkillTexts> skillTexts;

  static void Describe(engine::Describer<Controller>& d);

  void Start() override;
  // The frame step: the pointer, then the keys.
  void Update() override;
  void OnDestroy() override;

  // ---- selection and the board ----
  void SelectTower(engine::GameObject& target);
  void DeselectTower();
  void ShowStoneInfo();
  // Clears an obstacle for 10 gold.
  void SellStone(engine::GameObject& stone);
  // The zoom is 2 x `amount`, held in 60..100 (`tempPPU` then follows the bound).
  void CameraZoom(int32_t amount);
  // Keeps the board camera inside bounds that widen as the zoom closes in.
  void CheckCameraPosition();
  // The selected champion, or null when there is none or it is gone.
  engine::GameObject* SelectedTower() const;
  // The description of the selected champion's skill (0) or ultimate (1), built from its stats
  // now, into the HUD's skill text; shows the skill info box (element 4 of `iconInfoBoxes`),
  // which both icons share. A kind without a description only shows the box; without a
  // selected champion nothing happens (skill_info.cpp).
  void ShowSkillInfo(int32_t index);

  // ---- tap dispatch, menus and dialogs (tap_dispatch.cpp) ----
  // Runs the first row that matches `target` (null: none); the last row is the board tap at
  // `screen`, the release point.
  void Dispatch(engine::GameObject* target, engine::Vec2 screen);
  // Escape (the back key) and the debug key A.
  void Keys();
  // Pauses a running one-player battle for a menu.
  void PauseBattle();
  // Resumes the battle when a menu paused it and no pausing menu (settings, quest, recipe
  // book) is open any more; any other stop stays.
  void ResumeBattle();
  // 1 -> 1.5 -> 2 -> 1.
  void CycleSpeed();
  // Page k (0 or 1) of the damage meter.
  void DealMeterPage(int32_t k);
  // The item information panel for `item` (a press on a bag icon, the info panel's item).
  void ShowItemInfo(const core::Item& item);
  // The recipe book's two texts for `item`.
  void ShowRecipeText(const core::Item& item);
  // A menu paused the battle and has not resumed it.
  bool MenuPaused() const { return menuPaused_; }

 private:
  match::IngameManager* Manager() const;
  // The object under `screen` in `camera`'s layers (see the head of this file); `skip` and
  // its children are looked past.
  engine::GameObject* HitTest(const engine::Handle<engine::Camera>& camera, engine::Vec2 screen,
                              const engine::GameObject* skip = nullptr) const;
  engine::Vec3 UiPoint(engine::Vec2 screen) const;
  engine::Vec3 GamePoint(engine::Vec2 screen) const;

  void Press(engine::Vec2 screen, bool mouse);
  void Hold(engine::Vec2 screen, bool mouse);
  void Release(engine::Vec2 screen, bool mouse);
  // Finger 1: starting a pinch, and zooming while finger 0 is held.
  void Pinch(bool fingerZeroHeld);
  // One axis of the pinch, from the fingers' gap last frame and now in screen pixels.
  void ZoomAxis(float oldGapPixels, float newGapPixels);
  bool IsDragArea(const engine::GameObject* o, bool withPickMenus) const;
  void PanAxis(float delta, engine::Vec3 axis);
  void PutIconBack();
  void BoardTap(engine::Vec2 screen);
  void TowerTap(engine::GameObject& hit, core::TowerBase& tower);
  void PlayVoice(const core::TowerBase& tower) const;
  void PlayButtonSound() const;
  // The dispatch's rows in their order, in four groups; true when one matched.
  bool MainButtonRows(engine::GameObject* target);
  bool MenuRows(engine::GameObject* target);
  bool PanelRows(engine::GameObject* target);
  bool NamedRows(engine::GameObject* target);
  void ContinueButton();
  void Minimize(engine::GameObject* menu, int testChild, int first, int last, size_t renderer);
  void MinimizeDraft();
  void LeaveRoom() const;
  void LoadBattleScene(const std::string& scene, bool interstitial);

  ObjectHandle heldIcon_;  // the bag icon held (itemSelect)
  // `lastTouchPosition` and `lastTouchPosition2` in screen pixels, for the pinch.
  engine::Vec2 lastTouchScreen_{};
  engine::Vec2 lastTouchScreen2_{};
  bool menuPaused_ = false;
};

}  // namespace input
