/*
 * Builds the projectile and item effect templates from a JSON table and hands out handles to them.
 * The public lookups go through Registered, which loads the table into per-engine storage on first
 * use, so callers need no set order. Load makes one arrow per attacking kind and files it under
 * the champion index, then builds the item effects, whose positions in the table are the positions
 * PlaceItemEffects writes. Malformed entries are reported through the reader that holds them, so
 * the error points to the entry.
 */
#include "content/projectiles.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "content/champions.h"
#include "content/content.h"
#include "content/scene_parts.h"
#include "core/arrow_base.h"
#include "core/board_pieces.h"
#include "core/tower_attack.h"
#include "core/tower_base.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/network.h"
#include "engine/render.h"

namespace content {

namespace {

using engine::table::Reader;
using parts::AddSprite;
using parts::Child;
using Template = std::shared_ptr<engine::GameObject>;

constexpr const char* kFile = "projectiles.json";
// Projectiles draw above the enemies.
constexpr int kSortingOrder = 20;
// The largest speed a template may hold, in units per tick: a whole board's width a tick.
constexpr float kMaxSpeed = 10.0f;

// The templates of one engine, once they are registered.
struct ProjectileTable {
  bool registered = false;
  // Indexed by champion index. After loading, an empty handle means that the kind never attacks.
  std::array<engine::Handle<engine::GameObject>, core::kChampCount> arrows;
  std::array<engine::Handle<engine::GameObject>, 3> itemEffects;
};

// Compares with each kind's object name in turn, exactly and with case. An unknown name gives
// nullopt, so BuildArrow can report it at the entry.
std::optional<core::Champion> KindNamed(const std::string& name) {
  for (int i = 0; i < core::kChampCount; ++i) {
    core::Champion c = core::ChampionFromIndex(i);
    if (name == ChampionObjectName(c)) return c;
  }
  return std::nullopt;
}

// The child's name is fixed because the tracks of BurstController find their target by "Sprite";
// renaming it in one place would stop the animation.
engine::GameObject& AddSpriteChild(engine::GameObject& parent, const std::string& sprite) {
  engine::GameObject& child = Child(parent, "Sprite");
  AddSprite(child, sprite, kSortingOrder);
  return child;
}

// An effect that grows, fades and removes itself after `length` seconds of game time.
std::shared_ptr<const engine::AnimatorController> BurstController(float length) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Burst";
  engine::AnimState s;
  s.name = "Burst";
  s.length = length;
  // Both axes get the same keys, so the sprite keeps its proportions. With a length of 0.4 the
  // scale goes from 0.5 at 0 to 1.2 at 0.4, while alpha falls from 1 to 0.
  for (auto p : {engine::AnimProperty::ScaleX, engine::AnimProperty::ScaleY})
    s.tracks.push_back({"Sprite", p, {{0.0f, 0.5f}, {length, 1.2f}}});
  s.tracks.push_back({"Sprite", engine::AnimProperty::ColorA, {{0.0f, 1.0f}, {length, 0.0f}}});
  // Fires at the time of the last alpha key, so the object goes once it has faded out; an earlier
  // time would cut the fade short.
  s.events.push_back({length, "SelfDestroy", {}});
  c->states.push_back(std::move(s));
  c->defaultState = "Burst";
  return c;
}

}  // namespace

// Only builds the template; registering it is left to the caller, as Load does for its two bursts.
Template BuildBurst(const std::string& name, const std::string& sprite, float length,
                    bool networked) {
  auto t = engine::Engine::NewTemplate(name);
  // The identity first: a copy made for all players is found by it.
  if (networked) t->AddComponent<engine::NetworkView>();
  t->AddComponent<core::AnimationEvent>();
  AddSpriteChild(*t, sprite);
  t->AddComponent<engine::Animator>().SetController(BurstController(length));
  return t;
}

