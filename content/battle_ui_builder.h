// The battle screen's builder, shared by its area files: battle_ui.cpp reads the layout, holds
// the pieces every area uses and calls the areas in a fixed order; battle_ui_hud.cpp (the
// icon strip, the top buttons, the item and obstacle panels), battle_ui_bag.cpp (the bag) and
// battle_ui_menus.cpp (the wait screen, the menus and the dialogs) build one area each.
// Depths and sorting orders are listed at the head of battle_ui.cpp.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/json_table.h"
#include "engine/math.h"
#include "engine/render.h"
#include "input/controller.h"

namespace match {
class IngameManager;
}  // namespace match

namespace content::ui {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::table::Reader;

// Sorting orders.
constexpr int kStripOrder = 10;
constexpr int kButtonOrder = 20;
constexpr int kBagIconOrder = 25;
constexpr int kPanelOrder = 30;
constexpr int kTooltipOrder = 60;
constexpr int kWaitOrder = 100;
constexpr int kEndOrder = 400;
constexpr int kQuestOrder = 450;
constexpr int kGameMenuOrder = 500;
constexpr int kDialogOrder = 600;
constexpr int kTouchOrder = 900;

// One element of the layout file's "elements".
struct Element {
  Vec2 screen;
  Vec2 size;  // the tap area; (0, 0) none
  std::string sprite;
  std::string text;
  bool hasText = false;
  float fontSize = 24.0f;
  Color color;
  Vec2 box;
  Vec2 textAt;  // where the text stands (default: the element's centre)
  engine::TextAlign align = engine::TextAlign::Center;
  Vec2 step;  // a row (x) or grid (x, y) of copies
  int columns = 0;
};

struct Layout {
  std::optional<Reader> elements;
  // The board camera's bounds and zoom; a two-player battle's board is taller.
  struct Camera {
    Vec2 screenX, screenY;
    float pixelsPerUnit = 80.0f;
  };
  Camera camera, twoPlayerCamera;
  // The one-player board's zoom: the unit of the world-unit menus and icons.
  float pixelsPerUnit = 80.0f;
  std::vector<std::string> speedImages, minimizeImages;
  std::string touchEffect;

  Element Get(const std::string& name) const;
};

// The damage meter slides out to the left while "State" is set.
std::shared_ptr<const engine::AnimatorController> DealPanelController();

// Builds the battle screen's objects, area by area, into one root.
class Builder {
 public:
  Builder(engine::Engine& e, const Layout& l, match::IngameManager& m, input::Controller& c,
          engine::Camera& screenCamera)
      : e_(e), l_(l), m_(m), c_(c), screenCamera_(screenCamera) {}

  std::shared_ptr<GameObject> BuildRoot();
  void WireScene(GameObject& root);

  // ---- shared by the areas (battle_ui.cpp) ----

  // A child whose centre is at screen point `screen`, `z` nearer the camera than its parent.
  GameObject& Node(GameObject& parent, const std::string& name, Vec2 screen, float z = 0.0f);
  void Sprite(GameObject& o, const std::string& sprite, int order);
  void TapArea(GameObject& o, Vec2 size);
  engine::Text& Label(GameObject& parent, const std::string& name, const Element& el, int order);
  // A node with the element's sprite, tap area and text.
  GameObject& Panel(GameObject& parent, const std::string& name, const Element& el, int order,
                    float z = -0.01f);
  GameObject& ButtonNode(GameObject& parent, const std::string& name, const Element& el, int order,
                         engine::Handle<engine::Animator>* animator = nullptr);
  input::Button MainButton(GameObject& parent, const std::string& name, int order);
  // A full-screen menu, hidden; `tapArea` makes it take every tap under it.
  GameObject& Menu(GameObject& parent, const std::string& name, float z, bool tapArea, int order);
  // A minimise button in world units (the minimise sprites' units) at `el`'s place.
  GameObject& MinimizeButton(GameObject& parent, const std::string& name, const Element& el,
                             int order, bool inCanvas);
  void ShowAnimator(GameObject& o);
  // An end-of-run menu's buttons with their animators, then its minimise button (the last
  // button, minimise renderer `renderer`).
  void EndButtons(GameObject& menu, std::initializer_list<const char*> names,
                  const char* minimizeName, size_t renderer, input::Controller::Objects& buttons,
                  input::Controller::Animators& animators);

  // ---- the areas ----

  // The areas, in the order of BuildRoot's list.
  void BuildStrip(GameObject& root);
  void BuildBag(GameObject& root);
  void BuildTop(GameObject& root);
  void BuildPanels(GameObject& root);
  void BuildWait(GameObject& root);
  void BuildGameMenu(GameObject& root);
  void BuildDialogs(GameObject& root);
  void BuildGameOver(GameObject& root);
  void BuildClear(GameObject& root);
  void BuildQuest(GameObject& root);
  void BuildRecipe(GameObject& root);
  // ---- wiring what other areas built (battle_ui.cpp) ----
  void WireInfoPanel();
  void WireOtherMenus();

 private:
  engine::Engine& e_;
  const Layout& l_;
  match::IngameManager& m_;
  input::Controller& c_;
  engine::Camera& screenCamera_;
  GameObject* dealPanel_ = nullptr;
  GameObject* iconContext_ = nullptr;
};

}  // namespace content::ui
