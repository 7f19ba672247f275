// An item lying on the field beside the waiting area, waiting to be picked up: a dead enemy's
// drop, a mastery gift, an item thrown out of the bag or the item of a sold champion. Its
// object is named "Item" (the touch controller loots by that name) and it has no network
// identity: every player has their own pickups.
//
// The item templates of the battle (`items`, by item index) are pickups too, one per kind:
// their records are the reference records of each kind (crafting copies from them, the
// champion stream takes their images). A copy of a template clones its record, so every
// pickup carries its own; from then on that one record moves by reference between the
// pickup, the bag and a piece.
//
// A pickup scatters once from where it was made (a push on its first frame), flies for
// `lifetime` ticks and then rests: its body is kinematic and still in every frame after, so
// nothing moves it until it is looted.
#pragma once

#include <memory>

#include "core/item.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace core {

class DropItem : public engine::Behaviour {
  RANDEF_COMPONENT(DropItem, engine::Behaviour)
 public:
  // The largest part of the first push, on each axis.
  static constexpr float kPush = 20.0f;

  std::shared_ptr<Item> item;  // the item the pickup carries
  float lifetime = 15.0f;      // ticks of free flight
  engine::Handle<engine::Rigidbody2D> selfRigidbody;

  static void Describe(engine::Describer<DropItem>& d);

  // Names the object "Item", caches the body and masks a record that is still plain.
  void Awake() override;
  // The one push: a force whose two parts are uniform in [-kPush, kPush].
  void Start() override;
  // The flight, then rest.
  void Update() override;
};

// The record carried by the pickup `o`, or null (no object, no DropItem, no record).
std::shared_ptr<Item> CarriedItem(const engine::GameObject* o);

}  // namespace core
