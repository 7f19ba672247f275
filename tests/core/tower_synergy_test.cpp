// The synergy rules of the pieces on a small hand-built board: each rule's sides, partner
// test, receiver and counts, the item, lane, card and mastery bonuses, Lirien's buff,
// Belvorn's stacks and Delmok's absorption.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/item.h"
#include "core/synergy_rules.h"
#include "meta/mastery.h"
#include "tests/core/synergy_board.h"

namespace {

using core::Champion;
using core::ItemKind;
using core::SynergyStat;
using core::TowerBase;
using synergy_test::Board;

// Lets the tables name a stat by enum value and read it from a piece. Eight cases map to eight
// getters; the last two read accessors without "Synergy" in their names. There is no default case,
// so a value outside the listed ones falls out of the switch and reads 0, which a row expecting
// zeros would accept: add a case here with each new stat used in a table.
int32_t Stat(const TowerBase& t, SynergyStat s) {
  switch (s) {
    case SynergyStat::Damage:
      return t.SynergyDamage();
    case SynergyStat::BossDamage:
      return t.SynergyBossDamage();
    case SynergyStat::Critical:
      return t.SynergyCritical();
    case SynergyStat::CriticalDamage:
      return t.SynergyCriticalDamage();
    case SynergyStat::AttackCooldown:
      return t.SynergyAttackCooldown();
    case SynergyStat::SkillDamage:
      return t.SynergySkillDamage();
    case SynergyStat::SkillCooldownReduce:
      return t.SkillCooldownReduce();
    case SynergyStat::SpecialEffect:
      return t.SpecialEffect();
  }
  return 0;
}

// The synergy count element of a giver of kind `c` and grade `g`.
size_t CountIndex(Champion c, int g) {
  // Each kind owns five consecutive elements, one per grade, and grades start at 1. With Kestor at
  // index 1, Kestor 3 is 1 * 5 + 3 - 1 = 7. A grade outside 1 to 5 would land in another kind's
  // range.
  return static_cast<size_t>(core::ChampionIndex(c) * 5 + g - 1);
}

// Clears every piece, then applies the rule of `giver` alone, so that only its grants show.
void ApplyAlone(Board& b, TowerBase& giver) {
  // Clearing comes first so that the stats start from zero whatever was applied before. Running
  // only the giver's rule matters because partners have rules too: in the Pimbo 2 case the Kestors
  // around it would add damage of their own to the 6 it is expected to gain.
  for (const auto& h : b.m().towers)
    if (h) h->RemoveSynergy();
  giver.ApplySynergy();
}

// The numbers default to 0, so an item made from its kind alone shows just the effect of that
// kind. All of them are int32_t and easily swapped: the order is damage, boss damage, critical
// chance, critical damage, attack speed.
std::shared_ptr<core::Item> MakeItem(ItemKind kind, int32_t damage = 0, int32_t boss = 0,
                                     int32_t critical = 0, int32_t criticalDamage = 0,
                                     int32_t speed = 0) {
  auto item = std::make_shared<core::Item>();
  item->kind = kind;
  item->SetDamage(damage);
  item->SetBossDamage(boss);
  item->SetCritical(critical);
  item->SetCriticalDamage(criticalDamage);
  item->SetAttackSpeed(speed);
  return item;
}

// ---- the rule table on a 3 x 3 board: the giver, its partners, and what each ends with ----

// Cells of the 3 x 3 board: 4 is the centre; 1 above it, 7 below, 3 left, 5 right.
constexpr int kCentre = 4, kTop = 1, kBottom = 7, kLeft = 3, kRight = 5;

// One row: a giver, the pieces around it, and the result of the giver's rule alone. Just the
// non-zero results are listed; an occupied cell without an entry must end at 0. An entry for a
// cell without a piece is never compared, so a mistyped cell shows up only through the piece that
// did gain.
struct RuleCase {
  const char* what;
  int giverCell;
  const char* giver;
  std::vector<std::pair<int, const char*>> others;  // cell, template
  SynergyStat stat;
  std::vector<std::pair<int, int32_t>> values;  // cell: the stat afterwards (others 0)
  std::vector<std::pair<int, int32_t>> counts;  // cell: its count at the giver's element
};

// Many rows also place a piece that must gain nothing, either out of reach or refused by the
// partner test. In the corner row the giver is on cell 0, whose neighbours are 1 to the right and
// 3 below; the piece on 4 is diagonal and stays at 0. For the golden club, the Olvane on cell 8 is
// the refused one, while the club's own cell is listed because it raises itself.
const RuleCase kRules[] = {
    {"Hubbok 3 raises each neighbour's boss damage by 12",
     kCentre,
     "Hubbok3",
     {{kTop, "Kestor1"}, {kBottom, "Pimbo2"}, {kLeft, "Olvane1"}, {kRight, "GoldBar1"}},
     SynergyStat::BossDamage,
     {{kTop, 12}, {kBottom, 12}, {kLeft, 12}, {kRight, 12}},
     {{kTop, 1}, {kBottom, 1}, {kLeft, 1}, {kRight, 1}}},
    {"a corner Hubbok: no cell above or left, nobody below, only the right neighbour gains",
     0,
     "Hubbok3",
     {{1, "Kestor1"}, {4, "Kestor1"}},
     SynergyStat::BossDamage,
     {{1, 12}},
     {{1, 1}}},
    {"Kestor 4 raises its neighbours' damage by 8",
     kCentre,
     "Kestor4",
     {{kTop, "Hubbok1"}, {kRight, "Hubbok1"}},
     SynergyStat::Damage,
     {{kTop, 8}, {kRight, 8}},
     {{kTop, 1}, {kRight, 1}}},
    {"Pimbo 2 gains 2 damage per neighbour, counted at its own element",
     kCentre,
     "Pimbo2",
     {{kTop, "Kestor1"}, {kLeft, "Kestor1"}, {kRight, "Kestor1"}},
     SynergyStat::Damage,
     {{kCentre, 6}},
     {{kCentre, 3}}},
    {"Buldar 2 raises critical damage by 40",
     kCentre,
     "Buldar2",
     {{kBottom, "Kestor1"}},
     SynergyStat::CriticalDamage,
     {{kBottom, 40}},
     {{kBottom, 1}}},
    {"Serwen between a support above and a top below gains 30 once",
     kCentre,
     "Serwen1",
     {{kTop, "Pimbo1"}, {kBottom, "Kestor1"}, {kLeft, "Pimbo1"}},
     SynergyStat::Critical,
     {{kCentre, 30}},
     {{kCentre, 1}}},
    {"Olvane 3 gains 4 damage per jungle piece left and right, none from above",
     kCentre,
     "Olvane3",
     {{kLeft, "Korvel1"}, {kRight, "Drevik1"}, {kTop, "Korvel1"}},
     SynergyStat::Damage,
     {{kCentre, 8}},
     {{kCentre, 2}}},
    {"Quiselle 2 speeds up the pieces above and below outside support",
     kCentre,
     "Quiselle2",
     {{kTop, "Pimbo1"}, {kBottom, "Kestor1"}, {kLeft, "Kestor1"}},
     SynergyStat::AttackCooldown,
     {{kBottom, 20}},
     {{kBottom, 1}}},
    {"Tobrin gains 30 critical chance per support piece left and right",
     kCentre,
     "Tobrin1",
     {{kLeft, "Pimbo1"}, {kRight, "Quiselle1"}, {kTop, "Pimbo1"}},
     SynergyStat::Critical,
     {{kCentre, 60}},
     {{kCentre, 2}}},
    {"Drevik takes one attack out of its skill cycle per jungle piece above and below",
     kCentre,
     "Drevik1",
     {{kTop, "Korvel1"}, {kBottom, "Kestor1"}},
     SynergyStat::SkillCooldownReduce,
     {{kCentre, 1}},
     {{kCentre, 1}}},
    {"Lirien 3 speeds up the pieces left and right outside support",
     kCentre,
     "Lirien3",
     {{kLeft, "Kestor1"}, {kRight, "Pimbo1"}, {kTop, "Kestor1"}},
     SynergyStat::AttackCooldown,
     {{kLeft, 30}},
     {{kLeft, 1}}},
    {"Mavo gains 1 skill coefficient per neighbour",
     kCentre,
     "Mavo1",
     {{kTop, "Kestor1"}, {kBottom, "Kestor1"}},
     SynergyStat::SkillDamage,
     {{kCentre, 2}},
     {{kCentre, 2}}},
    {"Korvel gains 1 skill coefficient per neighbour",
     kCentre,
     "Korvel2",
     {{kLeft, "Kestor1"}},
     SynergyStat::SkillDamage,
     {{kCentre, 1}},
     {{kCentre, 1}}},
    {"the mushroom house raises only Pimbo's traps",
     kCentre,
     "PimboHouse3",
     {{kTop, "Pimbo1"}, {kLeft, "Pimbo2"}, {kRight, "Kestor1"}},
     SynergyStat::SpecialEffect,
     {{kTop, 1}, {kLeft, 1}},
     {{kTop, 1}, {kLeft, 1}}},
    {"the gold bar gives nothing",
     kCentre,
     "GoldBar2",
     {{kTop, "Kestor1"}, {kLeft, "Kestor1"}},
     SynergyStat::Damage,
     {},
     {}},
    {"Grovek 2 raises only the piece above it, by 4",
     kCentre,
     "Grovek2",
     {{kTop, "Kestor1"}, {kBottom, "Kestor1"}, {kLeft, "Kestor1"}},
     SynergyStat::Damage,
     {{kTop, 4}},
     {{kTop, 1}}},
    {"Vinthra gains 25 attack speed per piece left and right",
     kCentre,
     "Vinthra1",
     {{kLeft, "Kestor1"}, {kRight, "Kestor1"}, {kBottom, "Kestor1"}},
     SynergyStat::AttackCooldown,
     {{kCentre, 50}},
     {{kCentre, 2}}},
    {"Tolgar 3 raises the critical chance left and right by 30",
     kCentre,
     "Tolgar3",
     {{kLeft, "Kestor1"}, {kTop, "Kestor1"}},
     SynergyStat::Critical,
     {{kLeft, 30}},
     {{kLeft, 1}}},
    {"Ludmi 2 gains 4 boss damage per top piece left and right",
     kCentre,
     "Ludmi2",
     {{kLeft, "Kestor1"}, {kRight, "Pimbo1"}},
     SynergyStat::BossDamage,
     {{kCentre, 4}},
     {{kCentre, 1}}},
    {"Pelmi 3 gains 4 damage per top piece left and right",
     kCentre,
     "Pelmi3",
     {{kLeft, "Kestor1"}, {kRight, "Hubbok1"}},
     SynergyStat::Damage,
     {{kCentre, 8}},
     {{kCentre, 2}}},
    {"Faskel 1 gains 2 boss damage per neighbour",
     kCentre,
     "Faskel1",
     {{kTop, "Kestor1"}, {kBottom, "Kestor1"}, {kLeft, "Kestor1"}, {kRight, "Kestor1"}},
     SynergyStat::BossDamage,
     {{kCentre, 8}},
     {{kCentre, 4}}},
    {"Hadvel 2 raises only the piece left of it, by 12",
     kCentre,
     "Hadvel2",
     {{kLeft, "Kestor1"}, {kRight, "Kestor1"}, {kTop, "Kestor1"}},
     SynergyStat::BossDamage,
     {{kLeft, 12}},
     {{kLeft, 1}}},
    {"Ondrel 2 speeds up every neighbour outside support by 10",
     kCentre,
     "Ondrel2",
     {{kTop, "Kestor1"}, {kBottom, "Pimbo1"}, {kLeft, "Korvel1"}, {kRight, "Olvane1"}},
     SynergyStat::AttackCooldown,
     {{kTop, 10}, {kLeft, 10}, {kRight, 10}},
     {{kTop, 1}, {kLeft, 1}, {kRight, 1}}},
    {"the golden club raises every board piece of reach below 2, itself included",
     0,
     "GoldenClub4",
     {{2, "Hubbok1"}, {8, "Olvane1"}, {6, "Korvel1"}},
     SynergyStat::Damage,
     {{0, 4}, {2, 4}, {6, 4}},
     {{0, 1}, {2, 1}, {6, 1}}},
    {"the golden keg raises every jungle piece's skill coefficient, not itself in support",
     0,
     "GoldenKeg3",
     {{2, "Korvel1"}, {8, "Drevik1"}, {6, "Kestor1"}},
     SynergyStat::SkillDamage,
     {{2, 1}, {8, 1}},
     {{2, 1}, {8, 1}}},
    {"Belvorn speeds up the pieces left and right by 50",
     kCentre,
     "Belvorn5",
     {{kLeft, "Kestor1"}, {kRight, "Kestor1"}, {kTop, "Kestor1"}},
     SynergyStat::AttackCooldown,
     {{kLeft, 50}, {kRight, 50}},
     {{kLeft, 1}, {kRight, 1}}},
};

TEST(SynergyRules, EachKindGrantsOnItsSidesToItsReceiverAndCountsTheGiver) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.what);
    // A new board for each row, so no piece or count is carried over from the row before.
    Board b;
    TowerBase& giver = b.On(c.giverCell, c.giver);
    for (const auto& [cell, name] : c.others) b.On(cell, name);
    ApplyAlone(b, giver);
    // Taken from the created piece and not parsed from the template name, so the expected element
    // follows the kind and grade the template really gave it.
    const size_t element = CountIndex(giver.champ, giver.Grade());
    for (int cell = 0; cell < 9; ++cell) {
      const TowerBase* t = b.m().towers[static_cast<size_t>(cell)].get();
      if (!t) continue;
      // Zero is the expectation until a listed entry replaces it; this is what turns an unlisted
      // neighbour into a check that it was refused.
      int32_t value = 0, count = 0;
      for (const auto& [k, v] : c.values)
        if (k == cell) value = v;
      for (const auto& [k, v] : c.counts)
        if (k == cell) count = v;
      EXPECT_EQ(Stat(*t, c.stat), value) << "cell " << cell;
      EXPECT_EQ(t->synergyState.Get(element), count) << "cell " << cell;
      // Nothing else was counted.
      int32_t total = 0;
      // The giver's element already equals count, so an equal sum over the whole array means the
      // other elements add up to nothing. A grant counted under the wrong kind or grade would fail
      // here even if the stat were right.
      for (size_t k = 0; k < t->synergyState.size(); ++k) total += t->synergyState.Get(k);
      EXPECT_EQ(total, count) << "cell " << cell;
    }
  }
}

