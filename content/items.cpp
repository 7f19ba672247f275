/*
 * Builds the item pickups, the merge recipes and the burning aura's effect from one data file and
 * keeps them in a table per engine. Whichever call needs the table first loads it through
 * Registered, and later calls get the same one. Load makes the pickups in item index order, checks
 * the recipes against them, and registers templates with the engine only once the whole file has
 * passed. PlaceItems then hands the table's contents to a battle.
 */
#include "content/items.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "content/content.h"
#include "content/scene_parts.h"
#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/drop_item.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::table::Reader;
using Template = std::shared_ptr<GameObject>;

constexpr const char* kFile = "items.json";
// The burning aura's effect in the battle manager's `itemEffects`.
constexpr size_t kSunfireEffect = 3;
// 2147483647, the most a signed 32-bit number holds; a larger stat in the file is refused on
// reading.
constexpr int64_t kStatMax = std::numeric_limits<int32_t>::max();

// Kept in the engine's extension storage, so two engines do not share items. A place in
// `templates` is the item index that a recipe's `result` refers to.
struct ItemTable {
  bool registered = false;
  std::vector<engine::Handle<GameObject>> templates;  // by item index
  std::vector<core::Recipe> recipes;
  engine::Handle<GameObject> sunfire;
};

// The kind named `name` (its member name), or none.
bool KindNamed(const std::string& name, core::ItemKind& out) {
  // Kinds are numbered without gaps from kItemBase, so index 4 is the kind kItemBase + 4. When no
  // name matches, `out` is left as it was.
  for (int i = 0; i < core::kItemCount; ++i) {
    const auto k = static_cast<core::ItemKind>(core::kItemBase + i);
    if (name == core::ItemKindName(k)) {
      out = k;
      return true;
    }
  }
  return false;
}

// An ingredient of a recipe: an item that combines (no consumable, not the no-item kind).
core::ItemKind Ingredient(const Reader& r) {
  const std::string name = r.Text();
  core::ItemKind k{};
  // Fail throws, so from here on `k` is a kind that the file really named.
  if (!KindNamed(name, k)) r.Fail("names no item: '" + name + "'");
  if (core::IsConsumable(k) || k == core::ItemKind::None)
    r.Fail("'" + name + "' is no ingredient: consumables and the no-item kind never combine");
  return k;
}

// The physics and drawing values that the pickups share. Load reads them once and checks their
// ranges before the first pickup is built.
struct Pickup {
  engine::Vec2 size;
  float mass = 1.0f;
  float drag = 0.0f;
  float gravityScale = 0.0f;
  int sortingOrder = 0;
};

Template BuildItem(const Reader& row, int index, const Pickup& p) {
  row.Exactly({"item", "tier", "damage", "bossDamage", "critical", "criticalDamage", "attackSpeed",
               "description", "sprite"});
  // The row's place decides the kind and the name only confirms it. A row moved from index 2 to
  // index 5 stops the load here instead of silently shifting the indices that recipes use.
  const auto kind = static_cast<core::ItemKind>(core::kItemBase + index);
  const Reader name = row.At("item");
  if (name.Text() != core::ItemKindName(kind))
    name.Fail(std::string("expected '") + core::ItemKindName(kind) + "' at item index " +
              std::to_string(index));
  auto item = std::make_shared<core::Item>();
  item->kind = kind;
  item->tier = row.Int("tier", -1, 2);
  // Plain, as the editor gives them: the battle's set-up masks them once.
  item->damage.SetStored(row.Int("damage", 0, kStatMax));
  item->bossDamage.SetStored(row.Int("bossDamage", 0, kStatMax));
  item->critical.SetStored(row.Int("critical", 0, kStatMax));
  item->criticalDamage.SetStored(row.Int("criticalDamage", 0, kStatMax));
  item->attackSpeed.SetStored(row.Int("attackSpeed", 0, kStatMax));
  item->decription = row.Text("description");
  item->itemImage = row.Text("sprite");

  auto t = engine::Engine::NewTemplate("Item");
  auto& drop = t->AddComponent<core::DropItem>();
  // `item` is empty after this move, which is why the sprite is read through `drop.item` below.
  drop.item = std::move(item);
  auto& body = t->AddComponent<engine::Rigidbody2D>();
  body.mass = p.mass;
  body.drag = p.drag;
  body.gravityScale = p.gravityScale;
  // This is the pickup's handle to its own body, the one that has to be dropped when the load
  // fails.
  drop.selfRigidbody = engine::Handle<engine::Rigidbody2D>(&body);
  auto& box = t->AddComponent<engine::BoxCollider2D>();
  box.size = p.size;
  box.isTrigger = true;
  parts::AddSprite(parts::Child(*t, "Image"), drop.item->itemImage, p.sortingOrder);
  return t;
}

