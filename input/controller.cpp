/*
 * Turns each frame's mouse or touch state into camera moves, item drags and taps on the battle's
 * board. Update sends the first pointer to Press, Hold or Release: Press notes what was hit, Hold
 * pans, zooms or carries an item, and Release judges whether it was a tap before handing it to
 * Dispatch. Hit tests go through UICamera for screen objects and gameCamera for the board.
 * BoardTap and TowerTap read a tap by the sell, upgrade and assign modes, the held item and the
 * selected tower. The flags itemSelect, itemMove and screenMove carry one gesture's state between
 * frames, so the order in which they are set and cleared matters.
 */
#include "input/controller.h"

#include <cmath>
#include <limits>

#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/drop_item.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/null_safe.h"
#include "engine/numbers.h"
#include "engine/physics.h"
#include "match/ingame_manager.h"

namespace input {

namespace {

using engine::GameObject;
using engine::Play;
using engine::SetActive;
using engine::Vec2;
using engine::Vec3;

// A hold moves the camera, or makes a field item's release no tap, only past this movement
// in one frame (screen-camera units, per axis).
constexpr float kDragThreshold = 0.1f;
// A pinch changes the zoom only when the fingers' distance on an axis changes more than this.
constexpr float kPinchThreshold = 0.05f;
// The zoom limits in pixels per unit. CameraZoom clamps to them, and CheckCameraPosition scales
// the camera's range between them. tempPPU holds half of this value, so it stays within 30 to 50
// after a clamp.
constexpr float kMinPPU = 60.0f;
constexpr float kMaxPPU = 100.0f;
// CheckCameraPosition writes this z whenever it moves the camera back to a limit.
constexpr float kCameraZ = -10.0f;
// A bag icon released further than this from its home (its parent's units) drops its item.
constexpr float kIconHome = 0.5f;
// Having exactly this much gold is enough to clear a stone.
constexpr int32_t kStonePrice = 10;
// The z of a field item while it is dragged. HitTest prefers the smallest z, so the item is found
// before board objects with a greater one.
constexpr float kFieldItemZ = -1.6f;

// Null when the object has no children, so callers test the result.
GameObject* FirstChild(GameObject& o) {
  return o.transform().childCount() > 0 ? o.transform().GetChild(0) : nullptr;
}

// The marker is the tower's first child, so the order of a tower's children matters. A tower
// without children is left as it is.
void ShowMarker(GameObject& tower, bool shown) {
  if (GameObject* marker = FirstChild(tower)) marker->SetActive(shown);
}

// `o` is `ancestor` or lies below it.
bool IsWithin(const GameObject& o, const GameObject& ancestor) {
  // The walk starts at `o` itself and climbs until there is no parent.
  for (const GameObject* a = &o; a; a = a->transform().parent())
    if (a == &ancestor) return true;
  return false;
}

// A null `o` matches nothing, so a missing hit never equals an empty handle.
bool IsSameObject(const Controller::ObjectHandle& h, const GameObject* o) {
  return o && engine::Same(h, o);
}

}  // namespace

// Ties string names to members. The string need not equal the C++ name, as heldIcon for heldIcon_
// shows, so the two can change separately.
void Controller::Describe(engine::Describer<Controller>& d) {
  d.Field("gameCamera", &Controller::gameCamera)
      .Field("gameCameraTransform", &Controller::gameCameraTransform)
      .Field("UICamera", &Controller::UICamera)
      .Field("zoomCamera", &Controller::zoomCamera)
      .Field("screenX", &Controller::screenX)
      .Field("screenY", &Controller::screenY)
      .Field("touchEffect", &Controller::touchEffect)
      .Field("iconButtons", &Controller::iconButtons)
      .Field("iconInfoBoxes", &Controller::iconInfoBoxes)
      .Field("lastTouchObject", &Controller::lastTouchObject)
      .Field("lastTouchPosition", &Controller::lastTouchPosition)
      .Field("lastTouchPosition2", &Controller::lastTouchPosition2)
      .Field("screenMove", &Controller::screenMove)
      .Field("sellMode", &Controller::sellMode)
      .Field("upgradeMode", &Controller::upgradeMode)
      .Field("assignMode", &Controller::assignMode)
      .Field("selectedTower", &Controller::selectedTower)
      .Field("itemSelect", &Controller::itemSelect)
      .Field("itemIndex", &Controller::itemIndex)
      .Field("itemMove", &Controller::itemMove)
      .Field("zoomTouch", &Controller::zoomTouch)
      .Field("tempPPU", &Controller::tempPPU)
      .Field("mouseTouch", &Controller::mouseTouch)
      .Field("gameMenu", &Controller::gameMenu)
      .Field("gameMenuButtons", &Controller::gameMenuButtons)
      .Field("gameMenuButtonAnimators", &Controller::gameMenuButtonAnimators)
      .Field("gameOverButtons", &Controller::gameOverButtons)
      .Field("gameOverButtonAnimators", &Controller::gameOverButtonAnimators)
      .Field("resumeText", &Controller::resumeText)
      .Field("clearButtons", &Controller::clearButtons)
      .Field("clearButtonAnimators", &Controller::clearButtonAnimators)
      .Field("dialogs", &Controller::dialogs)
      .Field("dialogButtons", &Controller::dialogButtons)
      .Field("skipButton", &Controller::skipButton)
      .Field("skipAnimator", &Controller::skipAnimator)
      .Field("recipeMenu", &Controller::recipeMenu)
      .Field("recipeTexts", &Controller::recipeTexts)
      .Field("settingButton", &Controller::settingButton)
      .Field("settingAnimator", &Controller::settingAnimator)
      .Field("questButton", &Controller::questButton)
      .Field("questAnimator", &Controller::questAnimator)
      .Field("questMenu", &Controller::questMenu)
      .Field("questHelpButton", &Controller::questHelpButton)
      .Field("questHelpBox", &Controller::questHelpBox)
      .Field("soundButton", &Controller::soundButton)
      .Field("itemImageButton", &Controller::itemImageButton)
      .Field("waitMenu", &Controller::waitMenu)
      .Field("waitButton", &Controller::waitButton)
      .Field("speedButton", &Controller::speedButton)
      .Field("speedRenderer", &Controller::speedRenderer)
      .Field("randomCardButton", &Controller::randomCardButton)
      .Field("goldChampButton", &Controller::goldChampButton)
      .Field("champPickButton", &Controller::champPickButton)
      .Field("minimizeRenderers", &Controller::minimizeRenderers)
      .Field("cardIcon", &Controller::cardIcon)
      .Field("dealMeterButtons", &Controller::dealMeterButtons)
      .Field("dealMeters", &Controller::dealMeters)
      .Field("dealAnimator", &Controller::dealAnimator)
      .Field("autoUpgradeButton", &Controller::autoUpgradeButton)
      .Field("autoUpgradeAnimator", &Controller::autoUpgradeAnimator)
      .Field("autoTierButtons", &Controller::autoTierButtons)
      .Field("screenArea", &Controller::screenArea)
      .Field("menuArea", &Controller::menuArea)
      .Field("heldIcon", &Controller::heldIcon_);
  d.Method("DeselectTower", &Controller::DeselectTower)
      .Method("ShowStoneInfo", &Controller::ShowStoneInfo)
      .Method("CameraZoom", &Controller::CameraZoom)
      .Method("ShowSkillInfo", &Controller::ShowSkillInfo)
      .Method("CheckCameraPosition", &Controller::CheckCameraPosition)
      .Method("CycleSpeed", &Controller::CycleSpeed)
      .Method("DealMeterPage", &Controller::DealMeterPage);
}

void Controller::Start() {
  // The speed button shows the speed the battle starts with (1.5 online).
  if (match::IngameManager* m = Manager(); m && speedRenderer) {
    // The limits lie between the speeds, so no float is compared for equality: 1 gives image 0,
    // 1.5 gives image 1 and 2 gives image 2.
    const float s = m->tempSpeed;
    const size_t image = s < 1.1f ? 0 : s < 1.6f ? 1 : 2;
    // With too few images the sprite stays what it was.
    if (image < speedImages.size()) speedRenderer->sprite = speedImages[image];
  }
}

void Controller::OnDestroy() {
  // An empty Button has no animator, so a later Play on one of these four does nothing.
  for (Button* b : {&SummonButton, &SellButton, &UpgradeButton, &DragonButton}) *b = Button{};
}

// Looked up on each call and null outside an engine, so every user has to test it.
match::IngameManager* Controller::Manager() const {
  return engine() ? match::ManagerOf(*engine()) : nullptr;
}

GameObject* Controller::SelectedTower() const {
  return selectedTower ? selectedTower.get() : nullptr;
}

// ---- hit tests and points ----

GameObject* Controller::HitTest(const engine::Handle<engine::Camera>& camera, Vec2 screen,
                                const GameObject* skip) const {
  // Without a camera nothing is hit.
  if (!camera) return nullptr;
  const Vec3 p = camera->ScreenToWorldPoint(screen);
  // A ray of no length tests just the point, and the culling mask limits the hits to the layers
  // this camera draws.
  auto hits = engine()->physics().RaycastAll({p.x, p.y}, {0.0f, 0.0f}, 0.0f, camera->cullingMask);
  GameObject* best = nullptr;
  float bestZ = std::numeric_limits<float>::infinity();
  // Hits come in registration order, so a later one of the same z wins, unless it is an
  // ancestor of the one found.
  for (const engine::RaycastHit2D& h : hits) {
    GameObject& o = h.collider->gameObject();
    // Leaves out the skipped object together with everything below it.
    if (skip && IsWithin(o, *skip)) continue;
    const float z = o.transform().position().z;
    // A parent and child at the same z give the child in either order: if the child came first,
    // the parent is refused as its ancestor; if the parent came first, the child replaces it.
    if (z < bestZ || (z == bestZ && !IsWithin(*best, o))) {
      best = &o;
      bestZ = z;
    }
  }
  return best;
}

// A point in the screen camera's world units, the space in which drags are measured. The origin
// stands in when there is no camera.
Vec3 Controller::UiPoint(Vec2 screen) const {
  return UICamera ? UICamera->ScreenToWorldPoint(screen) : Vec3{};
}

// The same screen point in the board's space; it is not comparable with a UiPoint.
Vec3 Controller::GamePoint(Vec2 screen) const {
  return gameCamera ? gameCamera->ScreenToWorldPoint(screen) : Vec3{};
}

// ---- the frame ----

void Controller::Update() {
  match::IngameManager* m = Manager();
  // A pause that someone else ended (a card chosen, a continue) is no longer the menus'.
  if (menuPaused_ && m && !m->gameOver) menuPaused_ = false;

  const engine::Input& in = engine()->input();
  // mouseTouch is set by a mouse press and cleared by its release, so a gesture begun with the
  // mouse also ends as one, even if touches appear meanwhile.
  if (in.touchCount() == 0 || mouseTouch) {
    const Vec2 p = in.mousePosition();
    // A press and a release in one frame both run, in this order. Hold is left out of the frame of
    // the press, when there is no movement to measure yet.
    if (in.GetMouseButtonDown(0)) Press(p, true);
    if (in.GetMouseButtonUp(0)) {
      Release(p, true);
    } else if (in.GetMouseButton(0) && !in.GetMouseButtonDown(0)) {
      Hold(p, true);
    }
  } else {
    const engine::Touch& t = in.GetTouch(0);
    switch (t.phase) {
      case engine::TouchPhase::Began:
        Press(t.position, false);
        // A second finger may land in the same frame as the first. False lets Pinch note it
        // without zooming.
        Pinch(false);
        break;
      case engine::TouchPhase::Moved:
      case engine::TouchPhase::Stationary:
        Hold(t.position, false);
        break;
      case engine::TouchPhase::Ended:
        Release(t.position, false);
        break;
      case engine::TouchPhase::Canceled:
        break;
    }
  }
  Keys();
}

void Controller::Press(Vec2 screen, bool mouse) {
  match::IngameManager* m = Manager();
  if (mouse) {
    mouseTouch = true;
  } else if (engine()->input().touchCount() <= 1) {
    // Ends an earlier pinch only when no second finger is down, as that finger may still be part
    // of one.
    zoomTouch = false;
  }
  // An icon still held from an earlier gesture goes home before a new one can be taken.
  if (itemSelect) {
    PutIconBack();
    itemSelect = false;
  }
  if (GameObject* hit = HitTest(UICamera, screen)) {
    lastTouchObject = hit->handle();
    if (hit->name() == "ItemImage") {
      itemSelect = true;
      heldIcon_ = hit->handle();
      const auto* index = hit->GetComponent<core::Index>();
      // An icon without an Index counts as place 0.
      itemIndex = index ? index->IndexValue() : 0;
      if (m && itemIndex >= 0 && itemIndex < static_cast<int32_t>(m->inventory.size()))
        if (const auto& item = m->inventory[static_cast<size_t>(itemIndex)]) ShowItemInfo(*item);
    }
  }
  // The board is searched for an item only when no bag icon was taken by this press.
  if (m && !m->gameOver && !itemSelect) {
    if (GameObject* hit = HitTest(gameCamera, screen); hit && hit->name() == "Item") {
      itemMove = true;
      itemSelect = false;
      SetActive(m->itemInfoBox, false);
      SetActive(m->infoBox, false);
      SetActive(m->iconContext, true);
      // Replaces the screen object noted above, so Hold finds the item to move and, as an item is
      // no drag area, the camera stays still.
      lastTouchObject = hit->handle();
    }
  }
  // Both forms of the point are kept: world units for dragging, pixels for the gap between two
  // fingers.
  lastTouchPosition = UiPoint(screen);
  lastTouchScreen_ = screen;
  // Each press starts as a possible tap; a large enough movement turns it into a drag.
  screenMove = false;
}

// Hold asks with the pick menus and Pinch without them, so a drag on a pick menu pans the camera
// but a second finger there starts no zoom.
bool Controller::IsDragArea(const GameObject* o, bool withPickMenus) const {
  if (!o) return false;
  if (IsSameObject(screenArea, o)) return true;
  const match::IngameManager* m = Manager();
  if (!m) return false;
  if (IsSameObject(m->selectGoldChampMenu, o) || IsSameObject(m->randomCardMenu, o) ||
      IsSameObject(m->gameOverMenu, o))
    return true;
  if (withPickMenus)
    for (const auto& menu : m->pickMenus)
      if (IsSameObject(menu, o)) return true;
  return false;
}

void Controller::PanAxis(float delta, Vec3 axis) {
  // A delta of 0.3 moves the camera by 0.15 and marks a drag. One of 0.1 or less does neither.
  if (delta > kDragThreshold || delta < -kDragThreshold) {
    if (gameCameraTransform) gameCameraTransform->transform().Translate(axis * (0.5f * delta));
    screenMove = true;
  }
}

void Controller::Hold(Vec2 screen, bool mouse) {
  const Vec3 p = UiPoint(screen);
  // Last point minus present one: the camera moves against the pointer, so the board seems to
  // follow it.
  const float dx = lastTouchPosition.x - p.x;
  const float dy = lastTouchPosition.y - p.y;
  // The camera follows a drag that began on the drag area or a menu that shows the board.
  if (lastTouchObject && IsDragArea(lastTouchObject.get(), true) && (mouse || !zoomTouch)) {
    PanAxis(dx, {1.0f, 0.0f, 0.0f});
    PanAxis(dy, {0.0f, 1.0f, 0.0f});
    // Runs after both axes have moved, to bring the camera back within its limits before the frame
    // ends.
    CheckCameraPosition();
  }
  // A held bag icon follows the pointer.
  if (itemSelect && heldIcon_)
    heldIcon_->transform().SetPosition(p + core::G(*this).screenCoverVector);
  // A held field item follows it on the board; one that went (looted, removed) is let go.
  if (itemMove) {
    GameObject* item = lastTouchObject ? lastTouchObject.get() : nullptr;
    // The name is checked each frame because the handle may have died or may point at something
    // that is no item.
    if (!item || item->name() != "Item") {
      itemMove = false;
    } else {
      if (dx > kDragThreshold || dx < -kDragThreshold || dy > kDragThreshold ||
          dy < -kDragThreshold)
        screenMove = true;
      const Vec3 g = GamePoint(screen);
      item->transform().SetPosition({g.x, g.y, kFieldItemZ});
    }
  }
  // Must come before the last points are overwritten below, since Pinch measures the old gap from
  // lastTouchScreen_.
  if (!mouse) Pinch(true);
  lastTouchPosition = p;
  lastTouchScreen_ = screen;
}

// Handles the second finger. `fingerZeroHeld` is true only when called from Hold, which is when
// the first finger has an earlier point to compare with.
void Controller::Pinch(bool fingerZeroHeld) {
  const engine::Input& in = engine()->input();
  if (in.touchCount() < 2) return;
  const engine::Touch& second = in.GetTouch(1);
  if (second.phase == engine::TouchPhase::Began) {
    GameObject* hit = HitTest(UICamera, second.position);
    if (hit && IsDragArea(hit, false)) {
      // From here until a new single press, touch drags no longer pan the camera.
      zoomTouch = true;
      lastTouchPosition2 = UiPoint(second.position);
      lastTouchScreen2_ = second.position;
    }
    // The frame in which the second finger lands only records its point, as there is no earlier
    // gap to compare.
    return;
  }
  if (!fingerZeroHeld || !zoomTouch) return;
  if (second.phase != engine::TouchPhase::Moved && second.phase != engine::TouchPhase::Stationary)
    return;
  // The gaps are measured in screen pixels: the screen camera's world units (x about -12.5)
  // would round each finger's point, so that a step of exactly the threshold zoomed on x and
  // not on y.
  const Vec2 p0 = in.GetTouch(0).position;
  const Vec2 p1 = second.position;
  // Each axis zooms by itself, so a diagonal spread adds both changes.
  ZoomAxis(std::fabs(lastTouchScreen_.x - lastTouchScreen2_.x), std::fabs(p0.x - p1.x));
  ZoomAxis(std::fabs(lastTouchScreen_.y - lastTouchScreen2_.y), std::fabs(p0.y - p1.y));
  lastTouchPosition2 = UiPoint(p1);
  lastTouchScreen2_ = p1;
}

void Controller::ZoomAxis(float oldGapPixels, float newGapPixels) {
  // Also keeps the division below from dividing by zero.
  if (!UICamera || UICamera->pixelsPerUnit <= 0.0f) return;
  // The change of the gap in screen-camera units.
  const float change = (newGapPixels - oldGapPixels) / UICamera->pixelsPerUnit;
  if (change > kPinchThreshold || change < -kPinchThreshold) {
    // With 50 pixels per unit, a gap growing from 200 to 250 pixels is a change of 1: tempPPU goes
    // from 40 to 42 and CameraZoom sets 84. The float keeps the fraction that the whole-number
    // zoom drops, so small steps add up over frames.
    tempPPU += 2.0f * change;
    CameraZoom(engine::FloatToInt(tempPPU));
    // The camera's limits depend on the zoom, so they are applied again after it changes.
    CheckCameraPosition();
  }
}

void Controller::Release(Vec2 screen, bool mouse) {
  match::IngameManager* m = Manager();
  if (mouse) mouseTouch = false;
  // The held icon is under the finger: look past it to what lies beneath.
  GameObject* hit = HitTest(UICamera, screen, itemSelect && heldIcon_ ? heldIcon_.get() : nullptr);
  if (touchEffect)
    engine()->Instantiate(*touchEffect, UiPoint(screen) + core::G(*this).screenCoverVector,
                          engine::Quat::Identity());
  // Every release closes the tooltips.
  for (const auto& box : iconInfoBoxes) SetActive(box, false);
  if (m && m->randomCard) SetActive(m->cardInfoBox, false);
  // A press that slid off its object (or ended on nothing) is no tap.
  const bool holding = itemSelect || itemMove;
  // Holding an item lets the release land on another object than the press did, which is what a
  // drop needs.
  if (hit && (IsSameObject(lastTouchObject, hit) || holding)) {
    GameObject* target = hit;
    // A bag icon dropped on another icon combines the two places.
    if (itemSelect) {
      if (hit->name() == "ItemImage") {
        // The same place twice combines nothing.
        if (const auto* index = hit->GetComponent<core::Index>(); m && index)
          m->CombineItem(itemIndex, index->IndexValue());
        // Marks the gesture as a drag, so BoardTap does not also take it as a tap.
        screenMove = true;
        PutIconBack();
        // Cleared here so that the check further down does not drop the item just combined.
        itemSelect = false;
      }
      // The icon is no button to press. If it was not combined, itemSelect stays set, which
      // TowerTap needs to equip the item.
      target = nullptr;
    }
    // A held field item is no target either.
    if (itemMove) target = nullptr;
    Dispatch(target, screen);
  }
  // Whatever the tap did: an icon released away from home drops its item on the field.
  if (itemSelect && heldIcon_) {
    // Measured against the parent, where home is the origin: 0.6 to one side drops the item and
    // 0.5 does not. It must be read before PutIconBack sets it to zero. An item that was equipped
    // or combined has cleared itemSelect and is not dropped.
    const Vec3 at = heldIcon_->transform().localPosition();
    if (at.x < -kIconHome || at.x > kIconHome || at.y < -kIconHome || at.y > kIconHome) {
      if (m) m->DropItem(itemIndex);
    }
  }
  PutIconBack();
  itemSelect = false;
  itemMove = false;
}

void Controller::PutIconBack() {
  // heldIcon_ is kept, so calling this more than once in a gesture changes nothing further.
  if (heldIcon_) heldIcon_->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
}

// ---- selection ----

void Controller::SelectTower(GameObject& target) {
  match::IngameManager* m = Manager();
  // The old marker goes off before the new one comes on, so selecting the same tower again leaves
  // its marker lit.
  if (GameObject* old = SelectedTower()) ShowMarker(*old, false);
  selectedTower = target.handle();
  ShowMarker(target, true);
  if (m) {
    // The free slots show only while placing (a selection without placing hides them).
    if (assignMode) {
      m->ShowEnabledSpot();
    } else {
      m->HideEnabledSpot();
    }
    SetActive(m->itemInfoBox, false);
    SetActive(m->stoneInfoBox, false);
    SetActive(m->iconContext, true);
  }
  // The skill buttons follow the champion now selected.
  const auto* tower = target.GetComponent<core::TowerBase>();
  // An object without a TowerBase gets no skill buttons.
  const bool skills = tower && !tower->noSkill;
  // Places 4 and 5 are the skill buttons; a shorter list is accepted.
  for (size_t k = 4; k < 6 && k < iconButtons.size(); ++k) SetActive(iconButtons[k], skills);
}

// Also ends placing, but leaves sellMode and upgradeMode alone. It may be called with nothing
// selected, and then just closes the boxes.
void Controller::DeselectTower() {
  match::IngameManager* m = Manager();
  if (GameObject* old = SelectedTower()) ShowMarker(*old, false);
  selectedTower.reset();
  assignMode = false;
  if (m) {
    m->HideEnabledSpot();
    SetActive(m->infoBox, false);
    SetActive(m->itemInfoBox, false);
    SetActive(m->stoneInfoBox, false);
    SetActive(m->iconContext, true);
  }
  for (size_t k = 4; k < 6 && k < iconButtons.size(); ++k) SetActive(iconButtons[k], false);
}

void Controller::ShowStoneInfo() {
  match::IngameManager* m = Manager();
  if (!m) return;
  // The info boxes and iconContext replace one another, so showing one means hiding the other
  // three.
  SetActive(m->stoneInfoBox, true);
  SetActive(m->itemInfoBox, false);
  SetActive(m->infoBox, false);
  SetActive(m->iconContext, false);
}

void Controller::SellStone(GameObject& stone) {
  match::IngameManager* m = Manager();
  if (!m) return;
  // With 9 gold this refuses; with 10 it clears the stone and leaves 0.
  if (m->Gold() < kStonePrice) {
    Play(m->failSound);
    m->ShowNotice("골드가 부족합니다!");
  } else {
    engine()->Destroy(&stone);
    m->SetGold(m->Gold() - kStonePrice);
    m->ShowNotice("골드를 지불하고 장애물을 치웠습니다.");
    Play(m->sellSound);
  }
  // Selling ends whether or not the stone could be paid for.
  SellButton.Play("Up");
  sellMode = false;
}

// ---- the camera ----

void Controller::CameraZoom(int32_t amount) {
  if (!zoomCamera) return;
  // `amount` is half the pixels per unit: 42 gives 84, and 60 gives 120, which is cut to 100.
  float ppu = 2.0f * static_cast<float>(amount);
  if (ppu > kMaxPPU) {
    // Pulls the running value back to the limit too. Otherwise a pinch far past it would have to
    // be undone before the zoom moved again.
    tempPPU = kMaxPPU / 2.0f;
    ppu = kMaxPPU;
  }
  if (ppu < kMinPPU) {
    tempPPU = kMinPPU / 2.0f;
    ppu = kMinPPU;
  }
  zoomCamera->pixelsPerUnit = ppu;
}

void Controller::CheckCameraPosition() {
  if (!gameCameraTransform || !zoomCamera) return;
  engine::Transform& t = gameCameraTransform->transform();
  // How far the zoom is between its limits: 0 at 60, 0.5 at 80, 1 at 100. Zooming in widens the
  // camera's range, at 80 by 1.2 on each side in x, and in y by 0.625 below and 1.625 above.
  const float b = (zoomCamera->pixelsPerUnit - kMinPPU) / (kMaxPPU - kMinPPU);
  const float minX = screenX.x - 2.4f * b;
  const float maxX = screenX.y + 2.4f * b;
  Vec3 p = t.position();
  if (p.x <= minX) {
    t.SetPosition({minX, p.y, kCameraZ});
  } else if (p.x >= maxX) {
    t.SetPosition({maxX, p.y, kCameraZ});
  }
  const float minY = screenY.x - 1.25f * b;
  const float maxY = screenY.y + 3.25f * b;
  // Read again because the x limit may just have moved the camera; the older point would undo
  // that.
  p = t.position();
  if (p.y <= minY) {
    t.SetPosition({p.x, minY, kCameraZ});
  } else if (p.y >= maxY) {
    t.SetPosition({p.x, maxY, kCameraZ});
  }
}

// ---- the board tap ----

void Controller::PlayVoice(const core::TowerBase& tower) const {
  const match::IngameManager* m = Manager();
  if (!m || !m->soundObject) return;
  const int index = core::ChampionIndex(tower.champ);
  const auto& voices = m->soundObject->championSounds;
  // A champion without an index or a sound stays silent.
  if (index >= 0 && index < static_cast<int>(voices.size()))
    Play(voices[static_cast<size_t>(index)]);
}

void Controller::PlayButtonSound() const {
  if (const match::IngameManager* m = Manager()) Play(m->buttonSound);
}

void Controller::BoardTap(Vec2 screen) {
  match::IngameManager* m = Manager();
  if (!m) return;
  // A stopped battle takes no board taps; a held icon goes home.
  if (m->gameOver) {
    if (itemSelect) {
      PutIconBack();
      itemSelect = false;
      // Marks the gesture as a drag, as no tap is to follow from it.
      screenMove = true;
    }
    return;
  }
  // The press became a drag.
  if (screenMove) return;
  GameObject* hit = HitTest(gameCamera, screen);
  if (!hit) {
    // A bag icon released over empty board keeps the selection; Release then decides whether the
    // item drops.
    if (!itemSelect) DeselectTower();
    return;
  }
  // A champion.
  if (hit->name() == "Tower") {
    if (auto* tower = hit->GetComponent<core::TowerBase>()) {
      TowerTap(*hit, *tower);
      return;
    }
  }
  // Something else.
  GameObject* selected = SelectedTower();
  // A slot matters only while placing. At other times it falls through to the end and clears the
  // selection.
  if (selected && hit->name() == "Slot" && assignMode) {
    auto* slot = hit->GetComponent<core::Slot>();
    auto* tower = selected->GetComponent<core::TowerBase>();
    // A slot object without a Slot gives -1, which the test for a free place refuses.
    const int32_t index = slot ? slot->IndexValue() : -1;
    // Placing checks that the slot is free: a piece already there would lose its board entry.
    const bool free = index >= 0 && index < static_cast<int32_t>(m->towers.size()) &&
                      !m->towers[static_cast<size_t>(index)];
    if (slot && tower && free) {
      m->ShowNotice("챔피언을 배치했습니다.");
      tower->AssignTower(*slot);
    }
    // Ends placing even when the slot was taken, so the champion has to be tapped again for
    // another try.
    DeselectTower();
    return;
  }
  if (hit->name() == "Item") {
    m->LootItem(core::CarriedItem(hit), hit);
    return;
  }
  if (hit->name() == "Stone") {
    if (sellMode) {
      SellStone(*hit);
    } else {
      ShowStoneInfo();
      PlayButtonSound();
    }
    return;
  }
  // A tap on any other object counts as a tap beside the champions.
  DeselectTower();
}

void Controller::TowerTap(GameObject& hit, core::TowerBase& tower) {
  match::IngameManager* m = Manager();
  // Without a second player every champion counts as one's own.
  const bool mine = !m->multi || tower.IsMine();
  GameObject* selected = SelectedTower();
  // The modes are tried in a fixed order: selling, upgrading, equipping a held item, and only then
  // selecting.
  if (sellMode) {
    // The other player's champion: nothing, and selling stays on.
    if (!mine) return;
    tower.SellTower();
    SellButton.Play("Up");
    sellMode = false;
    Play(m->sellSound);
    return;
  }
  if (upgradeMode) {
    // Upgrading takes two taps: the first chooses a champion, the second names another one.
    // Tapping the same one twice takes the choice back.
    if (!selected) {
      if (m->multi && !mine) return;
      SelectTower(hit);
      tower.ShowInfo();
      PlayVoice(tower);
    } else if (selected == &hit) {
      DeselectTower();
      PlayButtonSound();
    } else {
      if (m->multi && !mine) return;
      // The champion chosen first is passed first, the one just tapped second.
      m->UpgradeTower(selected, &hit);
      UpgradeButton.Play("Up");
      upgradeMode = false;
      DeselectTower();
      if (m->multi) PlayVoice(tower);
    }
    return;
  }
  if (itemSelect) {
    // The other player's champion ignores it.
    tower.EquipItem(itemIndex);
    PutIconBack();
    // Tells Release that the item has been dealt with, so it is not dropped on the field as well.
    itemSelect = false;
    PlayVoice(tower);
    return;
  }
  // A champion already on the board is offered for placing again only while assignFree is set.
  if (!tower.assign || core::G(*this).assignFree) {
    if (selected == &hit) {
      DeselectTower();
      PlayButtonSound();
      return;
    }
    if (mine) {
      // Set before SelectTower, which then shows the free slots.
      assignMode = true;
      SelectTower(hit);
      m->ShowNotice("배치할 공간을 터치하세요.");
    } else {
      // The other player's unplaced champion can be selected to read its info, but not placed.
      assignMode = false;
      SelectTower(hit);
    }
  } else {
    assignMode = false;
    if (selected == &hit) {
      DeselectTower();
      PlayButtonSound();
      return;
    }
    SelectTower(hit);
  }
  // Follows SelectTower, which closes the item and stone boxes first.
  tower.ShowInfo();
  PlayVoice(tower);
}

}  // namespace input
