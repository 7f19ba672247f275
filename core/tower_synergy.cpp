// The synergy operations of a piece: its bonuses cleared, its kind's rule applied to its
// neighbours or itself with the lane, item, card and mastery bonuses, the item's neighbour
// effect, and Delmok's absorbing after-step. The whole-board pass calls them in its order;
// nothing is remembered from one pass to the next.
#include <cstdint>
#include <vector>

#include "core/battle.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "core/synergy_rules.h"
#include "core/tower_base.h"
#include "engine/numbers.h"

namespace core {

namespace {

// The card of the blue buff: one more attack taken out of the skill cycle in the mid lane.
constexpr int32_t kBlueBuffCard = 18;
// Lirien's buff: the attack-speed bonus per grade it gives each neighbour outside support.
constexpr int32_t kLirienBuffPerGrade = 5;
// Belvorn's stacks: each adds this share of its damage to its synergy damage.
constexpr float kBelvornStackShare = 0.35f;

// The neighbour index of `cell` on `side`, -1 for none.
int32_t SideIndex(const Slot& cell, SynergySide side) {
  switch (side) {
    case SynergySide::Top:
      return cell.TopIndexValue();
    case SynergySide::Bottom:
      return cell.BottomIndexValue();
    case SynergySide::Left:
      return cell.LeftIndexValue();
    case SynergySide::Right:
      return cell.RightIndexValue();
  }
  return -1;
}

// The piece on board slot `index`, or null (no slot, an empty or gone entry).
TowerBase* BoardPiece(const Battle& m, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m.towers.size()) return nullptr;
  const auto& h = m.towers[static_cast<size_t>(index)];
  return h ? h.get() : nullptr;
}

int32_t MasteryOf(const TowerBase& piece, int32_t index) {
  const auto& mastery = G(piece).mastery;
  return mastery ? mastery->GetMastery(index) : 0;
}

}  // namespace

void TowerBase::CountSynergyFrom(const TowerBase& giver) {
  const int64_t k = static_cast<int64_t>(ChampionIndex(giver.champ)) * 5 + giver.Grade() - 1;
  if (k >= 0 && static_cast<size_t>(k) < synergyState.size())
    synergyState.Increment(static_cast<size_t>(k));
}

void TowerBase::RemoveSynergy() {
  if (Multi() && !IsMine()) return;
  ClearSynergy();
}

void TowerBase::ClearSynergy() {
  SetSynergyDamage(0);
  SetSynergyBossDamage(0);
  SetSynergyCritical(0);
  SetSynergyCriticalDamage(0);
  SetSynergyAttackCooldown(0);
  SetSynergySkillDamage(0);
  SetSpecialEffect(0);
  SetSkillCooldownReduce(0);
  synergyState.ClearAll();
}

void TowerBase::ItemSynergyEffect(TowerBase* tower, int32_t synergyCount) {
  if (Multi() && !IsMine()) return;
  if (!weapon || !tower || synergyCount <= 0) return;
  switch (weapon->kind) {
    case ItemKind::UrbenFusion:
      tower->SetSynergyCritical(WrapAdd(tower->SynergyCritical(), 32 / synergyCount));
      break;
    case ItemKind::BurningCenser:
      tower->SetSynergyDamage(WrapAdd(tower->SynergyDamage(), 12 / synergyCount));
      break;
    default:
      break;
  }
}

void TowerBase::ApplyRule(const SynergyRule& rule, Battle& m) {
  if (!rule.stat) return;
  const int32_t amount = rule.grant.For(Grade());
  auto grant = [&](TowerBase& receiver) {
    AddSynergyStat(receiver, *rule.stat, amount);
    receiver.CountSynergyFrom(*this);
  };

  if (rule.receiver == SynergyReceiver::Board) {
    for (const auto& h : m.towers)
      if (h && rule.Accepts(*h)) grant(*h);
    return;
  }

  int32_t sameGrade = 0;
  for (SynergySide side : rule.sides) {
    const int32_t index = SideIndex(*slot, side);
    if (index == -1) continue;
    TowerBase* partner = BoardPiece(m, index);
    if (rule.itemCount > 0) ItemSynergyEffect(partner, rule.itemCount);
    if (!partner || !rule.Accepts(*partner)) continue;
    grant(rule.receiver == SynergyReceiver::Self ? *this : *partner);
    if (partner->Grade() == Grade()) ++sameGrade;
  }
  if (rule.questPartners > 0 && sameGrade >= rule.questPartners)
    m.CheckQuestClear(Grade(), rule.questKind);
}

void TowerBase::LirienBuff(Battle& m) {
  if (buffs) {
    engine::Transform& markers = buffs->transform();
    for (int i = 0; i < markers.childCount(); ++i) markers.GetChild(i)->SetActive(false);
  }
  if (!buff) return;
  constexpr SynergySide kSides[] = {SynergySide::Top, SynergySide::Bottom, SynergySide::Left,
                                    SynergySide::Right};
  for (int k = 0; k < 4; ++k) {
    const int32_t index = SideIndex(*slot, kSides[k]);
    if (index == -1) continue;
    TowerBase* partner = BoardPiece(m, index);
    if (!partner || partner->champPosiiton == Position::Support) continue;
    partner->SetSynergyAttackCooldown(
        WrapAdd(partner->SynergyAttackCooldown(), kLirienBuffPerGrade * Grade()));
    if (buffs && k < buffs->transform().childCount()) {
      engine::GameObject* marker = buffs->transform().GetChild(k);
      marker->transform().SetPosition(partner->transform().position());
      marker->SetActive(true);
    }
  }
}