// The burning aura's flash: stays hidden, and "SunFire" flares the ring and fades it.
std::shared_ptr<const engine::AnimatorController> SunfireController(float length) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "SunFire";
  engine::AnimState idle;
  idle.name = "Idle";
  idle.length = length;
  // A single key holds the alpha at 0 for the whole state, so the ring cannot be seen while idle.
  // "Sprite" must match the name of the child that Load creates.
  idle.tracks.push_back({"Sprite", engine::AnimProperty::ColorA, {{0.0f, 0.0f}}});
  engine::AnimState fire;
  fire.name = "SunFire";
  fire.length = length;
  // Both axes run alike, so the ring keeps its shape while it grows from 0.6 to full size and its
  // alpha falls from 0.9 to 0. It ends as invisible as in "Idle", so changing back to that state
  // shows no jump.
  for (auto prop : {engine::AnimProperty::ScaleX, engine::AnimProperty::ScaleY})
    fire.tracks.push_back({"Sprite", prop, {{0.0f, 0.6f}, {length, 1.0f}}});
  fire.tracks.push_back({"Sprite", engine::AnimProperty::ColorA, {{0.0f, 0.9f}, {length, 0.0f}}});
  c->states = {std::move(idle), std::move(fire)};
  c->defaultState = "Idle";
  return c;
}