TEST(SynergyRules, TheGoldenKegInTheJungleRaisesItselfToo) {
  Board b;
  TowerBase& keg = b.On(0, "GoldenKeg3");
  // The lane is changed on this one piece before the rule runs, so the rule has to read the
  // piece's current lane. In the table above the same keg, left in support, gains nothing from
  // itself.
  keg.champPosiiton = core::Position::Jungle;
  ApplyAlone(b, keg);
  EXPECT_EQ(keg.SynergySkillDamage(), 1);
  EXPECT_EQ(keg.synergyState.Get(CountIndex(Champion::GoldenKeg, 3)), 1);
}

// ---- items ----

struct ItemCase {
  // The holder always stands on the centre cell, so a row lists only the pieces around it.
  // Expected values include what the holder's own rule adds to the same stat, as in the Grovek
  // row, where 12 from the item and 2 from the rule make 14.
  const char* what;
  const char* holder;
  ItemKind item;
  std::vector<std::pair<int, const char*>> others;
  SynergyStat stat;
  std::vector<std::pair<int, int32_t>> values;  // cell: the stat afterwards (others 0)
};

// The item's amount is divided by the number of sides the holder's rule covers, not by the
// neighbours present. The fusion's 32 becomes 8 on Hubbok with four sides even though only two are
// occupied, 16 on Olvane with two sides and 32 on Hadvel with one. The gold bar covers no side, so
// nothing is handed out.
const ItemCase kItems[] = {
    {"the censer on Hubbok gives each neighbour 12 / 4",
     "Hubbok1",
     ItemKind::BurningCenser,
     {{kTop, "Kestor1"}, {kBottom, "Kestor1"}, {kLeft, "Kestor1"}, {kRight, "Kestor1"}},
     SynergyStat::Damage,
     {{kTop, 3}, {kBottom, 3}, {kLeft, 3}, {kRight, 3}}},
    {"the censer on Grovek gives its top neighbour all 12",
     "Grovek1",
     ItemKind::BurningCenser,
     {{kTop, "Kestor1"}, {kLeft, "Kestor1"}},
     SynergyStat::Damage,
     {{kTop, 12 + 2}}},  // its own rule adds 2
    {"the censer on the gold bar gives nobody anything",
     "GoldBar1",
     ItemKind::BurningCenser,
     {{kTop, "Kestor1"}, {kLeft, "Kestor1"}},
     SynergyStat::Damage,
     {}},
    {"the fusion on Olvane gives 32 / 2 also to partners its rule refuses",
     "Olvane1",
     ItemKind::UrbenFusion,
     {{kLeft, "Kestor1"}, {kRight, "Pimbo1"}, {kTop, "Kestor1"}},
     SynergyStat::Critical,
     {{kLeft, 16}, {kRight, 16}}},
    {"the fusion on Hadvel gives its left neighbour 32",
     "Hadvel1",
     ItemKind::UrbenFusion,
     {{kLeft, "Kestor1"}, {kRight, "Kestor1"}},
     SynergyStat::Critical,
     {{kLeft, 32}}},
    {"the fusion on Hubbok gives 8 to each neighbour",
     "Hubbok1",
     ItemKind::UrbenFusion,
     {{kTop, "Kestor1"}, {kRight, "Kestor1"}},
     SynergyStat::Critical,
     {{kTop, 8}, {kRight, 8}}},
    {"the golden club calls no item effect",
     "GoldenClub1",
     ItemKind::BurningCenser,
     {{kTop, "Olvane1"}, {kRight, "Olvane1"}},
     SynergyStat::Damage,
     {}},
};

