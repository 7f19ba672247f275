#include "core/item.h"

namespace core {

bool Item::MaskIfPlain() {
  return core::MaskIfPlain(damage, bossDamage, critical, criticalDamage, attackSpeed);
}

void Item::SetNoItem() {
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

bool TierColor(int32_t tier, engine::Color& out) {
  switch (tier) {
    case 0:
      out = {0.8313726f, 0.7568628f, 0.5607843f, 1.0f};
      return true;
    case 1:
      out = {0.2784314f, 0.5019608f, 0.8392157f, 1.0f};
      return true;
    case 2:
      out = {0.9607843f, 0.1529412f, 0.9607843f, 1.0f};
      return true;
  }
  return false;
}

}  // namespace core