namespace {

// Returns the template and reports its kind through `kind`, which is set only after the name has
// passed both checks.
Template BuildArrow(const Reader& entry, core::Champion& kind) {
  // Only, not Exactly, because "skinPart" may be absent.
  entry.Only({"champion", "speed", "sprite", "skinPart"});
  const Reader champion = entry.At("champion");
  const std::string name = champion.Text();
  auto c = KindNamed(name);
  if (!c) champion.Fail("names no champion kind: '" + name + "'");
  if (!core::KindOf(*c).attacks) champion.Fail("'" + name + "' never attacks");
  kind = *c;
  const bool networked = core::KindOf(kind).basicAttack == core::BasicAttackForm::Ranged;

  auto t = engine::Engine::NewTemplate(name + "Arrow");
  // The identity first: the projectile asks it who owns it when it is created.
  if (networked) t->AddComponent<engine::NetworkView>();
  auto& arrow = t->AddComponent<core::ArrowBase>();
  arrow.speed = entry.FloatAbove("speed", 0.0f, kMaxSpeed);
  if (auto part = entry.Find("skinPart")) {
    if (!networked) part->Fail("needs a network identity: '" + name + "' strikes locally");
    // For the kind with index 19, a "skinPart" of 2 gives (19, 2).
    arrow.skinIndex = {core::ChampionIndex(kind), part->Int(0, 1000)};
  }
  AddSpriteChild(*t, entry.Text("sprite"));
  return t;
}

void Load(engine::Engine& e, ProjectileTable& table) {
  const std::string path = ContentPath(kFile);
  const Reader doc = Reader::Open(path);
  doc.Exactly({"sprites", "arrows", "felwick", "voltakDagger", "frostBurst"});

  AddSprites(e, path);

  for (const Reader& entry : doc.At("arrows").Items()) {
    core::Champion kind{};
    Template t = BuildArrow(entry, kind);
    // Looked up only now, since BuildArrow fills `kind`. The check below runs before registration,
    // so a repeated kind never replaces the first arrow.
    auto& slot = table.arrows[static_cast<size_t>(core::ChampionIndex(kind))];
    if (!slot.empty()) entry.At("champion").Fail("repeats a kind listed before");
    // Asks the finished template instead of testing the attack form again, so the registered name
    // follows what BuildArrow really attached.
    const bool networked = t->GetComponent<engine::NetworkView>() != nullptr;
    e.RegisterTemplate(networked ? core::NetworkName(*t, kind) : t->name(), t);
    slot = engine::Handle<engine::GameObject>(t);
  }
  // Runs after all entries are read, as a missing kind can only be known then. Kinds that never
  // attack are passed over and keep their empty slot.
  for (int i = 0; i < core::kChampCount; ++i) {
    const core::Champion c = core::ChampionFromIndex(i);
    if (core::KindOf(c).attacks && table.arrows[static_cast<size_t>(i)].empty())
      doc.At("arrows").Fail(std::string("has no arrow for '") + ChampionObjectName(c) + "'");
  }

  const Reader felwick = doc.At("felwick");
  felwick.Exactly({"speed", "sprite"});
  auto bolt = engine::Engine::NewTemplate("Felwick");
  bolt->AddComponent<core::Felwick>().speed = felwick.FloatAbove("speed", 0.0f, kMaxSpeed);
  AddSpriteChild(*bolt, felwick.Text("sprite"));

  const Reader dagger = doc.At("voltakDagger");
  dagger.Exactly({"hitSprite", "hitLength"});
  // Built before the strike, whose `hitEffect` needs a handle to it.
  Template flash = BuildBurst("VoltakDaggerHit", dagger.Text("hitSprite"),
                              dagger.FloatAbove("hitLength", 0.0f, 10.0f));
  auto strike = engine::Engine::NewTemplate("VoltakDagger");
  strike->AddComponent<core::VoltakDagger>().hitEffect = engine::Handle<engine::GameObject>(flash);

  const Reader frost = doc.At("frostBurst");
  frost.Exactly({"sprite", "length"});
  Template burst =
      BuildBurst("FrostBurst", frost.Text("sprite"), frost.FloatAbove("length", 0.0f, 10.0f));

  // The flash is registered too but has no entry in `itemEffects`; it is reached only through the
  // strike's `hitEffect`.
  for (const Template& t : {strike, bolt, burst, flash}) e.RegisterTemplate(t->name(), t);
  table.itemEffects = {engine::Handle<engine::GameObject>(strike),
                       engine::Handle<engine::GameObject>(bolt),
                       engine::Handle<engine::GameObject>(burst)};
}

// The flag is set only after Load returns, so a load that throws does not count as registered.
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
  // Tested before the table is touched: a kind outside the range gives an empty handle without
  // loading anything, and the cast below never sees a negative index.
  if (i < 0 || i >= core::kChampCount) return {};
  return Registered(e).arrows[static_cast<size_t>(i)];
}

void PlaceItemEffects(engine::Engine& e, std::vector<engine::Handle<engine::GameObject>>& effects) {
  const auto& table = Registered(e);
  // Only grows the list: one entry becomes three, while a list of five keeps its entries 3 and 4.
  if (effects.size() < table.itemEffects.size()) effects.resize(table.itemEffects.size());
  for (size_t i = 0; i < table.itemEffects.size(); ++i) effects[i] = table.itemEffects[i];
}

}  // namespace content