void Load(engine::Engine& e, ItemTable& table, const std::string& path) {
  const Reader doc = Reader::Open(path);
  doc.Exactly({"layout", "sprites", "pickup", "sunfire", "items", "recipes"});
  AddSprites(e, path);

  const Reader pickup = doc.At("pickup");
  pickup.Exactly({"size", "mass", "drag", "gravityScale", "sortingOrder"});
  Pickup p;
  p.size = pickup.Vec2("size");
  // Written as a negated test so that a size that is not a number is refused along with zero and
  // negative ones.
  if (!(p.size.x > 0.0f && p.size.y > 0.0f)) pickup.At("size").Fail("expected a size above 0");
  p.mass = pickup.FloatAbove("mass", 0.0f, 1000.0f);
  p.drag = pickup.Float("drag", 0.0f, 1000.0f);
  p.gravityScale = pickup.Float("gravityScale", -100.0f, 100.0f);
  p.sortingOrder = pickup.Int("sortingOrder", -1000, 1000);

  std::vector<Template> templates;
  // A table refused half-way lets go of the pickups built so far: each holds a handle to its
  // own body, which would keep it in memory.
  struct Unregistered {
    // Refers to the list itself. The guard is declared after `templates` and so is destroyed
    // before it, while the list is still whole; after a successful load the list is empty and the
    // guard does nothing.
    std::vector<Template>& list;
    ~Unregistered() {
      for (const Template& t : list) engine::DropHandles(*t);
    }
  } unregistered{templates};
  // Exactly one row per item index, so a recipe result within range is sure to have a template.
  const std::vector<Reader> rows = doc.At("items").Items(core::kItemCount, core::kItemCount);
  for (size_t k = 0; k < rows.size(); ++k)
    templates.push_back(BuildItem(rows[k], static_cast<int>(k), p));

  for (const Reader& row : doc.At("recipes").Items(1)) {
    row.Exactly({"result", "a", "b", "core"});
    core::Recipe r;
    const Reader result = row.At("result");
    // The range check comes first because the result indexes `templates` right after it.
    r.result = result.Int(0, core::kItemCount - 1);
    const auto& made =
        templates[static_cast<size_t>(r.result)]->GetComponent<core::DropItem>()->item;
    // Consumables and the no-item kind have templates too, so an index within range is not enough:
    // a result of such a kind is refused.
    if (core::ItemIndex(made->kind) != r.result || core::IsConsumable(made->kind) ||
        made->kind == core::ItemKind::None)
      result.Fail("the template at item index " + std::to_string(r.result) +
                  " is no craftable item");
    r.a = Ingredient(row.At("a"));
    r.b = Ingredient(row.At("b"));
    r.core = row.Bool("core");
    // The recipe is added only after this search, so it is compared with the earlier ones and
    // never with itself.
    if (core::FindRecipe(table.recipes, r.a, r.b))
      row.Fail("combines the same two items as a recipe listed before");
    table.recipes.push_back(r);
  }

  const Reader sunfire = doc.At("sunfire");
  sunfire.Exactly({"sprite", "length", "sortingOrder"});
  auto effect = engine::Engine::NewTemplate("SunFire");
  parts::AddSprite(parts::Child(*effect, "Sprite"), sunfire.Text("sprite"),
                   sunfire.Int("sortingOrder", -1000, 1000));
  effect->AddComponent<engine::Animator>().SetController(
      SunfireController(sunfire.FloatAbove("length", 0.0f, 10.0f)));

  // No template is registered above this point, so a file refused half-way leaves none in the
  // engine, though its sprites have been added by then. The registered names are numbered,
  // "Item0", "Item1" and so on, while each template itself is named "Item".
  for (size_t k = 0; k < templates.size(); ++k) {
    e.RegisterTemplate("Item" + std::to_string(k), templates[k]);
    table.templates.emplace_back(templates[k]);
  }
  templates.clear();  // registered: the engine lets go of their handles when it goes
  e.RegisterTemplate(effect->name(), effect);
  table.sunfire = engine::Handle<GameObject>(effect);
}

// Loads the standard file on first use, so the functions below work without RegisterItems; calling
// that early only brings a fault in the file to light sooner.
ItemTable& Registered(engine::Engine& e) {
  auto& table = e.Ext<ItemTable>();
  if (!table.registered) {
    Load(e, table, ContentPath(kFile));
    table.registered = true;
  }
  return table;
}

}  // namespace

void RegisterItems(engine::Engine& e) {
  Registered(e);
}

void RegisterItemsFrom(engine::Engine& e, const std::string& path) {
  auto& table = e.Ext<ItemTable>();
  // Starts from an empty table: recipes left from an earlier load would otherwise count as
  // duplicates of the new ones.
  table = ItemTable{};
  Load(e, table, path);
  // Keeps Registered from loading the standard file over this one.
  table.registered = true;
}

// Refers to the engine's own table, so iterators into it do not outlast a later RegisterItemsFrom.
const std::vector<engine::Handle<GameObject>>& ItemTemplates(engine::Engine& e) {
  return Registered(e).templates;
}

const std::vector<core::Recipe>& Recipes(engine::Engine& e) {
  return Registered(e).recipes;
}

void PlaceItems(engine::Engine& e, match::IngameManager& m) {
  const ItemTable& table = Registered(e);
  if (m.championObject) m.championObject->items = table.templates;
  m.recipes = table.recipes;
  // Grows the list only when it is too short: an empty one becomes 4 long, with the aura at index
  // 3, while one of 6 keeps its length and its other entries.
  if (m.itemEffects.size() <= kSunfireEffect) m.itemEffects.resize(kSunfireEffect + 1);
  m.itemEffects[kSunfireEffect] = table.sunfire;
}

}  // namespace content
