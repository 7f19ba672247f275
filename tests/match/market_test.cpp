// The champion market of the market stage, with a seeded generator: the cards, their grades,
// the purchases and their refusals, and the level start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "content/content.h"
#include "core/board_pieces.h"
#include "core/tower_base.h"
#include "engine/random.h"
#include "match/champion_market.h"
#include "match/draft.h"

namespace {

using battle_test::Battle;
using battle_test::Rules;
using engine::GameObject;
using match::ChampionMarket;

// The drafted roster positions: 0, 2, ..., 18.
constexpr int32_t kPick = 2;

// The market stage with the game's content (its champion templates).
struct Market {
  explicit Market(uint64_t seed = 1, int32_t level = 1) {
    engine::EngineOptions o;
    o.seed = seed;
    b.engine = std::make_unique<engine::Engine>(o);
    engine::Engine& e = *b.engine;
    e.trace().SetKeep(true);
    content::RegisterContent(e);
    e.LoadSceneNow("Ingame1");
    e.StepFixed(1);
    b.manager = match::ManagerOf(e);
    for (int32_t i = 0; i < 10; ++i) b.m().SetPicks(i, kPick * i);
    b.m().SetLevel(level);
    b.m().SetGold(1000);
    e.trace().ClearLines();
  }
  ChampionMarket& c() { return *b.m().championMarket; }
  int32_t Kind(int card) {
    const auto& image = c().champImages[static_cast<size_t>(card)];
    return image ? image->GetComponent<core::Index>()->IndexValue() : -1;
  }
  // A tap on the front card's image (as the controller's row does).
  void Tap() {
    GameObject* front = b.e().Find("MarketBuy");
    ASSERT_NE(front, nullptr);
    c().BuyTower(front->GetComponent<core::Index>()->IndexValue());
    b.e().StepFixed(1);
  }
  void Buy() {
    Tap();
    Tap();
  }
  std::vector<std::string> Notices() {
    std::vector<std::string> out;
    for (const std::string& line : b.e().trace().Lines("text"))
      if (line.find("\"obj\":\"noticeText") != std::string::npos) out.push_back(line);
    return out;
  }
  bool Told(const std::string& text) {
    auto n = Notices();
    return std::any_of(n.begin(), n.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  int FailSounds() {
    int n = 0;
    for (const std::string& line : b.e().trace().Lines("sound"))
      if (line.find("\"obj\":\"failSound\"") != std::string::npos) ++n;
    return n;
  }
  engine::Vec3 Place(int card) {
    return c().items[static_cast<size_t>(card)]->transform().localPosition();
  }
  struct {
    std::unique_ptr<engine::Engine> engine;
    match::IngameManager* manager = nullptr;
    engine::Engine& e() { return *engine; }
    match::IngameManager& m() { return *manager; }
    void Run(float seconds) {
      engine->SetTimeScale(1.0f);
      engine->StepFixed(static_cast<int>(seconds * 30.0f + 0.5f));
    }
  } b;
};

TEST(Market, FourCardsCostTenToFortyAtEveryLevelAndThenNothingMore) {
  for (int32_t level : {1, 15, 47}) {
    Market k(3, level);
    k.c().ResetMarket();
    k.c().ShowMarket();
    std::vector<int32_t> paid;
    for (int card = 0; card < 4; ++card) {
      const int32_t before = k.b.m().Gold();
      const int32_t kind = k.Kind(card);
      k.Tap();
      // The first tap arms the card and takes nothing.
      EXPECT_EQ(k.b.m().Gold(), before) << level;
      EXPECT_EQ(k.c().animProgress[static_cast<size_t>(card)], ChampionMarket::kArmed);
      k.Tap();
      paid.push_back(before - k.b.m().Gold());
      // The champion bought waits at the first free place, at the card's grade.
      const auto* made =
          k.b.m().wating[static_cast<size_t>(card)]
              ? k.b.m().wating[static_cast<size_t>(card)]->GetComponent<core::TowerBase>()
              : nullptr;
      ASSERT_NE(made, nullptr) << level << " card " << card;
      EXPECT_EQ(made->Grade(), k.c().GetGrades(card) + 1);
      EXPECT_EQ(match::RosterPosition(core::ChampionIndex(made->champ)), kind);
    }
    EXPECT_EQ(paid, (std::vector<int32_t>{10, 20, 30, 40})) << level;
    EXPECT_TRUE(k.Told("한번 더 터치하면 챔피언을 구매합니다."));
    EXPECT_EQ(k.b.e().Find("MarketBuy"), nullptr);
    EXPECT_EQ(k.c().BuyOrder(), 4);

    // Every card bought: the layout parks the fourth; a call by name buys nothing.
    k.c().ShowMarket();
    EXPECT_EQ(k.Place(3), ChampionMarket::kParked);
    const int32_t gold = k.b.m().Gold();
    const auto progress = k.c().animProgress;
    k.b.e().trace().ClearLines();
    k.b.e().CallMethod(k.c().gameObject(), "BuyTower", std::vector<engine::Value>{int32_t{0}});
    EXPECT_EQ(k.b.m().Gold(), gold);
    EXPECT_EQ(k.c().animProgress, progress);
    EXPECT_TRUE(k.Notices().empty());
  }
}

TEST(Market, GradesFollowTheLevelBandsAndTheRollsComeFromTheSeed) {
  // The grade indices each card can take in each band of ten levels.
  struct Band {
    int32_t level;
    std::array<std::set<int32_t>, 4> grades;
  };
  const Band bands[] = {
      {5, {{{0}, {0}, {0, 1}, {1}}}},           {15, {{{0}, {0}, {0, 1}, {2}}}},
      {25, {{{0}, {1}, {2}, {2, 3}}}},          {35, {{{0, 1}, {1, 2}, {2, 3}, {3}}}},
      {45, {{{0, 1}, {1, 2}, {2, 3}, {3, 4}}}}, {120, {{{0, 1}, {1, 2}, {2, 3}, {3, 4}}}},
  };
  for (const Band& band : bands) {
    Market k(11, band.level);
    std::array<std::set<int32_t>, 4> seen;
    for (int reset = 0; reset < 200; ++reset) {
      k.c().ResetMarket();
      k.c().ShowMarket();
      for (int card = 0; card < 4; ++card) {
        seen[static_cast<size_t>(card)].insert(k.c().GetGrades(card));
        // Only the card's own grade mark shows.
        const engine::Transform& holder = k.c().items[static_cast<size_t>(card)]->transform();
        for (int mark = 0; mark < 5; ++mark)
          EXPECT_EQ(holder.GetChild(mark)->activeSelf(), mark == k.c().GetGrades(card));
      }
      k.b.e().StepFixed(1);
    }
    EXPECT_EQ(seen, band.grades) << "level " << band.level;
  }

  // The draws in their order: the four images, then the grades that are rolled, card by card.
  Market k(5, 37);
  engine::Random replay = k.b.e().random();
  k.c().ResetMarket();
  k.c().ShowMarket();
  std::array<int32_t, 4> kinds{};
  for (int card = 0; card < 3; ++card)
    kinds[static_cast<size_t>(card)] = kPick * replay.Range(0, 10);
  kinds[3] = replay.Range(0, 20);
  const int32_t g0 = replay.Range(0, 100) < 51 ? 1 : 0;
  const int32_t g1 = replay.Range(0, 100) < 51 ? 2 : 1;
  const int32_t g2 = replay.Range(0, 100) < 26 ? 3 : 2;
  for (int card = 0; card < 4; ++card) EXPECT_EQ(k.Kind(card), kinds[static_cast<size_t>(card)]);
  EXPECT_EQ((std::array<int32_t, 4>{k.c().GetGrades(0), k.c().GetGrades(1), k.c().GetGrades(2),
                                    k.c().GetGrades(3)}),
            (std::array<int32_t, 4>{g0, g1, g2, 3}));
}

TEST(Market, TheFourthCardLeavesTheDraftFromLevelThirtyOn) {
  for (int32_t level : {29, 30}) {
    Market k(9, level);
    std::set<int32_t> fourth;
    for (int reset = 0; reset < 60; ++reset) {
      k.c().ResetMarket();
      k.c().ShowMarket();
      for (int card = 0; card < 3; ++card) EXPECT_EQ(k.Kind(card) % kPick, 0);
      fourth.insert(k.Kind(3));
      k.b.e().StepFixed(1);
    }
    const bool outside =
        std::any_of(fourth.begin(), fourth.end(), [](int32_t kind) { return kind % kPick != 0; });
    EXPECT_EQ(outside, level >= 30) << level;
    EXPECT_GE(*fourth.begin(), 0);
    EXPECT_LT(*fourth.rbegin(), 20);
  }
}

TEST(Market, ARefusedPurchaseKeepsTheCardArmedAndTakesNoGold) {
  Market k;
  k.c().ResetMarket();
  k.c().ShowMarket();
  k.Buy();  // 10 of the 1000

  // Too little gold for the second card (20).
  k.b.m().SetGold(19);
  k.Tap();
  k.b.e().trace().ClearLines();
  k.Tap();
  EXPECT_TRUE(k.Told("골드가 부족합니다 !!"));
  EXPECT_EQ(k.FailSounds(), 1);
  EXPECT_EQ(k.b.m().Gold(), 19);
  EXPECT_EQ(k.c().BuyOrder(), 1);
  EXPECT_EQ(k.c().animProgress[1], ChampionMarket::kArmed);
  // Armed, raised at the front place.
  EXPECT_FLOAT_EQ(k.Place(1).x, k.c().initialPos[0]);
  EXPECT_FLOAT_EQ(k.Place(1).y, ChampionMarket::kArmedY);

  // A full waiting area: SpawnTower refuses, the card stays armed, no gold is taken.
  k.b.m().SetGold(100);
  for (auto& place : k.b.m().wating)
    if (!place) place = k.b.e().CreateObject("filler");
  k.b.e().trace().ClearLines();
  k.Tap();
  EXPECT_TRUE(k.Told("챔피언 대기 장소에 빈 공간이 없습니다."));
  EXPECT_EQ(k.b.m().Gold(), 100);
  EXPECT_EQ(k.c().BuyOrder(), 1);
  EXPECT_EQ(k.c().animProgress[1], ChampionMarket::kArmed);

  // The next tap tries again, and buys once there is room.
  k.b.m().wating.back().reset();
  k.Tap();
  EXPECT_EQ(k.b.m().Gold(), 80);
  EXPECT_EQ(k.c().BuyOrder(), 2);
}

TEST(Market, CardStatesLayTheQueueOut) {
  Market k;
  k.c().ShowMarket();
  k.c().ResetMarket();
  auto expectQueue = [&](int bought, const char* when) {
    for (int card = bought; card < 4; ++card) {
      EXPECT_FLOAT_EQ(k.Place(card).x, k.c().initialPos[static_cast<size_t>(card - bought)])
          << when << " card " << card;
      EXPECT_FLOAT_EQ(k.Place(card).y, ChampionMarket::kQueueY) << when << " card " << card;
    }
    for (int card = 0; card < bought; ++card) EXPECT_EQ(k.Place(card), ChampionMarket::kParked);
  };
  expectQueue(0, "after the reset");
  k.Buy();
  k.Buy();
  expectQueue(2, "after two purchases");
  // The layout by hand is the animations' layout.
  for (auto& holder : k.c().items) holder->transform().SetLocalPosition({9.0f, 9.0f, 0.0f});
  k.c().ShowMarket();
  EXPECT_EQ(k.Place(1), ChampionMarket::kParked);
  for (int card = 2; card < 4; ++card)
    EXPECT_FLOAT_EQ(k.Place(card).x, k.c().initialPos[static_cast<size_t>(card - 2)]);
  // A new reset brings every card back into the queue, the bought ones included.
  k.c().ResetMarket();
  expectQueue(0, "after the next reset");
  k.b.e().StepFixed(1);  // the old images go at the end of the frame
  EXPECT_NE(k.b.e().Find("MarketBuy"), nullptr);
  EXPECT_EQ(k.b.e().FindAll("MarketItem").size(), 3u);
}

TEST(Market, EveryLevelStartShowsAndRenewsTheMarket) {
  Market k;
  // The first level start has shown the first cards.
  k.b.m().gameOver = false;
  k.b.Run(0.2f);
  ASSERT_TRUE(k.c().transform().GetChild(1)->activeSelf());
  k.Buy();
  k.c().HideMarket();
  const GameObject* oldFront = k.b.e().Find("MarketBuy");
  // Alone (show, then reset) and through the relay's LevelStart (reset, then show).
  for (bool relay : {false, true}) {
    if (relay) {
      k.Buy();
      k.c().HideMarket();
      k.b.m().LevelStart();
    } else {
      k.b.Run(40.0f);  // the next level's start
      EXPECT_EQ(k.b.m().Level(), 2);
    }
    EXPECT_TRUE(k.c().transform().GetChild(1)->activeSelf()) << relay;
    EXPECT_EQ(k.c().BuyOrder(), 0) << relay;
    GameObject* front = k.b.e().Find("MarketBuy");
    ASSERT_NE(front, nullptr);
    EXPECT_NE(front, oldFront);
    EXPECT_EQ(k.c().animProgress, (std::vector<int32_t>{3, 2, 1, 0})) << relay;
    oldFront = front;
  }
}

TEST(Market, NoMarketOutsideTheMarketRuleAndNoneOnline) {
  Battle b(Rules(0));
  EXPECT_FALSE(b.m().championMarket);
  EXPECT_EQ(b.e().FindComponent<ChampionMarket>(true), nullptr);
  bool marketStage = false;
  for (const content::BattleRules& rules : content::LoadBattleStages()) {
    EXPECT_FALSE(rules.multi && rules.reverageRule) << rules.scene;
    marketStage = marketStage || rules.reverageRule;
  }
  EXPECT_TRUE(marketStage);
}

}  // namespace
