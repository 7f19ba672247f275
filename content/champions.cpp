#include "content/champions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "champions/roster.h"
#include "content/content.h"
#include "content/projectiles.h"
#include "content/scene_parts.h"
#include "core/champion_kinds.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace content {

namespace {

using nlohmann::json;
using parts::AddSprite;

constexpr std::array<std::pair<const char*, core::Position>, 5> kLanes = {{
    {"Top", core::Position::Top},
    {"Jungle", core::Position::Jungle},
    {"Mid", core::Position::Mid},
    {"BottomCarry", core::Position::BottomCarry},
    {"Support", core::Position::Support},
}};

constexpr std::array<std::pair<const char*, core::ChampionType>, 4> kTypes = {{
    {"MinionSpecialist", core::ChampionType::MinionSpecialist},
    {"BossSpecialist", core::ChampionType::BossSpecialist},
    {"CrowdControlSpecialist", core::ChampionType::CrowdControlSpecialist},
    {"BuffSpecialist", core::ChampionType::BuffSpecialist},
}};

constexpr int kTopGrade = 5;

template <class T, size_t N>
std::optional<T> Lookup(const std::array<std::pair<const char*, T>, N>& table,
                        std::string_view name) {
  for (const auto& [n, v] : table)
    if (name == n) return v;
  return std::nullopt;
}

// Reads one row; `fail` throws with the row's name.
ChampionStats ReadRow(const json& row, const std::function<void(const std::string&)>& fail) {
  static const std::array<std::string_view, 11> kKeys = {
      "champion",       "lane",           "type",  "damage", "bossDamage", "critical",
      "criticalDamage", "attackCooldown", "range", "master", "noSkill"};
  if (!row.is_object()) fail("is not an object");
  for (const auto& item : row.items())
    if (std::find(kKeys.begin(), kKeys.end(), item.key()) == kKeys.end())
      fail("has an unknown key '" + item.key() + "'");
  auto need = [&](const char* key) -> const json& {
    auto it = row.find(key);
    if (it == row.end()) fail(std::string("lacks '") + key + "'");
    return *it;
  };
  auto text = [&](const char* key) {
    const json& v = need(key);
    if (!v.is_string()) fail(std::string("'") + key + "' must be a string");
    return v.get<std::string>();
  };
  auto stat = [&](const char* key, int32_t lo) {
    const json& v = need(key);
    if (!v.is_number_integer()) fail(std::string("'") + key + "' must be an integer");
    int64_t n = v.get<int64_t>();
    if (n < lo || n > std::numeric_limits<int32_t>::max())
      fail(std::string("'") + key + "' must lie from " + std::to_string(lo) + " to 2147483647");
    return static_cast<int32_t>(n);
  };
  auto flag = [&](const char* key) {
    const json& v = need(key);
    if (!v.is_boolean()) fail(std::string("'") + key + "' must be true or false");
    return v.get<bool>();
  };

  ChampionStats s;
  std::string name = text("champion");
  const core::ChampionKind* kind = core::KindByObjectName(name);
  if (!kind) fail("names no champion kind: '" + name + "'");
  s.champ = kind->champ;
  auto lane = Lookup(kLanes, text("lane"));
  if (!lane) fail("has an unknown lane");
  s.lane = *lane;
  auto type = Lookup(kTypes, text("type"));
  if (!type) fail("has an unknown type");
  s.type = *type;
  // The grade factor multiplies the damage stats: they must fit at the top grade.
  const int32_t topFactor = core::GradeFactor(kTopGrade);
  s.damage = stat("damage", 0);
  s.bossDamage = stat("bossDamage", 0);
  for (auto [key, v] : {std::pair{"damage", s.damage}, std::pair{"bossDamage", s.bossDamage}})
    if (v > std::numeric_limits<int32_t>::max() / topFactor)
      fail(std::string("'") + key + "' overflows at grade 5");
  s.critical = stat("critical", 0);
  s.criticalDamage = stat("criticalDamage", 0);
  s.attackCooldown = stat("attackCooldown", 1);
  const json& range = need("range");
  if (!range.is_number() || !(range.get<double>() > 0.0) || range.get<double>() > 1000.0)
    fail("'range' must be a number above 0 (and at most 1000)");
  s.range = range.get<float>();
  s.master = flag("master");
  s.noSkill = flag("noSkill");
  return s;
}

engine::GameObject& AddChild(engine::GameObject& parent, const char* name) {
  auto child = engine::Engine::NewTemplate(name);
  child->transform().SetParent(&parent, false);
  return *child;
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
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& ex) {
    throw std::runtime_error(path + ": not JSON: " + ex.what());
  }
  if (!doc.is_object() || !doc.contains("champions") || !doc["champions"].is_array() ||
      doc.size() != 1)
    throw std::runtime_error(path + ": must be an object with the one key \"champions\", a list");

