// The enemy's creation, walk along the path, children, death and rewards, escape, tint and
// state stream. The hits and status effects are in damage.cpp.
#include "core/enemy_base.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/battle.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "core/tobrin_mark.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/numbers.h"

namespace core {

namespace {

// Timers are never floored below this many ticks.
constexpr float kDebuffFloor = -293335.0f;
// A jungle monster's time on the field, in ticks (60 s).
constexpr float kJungleLifeTime = 1800.0f;

// Child 1 of an enemy's transform is the part that is turned and tinted. Callers test the result
// for null and skip that work when it is missing.
engine::GameObject* Body(const engine::GameObject& o) {
  return o.transform().GetChild(1);
}

}  // namespace

float PastTableHpFactor(int32_t level, int32_t rows, float a, float b) {
  int32_t n = level - rows;
  int32_t k = (level - rows - 1) / 10;
  return 1.0f + (a + b / 10.0f * static_cast<float>(k)) * static_cast<float>(n);
}

// The strings in the Remote entries are the names passed to RPC, so the two must change together.
// Die is overloaded, and the cast selects the form that takes the credited player.
void EnemyBase::Describe(engine::Describer<EnemyBase>& d) {
  d.Field("maxHp", &EnemyBase::maxHp)
      .Field("speed", &EnemyBase::speed)
      .Field("hpMask", &EnemyBase::hpMask)
      .Field("timeText", &EnemyBase::timeText)
      .Field("lastBoss", &EnemyBase::lastBoss)
      .Field("boss", &EnemyBase::boss)
      .Field("semiBoss", &EnemyBase::semiBoss)
      .Field("magician", &EnemyBase::magician)
      .Field("divide", &EnemyBase::divide)
      .Field("mother", &EnemyBase::mother)
      .Field("spawnObject", &EnemyBase::spawnObject)
      .Field("spawnCooldown", &EnemyBase::spawnCooldown)
      .Field("spawnCoolTimer", &EnemyBase::spawnCoolTimer)
      .Field("drop", &EnemyBase::drop)
      .Field("jungle", &EnemyBase::jungle)
      .Field("dieSound", &EnemyBase::dieSound)
      .Field("dead", &EnemyBase::dead)
      .Field("selfRigidbody2D", &EnemyBase::selfRigidbody2D)
      .Field("selfCollider", &EnemyBase::selfCollider)
      .Field("selfAnimator", &EnemyBase::selfAnimator)
      .Field("selfSpriteRenderers", &EnemyBase::selfSpriteRenderers)
      .Field("look", &EnemyBase::look)
      .Field("direction", &EnemyBase::direction)
      .Field("poisonCount", &EnemyBase::poisonCount)
      .Field("tobrinMark", &EnemyBase::tobrinMark)
      .Field("lifeTime", &EnemyBase::lifeTime)
      .Field("targetPos", &EnemyBase::targetPos)
      .Remote("SetHP", &EnemyBase::SetHP)
      .Remote("Die", static_cast<void (EnemyBase::*)(int32_t)>(&EnemyBase::Die))
      .Remote("SetDebuff", &EnemyBase::SetDebuff)
      .Remote("Airborn", &EnemyBase::Airborn)
      .Remote("RefreshIcon", &EnemyBase::RefreshIcon)
      .Remote("RemoveJungle", &EnemyBase::RemoveJungle)
      .Remote("SetStaticValues", &EnemyBase::SetStaticValues);
}

// ---- helpers ----

Battle* EnemyBase::Manager() const {
  if (!engine()) return nullptr;
  const auto& m = G(*this).ingameManager;
  return m.alive() ? m.get() : nullptr;
}

int32_t EnemyBase::MasteryLevel(int i) const {
  if (!engine()) return 0;
  return G(*this).MasteryLevel(i);
}

// Null also covers a missing battle and an object without a network view; callers then take the
// direct, local path.
engine::NetworkView* EnemyBase::RemoteView() const {
  Battle* m = Manager();
  return m && m->multi ? GetComponent<engine::NetworkView>() : nullptr;
}

bool EnemyBase::Mine() const {
  const engine::NetworkView* view = RemoteView();
  return !view || view->IsMine();
}

void EnemyBase::Retint() {
  if (engine::NetworkView* view = RemoteView()) {
    view->RPC("RefreshIcon");
  } else {
    RefreshIcon();
  }
}

void EnemyBase::TurnBody() {
  if (engine::GameObject* body = Body(gameObject())) {
    const Global& g = G(*this);
    body->transform().SetRotation(look == Look::Left ? g.reverseRotation : g.zeroRotation);
  }
}

// The limit in the text is written out separately from kEnemyLimit, so a change of the limit has
// to be made in both places.
void EnemyBase::ShowEnemyCount(Battle& m) const {
  if (m.enemyText) m.enemyText->SetText(std::to_string(m.Enemys().size()) + "/40");
}

// Matches by object address and does nothing when the enemy is not listed. The object itself stays
// alive; destroying it is left to the caller.
void EnemyBase::RemoveFromEnemyList(Battle& m) {
  auto& list = m.Enemys();
  const engine::GameObject* self = &gameObject();
  list.erase(
      std::remove_if(list.begin(), list.end(), [self](const auto& h) { return h.get() == self; }),
      list.end());
}

// ---- creation ----

void EnemyBase::Awake() {
  SetHPValue(maxHp);
  engine::GameObject& o = gameObject();
  selfRigidbody2D = o.GetHandle<engine::Rigidbody2D>();
  selfAnimator = o.GetHandle<engine::Animator>();
  selfCollider = o.GetHandle<engine::BoxCollider2D>();
  // The mask has its top bit set, so as a float it is far below 0: every timer starts inactive.
  for (float& t : debuff) t = static_cast<float>(kKeyValue);

  selfSpriteRenderers.clear();
  auto collect = [this](const engine::GameObject& from) {
    if (auto* r = from.GetComponent<engine::SpriteRenderer>()) selfSpriteRenderers.emplace_back(r);
  };
  // Renderers are gathered from the body and two levels below it. A sprite nested deeper would not
  // be tinted by RefreshIcon.
  if (engine::GameObject* body = Body(o)) {
    collect(*body);
    for (engine::GameObject* part : body->transform().children()) {
      collect(*part);
      for (engine::GameObject* sub : part->transform().children()) collect(*sub);
    }
  }

  o.SetName("Enemy");
  // -1 makes point 0 the first one accepted, because OnTriggerEnter2D takes only Index() + 1.
  SetIndex(-1);
  lifeTime = kJungleLifeTime;
  // Converts units per tick to units per second at 30 ticks a second: 0.05 becomes 1.5. Repeating
  // this on the same object would multiply the speed again.
  speed = speed * 30.0f;
  // Has to come before the first SpawnCount(), which reads the value as masked.
  spawnCount.MaskStored();
  spawnCoolTimer = spawnCooldown;

  if (Battle* m = Manager()) m->Enemys().push_back(o.handle());
  // Until the first stream update arrives, a copy owned by the other player has its own position
  // as target and so stays put instead of heading for the origin.
  targetPos = transform().position();
}

// ---- per frame ----

void EnemyBase::Update() {
  if (dead) return;
  Battle* m = Manager();
  if (m && m->gameOver) return;
  const float dt = engine()->deltaTime();
  const bool mine = Mine();

  // Stun and airborne stop only the walking; on the owner's side the timers below keep running, or
  // the effect would never end.
  if (!DebuffActive(kStun) && !DebuffActive(kAirborne)) {
    // The reductions multiply. A speed of 1.5 with slow, card 9 and mastery 2 at level 5 gives 1.5
    // x 0.3 x 0.7 x 0.9 = 0.2835 units per second.
    float v = speed;
    if (DebuffActive(kSlow)) v = v * 0.3f;
    if (m && m->CurrentCard() == 9) v = v * 0.7f;
    if (int32_t m2 = MasteryLevel(2); m2 > 0) v = v * (1.0f - 0.02f * static_cast<float>(m2));
    const float step = v * dt;
    engine::Transform& t = transform();
    // A copy that is not owned here closes in on the last streamed position at walking speed,
    // without overshooting it, and ignores direction.
    if (!mine) {
      t.SetPosition(engine::MoveTowards(t.position(), targetPos, step));
      return;
    }
    engine::Vec3 p = t.position();
    switch (direction) {
      case Direction::Left:
        p.x -= step;
        break;
      case Direction::Right:
        p.x += step;
        break;
      case Direction::Top:
        p.y += step;
        break;
      case Direction::Bottom:
        p.y -= step;
        break;
    }
    t.SetPosition(p);
  }
  // Repeated because a stunned or airborne copy skips the return above. Timers, escape and
  // spawning belong to the owner alone.
  if (!mine) return;

  // This holds for timers that ended earlier too, so the tint is recomputed locally in each frame
  // where at least one timer is inactive.
  bool anyEnded = false;
  for (float& t : debuff) {
    t -= 30.0f * dt;
    if (t <= 0.0f) anyEnded = true;
  }
  if (anyEnded) RefreshIcon();
  // Clamping comes after the test and keeps inactive timers from sinking without bound.
  for (float& t : debuff) t = std::max(t, kDebuffFloor);

  if (jungle && !escaped) {
    lifeTime -= 30.0f * dt;
    if (timeText) timeText->SetText(engine::FormatNumber(lifeTime / 30.0f, "##"));
    // The countdown ends below one tick, not at zero. The return matters because the escape
    // destroys this object.
    if (lifeTime < 1.0f) {
      if (engine::NetworkView* view = RemoteView()) {
        view->RPC("RemoveJungle");
      } else {
        RemoveJungle();
      }
      return;
    }
  }

  // This timer counts seconds, unlike the tick timers above, so it is not scaled by 30.
  spawnCoolTimer -= dt;
  if (spawnCoolTimer < 0.0f && mother) {
    for (int32_t i = 0, n = SpawnCount(); i < n; ++i) SpawnChild();
    spawnCoolTimer = spawnCooldown;
  }
}

// ---- path points ----

void EnemyBase::OnTriggerEnter2D(engine::Collider2D& other) {
  if (dead || !Mine()) return;
  engine::GameObject& o = other.gameObject();
  if (o.name() != "Path") return;
  // Points count only in sequence: after point 3, touching 3 again or 5 changes nothing, and only
  // 4 turns the enemy.
  if (const Path* point = o.GetComponent<Path>(); point && point->IndexValue() == Index() + 1) {
    SetIndex(point->IndexValue());
    look = point->look;
    direction = point->direction;
    TurnBody();
  }
  Battle* m = Manager();
  // Reaching the last point sets the index to 0, so point 1 is expected next and the walk loops.
  // For a boss, completing the lap ends the game. The test against 0 keeps a last path of 0 from
  // counting as a lap.
  if (m && Index() == m->LastPath() && Index() != 0) {
    SetIndex(0);
    if (boss) {
      if (RemoteView()) {
        m->GameoverCall();
      } else {
        m->Gameover();
      }
    }
  }
  // A jungle monster is put back to -1 after each path contact, so it only ever responds to point
  // 0 and never reaches the lap check with a later index.
  if (jungle) SetIndex(-1);
}

// ---- children ----

void EnemyBase::SpawnChild() {
  if (!spawnObject) return;
  engine::Engine& e = *engine();
  auto copy = e.Instantiate(*spawnObject, transform().position(), transform().rotation());
  copy->SetName("Enemy");
  EnemyBase* child = copy->GetComponent<EnemyBase>();
  if (!child) {
    e.LogError("SpawnChild: the template '" + spawnObject->name() + "' has no enemy");
    return;
  }
  if (Battle* m = Manager()) {
    const int32_t level = m->Level();
    const auto rows = static_cast<int32_t>(m->levels.size());
    // Only levels beyond the table scale the child's template HP; a factor of 2.0 turns 500 into
    // 1000. The lower bound of 1 keeps the maximum usable as a divisor for the health bar.
    if (level > rows) {
      float factor = child->boss
                         ? PastTableHpFactor(level, rows, m->currectionValue3, m->currectionValue4)
                         : PastTableHpFactor(level, rows, m->currectionValue1, m->currectionValue2);
      child->maxHp = std::max(1, engine::FloatToInt(factor * static_cast<float>(child->maxHp)));
    }
    // Awake filled the HP from the unscaled maximum, so it is set again here.
    child->SetHPValue(child->maxHp);
    // Tolerance follows the level up to 80: level 35 gives 35 and level 95 gives 80. A magician
    // gets 100 at any level.
    child->SetDebuffValdoon(child->magician ? 100 : std::min(level, 80));
    ShowEnemyCount(*m);
    if (static_cast<int>(m->Enemys().size()) >= kEnemyLimit) m->Gameover();
  }
  // The child continues from the parent's place on the path. With the -1 from Awake it would
  // ignore every point but 0.
  child->SetIndex(Index());
  child->look = look;
  child->direction = direction;
  child->TurnBody();
  engine::Random& r = e.random();
  const float a = r.Range(-1.0f, 1.0f);
  const float b = r.Range(-1.0f, 1.0f);
  // The routine runs on the child, so it goes on even when the parent is dying and removes its own
  // component.
  child->StartRoutine(child->PositionAdjust(engine::Vec3{a, b, 0.0f}, 0.0f));
}

engine::Routine EnemyBase::PositionAdjust(engine::Vec3 moveVector, float sum) {
  while (true) {
    const float dt = engine()->deltaTime();
    sum += dt;
    const engine::Vec3 step = moveVector * dt;
    transform().Translate(step);
    // Moving the offset back by half makes the collider drift half as far as the enemy, which
    // keeps it nearer the path. With x = 1 and frames of 0.06 s, four steps move the enemy 0.24
    // and the collider about 0.12.
    if (selfCollider) selfCollider->offset -= step.xy() * 0.5f;
    if (sum >= 0.2f) co_return;
    co_await engine::NextFrame{};
  }
}

// ---- death ----

void EnemyBase::Die() {
  if (dead) return;
  RunDeath();
}

void EnemyBase::Die(int32_t index) {
  if (dead) return;
  Battle* m = Manager();
  // The index arrives from a remote call, so it is checked before it is used on the kill counters.
  if (m && (index == 0 || index == 1)) {
    const auto i = static_cast<size_t>(index);
    m->kill[i] += 1;
    if (i < m->multiKillText.size() && m->multiKillText[i])
      m->multiKillText[i]->SetText(std::to_string(index + 1) +
                                   "P: " + engine::FormatNumber(m->kill[i], "#,###"));
  }
  RunDeath();
}

// Callers test `dead` first; it is set only near the end, so this must not be entered twice.
// Without a battle the sound, list and reward steps are skipped, but division and removal still
// run.
void EnemyBase::RunDeath() {
  engine::Engine& e = *engine();
  const Global& g = G(e);
  Battle* m = Manager();
  if (m) {
    // 1. The death sound.
    if (dieSound == -1) {
      if (m->dieSound) m->dieSound->Play();
    } else if (m->soundObject && dieSound >= 0 &&
               static_cast<size_t>(dieSound) < m->soundObject->jungleSounds.size()) {
      if (auto& s = m->soundObject->jungleSounds[static_cast<size_t>(dieSound)]) s->Play();
    }
    // 2. Off the field.
    RemoveFromEnemyList(*m);
    ShowEnemyCount(*m);
    // 3.
    if (lastBoss) m->GameClear();
    // 4.
    if (boss) {
      if (m->specialNotices.size() > 1 && m->specialNotices[1]) m->specialNotices[1]->Play("Show");
      // Two gold per level of mastery 5, so level 3 pays 6.
      if (int32_t m5 = MasteryLevel(5); m5 > 0) {
        m->SetGold(m->Gold() + 2 * m5);
        m->ShowNotice("승전보 : " + std::to_string(2 * m5) + "골드 획득.");
      }
    }
    // 5. A random basic item beside the waiting area.
    if (drop) {
      const auto pick = static_cast<size_t>(e.random().Range(0, 5));
      // A missing template yields no pickup, while the notice and sound below still follow.
      if (pick < m->items.size() && m->items[pick]) {
        engine::Vec3 at =
            (m->watingPositions ? m->watingPositions->transform().position() : engine::Vec3{}) +
            g.itemVector;
        e.Instantiate(*m->items[pick], at, g.zeroRotation);
      }
      m->ShowNotice("아이템을 발견했다.");
      if (m->dropSound) m->dropSound->Play();
    }
    // 6.
    if (jungle) {
      m->RemoveWating(&gameObject());
      m->AddJungleKill();
    }
  }
  // 7.
  if (divide)
    for (int32_t i = 0, n = SpawnCount(); i < n; ++i) SpawnChild();
  // 8. Only the death animation remains; its end removes the object.
  dead = true;
  if (selfAnimator) selfAnimator->SetBool("Die", true);
  // The network view goes first, then the collider and body, and last this component. The object
  // itself stays so that the animation can play.
  if (engine::NetworkView* view = RemoteView()) e.network().RemoveView(*view);
  if (selfCollider) e.Destroy(selfCollider.get());
  if (selfRigidbody2D) e.Destroy(selfRigidbody2D.get());
  e.Destroy(this);
}

// An escape pays nothing and plays no death animation: the whole object is destroyed. Setting
// `escaped` makes a repeated call harmless and also stops the countdown in Update.
void EnemyBase::RemoveJungle() {
  if (dead || escaped) return;
  escaped = true;
  if (Battle* m = Manager()) {
    m->ShowNotice("바위게가 도망쳤습니다.");
    RemoveFromEnemyList(*m);
    ShowEnemyCount(*m);
  }
  engine()->Destroy(&gameObject());
}

// ---- two-player set-up ----

void EnemyBase::SetStaticValuesCall(int32_t maxHP, int32_t debuffValdoonStored) {
  // Both branches set the maximum before the HP, since the health bar shows one relative to the
  // other.
  if (engine::NetworkView* view = RemoteView()) {
    view->RPC("SetStaticValues", {maxHP, debuffValdoonStored});
    view->RPC("SetHP", {maxHP});
  } else {
    SetStaticValues(maxHP, debuffValdoonStored);
    SetHP(maxHP);
  }
}

void EnemyBase::SetStaticValues(int32_t maxHP, int32_t debuffValdoonStored) {
  // A refused call leaves the old maximum and the old tolerance both in place.
  if (maxHP < 1) {
    engine()->LogError("SetStaticValues: refused a maximum HP of " + std::to_string(maxHP));
    return;
  }
  maxHp = maxHP;
  // The value arrives already masked, so it is stored directly; Set would mask it a second time.
  debuffValdoon.SetStored(debuffValdoonStored);
}

// ---- tint ----

void EnemyBase::RefreshIcon() {
  const Global& g = G(*this);
  // Later tests overwrite earlier ones, so their order is the priority: a stunned and poisoned
  // enemy shows the poison colour. Airborne has no tint of its own.
  engine::Color c = g.normalColor;
  if (DebuffActive(kStun)) c = g.stunColor;
  if (DebuffActive(kSlow)) c = g.slowColor;
  if (poisonCount > 0) c = g.poisonColor;
  for (auto& r : selfSpriteRenderers)
    if (r) r->color = c;
}

// ---- state stream ----

void EnemyBase::Serialize(engine::Stream& stream) {
  // Reading must follow the order of writing exactly. The text is sent only when timeText exists,
  // so both sides need the same template or the values no longer line up.
  engine::GameObject* body = Body(gameObject());
  if (stream.IsWriting()) {
    stream.Send(transform().position());
    stream.Send(body ? body->transform().rotation() : engine::Quat::Identity());
    stream.Send(std::vector<float>(debuff.begin(), debuff.end()));
    if (timeText) stream.Send(timeText->text());
    return;
  }
  engine::Vec3 position;
  engine::Quat rotation;
  std::vector<float> timers;
  std::string text;
  stream.Receive(position);
  stream.Receive(rotation);
  stream.Receive(timers);
  if (timeText) stream.Receive(text);
  // Everything is received into locals first, so a short stream or a bad timer list changes
  // nothing on the enemy.
  if (!stream.ok() || timers.size() != debuff.size() ||
      !std::all_of(timers.begin(), timers.end(), [](float f) { return std::isfinite(f); }))
    return;
  // The position becomes a target for Update to walk to, while rotation and timers apply at once.
  targetPos = position;
  if (body) body->transform().SetRotation(rotation);
  for (size_t i = 0; i < debuff.size(); ++i) debuff[i] = timers[i];
  if (timeText) timeText->SetText(std::move(text));
}

// ---- the mark ----

void TobrinMark::Describe(engine::Describer<TobrinMark>& d) {
  d.Field("hitEffect", &TobrinMark::hitEffect).Field("tower", &TobrinMark::tower);
}

// The mark lives no longer than the tower it refers to; once that handle is empty, the mark's
// whole object is removed.
void TobrinMark::Update() {
  if (!tower) engine()->Destroy(&gameObject());
}

}  // namespace core
