#include "content/enemies.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "content/content.h"
#include "content/scene_parts.h"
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

using engine::table::Name;
using engine::table::Reader;
using parts::Child;
using Template = std::shared_ptr<engine::GameObject>;

constexpr const char* kFile = "enemies.json";
// The largest speed an enemy may walk, in units per second.
constexpr float kMaxSpeed = 100.0f;

// The jungle table of the engine that registered the enemies, in order.
struct JungleTable {
  std::vector<engine::Handle<engine::GameObject>> templates;
};

// The least length of the jungle table.
constexpr size_t kMinJungleTable = 20;

// The largest side of an enemy's box collider, in world units.
constexpr float kMaxBox = 0.4f;

// Enemies draw above the board and the lane.
constexpr int kSortingOrder = 10;

constexpr Name<bool core::EnemyBase::*> kFlags[] = {
    {"lastBoss", &core::EnemyBase::lastBoss}, {"boss", &core::EnemyBase::boss},
    {"semiBoss", &core::EnemyBase::semiBoss}, {"magician", &core::EnemyBase::magician},
    {"divide", &core::EnemyBase::divide},     {"mother", &core::EnemyBase::mother},
    {"drop", &core::EnemyBase::drop},         {"jungle", &core::EnemyBase::jungle}};

void AddSprite(engine::GameObject& o, const std::string& sprite, int order) {
  parts::AddSprite(o, sprite, kSortingOrder + order);
}

struct Shared {
  std::shared_ptr<const engine::AnimatorController> controller;
  const engine::RenderWorld* render = nullptr;
};

Template BuildEnemy(const Reader& entry, const Shared& shared,
                    const std::map<std::string, Template>& built) {
  entry.Only({"name", "sprite", "maxHp", "speed", "size", "flags", "spawnObject", "spawnCount",
              "spawnCooldown", "dieSound", "timeText", "parts"});
  const std::string name = entry.Text("name");
  auto root = engine::Engine::NewTemplate(name);
  auto& enemy = root->AddComponent<core::EnemyBase>();
  const Reader spriteAt = entry.At("sprite");
  const std::string sprite = spriteAt.String();
  enemy.maxHp = entry.Int("maxHp", 1);
  enemy.speed = entry.Float("speed", 0.0f, kMaxSpeed);
  const Reader sizeAt = entry.At("size");
  const engine::Vec2 size = sizeAt.Vec2();
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) sizeAt.Fail("expected [width, height] above 0");
  if (auto flags = entry.Find("flags"))
    for (const Reader& f : flags->Items()) enemy.*(f.Enum(kFlags)) = true;
  if (auto child = entry.Find("spawnObject")) {
    const std::string childName = child->String();
    auto it = built.find(childName);
    if (it == built.end()) child->Fail("names '" + childName + "', which is not listed before it");
    enemy.spawnObject = engine::Handle<engine::GameObject>(it->second);
  }
  const int32_t spawnCount = entry.Has("spawnCount") ? entry.Int("spawnCount", 0) : 0;
  if (entry.Has("spawnCooldown")) enemy.spawnCooldown = entry.FloatAbove("spawnCooldown");
  // -1 or a jungle sound index.
  if (entry.Has("dieSound")) enemy.dieSound = entry.Int("dieSound", -1);
  const bool withTimeText = entry.Has("timeText") && entry.Bool("timeText");
  std::vector<std::string> parts;
  if (auto list = entry.Find("parts"))
    for (const Reader& p : list->Items()) {
      parts.push_back(p.String());
      if (!shared.render->FindSprite(parts.back())) p.Fail("unknown sprite '" + parts.back() + "'");
    }
  if ((enemy.mother || enemy.divide) && (!enemy.spawnObject || spawnCount < 1))
    entry.Fail("a mother or dividing enemy needs a 'spawnObject' and a 'spawnCount' of 1 or more");
  if (!shared.render->FindSprite(sprite)) spriteAt.Fail("unknown sprite '" + sprite + "'");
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
  engine::GameObject& bar = Child(*root, "HpBar", {0.0f, size.y / 2.0f + 0.12f, -0.01f});
  bar.transform().SetLocalScale({size.x, 1.0f, 1.0f});
  AddSprite(bar, "enemy.hpBack", 1);
  engine::GameObject& mask = Child(bar, "hpMask", {-0.5f, 0.0f, 0.0f});
  AddSprite(Child(mask, "Fill", {0.5f, 0.0f, -0.001f}), "enemy.hpFill", 2);
  enemy.hpMask = engine::Handle<engine::GameObject>(mask.shared_from_this());

  // child 1: the body and its parts.
  engine::GameObject& body = Child(*root, "Body", {});
  AddSprite(body, sprite, 0);
  for (size_t i = 0; i < parts.size(); ++i)
    AddSprite(Child(body, "Part" + std::to_string(i), {0.0f, size.y / 2.0f, -0.001f}), parts[i], 1);

  // child 2: the remaining time of a jungle monster.
  if (withTimeText) {
    engine::GameObject& text = Child(*root, "TimeText", {0.0f, -size.y / 2.0f - 0.2f, -0.01f});
    auto& mesh = text.AddComponent<engine::TextMesh>();
    mesh.fontSize = 30.0f;  // 0.3 world units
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
  const Reader doc = Reader::Open(path);
  doc.Exactly({"sprites", "controller", "enemies", "jungleTable"});

  // The enemies' sprites join the sprite table.
  AddSprites(e, path);

  Shared shared;
  shared.controller =
      engine::ControllerFromJson(doc.At("controller").json(), doc.At("controller").where());
  shared.render = &e.render();

  std::map<std::string, Template> built;
  for (const Reader& entry : doc.At("enemies").Items()) {
    Template t = BuildEnemy(entry, shared, built);
    if (!built.emplace(t->name(), t).second) entry.At("name").Fail("is listed twice");
    e.RegisterTemplate(t->name(), t);
  }

  // Jungle monsters by name.
  std::vector<engine::Handle<engine::GameObject>> jungles;
  // The table's last five entries come round again past its end: it needs 20 or more.
  for (const Reader& j : doc.At("jungleTable").Items(kMinJungleTable)) {
    const std::string name = j.String();
    auto it = built.find(name);
    if (it == built.end()) j.Fail("unknown enemy '" + name + "'");
    if (!it->second->GetComponent<core::EnemyBase>()->jungle)
      j.Fail("'" + name + "' is not a jungle monster");
    jungles.emplace_back(it->second);
  }
  e.Ext<JungleTable>().templates = std::move(jungles);
}

std::vector<engine::Handle<engine::GameObject>> JungleTemplates(engine::Engine& e) {
  return e.Ext<JungleTable>().templates;
}

}  // namespace content
