// Cards on a real card stage: the deal, the taps that read and take a card, what each kind does
// at once, and the lasting effects of a card taken from a deal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/board_pieces.h"
#include "core/drop_item.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/game_services.h"
#include "engine/render.h"
#include "engine/room_client.h"
#include "match/ingame_manager.h"
#include "tests/match/summon_fixture.h"

namespace {

using engine::GameObject;
using summon_test::SummonBattle;
using summon_test::Told;

content::BattleRules CardRules(bool multi = false) {
  content::BattleRules r = battle_test::Rules(0);
  r.randomCard = true;
  r.multi = multi;
  return r;
}

// The in-process room server an online battle connects to; a base, so that it outlives the
// battle's links to it.
struct RoomServer {
  std::unique_ptr<engine::LocalRoomServer> server = std::make_unique<engine::LocalRoomServer>();
};

struct Cards : RoomServer, SummonBattle {
  explicit Cards(bool multi = false, uint64_t seed = 7)
      : SummonBattle(CardRules(multi), seed, {}, [this](engine::Engine& e) {
          e.network().roomLinks = [this] { return server->MakeLink(); };
        }) {
    Draft();
  }
  int32_t KindAt(int32_t i) {
    const auto& c = m().cardInventory[static_cast<size_t>(i)];
    const auto* s = c ? c->GetComponent<core::SkinItem>() : nullptr;
    return s ? s->Kind() : -1;
  }
  // Deals until kind `k` is dealt; its deal position.
  int32_t DealUntil(int32_t k) {
    for (int n = 0; n < 500; ++n) {
      m().StartCardSelect();
      for (int32_t i = 0; i < 3; ++i)
        if (KindAt(i) == k) return i;
    }
    ADD_FAILURE() << "card " << k << " never dealt";
    return 0;
  }
  // Deals kind `k` and taps it twice.
  Told Take(int32_t k) {
    const int32_t i = DealUntil(k);
    return Tell([&] {
      m().SelectCard(i);
      m().SelectCard(i);
    });
  }
  // The card objects still in the scene (a destroyed one leaves at the end of the frame).
  std::vector<GameObject*> DealtObjects() {
    std::vector<GameObject*> out;
    for (GameObject* o : e().FindAll("Card"))
      if (!o->destroyed()) out.push_back(o);
    return out;
  }
  // The pickups of item template `index` lying beside the waiting area.
  // (Templates may share their object's name: only the pickups carrying its item count.)
  int Pickups(size_t index) {
    const GameObject* t = m().items[index].get();
    const auto* want = t->GetComponent<core::DropItem>();
    const engine::Vec3 at = m().watingPositions->transform().position() + core::G(e()).itemVector;
    int n = 0;
    for (GameObject* o : e().FindAll(t->name())) {
      const auto* drop = o->GetComponent<core::DropItem>();
      if (!drop || !want || !drop->item || !want->item || drop->item->kind != want->item->kind)
        continue;
      const engine::Vec3 p = o->transform().position();
      if (std::abs(p.x - at.x) < 1e-4f && std::abs(p.y - at.y) < 1e-4f) ++n;
    }
    return n;
  }
};

TEST(CardDeal, ThreeDistinctCardsNeverTheCurrentOneUnderThePanelAtTheirPlaces) {
  Cards c;
  auto& m = c.m();
  const core::Global& g = core::G(c.e());
  c.Take(9);  // a lasting card: it stays current and is never dealt again
  std::set<int32_t> seen;
  for (int n = 0; n < 200; ++n) {
    m.StartCardSelect();
    std::set<int32_t> kinds;
    for (int32_t i = 0; i < 3; ++i) {
      const auto& card = m.cardInventory[static_cast<size_t>(i)];
      ASSERT_TRUE(card);
      EXPECT_EQ(card->name(), "Card");
      EXPECT_EQ(card->GetComponent<core::SkinItem>()->IndexValue(), i);
      EXPECT_EQ(card->transform().parent()->transform().parent(), m.randomCardMenu.get());
      EXPECT_NEAR(card->transform().position().x, 2.75f * static_cast<float>(i) - 15.25f, 1e-4f);
      EXPECT_NEAR(card->transform().position().y, 1.0f, 1e-4f);
      EXPECT_NEAR(card->transform().position().z, -2.15f, 1e-4f);
      kinds.insert(c.KindAt(i));
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds.count(9), 0u);
    seen.insert(kinds.begin(), kinds.end());
    // Never more than three card objects, however many deals opened.
    EXPECT_EQ(c.DealtObjects().size(), 3u);
  }
  // Every other kind, the last template's too, comes up.
  EXPECT_EQ(seen.size(), 18u);
  EXPECT_EQ(seen.count(18), 1u);
  // Alone the deal pauses and shows the price of a plain summon.
  EXPECT_TRUE(m.gameOver);
  EXPECT_EQ(c.e().timeScale(), 0.0f);
  EXPECT_EQ(m.costText->text(), "10");
  (void)g;
}

// Template k shows card kind k: its kind, its art labelled with the card's title, its icon.
TEST(CardDeal, EachTemplateShowsItsOwnKindTitleAndIcon) {
  Cards c;
  auto& m = c.m();
  ASSERT_EQ(m.randomCards.size(), 19u);
  ASSERT_EQ(m.cardIcons.size(), 19u);
  for (int32_t k = 0; k < 19; ++k) {
    SCOPED_TRACE(k);
    const std::string text = m.CardText(k);
    const size_t colon = text.find(" : ");
    ASSERT_NE(colon, std::string::npos);
    auto card =
        c.e().Instantiate(*m.randomCards[static_cast<size_t>(k)], {}, core::G(c.e()).zeroRotation);
    EXPECT_EQ(card->GetComponent<core::SkinItem>()->Kind(), k);
    const engine::SpriteDef* art =
        c.e().render().FindSprite(card->GetComponent<engine::SpriteRenderer>()->sprite);
    ASSERT_NE(art, nullptr);
    std::string label = art->label;
    std::replace(label.begin(), label.end(), '\n', ' ');
    EXPECT_EQ(label, text.substr(0, colon));
    EXPECT_NE(c.e().render().FindSprite(m.cardIcons[static_cast<size_t>(k)]), nullptr);
    c.e().DestroyImmediate(card.get());
  }
}

TEST(CardDeal, AFirstTapReadsASecondTakesOnlyTheHighlightedCard) {
  Cards c;
  auto& m = c.m();
  const core::Global& g = core::G(c.e());
  m.tempSpeed = 2.0f;
  m.StartCardSelect();
  const int32_t k0 = c.KindAt(0), k1 = c.KindAt(1);
  m.SelectCard(0);
  EXPECT_EQ(m.SelectedCard(), 0);
  EXPECT_EQ(m.randomCardEffectText->text(), m.CardText(k0));
  EXPECT_EQ(m.cardInventory[0]->transform().localScale(), g.tripleSize);
  EXPECT_EQ(m.cardInventory[1]->transform().localScale(), g.doubleSize);
  EXPECT_EQ(m.CurrentCard(), -1);
  // Another card moves the highlight.
  m.SelectCard(1);
  EXPECT_EQ(m.randomCardEffectText->text(), m.CardText(k1));
  EXPECT_EQ(m.cardInventory[0]->transform().localScale(), g.doubleSize);
  EXPECT_EQ(m.cardInventory[1]->transform().localScale(), g.tripleSize);
  EXPECT_EQ(m.CurrentCard(), -1);
  // Positions outside the deal do nothing.
  m.SelectCard(3);
  m.SelectCard(-1);
  EXPECT_EQ(m.SelectedCard(), 1);
  // The second tap on the highlighted card takes it (unless it is a priced card refused).
  if (k1 == 6 || k1 == 15) m.SetGold(100);
  const Told told = c.Tell([&] { m.SelectCard(1); });
  ASSERT_FALSE(told.notices.empty());
  EXPECT_EQ(told.notices[0], "카드를 선택했습니다.");
  EXPECT_EQ(m.CurrentCard(), k1);
  EXPECT_EQ(m.cardIcon->sprite, "card_icon_" + std::to_string(k1));
  if (k1 != 6 && k1 != 2) {
    EXPECT_FALSE(m.randomCardMenu->activeSelf());
    EXPECT_TRUE(c.DealtObjects().empty());
    EXPECT_FALSE(m.gameOver);
    EXPECT_EQ(c.e().timeScale(), 2.0f);
  }
}

TEST(CardDeal, OnlineNothingPausesAndANewDealReplacesAnOpenOne) {
  Cards c(true);  // alone in its room, waiting for another player
  auto& m = c.m();
  ASSERT_EQ(m.roomPhase, match::IngameManager::RoomPhase::HostWaiting);
  m.gameOver = false;  // the room flow starts the battle
  c.e().SetTimeScale(1.0f);
  m.StartCardSelect();
  EXPECT_FALSE(m.gameOver);
  EXPECT_EQ(c.e().timeScale(), 1.0f);
  m.SelectCard(2);
  m.StartCardSelect();
  EXPECT_EQ(c.DealtObjects().size(), 3u);
  EXPECT_EQ(m.SelectedCard(), -1);
  // A tap takes only the card it shows.
  const int32_t k = c.KindAt(0);
  if (k == 6 || k == 15) m.SetGold(100);
  m.SelectCard(0);
  m.SelectCard(0);
  EXPECT_EQ(m.CurrentCard(), k);
}

// ---- what acts at once ----

struct AtOnce {
  int32_t card;
  int32_t gold;                                 // before the take
  std::vector<std::pair<size_t, int>> pickups;  // item index, count beside the waiting area
  const char* notice;                           // after "카드를 선택했습니다."; null none
};

const AtOnce kAtOnce[] = {
    {1, 0, {{27, 1}}, "승급의 비스킷을 받았습니다."},
    {7, 0, {{28, 2}}, "재생성의 영약을 받았습니다."},
    {8, 0, {{29, 4}}, "재배치의 영약을 받았습니다."},
    {16, 0, {{30, 1}}, "안심 판매 보장권을 지급받았습니다."},
    {5, 0, {}, "아이템을 2개 지급 받았습니다."},
    {6, 20, {}, "카드를 다시 확인하고 선택하세요."},
    {15, 40, {}, "플레티넘 챔피언을 소환했습니다."},
    {2, 0, {}, nullptr},
};

TEST(CardEffects, EachKindActsAtOnceAsItSays) {
  for (const AtOnce& a : kAtOnce) {
    SCOPED_TRACE("card " + std::to_string(a.card));
    Cards c;
    auto& m = c.m();
    const int32_t i = c.DealUntil(a.card);
    m.SetGold(a.gold);
    int basic = 0;
    for (size_t b = 0; b < 5; ++b) basic -= c.Pickups(b);
    const Told told = c.Tell([&] {
      m.SelectCard(i);
      m.SelectCard(i);
    });
    EXPECT_EQ(m.CurrentCard(), a.card);
    if (a.notice) {
      ASSERT_GE(told.notices.size(), 2u);
      EXPECT_EQ(told.notices.back(), a.notice);
    }
    for (const auto& [index, count] : a.pickups) EXPECT_EQ(c.Pickups(index), count);
    if (a.card == 5) {
      for (size_t b = 0; b < 5; ++b) basic += c.Pickups(b);
      EXPECT_EQ(basic, 2);
      EXPECT_NE(std::find(told.sounds.begin(), told.sounds.end(), "dropSound"), told.sounds.end());
    }
    if (a.card == 6) {
      // Exactly its price: no gold left, and a new deal without card 6.
      EXPECT_EQ(m.Gold(), 0);
      EXPECT_TRUE(m.randomCardMenu->activeSelf());
      EXPECT_EQ(c.DealtObjects().size(), 3u);
      for (int32_t k = 0; k < 3; ++k) EXPECT_NE(c.KindAt(k), 6);
    }
    if (a.card == 15) {
      // Exactly its price, and the platinum summon has begun.
      EXPECT_EQ(m.Gold(), 0);
      ASSERT_TRUE(m.wating[0]);
      EXPECT_EQ(m.wating[0]->GetComponent<core::TowerBase>()->Grade(), 4);
    }
    if (a.card == 2) {
      // Alone the battle pauses again for the gold champion's choice.
      EXPECT_TRUE(m.selectGoldChampMenu->activeSelf());
      EXPECT_TRUE(m.gameOver);
      EXPECT_EQ(c.e().timeScale(), 0.0f);
      EXPECT_FALSE(m.randomCardMenu->activeSelf());
    }
  }
}

TEST(CardEffects, PricedCardsAreRefusedOneGoldShortAndTheDealStaysOpen) {
  for (const auto& [card, gold] : {std::pair{15, 39}, std::pair{6, 19}}) {
    SCOPED_TRACE(card);
    Cards c;
    auto& m = c.m();
    const int32_t i = c.DealUntil(card);
    m.SetGold(gold);
    m.SelectCard(i);
    const Told told = c.Tell([&] { m.SelectCard(i); });
    EXPECT_EQ(told.notices, std::vector<std::string>{"골드가 부족합니다."});
    EXPECT_NE(std::find(told.sounds.begin(), told.sounds.end(), "failSound"), told.sounds.end());
    EXPECT_EQ(m.Gold(), gold);
    EXPECT_EQ(m.CurrentCard(), -1);
    EXPECT_TRUE(m.randomCardMenu->activeSelf());
    EXPECT_EQ(c.DealtObjects().size(), 3u);
    EXPECT_TRUE(m.gameOver);
  }
}

TEST(CardEffects, GoldPriceLanesAndTheLiveText) {
  // Card 0: 30, 35, 40, 45 or 50 gold, all of them over the seeds.
  std::set<int32_t> amounts;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Cards c(false, seed);
    auto& m = c.m();
    const int32_t gold = m.Gold();
    const Told told = c.Take(0);
    const int32_t paid = m.Gold() - gold;
    amounts.insert(paid);
    EXPECT_EQ(told.notices.back(), std::to_string(paid) + "골드를 지급 받았습니다.");
  }
  EXPECT_EQ(amounts, (std::set<int32_t>{30, 35, 40, 45, 50}));

