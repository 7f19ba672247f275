// Damage and status effects: the one hit formula with its four variants, the HP sync and the
// death, stun, slow and airborne with the debuff tolerance, mastery 4's delayed hit, poison
// and Tobrin's mark.
//
// Everything runs on the side of the player whose champion strikes; in a two-player battle the
// results reach both players as remote calls. All products are 32-bit floats and every
// conversion to an int truncates toward zero and saturates (engine::FloatToInt).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/battle.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "core/tobrin_mark.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/numbers.h"

namespace core {

namespace {

// a + b without wrapping.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  int64_t s = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  s = std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(s);
}

// trunc(value x factor), the product in floats; damage never goes below 0.
int32_t Scale(int32_t value, float factor) {
  return std::max(0, engine::FloatToInt(static_cast<float>(value) * factor));
}

void AddDeal(Battle& m, const TowerBase& t, int32_t amount) {
  const int32_t i = ChampionIndex(t.champ);
  m.SetDealMeter(i, SaturatingAdd(m.GetDealMeter(i), amount));
}

}  // namespace

void EnemyBase::Hit(engine::Handle<TowerBase> tower, float damageRatio) {
  DealHit(tower, damageRatio, 0, HitKind::Normal);
}

void EnemyBase::HitWithCritical(engine::Handle<TowerBase> tower, float damageRatio, int32_t bonus) {
  DealHit(tower, damageRatio, bonus, HitKind::Normal);
}

void EnemyBase::MarkHit() {
  if (!tobrinMark) return;
  DealHit(tobrinMark->Tower(), 1.0f, 0, HitKind::Mark);
}

void EnemyBase::SunfireHit(engine::Handle<TowerBase> tower) {
  DealHit(tower, 1.0f, 0, HitKind::Sunfire);
}

void EnemyBase::PoisonHit(engine::Handle<TowerBase> tower, float damageRatio) {
  DealHit(tower, damageRatio, 0, HitKind::Poison);
}

void EnemyBase::DealHit(const engine::Handle<TowerBase>& tower, float ratio, int32_t bonus,
                        HitKind kind) {
  if (dead || !tower) return;
  engine::Engine& e = *engine();
  Battle* m = Manager();
  const TowerBase& t = *tower;
  const bool bossLike = boss || semiBoss;
  const int32_t enemyCount = m ? static_cast<int32_t>(m->Enemys().size()) : 0;
  const int32_t criticalDamage = SaturatingAdd(t.CriticalDamage(), t.SynergyCriticalDamage());

  // 1-2. Base and boss part; a burn has only its share of the critical damage.
  int32_t b = 0;
  int32_t d = 0;
  if (kind == HitKind::Sunfire) {
    b = Scale(criticalDamage, 0.1f);
  } else {
    b = std::max(0, SaturatingAdd(t.Damage(), t.SynergyDamage()));
    d = std::max(0, SaturatingAdd(t.BossDamage(), t.SynergyBossDamage()));
    // A poison tick works on one sum from here on.
    if (kind == HitKind::Poison) {
      b = SaturatingAdd(b, bossLike ? d : 0);
      d = 0;
    }
  }
  // 3. More damage to a debuffed enemy.
  if (kind != HitKind::Sunfire && t.Weapon() && t.Weapon()->kind == ItemKind::SevonyAgony &&
      (DebuffActive(kStun) || DebuffActive(kSlow) || DebuffActive(kAirborne))) {
    b = Scale(b, 1.3f);
    d = Scale(d, 1.3f);
  }
  // 4-5. The masteries scale the base alone.
  if (int32_t m0 = MasteryLevel(0); m0 > 0 && enemyCount <= 10)
    b = Scale(b, 1.0f + 0.02f * static_cast<float>(m0));
  if (int32_t m1 = MasteryLevel(1); m1 > 0 && enemyCount >= 30)
    b = Scale(b, 1.0f + 0.03f * static_cast<float>(m1));
  // 6.
  if (kind != HitKind::Mark && m) m->PlayAttackSound();
  // 7. The critical roll, and the damage.
  bool critical = false;
  if (kind != HitKind::Sunfire) {
    const int32_t r = e.random().Range(0, 100);
    critical = r < SaturatingAdd(bonus, SaturatingAdd(t.Critical(), t.SynergyCritical()));
  }
  int32_t g = 0;
  int32_t textKind = critical ? 1 : 0;
  switch (kind) {
    case HitKind::Normal:
    case HitKind::Mark:
      if (critical) {
        if (!bossLike) d = 0;
        g = engine::FloatToInt(static_cast<float>(criticalDamage) / 100.0f *
                               static_cast<float>(SaturatingAdd(b, d)) * ratio);
      } else {
        g = engine::FloatToInt(static_cast<float>(bossLike ? SaturatingAdd(b, d) : b) * ratio);
      }
      break;
    case HitKind::Sunfire:
      g = b;
      textKind = 0;
      break;
    case HitKind::Poison: {
      float s = static_cast<float>(b);
      if (critical) s = s * (static_cast<float>(criticalDamage) / 100.0f);
      g = engine::FloatToInt(s * ratio);
      if (g < 2) g = 1;
      textKind = 2;
      break;
    }
  }
  g = std::max(0, g);

  // 8-10. The text, the HP and the damage meter (a poison tick shows its text last).
  const engine::Vec3 at = transform().position();
  if (kind != HitKind::Poison && m) m->ShowDamageText(std::to_string(g), textKind, at);
  SetHPValue(HP() - g);
  if (m) AddDeal(*m, t, g);
  if (kind == HitKind::Poison && m) m->ShowDamageText(std::to_string(g), textKind, at);

  // 11. The card that adds fixed damage.
  if (kind == HitKind::Normal && m && m->CurrentCard() == 17) {
    const int32_t x = m->Level() / 10 + 1;
    m->ShowDamageText(std::to_string(x), 3, at + engine::Vec3(damageOffsetVector));
    SetHPValue(HP() - x);
    AddDeal(*m, t, x);
  }

  // 12. The mark goes off with the next hit; the mark's own hit consumes it.
  if (kind == HitKind::Normal && tobrinMark) {
    MarkHit();
  } else if (kind == HitKind::Mark) {
    if (tobrinMark->hitEffect) e.Instantiate(*tobrinMark->hitEffect, at, G(e).zeroRotation);
    e.Destroy(&tobrinMark->gameObject());
    tobrinMark.reset();
  }

  // 13. HP sync.
  engine::NetworkView* view = RemoteView();
  if (view) {
    view->RPC("SetHP", {HP()});
  } else {
    SetHP(HP());
  }

  // 14. Death (the mark's hit leaves it to the hit that set it off).
  if (kind != HitKind::Mark && HP() <= 0) {
    if (view) {
      // The striker's player index: 0 the host (the master client), 1 the other. The host owns
      // most enemies, but a dragon's monster is its caller's, so ownership alone can't tell.
      view->RPC("Die", {engine()->network().isMasterClient() ? 0 : 1});
    } else {
      Die();
    }
  }
}

