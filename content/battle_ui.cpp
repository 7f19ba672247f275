// The battle screen's buttons, menus and dialogs. Positions, sizes, sprites and texts are data
// (content/battle_ui.json); this file turns them into scene objects and wires them to the
// touch controller and the battle manager.
//
// Everything is built under one root in the HUD canvas (units: screen pixels), at these
// depths (a hit test takes the object nearest the camera, the smallest z):
//   1     the drag area over the board
//   0.5   the strip behind the bottom buttons
//   0     the buttons, the bag, the tabs
//   -0.2  the item and obstacle panels (no tap areas)
//   -1    the wait screen
//   -4    the game-over and clear menus
//   -4.5  the quest menu and the recipe book (over the end of a run that came while they
//         were open online, so that they can be closed)
//   -5    the settings menu
//   -6    the dialogs
// The draft (-3) and the gold-champion menu (-2) of the draft's own content sit in between:
// the wait screen lies under the draft, every menu a button opens lies over it.
#include "content/battle_ui.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/scene_parts.h"
#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/enums.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/richtext.h"
#include "input/controller.h"
#include "match/ingame_manager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vec2;
using engine::Vec3;
using engine::table::Reader;
using parts::Screen;

constexpr const char* kFile = "battle_ui.json";
constexpr int kBagPlaces = 6;
constexpr int kRecipeItems = 27;  // the five basic items and the 22 they combine into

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

// ---- the data file ----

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
  Vec2 screenX, screenY;
  float pixelsPerUnit = 80.0f;
  std::vector<std::string> speedImages, minimizeImages;
  std::string touchEffect;

  Element Get(const std::string& name) const;
};

constexpr engine::table::Name<engine::TextAlign> kAligns[] = {
    {"left", engine::TextAlign::Left}, {"center", engine::TextAlign::Center}};

Element Layout::Get(const std::string& name) const {
  const Reader j = elements->At(name);
  j.Only({"screen", "size", "sprite", "text", "fontSize", "color", "box", "textAt", "align", "step",
          "columns"});
  Element e;
  e.screen = j.Vec2("screen");
  e.textAt = e.screen;
  if (j.Has("size")) e.size = j.Vec2("size");
  if (j.Has("sprite")) e.sprite = j.String("sprite");
  if (j.Has("text")) {
    e.text = j.String("text");
    e.hasText = true;
  }
  if (j.Has("fontSize")) e.fontSize = j.FloatAbove("fontSize");
  if (j.Has("color")) e.color = j.Color("color");
  if (j.Has("box")) e.box = j.Vec2("box");
  if (j.Has("textAt")) e.textAt = j.Vec2("textAt");
  if (j.Has("align")) e.align = j.Enum("align", kAligns);
  // A row (a number) or a grid ([x, y]) of copies.
  if (j.Has("step")) e.step = j.At("step").json().is_number() ? Vec2{j.Float("step"), 0.0f}
                                                              : j.Vec2("step");
  if (j.Has("columns")) e.columns = j.Int("columns", 1, 1000);
  return e;
}

Layout ReadLayout() {
  const Reader doc = Reader::Open(ContentPath(kFile));
  doc.Only({"layout", "camera", "elements", "speedImages", "minimizeImages", "touchEffect",
            "sprites"});
  Layout l;
  l.elements = doc.At("elements");
  if (!l.elements->IsObject()) l.elements->Fail("expected an object");
  const Reader camera = doc.At("camera");
  camera.Only({"screenX", "screenY", "pixelsPerUnit"});
  l.screenX = camera.Vec2("screenX");
  l.screenY = camera.Vec2("screenY");
  l.pixelsPerUnit = camera.Float("pixelsPerUnit", 60.0f, 100.0f);
  if (l.screenX.x > l.screenX.y) camera.At("screenX").Fail("expected [minimum, maximum]");
  if (l.screenY.x > l.screenY.y) camera.At("screenY").Fail("expected [minimum, maximum]");
  l.speedImages = doc.Strings("speedImages", 3, 3);
  l.minimizeImages = doc.Strings("minimizeImages", 2, 2);
  l.touchEffect = doc.Text("touchEffect");
  // Every element is checked now, so that a bad one fails at start-up.
  for (const auto& item : l.elements->json().items()) l.Get(item.key());
  return l;
}

// ---- animation ----

engine::AnimState State(std::string name, float length) {
  engine::AnimState s;
  s.name = std::move(name);
  s.length = length;
  return s;
}

engine::AnimTrack Track(engine::AnimProperty p, std::vector<engine::AnimKey> keys) {
  return {"", p, std::move(keys)};
}

