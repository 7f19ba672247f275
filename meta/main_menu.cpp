/*
 * Runs the main menu: it readies the shared state, paints the tiles and texts from the player
 * record, and turns taps and Escape into actions. Awake publishes the scene's templates to Global,
 * then Start loads the record where needed, loads the masteries, sets up the skin panel and
 * unlocks tiles, in that order, because each step reads what the one before it stored. On each
 * frame Taps finds the object under the pointer and hands it to Dispatch when press and release
 * hit the same one. A battle start goes from ChooseStage, through a difficulty button or directly
 * for the two-player stage, to BeginBattleStart and the version check. The `wait` flag is raised
 * for that time and makes the buttons that would open or start something else ignore taps.
 */
#include "meta/main_menu.h"

#include <limits>

#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/drop_item.h"
#include "core/global.h"
#include "core/item.h"
#include "core/tower_base.h"
#include "engine/ads.h"
#include "engine/app.h"
#include "engine/config.h"
#include "engine/game_services.h"
#include "engine/input.h"
#include "engine/network.h"
#include "engine/null_safe.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/room_client.h"
#include "meta/data_set.h"
#include "meta/mastery.h"
#include "meta/skin_panel.h"
#include "meta/splash_scene.h"
#include "meta/version_check.h"

namespace meta {

namespace {

using engine::GameObject;
using engine::Vec3;

// `o` is entry `i` of `list`.
bool IsElement(const GameObject& o, const MainMenu::Objects& list, size_t i) {
  // The bounds test lets a list that the scene filled only partly match nothing instead of being
  // read past its end.
  return i < list.size() && engine::Same(list[i], &o);
}

bool Is(const GameObject& o, const MainMenu::Object& h) {
  return engine::Same(h, &o);
}

bool Shown(const MainMenu::Object& o) {
  return o && o->activeSelf();
}

// A label missing from the scene is skipped, so callers can write texts without testing each
// handle first.
void SetText(const MainMenu::Text& t, std::string text) {
  if (t) t->SetText(std::move(text));
}

// An index past the end of the list plays nothing, so a button still does its work when its
// animator is missing.
void PlayAt(const MainMenu::Animators& list, size_t i, std::string_view state) {
  if (i < list.size()) engine::Play(list[i], state);
}

// The rewarded-video reward stamp of the review prompt's answers.
constexpr int32_t kRated = 6636;
// Both answers are nonzero, and that is what stops the prompt: it opens only while entry [0][0] of
// the record's skins is 0.
constexpr int32_t kDeclined = 9966;
// A best level that counts as a clear; the review prompt's least best level on slot 50.
constexpr int32_t kClearLevel = 60;
constexpr int32_t kReviewLevel = 30;
constexpr int32_t kFreeSlots = 50;  // slot s + 50: stage s where placed champions may move

}  // namespace

// One page step to the left. Paging back multiplies it by -1, so page n of a strip that starts at
// x 0 rests at (n - 1) * -7.2, for example -14.4 for page 3.
const engine::Vec3 MainMenu::helpVector{-7.2f, 0.0f, 0.0f};

// The strings match the member names exactly, unusual spellings such as "rankingAnitator"
// included, so renaming a member means deciding what happens to its string as well. Run-time state
// such as champSkins, haveSkins and rewardAd is not listed, because Awake and Start fill it.
void MainMenu::Describe(engine::Describer<MainMenu>& d) {
  d.Field("versionText", &MainMenu::versionText)
      .Field("UICamera", &MainMenu::UICamera)
      .Field("exitMenu", &MainMenu::exitMenu)
      .Field("exitMenuButtons", &MainMenu::exitMenuButtons)
      .Field("updateMenu", &MainMenu::updateMenu)
      .Field("updateMenuButtons", &MainMenu::updateMenuButtons)
      .Field("networkMenu", &MainMenu::networkMenu)
      .Field("networkMenuButtons", &MainMenu::networkMenuButtons)
      .Field("errorMenu", &MainMenu::errorMenu)
      .Field("errorMenuButtons", &MainMenu::errorMenuButtons)
      .Field("rankingButton", &MainMenu::rankingButton)
      .Field("achievementButton", &MainMenu::achievementButton)
      .Field("cafeButton", &MainMenu::cafeButton)
      .Field("rankingAnitator", &MainMenu::rankingAnitator)
      .Field("achievementAniamtor", &MainMenu::achievementAniamtor)
      .Field("cafeAnimator", &MainMenu::cafeAnimator)
      .Field("patchMenu", &MainMenu::patchMenu)
      .Field("patchMenuButtons", &MainMenu::patchMenuButtons)
      .Field("patchMenuContents", &MainMenu::patchMenuContents)
      .Field("reviewMenu", &MainMenu::reviewMenu)
      .Field("reviewMenuButtons", &MainMenu::reviewMenuButtons)
      .Field("reviewDialog", &MainMenu::reviewDialog)
      .Field("rewardDialog", &MainMenu::rewardDialog)
      .Field("sorryDialog", &MainMenu::sorryDialog)
      .Field("patchPage", &MainMenu::patchPage)
      .Field("startAnimator", &MainMenu::startAnimator)
      .Field("startButton", &MainMenu::startButton)
      .Field("difficulty", &MainMenu::difficulty)
      .Field("fadeAnimator", &MainMenu::fadeAnimator)
      .Field("stageRenderers", &MainMenu::stageRenderers)
      .Field("infiniteRenderers", &MainMenu::infiniteRenderers)
      .Field("stageIndexes", &MainMenu::stageIndexes)
      .Field("infiniteIndexes", &MainMenu::infiniteIndexes)
      .Field("stageLevelText", &MainMenu::stageLevelText)
      .Field("difficultyButtons", &MainMenu::difficultyButtons)
      .Field("clearMarks", &MainMenu::clearMarks)
      .Field("difficultyButtonRenderers", &MainMenu::difficultyButtonRenderers)
      .Field("stageButtons", &MainMenu::stageButtons)
      .Field("stageTransforms", &MainMenu::stageTransforms)
      .Field("stageButtonAnimators", &MainMenu::stageButtonAnimators)
      .Field("stagePage", &MainMenu::stagePage)
      .Field("HelpButton", &MainMenu::HelpButton)
      .Field("helpDialog", &MainMenu::helpDialog)
      .Field("helpDialogButtons", &MainMenu::helpDialogButtons)
      .Field("pageText", &MainMenu::pageText)
      .Field("helpContents", &MainMenu::helpContents)
      .Field("page", &MainMenu::page)
      .Field("helpPageButtons", &MainMenu::helpPageButtons)
      .Field("skinPageButtons", &MainMenu::skinPageButtons)
      .Field("patchPageButtons", &MainMenu::patchPageButtons)
      .Field("buttonSound", &MainMenu::buttonSound)
      .Field("successSound", &MainMenu::successSound)
      .Field("failSound", &MainMenu::failSound)
      .Field("skinButton", &MainMenu::skinButton)
      .Field("skinMenu", &MainMenu::skinMenu)
      .Field("skinMenuButtons", &MainMenu::skinMenuButtons)
      .Field("skinMenuAnims", &MainMenu::skinMenuAnims)
      .Field("coinText", &MainMenu::coinText)
      .Field("shopCoinText", &MainMenu::shopCoinText)
      .Field("skinPageText", &MainMenu::skinPageText)
      .Field("skinTransform", &MainMenu::skinTransform)
      .Field("skinChampTransform", &MainMenu::skinChampTransform)
      .Field("skinPage", &MainMenu::skinPage)
      .Field("skinChampPage", &MainMenu::skinChampPage)
      .Field("skinButtonAnimator", &MainMenu::skinButtonAnimator)
      .Field("rouletteButtonAnimator", &MainMenu::rouletteButtonAnimator)
      .Field("champSkinRenderers", &MainMenu::champSkinRenderers)
      .Field("currentChamp", &MainMenu::currentChamp)
      .Field("rouletteMenu", &MainMenu::rouletteMenu)
      .Field("rouletteObj", &MainMenu::rouletteObj)
      .Field("skins", &MainMenu::skins)
      .Field("maxSkinMenu", &MainMenu::maxSkinMenu)
      .Field("skinHelp", &MainMenu::skinHelp)
      .Field("champions", &MainMenu::champions)
      .Field("champMenus", &MainMenu::champMenus)
      .Field("champPick", &MainMenu::champPick)
      .Field("soundObject", &MainMenu::soundObject)
      .Field("championObject", &MainMenu::championObject)
      .Field("masteryMenu", &MainMenu::masteryMenu)
      .Field("masteryButton", &MainMenu::masteryButton)
      .Field("masteryButtons", &MainMenu::masteryButtons)
      .Field("pointText", &MainMenu::pointText)
      .Field("masteryTexts", &MainMenu::masteryTexts)
      .Field("masteryDescTexts", &MainMenu::masteryDescTexts)
      .Field("masteryContents", &MainMenu::masteryContents)
      .Field("masteryAnimators", &MainMenu::masteryAnimators)
      .Field("masteryHelp", &MainMenu::masteryHelp)
      .Field("masteryPageText", &MainMenu::masteryPageText)
      .Field("masteryPage", &MainMenu::masteryPage)
      .Field("targetObject", &MainMenu::targetObject)
      .Field("url", &MainMenu::url)
      .Field("wait", &MainMenu::wait)
      .Field("mouseClick", &MainMenu::mouseClick);
}

// ---- creation and the scene's start ----

void MainMenu::Awake() {
  // Awake touches neither the record nor the masteries, since Global may hold none yet; whatever
  // depends on them waits for Start. The template lists go into Global here so that they are in
  // place before Start sets up the skin panel.
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  // 1.
  SetText(versionText, "Ver." + e.app().version());
  // 2. No room outlives the menu.
  if (engine::RoomClient* room = e.network().roomClient()) room->Disconnect();
  // 3.
  g.champions = champions;
  g.championMenus = champMenus;
  g.championPick = champPick;
  g.soundObject = soundObject;
  // 4.
  WritePageText(pageText, page, Pages(helpContents));
  // 5.
  champSkins.assign(kSkinKinds, 0);
  // 6.
  ApplySoundPreferences();
  // 7.
  MaskTemplates();
  // 8.
  haveSkins.assign(kSkinKinds, {});
}

// Must run once per menu instance, because the volume is multiplied into what the sound already
// has. A sound at 0.8 with a preference of 0.5 becomes 0.4; a second call would make it 0.2.
void MainMenu::ApplySoundPreferences() {
  engine::Prefs& prefs = engine()->prefs();
  // A missing preference counts as 1, sound on; any other stored number mutes.
  const bool mute = prefs.GetInt("Sound", 1) != 1;
  const float volume = prefs.GetFloat("Volume", 1.0f);
  for (const Sound* s : {&buttonSound, &failSound, &successSound}) {
    if (!*s) continue;
    // Mute is only ever switched on here, so a sound that the scene already muted stays muted
    // whatever the preference says.
    if (mute) (*s)->mute = true;
    (*s)->volume *= volume;
  }
}

// Covers the three places templates come from: the champions list, and the hidden towers and
// carried items of championObject. Empty entries and objects without the expected component are
// passed over, and without championObject only the champions are handled.
void MainMenu::MaskTemplates() {
  auto maskTower = [](const Object& t) {
    if (!t) return;
    if (auto* tower = t->GetComponent<core::TowerBase>()) tower->MaskIfPlain();
  };
  for (const Object& t : champions) maskTower(t);
  if (!championObject) return;
  for (const Object& t : championObject->hiddenTowers) maskTower(t);
  for (const Object& t : championObject->items)
    if (auto item = core::CarriedItem(t.get())) item->MaskIfPlain();
}

// The order matters. Global has to be initialized before anything is stored in it, CheckMastery
// needs the loaded record, and the coin, skin and tile displays at the end read the record and the
// panel's results.
void MainMenu::Start() {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  // 1.
  e.SetTimeScale(1.0f);
  // 2. The app started in this scene.
  if (!g.initializedGame) SplashScene::InitializeGame(e);
  // 3.
  if (e.app().isPhone()) {
    SplashScene::StartAdvertising(e);
    rewardAd = engine::Ads(e).Rewarded();
    // The handler captures `this`, so it must not outlive the menu. OnDestroy takes it off the
    // advertisement again.
    rewardAd->AddRewardHandler(handle<engine::Component>(), [this](const engine::RewardedAd& sender,
                                                                   const engine::AdReward& reward) {
      AdReward(sender, reward);
    });
    // An advertisement that is already loaded is kept, and adType then still tells whose it is.
    // When a new one is requested, adType is set first, so that WatchAdvertisement recognizes it
    // as the skin menu's own.
    if (!rewardAd->IsLoaded() && !skinAdUnit.empty()) {
      g.adType = kSkinAdType;
      rewardAd->LoadAd(engine::AdRequest{}, skinAdUnit);
    }
  }
  // 4. The desktop loads the record here; so does a phone run that began in this scene (no
  // splash loaded one).
  if (!e.app().isPhone() || !g.data) {
    // LoadData places a record in Global.data on success and on failure alike, which is why the
    // next line may use g.data without a test. On a phone that already has a record this block is
    // skipped, so the record in memory is not replaced by the one in the file.
    DataSet fresh;
    fresh.LoadData(e);
    g.data->SaveData(e);
  }
  // 5.
  Mastery::LoadMastery(e);
  // Global holds the masteries through their base type, MasteryLevels; checking them and reading
  // the points need the derived Mastery, hence the cast here and in the refresh methods.
  if (auto* mastery = dynamic_cast<Mastery*>(g.mastery.get())) mastery->CheckMastery(e, *g.data);
  RefreshMastery();
  // 6.
  if (SkinPanel* s = skins.get()) {
    // The panel works on the menu's objects, so they are handed over before SetUp runs. A handle
    // assigned after that call would come too late for the set-up.
    s->skinMenu = skinMenu;
    s->maxSkinMenu = maxSkinMenu;
    s->skinChampTransform = skinChampTransform;
    s->coinText = coinText;
    s->shopCoinText = shopCoinText;
    s->skinPageText = skinPageText;
    s->championObject = championObject;
    s->buttonSound = buttonSound;
    s->successSound = successSound;
    s->failSound = failSound;
    s->SetUp();
    // Copied after SetUp, replacing the zeros from Awake. These tile counts per skin kind decide
    // how many skin pages WriteSkinPageText shows and how far the next button may go.
    champSkins = s->champSkins;
  }
  RefreshCoin();
  WriteSkinPageText();
  // 7. and 8.
  UnlockTiles();
}

// Opens the tile after each cleared stage by giving it its stage number; ChooseStage refuses tiles
// whose number is -1. A clear in either difficulty is enough. Tiles that don't qualify are left as
// the scene made them, so this never locks one. Global.data must be set, which Start sees to
// beforehand.
void MainMenu::UnlockTiles() {
  const DataSet& data = *core::G(*this).data;
  const auto cleared = [&](int32_t slot) { return data.GetClear(slot) >= kClearLevel; };
  const int32_t stages = static_cast<int32_t>(stageIndexes.size());
  // The bound keeps i + 1 inside stageIndexes. With slot 3 or slot 53 at 60 or more, tile 4 gets
  // the number 4; at 59 it stays as it was. Tile 0 is never touched, as no stage comes before it.
  for (int32_t i = 0; i + 2 <= stages; ++i) {
    if (!cleared(i) && !cleared(i + kFreeSlots)) continue;
    const auto next = static_cast<size_t>(i + 1);
    if (next < stageRenderers.size() && stageRenderers[next])
      stageRenderers[next]->color = core::G(*this).normalColor;
    if (stageIndexes[next]) stageIndexes[next]->SetIndexValue(i + 1);
  }
  const int32_t infinite = static_cast<int32_t>(infiniteIndexes.size());
  // The infinite tiles sit at an offset: tile i + 1 opens when stage i + 39 is cleared and gets
  // the number i + 40. For i = 1 that means slot 40 or slot 90 opens tile 2 as stage 41. The loop
  // starts at 1, so tiles 0 and 1 keep what the scene gave them.
  for (int32_t i = 1; i + 2 <= infinite; ++i) {
    if (!cleared(i + 39) && !cleared(i + 89)) continue;
    const auto next = static_cast<size_t>(i + 1);
    if (next < infiniteRenderers.size() && infiniteRenderers[next])
      infiniteRenderers[next]->color = {1.0f, 1.0f, 1.0f, 0.5f};
    if (infiniteIndexes[next]) infiniteIndexes[next]->SetIndexValue(i + 40);
  }
}

void MainMenu::OnDestroy() {
  // Counterpart of the handler added in Start; a reward arriving after the scene is gone would
  // otherwise call into a destroyed menu. rewardAd is empty when Start did not run on a phone.
  if (rewardAd) rewardAd->RemoveRewardHandlers(this);
}

// ---- the texts ----

void MainMenu::AdReward(const engine::RewardedAd& /*sender*/, const engine::AdReward& /*reward*/) {
  engine::Engine& e = *engine();
  DataSet* data = core::G(e).data.get();
  // Without a record there is nowhere to put the coin, so neither a coin nor the reward dialog is
  // given.
  if (!data) return;
  data->SetSkinCoin(data->SkinCoin() + 1);
  // The coin is written to the file before the dialog appears, so closing the app while the dialog
  // is open doesn't lose it.
  data->SaveData(e);
  RefreshCoin();
  engine::SetActive(rewardDialog, true);
}

void MainMenu::RefreshCoin() {
  const DataSet* data = core::G(*this).data.get();
  const std::string coins = std::to_string(data ? data->SkinCoin() : 0);
  SetText(coinText, coins);
  SetText(shopCoinText, coins);
}

// Rewrites the points and the whole mastery page. Missing masteries show as 0, and an index for
// which Description returns an empty text keeps the label it has.
void MainMenu::RefreshMastery() {
  const core::MasteryLevels* levels = core::G(*this).mastery.get();
  const auto* mastery = dynamic_cast<const Mastery*>(levels);
  SetText(pointText, std::to_string(mastery ? mastery->Point() : 0));
  for (size_t i = 0; i < masteryTexts.size(); ++i)
    SetText(masteryTexts[i],
            std::to_string(levels ? levels->GetMastery(static_cast<int32_t>(i)) : 0));
  for (size_t i = 0; i < masteryDescTexts.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    const std::string text = Mastery::Description(index, levels ? levels->GetMastery(index) : 0);
    if (!text.empty()) SetText(masteryDescTexts[i], text);
  }
}

// The cheaper refresh after one level changed. The points are written before the index is tested,
// because they are shared by the masteries; a negative index, which Dispatch passes for a button
// without an Index, ends there.
void MainMenu::RefreshMastery(int32_t index) {
  const core::MasteryLevels* levels = core::G(*this).mastery.get();
  const auto* mastery = dynamic_cast<const Mastery*>(levels);
  SetText(pointText, std::to_string(mastery ? mastery->Point() : 0));
  if (index < 0) return;
  const auto i = static_cast<size_t>(index);
  const int32_t level = levels ? levels->GetMastery(index) : 0;
  if (i < masteryTexts.size()) SetText(masteryTexts[i], std::to_string(level));
  const std::string text = Mastery::Description(index, level);
  if (i < masteryDescTexts.size() && !text.empty()) SetText(masteryDescTexts[i], text);
}

void MainMenu::WritePageText(const Text& text, int32_t at, int32_t pages) const {
  SetText(text, std::to_string(at) + "/" + std::to_string(pages));
}

void MainMenu::WriteSkinPageText() {
  // A skin kind outside champSkins counts as having no tiles, so the text can be written even when
  // no valid champion is chosen.
  const int32_t tiles = currentChamp >= 0 && static_cast<size_t>(currentChamp) < champSkins.size()
                            ? champSkins[static_cast<size_t>(currentChamp)]
                            : 0;
  // Ten tiles to a page, rounded up: 10 tiles give 9 / 10 + 1 = 1 page and 11 give 10 / 10 + 1 =
  // 2. With 0 tiles, -1 / 10 truncates to 0, so the text still reads one page rather than none.
  WritePageText(skinPageText, skinPage, (tiles - 1) / 10 + 1);
}

// Turns a best level into an index into gradeImages. The steps lie at 40, 50, 60, 80 and 100:
// level 39 gives 0, level 60 gives 3, which is the first grade that counts as a clear, and level
// 100 gives 5.
int32_t MainMenu::Grade(int32_t level) {
  if (level > 99) return 5;
  if (level > 79) return 4;
  if (level > 59) return 3;
  if (level > 49) return 2;
  if (level > 39) return 1;
  return 0;
}

// Each direct child of the contents object is one page, so adding a page to the scene needs no
// change here.
int32_t MainMenu::Pages(const Object& contents) {
  return contents ? contents->transform().childCount() : 0;
}

// ---- each frame ----

void MainMenu::Update() {
  // Taps come first, so that Escape in the same frame sees the dialogs as the tap left them.
  Taps();
  Escape();
}

GameObject* MainMenu::HitTest(engine::Vec2 screen) const {
  if (!UICamera) return nullptr;
  const Vec3 p = UICamera->ScreenToWorldPoint(screen);
  // A cast of length 0 tests just the point under the pointer, and the culling mask leaves out
  // layers this camera doesn't draw.
  const auto hits = engine()->physics().RaycastAll({p.x, p.y}, {zeroVector.x, zeroVector.y}, 0.0f,
                                                   UICamera->cullingMask);
  // The object nearest the camera: a dialog covers what lies under it.
  GameObject* best = nullptr;
  float bestZ = std::numeric_limits<float>::infinity();
  for (const engine::RaycastHit2D& h : hits) {
    GameObject& o = h.collider->gameObject();
    const float z = o.transform().position().z;
    // A smaller z is nearer the camera. The comparison is strict, so of two objects at the same
    // depth the one reported first wins; overlapping buttons need different depths to be told
    // apart reliably.
    if (z < bestZ) {
      best = &o;
      bestZ = z;
    }
  }
  return best;
}

// A tap counts when press and release hit the same object, so sliding off a button before letting
// go cancels it.
void MainMenu::Taps() {
  const engine::Input& in = engine()->input();
  // While a mouse press is open, mouseClick keeps the input on this branch even if a touch shows
  // up, so the release is matched with its own press and one press isn't handled by both branches.
  if (in.touchCount() == 0 || mouseClick) {
    const engine::Vec2 p = in.mousePosition();
    if (in.GetMouseButtonDown(0)) {
      mouseClick = true;
      GameObject* hit = HitTest(p);
      // A press on empty space stores an empty handle. Without that, the target of an earlier
      // press would remain, and a release over it would set it off.
      targetObject = hit ? hit->handle() : Object();
    }
    if (in.GetMouseButtonUp(0)) {
      mouseClick = false;
      GameObject* hit = HitTest(p);
      if (hit && Is(*hit, targetObject)) Dispatch(*hit);
    }
    return;
  }
  // Only the first finger is followed. Phases other than Began and Ended do nothing here; a touch
  // that is broken off leaves its target behind, but the next Began overwrites it.
  const engine::Touch& t = in.GetTouch(0);
  if (t.phase == engine::TouchPhase::Began) {
    GameObject* hit = HitTest(t.position);
    targetObject = hit ? hit->handle() : Object();
  } else if (t.phase == engine::TouchPhase::Ended) {
    GameObject* hit = HitTest(t.position);
    if (hit && Is(*hit, targetObject)) Dispatch(*hit);
  }
}

void MainMenu::Click() const {
  engine::Play(buttonSound);
}

void MainMenu::Fail() const {
  engine::Play(failSound);
}

void MainMenu::Close(const Object& dialog) {
  engine::SetActive(dialog, false);
  Click();
}

// Moves to the next page, or from the last one back to the first. With 3 pages, 2 becomes 3 by one
// step to the left, and 3 becomes 1 by placing the strip at x 0. The depth is kept, so the strip
// stays in its layer.
void MainMenu::WrapNext(const Object& contents, int32_t& at) {
  if (!contents) return;
  if (at < Pages(contents)) {
    ++at;
    contents->transform().Translate(helpVector);
  } else {
    at = 1;
    contents->transform().SetLocalPosition({0.0f, 0.0f, contents->transform().localPosition().z});
  }
}

// The mirror of WrapNext: from page 1 it jumps to the last page. With 3 pages the strip is placed
// at x = 2 * -kPageWidth, so kPageWidth has to equal the 7.2 of helpVector or the two ways of
// reaching a page would disagree.
void MainMenu::WrapPrevious(const Object& contents, int32_t& at) {
  if (!contents) return;
  if (at > 1) {
    --at;
    contents->transform().Translate(helpVector * -1.0f);
  } else {
    at = Pages(contents);
    contents->transform().SetLocalPosition(
        {static_cast<float>(at - 1) * -kPageWidth, 0.0f, contents->transform().localPosition().z});
  }
}

// Finds what the tapped object is and acts on it; the first matching case wins. Fixed buttons are
// recognized by their handles, repeated tiles by their object names, so renaming "SkinItem" or
// "Stage" in the scene cuts the tile off. The result is true for any known button, including one
// ignored because of `wait`, and false for an object that is none.
bool MainMenu::Dispatch(GameObject& o) {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  // Record and masteries may both be empty here; the cases below that use them test first.
  DataSet* data = g.data.get();
  auto* mastery = dynamic_cast<Mastery*>(g.mastery.get());
  auto shift = [](const Object& t, Vec3 by) {
    if (t) t->transform().Translate(by);
  };
  if (IsElement(o, exitMenuButtons, 0)) {  // 1
    e.app().Quit();
  } else if (IsElement(o, exitMenuButtons, 1)) {  // 2
    Close(exitMenu);
  } else if (IsElement(o, updateMenuButtons, 0)) {  // 3
    e.app().OpenURL(url);
  } else if (IsElement(o, updateMenuButtons, 1)) {  // 4
    StartOffline();
    Click();
  } else if (IsElement(o, networkMenuButtons, 0)) {  // 5
    e.app().Quit();
  } else if (IsElement(o, networkMenuButtons, 1)) {  // 6
    Close(networkMenu);
  } else if (IsElement(o, errorMenuButtons, 0)) {  // 7
    e.app().Quit();
  } else if (IsElement(o, errorMenuButtons, 1)) {  // 8
    Close(errorMenu);
  } else if (IsElement(o, stageButtons, 0)) {  // 9
    // stagePage counts from 0 and may reach the tile count divided by 3, rounded down: 10 tiles
    // allow pages 0 to 3. At the limit the button still flashes and clicks, but nothing moves.
    if (stagePage < static_cast<int32_t>(stageIndexes.size()) / 3) {
      for (const Object& row : stageTransforms) shift(row, helpVector);
      // Button 2, which leads to the infinite stages, is shifted along with the rows so that it
      // keeps its place beside them. The way back must move the same objects, or they drift apart.
      if (stageButtons.size() > 2) shift(stageButtons[2], helpVector);
      ++stagePage;
    }
    PlayAt(stageButtonAnimators, 0, "Flash");
    Click();
  } else if (IsElement(o, stageButtons, 1)) {  // 10
    if (stagePage > 0) {
      for (const Object& row : stageTransforms) shift(row, helpVector * -1.0f);
      if (stageButtons.size() > 2) shift(stageButtons[2], helpVector * -1.0f);
      --stagePage;
    }
    PlayAt(stageButtonAnimators, 1, "Flash");
    Click();
  } else if (IsElement(o, stageButtons, 2)) {  // 11
    if (startAnimator) startAnimator->SetBool("Infinite", true);
    PlayAt(stageButtonAnimators, 2, "InfiFlash");
    Click();
  } else if (Is(o, rankingButton)) {  // 12
    if (wait) return true;
    engine::Services(e).ShowLeaderboardUI();
    engine::Play(rankingAnitator, "Push");
    Click();
  } else if (Is(o, achievementButton)) {  // 13
    if (wait) return true;
    engine::Services(e).ShowAchievementsUI();
    engine::Play(achievementAniamtor, "Push");
    Click();
  } else if (Is(o, cafeButton)) {  // 14
    engine::Play(cafeAnimator, "Push");
    Click();
    e.app().OpenURL(forumLink);
  } else if (Is(o, HelpButton)) {  // 15
    if (wait) return true;
    engine::SetActive(helpDialog, true);
    Click();
  } else if (IsElement(o, helpDialogButtons, 0)) {  // 16
    Close(helpDialog);
  } else if (IsElement(o, helpDialogButtons, 1)) {  // 17
    // The help pages stop at both ends, unlike the patch and mastery pages, which wrap around.
    // Number, text and position change together, so they can't get out of step.
    if (page < Pages(helpContents)) {
      ++page;
      WritePageText(pageText, page, Pages(helpContents));
      shift(helpContents, helpVector);
    }
    PlayAt(helpPageButtons, 0, "Flash");
    Click();
  } else if (IsElement(o, helpDialogButtons, 2)) {  // 18
    if (page > 1) {
      --page;
      WritePageText(pageText, page, Pages(helpContents));
      shift(helpContents, helpVector * -1.0f);
    }
    PlayAt(helpPageButtons, 1, "Flash");
    Click();
  } else if (Is(o, skinButton)) {  // 19
    if (wait) return true;
    engine::Play(skinButtonAnimator, "Push");
    engine::SetActive(skinMenu, true);
    if (SkinPanel* s = skins.get()) {
      // The panel is refreshed each time it opens, and then the saved choice of every skin kind is
      // selected again; without a record index 0 is chosen for each.
      s->RefreshSkin();
      const int kinds = skinChampTransform ? skinChampTransform->transform().childCount() : 0;
      for (int k = 0; k < kinds; ++k) s->SelectSkin(k, data ? data->GetCurrentSkin(k) : 0);
    }
    Click();
  } else if (IsElement(o, skinMenuButtons, 0)) {  // 20
    Close(skinMenu);
  } else if (IsElement(o, skinMenuButtons, 1)) {  // 21
    engine::Play(rouletteButtonAnimator, "Push");
    if (!data || data->SkinCoin() < 1) {
      Fail();
    } else if (SkinPanel* s = skins.get()) {
      s->Roulette();
      rouletteObj = s->rouletteObj;  // closing the dialog destroys it
    }
  } else if (IsElement(o, skinMenuButtons, 2)) {  // 22
    // A negative currentChamp turns into a huge size_t and fails the bounds test. With 25 tiles,
    // 24 / 10 = 2 lets pages 1 and 2 advance and stops at page 3, which agrees with the page count
    // from WriteSkinPageText.
    const size_t k = static_cast<size_t>(currentChamp);
    if (k < champSkins.size() && (champSkins[k] - 1) / 10 >= skinPage) {
      ++skinPage;
      shift(skinTransform, helpVector);
      WriteSkinPageText();
    }
    PlayAt(skinPageButtons, 0, "Flash");
    Click();
  } else if (IsElement(o, skinMenuButtons, 3)) {  // 23
    if (skinPage > 1) {
      --skinPage;
      shift(skinTransform, helpVector * -1.0f);
      WriteSkinPageText();
    }
    PlayAt(skinPageButtons, 1, "Flash");
    Click();
  } else if (IsElement(o, skinMenuButtons, 4)) {  // 24
    if ((kSkinKinds - 1) / 10 >= skinChampPage) {
      ++skinChampPage;
      shift(skinChampTransform, helpVector);
    }
    PlayAt(skinPageButtons, 2, "Flash");
    Click();
  } else if (IsElement(o, skinMenuButtons, 5)) {  // 25
    if (skinChampPage > 0) {
      --skinChampPage;
      shift(skinChampTransform, helpVector * -1.0f);
    }
    PlayAt(skinPageButtons, 3, "Flash");
    Click();
  } else if (IsElement(o, skinMenuButtons, 6)) {  // 26
    engine::SetActive(skinHelp, true);
    PlayAt(skinPageButtons, 4, "Flash");
    Click();
  } else if (IsElement(o, skinMenuButtons, 7)) {  // 27
    WatchAdvertisement();
  } else if (Is(o, skinHelp)) {  // 28
    Close(skinHelp);
  } else if (Is(o, maxSkinMenu)) {  // 29
    Close(maxSkinMenu);
  } else if (Is(o, reviewDialog)) {  // 30
    Close(reviewDialog);
  } else if (Is(o, rewardDialog)) {  // 31
    Close(rewardDialog);
  } else if (Is(o, sorryDialog)) {  // 32
    Close(sorryDialog);
  } else if (Is(o, rouletteMenu)) {  // 33
    // Escape closes this dialog too and destroys the same object there, so a change to this
    // clean-up belongs in both places.
    if (rouletteObj) e.Destroy(rouletteObj);
    Close(rouletteMenu);
  } else if (IsElement(o, patchMenuButtons, 0)) {  // 34
    engine::SetActive(patchMenu, false);
    Click();
    // The review prompt follows the patch notes, and only while it is unanswered and slot 50,
    // stage 0 with movable champions, has reached 30: a best level of 29 shows nothing. Closing
    // the patch notes with Escape doesn't get here.
    if (data && data->GetSkin(0, 0) == 0 && data->GetClear(kFreeSlots) >= kReviewLevel)
      engine::SetActive(reviewMenu, true);
  } else if (IsElement(o, patchMenuButtons, 1)) {  // 35
    WrapNext(patchMenuContents, patchPage);
    PlayAt(patchPageButtons, 0, "Flash");
    Click();
  } else if (IsElement(o, patchMenuButtons, 2)) {  // 36
    WrapPrevious(patchMenuContents, patchPage);
    PlayAt(patchPageButtons, 1, "Flash");
    Click();
  } else if (IsElement(o, reviewMenuButtons, 0)) {  // 37
    if (data) {
      // The two coins and the answer go into one save, made before the link is opened, because the
      // app may lose the foreground after that. The answer also keeps the coins from being given
      // again, since the prompt no longer opens.
      data->SetSkinCoin(data->SkinCoin() + 2);
      data->SetSkin(0, 0, kRated);
      data->SaveData(e);
    }
    RefreshCoin();
    e.app().OpenURL(ratingLink);
    engine::SetActive(reviewMenu, false);
    engine::SetActive(reviewDialog, true);
    Click();
  } else if (IsElement(o, reviewMenuButtons, 1)) {  // 38
    engine::SetActive(reviewMenu, false);
    if (data) data->SetSkin(0, 0, kDeclined);
    Click();
  } else if (Is(o, masteryButton)) {  // 39
    if (wait) return true;
    engine::SetActive(masteryMenu, true);
    Click();
  } else if (IsElement(o, masteryButtons, 0)) {  // 40
    Close(masteryMenu);
  } else if (IsElement(o, masteryButtons, 1)) {  // 41
    WrapNext(masteryContents, masteryPage);
    WritePageText(masteryPageText, masteryPage, Pages(masteryContents));
    PlayAt(masteryAnimators, 0, "Flash");
    Click();
  } else if (IsElement(o, masteryButtons, 2)) {  // 42
    WrapPrevious(masteryContents, masteryPage);
    WritePageText(masteryPageText, masteryPage, Pages(masteryContents));
    PlayAt(masteryAnimators, 1, "Flash");
    Click();
  } else if (IsElement(o, masteryButtons, 3)) {  // 43
    if (mastery && data) mastery->ResetMastery(e, *data);
    PlayAt(masteryAnimators, 2, "Flash");
    Click();
    // A reset can change any level, so the whole page is rewritten, whereas the up and down
    // buttons below refresh just their own entry.
    RefreshMastery();
  } else if (IsElement(o, masteryButtons, 4)) {  // 44
    engine::SetActive(masteryHelp, true);
    PlayAt(masteryAnimators, 3, "Flash");
    Click();
  } else if (Is(o, masteryHelp)) {  // 45
    Close(masteryHelp);
  } else if (o.name() == "MasteryUp" || o.name() == "MasteryDown") {  // 46, 47
    // The up and down buttons share two names, so the Index component on each tells which mastery
    // is meant. A button without one yields -1.
    const auto* index = o.GetComponent<core::Index>();
    const int32_t i = index ? index->IndexValue() : -1;
    if (mastery && data) {
      if (o.name() == "MasteryUp")
        mastery->AddMastery(e, *data, i);
      else
        mastery->SubMastery(e, *data, i);
    }
    if (auto* animator = o.GetComponent<engine::Animator>()) animator->Play("Flash");
    Click();
    RefreshMastery(i);
  } else if (o.name() == "SkinItem") {  // 48
    const auto* item = o.GetComponent<core::SkinItem>();
    // A tile with kind -1 stands for no selectable skin: it plays the fail sound, and the record
    // stays untouched.
    if (!item || item->Kind() == -1) {
      Fail();
      return true;
    }
    if (data) {
      data->SetCurrentSkin(item->Kind(), item->IndexValue());
      data->SaveData(e);
    }
    if (SkinPanel* s = skins.get()) {
      // The panel is updated after the record has the new choice, so a refresh that reads the
      // record finds the current value.
      s->SelectSkin(item->Kind(), item->IndexValue());
      s->RefreshSkin();
    }
    Click();
  } else if (o.name() == "ChampItem") {  // 49
    const auto* index = o.GetComponent<core::Index>();
    const int32_t i = index ? index->IndexValue() : 0;
    for (size_t n = 0; n < champSkinRenderers.size(); ++n) {
      // Image 0 marks the chosen champion and image 1 the others. The loop goes over the complete
      // row, which also clears the previous mark.
      const size_t look = static_cast<int32_t>(n) == i ? 0 : 1;
      if (champSkinRenderers[n] && look < selectImage.size())
        champSkinRenderers[n]->sprite = selectImage[look];
    }
    currentChamp = i;
    // The strip holds one row per champion, 14.4 apart: champion 2 puts it at y = 28.8 - 0.55 =
    // 28.25. Its x returns to 0 at the same time, so the page number has to go back to 1 as well.
    skinPage = 1;
    if (skinTransform)
      skinTransform->transform().SetLocalPosition(
          {0.0f, static_cast<float>(i) * 14.4f - 0.55f, -2.0f});
    WriteSkinPageText();
    Click();
  } else if (Is(o, startButton)) {  // 50
    if (wait) return true;
    Click();
    if (startAnimator) startAnimator->SetInteger("Phase", 1);
  } else if (o.name() == "Stage") {  // 51
    if (wait) return true;
    ChooseStage(o);
  } else if (IsElement(o, difficulty, 0) || IsElement(o, difficulty, 1)) {  // 52, 53
    if (wait) return true;
    // Button 0 is the difficulty with movable champions and button 1 the one without. ChooseStage
    // fills its labels and marks in the same order.
    const size_t d = IsElement(o, difficulty, 0) ? 0 : 1;
    // Raised before the version check begins, so that a second tap can't start another one; the
    // finish callback in BeginBattleStart lowers it.
    wait = true;
    g.assignFree = d == 0;
    if (d < difficultyButtonRenderers.size() && difficultyButtonRenderers[d] &&
        !flashImages.empty())
      difficultyButtonRenderers[d]->sprite = flashImages[0];
    BeginBattleStart();
    Click();
  } else {
    return false;
  }
  return true;
}

void MainMenu::ChooseStage(GameObject& tile) {
  core::Global& g = core::G(*this);
  const auto* index = tile.GetComponent<core::Index>();
  // 1.
  const int32_t stage = index ? index->IndexValue() : -1;
  // A locked tile is refused before anything is stored, so the stage chosen earlier and its
  // highlight remain.
  if (stage == -1) {
    Fail();
    return;
  }
  // 2.
  g.SetTempStage(stage);
  // 3.
  auto look = [](const std::vector<std::string>& images, size_t i) {
    return i < images.size() ? images[i] : std::string();
  };
  // Both tile lists are repainted in full, because the previous choice may have been in the other
  // list and its mark has to go.
  for (size_t n = 0; n < stageRenderers.size(); ++n) {
    const bool chosen =
        n < stageIndexes.size() && stageIndexes[n] && stageIndexes[n]->IndexValue() == stage;
    if (stageRenderers[n]) stageRenderers[n]->sprite = look(stageSelectImages, chosen ? 0 : 1);
  }
  for (size_t n = 0; n < infiniteRenderers.size(); ++n) {
    const bool chosen = n < infiniteIndexes.size() && infiniteIndexes[n] &&
                        infiniteIndexes[n]->IndexValue() == stage;
    // The images are stored the other way round from the normal stages: here image 1 is the chosen
    // look and image 0 the plain one.
    if (infiniteRenderers[n])
      infiniteRenderers[n]->sprite = look(infiniteSelectImages, chosen ? 1 : 0);
  }
  // 4. The two-player stage always lets placed champions move.
  if (stage >= kTwoPlayerStage) {
    wait = true;
    g.assignFree = true;
    BeginBattleStart();
    Click();
    return;
  }
  // 5.
  const DataSet* data = g.data.get();
  // Stage 4, for example, reads slot 54 for movable champions and slot 4 for fixed ones. Without a
  // record both count as 0.
  const int32_t free = data ? data->GetClear(stage + kFreeSlots) : 0;
  const int32_t fixed = data ? data->GetClear(stage) : 0;
  if (stageLevelText.size() > 1) {
    SetText(stageLevelText[0], std::to_string(free));
    SetText(stageLevelText[1], std::to_string(fixed));
  }
  // The order is that of the difficulty buttons, movable first; swapping it would put grades and
  // clear marks on the wrong button.
  const int32_t levels[2] = {free, fixed};
  for (size_t d = 0; d < 2; ++d) {
    const auto grade = static_cast<size_t>(Grade(levels[d]));
    if (d < difficultyButtons.size() && difficultyButtons[d] && grade < gradeImages.size())
      difficultyButtons[d]->sprite = gradeImages[grade];
    // The same limit as kClearLevel and grade 3: a best level of 60 shows the mark, 59 hides it.
    // Hiding is needed too, because the marks are reused from stage to stage.
    if (d < clearMarks.size()) engine::SetActive(clearMarks[d], levels[d] > 59);
  }
  Click();
  if (startAnimator) startAnimator->SetInteger("Phase", 2);
}

// Gives the version check the menu's side of the work as callbacks and runs it as a routine of
// this component. The callers have already stored the stage, set assignFree and raised `wait`. The
// callbacks capture `this`, so they may run only while the menu exists.
void MainMenu::BeginBattleStart() {
  engine::Engine& e = *engine();
  VersionCheckMenu menu;
  menu.fade = [this] { engine::Play(fadeAnimator, "Fade"); };
  menu.applySkins = [this] { ApplySkins(); };
  menu.showUpdate = [this] { engine::SetActive(updateMenu, true); };
  menu.showError = [this] { engine::SetActive(errorMenu, true); };
  // Makes the menu usable again. It resets both difficulty buttons, so it needn't know which one
  // was lit, or whether any was when the two-player stage led here.
  menu.finish = [this] {
    wait = false;
    for (const auto& r : difficultyButtonRenderers)
      if (r && flashImages.size() > 1) r->sprite = flashImages[1];
  };
  StartRoutine(VersionCheck(e, std::move(menu)));
}

void MainMenu::ApplySkins() {
  // ApplySkin(k) for every skin kind of `Global.champions`, then ApplyTileSkin.
  if (SkinPanel* s = skins.get()) s->ApplySkins();
}

// Starts the battle without going on line, from the second button of the update dialog. Stage and
// assignFree are still set from the choice that led to the dialog. Skins and the two flags are put
// in place before the scene change, so that the loading scene finds them ready.
void MainMenu::StartOffline() {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  ApplySkins();
  g.offline = true;
  g.authenticated = false;
  e.LoadScene("Loading");
}

void MainMenu::Escape() {
  if (!engine()->input().GetKeyDown(engine::Key::Escape)) return;
  // These four dialogs need an answer from one of their buttons, so Escape does nothing while one
  // is shown, not even to a dialog beneath it.
  for (const Object* modal : {&updateMenu, &networkMenu, &errorMenu, &reviewMenu})
    if (Shown(*modal)) return;
  // One press closes one dialog, the first shown in this order. Dialogs that can lie over another
  // come before it, such as masteryHelp before masteryMenu and skinHelp before skinMenu; a new one
  // has to be placed by the same rule. exitMenu is in the list as well, so a second Escape takes
  // back the first.
  for (const Object* dialog :
       {&exitMenu, &patchMenu, &rouletteMenu, &maxSkinMenu, &reviewDialog, &rewardDialog,
        &sorryDialog, &masteryHelp, &masteryMenu, &skinHelp, &skinMenu, &helpDialog}) {
    if (!Shown(*dialog)) continue;
    if (dialog == &rouletteMenu && rouletteObj) engine()->Destroy(rouletteObj);
    engine::SetActive(*dialog, false);
    Click();
    return;
  }
  engine::SetActive(exitMenu, true);
  Click();
}

// Shows the skin menu's rewarded advertisement if one is ready; otherwise it plays the "Show"
// animation and, where possible, requests one for a later tap. The coin isn't given here but in
// AdReward, through the handler added in Start.
void MainMenu::WatchAdvertisement() {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  PlayAt(skinMenuAnims, 0, "Push");
  Click();
  // 1.
  if (!e.app().isPhone() || !rewardAd) {
    PlayAt(skinMenuAnims, 1, "Show");
    return;
  }
  // adType is set before the load so that a later tap takes the advertisement for the skin menu's
  // own. Without an ad unit nothing is loaded.
  auto request = [&] {
    g.adType = kSkinAdType;
    if (!skinAdUnit.empty()) rewardAd->LoadAd(engine::AdRequest{}, skinAdUnit);
  };
  // 2. The loaded advertisement, if any, is a battle's.
  if (g.adType != kSkinAdType) {
    PlayAt(skinMenuAnims, 1, "Show");
    if (!rewardAd->IsLoaded()) request();
    return;
  }
  // 3.
  if (rewardAd->IsLoaded()) {
    rewardAd->Show();
  } else {
    // Loading isn't waited for: this tap ends with the animation, and a later one shows the
    // advertisement once it has arrived.
    request();
    PlayAt(skinMenuAnims, 1, "Show");
  }
}

}  // namespace meta
