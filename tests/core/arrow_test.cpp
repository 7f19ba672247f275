// Projectiles: the plain basic-attack projectile with its on-hit items, the item projectiles,
// the frost burst, pauses, lost champions and targets, the basic attack of the champion, the
// two-player copy and the projectile templates.
#include "core/arrow_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/champions.h"
#include "content/enemies.h"
#include "content/projectiles.h"
#include "core/enemy_base.h"
#include "core/item.h"
#include "core/tower_attack.h"
#include "core/tower_base.h"
#include "enemy_fixture.h"
#include "engine/network.h"

namespace {

using core::ArrowBase;
using core::Champion;
using core::EnemyBase;
using core::ItemKind;
using core::TowerBase;
using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::Quat;
using engine::Vec3;

// The objects of the scene named `name` that are not gone.
std::vector<GameObject*> Live(const Engine& e, const std::string& name) {
  // Destroyed objects can stay in the engine's list until the frame ends, hence the filter. The
  // result keeps the list's order, which some tests use to tell the first bolt from the second.
  std::vector<GameObject*> r;
  for (const auto& o : e.objects())
    if (!o->destroyed() && o->name() == name) r.push_back(o.get());
  return r;
}

int LogLines(Engine& e, const std::string& text) {
  int n = 0;
  // Adds one for a line that contains the text, however often it occurs there.
  for (const auto& l : e.trace().Lines("log")) n += l.find(text) != std::string::npos;
  return n;
}

std::shared_ptr<core::Item> Weapon(ItemKind kind) {
  auto item = std::make_shared<core::Item>();
  item->kind = kind;
  return item;
}

// Fixture for shots in a one-player battle. Tests either fire a projectile directly with Fire or
// let the champion's Attack create it, then step the engine and read the damage texts, the
// enemies' lost health and the objects left in the scene.
class Arrows : public enemy_test::Battle {
 protected:
  std::shared_ptr<GameObject> still;  // an enemy that stands where it is put

  void SetUp() override {
    Battle::SetUp();
    still = MakeEnemyTemplate("Still", 10000, 0.0f);
    // Item hits take their effect objects from this list, so it must be filled before a shot with
    // an item lands.
    content::PlaceItemEffects(e, m->itemEffects);
    // Keeps the champion three units below the origin, where most enemies stand, so a shot's start
    // at the champion can be told from a start at the enemy.
    tower->transform().SetPosition({0, -3, 0});
  }

  EnemyBase& Foe(Vec3 at) { return Spawn(at, still); }

  // Another champion like the fixture's, in the same place.
  TowerBase& NewChampion() {
    auto o = e.CreateObject("Champion");
    o->transform().SetPosition({0, -3, 0});
    auto& t = o->AddComponent<TowerBase>();
    // With its script disabled the champion does not attack by itself, and the shots in a test are
    // those the test fires.
    t.SetEnabled(false);
    t.champ = Champion::Kestor;
    // The round 10 makes ratios readable in the results: 30 is ratio 3, 14 is 1.4 and 7 is 0.7.
    t.SetDamage(10);
    t.SetCriticalDamage(150);
    return t;
  }

  // The kind's basic projectile at `at`, aimed at `enemy`, fired by the fixture's champion.
  ArrowBase& Fire(Vec3 at, EnemyBase& enemy, Champion kind = Champion::Pelmi) {
    auto o = e.Instantiate(*content::ArrowTemplate(e, kind), at, Quat::Identity());
    auto& a = *o->GetComponent<ArrowBase>();
    a.SetTower(Tower());
    a.SetTarget(enemy.gameObject().handle());
    return a;
  }