void AddScale(engine::AnimState& s, std::vector<engine::AnimKey> keys) {
  s.tracks.push_back(Track(engine::AnimProperty::ScaleX, keys));
  s.tracks.push_back(Track(engine::AnimProperty::ScaleY, std::move(keys)));
}

void AddTint(engine::AnimState& s, std::vector<engine::AnimKey> rg,
             std::vector<engine::AnimKey> b) {
  s.tracks.push_back(Track(engine::AnimProperty::ColorR, rg));
  s.tracks.push_back(Track(engine::AnimProperty::ColorG, std::move(rg)));
  s.tracks.push_back(Track(engine::AnimProperty::ColorB, std::move(b)));
}

std::shared_ptr<const engine::AnimatorController> Checked(
    std::shared_ptr<engine::AnimatorController> c) {
  const std::string fault = engine::CheckController(*c);
  if (!fault.empty()) throw std::logic_error("controller " + c->name + ": " + fault);
  return c;
}

// "Push" (a tap), "Down" (its mode on), "Up" (off), "Flash" (it opened something). No state
// starts by itself, so a button keeps its look while its row is hidden and shown again.
std::shared_ptr<const engine::AnimatorController> ButtonController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "BattleButton";
    engine::AnimState up = State("Up", 0.1f);
    AddScale(up, {{0.0f, 1.0f}});
    AddTint(up, {{0.0f, 1.0f}}, {{0.0f, 1.0f}});
    engine::AnimState down = State("Down", 0.1f);
    AddScale(down, {{0.0f, 0.92f}});
    AddTint(down, {{0.0f, 0.7f}}, {{0.0f, 0.7f}});
    engine::AnimState push = State("Push", 0.16f);
    AddScale(push, {{0.0f, 1.0f}, {0.06f, 0.88f}, {0.16f, 1.0f}});
    engine::AnimState flash = State("Flash", 0.3f);
    AddTint(flash, {{0.0f, 1.0f}}, {{0.0f, 1.0f}, {0.1f, 0.3f}, {0.3f, 1.0f}});
    c->states = {up, down, push, flash};
    return Checked(c);
  }();
  return controller;
}

// A menu's panel grows in when it is shown.
std::shared_ptr<const engine::AnimatorController> ShowController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "MenuShow";
    engine::AnimState show = State("Show", 0.12f);
    AddScale(show, {{0.0f, 0.9f}, {0.12f, 1.0f}});
    c->states = {show};
    c->defaultState = "Show";
    return Checked(c);
  }();
  return controller;
}

// The damage meter slides out to the left while "State" is set.
std::shared_ptr<const engine::AnimatorController> DealPanelController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "DealPanel";
    constexpr float kFolded = -300.0f;
    engine::AnimState open = State("Open", 0.2f);
    open.tracks.push_back(Track(engine::AnimProperty::PositionX, {{0.0f, kFolded}, {0.2f, 0.0f}}));
    engine::AnimState fold = State("Fold", 0.2f);
    fold.tracks.push_back(Track(engine::AnimProperty::PositionX, {{0.0f, 0.0f}, {0.2f, kFolded}}));
    c->states = {open, fold};
    c->defaultState = "Open";
    engine::AnimTransition toFold;
    toFold.to = "Fold";
    toFold.when = engine::AnimTransition::When::BoolTrue;
    toFold.parameter = "State";
    engine::AnimTransition toOpen = toFold;
    toOpen.to = "Open";
    toOpen.when = engine::AnimTransition::When::BoolFalse;
    c->transitions = {toFold, toOpen};
    return Checked(c);
  }();
  return controller;
}

// A ring that grows and fades where a finger was lifted, then removes itself.
std::shared_ptr<const engine::AnimatorController> TouchEffectController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "TouchEffect";
    engine::AnimState show = State("Show", 0.3f);
    AddScale(show, {{0.0f, 0.5f}, {0.3f, 1.6f}});
    show.tracks.push_back(Track(engine::AnimProperty::ColorA, {{0.0f, 1.0f}, {0.3f, 0.0f}}));
    show.events.push_back({0.3f, "SelfDestroy", {}});
    c->states = {show};
    c->defaultState = "Show";
    return Checked(c);
  }();
  return controller;
}

// ---- building ----

// The canvas position of `o`: its local position plus its parents' (the nodes of this file
// are neither scaled nor turned, except leaves).
Vec3 CanvasPos(const GameObject& o) {
  Vec3 p{};
  for (const GameObject* a = &o; a; a = a->transform().parent())
    p = p + a->transform().localPosition();
  return p;
}

class Builder {
 public:
  Builder(engine::Engine& e, const Layout& l, match::IngameManager& m, input::Controller& c,
          engine::Camera& screenCamera)
      : e_(e), l_(l), m_(m), c_(c), screenCamera_(screenCamera) {}

