// The tap dispatch, the in-battle menus and dialogs, the speed and minimise buttons, the
// damage-meter pages and the keys.
//
// Dispatch tries its rows in one fixed order and runs the first that matches; the last row
// hands the tap to the board. A target of none (a held item) matches only the last row, and
// a row whose object the scene lacks (or that is gone) matches nothing.
#include <string>
#include <utility>

#include "core/board_pieces.h"
#include "core/drop_item.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/item.h"
#include "core/tower_base.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/network.h"
#include "engine/null_safe.h"
#include "engine/prefs.h"
#include "input/controller.h"
#include "match/champion_market.h"
#include "match/ingame_manager.h"

namespace input {

namespace {

using engine::GameObject;
using engine::Play;
using engine::SetActive;
using engine::SetText;
using match::ChampionMarket;

// Restarts and returns to the main menu show an interstitial advertisement from this level.
constexpr int32_t kInterstitialLevel = 10;

// Tests the whole parent chain, so an active object under a hidden parent counts as not shown. The
// minimise toggles read activeSelf instead, because they need a child's own switch.
bool Shown(const Controller::ObjectHandle& o) {
  return o && o->activeInHierarchy();
}

void Flash(const engine::Handle<engine::Animator>& a) {
  Play(a, "Flash");
}

// Gives null for a place the scene's list does not reach, so callers skip a missing element
// instead of indexing past the end. The pointer leads into the vector itself and holds only while
// that is unchanged.
template <class T>
const T* At(const std::vector<T>& v, size_t i) {
  return i < v.size() ? &v[i] : nullptr;
}

// `o` is element `i` of `list`, which the scene has.
bool IsElement(const GameObject* o, const Controller::Objects& list, size_t i) {
  return o && i < list.size() && engine::Same(list[i], o);
}

bool Is(const GameObject* o, const Controller::ObjectHandle& h) {
  return o && engine::Same(h, o);
}

void ShowElement(const Controller::Objects& list, size_t i, bool shown) {
  if (i < list.size()) SetActive(list[i], shown);
}

void FlashAt(const Controller::Animators& list, size_t i) {
  if (const auto* a = At(list, i)) Flash(*a);
}

// The item's name, damage, attack speed and boss damage, one a line.
std::string ItemStatLines(const core::Item& item) {
  return std::string(core::ItemKindName(item.kind)) + "\n" + std::to_string(item.Damage()) + "\n" +
         std::to_string(item.AttackSpeed()) + "%\n" + std::to_string(item.BossDamage());
}

// Bare numbers, critical first. The info panel and the recipe book both print this, so a change of
// the line order shows in both.
std::string ItemCriticalLines(const core::Item& item) {
  return std::to_string(item.Critical()) + "\n" + std::to_string(item.CriticalDamage());
}

}  // namespace

// ---- pausing ----

void Controller::PauseBattle() {
  match::IngameManager* m = Manager();
  // Online nothing pauses; a battle already stopped is not the menus' pause.
  if (!m || m->multi || m->gameOver) return;
  // The time scale and gameOver change together here and are restored together in ResumeBattle;
  // menuPaused_ records that this stop belongs to a menu. A second menu opened meanwhile returns
  // above, because gameOver is already set, and leaves the flag standing.
  engine()->SetTimeScale(0.0f);
  m->gameOver = true;
  menuPaused_ = true;
}

void Controller::ResumeBattle() {
  match::IngameManager* m = Manager();
  if (!m || !menuPaused_) return;
  // Callers hide their own menu before calling, otherwise it would be found open here and the
  // battle would stay paused. With two menus open, the one closed last resumes.
  if (Shown(gameMenu) || Shown(questMenu) || Shown(recipeMenu)) return;
  // Cleared before the test for an ended run, so the menu's claim on the pause is over in either
  // case.
  menuPaused_ = false;
  // A run that ended under the menu stays ended.
  if (Shown(m->gameOverMenu) || Shown(m->clearMenu)) return;
  // The chosen speed is restored rather than 1: a player who picks 2 while a menu is open resumes
  // at 2.
  engine()->SetTimeScale(m->tempSpeed);
  m->gameOver = false;
}

// ---- the dispatch ----

void Controller::Dispatch(GameObject* target, engine::Vec2 screen) {
  // Each group both tests and acts, so the short-circuit is what keeps a tap from running two
  // rows. The null test must come first because the rows read the target, and a group without a
  // manager returns false, which lets the tap fall through to the board.
  if (target &&
      (MainButtonRows(target) || MenuRows(target) || PanelRows(target) || NamedRows(target)))
    return;
  // Nothing claimed it: the board.
  BoardTap(screen);
}

// The main buttons.
bool Controller::MainButtonRows(GameObject* target) {
  match::IngameManager* m = Manager();
  if (!m) return false;
  // Every matching branch runs on to the shared sound at the end; the final else leaves before it,
  // so an unmatched target makes no noise here.
  if (SummonButton.Is(target)) {
    SummonButton.Play("Push");
    m->SummonTower();
  } else if (DragonButton.Is(target)) {
    DragonButton.Play("Push");
    m->SummonDragon();
  } else if (SellButton.Is(target)) {
    if (sellMode) {
      SellButton.Play("Up");
      sellMode = false;
    } else {
      SellButton.Play("Down");
      sellMode = true;
      m->ShowNotice("판매할 챔피언을 선택하세요.");
      // Sell and upgrade modes exclude each other: switching one on releases the other's button
      // and clears its flag. The upgrade branch below mirrors this.
      if (upgradeMode) {
        UpgradeButton.Play("Up");
        upgradeMode = false;
      }
    }
    // The selection is dropped when the mode goes off as well as when it goes on, so no champion
    // stays selected across a change of mode.
    DeselectTower();
  } else if (UpgradeButton.Is(target)) {
    if (upgradeMode) {
      UpgradeButton.Play("Up");
      upgradeMode = false;
    } else {
      UpgradeButton.Play("Down");
      m->ShowNotice("승급할 두 챔피언을 선택하세요.");
      upgradeMode = true;
      if (sellMode) {
        SellButton.Play("Up");
        sellMode = false;
      }
    }
    DeselectTower();
  } else {
    return false;
  }
  PlayButtonSound();
  return true;
}

// The settings menu, the game-over and clear menus, the draft's minimise button
// and the dialogs.
bool Controller::MenuRows(GameObject* target) {
  match::IngameManager* m = Manager();
  if (!m) return false;
  // Button, dialog and animator numbers differ: button 1 opens dialog 2, button 3 opens dialog 1,
  // and the close button has no animator, so button 3 flashes animator 2.
  if (IsElement(target, gameMenuButtons, 0)) {
    ShowElement(dialogs, 0, true);
    FlashAt(gameMenuButtonAnimators, 0);
  } else if (IsElement(target, gameMenuButtons, 1)) {
    ShowElement(dialogs, 2, true);
    FlashAt(gameMenuButtonAnimators, 1);
  } else if (IsElement(target, gameMenuButtons, 2)) {
    // Hiding comes first, since ResumeBattle refuses while this menu is still shown.
    SetActive(gameMenu, false);
    ResumeBattle();
  } else if (IsElement(target, gameMenuButtons, 3)) {
    ShowElement(dialogs, 1, true);
    FlashAt(gameMenuButtonAnimators, 2);
  } else if (IsElement(target, gameOverButtons, 0)) {
    ContinueButton();
  } else if (IsElement(target, gameOverButtons, 1)) {
    ShowElement(dialogs, 1, true);
    FlashAt(gameOverButtonAnimators, 1);
  } else if (IsElement(target, gameOverButtons, 2)) {
    ShowElement(dialogs, 2, true);
    FlashAt(gameOverButtonAnimators, 2);
  } else if (IsElement(target, gameOverButtons, 3)) {
    // Child 0 decides the direction, children 0 to 4 are switched, and renderer 0 shows the
    // result. The clear menu below switches only 0 to 3 and uses renderer 4.
    Minimize(m->gameOverMenu.get(), 0, 0, 4, 0);
  } else if (IsElement(target, clearButtons, 0)) {
    ShowElement(dialogs, 1, true);
    FlashAt(clearButtonAnimators, 0);
  } else if (IsElement(target, clearButtons, 1)) {
    ShowElement(dialogs, 2, true);
    FlashAt(clearButtonAnimators, 1);
  } else if (IsElement(target, clearButtons, 2)) {
    Minimize(m->clearMenu.get(), 0, 0, 3, 4);
  } else if (Is(target, champPickButton)) {
    MinimizeDraft();
  } else if (IsElement(target, dialogButtons, 0)) {
    // The room is left before the quit is requested; in a one-player battle this does nothing.
    LeaveRoom();
    engine()->app().Quit();
  } else if (IsElement(target, dialogButtons, 1)) {
    // A "no" only hides its dialog. The menu beneath stays open, so the battle is not resumed
    // here.
    ShowElement(dialogs, 0, false);
  } else if (IsElement(target, dialogButtons, 2)) {
    // The scene name is built from the current stage, so stage 3 reloads "Ingame3".
    LoadBattleScene("Ingame" + std::to_string(m->Stage()), true);
  } else if (IsElement(target, dialogButtons, 3)) {
    ShowElement(dialogs, 1, false);
  } else if (IsElement(target, dialogButtons, 4)) {
    LoadBattleScene("MainMenu", true);
  } else if (IsElement(target, dialogButtons, 5)) {
    ShowElement(dialogs, 2, false);
  } else {
    return false;
  }
  PlayButtonSound();
  return true;
}

// The buttons that open menus, the info panel's buttons, the wait screen and the speed.
bool Controller::PanelRows(GameObject* target) {
  match::IngameManager* m = Manager();
  if (!m) return false;
  // The recipe book, the settings menu and the quest menu pause the battle as they open.
  const std::pair<const ObjectHandle*, const ObjectHandle*> opens[] = {
      {&skipButton, &recipeMenu}, {&settingButton, &gameMenu}, {&questButton, &questMenu}};
  // Runs parallel to the table above: entry i must belong to the same button in both, because one
  // index serves the two.
  const engine::Handle<engine::Animator>* flashes[] = {&skipAnimator, &settingAnimator,
                                                       &questAnimator};
  for (size_t i = 0; i < 3; ++i)
    if (Is(target, *opens[i].first)) {
      PauseBattle();
      SetActive(*opens[i].second, true);
      PlayButtonSound();
      Flash(*flashes[i]);
      return true;
    }
  // A tap on the quest menu itself closes it. The help box is hidden too, so it does not reappear
  // with the next opening.
  if (Is(target, questMenu)) {
    SetActive(questHelpBox, false);
    SetActive(questMenu, false);
    ResumeBattle();
  } else if (Is(target, itemImageButton)) {
    // The tap is used up even when there is no champion, no weapon or a weapon of kind None; then
    // nothing opens. This row plays no button sound.
    if (GameObject* selected = SelectedTower())
      if (const auto* tower = selected->GetComponent<core::TowerBase>())
        if (const auto& item = tower->Weapon(); item && item->kind != core::ItemKind::None)
          ShowItemInfo(*item);
    return true;
  } else if (Is(target, soundButton)) {
    // A missing setting counts as on, so the first tap without a stored value turns the sound off.
    if (engine()->prefs().GetInt("Sound", 1) != 0) {
      m->SoundOff();
    } else {
      m->SoundOn();
    }
  } else if (Is(target, recipeMenu)) {
    // The texts are emptied on closing so that the next opening does not start with the item read
    // last. The back key does the same in Keys.
    for (const auto& t : recipeTexts) SetText(t, "");
    SetActive(recipeMenu, false);
    ResumeBattle();
  } else if (IsElement(target, iconButtons, 0) || IsElement(target, iconButtons, 1) ||
             IsElement(target, iconButtons, 2) || IsElement(target, iconButtons, 3)) {
    for (size_t k = 0; k < 4; ++k)
      if (IsElement(target, iconButtons, k)) ShowElement(iconInfoBoxes, k, true);
  } else if (IsElement(target, iconButtons, 4)) {
    // Icons 4 and 5 become skill indexes 0 and 1; both share one info box, unlike the four
    // tooltips above.
    ShowSkillInfo(0);
  } else if (IsElement(target, iconButtons, 5)) {
    ShowSkillInfo(1);
  } else if (Is(target, questHelpButton)) {
    SetActive(questHelpBox, !Shown(questHelpBox));
  } else if (Is(target, waitButton)) {
    // Online this only sets the time scale and posts a notice: gameOver and the wait menu are left
    // as they are, hence the early return past the one-player start.
    if (m->multi) {
      engine()->SetTimeScale(m->tempSpeed);
      PlayButtonSound();
      m->ShowNotice("매칭을 시도합니다...");
      return true;
    }
    // The start of the battle: the set-up's pause ends here.
    engine()->SetTimeScale(m->tempSpeed);
    // Set directly because ResumeBattle would do nothing here: it lifts only a pause that
    // PauseBattle made.
    m->gameOver = false;
    SetActive(waitMenu, false);
    m->ShowNotice("챔피언을 소환하고 배치하세요.");
  } else if (Is(target, m->exitButton)) {
    LeaveRoom();
    if (engine()->HasScene("MainMenu")) {
      engine()->SetTimeScale(m->tempSpeed);
      engine()->LoadScene("MainMenu");
    } else {
      engine()->LogError("the scene \"MainMenu\" is not registered");
    }
  } else if (Is(target, randomCardButton)) {
    // Testing and switching start at child 1, so child 0 of the card menu keeps its state when the
    // menu is collapsed.
    Minimize(m->randomCardMenu.get(), 1, 1, 5, 1);
  } else if (Is(target, goldChampButton)) {
    Minimize(m->selectGoldChampMenu.get(), 0, 0, 2, 2);
  } else if (Is(target, cardIcon)) {
    // It plays its own sound.
    m->ShowCardInfo();
    return true;
  } else if (Is(target, speedButton)) {
    CycleSpeed();
  } else {
    return false;
  }
  PlayButtonSound();
  return true;
}

// The market, the named objects, the absorbing menus, the damage meter and
// the automatic merge.
bool Controller::NamedRows(GameObject* target) {
  match::IngameManager* m = Manager();
  if (!m) return false;
  // Several objects can share one of these names; a component on the object then tells which entry
  // was tapped. If that component is absent, the tap is still used up but selects nothing.
  const std::string& name = target->name();
  // The market's minimise button comes first.
  if (const ChampionMarket* market = m->championMarket.get();
      market && m->championMarket && !market->buttons.empty() && Is(target, market->buttons[0])) {
    const engine::Transform& t = m->championMarket->transform();
    // Child 1 stands for the open market: active means hide, inactive means show. With fewer than
    // two children the market counts as closed and ShowMarket is called.
    if (t.childCount() > 1 && t.GetChild(1)->activeSelf()) {
      m->championMarket->HideMarket();
    } else {
      m->championMarket->ShowMarket();
    }
    PlayButtonSound();
    return true;
  }
  if (name == "MarketBuy") {
    if (const auto* index = target->GetComponent<core::Index>(); index && m->championMarket)
      m->championMarket->BuyTower(index->IndexValue());
    PlayButtonSound();
    return true;
  }
  if (name == "MarketItem") {
    // Only the entry named "MarketBuy" buys. This one answers with the failure sound and a notice
    // in place of the button sound.
    Play(m->failSound);
    m->ShowNotice("챔피언은 순서대로 구매할 수 있습니다.");
    return true;
  }
  if (name == "RecipeItem") {
    // The item carried by the template `items`[its Index value].
    if (const auto* index = target->GetComponent<core::Index>()) {
      const int32_t i = index->IndexValue();
      // The value is tested for below 0 while still signed and then against the list size; an
      // index outside the list leaves the recipe texts unchanged.
      if (i >= 0 && static_cast<size_t>(i) < m->items.size())
        if (auto item = core::CarriedItem(m->items[static_cast<size_t>(i)].get()))
          ShowRecipeText(*item);
    }
    PlayButtonSound();
    return true;
  }
  if (name == "Card") {
    PlayButtonSound();
    // Cards carry their index in a SkinItem, not in the Index component the neighbouring rows
    // read.
    if (const auto* card = target->GetComponent<core::SkinItem>())
      m->SelectCard(card->IndexValue());
    return true;
  }
  if (name == "GoldChampion") {
    PlayButtonSound();
    if (const auto* index = target->GetComponent<core::Index>())
      m->SelectGoldChampion(index->index.stored());
    return true;
  }
  if (name == "ChampionPick") {
    PlayButtonSound();
    if (const auto* index = target->GetComponent<core::Index>())
      m->ChampionPick(index->IndexValue(), target);
    return true;
  }
  // Menus absorb taps on their background.
  bool absorbed = Is(target, menuArea) || Is(target, gameMenu) || Is(target, m->gameOverMenu) ||
                  Is(target, m->randomCardMenu) || Is(target, m->selectGoldChampMenu) ||
                  Is(target, waitMenu);
  for (size_t i = 0; i < dialogs.size(); ++i) absorbed = absorbed || IsElement(target, dialogs, i);
  for (const auto& menu : m->pickMenus) absorbed = absorbed || Is(target, menu);
  // Returning true without acting keeps a tap on a menu's background from reaching BoardTap and
  // changing the board behind it. Buttons are not swallowed, because the comparison is with the
  // exact object hit, not with its parents.
  if (absorbed) return true;
  if (IsElement(target, dealMeterButtons, 0)) {
    DealMeterPage(0);
  } else if (IsElement(target, dealMeterButtons, 1)) {
    DealMeterPage(1);
  } else if (Is(target, autoUpgradeButton)) {
    m->AutoUpgradeTower();
    PlayButtonSound();
    Flash(autoUpgradeAnimator);
    return true;
  } else if (IsElement(target, autoTierButtons, 0)) {
    // The tier passed on is the button's place plus one: button 0 gives 1, button 1 gives 2.
    m->CheckAutoTier(1);
  } else if (IsElement(target, autoTierButtons, 1)) {
    m->CheckAutoTier(2);
  } else {
    return false;
  }
  PlayButtonSound();
  return true;
}

// ---- the game-over menu's continue ----

void Controller::ContinueButton() {
  // Needs no null test because MenuRows, the caller, has already checked the manager.
  match::IngameManager* m = Manager();
  // Shows one of the two texts and hides the other, so the two reasons for a refusal never stand
  // together.
  auto message = [this](size_t shown) {
    for (size_t k = 0; k < 2; ++k)
      if (const auto* t = At(resumeText, k)) SetActive(*t, k == shown);
    FlashAt(gameOverButtonAnimators, 0);
  };
  // Tested before the platform, so a continue that is used up is refused on the desktop too.
  if (m->resume) {
    message(0);
    return;
  }
  // Off the phone the mouse's continue needs no video. The desktop's pointer is the mouse
  // (the window makes it finger 0), so every continue there resumes at once.
  if (!engine()->app().isPhone()) {
    m->ResumeGame();
    return;
  }
  // When the advertisement starts, earlier refusals are cleared away and the battle is not resumed
  // at this point. Only a failure to show one leads to text 1.
  if (m->ShowRewardAd()) {
    for (const auto& t : resumeText) SetActive(t, false);
    return;
  }
  message(1);
}

// ---- minimise toggles ----

void Controller::Minimize(GameObject* menu, int testChild, int first, int last, size_t renderer) {
  if (!menu || menu->destroyed()) return;
  const engine::Transform& t = menu->transform();
  GameObject* test = testChild < t.childCount() ? t.GetChild(testChild) : nullptr;
  if (!test) return;
  // Read once before the loop, which may switch the tested child itself. All children in the range
  // follow this one value, so any that differed fall into step: with arguments 1, 1, 5, 1 and
  // child 1 active, children 1 to 5 are hidden and renderer 1 gets image 0.
  const bool hide = test->activeSelf();
  // Both ends are included, and a menu with fewer children simply ends the loop early.
  for (int i = first; i <= last && i < t.childCount(); ++i) t.GetChild(i)->SetActive(!hide);
  if (const auto* r = At(minimizeRenderers, renderer); r && *r)
    if (const std::string* image = At(minimizeImages, hide ? 0u : 1u)) (*r)->sprite = *image;
}

void Controller::MinimizeDraft() {
  match::IngameManager* m = Manager();
  if (m->pickMenus.empty() || !m->pickMenus[0]) return;
  GameObject* test = m->pickMenus[0]->transform().childCount() > 0
                         ? m->pickMenus[0]->transform().GetChild(0)
                         : nullptr;
  if (!test) return;
  // The first pick menu decides for all of them, so the menus cannot end up half open and half
  // collapsed. It must therefore exist and have a child, while later empty entries are skipped.
  const bool hide = test->activeSelf();
  for (const auto& menu : m->pickMenus) {
    if (!menu) continue;
    const engine::Transform& t = menu->transform();
    for (int i = 0; i <= 2 && i < t.childCount(); ++i) t.GetChild(i)->SetActive(!hide);
  }
  if (const auto* r = At(minimizeRenderers, 3); r && *r)
    if (const std::string* image = At(minimizeImages, hide ? 0u : 1u)) (*r)->sprite = *image;
}

// ---- leaving ----

void Controller::LeaveRoom() const {
  const match::IngameManager* m = Manager();
  // Takes the transport away from the network, online only; a one-player battle leaves the network
  // untouched.
  if (m && m->multi) engine()->network().SetTransport(nullptr);
}

void Controller::LoadBattleScene(const std::string& scene, bool interstitial) {
  match::IngameManager* m = Manager();
  // A scene that does not exist leaves the battle as it was.
  if (!engine()->HasScene(scene)) {
    engine()->LogError("the scene \"" + scene + "\" is not registered");
    return;
  }
  // The level itself counts: 9 shows no advertisement, 10 does. The manager is used untested
  // because the calls come from MenuRows, after its check.
  if (interstitial && m->Level() >= kInterstitialLevel) m->ShowInterstitialAd();
  LeaveRoom();
  // These buttons can be tapped while the battle is stopped, so the time scale of 0 is replaced by
  // the chosen speed before the new scene loads.
  engine()->SetTimeScale(m->tempSpeed);
  engine()->LoadScene(scene);
}

// ---- speed and the damage meter ----

void Controller::CycleSpeed() {
  match::IngameManager* m = Manager();
  if (!m) return;
  // The chosen speed steps on; a stopped battle keeps its time scale of 0.
  const float s = m->tempSpeed;
  size_t image = 0;
  float next = 1.0f;
  // The limits lie between the speeds, so no exact float comparison is needed: 1 is below 1.1 and
  // becomes 1.5, 1.5 is below 1.6 and becomes 2, and 2 passes both and keeps the defaults, speed 1
  // with image 0.
  if (s < 1.1f) {
    next = 1.5f;
    image = 1;
  } else if (s < 1.6f) {
    next = 2.0f;
    image = 2;
  }
  m->tempSpeed = next;
  if (!m->gameOver) engine()->SetTimeScale(next);
  if (speedRenderer)
    if (const std::string* sprite = At(speedImages, image)) speedRenderer->sprite = *sprite;
}

void Controller::DealMeterPage(int32_t k) {
  if (k < 0 || k > 1 || !dealAnimator) return;
  const size_t page = static_cast<size_t>(k);
  const size_t other = 1 - page;
  const ObjectHandle* shown = At(dealMeters, page);
  // Taken before the panel or pages change, since both branches below decide on what was visible
  // at the tap.
  const bool pageShown = shown && Shown(*shown);
  // Folded: the panel opens, and the pages are exchanged only if the other one was current. Open:
  // a tap on the current page's button folds the panel, a tap on the other's exchanges the pages
  // and leaves it open.
  if (dealAnimator->GetBool("State")) {
    dealAnimator->SetBool("State", false);
    if (pageShown) return;
  } else if (pageShown) {
    dealAnimator->SetBool("State", true);
    return;
  }
  if (const auto* o = At(dealMeters, other)) SetActive(*o, false);
  if (shown) SetActive(*shown, true);
}

// ---- item texts ----

void Controller::ShowItemInfo(const core::Item& item) {
  match::IngameManager* m = Manager();
  if (!m) return;
  SetActive(m->itemInfoBox, true);
  if (const auto* t = At(m->itemInfoTexts, 0)) SetText(*t, ItemStatLines(item));
  if (const auto* t = At(m->itemInfoTexts, 1)) SetText(*t, ItemCriticalLines(item));
  if (const auto* t = At(m->itemInfoTexts, 2)) SetText(*t, item.decription);
  // The item box takes the place of the champion info, its icons and the obstacle info, so those
  // three are hidden with it.
  SetActive(m->infoBox, false);
  SetActive(m->iconContext, false);
  SetActive(m->stoneInfoBox, false);
}

void Controller::ShowRecipeText(const core::Item& item) {
  // The book has two texts where the panel has three, so the description is appended to the stat
  // lines here.
  if (const auto* t = At(recipeTexts, 0)) SetText(*t, ItemStatLines(item) + "\n" + item.decription);
  if (const auto* t = At(recipeTexts, 1)) SetText(*t, ItemCriticalLines(item));
}

// ---- keys ----

void Controller::Keys() {
  const engine::Input& in = engine()->input();
  match::IngameManager* m = Manager();
  if (!m) return;
  if (in.GetKeyDown(engine::Key::A)) engine()->Log("level " + std::to_string(m->Level()));
  if (!in.GetKeyDown(engine::Key::Back)) return;
  // While one of these is shown the back key does nothing and makes no sound; they have to be left
  // through their own buttons.
  if (Shown(m->gameOverMenu) || Shown(m->randomCardMenu) || Shown(m->selectGoldChampMenu) ||
      Shown(waitMenu) || Shown(m->clearMenu))
    return;
  if (Shown(recipeMenu)) {
    for (const auto& t : recipeTexts) SetText(t, "");
    SetActive(recipeMenu, false);
    ResumeBattle();
  } else if (const auto* d = At(dialogs, 0); d && Shown(*d)) {
    SetActive(*d, false);
  } else if (const auto* d1 = At(dialogs, 1); d1 && Shown(*d1)) {
    SetActive(*d1, false);
  } else if (const auto* d2 = At(dialogs, 2); d2 && Shown(*d2)) {
    SetActive(*d2, false);
  } else if (Shown(gameMenu)) {
    SetActive(gameMenu, false);
    ResumeBattle();
  } else if (!Shown(questMenu)) {
    // With no dialog or pausing menu open, the back key acts as the settings button does: it
    // pauses first, then shows the menu.
    PauseBattle();
    SetActive(gameMenu, true);
  } else {
    SetActive(questMenu, false);
    ResumeBattle();
  }
  PlayButtonSound();
}

}  // namespace input
