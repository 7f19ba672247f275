/*
 * Turns the synergy JSON into one checked SynergyRule per champion kind and places the finished
 * table in the engine's shared state. The loader walks the document with Reader cursors, hands
 * each row to Rule, and Rule leaves the sides, the partner test and the amounts to smaller
 * parsers. Name tables tie the spellings in the data to enum values. A bad value ends the load
 * through Fail, which must throw, since the code after a failed check relies on the check having
 * held.
 */
#include "content/synergy_rules.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "content/content.h"
#include "core/champion_kinds.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/json_table.h"

namespace content {

namespace {

using engine::table::Name;
using engine::table::Reader;

constexpr Name<core::Position> kLanes[] = {
    {"Top", core::Position::Top},         {"Jungle", core::Position::Jungle},
    {"Mid", core::Position::Mid},         {"BottomCarry", core::Position::BottomCarry},
    {"Support", core::Position::Support},
};

constexpr Name<core::SynergyReceiver> kReceivers[] = {
    {"neighbour", core::SynergyReceiver::Neighbour},
    {"self", core::SynergyReceiver::Self},
    {"board", core::SynergyReceiver::Board},
};

// The keys are matched as the data spells them, so they need not follow the enum's names: two of
// them carry no "Synergy" prefix. Renaming one here breaks the rows that use it.
constexpr Name<core::SynergyStat> kStats[] = {
    {"SynergyDamage", core::SynergyStat::Damage},
    {"SynergyBossDamage", core::SynergyStat::BossDamage},
    {"SynergyCritical", core::SynergyStat::Critical},
    {"SynergyCriticalDamage", core::SynergyStat::CriticalDamage},
    {"SynergyAttackCooldown", core::SynergyStat::AttackCooldown},
    {"SynergySkillDamage", core::SynergyStat::SkillDamage},
    {"SkillCooldownReduce", core::SynergyStat::SkillCooldownReduce},
    {"SpecialEffect", core::SynergyStat::SpecialEffect},
};

constexpr Name<core::GradeScale> kScales[] = {
    {"one", core::GradeScale::One},
    {"grade", core::GradeScale::Grade},
    {"gradeFactor", core::GradeScale::GradeFactor},
};

// Amounts stay small enough that a grade-5 factor of 16 cannot overflow.
constexpr int64_t kMaxAmount = 1000000;

core::Champion Kind(const Reader& r) {
  const std::string name = r.Text();
  const core::ChampionKind* kind = core::KindByObjectName(name);
  // Fail has to leave the function here, because the next line dereferences `kind`.
  if (!kind) r.Fail("names no champion kind: \"" + name + "\"");
  return kind->champ;
}

core::SynergyAmount Amount(const Reader& r, int64_t lo) {
  r.Exactly({"amount", "per"});
  return {r.Int("amount", lo, kMaxAmount), r.Enum("per", kScales)};
}

// Unpacks a string with one letter per side, keeping the written order: "TL" gives Top, then Left.
// A string without letters gives an empty list, which is what Rule demands of a board-wide rule.
std::vector<core::SynergySide> Sides(const Reader& r) {
  std::vector<core::SynergySide> sides;
  for (char c : r.String()) {
    core::SynergySide side;
    switch (c) {
      case 'T':
        side = core::SynergySide::Top;
        break;
      case 'B':
        side = core::SynergySide::Bottom;
        break;
      case 'L':
        side = core::SynergySide::Left;
        break;
      case 'R':
        side = core::SynergySide::Right;
        break;
      default:
        r.Fail(std::string("expected sides among T, B, L, R, not '") + c + "'");
    }
    if (std::find(sides.begin(), sides.end(), side) != sides.end())
      r.Fail(std::string("side '") + c + "' is listed twice");
    sides.push_back(side);
  }
  return sides;
}

// Fills only the rule fields that the chosen test uses: {"notLane": "Mid"} sets NotLane and lane
// Mid, and leaves `kind` and `range` at their defaults.
void Partner(const Reader& r, core::SynergyRule& rule) {
  if (r.json().is_string()) {
    if (r.String() != "any") r.Fail("expected \"any\" or an object with one partner test");
    rule.partner = core::PartnerTest::Any;
    return;
  }
  r.Only({"lane", "notLane", "kind", "rangeBelow"});
  // Together with the key check above, a size of one means exactly one known key is present, so
  // the last branch below can only be rangeBelow.
  if (r.json().size() != 1) r.Fail("expected exactly one of lane, notLane, kind, rangeBelow");
  if (r.Has("lane")) {
    rule.partner = core::PartnerTest::Lane;
    rule.lane = r.Enum("lane", kLanes);
  } else if (r.Has("notLane")) {
    rule.partner = core::PartnerTest::NotLane;
    rule.lane = r.Enum("notLane", kLanes);
  } else if (r.Has("kind")) {
    rule.partner = core::PartnerTest::Kind;
    rule.kind = Kind(r.At("kind"));
  } else {
    rule.partner = core::PartnerTest::RangeBelow;
    rule.range = r.FloatAbove("rangeBelow", 0.0f, 1000.0f);
  }
}

// Parses one row and checks its fields against each other. Receiver and sides are read first
// because the limits on the item count, the grant and the quest depend on them.
core::SynergyRule Rule(const Reader& r) {
  r.Only({"champion", "sides", "itemCount", "partner", "receiver", "grant", "quest", "text"});
  core::SynergyRule rule;
  rule.champ = Kind(r.At("champion"));
  rule.sides = Sides(r.At("sides"));
  Partner(r.At("partner"), rule);
  rule.receiver = r.Enum("receiver", kReceivers);
  const bool board = rule.receiver == core::SynergyReceiver::Board;
  if (board && !rule.sides.empty()) r.At("sides").Fail("a board-wide rule covers no sides");
  if (auto n = r.Find("itemCount")) {
    if (rule.sides.empty()) n->Fail("a rule without sides has no item count");
    rule.itemCount = n->Int(1, 4);
  }
  if (auto grant = r.Find("grant")) {
    grant->Exactly({"stat", "amount", "per"});
    rule.stat = grant->Enum("stat", kStats);
    // The grant may be negative, while the number shown in the text starts at 0, so a rule that
    // lowers a stat has to state the reduction in words.
    rule.grant = {grant->Int("amount", -kMaxAmount, kMaxAmount), grant->Enum("per", kScales)};
    if (!board && rule.sides.empty()) grant->Fail("a grant needs sides or the board");
  } else if (board) {
    r.Fail("a board-wide rule needs a grant");
  }
  if (auto quest = r.Find("quest")) {
    quest->Exactly({"partners", "kind"});
    if (!rule.stat) quest->Fail("a quest check needs a grant");
    // The upper limit is the number of sides, so a quest cannot ask for more partners than the
    // rule covers: sides "LR" allow 1 or 2.
    rule.questPartners = quest->Int("partners", 1, static_cast<int64_t>(rule.sides.size()));
    rule.questKind = quest->Int("kind", 0, 3);
  }
  // The text is either one plain string or exactly three parts: prefix, scaled number, suffix. A
  // plain string leaves the number and the suffix unset.
  const Reader text = r.At("text");
  if (text.json().is_string()) {
    rule.textPrefix = text.String();
  } else {
    const std::vector<Reader> parts = text.Items(3, 3);
    rule.textPrefix = parts[0].String();
    rule.textNumber = Amount(parts[1], 0);
    rule.textSuffix = parts[2].String();
  }
  return rule;
}

}  // namespace

core::SynergyRules LoadSynergyRules(const std::string& path) {
  const Reader doc = Reader::Open(path);
  doc.Only({"layout", "reinforceLanes", "rules"});
  core::SynergyRules rules;
  // Five entries, drawn from five lane names and without repeats, must name each lane exactly
  // once.
  const std::vector<Reader> lanes = doc.At("reinforceLanes").Items(5, 5);
  for (size_t i = 0; i < lanes.size(); ++i) {
    rules.reinforceLanes[i] = lanes[i].Enum(kLanes);
    for (size_t k = 0; k < i; ++k)
      if (rules.reinforceLanes[k] == rules.reinforceLanes[i]) lanes[i].Fail("repeats a lane");
  }
  for (const Reader& row : doc.At("rules").Items()) {
    core::SynergyRule rule = Rule(row);
    // The slot comes from the champion's index, not from the row's place in the file, so rows may
    // stand in any order. A filled slot means a second row for that kind.
    auto& slot = rules.rows[static_cast<size_t>(core::ChampionIndex(rule.champ))];
    if (slot) row.Fail(std::string("repeats kind ") + core::ChampionObjectName(rule.champ));
    slot = std::move(rule);
  }
  // Repeats were refused above, so finding each slot filled here proves exactly one row per kind.
  for (int i = 0; i < core::kChampCount; ++i)
    if (!rules.rows[static_cast<size_t>(i)])
      doc.At("rules").Fail(std::string("no rule for ") +
                           core::ChampionObjectName(core::ChampionFromIndex(i)));
  return rules;
}

void RegisterSynergyRules(engine::Engine& e) {
  // If loading throws, the assignment does not happen and the shared pointer keeps what it held.
  core::G(e).synergyRules =
      std::make_shared<const core::SynergyRules>(LoadSynergyRules(ContentPath("synergy.json")));
}

}  // namespace content