  std::vector<std::optional<ChampionStats>> rows(core::kChampCount);
  const json& list = doc["champions"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& row = list[i];
    std::string entry = "entry " + std::to_string(i);
    if (row.is_object() && row.contains("champion") && row["champion"].is_string())
      entry += " (" + row["champion"].get<std::string>() + ")";
    auto fail = [&](const std::string& what) {
      throw std::runtime_error(path + ": " + entry + " " + what);
    };
    ChampionStats s = ReadRow(row, fail);
    auto& slot = rows[static_cast<size_t>(core::ChampionIndex(s.champ))];
    if (slot) fail("repeats a kind listed before");
    slot = s;
  }
  std::vector<ChampionStats> table;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i])
      throw std::runtime_error(path + ": no entry for champion '" +
                               core::kChampionKinds[i].objectName + "'");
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
  // "Attack" calls the basic attack (TowerBase::Attack); the skill and ultimate operations of
  // the roster are called by their states' events once the champion classes exist.
  std::vector<engine::AnimState> swings = {SwingState("Attack", 0.4f), SwingState("Skill", 0.6f),
                                           SwingState("Ultimate", 0.8f)};
  // The basic attack leaves at the height of the lean.
  swings[0].events.push_back({0.16f, "Attack", {}});
  if (threeSkills)
    for (const char* n : {"Skill1", "Skill2", "Skill3"}) swings.push_back(SwingState(n, 0.5f));
  for (auto& s : swings) {
    c->transitions.push_back({s.name, "Idle", engine::AnimTransition::When::AtEnd, "", 0.0f, 0});
    c->states.push_back(std::move(s));
  }
  return c;
}

std::shared_ptr<engine::GameObject> BuildChampionTemplate(const ChampionStats& s, int grade) {
  static const auto controller = ChampionController(false);
  static const auto threeSkillController = ChampionController(true);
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
  animator.SetController(core::KindOf(s.champ).threeSkills ? threeSkillController : controller);

  auto& range = AddChild(*root, "Range");
  AddSprite(range, "champion_range", 1);
  range.transform().SetLocalScale({s.range, s.range, 1.0f});
  range.SetActive(false);

  auto& tile = AddChild(*root, "Tile");
  AddSprite(tile, "champion_grade" + std::to_string(grade), 2);
  auto& badge = AddChild(tile, "TierBadge");
  AddSprite(badge, "champion_tier_badge", 3);
  badge.transform().SetLocalPosition({0.3f, -0.3f, -0.01f});
  badge.SetActive(false);

  auto& body = AddChild(*root, "Body");
  auto& figure = AddChild(body, "Figure");
  AddSprite(figure, BodySprite(name), 4);
  AddSprite(AddChild(figure, "Frame"), "champion_frame", 5);
  return root;
}

void RegisterChampions(engine::Engine& e) {
  for (const ChampionStats& s : LoadChampionTable(ContentPath("champions.json")))
    for (int g = 1; g <= kTopGrade; ++g) {
      auto t = BuildChampionTemplate(s, g);
      t->GetComponent<core::TowerBase>()->arrow = ArrowTemplate(e, s.champ);
      e.RegisterTemplate(ChampionObjectName(s.champ) + std::to_string(g), std::move(t));
    }
}

}  // namespace content
