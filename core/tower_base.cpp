#include "core/tower_base.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/battle.h"
#include "core/board_pieces.h"
#include "core/drop_item.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "core/skin_system.h"
#include "core/synergy_rules.h"
#include "engine/render.h"

namespace core {

namespace {

// The swing states a piece may be asked to play, by the cycle or by the other player.
constexpr std::array<std::string_view, 6> kSwingStates = {"Attack", "Skill",  "Ultimate",
                                                          "Skill1", "Skill2", "Skill3"};

// The priority classes of the target search.
enum class EnemyClass { Boss, Jungle, SemiBoss, Normal };

EnemyClass ClassOf(const EnemyBase& e) {
  if (e.boss) return EnemyClass::Boss;
  if (e.jungle) return EnemyClass::Jungle;
  if (e.semiBoss) return EnemyClass::SemiBoss;
  return EnemyClass::Normal;
}

}  // namespace

void TowerBase::Describe(engine::Describer<TowerBase>& d) {
  d.Field("attackRange", &TowerBase::attackRange)
      .Field("noSkill", &TowerBase::noSkill)
      .Field("master", &TowerBase::master)
      .Field("champ", &TowerBase::champ)
      .Field("champPosiiton", &TowerBase::champPosiiton)
      .Field("champType", &TowerBase::champType)
      .Field("arrow", &TowerBase::arrow)
      .Field("skill", &TowerBase::skill)
      .Field("ultimate", &TowerBase::ultimate)
      .Field("weapon", &TowerBase::weapon)
      .Field("target", &TowerBase::target)
      .Field("tempTarget", &TowerBase::tempTarget)
      .Field("targetDistance", &TowerBase::targetDistance)
      .Field("attackDelay", &TowerBase::attackDelay)
      .Field("itemTimeCount", &TowerBase::itemTimeCount)
      .Field("slot", &TowerBase::slot)
      .Field("assign", &TowerBase::assign)
      .Field("tempAttackRange", &TowerBase::tempAttackRange)
      .Field("synergyText", &TowerBase::synergyText)
      .Field("selfAnimator", &TowerBase::selfAnimator)
      .Field("itemAnimator", &TowerBase::itemAnimator)
      .Field("jungleRangeBonus", &TowerBase::jungleRangeBonus)
      .Field("buff", &TowerBase::buff)
      .Field("buffs", &TowerBase::buffs);
  d.Remote("PlayAnimation", &TowerBase::PlayAnimation).Method("Attack", &TowerBase::Attack);
}

bool TowerBase::MaskIfPlain() {
  return core::MaskIfPlain(damage, bossDamage, critical, criticalDamage, attackCooldown, grade);
}

// ---- helpers ----

Battle* TowerBase::Manager() const {
  auto& m = G(*this).ingameManager;
  return m ? m.get() : nullptr;
}

bool TowerBase::Multi() const {
  const Battle* m = Manager();
  return m && m->multi;
}

bool TowerBase::IsMine() const {
  auto* view = GetComponent<engine::NetworkView>();
  return !view || view->IsMine();
}

int TowerBase::OwnerIndex() const {
  return core::OwnerIndex(IsMine(), engine()->network().isMasterClient());
}

EnemyBase* TowerBase::TargetEnemy() const {
  if (!target) return nullptr;
  auto* e = target->GetComponent<EnemyBase>();
  return e && !e->gone() ? e : nullptr;
}

// ---- creation and the first frame ----

void TowerBase::Awake() {
  MaskIfPlain();
  // The bonuses and the synergy counts start cleared. The synergy pass reads and counts them,
  // and it may run before the piece's first frame (a summon runs it at once): the counts are
  // allocated here.
  synergyState = MaskedArray(kSynergyStateSize);
  ClearSynergy();
  attackDelay = 0.0f;
  SetSkillDelay(1);
  tempAttackRange = attackRange;
  SetBasicAttack(0);

  selfAnimator = gameObject().GetHandle<engine::Animator>();
  gameObject().SetName("Tower");

  if (champ == Champion::Belvorn) SetBuffCount(0);

  // The other player's copy gets a stand-in item for its stream to fill.
  if (Multi() && !IsMine()) weapon = Item::NoItem();

  // The kind's description, for the grade at creation; a later grade change keeps it.
  if (const auto& rules = G(*this).synergyRules)
    if (const SynergyRule* rule = rules->Find(champ)) synergyText = rule->Text(Grade());

  // Online each piece wears the skins its owner chose.
  if (Multi()) DressForOwner(OwnerIndex());
}

void TowerBase::DressForOwner(int owner) {
  const Battle* m = Manager();
  if (!m) return;
  if (const ChampParts* tiles = OwnersVariant(*m, owner, kTileSkinKind, "piece re-skin"))
    DressTile(gameObject(), *tiles, master ? kMasterTile : Grade());
  const SkinSystem* skins = m->skinSystem.get();
  const int32_t kind = skins ? skins->GetMatchIndex(ChampionIndex(champ)) : -1;
  if (kind == -1) return;
  const ChampParts* v = OwnersVariant(*m, owner, kind, "piece re-skin");
  if (!v) return;
  DressBody(gameObject(), *v);
  if (champ == Champion::Lirien && buffs && v->parts.size() > 1 && v->parts[1])
    DressBuffMarkers(*buffs, *v->parts[1]);
}

engine::Handle<engine::GameObject>* TowerBase::SkinTemplateField(SkinField f) {
  switch (f) {
    case SkinField::Arrow:
      return &arrow;
    case SkinField::Skill:
      return &skill;
    case SkinField::Ultimate:
      return &ultimate;
    default:
      return nullptr;
  }
}

void TowerBase::Start() {
  if (!Multi() || IsMine()) StartRoutine(FindTarget());
}

// ---- the attack cycle ----

bool TowerBase::AttackCycle() {
  const Battle* m = Manager();
  if (m && m->gameOver) return false;
  if (Multi() && !IsMine()) return false;

  ItemIdleEffect();

  EnemyBase* enemy = TargetEnemy();
  if (AttackDelay() <= 0.0f && enemy && assign) {
    float d = engine::PlaneDistance(transform().position(), target->transform().position());
    if (enemy->jungle) d -= jungleRangeBonus;
    if (d <= attackRange) {
      std::string_view state = NextSwingState();
      if (!state.empty()) {
        PlaySwing(state);
        // SynergyAttackCooldown is an integer: / 100 divides as integers, so the animation
        // speed steps by 1 for every full 100 percent of bonus (1.1, 2.1, ...).
        if (selfAnimator)
          selfAnimator->SetFloat("Speed", static_cast<float>(SynergyAttackCooldown() / 100) + 1.1f);
        float cd = static_cast<float>(AttackCooldown());
        float s = static_cast<float>(SynergyAttackCooldown());
        float perTick = 30.0f / cd;
        SetAttackDelay(30.0f / (perTick + perTick * (s / 100.0f)));
        tempTarget = target;
      }
    }
  }
  SetAttackDelay(AttackDelay() - 30.0f * engine()->deltaTime());
  return true;
}

std::string_view TowerBase::NextSwingState() {
  int64_t c = SkillDelay();
  int64_t r = SkillCooldownReduce();
  if (c == 5 - r) {
    SetSkillDelay(static_cast<int32_t>(c + 1));
    return "Skill";
  }
  if (c >= 10 - 2 * r) {
    SetSkillDelay(1);
    return "Ultimate";
  }
  SetSkillDelay(static_cast<int32_t>(c + 1));
  return "Attack";
}

void TowerBase::PlaySwing(std::string_view state) {
  if (Multi()) {
    if (auto* view = GetComponent<engine::NetworkView>()) {
      view->RPC("PlayAnimation", {std::string(state)});
      return;
    }
  }
  if (selfAnimator) selfAnimator->Play(state);
}

void TowerBase::PlayAnimation(std::string name) {
  bool known = std::find(kSwingStates.begin(), kSwingStates.end(), name) != kSwingStates.end();
  if (!known || !selfAnimator || !selfAnimator->controller() ||
      !selfAnimator->controller()->FindState(name)) {
    engine()->LogError("PlayAnimation: '" + gameObject().name() + "' has no swing state '" + name +
                       "'");
    return;
  }
  selfAnimator->Play(name);
}

// ---- the target routine ----

engine::Routine TowerBase::FindTarget() {
  if (assign) SearchTarget();
  co_await G(*this).oneHundredMiliSec;
  co_await G(*this).oneHundredMiliSec;
  co_await G(*this).oneHundredMiliSec;
  StartRoutine(FindTarget());
}

void TowerBase::SearchTarget() {
  target.reset();
  targetDistance = 100.0f;
  Battle* m = Manager();
  if (!m) return;
  const engine::Vec3 position = transform().position();
  const float range = attackRange;
  const float bonus = jungleRangeBonus;
  EnemyBase* chosen = nullptr;  // the enemy component of the target chosen so far
  for (const auto& object : m->Enemys()) {
    if (!object) continue;
    auto* e = object->GetComponent<EnemyBase>();
    if (!e || e->gone()) continue;
    float d = engine::PlaneDistance(position, object->transform().position());
    if (chosen) {
      // A higher class in range takes over at once and keeps the distance found so far.
      EnemyClass current = ClassOf(*chosen);
      bool takeOver = false;
      switch (ClassOf(*e)) {
        case EnemyClass::Boss:
          takeOver = current != EnemyClass::Boss && d <= range;
          break;
        case EnemyClass::Jungle:
          if (current == EnemyClass::Boss) continue;
          takeOver = current != EnemyClass::Jungle && d - bonus <= range;
          break;
        case EnemyClass::SemiBoss:
          if (current == EnemyClass::Boss || current == EnemyClass::Jungle) continue;
          takeOver = current == EnemyClass::Normal && d <= range;
          break;
        case EnemyClass::Normal:
          if (current != EnemyClass::Normal) continue;
          break;
      }
      if (takeOver) {
        target = object;
        chosen = e;
        continue;
      }
    }
    // Nearer than the best so far, in range, and weaker than the current target (an equal HP
    // keeps the current one).
    if (e->jungle) d -= bonus;
    if (d < targetDistance && d <= range && (!chosen || e->HP() < chosen->HP())) {
      target = object;
      chosen = e;
      targetDistance = d;
    }
  }
  if (!target) return;
  const Global& g = G(*this);
  transform().SetRotation(target->transform().position().x < position.x ? g.reverseRotation
                                                                        : g.zeroRotation);
  // The range circle and the grade tile never turn.
  for (int i = 0; i < 2 && i < transform().childCount(); ++i)
    transform().GetChild(i)->transform().SetRotation(g.zeroRotation);
}

// ---- the state stream ----

engine::GameObject* TowerBase::TierBadge() const {
  if (transform().childCount() < 2) return nullptr;
  auto& tile = transform().GetChild(1)->transform();
  return tile.childCount() < 1 ? nullptr : tile.GetChild(0);
}

void TowerBase::ShowTierBadge(int32_t tier) {
  engine::GameObject* badge = TierBadge();
  if (!badge) return;
  badge->SetActive(true);
  engine::Color color;
  if (TierColor(tier, color))
    if (auto* r = badge->GetComponent<engine::SpriteRenderer>()) r->color = color;
}

void TowerBase::Serialize(engine::Stream& stream) {
  auto childRotation = [this](int i) {
    return i < transform().childCount() ? transform().GetChild(i)->transform().rotation()
                                        : engine::Quat::Identity();
  };
  if (stream.IsWriting()) {
    for (int32_t v :
         {Damage(), BossDamage(), Critical(), CriticalDamage(), AttackCooldown(), Grade(),
          SynergyDamage(), SynergyBossDamage(), SynergyCritical(), SynergyCriticalDamage(),
          SynergyAttackCooldown(), SynergySkillDamage(), SkillCooldownReduce(), SpecialEffect()})
      stream.mutableValues().emplace_back(v);  // in place: moving a Value here upsets GCC 12
    stream.Send(tempAttackRange);
    stream.Send(transform().position());
    stream.Send(transform().rotation());
    stream.Send(childRotation(0));
    stream.Send(childRotation(1));
    stream.Send(selfAnimator ? selfAnimator->GetFloat("Speed") : 1.0f);
    stream.Send(synergyState.stored());  // as stored: both players share the mask
    const Item* w = weapon.get();
    stream.Send(w ? static_cast<int32_t>(w->kind) : static_cast<int32_t>(ItemKind::None));
    stream.Send(w ? w->tier : -1);
    for (int32_t v : {w ? w->Damage() : 0, w ? w->BossDamage() : 0, w ? w->Critical() : 0,
                      w ? w->CriticalDamage() : 0, w ? w->AttackSpeed() : 0})
      stream.Send(v);
    stream.Send(w ? w->decription : std::string(kNoItemText));
    return;
  }

  // Reading: everything into locals first, applied only when the whole tick arrived whole.
  std::array<int32_t, 14> stats{};
  float range = 0.0f, speed = 0.0f;
  engine::Vec3 position;
  engine::Quat rotation, rotation0, rotation1;
  std::vector<int32_t> counts;
  int32_t kind = 0, tier = 0;
  std::array<int32_t, 5> itemStats{};
  std::string description;
  for (int32_t& v : stats) stream.Receive(v);
  stream.Receive(range);
  stream.Receive(position);
  stream.Receive(rotation);
  stream.Receive(rotation0);
  stream.Receive(rotation1);
  stream.Receive(speed);
  stream.Receive(counts);
  stream.Receive(kind);
  stream.Receive(tier);
  for (int32_t& v : itemStats) stream.Receive(v);
  stream.Receive(description);
  if (!stream.ok()) return;
  // The other player's values index and divide: a grade outside 1 to 5 or an attack cooldown
  // below 1 (the info panel divides by it) drops the tick, as a malformed one does.
  if (stats[4] < 1 || stats[5] < 1 || stats[5] > 5) {
    if (engine::Engine* e = engine())
      e->LogError("champion stream: grade " + std::to_string(stats[5]) + " or attack cooldown " +
                  std::to_string(stats[4]) + " refused");
    return;
  }

  SetDamage(stats[0]);
  SetBossDamage(stats[1]);
  SetCritical(stats[2]);
  SetCriticalDamage(stats[3]);
  SetAttackCooldown(stats[4]);
  SetGrade(stats[5]);
  SetSynergyDamage(stats[6]);
  SetSynergyBossDamage(stats[7]);
  SetSynergyCritical(stats[8]);
  SetSynergyCriticalDamage(stats[9]);
  SetSynergyAttackCooldown(stats[10]);
  SetSynergySkillDamage(stats[11]);
  SetSkillCooldownReduce(stats[12]);
  SetSpecialEffect(stats[13]);
  tempAttackRange = range;
  transform().SetPosition(position);
  transform().SetRotation(rotation);
  if (transform().childCount() > 0) transform().GetChild(0)->transform().SetRotation(rotation0);
  if (transform().childCount() > 1) transform().GetChild(1)->transform().SetRotation(rotation1);
  if (selfAnimator) selfAnimator->SetFloat("Speed", speed);
  // The counts index the info panel's icons: an array of another size is refused.
  if (counts.size() == kSynergyStateSize) synergyState.SetStoredAll(std::move(counts));

  if (!weapon) weapon = Item::NoItem();
  if (IsItemKind(kind)) {
    weapon->kind = static_cast<ItemKind>(kind);
    weapon->tier = tier;
    weapon->SetDamage(itemStats[0]);
    weapon->SetBossDamage(itemStats[1]);
    weapon->SetCritical(itemStats[2]);
    weapon->SetCriticalDamage(itemStats[3]);
    weapon->SetAttackSpeed(itemStats[4]);
    weapon->decription = std::move(description);
  } else {
    // A kind outside the enumeration means no item.
    weapon->SetNoItem();
  }
  // The image is that of the reference record of the kind: the one the battle manager's item
  // template `items`[kind - 5600] carries.
  weapon->itemImage.clear();
  if (const Battle* m = Manager()) {
    const size_t index = static_cast<size_t>(ItemIndex(weapon->kind));
    if (index < m->items.size() && m->items[index])
      if (auto reference = CarriedItem(m->items[index].get()))
        weapon->itemImage = reference->itemImage;
  }
  if (weapon->tier >= 0) ShowTierBadge(weapon->tier);
}

}  // namespace core
