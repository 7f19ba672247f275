/*
 * Runs a queue of four champion cards from one reset to the last purchase. ResetMarket draws the
 * images and grades and numbers the places, ShowMarket lays the cards out, and BuyTower arms and
 * then buys the front card through the battle manager. Three pieces of state move together:
 * BuyOrder is the index of the front card, animProgress holds each card's place, and the image
 * name MarketBuy marks the front card. A purchase has to advance all three, or layout, price and
 * tap target no longer agree.
 */
#include "match/champion_market.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/board_pieces.h"
#include "engine/engine.h"
#include "engine/null_safe.h"
#include "match/ingame_manager.h"

namespace match {

namespace {

// One card's grade index at one level band: `percent` below 100 draws a number from 0 to 99
// and takes `below` when the number is under `percent`, else `otherwise`; 100 takes `below`
// without a draw.
struct GradeRoll {
  // Draws 0 to 50 are under 51, so {51, 1, 0} gives grade index 1 in 51 of 100 cases and 0 in the
  // other 49.
  int32_t percent;
  int32_t below;
  int32_t otherwise;
};

// A fixed card uses no random number, so turning one into a rolled card, or the reverse, shifts
// the draws that follow it.
constexpr GradeRoll Fixed(int32_t grade) {
  return {100, grade, grade};
}

// By level band (`Level` div 10, the last row for 40 and on), then card.
constexpr std::array<std::array<GradeRoll, ChampionMarket::kCards>, 5> kGrades{{
    {{Fixed(0), Fixed(0), {51, 1, 0}, Fixed(1)}},
    {{Fixed(0), Fixed(0), {51, 1, 0}, Fixed(2)}},
    {{Fixed(0), Fixed(1), Fixed(2), {51, 3, 2}}},
    {{{51, 1, 0}, {51, 2, 1}, {26, 3, 2}, Fixed(3)}},
    {{{76, 1, 0}, {76, 2, 1}, {51, 3, 2}, {26, 4, 3}}},
}};

// The draft's ten picks; from band 3 on the fourth card may be any of the 20 roster positions.
constexpr int32_t kPicks = 10;
constexpr int32_t kRosterPositions = 20;
constexpr int32_t kWholeRosterBand = 3;
// One mark for each grade index, 0 to 4, that kGrades can yield.
constexpr int32_t kGradeMarks = 5;

constexpr const char* kBuyName = "MarketBuy";
constexpr const char* kItemName = "MarketItem";

// An empty handle is skipped; a card has one when CreateImage failed after ClearImage.
void Rename(const ChampionMarket::ObjectHandle& o, const char* name) {
  if (o) o->SetName(name);
}

}  // namespace

void ChampionMarket::Describe(engine::Describer<ChampionMarket>& d) {
  d.Field("buttons", &ChampionMarket::buttons)
      .Field("minimizeButtonRenderer", &ChampionMarket::minimizeButtonRenderer)
      .Field("items", &ChampionMarket::items)
      .Field("champImages", &ChampionMarket::champImages)
      .Field("animators", &ChampionMarket::animators)
      .Field("imageVector", &ChampionMarket::imageVector)
      .Field("allChamps", &ChampionMarket::allChamps)
      .Field("animProgress", &ChampionMarket::animProgress)
      .Field("initialPos", &ChampionMarket::initialPos);
  d.Method("ResetMarket", &ChampionMarket::ResetMarket)
      .Method("ShowMarket", &ChampionMarket::ShowMarket)
      .Method("HideMarket", &ChampionMarket::HideMarket)
      .Method("BuyTower", &ChampionMarket::BuyTower)
      .Method("ClearImage", &ChampionMarket::ClearImage)
      .Method("CreateImage", &ChampionMarket::CreateImage)
      .Method("SetGrades", &ChampionMarket::SetGrades)
      .Method("GetGrades", &ChampionMarket::GetGrades);
}

void IngameManager::DescribeMarket(engine::Describer<IngameManager>& d) {
  d.Field("championMarket", &IngameManager::championMarket);
}

void ChampionMarket::Awake() {
  SetBuyOrder(0);
}

void ChampionMarket::ResetMarket() {
  engine::Engine& e = *engine();
  IngameManager* m = ManagerOf(e);
  // 1.
  ClearImage();
  // Back to the first card, so the price starts at 10 again and ShowMarket lays out all four.
  SetBuyOrder(0);
  // 2.
  const int32_t band = m ? m->Level() / 10 : 0;
  // 3. Images.
  for (int32_t i = 0; i < kCards; ++i) {
    // Either branch uses one draw per card, and the draws are independent, so the same champion
    // can appear on several cards.
    if (i == kCards - 1 && band >= kWholeRosterBand) {
      CreateImage(i, e.random().Range(0, kRosterPositions));
    } else {
      const int32_t r = e.random().Range(0, kPicks);
      CreateImage(i, m ? m->GetPicks(r) : 0);
    }
  }
  // 4. Grades, card by card.
  const auto& row = kGrades[static_cast<size_t>(std::clamp(band, 0, 4))];
  // Bands past the table were clamped to its last row: level 57 is band 5 and uses row 4. Level 35
  // uses row 3, where the first three cards draw and the fourth is fixed at grade index 3.
  for (int32_t i = 0; i < kCards; ++i) {
    const GradeRoll& roll = row[static_cast<size_t>(i)];
    int32_t grade = roll.below;
    if (roll.percent < 100)
      grade = e.random().Range(0, 100) < roll.percent ? roll.below : roll.otherwise;
    SetGrades(i, grade);
  }
  // 5.
  for (size_t i = 0; i < static_cast<size_t>(kCards); ++i) {
    // Gives 3, 2, 1, 0 from the front card to the last; BuyTower counts these up from here.
    animProgress[i] = 3 - static_cast<int32_t>(i);
    PlayState(i);
  }
  // 6.
  Rename(champImages[0], kBuyName);
}

void ChampionMarket::ShowMarket() {
  const int32_t b = BuyOrder();
  // 1.
  for (int32_t j = std::max(b, 0); j < kCards; ++j) {
    // Places count from the front card, not from card 0: with one card bought, card 1 takes
    // initialPos[0] and card 3 takes initialPos[2].
    const auto card = static_cast<size_t>(j);
    if (card >= items.size() || !items[card]) continue;
    const float y = animProgress[card] == kArmed ? kArmedY : kQueueY;
    items[card]->transform().SetLocalPosition({initialPos[static_cast<size_t>(j - b)], y, 0.0f});
  }
  // 2.
  if (b > 0 && b <= kCards) {
    // Also needed at b = 4, where the loop above places no card but the fourth still has to leave
    // the view.
    const auto last = static_cast<size_t>(b - 1);
    if (last < items.size() && items[last]) items[last]->transform().SetLocalPosition(kParked);
  }
  // 3.
  const engine::Transform& t = transform();
  // Starts at 1 because HideMarket never turns child 0 off.
  for (int i = 1; i < t.childCount(); ++i) t.GetChild(i)->SetActive(true);
  if (minimizeButtonRenderer && !minimizeImages.empty())
    minimizeButtonRenderer->sprite = minimizeImages[0];
}

void ChampionMarket::HideMarket() {
  // BuyOrder and the state numbers are left alone, so a card armed before minimising is still
  // armed when the market opens again.
  const engine::Transform& t = transform();
  for (int i = 1; i < t.childCount(); ++i) t.GetChild(i)->SetActive(false);
  if (minimizeButtonRenderer && minimizeImages.size() > 1)
    minimizeButtonRenderer->sprite = minimizeImages[1];
}

void ChampionMarket::BuyTower(int32_t kind) {
  IngameManager* m = ManagerOf(*engine());
  const int32_t b = BuyOrder();
  // Every card is bought: nothing is left to arm or buy.
  if (!m || b < 0 || b >= kCards) return;
  const auto card = static_cast<size_t>(b);
  // 1. The first tap arms the card.
  if (animProgress[card] != kArmed) {
    // Arming does not look at the gold, so a player who has too little is told on the second tap.
    animProgress[card] = kArmed;
    PlayState(card);
    m->ShowNotice("한번 더 터치하면 챔피언을 구매합니다.");
    return;
  }
  // 2.
  const int32_t price = 10 * b + 10;
  // The card stays armed on this path, so one tap buys it once there is enough gold.
  if (m->Gold() < price) {
    engine::Play(m->failSound);
    m->ShowNotice("골드가 부족합니다 !!");
    return;
  }
  // 3. No free waiting place: SpawnTower has told the player; the card stays armed.
  if (!m->SpawnTower(GetGrades(b), kind)) return;
  // 4.
  m->SetGold(m->Gold() - price);
  Rename(champImages[card], kItemName);
  SetBuyOrder(b + 1);
  if (b + 1 < kCards) Rename(champImages[card + 1], kBuyName);
  // 5.
  for (size_t i = 0; i < static_cast<size_t>(kCards); ++i) {
    // All cards move up one place: with the front card armed, 4, 2, 1, 0 becomes 5, 3, 2, 1 and
    // card 1 is in front at 3. Arming and buying that one gives 6, 5, 3, 2, where the 6 is past
    // kBought and is not played.
    ++animProgress[i];
    if (animProgress[i] <= kBought) PlayState(i);
  }
}

void ChampionMarket::ClearImage() {
  for (auto& image : champImages) {
    if (image) engine()->Destroy(image);
    // The slot is emptied but not removed, since images are reached by card index.
    image.reset();
  }
}

void ChampionMarket::CreateImage(int32_t index, int32_t kind) {
  engine::Engine& e = *engine();
  if (index < 0 || index >= kCards || static_cast<size_t>(index) >= items.size() ||
      !items[static_cast<size_t>(index)]) {
    e.LogError("CreateImage: no card holder " + std::to_string(index));
    return;
  }
  if (kind < 0 || static_cast<size_t>(kind) >= allChamps.size() ||
      !allChamps[static_cast<size_t>(kind)]) {
    e.LogError("CreateImage: no market image of roster position " + std::to_string(kind));
    return;
  }
  auto image =
      e.Instantiate(*allChamps[static_cast<size_t>(kind)], items[static_cast<size_t>(index)].get());
  image->SetName(kItemName);
  // Relative to the card holder, its parent, so the image moves along when ShowMarket places the
  // holder.
  image->transform().SetLocalPosition(imageVector);
  champImages[static_cast<size_t>(index)] = image;
}

void ChampionMarket::SetGrades(int32_t index, int32_t value) {
  if (index < 0 || index >= kCards) return;
  // Stored before the holder is looked up, so BuyTower gets the grade even when there is no mark
  // to show.
  grades.Set(static_cast<size_t>(index), value);
  if (static_cast<size_t>(index) >= items.size() || !items[static_cast<size_t>(index)]) return;
  const engine::Transform& t = items[static_cast<size_t>(index)]->transform();
  for (int k = 0; k < kGradeMarks && k < t.childCount(); ++k) t.GetChild(k)->SetActive(k == value);
}

// The 0 returned for a bad index looks the same as the lowest grade.
int32_t ChampionMarket::GetGrades(int32_t index) const {
  return index >= 0 && index < kCards ? grades.Get(static_cast<size_t>(index)) : 0;
}

void ChampionMarket::PlayState(size_t card) {
  // Without an animator only the animation is lost; the card's number still steers ShowMarket and
  // BuyTower.
  if (card < animators.size() && animators[card])
    animators[card]->Play("State" + std::to_string(animProgress[card]));
}

}  // namespace match