  Cards c;
  auto& m = c.m();
  // Card 4: the price text at once; a later deal shows the plain price again.
  c.Take(4);
  EXPECT_EQ(m.costText->text(), "20");
  m.StartCardSelect();
  EXPECT_EQ(m.costText->text(), "10");
  // Card 11 twice: the mid lane's reinforcement rises by 8.
  c.Take(11);
  c.Take(10);
  c.Take(11);
  EXPECT_EQ(m.GetChampReinforce(1), 8);
  EXPECT_EQ(m.GetChampReinforce(0), 4);
  // The mid lane's label shows it in yellow, the top lane's +4 in white.
  const core::Global& g = core::G(c.e());
  EXPECT_TRUE(m.reinforceTransforms[1]->activeSelf());
  EXPECT_EQ(m.reinforceTexts[1]->text(), "+8");
  EXPECT_EQ(m.reinforceTexts[1]->color, g.yellowColor);
  EXPECT_EQ(m.reinforceTexts[0]->text(), "+4");
  EXPECT_EQ(m.reinforceTexts[0]->color, g.whiteColor);
  EXPECT_FALSE(m.reinforceTransforms[2]->activeSelf());
  // Card 17 at level 30 reads 4; with it current the information box shows it.
  m.SetLevel(30);
  EXPECT_EQ(m.CardText(17),
            "레드 버프 : 축복을 받아 모든 챔피언의 공격에 <color=#eee>4</color> 만큼의 "
            "고정데미지를 추가합니다. (다음 카드 선택 전까지)");
  c.Take(17);
  m.ShowCardInfo();
  EXPECT_TRUE(m.cardInfoBox->activeSelf());
  EXPECT_EQ(m.cardInfoText->text(), m.CardText(17));
}

