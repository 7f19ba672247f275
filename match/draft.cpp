/*
 * Turns taps on champion cards into the battle's summon pools, then hands out the mastery gifts.
 * PickChampion finds the shown card of a roster position and passes it to ChampionPick, which
 * keeps the first pick of a pair in ChampPick and completes the pair on the second. PickOrder
 * counts the finished pairs and so also selects the open panel. After the fifth pair, pools and
 * picks are copied into the shared Global, from which IngameManager::Start restores them on a
 * restart.
 */
#include "match/draft.h"

#include <string>

#include "core/board_pieces.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/game_services.h"
#include "engine/render.h"
#include "match/ingame_manager.h"
#include "meta/mastery.h"

namespace match {

namespace {

constexpr int32_t kPairs = 5;

// Item templates of the mastery gifts (`items` by item index).
constexpr size_t kRegenerationElixir = 28;
constexpr size_t kBiscuit = 27;

// The config key of the game-services event counting drafts of a kind.
std::string DraftEventKey(core::Champion c) {
  return std::string("services.event.draft.") + core::ChampionClass(c);
}

// Image 1 marks a card as the pending first pick and image 0 takes the mark off; a card without a
// sprite renderer is left alone.
void ShowPickImage(const IngameManager& m, engine::GameObject* card, size_t image) {
  auto* frame = card ? card->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (frame && image < m.pickImages.size()) frame->sprite = m.pickImages[image];
}

}  // namespace

void ChampPick::Start() {
  engine::Engine& e = *engine();
  const engine::GameObject* menuScreen = core::G(e).championPick.get();
  // A screen that is itself the registered one has no source, so it does not copy its own cards.
  const ChampPick* source =
      menuScreen && menuScreen != &gameObject() ? menuScreen->GetComponent<ChampPick>() : nullptr;
  for (size_t i = 0; i < champs.size(); ++i) {
    engine::GameObject* placeholder = champs[i] ? champs[i].get() : nullptr;
    if (!placeholder) continue;
    const engine::GameObject* original =
        source && i < source->champs.size() ? source->champs[i].get() : nullptr;
    if (!original) {
      placeholder->SetName("ChampionPick");
      continue;
    }
    const engine::Transform& at = placeholder->transform();
    auto copy = e.Instantiate(*original, at.position(), at.rotation(), at.parent());
    copy->SetName("ChampionPick");
    // Destroyed only after the copy has taken its position, rotation and parent; the list is then
    // pointed at the copy.
    e.Destroy(placeholder);
    champs[i] = copy;
  }
}

void IngameManager::ChampionPick(int32_t index, engine::GameObject* card) {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  const int32_t r = PickOrder();
  if (r < 0 || r >= kPairs) return;  // the draft is over
  // All five grades must exist: position 7 uses templates 35 to 39, so at least 40 are needed.
  if (index < 0 || index >= kRosterSize ||
      g.champions.size() < static_cast<size_t>(5 * (index + 1))) {
    e.LogError("ChampionPick: no champion templates for roster position " + std::to_string(index));
    return;
  }
  // Tested before the empty case; `index` is at least 0 here, so it cannot match the -1 that means
  // no pending pick.
  if (index == ChampPick()) {
    SetChampPick(-1);
    ShowPickImage(*this, card, 0);
    return;
  }
  if (ChampPick() == -1) {
    SetChampPick(index);
    ShowPickImage(*this, card, 1);
    return;
  }

  // The second pick completes pair r.
  const int32_t first = ChampPick();
  Objects* pools[] = {&grade1, &grade2, &grade3, &grade4, &grade5};
  for (size_t n = 0; n < 5; ++n) {
    Objects& pool = *pools[n];
    // Resizing keeps the entries of earlier pairs, and the length of 10 leaves slots for the later
    // ones.
    pool.resize(2 * kPairs);
    // With r = 1, first = 3 and index = 7, grade1 gets templates 15 and 35 at entries 2 and 3, and
    // grade3 gets 17 and 37. `first` passed the range check on its own tap.
    pool[static_cast<size_t>(2 * r)] = g.champions[static_cast<size_t>(5 * first) + n];
    pool[static_cast<size_t>(2 * r + 1)] = g.champions[static_cast<size_t>(5 * index) + n];
  }
  SetPicks(2 * r, first);
  SetPicks(2 * r + 1, index);
  // Cleared so that the next panel begins without a pending pick.
  SetChampPick(-1);
  auto showPanel = [this](int32_t panel, bool show) {
    if (panel < static_cast<int32_t>(pickMenus.size()) && pickMenus[static_cast<size_t>(panel)])
      pickMenus[static_cast<size_t>(panel)]->SetActive(show);
  };
  showPanel(r, false);
  SetPickOrder(r + 1);
  if (r + 1 < kPairs) return showPanel(r + 1, true);

  // The draft is finished: it is kept for a restart.
  g.pick = true;
  g.tempG1 = grade1;
  // IngameManager::Start fills towerScripts from grade1 in the same way on a restart but sends no
  // events, so a draft is counted when it is made, not each time it is reused.
  for (size_t i = 0; i < towerScripts.size(); ++i) {
    engine::GameObject* t = i < grade1.size() && grade1[i] ? grade1[i].get() : nullptr;
    core::TowerBase* tower = t ? t->GetComponent<core::TowerBase>() : nullptr;
    towerScripts[i] = engine::Handle<core::TowerBase>(tower);
    if (!tower || !g.authenticated || RosterPosition(core::ChampionIndex(tower->champ)) < 0)
      continue;
    const std::string key = DraftEventKey(tower->champ);
    if (e.config().Has(key)) {
      engine::Services(e).IncrementEvent(e.config().Get(key), 1);
    } else {
      e.LogError("ChampionPick: no draft event identifier '" + key + "' in the configuration");
    }
  }
  g.tempG2 = grade2;
  g.tempG3 = grade3;
  g.tempG4 = grade4;
  g.tempG5 = grade5;
  g.picks = picks;
  // Reads the champion kinds from grade1, so the pool has to be complete by now.
  if (randomCard) BuildGoldChampionCards(-2.25f);
  if (!pickMenus.empty() && pickMenus[0]) {
    // The panels were hidden one by one; this hides the screen that holds them.
    if (engine::GameObject* screen = pickMenus[0]->transform().parent()) screen->SetActive(false);
  }
  ShowNotice(multi ? "빠른 매칭을 통해 게임을 시작하세요." : "터치를 이용해 전장을 확인하세요.");
  // A restart skips this method, so IngameManager::Start makes the same call after restoring a
  // kept draft.
  GiveMasteryStartBonuses();
}

void IngameManager::PickChampion(int32_t index) {
  const int32_t r = PickOrder();
  engine::GameObject* panel =
      r >= 0 && r < static_cast<int32_t>(pickMenus.size()) && pickMenus[static_cast<size_t>(r)]
          ? pickMenus[static_cast<size_t>(r)].get()
          : nullptr;
  if (panel && panel->activeInHierarchy()) {
    for (engine::GameObject* card : panel->transform().children()) {
      const auto* value = card->GetComponent<core::Index>();
      // The name is the one ChampPick::Start gives the cards, and the Index value ties a card to
      // its roster position; hidden cards do not count.
      if (card->activeInHierarchy() && card->name() == "ChampionPick" && value &&
          value->IndexValue() == index)
        return ChampionPick(index, card);
    }
  }
  // Also reached when PickOrder has no panel or its panel is hidden.
  engine()->LogError("PickChampion: no draft card of roster position " + std::to_string(index) +
                     " is shown");
}

void IngameManager::GiveMasteryStartBonuses() {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  // Without a mastery record each level reads as 0, so no bonus is given.
  auto level = [&g](int32_t index) { return g.mastery ? g.mastery->GetMastery(index) : 0; };
  // Gifts appear at the waiting area shifted by itemVector, or at itemVector alone when there is
  // no waiting area.
  const engine::Vec3 at =
      (watingPositions ? watingPositions->transform().position() : engine::Vec3{}) + g.itemVector;
  // A gift that cannot be made (no template) is logged; its bonus gives and takes nothing.
  auto gift = [&](size_t item) {
    if (item < items.size() && items[item]) {
      e.Instantiate(*items[item], at, g.zeroRotation);
      return true;
    }
    e.LogError("GiveMasteryStartBonuses: no item template " + std::to_string(item));
    return false;
  };
  // The level is tested first because gift() creates the item as a side effect.
  if (level(9) >= 1 && gift(kRegenerationElixir))
    ShowNotice("영약 배달 : 재생성의 영약을 지급받았습니다.");
  if (int32_t m = level(10); m >= 1) {
    // Mastery level 3 adds 15 gold.
    SetGold(Gold() + 5 * m);
    ShowNotice("금수저 : 초기 골드 +" + std::to_string(5 * m));
  }
  if (int32_t m = level(12); m >= 1 && gift(kBiscuit)) {
    // The biscuit's price of 20 falls by 5 per level: level 1 takes 15 gold and level 3 takes 5.
    // It is charged only if gift() made the item.
    SetGold(Gold() + 5 * m - 20);
    ShowNotice("비스킷 배달 : " + std::to_string(20 - 5 * m) +
               "골드를 지불해 비스킷을 지급받았습니다.");
  }
}

}  // namespace match
