// The bag and crafting: items come into the six places by a tap on a pickup, leave them by
// being equipped, thrown back onto the field or used up as an ingredient, and two items
// combine by the recipe table, in the bag or onto the item a piece holds.
#include <memory>
#include <string>

#include "core/drop_item.h"
#include "core/global.h"
#include "core/item.h"
#include "core/services.h"
#include "engine/engine.h"
#include "engine/game_services.h"
#include "engine/null_safe.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace match {

namespace {

using core::Item;
using engine::GameObject;
using engine::Play;

constexpr const char* kNoRecipe = "유효한 조합법이 아닙니다.";

// The field item template: element 0 of `items` is also the template of every pickup.
constexpr size_t kFieldItemTemplate = 0;

bool ValidPlace(IngameManager& m, int32_t index, const char* operation) {
  if (index >= 0 && static_cast<size_t>(index) < m.inventory.size()) return true;
  m.engine()->LogError(std::string(operation) + ": the bag has no place " + std::to_string(index));
  return false;
}

// Shows `sprite` on the icon of place `index` ("" shows nothing).
void ShowIcon(IngameManager& m, size_t index, const std::string& sprite) {
  if (index < m.inventoryImages.size() && m.inventoryImages[index])
    m.inventoryImages[index]->sprite = sprite;
}

void EmptyPlace(IngameManager& m, size_t index) {
  m.inventory[index].reset();
  ShowIcon(m, index, "");
}

// The item panel closes and the button row shows again.
void CloseItemInfo(IngameManager& m) {
  engine::SetActive(m.itemInfoBox, false);
  engine::SetActive(m.iconContext, true);
}

// A pickup carrying `item` beside the waiting area: a copy of the field item template with
// the record put in and its image on child 0. False (logged) when there is no template.
bool PlaceOnField(IngameManager& m, std::shared_ptr<Item> item) {
  engine::Engine& e = *m.engine();
  const auto& t = kFieldItemTemplate < m.items.size() ? m.items[kFieldItemTemplate]
                                                      : engine::Handle<GameObject>();
  if (!t || !t->GetComponent<core::DropItem>()) {
    e.LogError("DropItem: the battle has no field item template");
    return false;
  }
  const core::Global& g = core::G(e);
  const engine::Vec3 at =
      (m.watingPositions ? m.watingPositions->transform().position() : engine::Vec3{}) +
      g.itemVector;
  auto pickup = e.Instantiate(*t, at, g.zeroRotation);
  const std::string image = item->itemImage;
  pickup->GetComponent<core::DropItem>()->item = std::move(item);
  if (pickup->transform().childCount() > 0)
    if (auto* r = pickup->transform().GetChild(0)->GetComponent<engine::SpriteRenderer>())
      r->sprite = image;
  return true;
}

// The reference record of the result template `items`[value], or null (logged).
std::shared_ptr<Item> ResultRecord(IngameManager& m, int32_t value) {
  const size_t index = static_cast<size_t>(value);
  auto result =
      value >= 0 && index < m.items.size() ? core::CarriedItem(m.items[index].get()) : nullptr;
  if (!result) m.engine()->LogError("CraftItem: no item template " + std::to_string(value));
  return result;
}

// The target record becomes the result, field by field; it keeps its identity.
void Craft(Item& target, const Item& result) {
  target.tier = result.tier;
  target.kind = result.kind;
  target.SetDamage(result.Damage());
  target.SetBossDamage(result.BossDamage());
  target.SetCritical(result.Critical());
  target.SetCriticalDamage(result.CriticalDamage());
  target.SetAttackSpeed(result.AttackSpeed());
  target.decription = result.decription;
  target.itemImage = result.itemImage;
}

// The end of a craft: the player is told, and the craft is counted and reported.
void AfterCraft(IngameManager& m, int32_t value, bool core) {
  engine::Engine& e = *m.engine();
  m.ShowNotice("조합에 성공했습니다.");
  CloseItemInfo(m);
  m.reportItem(value);
  m.SetCombineCount(m.CombineCount() + 1);
  if (core::G(e).authenticated) {
    const int32_t count = m.CombineCount();
    if (count > 9)
      core::ReportAchievement(e, "achievement.craft10");
    else if (count > 4)
      core::ReportAchievement(e, "achievement.craft5");
    else if (count > 0)
      core::ReportAchievement(e, "achievement.craft1");
  }
  // The client's own sign-in state, not the game's flag.
  if (core && engine::Services(e).LocalUserAuthenticated())
    core::ReportAchievement(e, "achievement.coreItem");
}

}  // namespace

void IngameManager::DescribeBag(engine::Describer<IngameManager>& d) {
  d.Method("CombineItem",
           static_cast<void (IngameManager::*)(int32_t, int32_t)>(&IngameManager::CombineItem))
      .Method("DropItem", static_cast<void (IngameManager::*)(int32_t)>(&IngameManager::DropItem))
      .Method("SwapItem", &IngameManager::SwapItem)
      .Method("SpawnItem", &IngameManager::SpawnItem);
}

