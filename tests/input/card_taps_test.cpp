// A card stage played by taps: the items a card lays beside the waiting area (the card dealt,
// read and taken by taps on its object; its pickups fly and rest as every field drop, and a
// tap where they lie loots them one by one into the bag), the card icon's information box and
// the deal panel's minimise.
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

// Deals until card `k` is dealt; its deal position (-1 when it never is).
int32_t DealUntil(Touch& t, int32_t k) {
  for (int n = 0; n < 500; ++n) {
    t.m().StartCardSelect();
    t.e().StepFixed(1);
    for (int32_t i = 0; i < 3; ++i)
      if (KindOf(t.m().cardInventory[static_cast<size_t>(i)].get()) == k) return i;
  }
  return -1;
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
    const int32_t at = DealUntil(t, c.card);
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
      // Pushed once off the drop point, and not far.
      const engine::Vec3 at = p->transform().position();
      EXPECT_GT(std::abs(at.x - drop.x) + std::abs(at.y - drop.y), 1e-3f);
      EXPECT_LT(std::abs(at.x - drop.x), 0.25f);
      EXPECT_LT(std::abs(at.y - drop.y), 0.25f);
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

TEST(CardTaps, TheIconShowsTheCurrentCardUntilTheNextRelease) {
  Touch t(CardStage());
  t.Start();
  auto& m = t.m();
  GameObject* icon = t.c().cardIcon.get();
  ASSERT_NE(icon, nullptr);
  // No card yet: the icon shows nothing.
  t.ClearTold();
  t.Tap(icon);
  EXPECT_FALSE(m.cardInfoBox->activeSelf());
  EXPECT_FALSE(Has(t.Sounds(), "buttonSound"));

  const int32_t at = DealUntil(t, 9);
  ASSERT_GE(at, 0);
  GameObject* card = m.cardInventory[static_cast<size_t>(at)].get();
  t.Tap(card);
  t.Tap(card);
  ASSERT_EQ(m.CurrentCard(), 9);
  EXPECT_EQ(m.cardIcon->sprite, "card_icon_9");
  t.ClearTold();
  t.Tap(icon);
  EXPECT_TRUE(m.cardInfoBox->activeInHierarchy());
  EXPECT_EQ(m.cardInfoText->text(), m.CardText(9));
  EXPECT_TRUE(Has(t.Sounds(), "buttonSound"));
  // The next release anywhere hides it.
  t.Tap(t.WaitingPlace(3));
  EXPECT_FALSE(m.cardInfoBox->activeSelf());
}

TEST(CardTaps, TheMinimisedDealHidesItsCardsAndTakesNoneUntilItOpensAgain) {
  Touch t(CardStage());
  t.Start();
  auto& m = t.m();
  m.StartCardSelect();
  t.e().StepFixed(1);
  GameObject* card = m.cardInventory[1].get();
  const engine::Vec2 where = t.OnScreen(*card);
  const GameObject* button = t.c().randomCardButton.get();
  ASSERT_NE(button, nullptr);
  t.Tap(button);
  EXPECT_TRUE(m.randomCardMenu->activeSelf());
  EXPECT_TRUE(button->activeInHierarchy());
  for (const auto& c : m.cardInventory) EXPECT_FALSE(c->activeInHierarchy());
  // A tap where a card lay reads nothing.
  t.Tap(where);
  EXPECT_EQ(m.SelectedCard(), -1);
  // Open again: the same three cards, and the tap reads the card.
  t.Tap(button);
  for (const auto& c : m.cardInventory) EXPECT_TRUE(c->activeInHierarchy());
  EXPECT_EQ(m.cardInventory[1].get(), card);
  t.Tap(where);
  EXPECT_EQ(m.SelectedCard(), 1);
}

}  // namespace
