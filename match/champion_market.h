// The champion market of a battle with the market rule: four champion cards a level, bought
// front card first. The first tap on the front card arms it, the second buys it; each purchase
// costs 10 gold more than the one before (10, 20, 30, 40). The level start renews and shows
// the market; the touch controller buys and toggles it; the battle manager's SpawnTower
// creates the champion bought.
//
// The cards' places: a card's state number is 3 at the front of the queue, 2, 1 and 0 further
// back, 4 armed and 5 bought (a bought card's number goes on rising, unplayed). Each number is
// the animator state "State" + number, whose position keys lay the card out: state s (0 to 3)
// at the horizontal place `initialPos`[3 - s] and height kQueueY, armed at the front place
// raised to kArmedY, bought out of view (kParked). ShowMarket lays the cards out by hand the
// same way, so opening a minimised market keeps what the animations showed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/masked.h"
#include "engine/animation.h"
#include "engine/object.h"
#include "engine/render.h"

namespace match {

class ChampionMarket : public engine::Behaviour {
  RANDEF_COMPONENT(ChampionMarket, engine::Behaviour)
 public:
  using ObjectHandle = engine::Handle<engine::GameObject>;
  using Objects = std::vector<ObjectHandle>;

  static constexpr int kCards = 4;
  static constexpr float kQueueY = -5.29523f;
  static constexpr float kArmedY = -4.95f;
  static constexpr engine::Vec3 kParked{0.0f, 20.0f, 0.0f};
  static constexpr int32_t kArmed = 4;
  static constexpr int32_t kBought = 5;

  // ---- scene ----
  Objects buttons;  // element 0: the minimise button
  engine::Handle<engine::SpriteRenderer> minimizeButtonRenderer;
  std::vector<std::string> minimizeImages;  // 0 while open, 1 while minimised
  // The card holders, front card first; each has five grade marks as its children 0 to 4.
  Objects items;
  std::vector<engine::Handle<engine::Animator>> animators;  // one per card
  // One market image template per roster position, each carrying an Index of that position.
  Objects allChamps;

  // ---- construction ----
  Objects champImages = Objects(kCards);  // the champion image on each card
  core::MaskedArray grades{kCards};       // grade index of each card (0 is grade 1)
  core::MaskedInt buyOrder;               // cards bought since the last reset
  engine::Vec3 imageVector{0.0f, 5.25f, -0.05f};
  std::vector<int32_t> animProgress = std::vector<int32_t>(kCards, 0);
  std::vector<float> initialPos{1.832988f, 0.038988f, -1.586012f, -3.211012f};

  static void Describe(engine::Describer<ChampionMarket>& d);
  void Awake() override;

  int32_t BuyOrder() const { return buyOrder.Get(); }
  void SetBuyOrder(int32_t v) { buyOrder.Set(v); }

  // Four new cards from the draft (the fourth from the whole roster from level 30 on), their
  // grades rising with the level; the draws come in this order: the images, then the grades
  // card by card.
  void ResetMarket();
  // Lays the unbought cards out from `BuyOrder` and the state numbers, parks the last card
  // bought and shows the market.
  void ShowMarket();
  // Minimises the market: only child 0 stays shown.
  void HideMarket();
  // A tap on the front card's image, `kind` being its roster position: the first arms the
  // card, the second buys it. Once all four are bought it does nothing.
  void BuyTower(int32_t kind);
  // Destroys every card image.
  void ClearImage();
  // The image of roster position `kind` on card `index`.
  void CreateImage(int32_t index, int32_t kind);
  // Card `index` takes grade index `value` and shows its grade mark. Out of range: nothing.
  void SetGrades(int32_t index, int32_t value);
  int32_t GetGrades(int32_t index) const;

 private:
  void PlayState(size_t card);
};

}  // namespace match
