#include "content/champions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "champions/grovek.h"
#include "champions/roster.h"
#include "content/content.h"
#include "content/projectiles.h"
#include "content/scene_parts.h"
#include "content/skills.h"
#include "content/synergy_rules.h"
#include "core/champion_kinds.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/network.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace content {

namespace {

using engine::table::Name;
using engine::table::Reader;
using parts::AddSprite;
using parts::Child;

constexpr std::array<Name<core::Position>, 5> kLanes = {{
    {"Top", core::Position::Top},
    {"Jungle", core::Position::Jungle},
    {"Mid", core::Position::Mid},
    {"BottomCarry", core::Position::BottomCarry},
    {"Support", core::Position::Support},
}};

constexpr std::array<Name<core::ChampionType>, 4> kTypes = {{
    {"MinionSpecialist", core::ChampionType::MinionSpecialist},
    {"BossSpecialist", core::ChampionType::BossSpecialist},
    {"CrowdControlSpecialist", core::ChampionType::CrowdControlSpecialist},
    {"BuffSpecialist", core::ChampionType::BuffSpecialist},
}};

constexpr int kTopGrade = 5;

// Reads one row of the table.
ChampionStats ReadRow(const Reader& row) {
  row.Only({"champion", "lane", "type", "damage", "bossDamage", "critical", "criticalDamage",
            "attackCooldown", "range", "master", "noSkill"});
  ChampionStats s;
  const Reader champion = row.At("champion");
  std::string name = champion.String();
  const core::ChampionKind* kind = core::KindByObjectName(name);
  if (!kind) champion.Fail("names no champion kind: '" + name + "'");
  s.champ = kind->champ;
  s.lane = row.Enum("lane", kLanes);
  s.type = row.Enum("type", kTypes);
  // The grade factor multiplies the damage stats: they must fit at the top grade.
  const int32_t topFactor = core::GradeFactor(kTopGrade);
  s.damage = row.Int("damage", 0);
  s.bossDamage = row.Int("bossDamage", 0);
  for (auto [key, v] : {std::pair{"damage", s.damage}, std::pair{"bossDamage", s.bossDamage}})
    if (v > std::numeric_limits<int32_t>::max() / topFactor)
      row.At(key).Fail("overflows at grade 5");
  s.critical = row.Int("critical", 0);
  s.criticalDamage = row.Int("criticalDamage", 0);
  s.attackCooldown = row.Int("attackCooldown", 1);
  s.range = row.FloatAbove("range", 0.0f, 1000.0f);
  s.master = row.Bool("master");
  s.noSkill = row.Bool("noSkill");
  return s;
}

// "champion_" and the object name in lower case, words joined by '_' ("champion_gold_bar").
std::string BodySprite(std::string_view objectName) {
  std::string id = "champion_";
  for (size_t i = 0; i < objectName.size(); ++i) {
    char c = objectName[i];
    if (c >= 'A' && c <= 'Z') {
      if (i > 0) id += '_';
      c = static_cast<char>(c - 'A' + 'a');
    }
    id += c;
  }
  return id;
}

engine::AnimState SwingState(const char* name, float length) {
  // The body leans into the swing and comes back.
  engine::AnimState s;
  s.name = name;
  s.length = length;
  for (auto property : {engine::AnimProperty::ScaleX, engine::AnimProperty::ScaleY})
    s.tracks.push_back({"Body", property, {{0.0f, 1.0f}, {length * 0.4f, 1.2f}, {length, 1.0f}}});
  return s;
}

}  // namespace

std::vector<ChampionStats> LoadChampionTable(const std::string& path) {
  const Reader doc = Reader::Open(path);
  doc.Exactly({"champions"});
  std::vector<std::optional<ChampionStats>> rows(core::kChampCount);
  for (const Reader& row : doc.At("champions").Items()) {
    ChampionStats s = ReadRow(row);
    auto& slot = rows[static_cast<size_t>(core::ChampionIndex(s.champ))];
    if (slot) row.At("champion").Fail("repeats a kind listed before");
    slot = s;
  }
  std::vector<ChampionStats> table;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i])
      doc.At("champions")
          .Fail(std::string("no entry for champion '") + core::kChampionKinds[i].objectName + "'");
    table.push_back(*rows[i]);
  }
  return table;
}