  std::shared_ptr<GameObject> BuildRoot();
  void WireScene(GameObject& root);

 private:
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

  void BuildStrip(GameObject& root);
  void BuildTop(GameObject& root);
  void BuildPanels(GameObject& root);
  void BuildWait(GameObject& root);
  void BuildGameMenu(GameObject& root);
  void BuildDialogs(GameObject& root);
  void BuildGameOver(GameObject& root);
  void BuildClear(GameObject& root);
  void BuildQuest(GameObject& root);
  void BuildRecipe(GameObject& root);
  void WireInfoPanel();
  void WireOtherMenus();

  engine::Engine& e_;
  const Layout& l_;
  match::IngameManager& m_;
  input::Controller& c_;
  engine::Camera& screenCamera_;
  GameObject* dealPanel_ = nullptr;
  GameObject* iconContext_ = nullptr;
};

GameObject& Builder::Node(GameObject& parent, const std::string& name, Vec2 screen, float z) {
  auto o = std::make_shared<GameObject>(name);
  o->SetLayer(engine::kLayerScreen);
  o->transform().SetParent(&parent, false);
  const Vec3 at = Screen(screen);
  const Vec3 base = CanvasPos(parent);
  o->transform().SetLocalPosition({at.x - base.x, at.y - base.y, z});
  return *o;
}

void Builder::Sprite(GameObject& o, const std::string& sprite, int order) {
  if (!sprite.empty()) parts::AddSprite(o, sprite, order);
}

void Builder::TapArea(GameObject& o, Vec2 size) {
  if (size.x > 0.0f && size.y > 0.0f) o.AddComponent<engine::BoxCollider2D>().size = size;
}

engine::Text& Builder::Label(GameObject& parent, const std::string& name, const Element& el,
                             int order) {
  GameObject& o = Node(parent, name, el.textAt, -0.001f);
  auto& t = o.AddComponent<engine::Text>();
  t.fontSize = el.fontSize;
  t.color = el.color;
  t.align = el.align;
  t.boxSize = el.box;
  t.sortingOrder = order;
  t.SetText(el.text);
  return t;
}

GameObject& Builder::Panel(GameObject& parent, const std::string& name, const Element& el,
                           int order, float z) {
  GameObject& o = Node(parent, name, el.screen, z);
  Sprite(o, el.sprite, order);
  TapArea(o, el.size);
  if (el.hasText) Label(o, name + "Text", el, order + 1);
  return o;
}

GameObject& Builder::ButtonNode(GameObject& parent, const std::string& name, const Element& el,
                                int order, engine::Handle<engine::Animator>* animator) {
  GameObject& o = Panel(parent, name, el, order);
  auto& a = o.AddComponent<engine::Animator>();
  a.unscaledTime = true;  // menus animate while the battle is paused
  a.SetController(ButtonController());
  if (animator) *animator = Handle<engine::Animator>(&a);
  return o;
}

input::Button Builder::MainButton(GameObject& parent, const std::string& name, int order) {
  input::Button b;
  GameObject& o = ButtonNode(parent, name, l_.Get(name), order, &b.animator);
  b.obj = o.handle();
  return b;
}

void Builder::ShowAnimator(GameObject& o) {
  auto& a = o.AddComponent<engine::Animator>();
  a.unscaledTime = true;
  a.SetController(ShowController());
}

GameObject& Builder::Menu(GameObject& parent, const std::string& name, float z, bool tapArea,
                          int order) {
  const Element cover = l_.Get("cover");
  GameObject& menu = Node(parent, name, cover.screen, z);
  if (tapArea) TapArea(menu, cover.size);
  Sprite(Node(menu, name + "Cover", cover.screen, -0.001f), cover.sprite, order);
  menu.SetActive(false);
  return menu;
}

GameObject& Builder::MinimizeButton(GameObject& parent, const std::string& name, const Element& el,
                                    int order, bool inCanvas) {
  const float unit = l_.pixelsPerUnit;
  std::shared_ptr<GameObject> o;
  if (inCanvas) {
    GameObject& n = Node(parent, name, el.screen, -0.02f);
    n.transform().SetLocalScale({unit, unit, 1.0f});
    o = n.shared_from_this();
  } else {
    // A menu in world units: the screen point through the screen camera.
    o = std::make_shared<GameObject>(name);
    o->SetLayer(engine::kLayerScreen);
    Vec3 at = screenCamera_.ScreenToWorldPoint(el.screen);
    at.z = parent.transform().position().z - 0.02f;
    o->transform().SetParent(&parent, false);
    o->transform().SetPosition(at);
  }
  Sprite(*o, l_.minimizeImages[1], order);
  TapArea(*o, {el.size.x / unit, el.size.y / unit});
  return *o;
}