  // The damage texts shown so far, oldest first.
  std::vector<std::string> Damage() const {
    std::vector<std::string> r;
    for (const auto& s : Texts()) r.push_back(s.text);
    return r;
  }
  int Lost(const EnemyBase& enemy) const { return enemy.maxHp - enemy.HP(); }
};

// ---- the plain projectile ----

TEST_F(Arrows, FliesAtItsSpeedInThePlaneAndHitsOnArrival) {
  EnemyBase& foe = Foe({0, 0});
  ArrowBase& a = Fire({0, -2, 0.5f}, foe);
  const float speed = a.speed;
  // The template's speed is a distance per step and the created projectile's is per second. At 30
  // steps a second the two differ by a factor of 30, and one step moves the shot by speed / 30.
  EXPECT_FLOAT_EQ(
      speed, content::ArrowTemplate(e, Champion::Pelmi)->GetComponent<ArrowBase>()->speed * 30.0f);
  EXPECT_EQ(a.targetPos, Vec3(0, -2, 0.5f));  // its own position at creation
  Handle<GameObject> shot = a.gameObject().handle();
  e.StepFixed();
  EXPECT_FLOAT_EQ(shot->transform().position().y, -2.0f + speed / 30.0f);
  EXPECT_EQ(shot->transform().position().z, 0.0f);  // the step is planar
  e.StepFixed(60);
  // Sixty steps are two seconds, ample for two units. The single text and the loss of exactly 10
  // show that the shot struck once and then ended.
  EXPECT_FALSE(shot.alive());
  EXPECT_EQ(Damage(), std::vector<std::string>{"10"});
  EXPECT_EQ(Lost(foe), 10);
}

TEST_F(Arrows, HavenloTriplesEveryThirdHit) {
  EnemyBase& foe = Foe({0, 0});
  tower->SetWeapon(Weapon(ItemKind::HavenloRageblade));
  for (int i = 0; i < 6; ++i) {
    Fire({0, 0}, foe);
    e.StepFixed();
  }
  // The third and sixth hits deal 3 times 10. The count starts again after each tripled hit, which
  // is why it reads 0 after six.
  EXPECT_EQ(Damage(), (std::vector<std::string>{"10", "10", "30", "10", "10", "30"}));
  EXPECT_EQ(tower->BasicAttack(), 0);
}

TEST_F(Arrows, VoltakStrikesOnTheSeventhAndFourteenthHitAtMostFiveEnemiesNearby) {
  EnemyBase& target = Foe({0, 0});
  std::vector<EnemyBase*> near;
  // With the target, six enemies are in reach of a strike that takes five. The last one here is
  // one unit away and nearer than the first at 1.2, so being spared shows that order decides, not
  // distance.
  for (Vec3 at : {Vec3{1.2f, 0}, Vec3{0, 0.5f}, Vec3{-0.8f, -0.8f}, Vec3{0.3f, 0}, Vec3{0, -1}})
    near.push_back(&Foe(at));
  EnemyBase& far = Foe({2, 0});
  tower->SetWeapon(Weapon(ItemKind::VoltakDagger));

  for (int strike = 1; strike <= 2; ++strike) {
    for (int i = 1; i <= 7; ++i) {
      Fire({0, 0}, target);
      e.StepFixed();
      // The strike object appears in the step of the seventh hit but does its damage in the next
      // one, so the hit and the strike can be checked apart.
      EXPECT_EQ(Live(e, "VoltakDagger").size(), i == 7 ? 1u : 0u) << "hit " << i;
    }
    EXPECT_EQ(Damage().back(), "10");  // the seventh hit itself keeps ratio 1
    EXPECT_EQ(tower->BasicAttack(), 0);
    // Newer objects have higher ids, so the newest id marks the moment before the strike. Flashes
    // of the first strike may still be in the scene during the second round and are left out this
    // way.
    const uint64_t before = e.objects().back()->id();
    e.StepFixed();
    EXPECT_TRUE(Live(e, "VoltakDagger").empty());
    // The first five in query order, the target included; the sixth and the far one are spared.
    EXPECT_EQ(Lost(target), strike * (7 * 10 + 14));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Lost(*near[k]), strike * 14) << "enemy " << k;
    EXPECT_EQ(Lost(*near[4]), 0);
    EXPECT_EQ(Lost(far), 0);
    // One flash on each enemy struck, where it stands.
    std::vector<GameObject*> flashes;
    for (GameObject* f : Live(e, "VoltakDaggerHit"))
      if (f->id() > before) flashes.push_back(f);
    ASSERT_EQ(flashes.size(), 5u);
    EXPECT_EQ(flashes[0]->transform().position(), target.transform().position());
    EXPECT_EQ(flashes[1]->transform().position(), near[0]->transform().position());
  }
}