std::shared_ptr<const engine::AnimatorController> ChampionController(bool threeSkills) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = threeSkills ? "ChampionThreeSkills" : "Champion";
  engine::AnimState idle;
  idle.name = "Idle";
  idle.length = 1.0f;
  idle.loop = true;
  c->states.push_back(idle);
  c->defaultState = "Idle";
  // Each swing state calls the operation of its name at the height of its lean: the basic
  // attack (TowerBase::Attack), the skill and the ultimate (the champion class's rows).
  std::vector<engine::AnimState> swings = {SwingState("Attack", 0.4f), SwingState("Skill", 0.6f),
                                           SwingState("Ultimate", 0.8f)};
  swings[0].events.push_back({0.16f, "Attack", {}});
  swings[1].events.push_back({0.24f, "Skill", {}});
  swings[2].events.push_back({0.32f, "Ultimate", {}});
  if (threeSkills)
    for (const char* n : {"Skill1", "Skill2", "Skill3"}) {
      swings.push_back(SwingState(n, 0.5f));
      swings.back().events.push_back({0.2f, n, {}});
    }
  for (auto& s : swings) {
    c->transitions.push_back({s.name, "Idle", engine::AnimTransition::When::AtEnd, "", 0.0f, 0});
    c->states.push_back(std::move(s));
  }
  return c;
}

std::shared_ptr<const engine::AnimatorController> BonusSwingController() {
  auto c = std::const_pointer_cast<engine::AnimatorController>(ChampionController(false));
  c->name = "ChampionBonusSwings";
  // The bonus swing fires three basic arrows in a row.
  for (auto& state : c->states)
    if (state.name == "Skill")
      state.events = {{0.12f, "Attack", {}}, {0.24f, "Attack", {}}, {0.36f, "Attack", {}}};
  return c;
}

std::shared_ptr<const engine::AnimatorController> MarkerController(const std::string& name,
                                                                   float pulse) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = name;
  engine::AnimState idle;
  idle.name = "Idle";
  idle.length = 1.0f;
  idle.loop = true;
  if (pulse > 0.0f)
    for (auto property : {engine::AnimProperty::ScaleX, engine::AnimProperty::ScaleY})
      idle.tracks.push_back({"Ring", property, {{0.0f, 1.0f}, {0.5f, 1.0f + pulse}, {1.0f, 1.0f}}});
  c->states.push_back(std::move(idle));
  c->defaultState = "Idle";
  return c;
}