void IngameManager::LootItem(std::shared_ptr<Item> item, GameObject* obj) {
  if (!item) {
    engine()->LogError("LootItem: the pickup carries no item");
    return;
  }
  for (size_t k = 0; k < inventory.size(); ++k) {
    if (inventory[k]) continue;
    ShowIcon(*this, k, item->itemImage);
    inventory[k] = std::move(item);
    if (obj) engine()->Destroy(obj);
    Play(lootSound);
    ShowNotice("아이템을 획득했습니다.");
    return;
  }
  ShowNotice("가방의 여유 공간이 없습니다.");
  Play(failSound);
}

void IngameManager::DropItem(std::shared_ptr<Item> item) {
  if (!item || item->kind == core::ItemKind::None) return;
  if (!PlaceOnField(*this, std::move(item))) return;
  Play(dropSound);
  ShowNotice("아이템을 회수했습니다.");
}

void IngameManager::DropItem(int32_t index) {
  if (!ValidPlace(*this, index, "DropItem")) return;
  const size_t place = static_cast<size_t>(index);
  if (!inventory[place]) return;
  if (!PlaceOnField(*this, inventory[place])) return;
  EmptyPlace(*this, place);
  Play(dropSound);
  ShowNotice("아이템을 버렸습니다.");
  CloseItemInfo(*this);
}

void IngameManager::SwapItem(int32_t index1, int32_t index2) {
  if (!ValidPlace(*this, index1, "SwapItem") || !ValidPlace(*this, index2, "SwapItem")) return;
  const size_t from = static_cast<size_t>(index1), to = static_cast<size_t>(index2);
  if (from == to) return;
  inventory[to] = std::move(inventory[from]);
  inventory[from].reset();
  ShowIcon(*this, to, inventory[to] ? inventory[to]->itemImage : std::string());
  ShowIcon(*this, from, "");
}

void IngameManager::CombineItem(int32_t index1, int32_t index2) {
  if (!ValidPlace(*this, index1, "CombineItem") || !ValidPlace(*this, index2, "CombineItem"))
    return;
  const size_t from = static_cast<size_t>(index1), to = static_cast<size_t>(index2);
  if (from == to || !inventory[from]) return;
  if (!inventory[to]) return SwapItem(index1, index2);
  if (const core::Recipe* r = core::FindRecipe(recipes, inventory[from]->kind, inventory[to]->kind))
    return CraftItem(index1, index2, r->result, r->core);
  ShowNotice(kNoRecipe);
  Play(failSound);
}

void IngameManager::CombineItem(int32_t index1, std::shared_ptr<Item> item) {
  if (!item || !ValidPlace(*this, index1, "CombineItem")) return;
  const size_t from = static_cast<size_t>(index1);
  if (!inventory[from]) return;
  if (const core::Recipe* r = core::FindRecipe(recipes, inventory[from]->kind, item->kind))
    return CraftItem(index1, item, r->result, r->core);
  ShowNotice(kNoRecipe);
  Play(failSound);
}

void IngameManager::CraftItem(int32_t index1, const std::shared_ptr<Item>& item, int32_t value,
                              bool core) {
  if (!item || !ValidPlace(*this, index1, "CraftItem")) return;
  const auto result = ResultRecord(*this, value);
  if (!result) return Play(failSound);
  EmptyPlace(*this, static_cast<size_t>(index1));
  Craft(*item, *result);
  SynergyOperation();
  AfterCraft(*this, value, core);
}

void IngameManager::CraftItem(int32_t index1, int32_t index2, int32_t value, bool core) {
  if (!ValidPlace(*this, index1, "CraftItem") || !ValidPlace(*this, index2, "CraftItem")) return;
  const size_t to = static_cast<size_t>(index2);
  const auto result = ResultRecord(*this, value);
  if (!result || !inventory[to] || index1 == index2) return Play(failSound);
  EmptyPlace(*this, static_cast<size_t>(index1));
  Craft(*inventory[to], *result);
  ShowIcon(*this, to, inventory[to]->itemImage);
  AfterCraft(*this, value, core);
}

void IngameManager::SpawnItem(int32_t index) {
  engine::Engine& e = *engine();
  if (index < 0 || static_cast<size_t>(index) >= items.size() ||
      !items[static_cast<size_t>(index)]) {
    e.LogError("SpawnItem: no item template " + std::to_string(index));
    return;
  }
  const core::Global& g = core::G(e);
  e.Instantiate(
      *items[static_cast<size_t>(index)],
      (watingPositions ? watingPositions->transform().position() : engine::Vec3{}) + g.itemVector,
      g.zeroRotation);
}

void IngameManager::reportItem(int32_t value) {
  engine::Engine& e = *engine();
  if (!core::G(e).authenticated) return;
  for (const core::Recipe& r : recipes)
    if (r.result == value && r.core) {
      core::IncrementEvent(e, "event.craft." + std::to_string(value));
      return;
    }
}

}  // namespace match