// Signed in, the gold champion chosen after card 2 and the platinum one of card 15 report
// their kind's milestone when it is one of the first ten.
TEST(CardEffects, TheChampionsOfTheSummonCardsReportTheirMilestoneWhenSignedIn) {
  Cards c;
  auto& m = c.m();
  core::G(c.e()).authenticated = true;
  auto reported = [&] {
    std::vector<std::string> ids;
    for (const auto& call :
         dynamic_cast<engine::LocalGameServices&>(engine::Services(c.e())).calls())
      ids.push_back(call.call + " " + call.id);
    return ids;
  };
  c.Take(2);
  m.SelectGoldChampion(summon_test::kKestor ^ core::kKeyValue);
  std::vector<std::string> expected = {"ReportProgress achievement_champion_1_gold"};
  EXPECT_EQ(reported(), expected);

  m.SetGold(40);
  c.Take(15);
  ASSERT_TRUE(m.wating[1]);
  const int index = core::ChampionIndex(m.wating[1]->GetComponent<core::TowerBase>()->champ);
  if (index < 10)
    expected.push_back("ReportProgress achievement_champion_" + std::to_string(index) +
                       "_platinum");
  EXPECT_EQ(reported(), expected);

  // Mavo is not one of the first ten.
  c.Take(2);
  m.SelectGoldChampion(summon_test::kMavo ^ core::kKeyValue);
  ASSERT_TRUE(m.wating[2]);
  EXPECT_EQ(reported(), expected);
}