std::shared_ptr<engine::GameObject> BuildChampionTemplate(const ChampionStats& s, int grade) {
  static const auto controller = ChampionController(false);
  static const auto threeSkillController = ChampionController(true);
  static const auto bonusSwingController = BonusSwingController();
  const std::string name = ChampionObjectName(s.champ);
  const int32_t factor = core::GradeFactor(grade);

  auto root = engine::Engine::NewTemplate(name);
  // The network identity first: the piece asks it who owns it when it is created.
  root->AddComponent<engine::NetworkView>();
  core::TowerBase& tower = champions::AddChampion(*root, s.champ);
  // Plain editor stats: the piece masks them when it is created.
  tower.damage.SetStored(s.damage * factor);
  tower.bossDamage.SetStored(s.bossDamage * factor);
  tower.critical.SetStored(s.critical);
  tower.criticalDamage.SetStored(s.criticalDamage);
  tower.attackCooldown.SetStored(s.attackCooldown);
  tower.grade.SetStored(grade);
  tower.attackRange = s.range;
  tower.noSkill = s.noSkill;
  tower.master = s.master;
  tower.champ = s.champ;
  tower.champPosiiton = s.lane;
  tower.champType = s.type;
  auto& collider = root->AddComponent<engine::CircleCollider2D>();
  collider.radius = 0.45f;
  collider.isTrigger = true;
  root->AddComponent<engine::Rigidbody2D>().isKinematic = true;
  auto& animator = root->AddComponent<engine::Animator>();
  animator.SetController(core::KindOf(s.champ).threeSkills  ? threeSkillController
                         : s.champ == core::Champion::Ludmi ? bonusSwingController
                                                            : controller);

  auto& range = Child(*root, "Range");
  AddSprite(range, "champion_range", 1);
  range.transform().SetLocalScale({s.range, s.range, 1.0f});
  range.SetActive(false);

  auto& tile = Child(*root, "Tile");
  AddSprite(tile, "champion_grade" + std::to_string(grade), 2);
  auto& badge = Child(tile, "TierBadge");
  AddSprite(badge, "champion_tier_badge", 3);
  badge.transform().SetLocalPosition({0.3f, -0.3f, -0.01f});
  badge.SetActive(false);
  // Children 1 and 2 of the tile: the red-buff and blue-buff markers of the cards, hidden.
  for (const char* marker : {"RedBuff", "BlueBuff"}) {
    auto& m = Child(tile, marker);
    AddSprite(m, marker[0] == 'R' ? "champion_buff_red" : "champion_buff_blue", 3);
    m.transform().SetLocalPosition({marker[0] == 'R' ? -0.3f : 0.3f, 0.3f, -0.01f});
    m.SetActive(false);
  }

  auto& body = Child(*root, "Body");
  auto& figure = Child(body, "Figure");
  AddSprite(figure, BodySprite(name), 4);
  AddSprite(Child(figure, "Frame"), "champion_frame", 5);

  if (s.champ == core::Champion::Lirien) {
    // Lirien's buff markers, one per neighbour (top, bottom, left, right), hidden: the synergy
    // pass moves each onto the neighbour it buffs.
    auto& buffs = Child(*root, "Buffs");
    // Each marker draws its ring in a child and has its own animator, so that a skin dresses
    // the markers as it dresses a body.
    static const auto markerController = MarkerController("LirienMarker", 0.0f);
    for (int k = 0; k < 4; ++k) {
      auto& marker = Child(buffs, "Buff" + std::to_string(k));
      marker.AddComponent<engine::Animator>().SetController(markerController);
      AddSprite(Child(marker, "Ring"), "lirien_buff_marker", 6);
      marker.SetActive(false);
    }
    tower.buffs = buffs.handle();
  }
  if (s.champ == core::Champion::Belvorn) {
    // Belvorn's aura, shown while his ultimate's stacks last: the object his `ultimate` holds.
    auto& aura = Child(*root, "Aura");
    AddSprite(aura, "belvorn_aura", 6);
    aura.SetActive(false);
    tower.ultimate = aura.handle();
  }
  return root;
}

void RegisterChampions(engine::Engine& e) {
  // First: a piece composes its description from its kind's rule when it is created.
  RegisterSynergyRules(e);
  for (const ChampionStats& s : LoadChampionTable(ContentPath("champions.json")))
    for (int g = 1; g <= kTopGrade; ++g) {
      auto t = BuildChampionTemplate(s, g);
      auto& tower = *t->GetComponent<core::TowerBase>();
      tower.arrow = ArrowTemplate(e, s.champ);
      PlaceSkills(e, tower);
      e.RegisterTemplate(ChampionObjectName(s.champ) + std::to_string(g), std::move(t));
    }
  // Grovek's statue: his figure, a piece that never attacks and sets no kind of its own. No
  // scene places one.
  auto statue = engine::Engine::NewTemplate("GrovekStatue");
  statue->AddComponent<champions::GrovekStatue>();
  AddSprite(Child(*statue, "Figure"), BodySprite(ChampionObjectName(core::Champion::Grovek)), 4);
  e.RegisterTemplate("GrovekStatue", std::move(statue));
}

}  // namespace content
