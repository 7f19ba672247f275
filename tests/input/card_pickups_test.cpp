// The items a card lays beside the waiting area, on a card stage played by taps: the card is
// dealt, read and taken by taps on its object, its pickups fly and rest as every field drop,
// and a tap where they lie loots them one by one into the bag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/drop_item.h"
#include "core/global.h"
#include "core/item.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "input/controller.h"
#include "match/ingame_manager.h"
#include "tests/input/touch_fixture.h"

namespace {

using engine::GameObject;
using touch_test::Touch;

content::BattleRules CardStage() {
  content::BattleRules r = touch_test::Rules();
  r.randomCard = true;
  return r;
}

int32_t KindOf(const GameObject* card) {
  const auto* s = card ? card->GetComponent<core::SkinItem>() : nullptr;
  return s ? s->Kind() : -1;
}

// The live pickups on the field.
std::vector<GameObject*> Pickups(engine::Engine& e) {
  std::vector<GameObject*> out;
  for (GameObject* o : e.FindAll("Item"))
    if (!o->destroyed() && o->inScene() && o->GetComponent<core::DropItem>()) out.push_back(o);
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(CardPickups, ACardsItemsRestBesideTheWaitingAreaAndATapLootsEach) {
  struct Case {
    int32_t card;
    const char* notice;
    int count;
    core::ItemKind first, last;  // the kinds the pickups may carry
  };
  using core::ItemKind;
  const Case cases[] = {
      {1, "승급의 비스킷을 받았습니다.", 1, ItemKind::UpgradeBiscuit, ItemKind::UpgradeBiscuit},
      {5, "아이템을 2개 지급 받았습니다.", 2, ItemKind::LongSword, ItemKind::RubyCrystal},
      {7, "재생성의 영약을 받았습니다.", 2, ItemKind::RegenerationElixir,
       ItemKind::RegenerationElixir},
      {8, "재배치의 영약을 받았습니다.", 4, ItemKind::RelocationElixir, ItemKind::RelocationElixir},
      {16, "안심 판매 보장권을 지급받았습니다.", 1, ItemKind::SafeSaleTicket,
       ItemKind::SafeSaleTicket},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("card " + std::to_string(c.card));
    Touch t(CardStage());
    t.Start();
    auto& m = t.m();
    const core::Global& g = core::G(t.e());
    // Deals until the card is dealt, then taps it to read it and again to take it.
    int32_t at = -1;
    for (int n = 0; n < 500 && at < 0; ++n) {
      m.StartCardSelect();
      t.e().StepFixed(1);
      for (int32_t i = 0; i < 3; ++i)
        if (KindOf(m.cardInventory[static_cast<size_t>(i)].get()) == c.card) at = i;
    }
    ASSERT_GE(at, 0);
    GameObject* card = m.cardInventory[static_cast<size_t>(at)].get();
    t.Tap(card);
    ASSERT_EQ(m.SelectedCard(), at);
    t.ClearTold();
    t.Tap(card);
    ASSERT_EQ(m.CurrentCard(), c.card);
    const std::vector<std::string> told = t.Notices();
    EXPECT_TRUE(Has(told, "카드를 선택했습니다."));
    EXPECT_TRUE(Has(told, c.notice));

    // The pickups scatter from beside the waiting area and rest there after their flight.
    const engine::Vec3 drop = m.watingPositions->transform().position() + g.itemVector;
    t.e().StepFixed(16);
    std::vector<GameObject*> lying = Pickups(t.e());
    ASSERT_EQ(lying.size(), static_cast<size_t>(c.count));
    for (GameObject* p : lying) {
      const auto* body = p->GetComponent<engine::Rigidbody2D>();
      ASSERT_NE(body, nullptr);
      EXPECT_TRUE(body->isKinematic);
      EXPECT_LT(std::abs(p->transform().position().x - drop.x), 0.25f);
      EXPECT_LT(std::abs(p->transform().position().y - drop.y), 0.25f);
    }

    // Each tap on the drop point loots one of them into the next free place of the bag.
    const engine::Vec2 point = t.c().gameCamera->WorldToScreenPoint(drop);
    for (int n = 0; n < c.count; ++n) {
      SCOPED_TRACE(n);
      t.ClearTold();
      t.Tap(point);
      const auto& item = m.inventory[static_cast<size_t>(n)];
      ASSERT_NE(item, nullptr);
      EXPECT_GE(item->kind, c.first);
      EXPECT_LE(item->kind, c.last);
      // A record of its own, not the template's reference record.
      const auto index = static_cast<size_t>(static_cast<int32_t>(item->kind) - 5600);
      EXPECT_NE(item, core::CarriedItem(m.items[index].get()));
      EXPECT_EQ(t.Notices(), std::vector<std::string>{"아이템을 획득했습니다."});
      EXPECT_TRUE(Has(t.Sounds(), "lootSound"));
    }
    t.e().StepFixed(1);
    EXPECT_TRUE(Pickups(t.e()).empty());
  }
}

}  // namespace