TEST(SynergyRules, TheHeldItemActsOnEveryCoveredSideByTheRulesCount) {
  for (const ItemCase& c : kItems) {
    SCOPED_TRACE(c.what);
    Board b;
    TowerBase& holder = b.On(kCentre, c.holder);
    // The item must be held before ApplyAlone, because its effect on the neighbours is applied
    // during the holder's own synergy step.
    holder.SetWeapon(MakeItem(c.item));
    for (const auto& [cell, name] : c.others) b.On(cell, name);
    ApplyAlone(b, holder);
    for (const auto& [cell, name] : c.others) {
      int32_t value = 0;
      for (const auto& [k, v] : c.values)
        if (k == cell) value = v;
      // The cell can be dereferenced without a check, since the loop above has just put a piece on
      // each of these cells.
      EXPECT_EQ(Stat(*b.m().towers[static_cast<size_t>(cell)], c.stat), value) << "cell " << cell;
    }
    // The censer and the fusion shorten the holder's own skill cycle; nothing is counted.
    EXPECT_EQ(holder.SkillCooldownReduce(), 1);
  }
}

TEST(SynergyRules, AWaitingPieceGetsItemLaneAndCardButNoNeighbourGrants) {
  Board b;
  TowerBase& neighbour = b.On(kRight, "Kestor1");
  // Once placed at the centre, now back in the waiting area with its old cell remembered.
  TowerBase& waiting = b.Waiting(0, "Kestor3");
  // Placing and lifting leaves the piece with a remembered cell next to the neighbour on the
  // right. If the pass trusted that cell instead of the assign flag, the two Kestors would raise
  // each other and both damage checks below would fail.
  b.Put(waiting, kCentre);
  b.Lift(kCentre);
  waiting.assign = false;
  // Five different numbers, so that a bonus added to the wrong stat cannot match by chance.
  waiting.SetWeapon(MakeItem(ItemKind::KramenChallenge, 5, 3, 2, 10, 7));
  b.m().SetChampReinforce(0, 4);  // the top lane (Kestor's)
  b.m().SynergyOperation();
  // Damage 12 x 4 = 48: a quarter is 12.
  EXPECT_EQ(waiting.SynergyDamage(), 5 + 12 + 4);
  EXPECT_EQ(waiting.SynergyBossDamage(), 3);
  EXPECT_EQ(waiting.SynergyCritical(), 2);
  EXPECT_EQ(waiting.SynergyCriticalDamage(), 10);
  EXPECT_EQ(waiting.SynergyAttackCooldown(), 7);
  // Its rule reaches nobody from the waiting area, and its lane bonus is not counted.
  EXPECT_EQ(neighbour.SynergyDamage(), 4);
  EXPECT_EQ(neighbour.synergyState.Get(CountIndex(Champion::Kestor, 3)), 0);
  for (size_t k = 0; k < waiting.synergyState.size(); ++k)
    EXPECT_EQ(waiting.synergyState.Get(k), 0);
}