// ---- the strip ----

void Builder::BuildStrip(GameObject& root) {
  const Element area = l_.Get("screenArea");
  GameObject& screenArea = Node(root, "screenArea", area.screen, 1.0f);
  TapArea(screenArea, area.size);
  c_.screenArea = screenArea.handle();
  GameObject& menuArea = Panel(root, "menuArea", l_.Get("menuArea"), kStripOrder, 0.5f);
  c_.menuArea = menuArea.handle();

  GameObject& icons = Node(root, "IconContext", {360.0f, 640.0f}, 0.0f);
  iconContext_ = &icons;
  m_.iconContext = icons.handle();
  c_.SummonButton = MainButton(icons, "SummonButton", kButtonOrder);
  c_.SellButton = MainButton(icons, "SellButton", kButtonOrder);
  c_.UpgradeButton = MainButton(icons, "UpgradeButton", kButtonOrder);
  c_.DragonButton = MainButton(icons, "DragonButton", kButtonOrder);
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    c_.iconButtons.push_back(
        Panel(icons, "iconButton" + n, l_.Get("tip" + n), kButtonOrder + 2, -0.05f).handle());
    GameObject& box = Panel(root, "iconInfoBox" + n, l_.Get("tooltip" + n), kTooltipOrder, -0.3f);
    box.SetActive(false);
    c_.iconInfoBoxes.push_back(box.handle());
  }
  for (int k = 0; k < 2; ++k)
    c_.autoTierButtons.push_back(ButtonNode(icons, "autoTierButton" + std::to_string(k),
                                            l_.Get("autoTier" + std::to_string(k)), kButtonOrder)
                                     .handle());
  c_.autoUpgradeButton = ButtonNode(icons, "autoUpgradeButton", l_.Get("autoUpgradeButton"),
                                    kButtonOrder, &c_.autoUpgradeAnimator)
                             .handle();

  // The bag: a place, an icon holder in world units (the home square of a held icon is half
  // a unit), and the icon "ItemImage" with its place's index.
  const Element bag = l_.Get("bag");
  GameObject& bagRoot = Node(root, "Bag", bag.screen, 0.0f);
  m_.inventoryImages.clear();
  for (int k = 0; k < kBagPlaces; ++k) {
    const Vec2 at{bag.screen.x + bag.step.x * static_cast<float>(k), bag.screen.y};
    GameObject& place = Node(bagRoot, "bagPlace" + std::to_string(k), at, -0.01f);
    Sprite(place, bag.sprite, kButtonOrder);
    GameObject& holder = Node(place, "iconHolder", at, -0.01f);
    holder.transform().SetLocalScale({l_.pixelsPerUnit, l_.pixelsPerUnit, 1.0f});
    auto icon = std::make_shared<GameObject>("ItemImage");
    icon->SetLayer(engine::kLayerScreen);
    icon->transform().SetParent(&holder, false);
    auto& image = icon->AddComponent<engine::SpriteRenderer>();
    image.sortingOrder = kBagIconOrder;
    TapArea(*icon, {bag.size.x / l_.pixelsPerUnit, bag.size.y / l_.pixelsPerUnit});
    icon->AddComponent<core::Index>().index.SetStored(k);  // plain; the index masks it
    m_.inventoryImages.push_back(Handle<engine::SpriteRenderer>(&image));
  }
}

// ---- the top ----

void Builder::BuildTop(GameObject& root) {
  c_.settingButton =
      ButtonNode(root, "settingButton", l_.Get("settingButton"), kButtonOrder, &c_.settingAnimator)
          .handle();
  c_.questButton =
      ButtonNode(root, "questButton", l_.Get("questButton"), kButtonOrder, &c_.questAnimator)
          .handle();
  c_.skipButton =
      ButtonNode(root, "skipButton", l_.Get("skipButton"), kButtonOrder, &c_.skipAnimator).handle();
  Element speed = l_.Get("speedButton");
  speed.sprite = l_.speedImages[0];
  GameObject& speedButton = Panel(root, "speedButton", speed, kButtonOrder);
  c_.speedButton = speedButton.handle();
  c_.speedRenderer = speedButton.GetHandle<engine::SpriteRenderer>();
  c_.speedImages = l_.speedImages;

  // The sound button's tap area lies on the manager's sound image.
  if (m_.soundButtonImage) {
    const Vec3 at = m_.soundButtonImage->transform().position();
    const Vec2 screen = screenCamera_.WorldToScreenPoint(at);
    const engine::SpriteDef* def = e_.render().FindSprite(m_.soundButtonImage->sprite);
    GameObject& sound = Node(root, "soundButton", screen, -0.01f);
    TapArea(sound, def ? def->size : Vec2{56.0f, 56.0f});
    c_.soundButton = sound.handle();
  }

  // The damage meter's tabs and its folding panel: page 0 is the meter, page 1 the lanes.
  for (int k = 0; k < 2; ++k)
    c_.dealMeterButtons.push_back(ButtonNode(root, "dealMeterButton" + std::to_string(k),
                                             l_.Get("dealTab" + std::to_string(k)), kButtonOrder)
                                      .handle());
  GameObject& panel = Node(root, "DealPanel", {360.0f, 640.0f}, 0.0f);
  auto& fold = panel.AddComponent<engine::Animator>();
  fold.unscaledTime = true;
  fold.SetController(DealPanelController());
  c_.dealAnimator = Handle<engine::Animator>(&fold);
  dealPanel_ = &panel;
  GameObject& lanes = Panel(panel, "reinforcePage", l_.Get("reinforcePage"), kStripOrder, 0.0f);
  lanes.SetActive(false);
  c_.dealMeters = {{}, lanes.handle()};
}

