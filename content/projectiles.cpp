#include "content/projectiles.h"

#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "content/champions.h"
#include "content/content.h"
#include "core/arrow_base.h"
#include "core/board_pieces.h"
#include "core/tower_attack.h"
#include "core/tower_base.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/render.h"

namespace content {

namespace {

using nlohmann::json;
using Template = std::shared_ptr<engine::GameObject>;

constexpr const char* kFile = "projectiles.json";
// Projectiles draw above the enemies.
constexpr int kSortingOrder = 20;
// The largest speed a template may hold, in units per tick: a whole board's width a tick.
constexpr float kMaxSpeed = 10.0f;

// The templates of one engine, once they are registered.
struct ProjectileTable {
  bool registered = false;
  std::array<engine::Handle<engine::GameObject>, core::kChampCount> arrows;
  std::array<engine::Handle<engine::GameObject>, 3> itemEffects;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// The object's keys must all be among `keys`, and `required` ones present.
void CheckKeys(const json& o, const std::string& where, std::initializer_list<const char*> keys,
               std::initializer_list<const char*> required) {
  if (!o.is_object()) Fail(where, "must be an object");
  for (const auto& item : o.items()) {
    bool known = false;
    for (const char* k : keys) known = known || item.key() == k;
    if (!known) Fail(where, "has an unknown key '" + item.key() + "'");
  }
  for (const char* k : required)
    if (!o.contains(k)) Fail(where, std::string("lacks '") + k + "'");
}

std::string String(const json& o, const char* key, const std::string& where) {
  const json& v = o.at(key);
  if (!v.is_string() || v.get<std::string>().empty())
    Fail(where, std::string("'") + key + "' must be a text");
  return v.get<std::string>();
}

// A number above 0 and at most `max`.
float Positive(const json& o, const char* key, const std::string& where, float max) {
  const json& v = o.at(key);
  if (!v.is_number()) Fail(where, std::string("'") + key + "' must be a number");
  const float f = v.get<float>();
  if (!(f > 0.0f) || !(f <= max))
    Fail(where, std::string("'") + key + "' must lie above 0 and at most " +
                    std::to_string(static_cast<int>(max)));
  return f;
}

std::optional<core::Champion> KindNamed(const std::string& name) {
  for (int i = 0; i < core::kChampCount; ++i) {
    core::Champion c = core::ChampionFromIndex(i);
    if (name == ChampionObjectName(c)) return c;
  }
  return std::nullopt;
}

engine::GameObject& AddSpriteChild(engine::GameObject& parent, const std::string& sprite) {
  auto child = engine::Engine::NewTemplate("Sprite");
  child->transform().SetParent(&parent, false);
  auto& r = child->AddComponent<engine::SpriteRenderer>();
  r.sprite = sprite;
  r.sortingOrder = kSortingOrder;
  return *child;
}

// An effect that grows, fades and removes itself after `length` seconds of game time.
std::shared_ptr<const engine::AnimatorController> BurstController(float length) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Burst";
  engine::AnimState s;
  s.name = "Burst";
  s.length = length;
  for (auto p : {engine::AnimProperty::ScaleX, engine::AnimProperty::ScaleY})
    s.tracks.push_back({"Sprite", p, {{0.0f, 0.5f}, {length, 1.2f}}});
  s.tracks.push_back({"Sprite", engine::AnimProperty::ColorA, {{0.0f, 1.0f}, {length, 0.0f}}});
  s.events.push_back({length, "SelfDestroy", {}});
  c->states.push_back(std::move(s));
  c->defaultState = "Burst";
  return c;
}

Template BuildBurst(const std::string& name, const std::string& sprite, float length) {
  auto t = engine::Engine::NewTemplate(name);
  t->AddComponent<core::AnimationEvent>();
  AddSpriteChild(*t, sprite);
  t->AddComponent<engine::Animator>().SetController(BurstController(length));
  return t;
}

Template BuildArrow(const json& entry, const std::string& where, core::Champion& kind) {
  CheckKeys(entry, where, {"champion", "speed", "sprite", "skinPart"},
            {"champion", "speed", "sprite"});
  const std::string name = String(entry, "champion", where);
  auto c = KindNamed(name);
  if (!c) Fail(where, "names no champion kind: '" + name + "'");
  if (!core::KindOf(*c).attacks) Fail(where, "'" + name + "' never attacks");
  kind = *c;
  const bool networked = core::KindOf(kind).basicAttack == core::BasicAttackForm::Ranged;

  auto t = engine::Engine::NewTemplate(name + "Arrow");
  // The identity first: the projectile asks it who owns it when it is created.
  if (networked) t->AddComponent<engine::NetworkView>();
  auto& arrow = t->AddComponent<core::ArrowBase>();
  arrow.speed = Positive(entry, "speed", where, kMaxSpeed);
  if (entry.contains("skinPart")) {
    if (!networked)
      Fail(where, "'skinPart' needs a network identity: '" + name + "' strikes locally");
    const json& part = entry.at("skinPart");
    if (!part.is_number_integer() || part.get<int64_t>() < 0 || part.get<int64_t>() > 1000)
      Fail(where, "'skinPart' must be an integer from 0 to 1000");
    arrow.skinIndex = {core::ChampionIndex(kind), part.get<int32_t>()};
  }
  AddSpriteChild(*t, String(entry, "sprite", where));
  return t;
}

void Load(engine::Engine& e, ProjectileTable& table) {
  const std::string path = ContentPath(kFile);
  std::ifstream in(path);
  if (!in) Fail(path, "can't be read");
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& ex) {
    Fail(path, std::string("is not valid JSON: ") + ex.what());
  }
  CheckKeys(doc, path, {"sprites", "arrows", "felwick", "voltakDagger", "frostBurst"},
            {"sprites", "arrows", "felwick", "voltakDagger", "frostBurst"});

