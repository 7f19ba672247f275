// The bag: its places under the button strip, each with an icon holder in world units and
// its item icon.
#include <memory>
#include <string>

#include "content/battle_ui_builder.h"
#include "core/board_pieces.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace content::ui {

using engine::Handle;
using engine::Vec3;

namespace {

constexpr int kBagPlaces = 6;

}  // namespace

void Builder::BuildBag(GameObject& root) {
  // The bag: a place, an icon holder in world units (the home square of a held icon is half
  // a unit), and the icon "ItemImage" with its place's index.
  const Element bag = l_.Get("bag");
  GameObject& bagRoot = Node(root, "Bag", bag.screen, 0.0f);
  m_.inventoryImages.clear();
  for (int k = 0; k < kBagPlaces; ++k) {
    const Vec2 at{bag.screen.x + bag.step.x * static_cast<float>(k), bag.screen.y};
    GameObject& place = Node(bagRoot, "bagPlace" + std::to_string(k), at, -0.01f);
    Sprite(place, bag.sprite, kButtonOrder);
    GameObject& holder = Node(place, "iconHolder", at, -0.01f);
    holder.transform().SetLocalScale({l_.pixelsPerUnit, l_.pixelsPerUnit, 1.0f});
    auto icon = std::make_shared<GameObject>("ItemImage");
    icon->SetLayer(engine::kLayerScreen);
    icon->transform().SetParent(&holder, false);
    auto& image = icon->AddComponent<engine::SpriteRenderer>();
    image.sortingOrder = kBagIconOrder;
    TapArea(*icon, {bag.size.x / l_.pixelsPerUnit, bag.size.y / l_.pixelsPerUnit});
    icon->AddComponent<core::Index>().index.SetStored(k);  // plain; the index masks it
    m_.inventoryImages.push_back(Handle<engine::SpriteRenderer>(&image));
  }
}

}  // namespace content::ui
