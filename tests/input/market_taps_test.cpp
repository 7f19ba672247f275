// The market's taps: its cards and its minimise button, as a player's finger reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/champion_market.h"
#include "touch_fixture.h"

namespace {

using engine::GameObject;
using match::ChampionMarket;
using touch_test::Touch;

content::BattleRules MarketRules() {
  content::BattleRules r;
  r.scene = "Ingame1";
  r.stage = 1;
  r.reverageRule = true;
  return r;
}

// The market stage after the draft and the first level start.
struct MarketTouch {
  MarketTouch() {
    t.Start();
    t.e().StepFixed(4);  // the first level start shows the cards
    t.m().SetGold(500);
    t.e().trace().ClearLines();
  }
  ChampionMarket& market() { return *t.m().championMarket; }
  GameObject& Card(int i) { return *market().champImages[static_cast<size_t>(i)]; }
  bool Told(const std::string& text) {
    auto n = t.Notices();
    return std::find(n.begin(), n.end(), text) != n.end();
  }
  Touch t{MarketRules()};
};

TEST(MarketTaps, TheFrontCardIsArmedThenBoughtAndTheOthersWaitTheirTurn) {
  MarketTouch k;
  ASSERT_TRUE(k.market().transform().GetChild(1)->activeSelf());
  EXPECT_EQ(k.Card(0).name(), "MarketBuy");

  // A card further back: refused, with the fail sound.
  k.t.Tap(&k.Card(2));
  EXPECT_TRUE(k.Told("챔피언은 순서대로 구매할 수 있습니다."));
  const auto sounds = k.t.Sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "failSound"), sounds.end());
  EXPECT_EQ(k.market().BuyOrder(), 0);

  k.t.Tap(&k.Card(0));
  EXPECT_TRUE(k.Told("한번 더 터치하면 챔피언을 구매합니다."));
  EXPECT_EQ(k.t.m().Gold(), 500);
  k.t.Tap(&k.Card(0));
  EXPECT_EQ(k.t.m().Gold(), 490);
  EXPECT_EQ(k.market().BuyOrder(), 1);
  EXPECT_EQ(k.Card(0).name(), "MarketItem");
  EXPECT_EQ(k.Card(1).name(), "MarketBuy");
  EXPECT_TRUE(k.t.m().wating[0]);
}

TEST(MarketTaps, MinimiseAndReopenKeepTheCardsAndTheirLayout) {
  MarketTouch k;
  k.t.Tap(&k.Card(0));
  k.t.Tap(&k.Card(0));
  k.t.Tap(&k.Card(1));  // armed
  std::vector<engine::Vec3> places;
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    places.push_back(k.market().items[static_cast<size_t>(i)]->transform().localPosition());
    names.push_back(k.Card(i).name());
  }
  GameObject& button = *k.market().buttons[0];

  k.t.Tap(&button);
  for (int i = 1; i < k.market().transform().childCount(); ++i)
    EXPECT_FALSE(k.market().transform().GetChild(i)->activeSelf()) << i;
  EXPECT_TRUE(button.activeInHierarchy());
  EXPECT_EQ(k.market().minimizeButtonRenderer->sprite, k.market().minimizeImages[1]);
  // A tap where the cards were reaches the board, not a card.
  k.t.Tap(k.t.OnScreen(k.Card(1)));
  EXPECT_EQ(k.market().BuyOrder(), 1);

  k.t.Tap(&button);
  EXPECT_EQ(k.market().minimizeButtonRenderer->sprite, k.market().minimizeImages[0]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(k.market().items[static_cast<size_t>(i)]->transform().localPosition(),
              places[static_cast<size_t>(i)])
        << i;
    EXPECT_EQ(k.Card(i).name(), names[static_cast<size_t>(i)]) << i;
  }
  // Still armed: the next tap buys.
  k.t.Tap(&k.Card(1));
  EXPECT_EQ(k.market().BuyOrder(), 2);
  EXPECT_EQ(k.t.m().Gold(), 470);
}

}  // namespace