  AddSprites(e, path);

  const json& list = doc["arrows"];
  if (!list.is_array()) Fail(path, "'arrows' must be an array");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = path + ": arrow " + std::to_string(i);
    core::Champion kind{};
    Template t = BuildArrow(list[i], where, kind);
    auto& slot = table.arrows[static_cast<size_t>(core::ChampionIndex(kind))];
    if (!slot.empty()) Fail(where, "repeats a kind listed before");
    const bool networked = t->GetComponent<engine::NetworkView>() != nullptr;
    e.RegisterTemplate(networked ? core::NetworkName(*t, kind) : t->name(), t);
    slot = engine::Handle<engine::GameObject>(t);
  }
  for (int i = 0; i < core::kChampCount; ++i) {
    const core::Champion c = core::ChampionFromIndex(i);
    if (core::KindOf(c).attacks && table.arrows[static_cast<size_t>(i)].empty())
      Fail(path, std::string("has no arrow for '") + ChampionObjectName(c) + "'");
  }

  const std::string felwickAt = path + ": felwick";
  const json& felwick = doc["felwick"];
  CheckKeys(felwick, felwickAt, {"speed", "sprite"}, {"speed", "sprite"});
  auto bolt = engine::Engine::NewTemplate("Felwick");
  bolt->AddComponent<core::Felwick>().speed = Positive(felwick, "speed", felwickAt, kMaxSpeed);
  AddSpriteChild(*bolt, String(felwick, "sprite", felwickAt));

  const std::string daggerAt = path + ": voltakDagger";
  const json& dagger = doc["voltakDagger"];
  CheckKeys(dagger, daggerAt, {"hitSprite", "hitLength"}, {"hitSprite", "hitLength"});
  Template flash = BuildBurst("VoltakDaggerHit", String(dagger, "hitSprite", daggerAt),
                              Positive(dagger, "hitLength", daggerAt, 10.0f));
  auto strike = engine::Engine::NewTemplate("VoltakDagger");
  strike->AddComponent<core::VoltakDagger>().hitEffect = engine::Handle<engine::GameObject>(flash);

  const std::string frostAt = path + ": frostBurst";
  const json& frost = doc["frostBurst"];
  CheckKeys(frost, frostAt, {"sprite", "length"}, {"sprite", "length"});
  Template burst = BuildBurst("FrostBurst", String(frost, "sprite", frostAt),
                              Positive(frost, "length", frostAt, 10.0f));

  for (const Template& t : {strike, bolt, burst, flash}) e.RegisterTemplate(t->name(), t);
  table.itemEffects = {engine::Handle<engine::GameObject>(strike),
                       engine::Handle<engine::GameObject>(bolt),
                       engine::Handle<engine::GameObject>(burst)};
}

ProjectileTable& Registered(engine::Engine& e) {
  auto& table = e.Ext<ProjectileTable>();
  if (!table.registered) {
    Load(e, table);
    table.registered = true;
  }
  return table;
}

}  // namespace

void RegisterProjectiles(engine::Engine& e) {
  Registered(e);
}

engine::Handle<engine::GameObject> ArrowTemplate(engine::Engine& e, core::Champion c) {
  const int i = core::ChampionIndex(c);
  if (i < 0 || i >= core::kChampCount) return {};
  return Registered(e).arrows[static_cast<size_t>(i)];
}

void PlaceItemEffects(engine::Engine& e, std::vector<engine::Handle<engine::GameObject>>& effects) {
  const auto& table = Registered(e);
  if (effects.size() < table.itemEffects.size()) effects.resize(table.itemEffects.size());
  for (size_t i = 0; i < table.itemEffects.size(); ++i) effects[i] = table.itemEffects[i];
}

}  // namespace content
