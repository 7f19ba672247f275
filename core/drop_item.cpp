#include "core/drop_item.h"

namespace core {

void DropItem::Describe(engine::Describer<DropItem>& d) {
  d.Field("item", &DropItem::item)
      .Field("lifetime", &DropItem::lifetime)
      .Field("selfRigidbody", &DropItem::selfRigidbody);
}

std::shared_ptr<Item> CarriedItem(const engine::GameObject* o) {
  const auto* drop = o ? o->GetComponent<DropItem>() : nullptr;
  return drop ? drop->item : nullptr;
}

}  // namespace core
