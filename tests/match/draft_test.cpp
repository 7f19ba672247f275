/*
 * Drives the champion draft of a battle from the first card tap to the filled tower pools, and
 * checks what a finished draft hands on. Taps go through PickChampion: the first of a pair is held
 * in ChampPick, the second stores both in the picks, fills their places in the five grade pools
 * and moves on to the next panel. After the fifth pair the pools and picks are copied into the
 * shared Global, which a restarted scene reads instead of drafting again. The later tests follow
 * what the end of a draft sets off: mastery gifts and gold, event counts and the gold champion
 * cards. Most tests work through a SummonBattle, whose Draft() takes the picks of kDraft.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/champions.h"
#include "content/draft.h"
#include "core/board_pieces.h"
#include "core/drop_item.h"
#include "engine/game_services.h"
#include "engine/render.h"
#include "match/draft.h"
#include "meta/mastery.h"
#include "summon_fixture.h"

namespace {

using summon_test::kDraft;
using summon_test::SummonBattle;
using V = std::vector<std::string>;

// The panels sit under one parent that carries the ChampPick component, so the first panel is
// enough to reach it, shown or not.
match::ChampPick& Screen(SummonBattle& b) {
  return *b.m().pickMenus[0]->transform().parent()->GetComponent<match::ChampPick>();
}
engine::GameObject& Card(SummonBattle& b, int32_t position) {
  return *Screen(b).champs[static_cast<size_t>(position)];
}
// The sprite name tells the card's state: pickImages[1] while it is the held first pick,
// pickImages[0] once it is taken back.
const std::string& CardImage(SummonBattle& b, int32_t position) {
  return Card(b, position).GetComponent<engine::SpriteRenderer>()->sprite;
}

// The array must have its size before a level is set. Indices that are not named keep what
// ClearAll leaves, so a test lists only the masteries it is about.
void SetMastery(core::Global& g, const std::vector<std::pair<int, int>>& levels) {
  g.mastery = std::make_shared<meta::Mastery>();
  g.mastery->mastery = core::MaskedArray(meta::Mastery::kSize);
  g.mastery->mastery.ClearAll();
  for (auto [index, level] : levels) g.mastery->SetMastery(index, level);
}

TEST(RosterTest, TheChampionListHoldsTheTwentySkinKindsByGrade) {
  SummonBattle b;
  const auto& champions = b.g().champions;
  ASSERT_EQ(champions.size(), 100u);
  std::set<core::Champion> kinds;
  for (int32_t k = 0; k < match::kRosterSize; ++k) {
    for (int32_t g = 1; g <= 5; ++g) {
      // The list runs kind by kind with grades 1 to 5 inside each kind: k = 2 and g = 3 gives 5 *
      // 2 + 3 - 1 = 12.
      const auto* t =
          champions[static_cast<size_t>(5 * k + g - 1)]->GetComponent<core::TowerBase>();
      EXPECT_EQ(core::ChampionIndex(t->champ), match::RosterChampionIndex(k)) << k;
      EXPECT_EQ(t->Grade(), g) << k;
      kinds.insert(t->champ);
    }
    // The two mappings must undo each other, or a card would stand for one kind and draft another.
    EXPECT_EQ(match::RosterPosition(match::RosterChampionIndex(k)), k);
  }
  EXPECT_EQ(kinds.size(), 20u);
  // Roster positions have no gaps but champion indices do: 12, 13 and 14 belong to no roster kind,
  // so position 12 maps to 15 and position 19 to 22. An index outside the roster, negative ones
  // included, gives position -1.
  EXPECT_EQ(match::RosterChampionIndex(11), 11);
  EXPECT_EQ(match::RosterChampionIndex(12), 15);  // Grovek
  EXPECT_EQ(match::RosterChampionIndex(19), 22);  // Ondrel
  for (int32_t none : {12, 13, 14, 23, 24, 25, -1, 26}) EXPECT_EQ(match::RosterPosition(none), -1);

  // Every roster position stands on exactly one of the five panels.
  content::DraftData d = content::LoadDraftData();
  ASSERT_EQ(d.panels.size(), 5u);
  // The multiset keeps duplicates. 20 entries here and 20 again once they are put in a set mean
  // that no position is offered twice.
  std::multiset<int> offered;
  for (const auto& p : d.panels) offered.insert(p.positions.begin(), p.positions.end());
  EXPECT_EQ(offered.size(), 20u);
  EXPECT_EQ(std::set<int>(offered.begin(), offered.end()).size(), 20u);
}

TEST(DraftTest, TheCardsAreCopiesOfTheMenuScreensCardsWhenItExists) {
  SummonBattle b;
  const auto* menu = b.g().championPick->GetComponent<match::ChampPick>();
  for (int32_t k = 0; k < match::kRosterSize; ++k) {
    engine::GameObject& card = Card(b, k);
    EXPECT_EQ(card.name(), "ChampionPick");
    EXPECT_TRUE(card.inScene());
    // A different address shows that the card is a copy, so changing its image in the battle
    // leaves the menu's card as it was.
    EXPECT_NE(&card, menu->champs[static_cast<size_t>(k)].get());
    // A card's Index is masked when it first awakes: the cards of the shown panel have.
    if (!card.activeInHierarchy()) continue;
    EXPECT_EQ(card.GetComponent<core::Index>()->IndexValue(), k);
  }
  // The placeholders are gone: each panel holds its title and its four cards.
  for (auto& panel : b.m().pickMenus) EXPECT_EQ(panel->transform().childCount(), 5);
  EXPECT_TRUE(b.m().pickMenus[0]->activeSelf());
  for (size_t r = 1; r < 5; ++r) EXPECT_FALSE(b.m().pickMenus[r]->activeSelf());

  // Without the menu's screen the scene's own cards are the cards.
  SummonBattle alone;
  // The handle is cleared before the scene is loaded again, because the choice between the menu's
  // cards and the scene's own is made during the load.
  alone.g().championPick = {};
  alone.Load(battle_test::Rules(0).scene);
  EXPECT_EQ(Card(alone, summon_test::kBuldar).name(), "ChampionPick");
  EXPECT_EQ(Card(alone, summon_test::kBuldar).GetComponent<core::Index>()->IndexValue(),
            summon_test::kBuldar);
}

TEST(DraftTest, ASecondTapOnTheFirstPickTakesItBack) {
  SummonBattle b;
  auto& m = b.m();
  m.PickChampion(summon_test::kBuldar);
  EXPECT_EQ(m.ChampPick(), summon_test::kBuldar);
  EXPECT_EQ(CardImage(b, summon_test::kBuldar), m.pickImages[1]);
  // The same card again is not a pair with itself: the held pick returns to -1, the image goes
  // back, and PickOrder stays 0.
  m.PickChampion(summon_test::kBuldar);
  EXPECT_EQ(m.ChampPick(), -1);
  EXPECT_EQ(CardImage(b, summon_test::kBuldar), m.pickImages[0]);
  m.PickChampion(summon_test::kBuldar);
  EXPECT_EQ(m.ChampPick(), summon_test::kBuldar);
  EXPECT_EQ(m.PickOrder(), 0);

  // The second card completes the pair, in tap order: Buldar first.
  m.PickChampion(summon_test::kHubbok);
  // A completed pair empties the held pick and raises PickOrder. Pair n fills slots 2n and 2n + 1,
  // so the first pair lands in 0 and 1.
  EXPECT_EQ(m.ChampPick(), -1);
  EXPECT_EQ(m.PickOrder(), 1);
  EXPECT_EQ(m.GetPicks(0), summon_test::kBuldar);
  EXPECT_EQ(m.GetPicks(1), summon_test::kHubbok);
  EXPECT_FALSE(m.pickMenus[0]->activeSelf());
  EXPECT_TRUE(m.pickMenus[1]->activeSelf());
  EXPECT_EQ(m.grade3[0].get(), b.Roster(summon_test::kBuldar, 3));
  EXPECT_EQ(m.grade3[1].get(), b.Roster(summon_test::kHubbok, 3));

  // A card of a hidden panel cannot be tapped.
  m.PickChampion(summon_test::kKestor);
  EXPECT_EQ(m.ChampPick(), -1);
  EXPECT_EQ(m.PickOrder(), 1);
}

TEST(DraftTest, TheFifthPairFillsEveryPoolAndKeepsTheDraft) {
  SummonBattle b;
  auto& m = b.m();
  m.SetGold(20);
  b.Draft();
  EXPECT_EQ(m.PickOrder(), 5);
  // Ordered by grade, so that pools[g - 1] is the pool of grade g. Slot i of each pool must be the
  // same kind, kDraft[i], at that pool's grade.
  const match::IngameManager::Objects* pools[] = {&m.grade1, &m.grade2, &m.grade3, &m.grade4,
                                                  &m.grade5};
  for (int32_t g = 1; g <= 5; ++g)
    for (size_t i = 0; i < 10; ++i)
      EXPECT_EQ((*pools[g - 1])[i].get(), b.Roster(kDraft[i], g)) << g << " " << i;
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(m.GetPicks(static_cast<int32_t>(i)), kDraft[i]);
    EXPECT_EQ(m.towerScripts[i].get(), m.grade1[i]->GetComponent<core::TowerBase>());
  }
  core::Global& g = b.g();
  EXPECT_TRUE(g.pick);
  // These copies in Global are what outlives the scene; without them a restart would have no pools
  // to take over.
  EXPECT_EQ(g.tempG1, m.grade1);
  EXPECT_EQ(g.tempG5, m.grade5);
  // Compares the stored, masked numbers, not the readable ones.
  EXPECT_EQ(g.picks.stored(), m.picks.stored());
  EXPECT_FALSE(m.pickMenus[0]->transform().parent()->activeSelf());
  EXPECT_EQ(m.noticeTexts[0]->text(), "터치를 이용해 전장을 확인하세요.");
  EXPECT_EQ(m.Gold(), 20);  // no mastery record: no bonus

  // Online the last notice sends the player to the matching.
  SummonBattle online;
  // Set before the draft, since the notice is chosen when the last pair is completed.
  online.m().multi = true;
  auto told = online.Tell([&] { online.Draft(); });
  EXPECT_EQ(told.notices, V{"빠른 매칭을 통해 게임을 시작하세요."});
}

TEST(DraftTest, ARestartStartsWithoutTheDraftAndKeepsItsPools) {
  SummonBattle b;
  b.Draft();
  // Copied by value before the reload, as the manager they come from is replaced with its scene.
  // For the same reason `m` is taken only after Load.
  const auto pools = b.m().grade4;
  const auto picks = b.m().picks.stored();
  b.Load("Ingame0");
  auto& m = b.m();
  EXPECT_EQ(m.grade4, pools);
  EXPECT_EQ(m.picks.stored(), picks);
  EXPECT_EQ(m.towerScripts[7].get(), b.Roster(kDraft[7], 1)->GetComponent<core::TowerBase>());
  EXPECT_FALSE(m.pickMenus[0]->transform().parent()->activeInHierarchy());
  m.PickChampion(summon_test::kHubbok);  // no draft card is shown
  EXPECT_EQ(m.ChampPick(), -1);
  // Summons draw from the kept pools.
  m.SummonTower();
  ASSERT_NE(b.Waiting(0), nullptr);
  std::set<core::Champion> drafted;
  for (auto& t : m.grade1) drafted.insert(t->GetComponent<core::TowerBase>()->champ);
  // Which of the ten is drawn does not matter here, only that the kind comes from the draft.
  EXPECT_EQ(drafted.count(b.Waiting(0)->champ), 1u);
  EXPECT_EQ(m.Gold(), 10);
}

TEST(DraftTest, AFreshDraftEndsWithTheMasteryStartBonuses) {
  struct Case {
    std::vector<std::pair<int, int>> mastery;
    int32_t gold;
    V notices;  // after the draft's own notice
    size_t gifts;
  };
  // With 20 gold to start from, mastery 12 changes it by 5 x level - 20: level 4 costs nothing,
  // level 1 leaves 5. Mastery 10 adds 5 x level, so level 2 gives 30. Mastery 9 gives its item
  // without touching the gold. Level 0 has no effect and no notice.
  const Case cases[] = {
      {{{12, 4}}, 20, {"비스킷 배달 : 0골드를 지불해 비스킷을 지급받았습니다."}, 1},
      {{{12, 1}}, 5, {"비스킷 배달 : 15골드를 지불해 비스킷을 지급받았습니다."}, 1},
      {{{10, 2}}, 30, {"금수저 : 초기 골드 +10"}, 0},
      {{{9, 1}, {10, 1}},
       25,
       {"영약 배달 : 재생성의 영약을 지급받았습니다.", "금수저 : 초기 골드 +5"},
       1},
      {{{9, 0}, {10, 0}, {12, 0}}, 20, {}, 0},
  };
  for (const Case& c : cases) {
    SummonBattle b(battle_test::Rules(0), 7, [&](core::Global& g) { SetMastery(g, c.mastery); });
    auto& m = b.m();
    m.items.resize(32);
    for (size_t i : {27u, 28u})
      m.items[i] = engine::Handle<engine::GameObject>(
          engine::Engine::NewTemplate("Gift" + std::to_string(i)));
    // Taken before the draft and subtracted afterwards, so that only objects made by the draft
    // count as gifts.
    const size_t before = b.e().FindAll("Gift27").size() + b.e().FindAll("Gift28").size();
    m.SetGold(20);
    auto told = b.Tell([&] { b.Draft(); });
    V expected = {"터치를 이용해 전장을 확인하세요."};
    // The draft's own notice comes first, then the bonuses by rising mastery index.
    expected.insert(expected.end(), c.notices.begin(), c.notices.end());
    EXPECT_EQ(told.notices, expected);
    EXPECT_EQ(m.Gold(), c.gold);
    EXPECT_EQ(b.e().FindAll("Gift27").size() + b.e().FindAll("Gift28").size() - before, c.gifts);
  }
}

TEST(DraftTest, TheBiscuitBonusBringsARealBiscuitAndABiscuitThatCannotBeMadeCostsNothing) {
  for (bool made : {true, false}) {
    SCOPED_TRACE(made ? "with its template" : "without");
    SummonBattle b(battle_test::Rules(0), 7, [&](core::Global& g) { SetMastery(g, {{12, 1}}); });
    auto& m = b.m();
    // With no template at index 27 the biscuit cannot be created. The 15 gold must then stay with
    // the player, and the notice about the payment must not appear.
    if (!made) m.items[27].reset();
    m.SetGold(20);
    auto told = b.Tell([&] { b.Draft(); });
    int biscuits = 0;
    for (const auto& o : b.e().objects())
      if (auto item = core::CarriedItem(o.get()); item && !o->destroyed())
        biscuits += item->kind == core::ItemKind::UpgradeBiscuit;
    EXPECT_EQ(biscuits, made ? 1 : 0);
    EXPECT_EQ(m.Gold(), made ? 5 : 20);
    EXPECT_EQ(told.notices.size(), made ? 2u : 1u);
  }
}

TEST(DraftTest, SignedInPlayersCountEachDraftedKindAsAnEvent) {
  for (bool signedIn : {false, true}) {
    SummonBattle b(battle_test::Rules(0), 7, [&](core::Global& g) { g.authenticated = signedIn; });
    b.Draft();
    // The cast to a reference throws if the engine runs with other services, which ends the test
    // instead of passing with no calls seen.
    auto& services = dynamic_cast<engine::LocalGameServices&>(engine::Services(b.e()));
    V ids;
    for (const auto& call : services.calls()) {
      EXPECT_EQ(call.call, "IncrementEvent");
      EXPECT_EQ(call.value, 1.0);
      ids.push_back(call.id);
    }
    // Stays empty for a player who is not signed in, so a single call made in that case fails the
    // comparison. The ids are compared in call order.
    V expected;
    if (signedIn)
      expected = {"event_draft_hubbok",  "event_draft_kestor", "event_draft_korvel",
                  "event_draft_grovek",  "event_draft_olvane", "event_draft_mavo",
                  "event_draft_serwen",  "event_draft_tobrin", "event_draft_pimbo",
                  "event_draft_quiselle"};
    EXPECT_EQ(ids, expected);
  }
}

TEST(DraftTest, TheCardRuleBuildsTheGoldChampionChoiceOfTheDraftedKinds) {
  auto rules = battle_test::Rules(0);
  rules.randomCard = true;
  SummonBattle b(rules);
  b.Draft();
  // The cards are placed under the menu's third child, in draft order.
  engine::GameObject* panel = b.m().selectGoldChampMenu->transform().GetChild(2);
  ASSERT_EQ(panel->transform().childCount(), 10);
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* card = panel->transform().GetChild(i);
    EXPECT_EQ(card->name(), "GoldChampion");
    EXPECT_EQ(card->GetComponent<core::Index>()->IndexValue(), kDraft[static_cast<size_t>(i)]);
    engine::Vec3 p = card->transform().position();
    EXPECT_FLOAT_EQ(p.x, battle_test::kGoldCardPlaces[i][0]) << i;
    EXPECT_FLOAT_EQ(p.y, battle_test::kGoldCardPlaces[i][1]) << i;
    EXPECT_FLOAT_EQ(p.z, -2.25f);
  }
  // Choosing a card summons that kind at grade 3.
  engine::GameObject* chosen = panel->transform().GetChild(6);
  // SelectGoldChampion takes the index in its masked, stored form, as the card holds it, not the
  // value that IndexValue() returns.
  b.m().SelectGoldChampion(chosen->GetComponent<core::Index>()->index.stored());
  ASSERT_NE(b.Waiting(0), nullptr);
  EXPECT_EQ(b.m().wating[0]->GetComponent<core::TowerBase>()->champ,
            b.Roster(kDraft[6], 3)->GetComponent<core::TowerBase>()->champ);
  EXPECT_EQ(b.Waiting(0)->Grade(), 3);
}

}  // namespace
