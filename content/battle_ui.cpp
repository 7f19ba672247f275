// The battle screen's buttons, menus and dialogs. Positions, sizes, sprites and texts are data
// (content/battle_ui.json); this file reads it, holds the builder's shared pieces, calls the
// areas (battle_ui_hud.cpp, battle_ui_bag.cpp, battle_ui_menus.cpp) in the fixed order of
// `Builder::BuildRoot`, and wires them to the touch controller and the battle manager.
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
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/battle_ui_builder.h"
#include "content/content.h"
#include "content/scene_parts.h"
#include "content/skill_texts.h"
#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/enums.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "input/controller.h"
#include "match/ingame_manager.h"

namespace content {

namespace ui {

using engine::Color;
using engine::Handle;
using engine::Vec3;
using parts::Screen;

namespace {

constexpr const char* kFile = "battle_ui.json";

constexpr engine::table::Name<engine::TextAlign> kAligns[] = {
    {"left", engine::TextAlign::Left}, {"center", engine::TextAlign::Center}};

}  // namespace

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
  if (j.Has("step"))
    e.step = j.At("step").json().is_number() ? Vec2{j.Float("step"), 0.0f} : j.Vec2("step");
  if (j.Has("columns")) e.columns = j.Int("columns", 1, 1000);
  return e;
}

Layout ReadLayout() {
  const Reader doc = Reader::Open(ContentPath(kFile));
  doc.Only(
      {"layout", "camera", "elements", "speedImages", "minimizeImages", "touchEffect", "sprites"});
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

namespace {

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

}  // namespace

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

namespace {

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

// The canvas position of `o`: its local position plus its parents' (the nodes of this file
// are neither scaled nor turned, except leaves).
Vec3 CanvasPos(const GameObject& o) {
  Vec3 p{};
  for (const GameObject* a = &o; a; a = a->transform().parent())
    p = p + a->transform().localPosition();
  return p;
}

}  // namespace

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

std::shared_ptr<GameObject> Builder::BuildRoot() {
  // The areas of the screen, built in this order (it sets the order of their objects).
  static constexpr void (Builder::*kAreas[])(GameObject&) = {
      &Builder::BuildStrip, &Builder::BuildBag,      &Builder::BuildTop,    &Builder::BuildPanels,
      &Builder::BuildWait,  &Builder::BuildQuest,    &Builder::BuildRecipe, &Builder::BuildGameOver,
      &Builder::BuildClear, &Builder::BuildGameMenu, &Builder::BuildDialogs};
  auto root = std::make_shared<GameObject>("BattleUI");
  root->SetLayer(engine::kLayerScreen);
  c_.minimizeRenderers.assign(5, {});
  c_.minimizeImages = l_.minimizeImages;
  for (auto area : kAreas) (this->*area)(*root);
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
  // The damage meter is page 0 of the folding panel, where the layout puts it while the panel
  // is open (the panel stands folded now, as its clip starts: keeping the meter's place on the
  // screen would move it by the fold once the panel opens).
  if (m_.dealMeterObject && dealPanel_) {
    GameObject& meter = m_.dealMeterObject->gameObject();
    meter.transform().SetParent(dealPanel_, false);
    c_.dealMeters[0] = meter.handle();
  }
  WireInfoPanel();
  WireOtherMenus();
}

}  // namespace ui

using engine::GameObject;
using engine::Handle;

void RegisterBattleUi(engine::Engine& e) {
  ui::ReadLayout();  // a fault shows at start-up
  ReadSkillTexts();
  AddSprites(e, ContentPath(ui::kFile));
}

void BuildBattleUi(engine::Engine& e, match::IngameManager& m, GameObject& canvas,
                   GameObject& boardCamera, GameObject& screenCamera) {
  const ui::Layout l = ui::ReadLayout();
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
  c.skillTexts = ReadSkillTexts();

  auto effect = engine::Engine::NewTemplate("TouchEffect");
  effect->SetLayer(engine::kLayerScreen);
  auto& ring = effect->AddComponent<engine::SpriteRenderer>();
  ring.sprite = l.touchEffect;
  ring.sortingOrder = ui::kTouchOrder;
  effect->AddComponent<core::AnimationEvent>();
  auto& grow = effect->AddComponent<engine::Animator>();
  grow.unscaledTime = true;
  grow.SetController(ui::TouchEffectController());
  c.touchEffect = effect->handle();

  ui::Builder b(e, l, m, c, *screen);
  auto root = b.BuildRoot();
  e.Adopt(root, &canvas);
  b.WireScene(*root);
  e.Adopt(controllerObject);
}

std::shared_ptr<const engine::AnimatorController> MenuButtonController() {
  return ui::ButtonController();
}

}  // namespace content