// ---- the item and obstacle panels ----

void Builder::BuildPanels(GameObject& root) {
  GameObject& item = Panel(root, "itemInfoBox", l_.Get("itemInfoBox"), kPanelOrder, -0.2f);
  Label(item, "itemInfoLabel0", l_.Get("itemInfoLabel0"), kPanelOrder + 1);
  Label(item, "itemInfoLabel1", l_.Get("itemInfoLabel1"), kPanelOrder + 1);
  m_.itemInfoTexts.clear();
  for (int k = 0; k < 3; ++k) {
    const std::string n = "itemInfoText" + std::to_string(k);
    m_.itemInfoTexts.push_back(Handle<engine::Text>(&Label(item, n, l_.Get(n), kPanelOrder + 1)));
  }
  item.SetActive(false);
  m_.itemInfoBox = item.handle();
  GameObject& stone = Panel(root, "stoneInfoBox", l_.Get("stoneInfoBox"), kPanelOrder, -0.2f);
  stone.SetActive(false);
  m_.stoneInfoBox = stone.handle();
}

// ---- the menus ----

void Builder::BuildWait(GameObject& root) {
  GameObject& wait = Panel(root, "waitMenu", l_.Get("waitMenu"), kWaitOrder, -1.0f);
  c_.waitButton = ButtonNode(wait, "waitButton", l_.Get("waitButton"), kWaitOrder + 2).handle();
  c_.waitMenu = wait.handle();
  m_.waitMenu = wait.handle();
}

void Builder::BuildGameMenu(GameObject& root) {
  GameObject& menu = Menu(root, "GameMenu", -5.0f, true, kGameMenuOrder);
  ShowAnimator(Panel(menu, "gameMenuPanel", l_.Get("gameMenuPanel"), kGameMenuOrder + 1));
  const char* buttons[] = {"gameMenuQuit", "gameMenuMain", "gameMenuClose", "gameMenuRestart"};
  for (int k = 0; k < 4; ++k) {
    engine::Handle<engine::Animator> a;
    c_.gameMenuButtons.push_back(
        ButtonNode(menu, buttons[k], l_.Get(buttons[k]), kGameMenuOrder + 2, &a).handle());
    if (k != 2) c_.gameMenuButtonAnimators.push_back(a);
  }
  c_.gameMenu = menu.handle();
  m_.gameMenu = menu.handle();
}

void Builder::BuildDialogs(GameObject& root) {
  const char* texts[] = {"dialogQuit", "dialogRestart", "dialogMain"};
  for (int k = 0; k < 3; ++k) {
    GameObject& dialog = Menu(root, std::string(texts[k]), -6.0f, true, kDialogOrder);
    GameObject& box = Panel(dialog, "dialogBox", l_.Get("dialogBox"), kDialogOrder + 1);
    ShowAnimator(box);
    Label(dialog, "dialogText", l_.Get(texts[k]), kDialogOrder + 2);
    c_.dialogButtons.push_back(
        ButtonNode(dialog, "dialogYes", l_.Get("dialogYes"), kDialogOrder + 2).handle());
    c_.dialogButtons.push_back(
        ButtonNode(dialog, "dialogNo", l_.Get("dialogNo"), kDialogOrder + 2).handle());
    c_.dialogs.push_back(dialog.handle());
  }
}

void Builder::EndButtons(GameObject& menu, std::initializer_list<const char*> names,
                         const char* minimizeName, size_t renderer,
                         input::Controller::Objects& buttons,
                         input::Controller::Animators& animators) {
  for (const char* b : names) {
    engine::Handle<engine::Animator> a;
    buttons.push_back(ButtonNode(menu, b, l_.Get(b), kEndOrder + 2, &a).handle());
    animators.push_back(a);
  }
  GameObject& minimize =
      MinimizeButton(menu, minimizeName, l_.Get(minimizeName), kEndOrder + 4, true);
  buttons.push_back(minimize.handle());
  c_.minimizeRenderers[renderer] = minimize.GetHandle<engine::SpriteRenderer>();
}

