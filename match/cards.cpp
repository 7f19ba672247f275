// Cards: every tenth level of a card stage deals three different cards; a first tap reads a
// card, a second takes it. A card acts at once (gold, items beside the waiting area, a
// reshuffle, a platinum summon, a lane reinforcement) or stays current until the next card is
// taken, and the units read `CurrentCard` where its lasting effect acts.
#include <cstdint>
#include <string>

#include "core/board_pieces.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/null_safe.h"
#include "engine/random.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace match {

namespace {

using engine::GameObject;
using engine::Play;
using engine::SetActive;
using engine::SetText;

constexpr int32_t kNoCard = -1;
constexpr int32_t kDealt = 3;
constexpr int32_t kReshuffleCard = 6;
constexpr int32_t kReshufflePrice = 20;
constexpr int32_t kPlatinumCard = 15;
constexpr int32_t kPlatinumPrice = 40;
constexpr int32_t kRedBuffCard = 17;
// The item templates by item index.
constexpr int32_t kBiscuit = 27;
constexpr int32_t kRegenerationElixir = 28;
constexpr int32_t kRelocationElixir = 29;
constexpr int32_t kSafeSaleTicket = 30;
constexpr int32_t kBasicItems = 5;
// The lane reinforcement cards 10 to 14 raise lanes 0 to 4 by this.
constexpr int32_t kFirstLaneCard = 10;
constexpr int32_t kLastLaneCard = 14;
constexpr int32_t kLaneBonus = 4;
// A dealt card's place: x = kDealX0 + kDealStep x deal position.
constexpr float kDealX0 = -15.25f;
constexpr float kDealStep = 2.75f;
constexpr float kDealY = 1.0f;
constexpr float kDealZ = -2.15f;

// The card kind that the dealt card object `card` shows; -1 when it is gone or shows none.
int32_t KindOf(const IngameManager::ObjectHandle& card) {
  const auto* s = card ? card->GetComponent<core::SkinItem>() : nullptr;
  return s ? s->Kind() : kNoCard;
}

// At once, not at the end of the frame: a new deal never stands beside the old one's cards.
void DestroyDeal(IngameManager& m) {
  for (auto& card : m.cardInventory) {
    if (card) m.engine()->DestroyImmediate(card.get());
    card.reset();
  }
}

// Where the dealt cards hang: the menu's card holder (child 5, so that the minimise hides
// them with the panel), else the menu itself.
GameObject* DealParent(const IngameManager& m) {
  GameObject* menu = m.randomCardMenu.get();
  if (!menu) return nullptr;
  constexpr int kHolder = 5;
  return menu->transform().childCount() > kHolder ? menu->transform().GetChild(kHolder) : menu;
}

}  // namespace

void IngameManager::DescribeCards(engine::Describer<IngameManager>& d) {
  d.Method("StartCardSelect", &IngameManager::StartCardSelect)
      .Method("SelectCard", &IngameManager::SelectCard)
      .Method("ShowCardInfo", &IngameManager::ShowCardInfo);
}

std::string IngameManager::CardText(int32_t kind) const {
  if (kind == kRedBuffCard)
    return "레드 버프 : 축복을 받아 모든 챔피언의 공격에 <color=#eee>" +
           std::to_string(Level() / 10 + 1) +
           "</color> 만큼의 고정데미지를 추가합니다. (다음 카드 선택 전까지)";
  if (kind < 0 || static_cast<size_t>(kind) >= randomCardEffects.size()) return "";
  return randomCardEffects[static_cast<size_t>(kind)];
}

void IngameManager::StartCardSelect() {
  engine::Engine& e = *engine();
  // 1.
  if (!multi) {
    gameOver = true;
    e.SetTimeScale(0.0f);
  }
  // 2.
  SetSelectedCard(kNoCard);
  SetText(costText, "10");
  SetText(randomCardEffectText, "");
  SetActive(randomCardMenu, true);
  // An open deal (online nothing pauses, so levels go on under it) gives way to the new one.
  DestroyDeal(*this);
  // 3. Three distinct templates, never the current card. Fewer than four templates can't
  // make such a deal.
  const auto templates = static_cast<int32_t>(randomCards.size());
  if (templates < kDealt + 1) {
    e.LogError("StartCardSelect: " + std::to_string(templates) +
               " card templates are too few for a deal");
    return;
  }
  int32_t chosen[kDealt] = {kNoCard, kNoCard, kNoCard};
  const core::Global& g = core::G(e);
  for (int32_t i = 0; i < kDealt; ++i) {
    int32_t r = e.random().Range(0, templates);
    auto taken = [&](int32_t c) {
      for (int32_t k : chosen)
        if (k == c) return true;
      return c == CurrentCard();
    };
    while (taken(r)) r = e.random().Range(0, templates);
    chosen[i] = r;
    // 4.
    const auto& t = randomCards[static_cast<size_t>(r)];
    if (!t) {
      e.LogError("StartCardSelect: card template " + std::to_string(r) + " is missing");
      continue;
    }
    auto card = e.Instantiate(*t, {kDealStep * static_cast<float>(i) + kDealX0, kDealY, kDealZ},
                              g.zeroRotation);
    card->SetName("Card");
    if (auto* s = card->GetComponent<core::SkinItem>()) s->SetIndexValue(i);
    if (GameObject* parent = DealParent(*this)) card->transform().SetParent(parent, true);
    cardInventory[static_cast<size_t>(i)] = card;
  }
}

