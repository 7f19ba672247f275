/*
 * Plays summons, merges, automatic merges, item effects and card summons on a real battle scene,
 * and checks the pieces, gold, bag, notices and sounds that result. Most tests start from a battle
 * whose ten picks are drafted, put named pieces on chosen places, then run one action inside
 * `Tell`, which collects what the player was told. Random results are predicted by drawing from a
 * copy of the engine's generator, so the copy must be taken after the set-up and right before the
 * action. Sources of a merge are looked at again after one more frame, when their destruction has
 * taken effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/item.h"
#include "engine/network.h"
#include "engine/random.h"
#include "engine/render.h"
#include "summon_fixture.h"

namespace {

using summon_test::SummonBattle;
using summon_test::Told;
using V = std::vector<std::string>;

// Compared as a whole with the notice shown, so a change of wording in the game has to be made
// here too.
constexpr const char* kNoPlace = "챔피언 대기 장소에 빈 공간이 없습니다.";

// A drafted battle with plenty of gold.
struct Drafted : SummonBattle {
  // The base constructor has already loaded the scene and run its set-up frame when the draft
  // starts. Gold is set last, so the tests count from exactly 100 whatever the draft did to it.
  explicit Drafted(content::BattleRules rules = battle_test::Rules(0), uint64_t seed = 7)
      : SummonBattle(rules, seed) {
    Draft();
    m().SetGold(100);
  }
};

// The pool entry that the next uniform draw of 0..9 picks, read from a copy of the generator.
engine::GameObject* NextPoolEntry(engine::Random probe, const match::IngameManager::Objects& pool) {
  // `probe` is taken by value: the draw advances the copy and leaves the battle's generator where
  // it was. The prediction holds only if the action's first draw is this one, so an additional
  // draw placed before it in the game code breaks the tests that use this helper.
  return pool[static_cast<size_t>(probe.Range(0, 10))].get();
}

// Compares kind and grade instead of addresses, because a piece is an instance of its template and
// never the template itself. A failed ASSERT leaves this helper but not the calling test, which
// goes on.
void ExpectPieceOf(const core::TowerBase* piece, const engine::GameObject* t) {
  ASSERT_NE(piece, nullptr);
  const auto* want = t->GetComponent<core::TowerBase>();
  EXPECT_EQ(piece->champ, want->champ);
  EXPECT_EQ(piece->Grade(), want->Grade());
}

// Sets the kind and leaves the item's other fields at their defaults.
std::shared_ptr<core::Item> BagItem(core::ItemKind kind) {
  auto item = std::make_shared<core::Item>();
  item->kind = kind;
  return item;
}

// Card 4 doubles the price and raises the grade; its neighbour 3 and the value -1 keep the
// ordinary summon. With 100 gold the three cases end at 90, 90 and 80.
TEST(SummonTowerTest, CostsTenForGradeOneAndTwentyForGradeTwoUnderTheSilverCard) {
  struct Case {
    int32_t card, cost, grade;
  };
  for (const Case c : {Case{-1, 10, 1}, Case{3, 10, 1}, Case{4, 20, 2}}) {
    SCOPED_TRACE(c.card);
    Drafted b;
    b.m().SetCurrentCard(c.card);
    // Occupies place 0, so the summoned piece has to appear on place 1, the first free one.
    b.Wait(0, "Pelmi1");
    // Read after `Wait` and before `SummonTower`, so that the copy stands at the same point of the
    // random sequence as the summon's own draw.
    engine::GameObject* expected =
        NextPoolEntry(b.e().random(), c.grade == 1 ? b.m().grade1 : b.m().grade2);
    Told told = b.Tell([&] { b.m().SummonTower(); });
    EXPECT_EQ(b.m().Gold(), 100 - c.cost);
    EXPECT_EQ(b.m().goldText->text(), std::to_string(100 - c.cost));
    ExpectPieceOf(b.Waiting(1), expected);
    EXPECT_EQ(told.notices, V{"챔피언을 소환했습니다."});
    EXPECT_EQ(told.sounds, V{"buySound"});
  }
}

// The first argument is a grade index from 0, while `Roster` takes a grade from 1: index 2 is
// grade 3. For Grovek, position 12, the expected template is entry 5 * 12 + 3 - 1 = 62 of the
// champions.
TEST(SummonTowerTest, SpawnTowerGivesTheRosterChampionFreeAndLocally) {
  Drafted b;
  b.m().multi = true;  // the market's summon has no two-player branch
  bool made = false;
  Told told = b.Tell([&] { made = b.m().SpawnTower(2, summon_test::kGrovek); });
  EXPECT_TRUE(made);
  ExpectPieceOf(b.Waiting(0), b.Roster(summon_test::kGrovek, 3));
  EXPECT_FALSE(b.m().wating[0]->GetComponent<engine::NetworkView>()->isNetworked());
  EXPECT_TRUE(b.m().wating[0]->GetComponent<engine::NetworkView>()->networkName().empty());
  EXPECT_EQ(b.m().Gold(), 100);
  EXPECT_EQ(told.notices, V{"챔피언을 소환했습니다."});

  // With no place left the call returns false and gives the same notice and sound as a refused
  // paid summon.
  b.FillWaiting();
  told = b.Tell([&] { made = b.m().SpawnTower(0, summon_test::kHubbok); });
  EXPECT_FALSE(made);
  EXPECT_EQ(told.notices, V{kNoPlace});
  EXPECT_EQ(told.sounds, V{"failSound"});
}

// Calls the method by name with unchecked numbers, as a script would. The largest grade with the
// smallest kind would overflow an index computed before the range check, and 5 is the first index
// past grade 5. Each call must add exactly one log line and leave place 0 empty.
TEST(SummonTowerTest, SpawnTowerByNameRefusesAGradeOutsideTheFive) {
  Drafted b;
  struct Case {
    int32_t grade, kind;
  };
  for (const Case c : {Case{2147483647, -2147483648}, Case{-1, 0}, Case{5, 0}}) {
    SCOPED_TRACE(c.grade);
    size_t errors = b.e().trace().Lines("log").size();
    std::vector<engine::Value> args{c.grade, c.kind};
    b.e().CallMethod(b.m().gameObject(), "SpawnTower", args, "script");
    auto logs = b.e().trace().Lines("log");
    ASSERT_EQ(logs.size(), errors + 1);
    EXPECT_NE(logs.back().find("SpawnTower: grade index " + std::to_string(c.grade) +
                               " is out of range (0 to 4)"),
              std::string::npos)
        << logs.back();
    EXPECT_EQ(b.m().wating[0].get(), nullptr);
  }
}

// The network name is the template's name followed by the grade, so a grade-1 piece ends in 1. The
// later steps check the last character alone, since it is the part that depends on the grade.
TEST(SummonTowerTest, TwoPlayerPiecesTakeTheirNetworkNameWithTheGradeDigit) {
  Drafted b;
  b.m().multi = true;
  engine::Random probe = b.e().random();
  engine::GameObject* expected = b.m().grade1[static_cast<size_t>(probe.Range(0, 10))].get();
  b.m().SummonTower();
  auto* view = b.m().wating[0]->GetComponent<engine::NetworkView>();
  EXPECT_EQ(view->networkName(), expected->name() + "1");

  b.m().SetCurrentCard(4);
  b.m().SummonTower();
  EXPECT_EQ(b.m().wating[1]->GetComponent<engine::NetworkView>()->networkName().back(), '2');

  // A merge takes the digit of its result template's grade.
  b.m().SetCurrentCard(-1);
  // Places 0 and 1 still hold the summoned pieces, so the merged piece takes place 2, the lower of
  // its two sources' places.
  b.Wait(2, "Hubbok3");
  b.Wait(3, "Hubbok3");
  b.m().UpgradeWating(2, 3);
  ASSERT_NE(b.Waiting(2), nullptr);
  EXPECT_EQ(b.m().wating[2]->GetComponent<engine::NetworkView>()->networkName().back(), '4');
}

// Every refusal shows its notice (and sound) and leaves gold, pieces and bag as they were.
TEST(SummonRefusalTest, EachRefusalTellsThePlayerAndChangesNothing) {
  using core::ItemKind;
  // `setUp` runs before the state is recorded and `act` after it, so only what `act` changes
  // counts against the refusal. A case with two notices expects them in this order.
  struct Case {
    const char* what;
    std::function<void(SummonBattle&)> setUp;
    std::function<void(SummonBattle&)> act;
    V notices;
    V sounds;
  };
  // Returns a set-up step that holds copies of its arguments. It can serve as a case's whole
  // `setUp`, or be called with the battle inside a longer one, as in `wait(0, "Hubbok5")(b)`.
  auto wait = [](size_t k, const char* name) { return [=](SummonBattle& b) { b.Wait(k, name); }; };
  auto merge = [](size_t a, size_t c) {
    return [=](SummonBattle& b) { b.m().UpgradeWating(a, c); };
  };
  const std::vector<Case> cases = {
      {"summon, waiting area full",
       [](SummonBattle& b) { b.FillWaiting(); },
       [](SummonBattle& b) { b.m().SummonTower(); },
       {kNoPlace},
       {"failSound"}},
      {"summon, 9 gold",
       [](SummonBattle& b) { b.m().SetGold(9); },
       [](SummonBattle& b) { b.m().SummonTower(); },
       {"골드가 부족합니다."},
       {"failSound"}},
      {"silver summon, 19 gold",
       [](SummonBattle& b) {
         // One gold short of the 20 that card 4 asks, yet enough for an ordinary summon, so the
         // case fails if the price ignores the card.
         b.m().SetGold(19);
         b.m().SetCurrentCard(4);
       },
       [](SummonBattle& b) { b.m().SummonTower(); },
       {"골드가 부족합니다."},
       {"failSound"}},
      {"merge of two grade-5 pieces",
       [=](SummonBattle& b) {
         wait(0, "Hubbok5")(b);
         wait(1, "Hubbok5")(b);
       },
       merge(0, 1),
       {"더 이상 승급할 수 없습니다."},
       {"failSound"}},
      {"the same piece twice",
       wait(0, "Hubbok2"),
       merge(0, 0),
       {"동일한 챔피언을 선택하면 안됩니다."},
       {"failSound"}},
      {"different kinds",
       [=](SummonBattle& b) {
         // Both notices are expected: one says that no recipe fits, the other that an ordinary
         // merge needs the same kind and grade. The failure sound still comes once.
         wait(0, "Hubbok2")(b);
         wait(1, "Kestor2")(b);
       },
       merge(0, 1),
       {"해당되는 조합식이 없습니다.", "일반승급은 같은 종류와 등급의 챔피언이 필요합니다."},
       {"failSound"}},
      {"different grades",
       [=](SummonBattle& b) {
         wait(0, "Hubbok2")(b);
         wait(1, "Hubbok3")(b);
       },
       merge(0, 1),
       {"해당되는 조합식이 없습니다.", "일반승급은 같은 종류와 등급의 챔피언이 필요합니다."},
       {"failSound"}},
      {"merge of two placed pieces, waiting area full",
       [](SummonBattle& b) {
         // Placed before `FillWaiting`, because `Place` creates the piece on a free waiting place
         // and moves it to the board from there.
         b.Place(0, "Hubbok1");
         b.Place(1, "Hubbok1");
         b.FillWaiting();
       },
       [](SummonBattle& b) {
         b.m().UpgradeTower(&b.m().towers[0]->gameObject(), &b.m().towers[1]->gameObject());
       },
       {kNoPlace},
       {"failSound"}},
      {"hidden champion of that kind on the board",
       [=](SummonBattle& b) {
         // The pair below is the recipe for the hidden champion at index 5 of `hiddenTowers`. One
         // of its kind on the board blocks the recipe even though waiting places are free, and
         // this refusal makes no sound.
         b.Place(0, "GoldenClub4");
         wait(0, "Kestor3")(b);
         wait(1, "Hubbok3")(b);
       },
       merge(0, 1),
       {"숨겨진 챔피언은 종류별 한 명만 소환가능합니다."},
       {}},
      {"hidden recipe of two placed pieces, waiting area full",
       [](SummonBattle& b) {
         b.Place(0, "Kestor3");
         b.Place(1, "Hubbok3");
         b.FillWaiting();
       },
       [](SummonBattle& b) {
         b.m().UpgradeTower(&b.m().towers[0]->gameObject(), &b.m().towers[1]->gameObject());
       },
       {},
       {}},
      {"automatic merge, no pair",
       [=](SummonBattle& b) {
         // Grades 1 and 2 are both chosen, yet nothing pairs up: the two Hubboks differ in grade,
         // and the two gold bars match but are grade 3, which is not chosen.
         b.m().CheckAutoTier(1);
         b.m().CheckAutoTier(2);
         wait(0, "Hubbok1")(b);
         wait(1, "Hubbok2")(b);
         wait(2, "GoldBar3")(b);
         wait(3, "GoldBar3")(b);
       },
       [](SummonBattle& b) { b.m().AutoUpgradeTower(); },
       {"자동 승급 가능한 타워가 없습니다."},
       {"failSound"}},
      {"biscuit on grade 4",
       [=](SummonBattle& b) {
         // Grade 4 is already too high for a biscuit, although two grade-4 pieces are not at the
         // top grade. Grade 3 is the highest that the biscuit tests here see accepted.
         b.m().inventory[2] = BagItem(ItemKind::UpgradeBiscuit);
         wait(0, "Hubbok4")(b);
       },
       [](SummonBattle& b) { b.m().BiscuitEffect(2, b.m().wating[0].get()); },
       {"더 이상 승급할 수 없습니다."},
       {"failSound"}},
      {"biscuit on a placed piece, waiting area full",
       [](SummonBattle& b) {
         // The upgraded piece would go to the waiting area and not back to the slot, so a full
         // waiting area refuses the biscuit even though the old piece stands on the board.
         b.m().inventory[2] = BagItem(ItemKind::UpgradeBiscuit);
         b.Place(3, "Hubbok1");
         b.FillWaiting();
       },
       [](SummonBattle& b) { b.m().BiscuitEffect(2, &b.m().towers[3]->gameObject()); },
       {kNoPlace},
       {"failSound"}},
      {"regeneration of a placed piece, waiting area full",
       [](SummonBattle& b) {
         b.m().inventory[1] = BagItem(ItemKind::RegenerationElixir);
         b.Place(3, "Hubbok1");
         b.FillWaiting();
       },
       [](SummonBattle& b) { b.m().RegenerationChampion(1, &b.m().towers[3]->gameObject()); },
       {kNoPlace},
       {"failSound"}},
      {"relocation, waiting area full",
       [](SummonBattle& b) {
         b.m().inventory[4] = BagItem(ItemKind::RelocationElixir);
         b.Place(3, "Hubbok1");
         b.FillWaiting();
       },
       [](SummonBattle& b) {
         auto& t = *b.m().towers[3];
         b.m().ResetTower(4, &t.gameObject(), &t);
       },
       {kNoPlace},
       {"failSound"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drafted b;
    // 15 gold pays for an ordinary summon, so the full waiting area is what refuses the first
    // case. The gold cases set their own amount in `setUp`, which runs after this.
    b.m().SetGold(15);
    c.setUp(b);
    const int32_t gold = b.m().Gold();
    // The list has one entry per waiting place and board slot, null where empty, so a piece that
    // merely moved to another place also counts as a change.
    const auto pieces = b.Pieces();
    const auto bag = b.m().inventory;
    const size_t objects = b.e().objects().size();
    Told told = b.Tell([&] { c.act(b); });
    EXPECT_EQ(told.notices, c.notices);
    EXPECT_EQ(told.sounds, c.sounds);
    EXPECT_EQ(b.m().Gold(), gold);
    EXPECT_EQ(b.Pieces(), pieces);
    EXPECT_EQ(b.m().inventory, bag);
    // Destruction shows in the object list after a frame, so the count is compared one step later.
    // This catches an object that was created or dropped without appearing on any place.
    b.e().StepFixed(1);
    EXPECT_EQ(b.e().objects().size(), objects) << "something was created or destroyed";
  }
}

// The sources' places count as free when the result's place is chosen. The chosen place is the
// lowest among them and the empty ones, whichever source was named first.
TEST(MergeTest, TheResultTakesTheLowestPlaceThatIsEmptyOrHoldsASource) {
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, const char*>> waiting;  // the other pieces
    size_t first, second;                                 // the sources' places
    size_t result;
  };
  // In the last case places 0 and 2 are taken and the sources stand on 3 and 4, so the empty place
  // 1 wins. In the second case place 0 is taken and the second source on 1 lies below the first on
  // 4, so the result is on 1.
  const Case cases[] = {
      {"first source lowest", {{0, "Pelmi1"}, {1, "Faskel1"}}, 2, 5, 2},
      {"second source lowest", {{0, "Pelmi1"}}, 4, 1, 1},
      {"an empty place below both", {{0, "Pelmi1"}, {2, "Faskel1"}}, 3, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drafted b;
    for (auto [k, name] : c.waiting) b.Wait(k, name);
    // Handles: the sources are gone after the frame, and a handle still reads them.
    engine::Handle<engine::GameObject> a(&b.Wait(c.first, "Hubbok1").gameObject());
    engine::Handle<engine::GameObject> s(&b.Wait(c.second, "Hubbok1").gameObject());
    // Two grade-1 pieces use a single draw from the grade-2 pool. A grade-2 pair draws once more
    // beforehand for the rare result, so this helper would not predict it.
    engine::GameObject* expected = NextPoolEntry(b.e().random(), b.m().grade2);
    Told told = b.Tell([&] { b.m().UpgradeTower(a.get(), s.get()); });
    EXPECT_EQ(told.notices, V{"챔피언 승급에 성공했습니다."});
    EXPECT_EQ(told.sounds, V{"successSound"});
    ExpectPieceOf(b.Waiting(c.result), expected);
    for (size_t k : {c.first, c.second}) {
      // The result may now stand on a source's place; the other source's place must be empty. When
      // the result went below both, both places are checked.
      if (k == c.result) continue;
      EXPECT_EQ(b.Waiting(k), nullptr) << k;
    }
    b.e().StepFixed(1);
    EXPECT_TRUE(a->destroyed());
    EXPECT_TRUE(s->destroyed());
  }
}

TEST(MergeTest, TwoPlacedPiecesMergeIntoTheWaitingAreaAndLeaveTheBoard) {
  Drafted b;
  b.Place(4, "Kestor2");
  b.Place(9, "Kestor2");
  b.FillWaiting();
  // Frees place 6 alone, so the result can go nowhere else. Only the handle is cleared; the filler
  // object itself stays in the scene.
  b.m().wating[6].reset();
  b.m().UpgradeTower(&b.m().towers[4]->gameObject(), &b.m().towers[9]->gameObject());
  EXPECT_NE(b.Waiting(6), nullptr);
  EXPECT_EQ(b.Waiting(6)->Grade(), 3);
  EXPECT_FALSE(b.m().towers[4]);
  EXPECT_FALSE(b.m().towers[9]);
}

// The first draw, from 0 to 19, gives the rare gold bar on a 0; otherwise a second draw picks the
// grade-3 pool entry. The probe repeats the two draws in the same order, and skips the second one
// when the first was 0.
TEST(MergeTest, TwoGradeTwoPiecesGiveTheRareResultOnceInTwentyDraws) {
  Drafted b;
  engine::GameObject* rare = b.m().championObject->hiddenTowers[2].get();
  int rareCount = 0;
  for (int round = 0; round < 1000; ++round) {
    b.Wait(0, "Kestor2");
    b.Wait(1, "Kestor2");
    engine::Random probe = b.e().random();
    const bool expectRare = probe.Range(0, 20) == 0;
    engine::GameObject* expected =
        expectRare ? rare : b.m().grade3[static_cast<size_t>(probe.Range(0, 10))].get();
    b.m().UpgradeWating(0, 1);
    ExpectPieceOf(b.Waiting(0), expected);
    rareCount += expectRare;
    // Clears place 0 and steps a frame, so that the next round starts with both places free and
    // the old pieces do not pile up.
    b.e().Destroy(b.m().wating[0]);
    b.m().wating[0].reset();
    b.e().StepFixed(1);
  }
  EXPECT_EQ(rare->GetComponent<core::TowerBase>()->champ, core::Champion::GoldBar);
  // About 1000 / 20 = 50 rare results are expected, with a standard deviation near 7, so the
  // bounds leave more than three deviations on either side.
  EXPECT_GT(rareCount, 25);
  EXPECT_LT(rareCount, 80);
}

// The bonus adds 25 to the starting 100, and its notice comes before the merge's own. The result
// is an ordinary step up to grade 4, on the first source's place.
TEST(MergeTest, TwoGradeThreeGoldBarsPayTheBonus) {
  Drafted b;
  b.Wait(0, "GoldBar3");
  b.Wait(1, "GoldBar3");
  Told told = b.Tell([&] { b.m().UpgradeWating(0, 1); });
  EXPECT_EQ(told.notices, (V{"골드바 승급 보너스 골드 +25", "챔피언 승급에 성공했습니다."}));
  EXPECT_EQ(b.m().Gold(), 125);
  EXPECT_EQ(b.Waiting(0)->Grade(), 4);

  // Two other grade-3 pieces pay nothing.
  b.Wait(1, "Hubbok3");
  b.Wait(2, "Hubbok3");
  b.m().UpgradeWating(1, 2);
  EXPECT_EQ(b.m().Gold(), 125);
}

// `result` is an index into `hiddenTowers`. Index 2 has no row because it is the rare result of a
// grade-2 pair. Both orders are tried, so a recipe matched in one direction only would fail.
TEST(HiddenRecipeTest, EachRecipeMatchesInEitherOrder) {
  struct Case {
    const char* first;
    const char* second;
    size_t result;
  };
  const Case cases[] = {
      {"Olvane5", "Quiselle5", 0}, {"Pimbo2", "Pimbo3", 1},   {"Korvel2", "Grovek2", 3},
      {"Korvel5", "Ondrel5", 4},   {"Kestor3", "Hubbok3", 5},
  };
  for (const Case& c : cases) {
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(std::string(c.first) + " + " + c.second + (swapped ? " swapped" : ""));
      Drafted b;
      // Places 0, 1 and 3 stay empty, so the hidden champion lands on 0 and both source places
      // must end up empty. The recipe costs nothing, so gold stays at 100.
      b.Wait(2, swapped ? c.second : c.first);
      b.Wait(4, swapped ? c.first : c.second);
      Told told = b.Tell([&] { b.m().UpgradeWating(2, 4); });
      EXPECT_EQ(told.notices, V{"숨겨진 조합에 성공했습니다."});
      EXPECT_EQ(told.sounds, V{"successSound"});
      ExpectPieceOf(b.Waiting(0), b.m().championObject->hiddenTowers[c.result].get());
      EXPECT_EQ(b.Waiting(2), nullptr);
      EXPECT_EQ(b.Waiting(4), nullptr);
      EXPECT_EQ(b.m().Gold(), 100);
    }
  }
}

TEST(HiddenRecipeTest, RefusedWhileItsKindStandsOnTheBoardAllowedWhileItOnlyWaits) {
  Drafted b;
  b.Wait(0, "PimboHouse3");  // waiting only: allowed
  b.Wait(1, "Pimbo3");
  b.Wait(2, "Pimbo2");
  Told told = b.Tell([&] { b.m().UpgradeWating(1, 2); });
  EXPECT_EQ(told.notices, V{"숨겨진 조합에 성공했습니다."});
  ASSERT_NE(b.Waiting(1), nullptr);
  EXPECT_EQ(b.Waiting(1)->champ, core::Champion::PimboHouse);

  // The same champion that was allowed while waiting now moves to slot 7. From here on the recipe
  // must be refused, with both of its sources left in place.
  b.m().wating[0]->GetComponent<core::TowerBase>()->AssignTower(
      *b.m().slotPositions->transform().GetChild(7)->GetComponent<core::Slot>());
  b.Wait(3, "Pimbo3");
  b.Wait(4, "Pimbo2");
  told = b.Tell([&] { b.m().UpgradeWating(3, 4); });
  EXPECT_EQ(told.notices, V{"숨겨진 챔피언은 종류별 한 명만 소환가능합니다."});
  EXPECT_NE(b.Waiting(3), nullptr);
  EXPECT_NE(b.Waiting(4), nullptr);
}

// Checks the order of the two passes and how pieces find partners. A waiting piece may pair with
// another waiting piece or with one on the board, while two board pieces merge into the waiting
// area.
TEST(AutoUpgradeTest, WaitingPassThenBoardPassMergeEveryChosenGrade) {
  Drafted b;
  b.m().CheckAutoTier(1);
  b.m().CheckAutoTier(2);
  auto& w0 = b.Wait(0, "Hubbok1");
  auto& w1 = b.Wait(1, "Kestor2");
  b.Wait(2, "Tolgar3");  // grade 3 never qualifies
  auto& w3 = b.Wait(3, "Hubbok1");
  b.Wait(4, "Tolgar3");
  auto& s0 = b.Place(0, "Kestor2");  // the partner of waiting place 1, found on the board
  auto& s2 = b.Place(2, "Buldar1");
  auto& s5 = b.Place(5, "Buldar1");
  b.Place(6, "Buldar1");  // the third Buldar has no partner left
  Told told = b.Tell([&] { b.m().AutoUpgradeTower(); });
  EXPECT_EQ(told.notices, V{"자동 승급을 진행했습니다."});
  EXPECT_EQ(told.sounds, V{"successSound"});
  // Waiting pass: (0, 3) into place 0, (1, slot 0) into place 1; board pass: slots 2 and 5
  // into the first free place, 3.
  EXPECT_EQ(b.Waiting(0)->Grade(), 2);
  EXPECT_EQ(b.Waiting(1)->Grade(), 3);
  EXPECT_EQ(b.Waiting(3)->Grade(), 2);
  // No frame is stepped before this search, since the sources are held as plain references and not
  // as handles. Their addresses must be gone from both the waiting area and the board.
  const auto pieces = b.Pieces();
  for (auto* gone : {&w0, &w1, &w3, &s0, &s2, &s5})
    EXPECT_EQ(std::find(pieces.begin(), pieces.end(), &gone->gameObject()), pieces.end());
  EXPECT_FALSE(b.m().towers[0]);
  EXPECT_FALSE(b.m().towers[2]);
  EXPECT_FALSE(b.m().towers[5]);
  EXPECT_TRUE(b.m().towers[6]);
}

TEST(AutoUpgradeTest, OnlyTheChosenGradesMergeAndAFullWaitingAreaIsReported) {
  {
    Drafted b;
    // Only grade 2 is chosen, so the pair of grade-1 Hubboks does not qualify.
    b.m().CheckAutoTier(2);
    b.Wait(0, "Hubbok1");
    b.Wait(1, "Hubbok1");
    Told told = b.Tell([&] { b.m().AutoUpgradeTower(); });
    EXPECT_EQ(told.notices, V{"자동 승급 가능한 타워가 없습니다."});
    EXPECT_EQ(b.Waiting(0)->Grade(), 1);
  }
  {
    // A pair on the board with no waiting place: the merge is attempted and refused.
    Drafted b;
    b.m().CheckAutoTier(1);
    b.Place(0, "Hubbok1");
    b.Place(1, "Hubbok1");
    b.FillWaiting();
    Told told = b.Tell([&] { b.m().AutoUpgradeTower(); });
    EXPECT_EQ(told.notices, V{kNoPlace});
    EXPECT_EQ(told.sounds, (V{"failSound", "successSound"}));
    EXPECT_TRUE(b.m().towers[0]);
    EXPECT_TRUE(b.m().towers[1]);
  }
}

// Grade 1 is bit value 1 and grade 2 is bit value 2, with the check mark at index grade - 1. The
// calls 2, 1, 2 take the value from 0 to 2, 3 and then 1. A last call with 3 must be ignored and
// not used as a mask, which would turn 1 into 2.
TEST(AutoUpgradeTest, CheckAutoTierTogglesItsBitAndCheckMark) {
  Drafted b;
  auto& m = b.m();
  ASSERT_EQ(m.tierChecks.size(), 2u);
  m.CheckAutoTier(2);
  EXPECT_EQ(m.AutoTier(), 2);
  EXPECT_TRUE(m.tierChecks[1]->activeSelf());
  EXPECT_FALSE(m.tierChecks[0]->activeSelf());
  m.CheckAutoTier(1);
  m.CheckAutoTier(2);
  EXPECT_EQ(m.AutoTier(), 1);
  EXPECT_FALSE(m.tierChecks[1]->activeSelf());
  EXPECT_TRUE(m.tierChecks[0]->activeSelf());
  m.CheckAutoTier(3);  // no such grade bit
  EXPECT_EQ(m.AutoTier(), 1);
}

// `AutoUpgrade` answers 0 for a refusal and 1 for a merge, and stays silent both ways. The refused
// calls cover a top-grade pair, one piece given twice, and two kinds of equal grade. The accepted
// pair of gold bars leaves gold at 100, unlike the same merge done by hand.
TEST(AutoUpgradeTest, AutoUpgradeNeedsTwoEqualPiecesBelowGradeFiveAndGivesNoGoldBarBonus) {
  Drafted b;
  auto* a = &b.Wait(0, "GoldBar3").gameObject();
  auto* c = &b.Wait(1, "GoldBar3").gameObject();
  auto* top1 = &b.Wait(2, "Hubbok5").gameObject();
  auto* top2 = &b.Wait(3, "Hubbok5").gameObject();
  auto* other = &b.Wait(4, "Kestor3").gameObject();
  int32_t result = 1;
  Told told = b.Tell([&] {
    EXPECT_EQ(b.m().AutoUpgrade(top1, top2), 0);
    EXPECT_EQ(b.m().AutoUpgrade(a, a), 0);
    EXPECT_EQ(b.m().AutoUpgrade(a, other), 0);
    result = b.m().AutoUpgrade(a, c);
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(told.notices.empty());
  EXPECT_TRUE(told.sounds.empty());
  EXPECT_EQ(b.m().Gold(), 100);
  EXPECT_EQ(b.Waiting(0)->Grade(), 4);
}

TEST(WaitingAreaTest, WalksSkipObjectsThatAreNoChampionsAndGoneHandles) {
  Drafted b;
  // The dragon's monster stands on place 0; place 1 holds a piece destroyed a frame ago.
  b.m().wating[0] = b.e().CreateObject("Monster");
  // Place 1 keeps its handle after the piece is destroyed, so code that walks the waiting area
  // must test the handle before reading the piece. The pair on places 2 and 3 then merges into
  // place 1.
  auto gone = b.Wait(1, "Hubbok1").gameObject().handle();
  b.e().Destroy(gone);
  b.e().StepFixed(1);
  b.m().CheckAutoTier(1);
  b.Wait(2, "Hubbok1");
  b.Wait(3, "Hubbok1");
  b.m().AutoUpgradeTower();
  EXPECT_EQ(b.m().wating[0]->name(), "Monster");
  ASSERT_NE(b.Waiting(1), nullptr);  // the gone piece's place counts as free
  EXPECT_EQ(b.Waiting(1)->Grade(), 2);

  // The merge emptied places 2 and 3, so the summon takes 2. The monster still occupies place 0,
  // which must not be treated as free just because no champion is there.
  b.m().SummonTower();
  EXPECT_NE(b.Waiting(2), nullptr);
  EXPECT_EQ(b.m().wating[0]->name(), "Monster");
}

// The replacement is random and Hubbok is one of the ten picks, so a draw that forgot to exclude
// the old kind would often pass by luck. Repeating the test with five seeds makes that less
// likely.
TEST(ItemEffectTest, RegenerationReplacesThePieceWithAnotherKindOfItsGrade) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    Drafted b(battle_test::Rules(0), seed);
    b.m().inventory[3] = BagItem(core::ItemKind::RegenerationElixir);
    auto icon = b.e().CreateObject("inventoryImage");
    // Six icons match the bag positions 0 to 5 used in these tests. The icon gets a sprite, and
    // `iconContext` starts switched off, so that the changes made when the item is used up can be
    // seen.
    b.m().inventoryImages.resize(6);
    b.m().inventoryImages[3] =
        engine::Handle<engine::SpriteRenderer>(&icon->AddComponent<engine::SpriteRenderer>());
    b.m().inventoryImages[3]->sprite = "item";
    b.m().itemInfoBox = b.e().CreateObject("itemInfoBox");
    b.m().iconContext = b.e().CreateObject("iconContext");
    b.m().iconContext->SetActive(false);
    auto& old = b.Place(5, "Hubbok2");
    Told told = b.Tell([&] { b.m().RegenerationChampion(3, &old.gameObject()); });
    EXPECT_EQ(told.notices, V{"챔피언 재생성에 성공했습니다."});
    EXPECT_EQ(told.sounds, V{"successSound"});
    ASSERT_NE(b.Waiting(0), nullptr);
    EXPECT_NE(b.Waiting(0)->champ, core::Champion::Hubbok);
    EXPECT_EQ(b.Waiting(0)->Grade(), 2);
    EXPECT_FALSE(b.m().towers[5]);
    EXPECT_EQ(b.m().inventory[3], nullptr);
    EXPECT_EQ(b.m().inventoryImages[3]->sprite, "");
    EXPECT_FALSE(b.m().itemInfoBox->activeSelf());
    EXPECT_TRUE(b.m().iconContext->activeSelf());
  }
}

// With no other kind to give, the elixir must be refused, and both the item and the piece stay.
// Redrawing until the kind differs would never end here.
TEST(ItemEffectTest, RegenerationWithAPoolOfOnlyThePiecesKindIsRefused) {
  SummonBattle b;
  b.Draft({summon_test::kHubbok, summon_test::kHubbok, summon_test::kKorvel, summon_test::kGrovek,
           summon_test::kOlvane, summon_test::kMavo, summon_test::kSerwen, summon_test::kTobrin,
           summon_test::kPimbo, summon_test::kQuiselle});
  // Every grade-4 entry is a Hubbok.
  for (auto& entry : b.m().grade4) entry = b.Roster(summon_test::kHubbok, 4)->handle();
  b.m().inventory[0] = BagItem(core::ItemKind::RegenerationElixir);
  auto& old = b.Wait(2, "Hubbok4");
  Told told = b.Tell([&] { b.m().RegenerationChampion(0, &old.gameObject()); });
  EXPECT_EQ(told.sounds, V{"failSound"});
  EXPECT_NE(b.m().inventory[0], nullptr);
  EXPECT_EQ(b.Waiting(2), &old);
}

TEST(ItemEffectTest, ABiscuitPieceMayTakeTheOldPiecesOwnPlaceAndStaysThere) {
  Drafted b;
  b.m().inventory[5] = BagItem(core::ItemKind::UpgradeBiscuit);
  b.Wait(0, "Pelmi1");
  auto& old = b.Wait(1, "Hubbok3");
  // A grade-3 piece gives a draw from the grade-4 pool. Place 0 is taken, so the new piece stands
  // where the old one stood, on place 1.
  engine::GameObject* expected = NextPoolEntry(b.e().random(), b.m().grade4);
  Told told = b.Tell([&] { b.m().BiscuitEffect(5, &old.gameObject()); });
  EXPECT_EQ(told.notices, V{"챔피언 승급에 성공했습니다."});
  EXPECT_EQ(told.sounds, V{"successSound"});
  ExpectPieceOf(b.Waiting(1), expected);
  EXPECT_NE(b.Waiting(1), &old);
  EXPECT_EQ(b.m().inventory[5], nullptr);
  // The old piece is destroyed only now, after its successor took the same place. Its destruction
  // must not clear the place.
  b.e().StepFixed(1);
  EXPECT_TRUE(old.gameObject().destroyed());
  EXPECT_NE(b.Waiting(1), nullptr);

  // A placed piece leaves its slot; the new one waits.
  b.m().inventory[5] = BagItem(core::ItemKind::UpgradeBiscuit);
  // `Place` uses waiting place 2 for a moment and frees it again, so with 0 and 1 taken the
  // upgraded piece lands on 2.
  auto& placed = b.Place(3, "Kestor1");
  b.m().BiscuitEffect(5, &placed.gameObject());
  EXPECT_FALSE(b.m().towers[3]);
  ASSERT_NE(b.Waiting(2), nullptr);
  EXPECT_EQ(b.Waiting(2)->Grade(), 2);
}

// The same object moves back, with no copy made: the pointer on place 1 is `&t`. Its slot, its
// `assign` flag and its position must all follow, and the item is used up.
TEST(ItemEffectTest, RelocationSendsAPlacedPieceBackToTheFirstFreePlace) {
  Drafted b;
  b.m().inventory[2] = BagItem(core::ItemKind::RelocationElixir);
  b.Wait(0, "Pelmi1");
  auto& t = b.Place(8, "Kestor2");
  Told told = b.Tell([&] { b.m().ResetTower(2, &t.gameObject(), &t); });
  EXPECT_EQ(told.notices, V{"챔피언을 배치 대기 상태로 되돌렸습니다."});
  EXPECT_TRUE(told.sounds.empty());
  EXPECT_EQ(b.Waiting(1), &t);
  EXPECT_FALSE(t.assign);
  EXPECT_FALSE(b.m().towers[8]);
  engine::Vec3 at = b.m().watingPositions->transform().GetChild(1)->transform().position();
  EXPECT_FLOAT_EQ(t.transform().position().x, at.x);
  EXPECT_FLOAT_EQ(t.transform().position().y, at.y);
  EXPECT_EQ(b.m().inventory[2], nullptr);
}

TEST(CardSummonTest, TheGoldSummonWaitsOnceASecondForAFreePlace) {
  Drafted b;
  b.m().selectGoldChampMenu->SetActive(true);
  b.m().tempSpeed = 1.5f;
  b.FillWaiting();
  // The argument is the roster position combined with `core::kKeyValue` by exclusive or. The piece
  // expected at the end is entry 5 * 10 + 3 - 1 = 52, Mavo at grade 3. Choosing also closes the
  // menu and puts the time scale back to `tempSpeed`.
  b.m().SelectGoldChampion(summon_test::kMavo ^ core::kKeyValue);
  EXPECT_FALSE(b.m().selectGoldChampMenu->activeSelf());
  EXPECT_FALSE(b.m().gameOver);
  EXPECT_FLOAT_EQ(b.e().timeScale(), 1.5f);

  // The first try was at `start`; retries come at start + 1, start + 2, ... A place frees up
  // between the first and the second retry; the summon comes at the second.
  const double start = b.e().timeExact();
  // A frame is 1/30 second, and at time scale 1.5 it advances the game's clock by 0.05, so the
  // second retry is due 40 frames after `start`.
  const double step = 1.5 / 30.0;
  bool freed = false;
  double madeAt = -1.0;
  while (b.e().timeExact() < start + 4.0 && madeAt < 0.0) {
    if (!freed && b.e().timeExact() > start + 1.2) {
      b.e().Destroy(b.m().wating[4]);
      b.m().wating[4].reset();
      freed = true;
    }
    // Read before the step, so `madeAt` is the clock value from which the summoning frame started.
    // If no summon comes within four seconds it stays at -1 and the check below fails.
    const double frameTime = b.e().timeExact();
    Told told = b.Tell([&] { b.e().StepFixed(1); });
    if (freed && b.Waiting(4)) {
      madeAt = frameTime;
      EXPECT_EQ(told.notices, V{"챔피언을 지급 받았습니다."});
      EXPECT_EQ(told.sounds, V{"buySound"});
    }
  }
  // Together the two checks say that the summon came in the first frame at or after `start` + 2;
  // the frame before was still too early. The 1e-4 absorbs rounding from adding up the steps.
  EXPECT_GE(madeAt, start + 2.0 - 1e-4);
  EXPECT_LT(madeAt - step, start + 2.0 - 1e-4);
  ExpectPieceOf(b.Waiting(4), b.Roster(summon_test::kMavo, 3));

  // The routine has ended: freeing another place summons nothing more.
  b.m().wating[5].reset();
  // Sixty frames at 0.05 are three seconds, long enough for several retries if the routine were
  // still running.
  b.e().StepFixed(60);
  EXPECT_EQ(b.Waiting(5), nullptr);
}

TEST(CardSummonTest, ThePlatinumSummonGivesAGradeFourPoolChampion) {
  Drafted b;
  b.Wait(0, "Pelmi1");
  engine::GameObject* expected = NextPoolEntry(b.e().random(), b.m().grade4);
  // No frame is stepped before the checks, so the routine's first try has to run inside
  // `StartRoutine` itself when a place is free.
  Told told = b.Tell([&] { b.m().StartRoutine(b.m().SummonPlatinumChampion()); });
  EXPECT_EQ(told.notices, V{"플레티넘 챔피언을 소환했습니다."});
  EXPECT_EQ(told.sounds, V{"buySound"});
  ExpectPieceOf(b.Waiting(1), expected);
  EXPECT_EQ(b.m().Gold(), 100);  // the card pays
}

}  // namespace