// Children 0 to 4 fold away with the minimise button (child 5).
void Builder::BuildGameOver(GameObject& root) {
  GameObject& menu = Menu(root, "GameOverMenu", -4.0f, true, kEndOrder);  // child 0: the cover
  GameObject& panel = Panel(menu, "gameOverPanel", l_.Get("gameOverPanel"), kEndOrder + 1);
  ShowAnimator(panel);
  // The score against the best shows in the stages that keep one (40 to 100); the scene gives
  // the stage plain, set-up masks it later.
  const int32_t stage = m_.stage.stored();
  GameObject& score = Node(panel, "score", {360.0f, 490.0f});
  score.SetActive(stage >= 40 && stage <= 100);
  Label(score, "scoreLabels", l_.Get("gameOverScore"), kEndOrder + 2);
  m_.newScoreTexts = {
      Handle<engine::Text>(&Label(score, "newScore", l_.Get("gameOverScore0"), kEndOrder + 2)),
      Handle<engine::Text>(&Label(score, "bestScore", l_.Get("gameOverScore1"), kEndOrder + 2))};
  GameObject& newImage = Panel(score, "newScoreImage", l_.Get("gameOverNew"), kEndOrder + 3);
  newImage.SetActive(false);
  m_.newScoreImages = {newImage.handle()};
  for (int k = 0; k < 2; ++k) {
    const std::string n = "resumeText" + std::to_string(k);
    GameObject& text = Node(panel, n, l_.Get(n).screen);
    Label(text, n + "Label", l_.Get(n), kEndOrder + 2);
    text.SetActive(false);
    c_.resumeText.push_back(text.handle());
  }
  EndButtons(menu, {"gameOverContinue", "gameOverRestart", "gameOverMain"}, "gameOverMinimize", 0,
             c_.gameOverButtons, c_.gameOverButtonAnimators);
  m_.gameOverMenu = menu.handle();
}

// Children 0 to 3 fold away with the minimise button (child 4).
void Builder::BuildClear(GameObject& root) {
  GameObject& menu = Menu(root, "ClearMenu", -4.0f, true, kEndOrder);
  ShowAnimator(Panel(menu, "clearPanel", l_.Get("clearPanel"), kEndOrder + 1));
  EndButtons(menu, {"clearRestart", "clearMain"}, "clearMinimize", 4, c_.clearButtons,
             c_.clearButtonAnimators);
  m_.clearMenu = menu.handle();
}

void Builder::BuildQuest(GameObject& root) {
  GameObject& menu = Menu(root, "QuestMenu", -4.5f, true, kQuestOrder);
  GameObject& panel = Panel(menu, "questPanel", l_.Get("questPanel"), kQuestOrder + 1);
  ShowAnimator(panel);
  // The four quest lines' labels, with their bronze titles.
  if (m_.questText.empty())
    for (int k = 0; k < 4; ++k) {
      const std::string n = "questText" + std::to_string(k);
      m_.questText.push_back(Handle<engine::Text>(&Label(panel, n, l_.Get(n), kQuestOrder + 2)));
    }
  Label(panel, "questClose", l_.Get("questClose"), kQuestOrder + 2);
  c_.questHelpButton =
      Panel(menu, "questHelpButton", l_.Get("questHelpButton"), kQuestOrder + 3).handle();
  GameObject& help = Panel(menu, "questHelpBox", l_.Get("questHelpBox"), kQuestOrder + 4, -0.02f);
  help.SetActive(false);
  c_.questHelpBox = help.handle();
  c_.questMenu = menu.handle();
}

void Builder::BuildRecipe(GameObject& root) {
  GameObject& menu = Menu(root, "RecipeMenu", -4.5f, true, kQuestOrder);
  GameObject& panel = Panel(menu, "recipePanel", l_.Get("recipePanel"), kQuestOrder + 1);
  ShowAnimator(panel);
  const Element cell = l_.Get("recipeCell");
  const int columns = cell.columns > 0 ? cell.columns : 1;
  for (int i = 0; i < kRecipeItems; ++i) {
    Element at = cell;
    at.screen = {cell.screen.x + cell.step.x * static_cast<float>(i % columns),
                 cell.screen.y + cell.step.y * static_cast<float>(i / columns)};
    at.textAt = at.screen;
    at.text = core::ItemKindName(static_cast<core::ItemKind>(core::kItemBase + i));
    at.hasText = true;
    at.box = {cell.size.x - 6.0f, 0.0f};
    GameObject& item = Panel(panel, "RecipeItem", at, kQuestOrder + 2);
    item.AddComponent<core::Index>().index.SetStored(i);  // plain; the index masks it
  }
  for (int k = 0; k < 2; ++k) {
    const std::string n = "recipeText" + std::to_string(k);
    c_.recipeTexts.push_back(Handle<engine::Text>(&Label(panel, n, l_.Get(n), kQuestOrder + 2)));
  }
  Label(panel, "recipeClose", l_.Get("recipeClose"), kQuestOrder + 2);
  c_.recipeMenu = menu.handle();
}

