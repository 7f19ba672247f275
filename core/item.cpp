/*
 * Fills in the item record's "no item" state, the badge tint lookup and the recipe search. The
 * lookups answer with false or null, so callers can pass a tier or kind that has no entry.
 */
#include "core/item.h"

#include <iterator>

namespace core {

bool Item::MaskIfPlain() {
  // Damage goes first because its sign alone decides for all five stats.
  return core::MaskIfPlain(damage, bossDamage, critical, criticalDamage, attackSpeed);
}

void Item::SetNoItem() {
  // Zeros go through the setters: a raw stored 0 would read back negative and pass for a plain
  // stat.
  kind = ItemKind::None;
  tier = -1;
  SetDamage(0);
  SetBossDamage(0);
  SetCritical(0);
  SetCriticalDamage(0);
  SetAttackSpeed(0);
  decription = kNoItemText;
  itemImage.clear();
}

std::shared_ptr<Item> Item::NoItem() {
  auto item = std::make_shared<Item>();
  item->SetNoItem();
  return item;
}

namespace {

// The badge tint by tier: (212, 193, 143), (71, 128, 214) and (245, 39, 245) in 8-bit values.
constexpr engine::Color kTierColors[] = {{0.8313726f, 0.7568628f, 0.5607843f, 1.0f},
                                         {0.2784314f, 0.5019608f, 0.8392157f, 1.0f},
                                         {0.9607843f, 0.1529412f, 0.9607843f, 1.0f}};

// Relies on the enum's order: 5600 to 5626 pass, 5627 to 5631 fail.
bool Combinable(ItemKind k) {
  return k >= ItemKind::LongSword && k < ItemKind::UpgradeBiscuit;
}

}  // namespace

bool TierColor(int32_t tier, engine::Color& out) {
  if (tier < 0 || tier >= static_cast<int32_t>(std::size(kTierColors))) return false;
  out = kTierColors[tier];
  return true;
}

const Recipe* FindRecipe(const std::vector<Recipe>& table, ItemKind x, ItemKind y) {
  if (!Combinable(x) || !Combinable(y)) return nullptr;
  // The first matching row wins, and the result points into the caller's table.
  for (const Recipe& r : table)
    if ((r.a == x && r.b == y) || (r.a == y && r.b == x)) return &r;
  return nullptr;
}

}  // namespace core