void EnemyBase::SetHP(int32_t value) {
  SetHPValue(value);
  if (hpMask) {
    hpMask->transform().SetLocalScale(
        engine::Vec3{static_cast<float>(HP()) / static_cast<float>(maxHp), 1.0f, 1.0f});
  }
}

// ---- debuffs ----

void EnemyBase::Debuff(engine::Handle<TowerBase> tower, int32_t index, float duration) {
  if (dead || index < kStun || index > kAirborne) return;
  // Shortened by the tolerance: duration x (1 - tolerance / 100).
  const float d = duration + static_cast<float>(DebuffValdoon()) / -100.0f * duration;
  float& timer = debuff[static_cast<size_t>(index)];
  if (index == kAirborne) {
    // A running or just-ended airborne is never refreshed.
    if (d > 0.0f && timer < 0.0f) {
      if (engine::NetworkView* view = RemoteView()) {
        view->RPC("SetDebuff", {index, d});
        view->RPC("Airborn", {d});
      } else {
        timer = d;
        Airborn(d);
      }
    }
  } else if (timer < d) {
    // The longer debuff wins.
    if (engine::NetworkView* view = RemoteView()) {
      view->RPC("SetDebuff", {index, d});
    } else {
      timer = d;
    }
  }
  if (int32_t m4 = MasteryLevel(4); m4 > 0)
    StartRoutine(DelayedHit(tower, 0.2f * static_cast<float>(m4)));
  Retint();
}

void EnemyBase::SetDebuff(int32_t index, float duration) {
  if (index < kStun || index > kAirborne || !std::isfinite(duration)) return;
  debuff[static_cast<size_t>(index)] = duration;
}

void EnemyBase::Airborn(float duration) {
  // The clip's speed is 30 / duration: a duration that is not above 0 has none.
  if (dead || !(duration > 0.0f) || !std::isfinite(duration)) return;
  if (!selfAnimator) return;
  selfAnimator->Play("Airborne");
  selfAnimator->SetFloat("Speed", 30.0f / duration);
}

engine::Routine EnemyBase::DelayedHit(engine::Handle<TowerBase> tower, float ratio) {
  co_await G(*this).twoHundredMiliSec;
  Hit(tower, ratio);
}

// ---- poison ----

void EnemyBase::Poison(int32_t duration, engine::Handle<TowerBase> tower, float damageRatio) {
  if (dead) return;
  poisonCount += 1;
  StartRoutine(PoisonProcess(duration, tower, damageRatio));
  Retint();
}

engine::Routine EnemyBase::PoisonProcess(int32_t duration, engine::Handle<TowerBase> tower,
                                         float damageRatio) {
  MaskedInt i;
  i.Set(0);
  while (i.Get() < duration / 30) {
    co_await G(*this).oneSec;
    PoisonHit(tower, damageRatio);
    // The tick that kills ends the poison; a dead enemy gets no more calls.
    if (dead) co_return;
    i.Increment();
  }
  poisonCount -= 1;
  Retint();
}

// ---- Tobrin's mark ----

void EnemyBase::SetTobrinMark(engine::Handle<TobrinMark> mark) {
  engine::Engine& e = *engine();
  if (dead) {
    // A dead enemy takes no mark.
    if (mark) e.Destroy(&mark->gameObject());
    return;
  }
  if (tobrinMark && tobrinMark != mark) e.Destroy(&tobrinMark->gameObject());
  tobrinMark = std::move(mark);
}

}  // namespace core