TEST(SynergyRules, EachLaneTakesItsOwnReinforcementOnTheBoardAndWaiting) {
  Board b(3, 3, 5);
  // Reinforcement indices: top 0, mid 1, jungle 2, bottom carry 3, support 4.
  for (int32_t i = 0; i < 5; ++i) b.m().SetChampReinforce(i, 10 * (i + 1));
  const struct {
    const char* piece;
    int32_t gain;
  } cases[] = {{"Tolgar1", 10}, {"Vinthra1", 20}, {"Hadvel1", 30}, {"Ludmi1", 40}, {"Ondrel1", 50}};
  std::vector<TowerBase*> placed, waiting;
  int cell = 0, place = 0;
  for (const auto& c : cases) {
    placed.push_back(&b.On(cell, c.piece));
    // Cells 0, 2, 4, 6 and 8 are the corners and the centre of the board, and no two of them share
    // an edge.
    cell += 2;  // apart, so that no rule reaches another
    waiting.push_back(&b.Waiting(place++, c.piece));
  }
  b.m().SynergyOperation();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(placed[i]->SynergyDamage(), cases[i].gain) << cases[i].piece;
    EXPECT_EQ(waiting[i]->SynergyDamage(), cases[i].gain) << cases[i].piece;
  }
}

TEST(SynergyRules, TheGunbladeAddsHalfTheDamageAsBossDamage) {
  Board b;
  TowerBase& t = b.On(kCentre, "Hubbok2");  // damage 28
  t.SetWeapon(MakeItem(ItemKind::TechGunblade, 0, 5));
  b.m().SynergyOperation();
  // 5 is the item's own boss damage and 14 is half of the piece's 28. The piece stands alone, so
  // no neighbour can contribute.
  EXPECT_EQ(t.SynergyBossDamage(), 5 + 14);
  // Unlike the censer and the fusion, this item leaves its holder's skill cycle alone.
  EXPECT_EQ(t.SkillCooldownReduce(), 0);
}