TEST_F(Arrows, FelwickSendsTwoBoltsToTheFirstOtherEnemiesInQueryOrder) {
  EnemyBase& target = Foe({0, 0});
  tower->SetWeapon(Weapon(ItemKind::FelwickHurricane));
  // The hit must bring this count back to 0 although it finds nobody to send a bolt to. The next
  // shot then starts from 0 and still sends bolts, so they do not depend on the count.
  tower->SetBasicAttack(5);
  Fire({0, 0}, target);
  e.StepFixed();
  EXPECT_TRUE(Live(e, "Felwick").empty());  // nobody else near
  EXPECT_EQ(LogLines(e, "펠윅생성"), 0);
  EXPECT_EQ(tower->BasicAttack(), 0);

  // Registration order, not distance: the farther ones came first.
  EnemyBase& first = Foe({1.2f, 0});
  EnemyBase& second = Foe({0, -1.1f});
  // These three are closer to the target than the two above but were created later, so no bolt may
  // go to them. The next one stands three units away, out of reach.
  for (Vec3 at : {Vec3{0.2f, 0}, Vec3{0, 0.3f}, Vec3{-0.4f, 0}}) Foe(at);
  Foe({3, 0});
  Fire({0, 0}, target);
  e.StepFixed();
  auto bolts = Live(e, "Felwick");
  ASSERT_EQ(bolts.size(), 2u);
  EXPECT_EQ(LogLines(e, "펠윅생성"), 2);
  EXPECT_EQ(Damage().back(), "10");  // the hit itself keeps ratio 1
  const Vec3 from = tower->transform().position();
  for (size_t i = 0; i < 2; ++i) {
    auto* b = bolts[i]->GetComponent<core::Felwick>();
    EnemyBase& aimed = i == 0 ? first : second;
    EXPECT_TRUE(Same(b->target, &aimed.gameObject()));
    EXPECT_TRUE(Same(b->tower, tower));
    // Bolts leave from the champion, not from the enemy that was just hit.
    EXPECT_EQ(bolts[i]->transform().position(), from);
    // The same formula as FacingAngle, written out here. For the first enemy, seen from (0, -3),
    // the differences are -1.2 and -3, which gives about 158 degrees: up and slightly to the right
    // for an image that points down.
    const float angle = std::atan2(from.x - aimed.transform().position().x,
                                   from.y - aimed.transform().position().y) *
                        -180.0f / 3.1415927f;
    EXPECT_TRUE(bolts[i]->transform().rotation().SameAs(Quat::Euler(0, 0, angle)));
  }
  e.StepFixed(60);
  EXPECT_TRUE(Live(e, "Felwick").empty());
  // Exactly one bolt's damage, 0.7 of 10, so neither enemy was hit twice.
  EXPECT_EQ(Lost(first), 7);  // ratio 0.7
  EXPECT_EQ(Lost(second), 7);
}

TEST_F(Arrows, FacingAngleTurnsTheDownwardAxisTowardTheEnemy) {
  struct Case {
    Vec3 enemy;
    float angle;
  };
  // Zero means straight down and positive angles turn counterclockwise, so right is 90. Straight
  // up comes out as -180, not 180, because atan2(0, -1) is pi and the result is negated.
  for (const Case& c : {Case{{0, -1}, 0.0f}, Case{{1, 0}, 90.0f}, Case{{-1, 0}, -90.0f},
                        Case{{1, -1}, 45.0f}, Case{{0, 1}, -180.0f}}) {
    EXPECT_FLOAT_EQ(core::FacingAngle({0, 0}, c.enemy), c.angle) << c.enemy.x << "," << c.enemy.y;
    // The template's downward axis points at the enemy.
    Vec3 down = core::FacingRotation({0, 0}, c.enemy) * Vec3{0, -1, 0};
    Vec3 want = c.enemy.Normalized();
    EXPECT_NEAR(down.x, want.x, 1e-5f);
    EXPECT_NEAR(down.y, want.y, 1e-5f);
  }
}

