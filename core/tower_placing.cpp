// Placing a piece on the board, selling it (plain or with the safe-sale ticket) and showing it
// in the battle manager's info panel.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/battle.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/network.h"
#include "engine/numbers.h"

namespace core {

namespace {

// The icon row of the info panel: one icon per non-zero synergy count, this far apart.
constexpr float kIconStep = 0.565f;

template <class T>
T* At(const std::vector<engine::Handle<T>>& v, size_t i) {
  return i < v.size() && v[i] ? v[i].get() : nullptr;
}

// "<color='#0f0'>(+N)</color>" for a positive bonus, "<color='#f00'>(N)</color>" for a
// negative one (N carries its minus sign), nothing for none.
std::string BonusTag(const std::string& value, bool positive) {
  if (positive) return "<color='#0f0'>(+" + value + ")</color>";
  return "<color='#f00'>(" + value + ")</color>";
}

std::string BonusTag(int32_t bonus) {
  if (bonus == 0) return "";
  return BonusTag(std::to_string(bonus), bonus > 0);
}

// A stat with its bonus: the sum, or 0 when `floorAtZero` and the sum is negative, then the
// bonus tag. Summed in 64 bits: the other player's copy shows whatever its stream brought.
std::string StatWithBonus(int32_t base, int32_t bonus, bool floorAtZero) {
  int64_t sum = static_cast<int64_t>(base) + bonus;
  if (floorAtZero && sum < 0) sum = 0;
  return std::to_string(sum) + BonusTag(bonus);
}

// Empties board entry `index` when it holds `tower`.
void LeaveBoard(Battle& m, int32_t index, const TowerBase& tower) {
  if (index >= 0 && static_cast<size_t>(index) < m.towers.size() &&
      m.towers[static_cast<size_t>(index)].get() == &tower)
    m.towers[static_cast<size_t>(index)].reset();
}

// Takes the piece out of its place: its board entry when placed, else the waiting area.
void FreePlace(Battle& m, const TowerBase& tower) {
  if (!tower.assign)
    m.RemoveWating(&tower.gameObject());
  else if (tower.Slot())
    LeaveBoard(m, tower.Slot()->IndexValue(), tower);
}

// The sale's common part: free the place, hand the item back to the field, rerun the
// synergies, pay, tell the player and remove the piece.
void Sell(TowerBase& tower, Battle& m, int32_t price, const char* notice) {
  FreePlace(m, tower);
  m.DropItem(tower.Weapon());
  tower.SetWeapon(nullptr);
  m.SynergyOperation();
  m.SetGold(m.Gold() + price);
  m.ShowNotice(notice + std::to_string(price) + "골드");
  engine::Engine& e = *tower.engine();
  if (tower.Multi())
    e.network().Destroy(&tower.gameObject());
  else
    e.Destroy(&tower.gameObject());
}

}  // namespace

void TowerBase::AssignTower(core::Slot& cell) {
  if (Multi() && !IsMine()) return;
  Battle* m = Manager();
  if (!m) return;
  const int32_t index = cell.IndexValue();
  engine::GameObject* place =
      m->slotPositions && index >= 0 && index < m->slotPositions->transform().childCount()
          ? m->slotPositions->transform().GetChild(index)
          : nullptr;
  if (!place || static_cast<size_t>(index) >= m->towers.size()) {
    engine()->LogError("AssignTower: the board has no slot " + std::to_string(index));
    return;
  }

  const bool wasPlaced = assign;
  if (wasPlaced && slot) LeaveBoard(*m, slot->IndexValue(), *this);
  slot = engine::Handle<core::Slot>(&cell);
  transform().SetPosition(place->transform().position() + G(*this).towerVector);
  if (m->successSound) m->successSound->Play();
  m->towers[static_cast<size_t>(index)] = engine::Handle<TowerBase>(this);
  if (!wasPlaced) m->RemoveWating(&gameObject());
  assign = true;
  m->SynergyOperation();
  m->ShowAssignText(transform().position() + engine::Vec3{0.0f, 0.75f, 0.0f}, Grade() - 1);
  if (int32_t achievement = KindOf(champ).placingAchievement; achievement >= 0)
    m->CheckAchievement(achievement);
}

void TowerBase::SellTower() {
  if (Multi() && !IsMine()) return;
  Battle* m = Manager();
  if (!m) return;
  const int32_t fixed = KindOf(champ).sellPrice;
  const int32_t price = fixed > 0 ? fixed : 5 * GradeFactor(Grade());
  Sell(*this, *m, price, "챔피언 판매 : +");
}

void TowerBase::SafeSell(int32_t index) {
  if (Multi() && !IsMine()) return;
  Battle* m = Manager();
  if (!m) return;
  if (index < 0 || static_cast<size_t>(index) >= m->inventory.size()) {
    engine()->LogError("SafeSell: the bag has no place " + std::to_string(index));
    return;
  }
  const size_t place = static_cast<size_t>(index);
  m->inventory[place].reset();
  if (auto* image = At(m->inventoryImages, place)) image->sprite.clear();
  if (m->itemInfoBox) m->itemInfoBox->SetActive(false);
  if (m->iconContext) m->iconContext->SetActive(true);
  Sell(*this, *m, 10 * GradeFactor(Grade()) + 30, "챔피언 안심 판매 : +");
}

void TowerBase::ShowInfo() {
  Battle* m = Manager();
  if (!m) return;
  if (m->infoBox) m->infoBox->SetActive(true);
  if (m->iconContext) m->iconContext->SetActive(false);

  if (auto* t = At(m->infoTexts, 0)) {
    std::string text = ChampionName(champ);
    for (int32_t i = 0; i < Grade(); ++i) text += "★";
    text += std::string(" (") + ChampionTypeName(champType) + ")\n";
    text += StatWithBonus(Damage(), SynergyDamage(), true) + "\n";
    const float cd = static_cast<float>(AttackCooldown());
    const float s = static_cast<float>(SynergyAttackCooldown());
    const float perSecond = 30.0f / cd;
    const float bonus = perSecond * (s / 100.0f);
    text += engine::FormatNumber(perSecond + bonus, "0.00");
    if (SynergyAttackCooldown() != 0)
      text += BonusTag(engine::FormatNumber(bonus, "0.00"), SynergyAttackCooldown() > 0);
    text += "\n" + StatWithBonus(BossDamage(), SynergyBossDamage(), true);
    t->SetText(std::move(text));
  }
  if (auto* t = At(m->infoTexts, 1))
    t->SetText(StatWithBonus(Critical(), SynergyCritical(), false) + "\n" +
               StatWithBonus(CriticalDamage(), SynergyCriticalDamage(), false));
  if (auto* t = At(m->infoTexts, 2)) t->SetText(synergyText);

  if (m->infoPosition) {
    const int lane = PositionIndex(champPosiiton);
    m->infoPosition->sprite = lane >= 0 && static_cast<size_t>(lane) < m->positionImages.size()
                                  ? m->positionImages[static_cast<size_t>(lane)]
                                  : std::string();
  }
  if (m->infoWeapon) m->infoWeapon->sprite = weapon ? weapon->itemImage : std::string();

  if (SynergyIcons* icons = m->synergyIcons.get(); icons && icons->synergyIconsTransform) {
    engine::Transform& row = icons->synergyIconsTransform->transform();
    for (int i = 0; i < row.childCount(); ++i) row.GetChild(i)->SetActive(false);
    const engine::Vec3 origin = row.position();
    int r = 0;
    for (size_t k = 0; k < synergyState.size(); ++k) {
      const int32_t count = synergyState.Get(k);
      if (count <= 0) continue;
      if (static_cast<int>(k) < row.childCount()) {
        engine::GameObject* icon = row.GetChild(static_cast<int>(k));
        icon->SetActive(true);
        icon->transform().SetPosition(origin +
                                      engine::Vec3{kIconStep * static_cast<float>(r), 0.0f, 0.0f});
      }
      if (auto* t = At(icons->synergyIconTexts, k)) t->SetText(std::to_string(count));
      ++r;
    }
  }

  const int championIndex = ChampionIndex(champ);
  const core::ChampionObject* holder = m->championObject.get();
  if (holder && championIndex >= 0 &&
      static_cast<size_t>(championIndex) < holder->skillImages.size()) {
    const auto& images = holder->skillImages[static_cast<size_t>(championIndex)].images;
    for (size_t i = 0; i < 2; ++i)
      if (auto* r = At(m->skillRenderers, i))
        r->sprite = i < images.size() ? images[i] : std::string();
  }
}

}  // namespace core