TEST(SynergyRules, TheCannonWidensTheRangeOnceAndTheCircleKeepsItsChildrensSize) {
  Board b;
  TowerBase& t = b.On(kCentre, "Olvane1");  // range 3
  engine::GameObject* circle = t.transform().GetChild(0);
  // A child on the range circle would be stretched whenever the circle is rescaled. Its world size
  // is recorded before the pass so that the loop can compare against it.
  auto mark = b.e().CreateObject("mark", circle);
  mark->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  const engine::Vec3 markSize = mark->transform().lossyScale();
  t.SetWeapon(MakeItem(ItemKind::RapidFirecannon));
  // The pass runs again and again during play, so the item's extra 0.5 must not pile up: the range
  // is 3.5 after the first pass and still 3.5, not 4, after the second.
  for (int pass = 0; pass < 2; ++pass) {
    b.m().SynergyOperation();
    EXPECT_FLOAT_EQ(t.attackRange, 3.5f);
    EXPECT_FLOAT_EQ(circle->transform().localScale().x, 3.5f);
    EXPECT_FLOAT_EQ(circle->transform().localScale().y, 3.5f);
    EXPECT_FLOAT_EQ(circle->transform().localScale().z, 1.0f);
    ASSERT_EQ(circle->transform().childCount(), 1);
    // It must still be the same object under the circle, not a copy and not left detached by the
    // resizing.
    EXPECT_EQ(circle->transform().GetChild(0), mark.get());
    // The world scale is compared, not the local one: the local scale has to change to make up for
    // the wider circle.
    EXPECT_NEAR(mark->transform().lossyScale().x, markSize.x, 1e-5f);
  }
  // Clearing the bonuses leaves the range as it is.
  t.RemoveSynergy();
  // The range is not among the values RemoveSynergy resets, so code that widens it cannot count on
  // that call to take the widening back.
  EXPECT_FLOAT_EQ(t.attackRange, 3.5f);
}

TEST(SynergyRules, TheBlueBuffCardShortensTheSkillCycleInTheMidLaneOnly) {
  struct Case {
    int32_t card;
    int32_t mid, top;
  };
  // Card 18 is the one with the effect; its neighbour 17 and the negative value check that no
  // other card number triggers it. The mid lane piece must gain it both on the board and while
  // waiting, and the top lane piece never does.
  for (const Case& c : {Case{18, 1, 0}, Case{17, 0, 0}, Case{-1, 0, 0}}) {
    SCOPED_TRACE(c.card);
    Board b;
    TowerBase& mid = b.On(0, "Olvane1");
    TowerBase& top = b.On(8, "Kestor1");
    TowerBase& waitingMid = b.Waiting(1, "Mavo1");
    b.m().SetCurrentCard(c.card);
    b.m().SynergyOperation();
    EXPECT_EQ(mid.SkillCooldownReduce(), c.mid);
    EXPECT_EQ(waitingMid.SkillCooldownReduce(), c.mid);
    EXPECT_EQ(top.SkillCooldownReduce(), c.top);
  }
}