TEST_F(Arrows, AShotWhoseChampionOrTargetIsGoneEndsWithoutHitOrItemEffect) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; they get the fixture
    // and the enemy as arguments.
    void (*lose)(Arrows&, EnemyBase&);
  };
  const Case cases[] = {
      {"champion sold", [](Arrows& t, EnemyBase&) { t.e.Destroy(&t.tower->gameObject()); }},
      {"target died", [](Arrows&, EnemyBase& f) { f.Die(); }},
      {"target lost its enemy script",
       [](Arrows& t, EnemyBase& f) { t.e.Destroy(static_cast<engine::Component*>(&f)); }},
      {"target removed", [](Arrows& t, EnemyBase& f) { t.e.Destroy(&f.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One case sells the champion, so each case starts with a new one. Fire takes the champion
    // from this pointer, so it must be set first.
    tower = &NewChampion();
    Handle<TowerBase> champion(tower);  // reads the champion after a sale too
    // Texts of earlier cases stay in the list, so the check is that the number does not grow.
    const size_t shown = Damage().size();
    tower->SetWeapon(Weapon(ItemKind::FelwickHurricane));
    // Any counted hit would change this value, so finding 2 at the end shows that the item logic
    // never ran.
    tower->SetBasicAttack(2);
    EnemyBase& foe = Foe({0, 0});
    Foe({0.5f, 0});  // a neighbour that a bolt would go to
    Handle<GameObject> shot = Fire({0, -2}, foe).gameObject().handle();
    e.StepFixed();  // in flight
    c.lose(*this, foe);
    e.StepFixed();  // gone by the end of this frame
    // Where it would strike, had it anyone to strike for or at.
    shot->transform().SetPosition({0, 0, 0});
    e.StepFixed();
    EXPECT_FALSE(shot.alive());
    EXPECT_EQ(Damage().size(), shown);
    EXPECT_TRUE(Live(e, "Felwick").empty());
    EXPECT_EQ(champion->BasicAttack(), 2);
  }
}

TEST_F(Arrows, ADeadTargetInTheSameFrameTakesNoHit) {
  // A target that died earlier in the frame (another shot killed it) still has its script
  // until the end of the frame: the shot must not strike it nor set its items off.
  EnemyBase& foe = Foe({0, 0});
  tower->SetWeapon(Weapon(ItemKind::VoltakDagger));
  // One hit short of a strike: if the dead target still counted, the dagger would go off and the
  // count would return to 0.
  tower->SetBasicAttack(6);
  Handle<GameObject> shot = Fire({0, 0}, foe).gameObject().handle();
  // The flag is set directly instead of calling Die, which leaves the object and its script in
  // place as they are in the middle of a frame.
  foe.dead = true;
  e.StepFixed();
  EXPECT_FALSE(shot.alive());
  EXPECT_TRUE(Damage().empty());
  EXPECT_TRUE(Live(e, "VoltakDagger").empty());
  EXPECT_EQ(tower->BasicAttack(), 6);
}

TEST_F(Arrows, NothingMovesOrHitsDuringAPauseAndAStrikeWaitsForTheEnd) {
  EnemyBase& foe = Foe({0, 0});
  EnemyBase& other = Foe({0.5f, 0});
  tower->SetWeapon(Weapon(ItemKind::VoltakDagger));
  tower->SetBasicAttack(6);
  // The first shot lands in the next step and the second is still on its way, so the pause catches
  // a waiting strike and a moving shot together.
  Fire({0, 0}, foe);
  Handle<GameObject> flying = Fire({0, -2}, foe).gameObject().handle();
  e.StepFixed();  // the seventh hit lands and sets a strike off
  ASSERT_EQ(Live(e, "VoltakDagger").size(), 1u);
  const Vec3 at = flying->transform().position();

  // The flag that ends the battle also halts projectiles and strikes. A full second of steps must
  // then leave positions and health as they were.
  m->gameOver = true;
  e.StepFixed(30);
  EXPECT_EQ(flying->transform().position(), at);
  EXPECT_EQ(Live(e, "VoltakDagger").size(), 1u);
  EXPECT_EQ(Lost(other), 0);
  EXPECT_EQ(Lost(foe), 10);

  m->gameOver = false;
  e.StepFixed();
  EXPECT_TRUE(Live(e, "VoltakDagger").empty());
  // The waiting strike is delayed by the pause, not lost: it takes its 14 in the first step
  // afterwards.
  EXPECT_EQ(Lost(other), 14);
  EXPECT_NE(flying->transform().position(), at);
}

TEST_F(Arrows, ADaggerStrikeOfAGoneChampionStrikesNothing) {
  EnemyBase& foe = Foe({0, 0});
  // Set off just before a pause; the champion is sold while the battle waits.
  auto strike = e.Instantiate(*m->itemEffects[ArrowBase::kDaggerEffect], {0, 0}, Quat());
  strike->GetComponent<ArrowBase>()->SetTower(Tower());
  // The pause must come before the sale. Otherwise the strike could run in the same step that
  // removes the champion, and the case would not be reached.
  m->gameOver = true;
  e.Destroy(&tower->gameObject());
  e.StepFixed();
  m->gameOver = false;
  e.StepFixed();
  EXPECT_FALSE(strike.alive());
  EXPECT_EQ(Lost(foe), 0);
  EXPECT_TRUE(Live(e, "VoltakDaggerHit").empty());
}

// ---- the frost burst ----

TEST_F(Arrows, FrostGauntletSlowsEveryEnemyWithinOneWithABurstAtTheStrikePoint) {
  // Distances count from the strike point (0.1, 0.1): about 0.81, 0.61 and 0.14 for these three,
  // and about 1.4 for the far enemy, which lies beyond the radius of one.
  std::vector<EnemyBase*> near = {&Foe({0.9f, 0}), &Foe({0, -0.5f}), &Foe({0.2f, 0.2f})};
  near[1]->SetDebuffValdoon(50);  // half as long
  EnemyBase& far = Foe({1.5f, 0});
  const Vec3 point{0.1f, 0.1f, 0};
  auto o = e.Instantiate(*content::ArrowTemplate(e, Champion::Pelmi), point, Quat());
  auto& skill = *o->GetComponent<ArrowBase>();
  skill.SetTower(Tower());

  auto slowed = [&](const EnemyBase& x) { return x.debuff[EnemyBase::kSlow]; };
  // The argument is the same as in the call that bursts below, so the missing gauntlet is the only
  // reason nothing appears.
  skill.SkillItemEffect(false);  // no gauntlet
  EXPECT_TRUE(Live(e, "FrostBurst").empty());

  tower->SetWeapon(Weapon(ItemKind::FrozenGauntlet));
  // With true no burst appears even though the gauntlet is worn; the false call that follows
  // differs in nothing else.
  skill.SkillItemEffect(true);
  EXPECT_TRUE(Live(e, "FrostBurst").empty());

  skill.SkillItemEffect(false);
  auto bursts = Live(e, "FrostBurst");
  ASSERT_EQ(bursts.size(), 3u);
  // There is one burst for each slowed enemy, yet all of them are placed at the strike point and
  // not on the enemies.
  for (GameObject* b : bursts) EXPECT_EQ(b->transform().position(), point);
  EXPECT_FLOAT_EQ(slowed(*near[0]), 90.0f);
  // The value of 50 set above takes half off the duration: 90 becomes 45.
  EXPECT_FLOAT_EQ(slowed(*near[1]), 45.0f);
  EXPECT_FLOAT_EQ(slowed(*near[2]), 90.0f);
  // An enemy that was never slowed has a timer below zero, so testing for zero would be wrong.
  EXPECT_LT(slowed(far), 0.0f);
  // The bursts remove themselves.
  e.StepFixed(30);
  EXPECT_TRUE(Live(e, "FrostBurst").empty());
}

// ---- the champion's basic attack ----

TEST_F(Arrows, TheBasicAttackAimsTheKindsProjectileAtTheAimEnemy) {
  struct Case {
    Champion kind;
    bool fromChampion;  // ranged: at the champion, turned to the facing angle
    bool ownRotation;   // melee in the champion's rotation
  };
  // The champion gets a rotation of its own, so keeping the champion's rotation can be told from
  // having none.
  tower->transform().SetRotation(core::G(e).reverseRotation);
  for (const Case& c : {Case{Champion::Pelmi, true, false}, Case{Champion::Kestor, false, false},
                        Case{Champion::Hubbok, false, true}}) {
    SCOPED_TRACE(content::ChampionObjectName(c.kind));
    EnemyBase& foe = Foe({1, -1});
    tower->champ = c.kind;
    tower->arrow = content::ArrowTemplate(e, c.kind);
    tower->tempTarget = foe.gameObject().handle();
    tower->Attack();
    auto shots = Live(e, std::string(content::ChampionObjectName(c.kind)) + "Arrow");
    ASSERT_EQ(shots.size(), 1u);
    auto* a = shots[0]->GetComponent<ArrowBase>();
    EXPECT_TRUE(Same(a->tower, tower));
    EXPECT_TRUE(Same(a->target, &foe.gameObject()));
    const Vec3 champion = tower->transform().position();
    EXPECT_EQ(shots[0]->transform().position(),
              c.fromChampion ? champion : foe.transform().position());
    // Three outcomes: a ranged shot turns toward the enemy, one melee kind copies the champion's
    // rotation, and the other stays unrotated. Melee shots start on the enemy.
    Quat want = c.fromChampion  ? core::FacingRotation(champion, foe.transform().position())
                : c.ownRotation ? tower->transform().rotation()
                                : Quat::Identity();
    EXPECT_TRUE(shots[0]->transform().rotation().SameAs(want));
    e.StepFixed(60);
    EXPECT_EQ(Lost(foe), 10);
    // The next case puts its enemy at the same point, so this one and its shot must be gone first.
    e.Destroy(&foe.gameObject());
    e.StepFixed();
  }
}

TEST_F(Arrows, TheBasicAttackFallsBackToTheTargetAndNeedsAnEnemy) {
  tower->arrow = content::ArrowTemplate(e, Champion::Pelmi);
  tower->champ = Champion::Pelmi;
  EnemyBase& swing = Foe({1, 0});
  EnemyBase& current = Foe({-1, 0});
  // The aim enemy comes first and the current target second. They stand on opposite sides, and the
  // shot's target shows which of them was used.
  tower->tempTarget = swing.gameObject().handle();
  tower->target = current.gameObject().handle();
  swing.Die();  // died before the event fired
  tower->Attack();
  auto shots = Live(e, "PelmiArrow");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Same(shots[0]->GetComponent<ArrowBase>()->target, &current.gameObject()));

  e.Destroy(&current.gameObject());
  // One step removes the enemy and another lets the shot notice the loss, so the empty scene
  // before the last Attack is certain.
  e.StepFixed(2);  // the shot in flight ends too
  ASSERT_TRUE(Live(e, "PelmiArrow").empty());
  tower->Attack();
  EXPECT_TRUE(Live(e, "PelmiArrow").empty());
}

TEST_F(Arrows, AChampionTemplateFiresOnItsOwnAndItsShotsKill) {
  content::RegisterChampions(e);
  // This piece comes from the registered template with its script enabled, unlike the fixture's
  // champion. Nothing here calls Attack, so the shots come from the piece's own attack cycle.
  auto piece = e.Instantiate(*e.GetTemplate("Pelmi1"), {0, -1.5f, 0}, Quat());
  auto& pelmi = *piece->GetComponent<TowerBase>();
  pelmi.assign = true;
  auto weak = MakeEnemyTemplate("Weak", 40, 0.0f);
  EnemyBase& foe = Spawn({0, 0}, weak);
  Handle<GameObject> enemy = foe.gameObject().handle();
  bool sawShot = false;
  // Ends at the kill, or after ten seconds of steps so that a piece that never fires fails the
  // test instead of hanging it.
  for (int i = 0; i < 300 && !foe.dead; ++i) {
    e.StepFixed();
    // Remembered across steps, because a shot may be gone again by the time the loop ends.
    sawShot = sawShot || !Live(e, "PelmiArrow").empty();
  }
  EXPECT_TRUE(sawShot);
  EXPECT_TRUE(foe.dead);
  EXPECT_GE(Texts().size(), 2u);  // 11 a hit, 17 when critical: at least two to kill 40
  // The damage is credited to the kind that fired, and the meter holds at least the enemy's full
  // health.
  EXPECT_GE(m->GetDealMeter(core::ChampionIndex(Champion::Pelmi)), 40);
}

// ---- two players ----

// One player's side of a two-player battle: a battle manager set for it and the projectiles.
struct Side {
  // Each side has its own engine and scene, so objects pass between the two through the network
  // alone.
  Engine e;
  match::IngameManager* m = nullptr;
  std::shared_ptr<GameObject> foeTemplate;

  Side() {
    e.trace().SetKeep(true);
    auto mo = e.CreateObject("IngameManager");
    m = &mo->AddComponent<match::IngameManager>();
    m->SetEnabled(false);
    m->gameOver = false;
    m->multi = true;
    // One slot for each kind, cleared before use, so that damage dealt in the battle has a place
    // to be counted.
    m->dealMeter = core::MaskedArray(core::kChampCount);
    m->dealMeter.ClearAll();
    content::RegisterProjectiles(e);
    content::PlaceItemEffects(e, m->itemEffects);
    foeTemplate = Engine::NewTemplate("Foe");
    auto& enemy = foeTemplate->AddComponent<EnemyBase>();
    enemy.maxHp = 1000;
    foeTemplate->AddComponent<engine::BoxCollider2D>().size = {0.4f, 0.4f};
  }
  EnemyBase& Foe(Vec3 at) {
    return *e.Instantiate(*foeTemplate, at, Quat())->GetComponent<EnemyBase>();
  }
  TowerBase& Champion(Vec3 at) {
    auto o = e.CreateObject("Champion");
    o->transform().SetPosition(at);
    auto& t = o->AddComponent<TowerBase>();
    t.SetEnabled(false);
    // Inside this struct the name Champion means the method, so the enum needs its namespace.
    t.champ = core::Champion::Pelmi;
    t.SetDamage(10);
    t.arrow = content::ArrowTemplate(e, core::Champion::Pelmi);
    return t;
  }
};

TEST(ArrowsOnline, TheOtherPlayersCopyFollowsTheStreamAndNeverHits) {
  Side a, b;
  auto [ta, tb] = engine::MakeLoopbackPair();
  a.e.network().SetTransport(std::move(ta));
  b.e.network().SetTransport(std::move(tb));
  // The shooter's side steps first, so a shot created before the call has its copy on the other
  // side after one round.
  auto both = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      a.e.StepFixed();
      b.e.StepFixed();
    }
  };

  TowerBase& shooter = a.Champion({0, -3});
  EnemyBase& foe = a.Foe({0, 0});
  shooter.tempTarget = foe.gameObject().handle();
  shooter.Attack();
  auto mine = Live(a.e, "PelmiArrow");
  ASSERT_EQ(mine.size(), 1u);
  Handle<GameObject> shot = mine[0]->handle();
  EXPECT_TRUE(shot->GetComponent<engine::NetworkView>()->isNetworked());
  both(1);
  auto copies = Live(b.e, "PelmiArrow");
  ASSERT_EQ(copies.size(), 1u);
  Handle<GameObject> copy = copies[0]->handle();
  auto& remote = *copy->GetComponent<ArrowBase>();
  // The network name carries the kind's index, 19, after the object's name, which is how the other
  // side finds the template to build the copy from.
  EXPECT_EQ(copy->GetComponent<engine::NetworkView>()->networkName(), "PelmiArrow19");

  // Even handed a champion and an enemy right where it stands, the copy strikes nothing.
  EnemyBase& bait = b.Foe(copy->transform().position());
  remote.SetTower(b.Champion({0, -3}).handle<TowerBase>());
  remote.SetTarget(bait.gameObject().handle());

  // It glides after the streamed positions, never faster than its speed.
  for (int i = 0; i < 4; ++i) {
    const Vec3 was = copy->transform().position();
    both(1);
    // The speed is per second, hence the division by 30; the small addition allows for float
    // rounding.
    EXPECT_LE(engine::Distance(copy->transform().position(), was), remote.speed / 30.0f + 1e-5f);
  }
  ASSERT_TRUE(shot.alive());
  EXPECT_GT(copy->transform().position().y, -3.0f);
  // The copy trails the real shot: it has left the start at -3 but may not run ahead of the
  // owner's position.
  EXPECT_LE(copy->transform().position().y, shot->transform().position().y + 1e-4f);

  // A position that is not finite is refused; the last one stays.
  const Vec3 before = remote.targetPos;
  engine::NetMessage state;
  state.kind = engine::NetMessage::Kind::State;
  // The message carries the owner's actor and the copy's own view id, so a refusal cannot be due
  // to the wrong sender or object.
  state.sender = a.e.network().localActor();
  state.viewId = copy->GetComponent<engine::NetworkView>()->viewId();
  state.values = {Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0)};
  state.counts = {0, 1};
  EXPECT_FALSE(b.e.network().Deliver(state));
  EXPECT_EQ(remote.targetPos, before);
  // The same message with a finite position is accepted, which shows that the NaN alone caused the
  // refusal.
  state.values = {Vec3(0.5f, -1, 0)};
  EXPECT_TRUE(b.e.network().Deliver(state));
  EXPECT_EQ(remote.targetPos, Vec3(0.5f, -1, 0));

  both(30);
  EXPECT_FALSE(shot.alive());
  EXPECT_FALSE(copy.alive());  // removed for all players with the owner's
  // One shot deals its 10 once, on the side that fired it. The bait on the other side keeps full
  // health.
  EXPECT_EQ(foe.maxHp - foe.HP(), 10);
  EXPECT_EQ(bait.HP(), bait.maxHp);
}

