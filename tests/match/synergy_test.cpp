// The whole-board pass: its feats (rows of five, growth, jungle, melee), the skin reward, the
// card-buff markers and the reinforcement panel, on a small hand-built board.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/content.h"
#include "content/synergy_rules.h"
#include "engine/random.h"
#include "meta/data_set.h"
#include "tests/core/synergy_board.h"
#include "tests/match/battle_fixture.h"

namespace {

using core::TowerBase;
using synergy_test::Board;

// ---- rows of five ----

struct RowCase {
  const char* what;
  // The key packs a cell as column plus ten times row, so 15 is column 5 of row 1 and 42 is column
  // 2 of row 4. The packing holds only while a board has at most ten columns.
  std::vector<std::pair<int, const char*>> pieces;  // (column + 10 x row), template
  // Compared as a whole vector, so the order counts as well: where two grades pay, the lower
  // grade's line comes first.
  std::vector<std::string> notices;                 // the pass's notices
  int32_t gold;                                     // paid
};

// A paid row is worth ten gold times the digit that ends the template name: Hubbok1 pays 10,
// Kestor2 pays 20, and a Kestor4 row with a Pimbo5 row pays 40 + 50 = 90. The cases that expect
// nothing each break a single condition, namely length, gap, grade, kind or board edge.
const RowCase kRows[] = {
    {"five silver Kestors in a row, rightward",
     {{0, "Kestor2"}, {1, "Kestor2"}, {2, "Kestor2"}, {3, "Kestor2"}, {4, "Kestor2"}},
     {"<color=#f8f>[실버오목] - 20골드 획득!</color>"},
     20},
    {"the row may start further in and run to the edge",
     {{11, "Hubbok1"}, {12, "Hubbok1"}, {13, "Hubbok1"}, {14, "Hubbok1"}, {15, "Hubbok1"}},
     {"<color=#f8f>[브론즈오목] - 10골드 획득!</color>"},
     10},
    {"five gold Hubboks in a column, downward",
     {{2, "Hubbok3"}, {12, "Hubbok3"}, {22, "Hubbok3"}, {32, "Hubbok3"}, {42, "Hubbok3"}},
     {"<color=#f8f>[골드 오목] - 30골드 획득!</color>"},
     30},
    {"two rows of one grade pay once",
     {{0, "Kestor2"},
      {1, "Kestor2"},
      {2, "Kestor2"},
      {3, "Kestor2"},
      {4, "Kestor2"},
      {20, "Olvane2"},
      {21, "Olvane2"},
      {22, "Olvane2"},
      {23, "Olvane2"},
      {24, "Olvane2"}},
     {"<color=#f8f>[실버오목] - 20골드 획득!</color>"},
     20},
    {"rows of two grades pay each",
     {{0, "Kestor4"},
      {1, "Kestor4"},
      {2, "Kestor4"},
      {3, "Kestor4"},
      {4, "Kestor4"},
      {30, "Pimbo5"},
      {31, "Pimbo5"},
      {32, "Pimbo5"},
      {33, "Pimbo5"},
      {34, "Pimbo5"}},
     {"<color=#f8f>[플레티넘오목] - 40골드 획득!</color>",
      "<color=#f8f>[다이아오목] - 50골드 획득!</color>"},
     90},
    {"four in a row give nothing",
     {{0, "Kestor2"}, {1, "Kestor2"}, {2, "Kestor2"}, {3, "Kestor2"}},
     {},
     0},
    {"a row broken by an empty slot gives nothing",
     {{0, "Kestor2"}, {1, "Kestor2"}, {3, "Kestor2"}, {4, "Kestor2"}, {5, "Kestor2"}},
     {},
     0},
    {"a row broken by another grade gives nothing",
     {{0, "Kestor2"}, {1, "Kestor2"}, {2, "Kestor1"}, {3, "Kestor2"}, {4, "Kestor2"}},
     {},
     0},
    {"a row broken by another kind gives nothing",
     {{0, "Kestor2"}, {1, "Kestor2"}, {2, "Hubbok2"}, {3, "Kestor2"}, {4, "Kestor2"}},
     {},
     0},
    {"a row does not wrap over the board's edge",
     {{3, "Kestor2"}, {4, "Kestor2"}, {5, "Kestor2"}, {10, "Kestor2"}, {11, "Kestor2"}},
     {},
     0},
};

TEST(SynergyPass, RowsOfFiveRightAndDownPayOncePerGrade) {
  for (const RowCase& c : kRows) {
    SCOPED_TRACE(c.what);
    // Six columns and five rows: the spare column leaves room for a row that starts at column 1
    // and ends on the edge, and five rows are just enough for a full column of five.
    Board b(6, 5);
    // The key is unpacked here: 23 becomes column 3 of row 2.
    for (const auto& [at, name] : c.pieces) b.On(b.Cell(at % 10, at / 10), name);
    // Gold is read after the pieces are placed, so the comparisons below measure only what the
    // pass pays, whatever gold the board starts with.
    const int32_t gold = b.m().Gold();
    b.m().SynergyOperation();
    EXPECT_EQ(b.Notices(), c.notices);
    EXPECT_EQ(b.m().Gold(), gold + c.gold);
    // Paid once: the same board again pays nothing.
    b.m().SynergyOperation();
    // The notices of both passes are counted together, so an unchanged count means that the second
    // pass added no line.
    EXPECT_EQ(b.Notices().size(), c.notices.size());
    EXPECT_EQ(b.m().Gold(), gold + c.gold);
  }
}

// The paid state belongs to the grade and not to the pieces: a new row of another kind, in another
// direction, must not pay again once the grade has been rewarded.
TEST(SynergyPass, ASecondRowOfAPaidGradeLaterGivesNothing) {
  Board b(6, 5);
  for (int c = 0; c < 5; ++c) b.On(b.Cell(c, 0), "Kestor2");
  b.m().SynergyOperation();
  // The grade 2 row sets the flag at index 1. Without this check the test could also succeed
  // because the first row had never been recognised.
  ASSERT_TRUE(b.m().hiddenAchievement[1]);
  // Taken after the first reward, so the expected difference below is zero and not 20.
  const int32_t gold = b.m().Gold();
  // A column of ranged pieces (ten melee pieces of one grade would pay a feat of their own).
  for (int r = 0; r < 5; ++r) b.On(b.Cell(5, r), "Olvane2");
  // The Kestors fill columns 0 to 4 of row 0 and the Olvanes fill column 5, so the two lines share
  // no cell and both are complete during this pass.
  b.m().SynergyOperation();
  EXPECT_EQ(b.m().Gold(), gold);
  // The one remaining line is the notice of the first row.
  EXPECT_EQ(b.Notices().size(), 1u);
}

// ---- growth, jungle and melee ----

TEST(SynergyPass, GrowthCountsTheWaitingAreaJungleAndMeleeOnlyTheBoard) {
  // Each feat is paired with near misses. For growth, grade 5 cannot stand in for the absent grade
  // 4. For melee, a reach of 1.5 counts while exactly 1.1 and exactly 2.1 do not, which pins both
  // ends of the band as excluded.
  struct Case {
    const char* what;
    std::vector<const char*> board, waiting;
    float range;  // given to every piece; 0 keeps the templates' ranges
    std::vector<std::string> notices;
  };
  // The waiting area is what separates several of these cases: a waiting Kestor4 completes growth,
  // but a sixth jungle piece or a tenth melee piece gives nothing while it waits.
  const Case cases[] = {
      {"a drafted kind at grades 1 to 4, one of them waiting",
       {"Kestor1", "Kestor2", "Kestor3"},
       {"Kestor4"},
       0.0f,
       {"<color=#f8f>[챔피언 성장 일지] - 30골드 획득!</color>"}},
      {"grades 1 to 3 only", {"Kestor1", "Kestor2", "Kestor3", "Kestor5"}, {}, 0.0f, {}},
      {"a kind that was not drafted", {"Hubbok1", "Hubbok2", "Hubbok3", "Hubbok4"}, {}, 0.0f, {}},
      {"six jungle pieces of one grade on the board",
       {"Korvel1", "Korvel1", "Drevik1", "Drevik1", "Grovek1", "Hadvel1"},
       {},
       0.0f,
       {"<color=#f8f>[정글링 블러드] - 20골드 획득!</color>"}},
      {"five on the board and one waiting",
       {"Korvel1", "Korvel1", "Drevik1", "Drevik1", "Grovek1"},
       {"Hadvel1"},
       0.0f,
       {}},
      {"six jungle pieces of two grades",
       {"Korvel1", "Korvel1", "Drevik1", "Drevik2", "Grovek2", "Hadvel2"},
       {},
       0.0f,
       {}},
      {"ten melee pieces of one grade",
       {"Olvane1", "Olvane1", "Olvane1", "Olvane1", "Olvane1", "Pimbo1", "Pimbo1", "Pimbo1",
        "Pimbo1", "Pimbo1"},
       {},
       1.5f,
       {"<color=#f8f>[근접 전투 태세] - 30골드 획득!</color>"}},
      {"nine on the board and one waiting",
       {"Olvane1", "Olvane1", "Olvane1", "Olvane1", "Olvane1", "Pimbo1", "Pimbo1", "Pimbo1",
        "Pimbo1"},
       {"Pimbo1"},
       1.5f,
       {}},
      {"reach of exactly 1.1 is not melee",
       {"Olvane1", "Olvane1", "Olvane1", "Olvane1", "Olvane1", "Pimbo1", "Pimbo1", "Pimbo1",
        "Pimbo1", "Pimbo1"},
       {},
       1.1f,
       {}},
      {"reach of exactly 2.1 is not melee",
       {"Olvane1", "Olvane1", "Olvane1", "Olvane1", "Olvane1", "Pimbo1", "Pimbo1", "Pimbo1",
        "Pimbo1", "Pimbo1"},
       {},
       2.1f,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Four columns: no row of five can form.
    Board b(4, 3, 4);
    // Slot 3 is filled by hand because growth looks at the drafted kinds. With Kestor as the kind
    // put there, the complete Hubbok set at grades 1 to 4 must stay without a reward.
    b.m().towerScripts[3] =
        engine::Handle<TowerBase>(&b.Make("Kestor1"));  // a drafted kind: Kestor
    // Cells are filled in order from 0. The largest case places ten pieces, which fits the twelve
    // cells of the board.
    int cell = 0;
    for (const char* name : c.board) {
      TowerBase& t = b.On(cell++, name);
      // The override has to happen before the pass, which judges melee by the piece's current
      // reach. It is applied to the pieces on the board; those in the waiting area keep the reach
      // of their template.
      if (c.range > 0.0f) t.attackRange = c.range;
    }
    int place = 0;
    for (const char* name : c.waiting) b.Waiting(place++, name);
    b.m().SynergyOperation();
    // The pieces' own rules may report quest lines as well; only the feats count here.
    std::vector<std::string> feats;
    // Quest lines are recognised by this piece of their text. A feat whose notice contained the
    // same words would be dropped here and go unnoticed.
    for (const std::string& n : b.Notices())
      if (n.find("완료! 골드+") == std::string::npos) feats.push_back(n);
    EXPECT_EQ(feats, c.notices);
  }
}

// ---- the skin reward ----

TEST(SynergyPass, TwoDiamondKestorsGiveTheirSkinOncePerPlayerRecord) {
  // One record is shared by the boards in the first two blocks, so ownership of the skin outlives
  // the battle that earned it.
  auto record = std::make_shared<meta::DataSet>();
  engine::Random random(7);
  record->ResetData(random);
  const std::string notice = "<color=#f8f>[퓌르덴 강림] - 퓌르덴 스킨 획득!</color>";
  {
    Board b;
    // The record must be in the globals before the pass runs, because that is where the pass finds
    // out whether the skin is owned.
    core::G(b.e()).data = record;
    b.On(0, "Kestor5");
    b.m().SynergyOperation();
    EXPECT_TRUE(b.Notices().empty());  // one is not enough
    // Zero stands for a skin that is not owned; the reward replaces it with a stamp of at least 1.
    EXPECT_EQ(record->GetSkin(1, 3), 0);
    b.Waiting(0, "Kestor5");  // the waiting area counts
    b.m().SynergyOperation();
    EXPECT_EQ(b.Notices(), std::vector<std::string>{notice});
    // The exact stamp is not fixed by the test, only its range of 1 to 9999. It is kept so that
    // the third pass can be shown not to write a new one.
    const int32_t stamp = record->GetSkin(1, 3);
    EXPECT_GE(stamp, 1);
    EXPECT_LE(stamp, 9999);
    b.m().SynergyOperation();
    EXPECT_EQ(b.Notices().size(), 1u);
    EXPECT_EQ(record->GetSkin(1, 3), stamp);
  }
  {
    // The next battle with the same record: owned already.
    Board b;
    // This board is new and carries no paid state of its own, so the silence can only come from
    // the stamp in the record.
    core::G(b.e()).data = record;
    b.On(0, "Kestor5");
    b.On(8, "Kestor5");
    b.m().SynergyOperation();
    EXPECT_TRUE(b.Notices().empty());
  }
  {
    // Without a player record nobody can own it: no notice either.
    Board b;
    // The pass must cope with a null record. Two Kestor5 are on the board, so the condition on the
    // pieces is met and only the missing record holds the notice back.
    core::G(b.e()).data.reset();
    b.On(0, "Kestor5");
    b.On(8, "Kestor5");
    b.m().SynergyOperation();
    EXPECT_TRUE(b.Notices().empty());
  }
}

// ---- the card-buff markers ----

TEST(SynergyPass, TheMarkersFollowTheActiveCard) {
  // Card 17 lights the red marker on every piece and card 18 the blue one on mid pieces; 5 and -1
  // stand for values that light neither.
  struct Case {
    int32_t card;
    bool redOnAll, blueOnMid;
  };
  for (const Case& c : {Case{17, true, false}, Case{18, false, true}, Case{5, false, false},
                        Case{-1, false, false}}) {
    SCOPED_TRACE(c.card);
    Board b;
    // A mid piece and another piece on the board, plus a waiting mid piece, show that the markers
    // depend on the lane and reach the waiting area too.
    TowerBase& mid = b.On(0, "Olvane1");
    TowerBase& top = b.On(1, "Kestor1");
    TowerBase& waitingMid = b.Waiting(0, "Mavo2");
    // A marker left shown by an earlier card goes when the card changes.
    top.transform().GetChild(1)->transform().GetChild(2)->SetActive(true);
    // Setting the card comes first, since the pass derives the markers from the card that is
    // current when it runs.
    b.m().SetCurrentCard(c.card);
    b.m().SynergyOperation();
    for (TowerBase* t : {&mid, &top, &waitingMid}) {
      // The second child of a piece is its tile. On the tile, child 0 is the tier badge, child 1
      // the red marker and child 2 the blue one, so reordering these children breaks the lookup.
      engine::Transform& tile = t->transform().GetChild(1)->transform();
      // The expectation uses the lane stored in the piece, not the name of the variable above.
      const bool isMid = t->champPosiiton == core::Position::Mid;
      EXPECT_EQ(tile.GetChild(1)->activeSelf(), c.redOnAll);
      EXPECT_EQ(tile.GetChild(2)->activeSelf(), c.blueOnMid && isMid);
      EXPECT_FALSE(tile.GetChild(0)->activeSelf());  // the tier badge is not a marker
    }
  }
}

// ---- the reinforcement panel ----

TEST(SynergyPass, TheReinforcementPanelShowsTheRaisedLanesTopDownInTheirColours) {
  Board b;
  auto& m = b.m();
  // The two vectors run in parallel: index i is the lane in both, and each text handle points at
  // the component on its own label. The labels start hidden, so one that is visible later must
  // have been shown by SetReinforcePosition.
  for (int i = 0; i < 5; ++i) {
    auto label = b.e().CreateObject("reinforce" + std::to_string(i));
    label->SetActive(false);
    m.reinforceTransforms.push_back(label);
    m.reinforceTexts.push_back(engine::Handle<engine::Text>(&label->AddComponent<engine::Text>()));
  }
  // Mid 8 and support 16; top 4 and bottom carry 12; jungle stays 0.
  m.SetChampReinforce(0, 4);
  m.SetChampReinforce(1, 8);
  m.SetChampReinforce(3, 12);
  m.SetChampReinforce(4, 16);
  // The lane values are all set first, then one call lays out the labels from them.
  m.SetReinforcePosition();
  const core::Global& g = core::G(b.e());
  // The first raised lane stands at 6.3 and each further one 0.75 lower: 5.55, 4.8, 4.05. Lane 2
  // is not raised and leaves no gap, so lane 3 takes the third place.
  struct Shown {
    int index;
    float y;
    const char* text;
    engine::Color color;
  };
  for (const Shown& s :
       {Shown{0, 6.3f, "+4", g.whiteColor}, Shown{1, 5.55f, "+8", g.yellowColor},
        Shown{3, 4.8f, "+12", g.orangeColor}, Shown{4, 4.05f, "+16", g.redColor}}) {
    SCOPED_TRACE(s.index);
    engine::GameObject& label = *m.reinforceTransforms[static_cast<size_t>(s.index)];
    EXPECT_TRUE(label.activeSelf());
    EXPECT_FLOAT_EQ(label.transform().localPosition().x, -7.6f);
    EXPECT_NEAR(label.transform().localPosition().y, s.y, 1e-5f);
    EXPECT_EQ(m.reinforceTexts[static_cast<size_t>(s.index)]->text(), s.text);
    EXPECT_EQ(m.reinforceTexts[static_cast<size_t>(s.index)]->color, s.color);
  }
  // A lane at zero stays hidden and keeps an empty text rather than showing "+0".
  EXPECT_FALSE(m.reinforceTransforms[2]->activeSelf());
  EXPECT_EQ(m.reinforceTexts[2]->text(), "");
  // The colour bands' edges.
  for (auto [value, color] :
       {std::pair{5, g.whiteColor}, std::pair{6, g.yellowColor}, std::pair{9, g.yellowColor},
        std::pair{10, g.orangeColor}, std::pair{13, g.orangeColor}, std::pair{14, g.redColor}}) {
    // Lane 2 is reused to walk the bands: white up to 5, yellow from 6 to 9, orange from 10 to 13
    // and red from 14. The layout call is repeated so that the label is painted from the new
    // value.
    m.SetChampReinforce(2, value);
    m.SetReinforcePosition();
    EXPECT_EQ(m.reinforceTexts[2]->color, color) << value;
  }
}

TEST(SynergyPass, TheBattleScreensLaneLabelsStartHiddenAndShowOnTheLanesPage) {
  // The hook puts the game's own synergy rules into the globals, so this battle runs on the
  // shipped content instead of hand-made rules.
  battle_test::Battle b(battle_test::Rules(0), {}, [](core::Global& g) {
    g.synergyRules = std::make_shared<const core::SynergyRules>(
        content::LoadSynergyRules(content::ContentPath("synergy.json")));
  });
  auto& m = b.m();
  // Both sizes are asserted because the loop below indexes each vector up to 4.
  ASSERT_EQ(m.reinforceTransforms.size(), 5u);
  ASSERT_EQ(m.reinforceTexts.size(), 5u);
  // The order is the lane index used by SetChampReinforce, so index 1 is mid and index 4 is
  // support.
  const char* lanes[] = {"탑", "미드", "정글", "원딜", "서포터"};
  for (size_t k = 0; k < 5; ++k) {
    engine::GameObject& label = *m.reinforceTransforms[k];
    EXPECT_FALSE(label.activeSelf()) << k;
    EXPECT_EQ(m.reinforceTexts[k]->text(), "");
    // The lane's name sits in a child with a text of its own, apart from the value text, which is
    // still empty here.
    ASSERT_EQ(label.transform().childCount(), 2);
    EXPECT_EQ(label.transform().GetChild(0)->GetComponent<engine::Text>()->text(), lanes[k]);
  }
  m.SetChampReinforce(1, 8);
  m.SetChampReinforce(4, 16);
  m.SetReinforcePosition();
  // Named after their places in the column: lanes 0, 2 and 3 stay at zero, so lane 4 directly
  // follows lane 1.
  engine::GameObject& first = *m.reinforceTransforms[1];
  engine::GameObject& second = *m.reinforceTransforms[4];
  EXPECT_TRUE(first.activeSelf());
  EXPECT_TRUE(second.activeSelf());
  EXPECT_FALSE(m.reinforceTransforms[0]->activeSelf());
  EXPECT_EQ(m.reinforceTexts[1]->text(), "+8");
  EXPECT_EQ(m.reinforceTexts[4]->text(), "+16");
  // The parent is in world units: the second label stands 0.75 below the first.
  const engine::Vec3 a = first.transform().position(), c = second.transform().position();
  EXPECT_NEAR(a.x, c.x, 1e-4f);
  EXPECT_NEAR(a.y - c.y, 0.75f, 1e-4f);
  // Both on the lanes page (its sprite is 225 x 340 pixels, 80 to a world unit).
  engine::GameObject& page = *first.transform().parent()->transform().parent();
  // The bounds below mean something only if the grandparent really is the page, so a changed
  // hierarchy stops the test here.
  ASSERT_EQ(page.name(), "reinforcePage");
  const engine::Vec3 p = page.transform().position();
  // Half the page is 225 / 80 / 2 = 1.40625 wide and 340 / 80 / 2 = 2.125 high, measured from its
  // centre.
  for (engine::Vec3 q : {a, c}) {
    EXPECT_LT(std::abs(q.x - p.x), 225.0f / 80.0f / 2.0f);
    EXPECT_LT(std::abs(q.y - p.y), 340.0f / 80.0f / 2.0f);
  }
}

}  // namespace