TEST(SynergyRules, MasteriesAddByLevelAndBattleLevel) {
  struct Case {
    const char* what;
    // The numbers in m7, m8 and m3 are mastery indices, and the fields hold the level of each. The
    // level field is the battle level.
    int32_t m7, m8, m3, level;
    int32_t speed, damage, boss;
  };
  // The rows fit these rules, with whole-number division: mastery 7 gives 2 speed per level;
  // mastery 8, once taken, gives battle level / 20 damage whatever its own level; mastery 3 gives
  // 2 * its level * (battle level / 20) boss damage. At battle level 45 the quotient is 2, so
  // mastery 3 at 2 gives 2 * 2 * 2 = 8; at 60 it is 3, so at 1 it gives 6; at 19 it is 0.
  const Case cases[] = {
      {"no levels", 0, 0, 0, 45, 0, 0, 0},
      {"mastery 7 at 3", 3, 0, 0, 45, 6, 0, 0},
      {"mastery 8 at 2, level 45", 0, 2, 0, 45, 0, 2, 0},
      {"mastery 8 at 1, level 45: the same", 0, 1, 0, 45, 0, 2, 0},
      {"mastery 8 below level 20", 0, 2, 0, 19, 0, 0, 0},
      {"mastery 3 at 2, level 45", 0, 0, 2, 45, 0, 0, 8},
      {"all three, level 60", 1, 1, 1, 60, 2, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    auto mastery = std::make_shared<meta::Mastery>();
    // The array is given its size and cleared before any level is set, so the masteries a row does
    // not name read as level 0.
    mastery->mastery = core::MaskedArray(meta::Mastery::kSize);
    mastery->mastery.ClearAll();
    mastery->SetMastery(7, c.m7);
    mastery->SetMastery(8, c.m8);
    mastery->SetMastery(3, c.m3);
    core::G(b.e()).mastery = mastery;
    b.m().SetLevel(c.level);
    TowerBase& placed = b.On(0, "Kestor1");
    TowerBase& waiting = b.Waiting(0, "Kestor1");
    b.m().SynergyOperation();
    // Masteries are not tied to a cell, so the waiting piece must receive exactly what the placed
    // one does.
    for (TowerBase* t : {&placed, &waiting}) {
      EXPECT_EQ(t->SynergyAttackCooldown(), c.speed);
      EXPECT_EQ(t->SynergyDamage(), c.damage);
      EXPECT_EQ(t->SynergyBossDamage(), c.boss);
    }
  }
}

TEST(SynergyRules, WithoutAMasteryRecordEveryLevelReadsZero) {
  Board b;
  // The record is a shared pointer that may be null. Battle level 60 is high enough for the
  // level-based masteries to pay, so the zeros below come from the absent record and not from a
  // low level.
  core::G(b.e()).mastery.reset();
  b.m().SetLevel(60);
  TowerBase& t = b.On(0, "Kestor1");
  b.m().SynergyOperation();
  EXPECT_EQ(t.SynergyAttackCooldown(), 0);
  EXPECT_EQ(t.SynergyDamage(), 0);
  EXPECT_EQ(t.SynergyBossDamage(), 0);
}

// ---- Lirien's buff and Belvorn's stacks ----

TEST(SynergyRules, LiriensBuffSpeedsUpItsNeighboursOutsideSupportAndMovesItsMarkers) {
  Board b;
  TowerBase& lirien = b.On(kCentre, "Lirien2");
  TowerBase& top = b.On(kTop, "Kestor1");
  b.On(kBottom, "Pimbo1");  // support: no buff
  TowerBase& right = b.On(kRight, "Korvel1");
  // Stops the test here if the marker parent is missing, because the next line dereferences it.
  ASSERT_TRUE(lirien.buffs);
  engine::Transform& markers = lirien.buffs->transform();

  // Idle: only the left-right rule, every marker hidden.
  markers.GetChild(2)->SetActive(true);
  // Marker 2 was switched on by hand just before, so finding it hidden afterwards shows that the
  // pass itself hides markers and does not merely leave them as created.
  b.m().SynergyOperation();
  EXPECT_EQ(top.SynergyAttackCooldown(), 0);
  EXPECT_EQ(right.SynergyAttackCooldown(), 20);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(markers.GetChild(k)->activeSelf()) << k;

  // Buffing: 5 x grade more for the top and right neighbours, markers 0 and 3 on them.
  lirien.buff = true;
  b.m().SynergyOperation();
  // Grade 2 gives 5 * 2 = 10. The top piece is outside the left-right rule and gets only this; the
  // right piece has the rule's 20 as well, which makes 30.
  EXPECT_EQ(top.SynergyAttackCooldown(), 10);
  EXPECT_EQ(right.SynergyAttackCooldown(), 30);
  EXPECT_TRUE(markers.GetChild(0)->activeSelf());
  // Markers go with the sides, 0 for above and 3 for right. Below stands a support piece and the
  // left cell is empty, so 1 and 2 stay hidden.
  EXPECT_FALSE(markers.GetChild(1)->activeSelf());
  EXPECT_FALSE(markers.GetChild(2)->activeSelf());
  EXPECT_TRUE(markers.GetChild(3)->activeSelf());
  EXPECT_EQ(markers.GetChild(0)->transform().position(), top.transform().position());
  EXPECT_EQ(markers.GetChild(3)->transform().position(), right.transform().position());
  // The buff is not counted: the top neighbour has no count, the right one only the rule's.
  EXPECT_EQ(top.synergyState.Get(CountIndex(Champion::Lirien, 2)), 0);
  EXPECT_EQ(right.synergyState.Get(CountIndex(Champion::Lirien, 2)), 1);

  // The buff over: the markers go again.
  lirien.buff = false;
  // Ending the buff takes nothing away by itself; the next pass rebuilds the bonuses without it
  // and hides the markers.
  b.m().SynergyOperation();
  EXPECT_EQ(top.SynergyAttackCooldown(), 0);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(markers.GetChild(k)->activeSelf()) << k;
}

TEST(SynergyRules, BelvornsStacksAddAShareOfItsDamageWhenPlaced) {
  struct Case {
    int32_t stacks;
    // The values fit 35 percent of 256 per stack with the fraction dropped once at the end: 89.6
    // gives 89, 179.2 gives 179 and 268.8 gives 268. Rounding down per stack would give 3 * 89 =
    // 267 for the last case.
    int32_t synergy;  // Belvorn 5: damage 16 x 16 = 256
  };
  for (const Case& c : {Case{0, 0}, Case{1, 89}, Case{2, 179}, Case{3, 268}}) {
    SCOPED_TRACE(c.stacks);
    Board b;
    TowerBase& belvorn = b.On(kCentre, "Belvorn5");
    TowerBase& waiting = b.Waiting(0, "Belvorn5");
    EXPECT_EQ(belvorn.BuffCount(), 0);  // creation
    belvorn.SetBuffCount(c.stacks);
    waiting.SetBuffCount(c.stacks);
    b.m().SynergyOperation();
    EXPECT_EQ(belvorn.SynergyDamage(), c.synergy);
    EXPECT_EQ(waiting.SynergyDamage(), 0);  // only on the board
    int32_t total = 0;
    for (size_t k = 0; k < belvorn.synergyState.size(); ++k) total += belvorn.synergyState.Get(k);
    // The piece has no neighbours, so any count here could only have come from the stacks, which
    // are not a grant and must not appear in the icon row.
    EXPECT_EQ(total, 0);
  }
}

// ---- Delmok ----

TEST(SynergyRules, DelmokAbsorbsItsNeighboursDamageWithTheirOtherBonuses) {
  Board b;
  TowerBase& delmok = b.On(kCentre, "Delmok5");
  TowerBase& left = b.On(kLeft, "Hubbok1");
  left.SetDamage(100);
  b.m().SetChampReinforce(0, 10);  // the top lane: the neighbour's synergy damage 10
  b.m().SynergyOperation();
  // Delmok takes the neighbour's whole damage, base 100 plus the lane's 10. The lane bonus
  // therefore has to be on the neighbour before the absorption runs.
  EXPECT_EQ(delmok.SynergyDamage(), 110);
  // The neighbour's synergy damage is replaced by minus the absorbed total, not reduced by it:
  // -110 and not 10 - 110 = -100. Its full damage thus ends at -10, not at 0.
  EXPECT_EQ(left.SynergyDamage(), -110);
  EXPECT_EQ(left.Damage() + left.SynergyDamage(), -10);
  const size_t element = CountIndex(Champion::Delmok, 5);
  // Both sides are counted at Delmok's element, the absorber as well as the piece it drew from.
  EXPECT_EQ(delmok.synergyState.Get(element), 1);
  EXPECT_EQ(left.synergyState.Get(element), 1);
}

TEST(SynergyRules, APieceBetweenTwoDelmoksKeepsItsSynergy) {
  Board b;
  TowerBase& first = b.On(kLeft, "Delmok5");
  TowerBase& piece = b.On(kCentre, "Hubbok1");
  TowerBase& second = b.On(kRight, "Delmok5");
  piece.SetDamage(100);
  b.m().SetChampReinforce(0, 10);
  b.m().SynergyOperation();
  // The Delmoks act one after the other. The first finds 100 + 10 = 110, takes it and leaves the
  // piece at -110. The second then finds 100 - 110 = -10, takes that and sets the piece to +10,
  // which happens to be its original bonus. Changing the order in which pieces are visited would
  // swap the two Delmoks' results.
  EXPECT_EQ(first.SynergyDamage(), 110);
  EXPECT_EQ(second.SynergyDamage(), -10);
  EXPECT_EQ(piece.SynergyDamage(), 10);
  EXPECT_EQ(piece.synergyState.Get(CountIndex(Champion::Delmok, 5)), 2);
  EXPECT_EQ(first.synergyState.Get(CountIndex(Champion::Delmok, 5)), 1);
  EXPECT_EQ(second.synergyState.Get(CountIndex(Champion::Delmok, 5)), 1);
}

// ---- the pass as a whole ----

struct Snapshot {
  // A flat list without labels: two snapshots are equal only if length, order and every number
  // agree, so a piece that came or went between them also makes them differ.
  std::vector<int32_t> values;
  bool operator==(const Snapshot&) const = default;
};

// Walks the board in cell order and then the waiting places, skipping empty ones, and appends
// eight stats and the stored counts for each piece. The fixed order is what makes two snapshots
// comparable.
Snapshot Take(Board& b) {
  Snapshot s;
  auto add = [&](const TowerBase& t) {
    for (int32_t v : {t.SynergyDamage(), t.SynergyBossDamage(), t.SynergyCritical(),
                      t.SynergyCriticalDamage(), t.SynergyAttackCooldown(), t.SynergySkillDamage(),
                      t.SkillCooldownReduce(), t.SpecialEffect()})
      s.values.push_back(v);
    for (int32_t v : t.synergyState.stored()) s.values.push_back(v);
  };
  for (const auto& h : b.m().towers)
    if (h) add(*h);
  // Waiting places hold game objects while board cells hold the tower component directly, hence
  // the extra lookup here.
  for (const auto& h : b.m().wating)
    if (h) add(*h->GetComponent<TowerBase>());
  return s;
}

TEST(SynergyRules, ASecondPassOnAnUnchangedBoardGivesTheSameValuesAndCounts) {
  Board b;
  // The mix covers rules that give, rules that gain, a board-wide one and, on the centre cell,
  // Delmok, whose absorption reads damage that the pass itself changes. Without a proper reset
  // between passes, that is where values would drift first.
  const char* names[] = {"Hubbok2", "Kestor3", "Pimbo1",  "Olvane2",    "Delmok5",
                         "Korvel1", "Lirien1", "Tolgar2", "GoldenClub4"};
  for (int i = 0; i < 9; ++i) b.On(i, names[i]);
  b.Waiting(0, "Pimbo2").SetWeapon(MakeItem(ItemKind::KramenChallenge, 3));
  b.m().towers[0]->SetWeapon(MakeItem(ItemKind::BurningCenser));
  b.m().SetChampReinforce(2, 4);
  b.m().SynergyOperation();
  const Snapshot first = Take(b);
  b.m().SynergyOperation();
  EXPECT_EQ(Take(b), first);
}

TEST(SynergyRules, MovingAPieceAwayRemovesEveryGrantItGave) {
  Board b(4, 4);
  // A 4 x 4 board gives this cell neighbours on all four sides and still leaves a far corner that
  // touches none of them.
  TowerBase& hubbok = b.On(b.Cell(1, 1), "Hubbok3");
  std::vector<TowerBase*> around;
  for (int cell : {b.Cell(1, 0), b.Cell(1, 2), b.Cell(0, 1), b.Cell(2, 1)})
    around.push_back(&b.On(cell, "Kestor1"));
  hubbok.SetWeapon(MakeItem(ItemKind::UrbenFusion));
  b.m().SynergyOperation();
  // Confirms the grants were there to begin with; otherwise the zeros after the move would prove
  // nothing.
  for (TowerBase* t : around) ASSERT_EQ(t->SynergyBossDamage(), 12);
  // To the far corner, where it touches nobody.
  b.Lift(b.Cell(1, 1));
  b.Put(hubbok, b.Cell(3, 3));
  b.m().SynergyOperation();
  for (TowerBase* t : around) {
    EXPECT_EQ(t->SynergyBossDamage(), 0);
    // The fusion had given each neighbour 32 / 4 = 8 critical chance, so the item's share must
    // vanish along with the rule's grant.
    EXPECT_EQ(t->SynergyCritical(), 0);
    EXPECT_EQ(t->synergyState.Get(CountIndex(Champion::Hubbok, 3)), 0);
  }
}

TEST(SynergyRules, OnTheOtherPlayersCopiesThePassChangesNothing) {
  Board host, guest;
  host.m().multi = true;
  guest.m().multi = true;
  auto [a, c] = engine::MakeLoopbackPair();
  // The transports are connected before any piece is made, so that the creations reach the guest.
  host.e().network().SetTransport(std::move(a));
  guest.e().network().SetTransport(std::move(c));
  host.Make("Hubbok3");
  host.Make("Kestor1");
  // Both engines are stepped in turn a few times so that the messages are sent, received and
  // turned into copies.
  for (int i = 0; i < 3; ++i) {
    host.e().StepFixed(1);
    guest.e().StepFixed(1);
  }
  auto copies = guest.e().FindAll("Tower");
  ASSERT_EQ(copies.size(), 2u);
  // The copies are taken in the order the host made them, Hubbok first; a different order would
  // put the wrong piece in each cell.
  TowerBase& hubbok = *copies[0]->GetComponent<TowerBase>();
  TowerBase& kestor = *copies[1]->GetComponent<TowerBase>();
  ASSERT_FALSE(hubbok.IsMine());
  guest.Put(hubbok, kCentre);
  guest.Put(kestor, kTop);
  // The values the owner's stream brought stay as they are.
  kestor.SetSynergyBossDamage(7);
  kestor.synergyState.Set(3, 2);
  guest.m().SetChampReinforce(0, 4);
  // If the pass did act on copies, Kestor above Hubbok would show 12 boss damage instead of 7, 4
  // damage from the top lane, a cleared element 3 and a count at Hubbok 3's element, which is 2.
  // The checks below rule out each of these.
  guest.m().SynergyOperation();
  EXPECT_EQ(kestor.SynergyBossDamage(), 7);
  EXPECT_EQ(kestor.SynergyDamage(), 0);
  EXPECT_EQ(kestor.synergyState.Get(3), 2);
  EXPECT_EQ(kestor.synergyState.Get(CountIndex(Champion::Hubbok, 3)), 0);
}

}  // namespace