// ---- the templates ----

TEST(ProjectileTemplates, EveryKindHasAFastEnoughArrowNetworkedExactlyWhenRanged) {
  Engine e;
  content::RegisterProjectiles(e);
  content::RegisterEnemies(e);
  float fastestEnemy = 0.0f;
  for (const auto& [name, t] : e.templates())
    if (auto* enemy = t->GetComponent<EnemyBase>())
      fastestEnemy = std::max(fastestEnemy, enemy->speed);
  // With no enemy templates registered the maximum would stay 0 and the speed comparison below
  // would hold for nearly any arrow.
  ASSERT_GT(fastestEnemy, 0.0f);

  for (int i = 0; i < core::kChampCount; ++i) {
    const Champion c = core::ChampionFromIndex(i);
    SCOPED_TRACE(content::ChampionObjectName(c));
    auto t = content::ArrowTemplate(e, c);
    // A kind that does not attack must give an empty handle and not a template with default
    // values.
    if (!core::KindOf(c).attacks) {
      EXPECT_TRUE(t.empty());
      continue;
    }
    ASSERT_FALSE(t.empty());
    const auto* a = t->GetComponent<ArrowBase>();
    EXPECT_GT(a->speed, fastestEnemy);
    const bool networked = t->GetComponent<engine::NetworkView>() != nullptr;
    EXPECT_EQ(networked, core::KindOf(c).basicAttack == core::BasicAttackForm::Ranged);
    if (networked) {
      // The registered name is the object's name plus the kind's index, and it must lead to the
      // very same template, since the other player's side builds its copy by that name.
      EXPECT_EQ(e.GetTemplate(t->name() + std::to_string(i)), t.get());
    } else {
      EXPECT_EQ(a->skinIndex.x, -1);  // re-dressing asks who owns it
    }
    // The value is either -1 or the kind's own index; another kind's index would dress the shot in
    // that kind's skins.
    if (a->skinIndex.x != -1) {
      EXPECT_EQ(a->skinIndex.x, i);
    }
    // The picture hangs on the first child and not on the root, and dressing a shot relies on
    // that.
    ASSERT_GE(t->transform().childCount(), 1);
    EXPECT_NE(t->transform().GetChild(0)->GetComponent<engine::SpriteRenderer>(), nullptr);
  }

  std::vector<Handle<GameObject>> effects(4);
  // The last slot is filled beforehand: placing the effects must set the first three and leave
  // this one and the list's length alone.
  auto kept = Engine::NewTemplate("SunFire");
  effects[3] = Handle<GameObject>(kept);
  content::PlaceItemEffects(e, effects);
  ASSERT_EQ(effects.size(), 4u);
  EXPECT_NE(effects[0]->GetComponent<core::VoltakDagger>(), nullptr);
  EXPECT_FALSE(effects[0]->GetComponent<core::VoltakDagger>()->hitEffect.empty());
  EXPECT_GT(effects[1]->GetComponent<core::Felwick>()->speed, fastestEnemy);
  EXPECT_EQ(effects[2]->name(), "FrostBurst");
  EXPECT_EQ(effects[3].get(), kept.get());
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(effects[i]->GetComponent<engine::NetworkView>(), nullptr);
}

TEST(ProjectileTemplates, ChampionTemplatesCarryTheirArrowAndCallTheBasicAttack) {
  Engine e;
  content::RegisterChampions(e);
  auto* pelmi = e.GetTemplate("Pelmi3")->GetComponent<TowerBase>();
  // Compared by identity: the piece must refer to the registered template, not to a copy of it.
  EXPECT_EQ(pelmi->arrow.get(), content::ArrowTemplate(e, Champion::Pelmi).get());
  const auto* attack =
      e.GetTemplate("Pelmi3")->GetComponent<engine::Animator>()->controller()->FindState("Attack");
  ASSERT_NE(attack, nullptr);
  // Exactly one event, so a swing of the animation fires one shot. The event finds its method by
  // name, so renaming Attack without changing the animation would stop the champion from firing.
  ASSERT_EQ(attack->events.size(), 1u);
  EXPECT_EQ(attack->events[0].method, "Attack");
}

}  // namespace
