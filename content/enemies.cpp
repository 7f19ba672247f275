#include "content/enemies.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "content/content.h"
#include "core/board_pieces.h"
#include "core/enemy_base.h"
#include "engine/animation_data.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/network.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace content {

namespace {

using engine::table::Fail;
using engine::table::String;
using nlohmann::json;
using Template = std::shared_ptr<engine::GameObject>;

constexpr const char* kFile = "enemies.json";

// The jungle table of the engine that registered the enemies, in order.
struct JungleTable {
  std::vector<engine::Handle<engine::GameObject>> templates;
};

// The largest side of an enemy's box collider, in world units.
constexpr float kMaxBox = 0.4f;

// Enemies draw above the board and the lane.
constexpr int kSortingOrder = 10;

float Number(const json& v, const std::string& where, const char* key) {
  if (!v.is_number()) Fail(where, std::string("'") + key + "' must be a number");
  return v.get<float>();
}

int32_t Integer(const json& v, const std::string& where, const char* key) {
  if (!v.is_number_integer()) Fail(where, std::string("'") + key + "' must be an integer");
  return v.get<int32_t>();
}

engine::Vec2 Size(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    Fail(where, "'size' must be [width, height]");
  engine::Vec2 s{v[0].get<float>(), v[1].get<float>()};
  if (!(s.x > 0.0f) || !(s.y > 0.0f)) Fail(where, "'size' must be above 0");
  return s;
}

void SetFlag(core::EnemyBase& enemy, const std::string& flag, const std::string& where) {
  static const std::map<std::string, bool core::EnemyBase::*> flags = {
      {"lastBoss", &core::EnemyBase::lastBoss}, {"boss", &core::EnemyBase::boss},
      {"semiBoss", &core::EnemyBase::semiBoss}, {"magician", &core::EnemyBase::magician},
      {"divide", &core::EnemyBase::divide},     {"mother", &core::EnemyBase::mother},
      {"drop", &core::EnemyBase::drop},         {"jungle", &core::EnemyBase::jungle}};
  auto it = flags.find(flag);
  if (it == flags.end()) Fail(where, "unknown flag '" + flag + "'");
  enemy.*(it->second) = true;
}

engine::GameObject& AddChild(engine::GameObject& parent, std::string name, engine::Vec3 local) {
  auto child = engine::Engine::NewTemplate(std::move(name));
  child->transform().SetParent(&parent, false);
  child->transform().SetLocalPosition(local);
  return *child;
}

void AddSprite(engine::GameObject& o, const std::string& sprite, int order) {
  auto& r = o.AddComponent<engine::SpriteRenderer>();
  r.sprite = sprite;
  r.sortingOrder = kSortingOrder + order;
}

struct Shared {
  std::shared_ptr<const engine::AnimatorController> controller;
  const engine::RenderWorld* render = nullptr;
};

Template BuildEnemy(const json& entry, const std::string& where, const Shared& shared,
                    const std::map<std::string, Template>& built) {
  if (!entry.is_object()) Fail(where, "must be an object");
  for (const char* key : {"name", "sprite", "maxHp", "speed", "size"})
    if (!entry.contains(key)) Fail(where, std::string("has no '") + key + "'");

  const std::string name = String(entry["name"], where, "name");
  auto root = engine::Engine::NewTemplate(name);
  auto& enemy = root->AddComponent<core::EnemyBase>();
  engine::Vec2 size{1, 1};
  std::string sprite;
  std::vector<std::string> parts;
  bool withTimeText = false;
  int32_t spawnCount = 0;

  for (const auto& [key, v] : entry.items()) {
    if (key == "name") {
      continue;
    } else if (key == "sprite") {
      sprite = String(v, where, "sprite");
    } else if (key == "maxHp") {
      enemy.maxHp = Integer(v, where, "maxHp");
      if (enemy.maxHp < 1) Fail(where, "'maxHp' must be 1 or more");
    } else if (key == "speed") {
      enemy.speed = Number(v, where, "speed");
      if (!(enemy.speed >= 0.0f)) Fail(where, "'speed' must be 0 or more");
    } else if (key == "size") {
      size = Size(v, where);
    } else if (key == "flags") {
      if (!v.is_array()) Fail(where, "'flags' must be an array of names");
      for (const json& f : v) SetFlag(enemy, String(f, where, "flags"), where);
    } else if (key == "spawnObject") {
      std::string child = String(v, where, "spawnObject");
      auto it = built.find(child);
      if (it == built.end())
        Fail(where, "'spawnObject' names '" + child + "', which is not listed before it");
      enemy.spawnObject = engine::Handle<engine::GameObject>(it->second);
    } else if (key == "spawnCount") {
      spawnCount = Integer(v, where, "spawnCount");
      if (spawnCount < 0) Fail(where, "'spawnCount' must be 0 or more");
    } else if (key == "spawnCooldown") {
      enemy.spawnCooldown = Number(v, where, "spawnCooldown");
      if (!(enemy.spawnCooldown > 0.0f)) Fail(where, "'spawnCooldown' must be above 0");
    } else if (key == "dieSound") {
      enemy.dieSound = Integer(v, where, "dieSound");
      if (enemy.dieSound < -1) Fail(where, "'dieSound' must be -1 or a jungle sound index");
    } else if (key == "timeText") {
      if (!v.is_boolean()) Fail(where, "'timeText' must be true or false");
      withTimeText = v.get<bool>();
    } else if (key == "parts") {
      if (!v.is_array()) Fail(where, "'parts' must be an array of sprite ids");
      for (const json& p : v) parts.push_back(String(p, where, "parts"));
    } else {
      Fail(where, "unknown key '" + key + "'");
    }
  }
  if ((enemy.mother || enemy.divide) && (!enemy.spawnObject || spawnCount < 1))
    Fail(where, "a mother or dividing enemy needs a 'spawnObject' and a 'spawnCount' of 1 or more");
  for (const std::string& id : parts) {
    if (!shared.render->FindSprite(id)) Fail(where, "unknown sprite '" + id + "'");
  }
  if (!shared.render->FindSprite(sprite)) Fail(where, "unknown sprite '" + sprite + "'");
  // Plain on the template; the enemy masks it when it is created.
  enemy.spawnCount = core::MaskedInt::FromStored(spawnCount);

  // An enemy turns as soon as its box touches a path point, so a box wider than the lane's
  // half-width would walk big enemies off the lane: the box is at most kMaxBox on each side.
  auto& box = root->AddComponent<engine::BoxCollider2D>();
  box.size = {std::min(size.x, kMaxBox), std::min(size.y, kMaxBox)};
  box.isTrigger = true;
  root->AddComponent<engine::Rigidbody2D>().isKinematic = true;
  root->AddComponent<engine::NetworkView>();
  root->AddComponent<engine::Animator>().SetController(shared.controller);
  root->AddComponent<core::AnimationEvent>();

  // child 0: the health bar.
  engine::GameObject& bar = AddChild(*root, "HpBar", {0.0f, size.y / 2.0f + 0.12f, -0.01f});
  bar.transform().SetLocalScale({size.x, 1.0f, 1.0f});
  AddSprite(bar, "enemy.hpBack", 1);
  engine::GameObject& mask = AddChild(bar, "hpMask", {-0.5f, 0.0f, 0.0f});
  AddSprite(AddChild(mask, "Fill", {0.5f, 0.0f, -0.001f}), "enemy.hpFill", 2);
  enemy.hpMask = engine::Handle<engine::GameObject>(mask.shared_from_this());

  // child 1: the body and its parts.
  engine::GameObject& body = AddChild(*root, "Body", {});
  AddSprite(body, sprite, 0);
  for (size_t i = 0; i < parts.size(); ++i)
    AddSprite(AddChild(body, "Part" + std::to_string(i), {0.0f, size.y / 2.0f, -0.001f}), parts[i],
              1);

  // child 2: the remaining time of a jungle monster.
  if (withTimeText) {
    engine::GameObject& text = AddChild(*root, "TimeText", {0.0f, -size.y / 2.0f - 0.2f, -0.01f});
    auto& mesh = text.AddComponent<engine::TextMesh>();
    mesh.fontSize = 0.3f;
    mesh.sortingOrder = kSortingOrder + 3;
    enemy.timeText = engine::Handle<engine::TextMesh>(&mesh);
  }
  return root;
}

}  // namespace