TEST(CardEffects, ShowCardInfoWithNoCardDoesNothing) {
  Cards c;
  auto& m = c.m();
  const Told told = c.Tell([&] { m.ShowCardInfo(); });
  EXPECT_FALSE(m.cardInfoBox->activeSelf());
  EXPECT_TRUE(told.sounds.empty());
}

}  // namespace

namespace {

// ---- the lasting cards, each taken from a deal ----

// Steps the running battle until a level ends; the gold its end paid while holding `held`.
int32_t LevelEndGold(Cards& c, int32_t held) {
  auto& m = c.m();
  m.SetGold(held);
  for (int f = 0; f < 3000; ++f) {
    const int32_t before = m.Gold();
    const Told told = c.Tell([&] { c.e().StepFixed(1); });
    for (const std::string& n : told.notices)
      if (n.rfind("레벨 완료 보상", 0) == 0) return m.Gold() - before;
  }
  ADD_FAILURE() << "no level ended";
  return 0;
}

// A minion made at the spawn point: how far it walks in half a second, as a share of its
// own speed.
float WalkedShare(Cards& c) {
  auto& m = c.m();
  auto minion =
      c.e().Instantiate(*c.e().GetTemplate("Minion1"), m.spawnPosition->transform().position(),
                        core::G(c.e()).zeroRotation);
  c.e().StepFixed(1);
  const engine::Vec3 from = minion->transform().position();
  c.e().StepFixed(15);
  const engine::Vec3 to = minion->transform().position();
  const float speed = minion->GetComponent<core::EnemyBase>()->speed;
  c.e().Destroy(minion.get());
  const float dx = to.x - from.x, dy = to.y - from.y;
  return std::sqrt(dx * dx + dy * dy) / (speed * 0.5f);
}

// A piece's hit on a minion: the HP it took beyond the number of the hit's own damage text.
int32_t HitBeyondItsText(Cards& c, core::TowerBase& piece) {
  auto minion = c.e().Instantiate(*c.e().GetTemplate("Minion1"), {0.0f, 0.0f, 0.0f},
                                  core::G(c.e()).zeroRotation);
  auto& enemy = *minion->GetComponent<core::EnemyBase>();
  enemy.maxHp = 100000;
  enemy.SetHPValue(enemy.maxHp);
  c.e().trace().ClearLines();
  enemy.Hit(engine::Handle<core::TowerBase>(&piece), 1.0f);
  int32_t shown = -1;
  for (const std::string& line : c.e().trace().Lines("text")) {
    const auto j = nlohmann::json::parse(line);
    if (j.value("obj", "") == "Text") {
      shown = std::stoi(j.value("text", "0"));
      break;
    }
  }
  const int32_t lost = enemy.maxHp - enemy.HP();
  c.e().Destroy(minion.get());
  return lost - shown;
}

// The basic swings of a piece between two of its ultimates (the whole skill cycle but its
// skill), seen from now on.
int32_t AttacksInACycle(Cards& c, const core::TowerBase& piece) {
  auto target = c.e().Instantiate(*c.e().GetTemplate("Minion1"),
                                  piece.transform().position() + engine::Vec3{0.5f, 0.0f, 0.0f},
                                  core::G(c.e()).zeroRotation);
  auto& still = *target->GetComponent<core::EnemyBase>();
  still.speed = 0.0f;
  still.maxHp = 1000000;
  still.SetHPValue(still.maxHp);
  c.e().trace().ClearLines();
  std::string swings;
  const std::string id = "\"id\":" + std::to_string(piece.gameObject().id()) + ",";
  for (int f = 0; f < 1500 && std::count(swings.begin(), swings.end(), 'U') < 3; ++f) {
    c.e().StepFixed(1);
    for (const std::string& line : c.e().trace().Lines("anim"))
      if (line.find(id) != std::string::npos) {
        if (line.find("\"Attack\"") != std::string::npos) swings += 'A';
        if (line.find("\"Skill\"") != std::string::npos) swings += 'S';
        if (line.find("\"Ultimate\"") != std::string::npos) swings += 'U';
      }
    c.e().trace().ClearLines();
  }
  // The cycle between the second and third ultimates: the first may have begun earlier.
  const size_t second = swings.find('U', swings.find('U') + 1);
  const size_t third = swings.find('U', second + 1);
  if (third == std::string::npos) {
    ADD_FAILURE() << "too few swings: " << swings;
    return -1;
  }
  c.e().Destroy(target.get());
  const std::string cycle = swings.substr(second + 1, third - second - 1);
  EXPECT_EQ(std::count(cycle.begin(), cycle.end(), 'S'), 1) << cycle;
  return static_cast<int32_t>(std::count(cycle.begin(), cycle.end(), 'A'));
}

TEST(CardLasting, EachLastingCardActsWhileCurrentAndIsGoneOnceAnotherIsTaken) {
  struct Case {
    int32_t card;
    const char* what;
    // What the card changes, measured in the running battle.
    std::function<int32_t(Cards&, core::TowerBase&)> measure;
    int32_t with, without;
    int marker;  // the buff marker it shows on the piece's tile: 1 red, 2 blue, -1 none
  };
  const Case cases[] = {
      // Holding 100 gold at a level end: 10, the bonus of 10, and the bank's 2 + 3.
      {3, "a level end's gold", [](Cards& c, core::TowerBase&) { return LevelEndGold(c, 100); }, 25,
       20, -1},
      // 0.7 of the speed, in hundredths.
      {9, "enemy speed",
       [](Cards& c, core::TowerBase&) {
         return static_cast<int32_t>(std::lround(100.0f * WalkedShare(c)));
       },
       70, 100, -1},
      // Level 35: 35 / 10 + 1.
      {17, "fixed damage on a hit",
       [](Cards& c, core::TowerBase& piece) {
         c.m().SetLevel(35);
         return HitBeyondItsText(c, piece);
       },
       4, 0, 1},
      // One attack sooner for the skill and two for the ultimate.
      {18, "a mid piece's cycle",
       [](Cards& c, core::TowerBase& piece) { return AttacksInACycle(c, piece); }, 6, 8, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("card ") + std::to_string(k.card) + ": " + k.what);
    Cards c;
    // A mid-lane piece on the board, with no critical hits.
    core::TowerBase& piece = c.Place(0, "Olvane1");
    piece.SetCritical(0);
    engine::Transform& tile = piece.transform().GetChild(1)->transform();
    auto markers = [&tile] {
      return std::vector<bool>{tile.GetChild(1)->activeSelf(), tile.GetChild(2)->activeSelf()};
    };
    c.Take(k.card);
    ASSERT_EQ(c.m().CurrentCard(), k.card);
    ASSERT_FALSE(c.m().gameOver);
    EXPECT_EQ(markers(), (std::vector<bool>{k.marker == 1, k.marker == 2}));
    EXPECT_EQ(k.measure(c, piece), k.with);
    // The gold card acts at once and lasts nothing.
    c.Take(0);
    ASSERT_FALSE(c.m().gameOver);
    EXPECT_EQ(markers(), (std::vector<bool>{false, false}));
    EXPECT_EQ(k.measure(c, piece), k.without);
  }
}

// The silver summon of card 4 lasts from its taking until the next card is taken.
TEST(CardLasting, TheSilverSummonLastsUntilAnotherCardIsTaken) {
  Cards c;
  auto& m = c.m();
  auto summon = [&](int32_t expectedPrice, int32_t expectedGrade) {
    for (auto& w : m.wating) w.reset();
    m.SetGold(100);
    m.SummonTower();
    EXPECT_EQ(m.Gold(), 100 - expectedPrice);
    ASSERT_TRUE(m.wating[0]);
    EXPECT_EQ(m.wating[0]->GetComponent<core::TowerBase>()->Grade(), expectedGrade);
  };
  c.Take(4);
  summon(20, 2);
  c.Take(9);
  summon(10, 1);
}

}  // namespace
