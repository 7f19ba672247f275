#include "core/drop_item.h"

#include "engine/engine.h"

namespace core {

void DropItem::Describe(engine::Describer<DropItem>& d) {
  d.Field("item", &DropItem::item)
      .Field("lifetime", &DropItem::lifetime)
      .Field("selfRigidbody", &DropItem::selfRigidbody);
}

void DropItem::Awake() {
  gameObject().SetName("Item");
  selfRigidbody = gameObject().GetHandle<engine::Rigidbody2D>();
  // Editor records are plain; a record already masked (a template's, by the battle's set-up)
  // is left as it is.
  if (item) item->MaskIfPlain();
}

void DropItem::Start() {
  engine::Random& r = engine()->random();
  const float a = r.Range(-kPush, kPush);
  const float b = r.Range(-kPush, kPush);
  if (selfRigidbody) selfRigidbody->AddForce({a, b});
}

void DropItem::Update() {
  if (lifetime > 0.0f) lifetime -= 30.0f * engine()->deltaTime();
  if (lifetime <= 0.0f && selfRigidbody) {
    selfRigidbody->isKinematic = true;
    selfRigidbody->velocity = {};
  }
}

std::shared_ptr<Item> CarriedItem(const engine::GameObject* o) {
  const auto* drop = o ? o->GetComponent<DropItem>() : nullptr;
  return drop ? drop->item : nullptr;
}

}  // namespace core
