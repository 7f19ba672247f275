// Items on a piece: using a bag item on it, the follow-up on its held item and the auras the
// held item radiates.
#include <array>
#include <string>
#include <vector>

#include "core/arrow_base.h"
#include "core/battle.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "core/services.h"
#include "core/tower_base.h"
#include "engine/null_safe.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace core {

namespace {

// The champion-item pairs whose use reports an achievement, under the configuration key
// "services.achievement.item.<class name of the kind>".
struct ChampionItem {
  Champion champ;
  ItemKind item;
};
// The size must follow the list: with fewer entries std::array fills the rest with zero-valued
// pairs, and CheckItem would compare those too.
constexpr std::array<ChampionItem, 10> kChampionItems = {{
    {Champion::Hubbok, ItemKind::FrozenGauntlet},
    {Champion::Kestor, ItemKind::KramenChallenge},
    {Champion::Pimbo, ItemKind::VoltakDagger},
    {Champion::Buldar, ItemKind::SunflameCape},
    {Champion::Olvane, ItemKind::Dranomium},
    {Champion::Serwen, ItemKind::RapidFirecannon},
    {Champion::Quiselle, ItemKind::SevonyAgony},
    {Champion::Tobrin, ItemKind::TechGunblade},
    {Champion::Drevik, ItemKind::InfinityEdge},
    {Champion::Lirien, ItemKind::BurningCenser},
}};

// The burning aura's effect template in the battle manager's `itemEffects`.
constexpr size_t kSunfireEffect = 3;
// Both auras reach this far from the piece.
constexpr float kAuraRadius = 1.5f;
// The prophecy slows every 150 ticks for 150 ticks; the cape burns every 30 ticks.
constexpr float kProphecyTicks = 150.0f;
// Equal to kProphecyTicks, so an enemy that stays inside the circle is slowed again at about the
// time its last slow runs out.
constexpr float kProphecySlow = 150.0f;
constexpr float kCapeTicks = 30.0f;

}  // namespace

// The pointer is borrowed from `weapon`, so it must not be kept across a call that may replace or
// clear the held item.
Item* TowerBase::HeldItem() const {
  return weapon && weapon->kind != ItemKind::None ? weapon.get() : nullptr;
}

// The consumables hand over to the battle manager or SafeSell and return at once; only equipping
// and combining go on to CheckItem.
void TowerBase::EquipItem(int32_t index) {
  if (Multi() && !IsMine()) return;
  Battle* m = Manager();
  if (!m) return;
  if (index < 0 || static_cast<size_t>(index) >= m->inventory.size()) {
    engine()->LogError("EquipItem: the bag has no place " + std::to_string(index));
    return;
  }
  const size_t place = static_cast<size_t>(index);
  // Sharing ownership here keeps the item alive when its bag place is emptied further down.
  std::shared_ptr<Item> item = m->inventory[place];
  if (!item) return;
  switch (item->kind) {
    case ItemKind::UpgradeBiscuit:
      m->BiscuitEffect(index, &gameObject());
      return;
    case ItemKind::RelocationElixir:
      if (!assign) {
        m->ShowNotice("배치한 챔피언에게만 사용할 수 있습니다.");
        return;
      }
      m->ResetTower(index, &gameObject(), this);
      return;
    case ItemKind::RegenerationElixir:
      m->RegenerationChampion(index, &gameObject());
      return;
    case ItemKind::SafeSaleTicket:
      // SafeSell ends by destroying the piece, so nothing may run on it afterwards.
      SafeSell(index);
      return;
    default:
      break;
  }
  if (HeldItem()) {
    m->CombineItem(index, weapon);
  } else {
    // The weapon has to be set before SynergyOperation, because ApplySynergy reads the item's
    // stats from it. `item` is null after the move.
    weapon = std::move(item);
    m->inventory[place].reset();
    if (place < m->inventoryImages.size() && m->inventoryImages[place])
      m->inventoryImages[place]->sprite.clear();
    m->SynergyOperation();
    m->ShowNotice("아이템을 장착시켰습니다.");
    engine::SetActive(m->itemInfoBox, false);
    engine::SetActive(m->iconContext, true);
    if (engine::GameObject* badge = TierBadge()) badge->SetActive(true);
  }
  CheckItem();
}

// Runs again after each equip or combine: the tint and the achievement report repeat, while the
// aura effect is created only when `itemAnimator` is empty.
void TowerBase::CheckItem() {
  if (Multi() && !IsMine()) return;
  const Item* item = HeldItem();
  if (!item) return;
  engine::Color color;
  if (engine::GameObject* badge = TierBadge(); badge && TierColor(item->tier, color))
    if (auto* r = badge->GetComponent<engine::SpriteRenderer>()) r->color = color;

  engine::Engine& e = *engine();
  if (G(e).authenticated)
    for (const ChampionItem& pair : kChampionItems)
      if (pair.champ == champ && pair.item == item->kind)
        ReportAchievement(e, std::string("achievement.item.") + ChampionClass(champ));

  if (item->kind == ItemKind::SunflameCape && !itemAnimator) {
    Battle* m = Manager();
    if (!m || kSunfireEffect >= m->itemEffects.size() || m->itemEffects[kSunfireEffect].empty()) {
      e.LogError("CheckItem: the battle has no burning-aura effect");
      return;
    }
    auto effect = e.Instantiate(*m->itemEffects[kSunfireEffect], transform().position(),
                                G(e).zeroRotation, &gameObject());
    // If no effect could be created the handle stays empty, so the next CheckItem tries again.
    itemAnimator =
        effect ? effect->GetHandle<engine::Animator>() : engine::Handle<engine::Animator>();
  }
}

void TowerBase::ItemIdleEffect() {
  if (Multi() && !IsMine()) return;
  const Item* item = HeldItem();
  if (!item) return;
  const bool prophecy = item->kind == ItemKind::BeltorProphecy;
  const bool cape = item->kind == ItemKind::SunflameCape;
  if (!prophecy && !cape) return;
  // Game time counts at 30 ticks a second: a frame of 0.02 s adds 0.6, so the cape's 30 ticks take
  // about 50 frames, or one second, and the prophecy's 150 take five.
  itemTimeCount += 30.0f * engine()->deltaTime();
  if (itemTimeCount < (prophecy ? kProphecyTicks : kCapeTicks)) return;

  // The hits may start routines and send calls: the query's buffer is copied first.
  std::vector<engine::Handle<EnemyBase>> struck;
  for (const engine::Collider2D* c :
       engine()->physics().OverlapCircleAll(transform().position().xy(), kAuraRadius))
    if (c->gameObject().name() == "Enemy")
      if (EnemyBase* enemy = LiveEnemy(&c->gameObject())) struck.emplace_back(enemy);
  const engine::Handle<TowerBase> self(this);
  for (const auto& enemy : struck) {
    // An earlier hit in this loop may have removed this enemy, so its handle is tested again just
    // before use.
    if (!enemy) continue;
    if (prophecy)
      enemy->Debuff(self, EnemyBase::kSlow, kProphecySlow);
    else
      enemy->SunfireHit(self);
  }
  if (cape) engine::Play(itemAnimator, "SunFire");
  // The count restarts even when nobody was struck, and any excess is dropped: 30.4 becomes 0, not
  // 0.4. An enemy arriving just after a pulse therefore waits a full interval.
  itemTimeCount = 0.0f;
}

}  // namespace core