std::shared_ptr<GameObject> Builder::BuildRoot() {
  auto root = std::make_shared<GameObject>("BattleUI");
  root->SetLayer(engine::kLayerScreen);
  c_.minimizeRenderers.assign(5, {});
  c_.minimizeImages = l_.minimizeImages;
  BuildStrip(*root);
  BuildTop(*root);
  BuildPanels(*root);
  BuildWait(*root);
  BuildQuest(*root);
  BuildRecipe(*root);
  BuildGameOver(*root);
  BuildClear(*root);
  BuildGameMenu(*root);
  BuildDialogs(*root);
  return root;
}

// ---- what other areas built ----

// A tap area under `parent` (an object of another area, in the scene) centred on `world`,
// `size` screen pixels large, `dz` nearer the camera.
Handle<GameObject> AddTapArea(engine::Engine& e, GameObject& parent, const std::string& name,
                              Vec3 world, Vec2 sizePx, float pixelsPerUnit, float dz) {
  auto o = std::make_shared<GameObject>(name);
  o->SetLayer(engine::kLayerScreen);
  world.z = parent.transform().position().z + dz;
  const Vec3 local = parent.transform().InverseTransformPoint(world);
  o->transform().SetLocalPosition(local);
  const Vec3 scale = parent.transform().lossyScale();
  const float sx = scale.x != 0.0f ? scale.x : 1.0f;
  const float sy = scale.y != 0.0f ? scale.y : 1.0f;
  o->AddComponent<engine::BoxCollider2D>().size = {sizePx.x / pixelsPerUnit / sx,
                                                   sizePx.y / pixelsPerUnit / sy};
  return e.Adopt(o, &parent);
}

// The size of a renderer's sprite on screen, in pixels.
Vec2 ShownSize(engine::Engine& e, const engine::SpriteRenderer& r, float pixelsPerUnit) {
  const engine::SpriteDef* def = e.render().FindSprite(r.sprite);
  const Vec2 size = def ? def->size : Vec2{0.7f, 0.7f};
  const Vec3 scale = r.transform().lossyScale();
  return {size.x * scale.x * pixelsPerUnit, size.y * scale.y * pixelsPerUnit};
}

void Builder::WireInfoPanel() {
  if (!m_.infoBox) return;
  GameObject& box = *m_.infoBox;
  const float unit = l_.pixelsPerUnit;
  // Elements 4 and 5 of the icon buttons: the skill images; the item image.
  c_.iconButtons.resize(6);
  for (size_t k = 0; k < 2 && k < m_.skillRenderers.size(); ++k) {
    const auto& r = m_.skillRenderers[k];
    if (!r) continue;
    auto button = AddTapArea(e_, box, k == 0 ? "skillButton" : "ultimateButton",
                             r->transform().position(), ShownSize(e_, *r, unit), unit, -0.05f);
    button->SetActive(false);
    c_.iconButtons[4 + k] = button;
  }
  if (m_.infoWeapon) {
    const Vec2 size = ShownSize(e_, *m_.infoWeapon, unit);
    c_.itemImageButton =
        AddTapArea(e_, box, "itemImageButton", m_.infoWeapon->transform().position(),
                   {std::max(size.x, 56.0f), std::max(size.y, 56.0f)}, unit, -0.05f);
  }
}