void TowerBase::ApplySynergy() {
  if (Multi() && !IsMine()) return;
  Battle* m = Manager();
  if (!m) return;
  const Global& g = G(*this);

  // 1. The kind's rule, on the board only.
  if (assign && slot) {
    if (champ == Champion::Belvorn)
      SetSynergyDamage(engine::FloatToInt(static_cast<float>(BuffCount()) * kBelvornStackShare *
                                              static_cast<float>(Damage()) +
                                          static_cast<float>(SynergyDamage())));
    if (const SynergyRule* rule = g.synergyRules ? g.synergyRules->Find(champ) : nullptr)
      ApplyRule(*rule, *m);
    if (champ == Champion::Lirien) LirienBuff(*m);
  }

  // 2. Lane reinforcement (an index outside the table reads 0).
  const int32_t lane = g.synergyRules ? g.synergyRules->ReinforceIndex(champPosiiton) : -1;
  SetSynergyDamage(WrapAdd(SynergyDamage(), m->GetChampReinforce(lane)));

  // 3. The held item's stats and its kind's bonus.
  if (weapon && weapon->kind != ItemKind::None) {
    const Item& item = *weapon;
    SetSynergyDamage(WrapAdd(SynergyDamage(), item.Damage()));
    SetSynergyBossDamage(WrapAdd(SynergyBossDamage(), item.BossDamage()));
    SetSynergyCritical(WrapAdd(SynergyCritical(), item.Critical()));
    SetSynergyCriticalDamage(WrapAdd(SynergyCriticalDamage(), item.CriticalDamage()));
    SetSynergyAttackCooldown(WrapAdd(SynergyAttackCooldown(), item.AttackSpeed()));
    switch (item.kind) {
      case ItemKind::KramenChallenge:
        SetSynergyDamage(
            WrapAdd(SynergyDamage(), engine::FloatToInt(static_cast<float>(Damage()) * 0.25f)));
        break;
      case ItemKind::BurningCenser:
      case ItemKind::UrbenFusion:
        SetSkillCooldownReduce(WrapAdd(SkillCooldownReduce(), 1));
        break;
      case ItemKind::TechGunblade:
        SetSynergyBossDamage(
            WrapAdd(SynergyBossDamage(), engine::FloatToInt(static_cast<float>(Damage()) * 0.5f)));
        break;
      case ItemKind::RapidFirecannon:
        WidenRange(tempAttackRange + 0.5f);
        break;
      default:
        break;
    }
  }

  // 4. The blue-buff card in the mid lane.
  if (champPosiiton == Position::Mid && m->CurrentCard() == kBlueBuffCard)
    SetSkillCooldownReduce(WrapAdd(SkillCooldownReduce(), 1));

  // 5. Masteries.
  const int32_t level = m->Level();
  if (int32_t m7 = MasteryOf(*this, 7); m7 >= 1)
    SetSynergyAttackCooldown(WrapAdd(SynergyAttackCooldown(), 2 * m7));
  if (MasteryOf(*this, 8) >= 1) SetSynergyDamage(WrapAdd(SynergyDamage(), level / 20));
  if (int32_t m3 = MasteryOf(*this, 3); m3 >= 1)
    SetSynergyBossDamage(WrapAdd(SynergyBossDamage(), (level / 20) * m3 * 2));
}

void TowerBase::WidenRange(float range) {
  attackRange = range;
  if (transform().childCount() < 1) return;
  // The range circle takes the new size; its children keep their own world size.
  engine::GameObject* circle = transform().GetChild(0);
  engine::Transform& t = circle->transform();
  std::vector<engine::GameObject*> children;
  for (int i = 0; i < t.childCount(); ++i) children.push_back(t.GetChild(i));
  for (engine::GameObject* c : children) c->transform().SetParent(nullptr, true);
  t.SetLocalScale({attackRange, attackRange, 1.0f});
  for (engine::GameObject* c : children) c->transform().SetParent(circle, true);
}

void TowerBase::AfterSynergy() {
  if (Multi() && !IsMine()) return;
  if (champ != Champion::Delmok || !assign || !slot) return;
  Battle* m = Manager();
  if (!m) return;
  for (SynergySide side : {SynergySide::Left, SynergySide::Right}) {
    const int32_t index = SideIndex(*slot, side);
    if (index == -1) continue;
    TowerBase* n = BoardPiece(*m, index);
    ItemSynergyEffect(n, 2);
    if (!n) continue;
    const int32_t total = WrapAdd(n->Damage(), n->SynergyDamage());
    SetSynergyDamage(WrapAdd(SynergyDamage(), total));
    CountSynergyFrom(*this);
    n->CountSynergyFrom(*this);
    n->SetSynergyDamage(static_cast<int32_t>(0u - static_cast<uint32_t>(total)));
  }
}

}  // namespace core
