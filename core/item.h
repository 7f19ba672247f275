// The item record: an item's kind, badge tier, masked stats, description and image. A plain
// record, not a scene object: components hold it as std::shared_ptr<Item> and list it as a
// field, so a template copy gets its own clone while at run time one record moves by
// reference between the field, the bag and a piece.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/masked.h"
#include "engine/math.h"

namespace core {

// The description of the stand-in item that a piece without an item shows and streams.
inline constexpr const char* kNoItemText = "해당 타워는 장착한 아이템이 없습니다.";

class Item {
 public:
  ItemKind kind = ItemKind::Dagger;
  int32_t tier = 0;  // badge tier: -1 none, 0, 1 or 2
  MaskedInt damage;
  MaskedInt bossDamage;
  MaskedInt critical;
  MaskedInt criticalDamage;
  MaskedInt attackSpeed;
  std::string decription;
  std::string itemImage;  // sprite id; "" none

  int32_t Damage() const { return damage.Get(); }
  void SetDamage(int32_t v) { damage.Set(v); }
  int32_t BossDamage() const { return bossDamage.Get(); }
  void SetBossDamage(int32_t v) { bossDamage.Set(v); }
  int32_t Critical() const { return critical.Get(); }
  void SetCritical(int32_t v) { critical.Set(v); }
  int32_t CriticalDamage() const { return criticalDamage.Get(); }
  void SetCriticalDamage(int32_t v) { criticalDamage.Set(v); }
  int32_t AttackSpeed() const { return attackSpeed.Get(); }
  void SetAttackSpeed(int32_t v) { attackSpeed.Set(v); }

  // The test for plain stats: editor stats are plain and read negative through the mask (its
  // top bit is set); such a record has its five stats re-stored through their setters.
  // Returns true when it masked them; an already masked record is left alone.
  bool MaskIfPlain();

  // The stand-in of "no item": kind 5631, tier -1, all stats 0, the no-item text, no image.
  static std::shared_ptr<Item> NoItem();
  // Turns this record into the stand-in of "no item".
  void SetNoItem();
};

// The tint of a tier badge: tiers 0, 1 and 2 have a colour; false for any other tier, whose
// badge keeps the colour it has.
bool TierColor(int32_t tier, engine::Color& out);

// The four consumables (biscuit, both elixirs, the safe-sale ticket): used on a piece, never
// combined.
inline bool IsConsumable(ItemKind k) {
  return k >= ItemKind::UpgradeBiscuit && k <= ItemKind::SafeSaleTicket;
}

// One row of the recipe table: two ingredients (in either order) make the item template at
// `result` (item index; its kind is 5600 + result). `core` marks the final items, which count
// for the core-item achievement and the crafting events.
struct Recipe {
  int32_t result = 0;
  ItemKind a = ItemKind::LongSword;
  ItemKind b = ItemKind::LongSword;
  bool core = false;
};

// The row that combines `x` and `y`, in either order; null when none does, and always for a
// consumable or the no-item kind.
const Recipe* FindRecipe(const std::vector<Recipe>& table, ItemKind x, ItemKind y);

}  // namespace core