// The draft panels and the gold-champion menu take every tap under them (and let the board
// be dragged, as the minimised menus show it); each gets its minimise button. The card menu
// too, when the scene has one.
void Builder::WireOtherMenus() {
  const Vec2 screenPx{static_cast<float>(engine::kScreenWidth),
                      static_cast<float>(engine::kScreenHeight)};
  auto takeTaps = [&](GameObject& menu) {
    if (menu.GetComponent<engine::Collider2D>()) return;
    const Vec3 centre = screenCamera_.ScreenToWorldPoint(screenPx * 0.5f);
    const Vec3 at = menu.transform().position();
    const Vec3 scale = menu.transform().lossyScale();
    const float sx = scale.x != 0.0f ? std::fabs(scale.x) : 1.0f;
    const float sy = scale.y != 0.0f ? std::fabs(scale.y) : 1.0f;
    const Vec2 view = screenCamera_.ViewSize();
    auto& box = menu.AddComponent<engine::BoxCollider2D>();
    box.size = {view.x / sx, view.y / sy};
    box.offset = {(centre.x - at.x) / scale.x, (centre.y - at.y) / scale.y};
  };
  auto minimize = [&](GameObject& parent, const std::string& name, const char* element,
                      size_t renderer) {
    auto button = MinimizeButton(parent, name, l_.Get(element), 0, false).shared_from_this();
    if (auto* r = button->GetComponent<engine::SpriteRenderer>()) {
      // Over the menu it belongs to.
      int order = 0;
      for (auto* other : parent.GetComponentsInChildren<engine::SpriteRenderer>(true))
        order = std::max(order, other->sortingOrder);
      r->sortingOrder = order + 5;
    }
    e_.Adopt(button, &parent, true);
    c_.minimizeRenderers[renderer] = button->GetHandle<engine::SpriteRenderer>();
    return button->handle();
  };
  if (!m_.pickMenus.empty() && m_.pickMenus[0]) {
    for (const auto& panel : m_.pickMenus)
      if (panel) takeTaps(*panel);
    if (GameObject* screen = m_.pickMenus[0]->transform().parent())
      c_.champPickButton = minimize(*screen, "champPickButton", "champPickMinimize", 3);
  }
  if (m_.selectGoldChampMenu) {
    takeTaps(*m_.selectGoldChampMenu);
    c_.goldChampButton =
        minimize(*m_.selectGoldChampMenu, "goldChampButton", "goldChampMinimize", 2);
  }
  if (m_.randomCardMenu) {
    takeTaps(*m_.randomCardMenu);
    c_.randomCardButton = minimize(*m_.randomCardMenu, "randomCardButton", "goldChampMinimize", 1);
  }
  if (m_.cardIcon) c_.cardIcon = m_.cardIcon->gameObject().handle();
  // The automatic merge's check marks stand on its buttons: they hide with the icon row.
  if (iconContext_ && !m_.tierChecks.empty() && m_.tierChecks[0])
    if (GameObject* marks = m_.tierChecks[0]->transform().parent())
      marks->transform().SetParent(iconContext_, true);
}

void Builder::WireScene(GameObject& /*root*/) {
  // The damage meter is page 0 of the folding panel.
  if (m_.dealMeterObject && dealPanel_) {
    GameObject& meter = m_.dealMeterObject->gameObject();
    meter.transform().SetParent(dealPanel_, true);
    c_.dealMeters[0] = meter.handle();
  }
  WireInfoPanel();
  WireOtherMenus();
}

}  // namespace

void RegisterBattleUi(engine::Engine& e) {
  ReadLayout();  // a fault shows at start-up
  AddSprites(e, ContentPath(kFile));
}

void BuildBattleUi(engine::Engine& e, match::IngameManager& m, GameObject& canvas,
                   GameObject& boardCamera, GameObject& screenCamera) {
  const Layout l = ReadLayout();
  auto* board = boardCamera.GetComponent<engine::Camera>();
  auto* screen = screenCamera.GetComponent<engine::Camera>();
  if (!board || !screen) throw std::runtime_error("BuildBattleUi: the cameras have no Camera");
  board->pixelsPerUnit = l.pixelsPerUnit;

  auto controllerObject = std::make_shared<GameObject>("Controller");
  auto& c = controllerObject->AddComponent<input::Controller>();
  c.gameCamera = Handle<engine::Camera>(board);
  c.gameCameraTransform = boardCamera.handle();
  c.zoomCamera = Handle<engine::Camera>(board);
  c.UICamera = Handle<engine::Camera>(screen);
  c.screenX = l.screenX;
  c.screenY = l.screenY;
  c.tempPPU = l.pixelsPerUnit / 2.0f;

  auto effect = engine::Engine::NewTemplate("TouchEffect");
  effect->SetLayer(engine::kLayerScreen);
  auto& ring = effect->AddComponent<engine::SpriteRenderer>();
  ring.sprite = l.touchEffect;
  ring.sortingOrder = kTouchOrder;
  effect->AddComponent<core::AnimationEvent>();
  auto& grow = effect->AddComponent<engine::Animator>();
  grow.unscaledTime = true;
  grow.SetController(TouchEffectController());
  c.touchEffect = effect->handle();

  Builder b(e, l, m, c, *screen);
  auto root = b.BuildRoot();
  e.Adopt(root, &canvas);
  b.WireScene(*root);
  e.Adopt(controllerObject);
}

}  // namespace content
