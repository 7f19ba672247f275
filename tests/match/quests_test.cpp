// Quests and achievements on the real battle scene: the quest lines' tiers, titles, colours and
// rewards, the placing feats, and the game-services milestones of new champions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/battle_scene.h"
#include "content/champions.h"
#include "content/content.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/game_services.h"
#include "engine/network.h"
#include "engine/render.h"
#include "match/ingame_manager.h"
#include "tests/core/synergy_board.h"
#include "tests/match/battle_fixture.h"

namespace {

using core::Champion;

// Boots a battle scene from the rules of stage 0 on a fresh engine, so gold, quest tiers and feat
// flags start anew with each instance. The accessors read the manager's public state directly;
// nothing is cached between calls.
struct Quests {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  explicit Quests(bool signedIn = false) {
    content::BattleRules rules = battle_test::Rules(0);
    engine->trace().SetKeep(true);
    content::RegisterChampions(*engine);
    content::LoadConfig(engine->config());
    // Set before the scene is built and loaded, so code that runs during the load already sees the
    // chosen sign-in state.
    core::G(*engine).authenticated = signedIn;
    // The builder captures the rules by value, so it does not depend on the constructor's local if
    // the engine runs it after the constructor has returned.
    engine->RegisterScene(rules.scene,
                          [rules](engine::Engine& en) { content::BuildBattleScene(en, rules); });
    engine->LoadSceneNow(rules.scene);
    engine->StepFixed(1);
  }
  engine::Engine& e() { return *engine; }
  match::IngameManager& m() { return *match::ManagerOf(*engine); }
  // The notice texts are used as a ring of five, and noticeOrder is the slot the next notice will
  // take. The latest one is therefore one step back: order 3 gives text 2, and order 0 wraps to
  // text 4.
  std::string LastNotice() {
    int k = m().noticeOrder == 0 ? 4 : m().noticeOrder - 1;
    return m().noticeTexts[static_cast<size_t>(k)]->text();
  }
  const engine::Text& Label(int kind) { return *m().questText[static_cast<size_t>(kind)]; }
  // Returns the reported ids in call order, checking on the way that each call is a full 100
  // percent progress report. The reference cast throws if the engine's services are not the local
  // implementation.
  std::vector<std::string> Reported() {
    std::vector<std::string> out;
    auto& services = dynamic_cast<engine::LocalGameServices&>(engine::Services(e()));
    for (const auto& call : services.calls()) {
      EXPECT_EQ(call.call, "ReportProgress");
      EXPECT_EQ(call.value, 100.0);
      out.push_back(call.id);
    }
    return out;
  }
};

// Exact comparison without a tolerance: the label has to carry the very channel values of the
// colour table.
bool SameColor(engine::Color a, engine::Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// One quest event and what it must do.
struct Event {
  int32_t tier, kind;
  int32_t gold;        // paid (0: ignored)
  // Read only when gold is above zero, so ignored events leave it null.
  const char* notice;  // the notice when paid
  // Null skips the label check. Kinds outside 0 to 3 need this, because Label would index past the
  // quest texts (-1 turns into a huge size_t).
  const char* title;   // the label afterwards
};

// The events of one case run in order on one battle, so each row depends on the tiers cleared by
// the rows before it.
struct QuestCase {
  const char* what;
  std::vector<Event> events;
};

const QuestCase kQuestCases[] = {
    {"a tier-2 event before tier 1 pays nothing and does not advance the line",
     {{2, 0, 0, nullptr, "영향력있는 브론즈 탑라이너"},
      {1, 0, 10, "<color=#f8f>[영향력있는 브론즈 탑라이너] 완료! 골드+10</color>",
       "영향력있는 실버 탑라이너"},
      {2, 0, 20, "<color=#f8f>[영향력있는 실버 탑라이너] 완료! 골드+20</color>",
       "영향력있는 골드 탑라이너"}}},
    {"a finished tier pays once; other lines keep their own order",
     {{1, 1, 10, "<color=#f8f>[영향력있는 브론즈 원딜러] 완료! 골드+10</color>",
       "영향력있는 실버 원딜러"},
      {1, 1, 0, nullptr, "영향력있는 실버 원딜러"},
      {1, 2, 10, "<color=#f8f>[영향력있는 브론즈 미드라이너] 완료! 골드+10</color>",
       "영향력있는 실버 미드라이너"}}},
    {"the collection line climbs to its end; later events are ignored",
     {{1, 3, 40, "<color=#f8f>[브론즈랭커 컬렉션] 완료! 골드+40</color>", "실버랭커 컬렉션"},
      {2, 3, 80, "<color=#f8f>[실버랭커 컬렉션] 완료! 골드+80</color>", "골드랭커 컬렉션"},
      {3, 3, 120, "<color=#f8f>[골드랭커 컬렉션] 완료! 골드+120</color>", "플래티넘랭커 컬렉션"},
      {4, 3, 160, "<color=#f8f>[플래티넘랭커 컬렉션] 완료! 골드+160</color>", "다이아랭커 컬렉션"},
      {5, 3, 200, "<color=#f8f>[다이아랭커 컬렉션] 완료! 골드+200</color>", "-모든 퀘스트 완수-"},
      {5, 3, 0, nullptr, "-모든 퀘스트 완수-"},
      {6, 3, 0, nullptr, "-모든 퀘스트 완수-"},
      {1, 3, 0, nullptr, "-모든 퀘스트 완수-"}}},
    {"kinds outside 0 to 3 and tiers below 1 are ignored",
     {{1, 4, 0, nullptr, nullptr},
      {1, -1, 0, nullptr, nullptr},
      {0, 0, 0, nullptr, "영향력있는 브론즈 탑라이너"},
      {-3, 2, 0, nullptr, "영향력있는 브론즈 미드라이너"}}},
};

TEST(Quests, LinesClimbTierByTierPayingRetitlingAndRecolouring) {
  for (const QuestCase& c : kQuestCases) {
    SCOPED_TRACE(c.what);
    Quests q;
    auto& m = q.m();
    for (const Event& ev : c.events) {
      SCOPED_TRACE("tier " + std::to_string(ev.tier) + " kind " + std::to_string(ev.kind));
      const int32_t gold = m.Gold();
      const int noticeOrder = m.noticeOrder;
      // Also asked for kinds 4 and -1, so GetQuestOrder has to accept a kind without a line and
      // give the same answer before and after the event.
      const int32_t order = m.GetQuestOrder(ev.kind);
      m.CheckQuestClear(ev.tier, ev.kind);
      EXPECT_EQ(m.Gold(), gold + ev.gold);
      if (ev.gold > 0) {
        EXPECT_EQ(q.LastNotice(), ev.notice);
        // The order is the next tier the line will accept. Clearing tier 5 of the collection
        // leaves it at 6, which is why a repeated tier 5 and a tier 1 are both ignored afterwards.
        EXPECT_EQ(m.GetQuestOrder(ev.kind), ev.tier + 1);
        // The colour is indexed by the tier just cleared, not the next one: clearing tier 1 gives
        // rankColor[1], and tier 5 needs a sixth entry.
        EXPECT_TRUE(SameColor(q.Label(ev.kind).color, m.rankColor[static_cast<size_t>(ev.tier)]));
      } else {
        // An unchanged ring position shows that an ignored event posts no notice at all.
        EXPECT_EQ(m.noticeOrder, noticeOrder);
        EXPECT_EQ(m.GetQuestOrder(ev.kind), order);
      }
      if (ev.title) {
        EXPECT_EQ(q.Label(ev.kind).text(), ev.title);
      }
    }
  }
}

TEST(Quests, ASynergyRuleAndTheCollectionPassReportTheirLines) {
  // The scene's colours reach every tier a label can take.
  EXPECT_GE(Quests().m().rankColor.size(), 6u);

  // Buldar reports the top-lane line at its grade with three partners of that grade.
  struct Case {
    const char* what;
    std::vector<const char*> partners;
    std::vector<int32_t> order;  // the four lines' next tiers after the pass
  };
  const Case cases[] = {
      {"three bronze partners", {"Hubbok1", "Kestor1", "Olvane1"}, {2, 1, 1, 1}},
      {"two bronze partners", {"Hubbok1", "Kestor1", "Olvane2"}, {1, 1, 1, 1}},
      {"silver partners report tier 2, ignored before tier 1",
       {"Hubbok2", "Kestor2", "Olvane2"},
       {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    synergy_test::Board b(3, 3);
    // The grade is the digit after a six-letter name, hence index 6. Only the first partner is
    // read, so the mixed case with Olvane2 still puts Buldar1 in the centre.
    b.On(b.Cell(1, 1), c.partners[0][6] == '1' ? "Buldar1" : "Buldar2");
    const int cells[] = {b.Cell(1, 0), b.Cell(0, 1), b.Cell(2, 1)};
    for (size_t i = 0; i < 3; ++i) b.On(cells[i], c.partners[i]);
    b.m().SynergyOperation();
    std::vector<int32_t> order;
    for (int k = 0; k < 4; ++k) order.push_back(b.m().GetQuestOrder(k));
    EXPECT_EQ(order, c.order);
  }

  // Every drafted kind at one grade on the board reports the collection line at that grade.
  synergy_test::Board b(3, 3);
  core::TowerBase& kestor = b.On(b.Cell(0, 0), "Kestor1");
  // One Kestor1 fills every tower script entry, so the pass finds grade 1 for each drafted kind
  // without a full set of pieces on the board.
  for (auto& script : b.m().towerScripts) script = engine::Handle<core::TowerBase>(&kestor);
  const int32_t gold = b.m().Gold();
  b.m().SynergyOperation();
  EXPECT_EQ(b.m().GetQuestOrder(3), 2);
  EXPECT_EQ(b.m().Gold(), gold + 40);
}

// Places each piece twice in the same battle. The slot counter moves on with every placing, so the
// second copy lands on a cell of its own and differs from the first only in that the feat has
// already been paid.
TEST(Quests, EachPlacingFeatPaysOnceABattle) {
  Quests q;
  auto& m = q.m();
  struct Feat {
    const char* piece;
    const char* notice;
  };
  const Feat feats[] = {
      {"PimboHouse3", "<color=#f8f>[핌보의 안식처] - 20골드 획득!</color>"},
      {"Delmok5", "<color=#f8f>[진혼곡] - 20골드 획득!</color>"},
      {"GoldenClub4", "<color=#f8f>[근접 전투 지휘] - 20골드 획득!</color>"},
      {"Belvorn5", "<color=#f8f>[보르칸의 검] - 20골드 획득!</color>"},
      {"GoldenKeg3", "<color=#f8f>[정글 전투 지휘] - 20골드 획득!</color>"},
  };
  int slot = 0;
  for (const Feat& f : feats) {
    SCOPED_TRACE(f.piece);
    for (int time = 0; time < 2; ++time) {
      auto o = q.e().network().Instantiate(f.piece, {}, engine::Quat::Identity());
      ASSERT_TRUE(o);
      m.wating[0] = o;
      const int32_t gold = m.Gold();
      auto* cell = m.slotPositions->transform().GetChild(slot++)->GetComponent<core::Slot>();
      o->GetComponent<core::TowerBase>()->AssignTower(*cell);
      // The placing may pay board feats of its own; the placing feat is the first pass.
      if (time == 0) {
        // A lower bound, since board feats may add to the 20; the repeat below must match exactly,
        // so neither kind may pay again.
        EXPECT_GE(m.Gold(), gold + 20);
        EXPECT_EQ(q.LastNotice(), f.notice);
      } else {
        EXPECT_EQ(m.Gold(), gold);
      }
    }
  }
  // Indices outside 8 to 12 do nothing.
  const int32_t gold = m.Gold();
  // 7 and 13 sit directly beside the valid range and catch an off-by-one at either end.
  for (int32_t index : {-1, 0, 7, 13, 19, 20}) m.CheckAchievement(index);
  EXPECT_EQ(m.Gold(), gold);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(m.hiddenAchievement[static_cast<size_t>(i)]) << i;
  for (int i = 8; i <= 12; ++i) EXPECT_TRUE(m.hiddenAchievement[static_cast<size_t>(i)]) << i;
}

TEST(Quests, NewChampionsReportTheirMilestoneOnlyWhenSignedIn) {
  // Signed in: every pair of the table, and nothing outside it.
  {
    Quests q(true);
    auto& m = q.m();
    std::vector<std::string> expected;
    // Indexed by grade, so entry 0 only fills the place; the loop starts at 1. Champion 3 at grade
    // 2 expects achievement_champion_3_gold.
    const char* names[] = {"", "silver", "gold", "platinum"};
    for (int i = 0; i < 10; ++i)
      for (int g = 1; g <= 3; ++g) {
        m.CheckAchievement(g, core::ChampionFromIndex(i));
        expected.push_back("achievement_champion_" + std::to_string(i) + "_" + names[g]);
      }
    const std::pair<int32_t, Champion> outside[] = {
        {4, core::ChampionFromIndex(0)},   // a diamond champion
        {0, core::ChampionFromIndex(3)},   // a bronze one
        {2, core::ChampionFromIndex(10)},  // a kind after the first ten
        {2, Champion::Delmok},
    };
    // Runs before the reports are read, so a single extra id from these pairs would make the
    // ordered lists differ.
    for (const auto& [grade, champ] : outside) m.CheckAchievement(grade, champ);
    EXPECT_EQ(q.Reported(), expected);
  }
  // Signed out: nothing.
  {
    // The same call reports champion 0's silver milestone when signed in, so the empty list comes
    // from the sign-in flag alone.
    Quests q(false);
    q.m().CheckAchievement(1, core::ChampionFromIndex(0));
    EXPECT_TRUE(q.Reported().empty());
  }
}

}  // namespace