void IngameManager::SelectCard(int32_t index) {
  if (index < 0 || index >= kDealt) return;
  const auto& picked = cardInventory[static_cast<size_t>(index)];
  const int32_t k = KindOf(picked);
  if (k == kNoCard) return;
  engine::Engine& e = *engine();
  const core::Global& g = core::G(e);
  // 1. First tap: read it.
  if (index != SelectedCard()) {
    SetSelectedCard(index);
    SetText(randomCardEffectText, CardText(k));
    for (int32_t i = 0; i < kDealt; ++i)
      if (const auto& c = cardInventory[static_cast<size_t>(i)])
        c->transform().SetLocalScale(i == index ? g.tripleSize : g.doubleSize);
    return;
  }
  // 2. Second tap: take it.
  if ((k == kPlatinumCard && Gold() < kPlatinumPrice) ||
      (k == kReshuffleCard && Gold() < kReshufflePrice)) {
    ShowNotice("골드가 부족합니다.");
    Play(failSound);
    return;
  }
  if (!multi) {
    gameOver = false;
    e.SetTimeScale(tempSpeed);
  }
  SetActive(randomCardMenu, false);
  ShowNotice("카드를 선택했습니다.");
  SetCurrentCard(k);
  DestroyDeal(*this);
  if (cardIcon && static_cast<size_t>(k) < cardIcons.size())
    cardIcon->sprite = cardIcons[static_cast<size_t>(k)];
  // 3. The immediate effect.
  switch (k) {
    case 0: {
      const int32_t r = e.random().Range(6, 11);
      SetGold(Gold() + 5 * r);
      ShowNotice(std::to_string(5 * r) + "골드를 지급 받았습니다.");
      break;
    }
    case 1:
      SpawnItem(kBiscuit);
      ShowNotice("승급의 비스킷을 받았습니다.");
      break;
    case 2:
      if (!multi) {
        gameOver = true;
        e.SetTimeScale(0.0f);
      }
      SetActive(selectGoldChampMenu, true);
      break;
    case 4:
      SetText(costText, "20");
      break;
    case 5:
      for (int n = 0; n < 2; ++n) SpawnItem(e.random().Range(0, kBasicItems));
      ShowNotice("아이템을 2개 지급 받았습니다.");
      Play(dropSound);
      break;
    case kReshuffleCard:
      SetGold(Gold() - kReshufflePrice);
      Play(buySound);
      StartCardSelect();
      ShowNotice("카드를 다시 확인하고 선택하세요.");
      break;
    case 7:
      for (int n = 0; n < 2; ++n) SpawnItem(kRegenerationElixir);
      ShowNotice("재생성의 영약을 받았습니다.");
      break;
    case 8:
      for (int n = 0; n < 4; ++n) SpawnItem(kRelocationElixir);
      ShowNotice("재배치의 영약을 받았습니다.");
      break;
    case kPlatinumCard:
      SetGold(Gold() - kPlatinumPrice);
      StartRoutine(SummonPlatinumChampion());
      break;
    case 16:
      SpawnItem(kSafeSaleTicket);
      ShowNotice("안심 판매 보장권을 지급받았습니다.");
      break;
    default:
      if (k >= kFirstLaneCard && k <= kLastLaneCard) {
        SetChampReinforce(k - kFirstLaneCard, GetChampReinforce(k - kFirstLaneCard) + kLaneBonus);
        SetReinforcePosition();
      }
      break;
  }
  // 4.
  SynergyOperation();
}

void IngameManager::ShowCardInfo() {
  const int32_t k = CurrentCard();
  if (k == kNoCard) return;
  SetActive(cardInfoBox, true);
  SetText(cardInfoText, CardText(k));
  Play(buttonSound);
}

}  // namespace match