void RegisterEnemies(engine::Engine& e) {
  RegisterEnemiesFrom(e, ContentPath(kFile));
}

void RegisterEnemiesFrom(engine::Engine& e, const std::string& path) {
  const json doc = engine::table::ReadObject(path);
  for (const char* key : {"sprites", "controller", "enemies", "jungleTable"})
    if (!doc.contains(key)) Fail(path, std::string("has no '") + key + "'");

  // The enemies' sprites join the sprite table.
  AddSprites(e, path);

  Shared shared;
  shared.controller = engine::ControllerFromJson(doc["controller"], path + ": controller");
  shared.render = &e.render();

  const json& list = doc["enemies"];
  if (!list.is_array()) Fail(path, "'enemies' must be an array");
  std::map<std::string, Template> built;
  size_t n = 0;
  for (const json& entry : list) {
    std::string where = path + ": enemy " + std::to_string(n++);
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
      where += " '" + entry["name"].get<std::string>() + "'";
    Template t = BuildEnemy(entry, where, shared, built);
    if (!built.emplace(t->name(), t).second) Fail(where, "is listed twice");
    e.RegisterTemplate(t->name(), t);
  }

  const json& table = doc["jungleTable"];
  if (!table.is_array()) Fail(path, "'jungleTable' must be an array of enemy names");
  std::vector<engine::Handle<engine::GameObject>> jungles;
  for (const json& j : table) {
    std::string name = String(j, path + ": jungleTable", "jungleTable");
    auto it = built.find(name);
    if (it == built.end()) Fail(path + ": jungleTable", "unknown enemy '" + name + "'");
    if (!it->second->GetComponent<core::EnemyBase>()->jungle)
      Fail(path + ": jungleTable", "'" + name + "' is not a jungle monster");
    jungles.emplace_back(it->second);
  }
  e.Ext<JungleTable>().templates = std::move(jungles);
}

std::vector<engine::Handle<engine::GameObject>> JungleTemplates(engine::Engine& e) {
  return e.Ext<JungleTable>().templates;
}

}  // namespace content
