// The hit formula, its variants, the debuffs, poison and the mark.
#include <cmath>
#include <limits>

#include "core/item.h"
#include "core/tobrin_mark.h"
#include "enemy_fixture.h"
#include "engine/numbers.h"

namespace enemy_test {
namespace {

using DamageTest = Battle;

// One hit, critical or not by the champion's chance alone (0 or 100).
TEST_F(DamageTest, HitFormulaInFloatsWithTruncation) {
  struct Case {
    const char* what;
    int damage, synergyDamage, bossDamage, critical, criticalDamage;
    float ratio;
    bool boss, semiBoss;
    int mastery0, mastery1;
    size_t enemiesOnField;
    bool sevonyOnDebuffed;
    int expected, textKind;
  };
  // Each row is chosen so that a wrong order of steps changes the number. With mastery 0 at level
  // 5 the boss row gives trunc(10 x 1.1) + 10 = 21, where scaling the boss part as well would give
  // 22. The first row is 10 x 1.5 x 3 = 45.
  const Case cases[] = {
      {"critical 150 on 10 at ratio 3", 10, 0, 0, 100, 150, 3.0f, false, false, 0, 0, 1, false, 45,
       1},
      {"mastery 0 at level 3 with 10 enemies: 50 x 1.06f is 52.99..", 50, 0, 0, 0, 150, 1.0f, false,
       false, 3, 0, 10, false, 52, 0},
      {"mastery 0 with 11 enemies does nothing", 50, 0, 0, 0, 150, 1.0f, false, false, 3, 0, 11,
       false, 50, 0},
      {"mastery 1 at level 2 with 30 enemies", 50, 0, 0, 0, 150, 1.0f, false, false, 0, 2, 30,
       false, 52, 0},
      {"negative base counts as 0", 10, -15, 0, 0, 150, 1.0f, false, false, 0, 0, 1, false, 0, 0},
      {"the boss part is ignored against a minion", 10, 0, 7, 0, 150, 1.0f, false, false, 0, 0, 1,
       false, 10, 0},
      {"critical against a minion ignores the boss part", 10, 0, 7, 100, 200, 1.0f, false, false, 0,
       0, 1, false, 20, 1},
      {"the boss part counts against a semi-boss", 10, 0, 7, 0, 150, 1.0f, false, true, 0, 0, 1,
       false, 17, 0},
      {"critical against a boss counts it too", 10, 0, 7, 100, 150, 1.0f, true, false, 0, 0, 1,
       false, 25, 1},
      {"the masteries never scale the boss part", 10, 0, 10, 0, 150, 1.0f, true, false, 5, 0, 1,
       false, 21, 0},
      {"the item on a debuffed enemy: trunc(10 x 1.3) + trunc(7 x 1.3)", 10, 0, 7, 0, 150, 1.0f,
       true, false, 0, 0, 1, true, 22, 0},
      {"ratio 0.7 truncates", 15, 0, 0, 0, 150, 0.7f, false, false, 0, 0, 1, false, 10, 0},
      {"a huge critical saturates instead of wrapping", 2000000000, 0, 0, 100, 1000, 1.0f, false,
       false, 0, 0, 1, false, std::numeric_limits<int32_t>::max(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same champion and manager serve every case, so each input is written again, the weapon
    // and both masteries included; otherwise one case would leak into the next.
    tower->SetDamage(c.damage);
    tower->SetSynergyDamage(c.synergyDamage);
    tower->SetBossDamage(c.bossDamage);
    tower->SetCritical(c.critical);
    tower->SetCriticalDamage(c.criticalDamage);
    tower->SetWeapon(nullptr);
    SetMastery(0, c.mastery0);
    SetMastery(1, c.mastery1);
    EnemyBase& enemy = Spawn();
    // With the largest int as health, even the saturated hit can be subtracted without overflow:
    // it leaves exactly 0.
    enemy.maxHp = std::numeric_limits<int32_t>::max();
    enemy.SetHPValue(enemy.maxHp);
    enemy.boss = c.boss;
    enemy.semiBoss = c.semiBoss;
    if (c.sevonyOnDebuffed) {
      auto item = std::make_shared<core::Item>();
      item->kind = core::ItemKind::SevonyAgony;
      tower->SetWeapon(item);
      // A timer above 0 makes the enemy count as debuffed. Writing it directly leaves out the
      // other effects of Debuff, such as the delayed mastery hit, which would add a text.
      enemy.debuff[EnemyBase::kSlow] = 10.0f;
    }
    FillField(c.enemiesOnField);
    m->dealMeter.ClearAll();
    const size_t before = Texts().size();

    enemy.Hit(Tower(), c.ratio);

    ASSERT_EQ(Texts().size(), before + 1);
    EXPECT_EQ(Texts().back().text, std::to_string(c.expected));
    EXPECT_EQ(Texts().back().kind, c.textKind);
    EXPECT_EQ(enemy.HP(), std::numeric_limits<int32_t>::max() - c.expected);
    EXPECT_EQ(Deal(), c.expected);
    // Emptied so that no enemy carries over into the next case, where 10 or 11 on the field
    // decides whether mastery 0 applies.
    m->Enemys().clear();
  }
}

TEST_F(DamageTest, CriticalRollFollowsTheSeededGenerator) {
  tower->SetCritical(30);
  tower->SetSynergyCritical(20);
  EnemyBase& enemy = Spawn();
  enemy.maxHp = 1000000;
  enemy.SetHPValue(enemy.maxHp);
  int criticals = 0;
  for (int i = 0; i < 40; ++i) {
    // A copy of the generator is drawn from, so looking ahead does not advance the engine's own.
    // It has to be taken anew before each hit, and the critical roll must be the first draw the
    // hit makes; another draw placed before it would break the prediction.
    engine::Random predicted = e.random();
    // The chance is the sum 30 + 20 = 50: a roll of 49 is critical, a roll of 50 is not.
    const bool critical = predicted.Range(0, 100) < 50;
    criticals += critical;
    enemy.Hit(Tower(), 1.0f);
    EXPECT_EQ(Texts().back().kind, critical ? 1 : 0);
    EXPECT_EQ(Texts().back().text, critical ? "15" : "10");
  }
  // The comparison above would also pass if the generator were stuck on one side, so both outcomes
  // must really occur.
  EXPECT_GT(criticals, 5);
  EXPECT_LT(criticals, 35);
  // The bonus of HitWithCritical is added to the chance: 50 + 50 always hits.
  for (int i = 0; i < 5; ++i) {
    enemy.HitWithCritical(Tower(), 1.0f, 50);
    EXPECT_EQ(Texts().back().kind, 1);
  }
}

TEST_F(DamageTest, EveryHitPlaysTheNextAttackSoundEvenAtZeroDamage) {
  tower->SetDamage(10);
  // The base is 10 - 15 = -5, which counts as 0; the hit still shows its text and plays its sound.
  tower->SetSynergyDamage(-15);
  EnemyBase& enemy = Spawn();
  for (int i = 0; i < 4; ++i) enemy.Hit(Tower(), 1.0f);
  EXPECT_EQ(Played("attackSound"), 4);
  EXPECT_EQ(m->attackSoundOrder, 1);  // three sources played in turn
  EXPECT_EQ(enemy.HP(), 100);
  EXPECT_EQ(Texts().back().text, "0");
}

TEST_F(DamageTest, MissingChampionDoesNothing) {
  EnemyBase& enemy = Spawn();
  // The handle is taken while the champion lives and must come to nothing once the object is
  // destroyed, which happens in the step below. The empty handle further down is the other way of
  // having no champion.
  auto gone = Tower();
  e.Destroy(&tower->gameObject());
  e.StepFixed(1);
  enemy.Hit(gone, 1.0f);
  enemy.SunfireHit(gone);
  enemy.PoisonHit(gone, 1.0f);
  enemy.Hit({}, 1.0f);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(enemy.HP(), 100);
  EXPECT_EQ(Played("attackSound"), 0);
}

TEST_F(DamageTest, CardBonusAddsFixedDamageInItsOwnText) {
  m->SetCurrentCard(17);
  m->SetLevel(35);
  EnemyBase& enemy = Spawn(Vec3{1.0f, 2.0f, 0.0f});
  enemy.Hit(Tower(), 1.0f);
  auto shown = Texts();
  // The bonus is a second text beside the hit's own, set off from the enemy by 0.25 to the right
  // and 0.05 down. Health and the deal meter take both: 10 + 4 = 14.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, 0);
  EXPECT_EQ(shown[0].text, "10");
  EXPECT_EQ(shown[1].kind, 3);
  EXPECT_EQ(shown[1].text, "4");
  EXPECT_FLOAT_EQ(shown[1].at.x, 1.25f);
  EXPECT_FLOAT_EQ(shown[1].at.y, 1.95f);
  EXPECT_EQ(enemy.HP(), 86);
  EXPECT_EQ(Deal(), 14);
  // Burns and poison ticks get no bonus.
  enemy.SunfireHit(Tower());
  enemy.PoisonHit(Tower(), 1.0f);
  // Two texts from the hit, then a single one each for the burn and the tick.
  EXPECT_EQ(Texts().size(), 4u);
}

TEST_F(DamageTest, SunfireAndPoisonVariants) {
  // A burn is worked out from the critical damage alone, 155 + 20 = 175; the champion's damage of
  // 10 and its boss part of 5 have no share in it.
  tower->SetCriticalDamage(155);
  tower->SetSynergyCriticalDamage(20);
  tower->SetBossDamage(5);
  EnemyBase& enemy = Spawn();
  enemy.semiBoss = true;
  // A burn: trunc(175 x 0.1), no critical roll, text kind 0.
  enemy.SunfireHit(Tower());
  EXPECT_EQ(Texts().back().text, "17");
  EXPECT_EQ(Texts().back().kind, 0);
  // A poison tick: one sum (10 + 5 against a semi-boss), x ratio, text kind 2.
  enemy.PoisonHit(Tower(), 0.5f);
  EXPECT_EQ(Texts().back().text, "7");
  EXPECT_EQ(Texts().back().kind, 2);
  // A critical tick multiplies the sum by 1.75 first: trunc(15 x 1.75 x 0.5) = 13.
  tower->SetCritical(100);
  enemy.PoisonHit(Tower(), 0.5f);
  EXPECT_EQ(Texts().back().text, "13");
  EXPECT_EQ(Texts().back().kind, 2);
  // Worth 0.4, a tick still deals 1.
  tower->SetCritical(0);
  // The ratio undoes the sum of 15, which leaves 0.4 to truncate. Unlike a plain hit, which may
  // show 0, a tick has a floor of 1.
  enemy.PoisonHit(Tower(), 0.4f / 15.0f);
  EXPECT_EQ(Texts().back().text, "1");
  EXPECT_EQ(enemy.HP(), 100 - 17 - 7 - 13 - 1);
  EXPECT_EQ(Deal(), 17 + 7 + 13 + 1);
}

TEST_F(DamageTest, NoMasteryRecordCountsAsLevelZero) {
  core::G(e).mastery = nullptr;
  EnemyBase& enemy = Spawn();
  enemy.Hit(Tower(), 1.0f);
  enemy.Debuff(Tower(), EnemyBase::kSlow, 30.0f);
  // Ten frames are more than the 0.2 s (6 frames) a delayed mastery hit would need, so its absence
  // means something. They are also a third of a second, hence 1.5 / 3 x 0.3 = 0.15 of movement.
  e.StepFixed(10);
  EXPECT_EQ(Texts().size(), 1u);  // no delayed hit
  EXPECT_EQ(enemy.HP(), 90);
  EXPECT_NEAR(enemy.transform().position().y, -1.5f / 3.0f * 0.3f, 1e-4f);  // slow alone
}

TEST_F(DamageTest, SetHPScalesTheHealthBarAndNeverGoesBelowZero) {
  EnemyBase& enemy = Spawn();
  enemy.SetHP(25);
  EXPECT_FLOAT_EQ(enemy.hpMask->transform().localScale().x, 0.25f);
  // Health is held at 0 before the bar is scaled; a negative scale would turn the bar over.
  enemy.SetHP(-5);
  EXPECT_EQ(enemy.HP(), 0);
  EXPECT_FLOAT_EQ(enemy.hpMask->transform().localScale().x, 0.0f);
}

// Death takes effect at once through the dead flag, but the script stays until the end of the
// frame, so calls from the same strike still reach it. Each of them has to refuse a dead enemy by
// itself, or the kill would be counted, heard and shown twice.
TEST_F(DamageTest, KillingHitDiesOnceAndTheRestLeavesTheEnemyAlone) {
  tower->SetDamage(100);
  EnemyBase& enemy = Spawn();
  auto markObject = e.CreateObject("Mark");
  auto& mark = markObject->AddComponent<core::TobrinMark>();
  enemy.Hit(Tower(), 1.0f);
  EXPECT_TRUE(enemy.dead);
  EXPECT_EQ(Played("dieSound"), 1);
  const size_t texts = Texts().size();
  // The rest of the strike and a second strike in the same frame.
  enemy.Debuff(Tower(), EnemyBase::kStun, 60.0f);
  enemy.Poison(150, Tower(), 1.0f);
  enemy.SetTobrinMark(Handle<core::TobrinMark>(&mark));
  enemy.Hit(Tower(), 1.0f);
  EXPECT_EQ(Texts().size(), texts);
  EXPECT_EQ(Deal(), 100);
  // An idle debuff timer is below 0, so this shows that the stun was never stored.
  EXPECT_LT(enemy.debuff[EnemyBase::kStun], 0.0f);
  EXPECT_EQ(enemy.poisonCount, 0);
  EXPECT_FALSE(enemy.tobrinMark);
  EXPECT_EQ(Played("dieSound"), 1);
  e.StepFixed(1);
  EXPECT_FALSE(markObject.alive());           // the refused mark goes
  EXPECT_TRUE(enemy.gone());                  // the script is removed at the end of the frame
  EXPECT_TRUE(enemy.gameObject().inScene());  // the object stays for its death animation
}

// ---- debuffs ----

TEST_F(DamageTest, ToleranceShortensAndTheLongerDebuffWins) {
  EnemyBase& enemy = Spawn();
  enemy.SetDebuffValdoon(25);
  // The tolerance is a percentage taken off the duration: 120 x 0.75 = 90. What is left after it
  // is compared with the time still running, and only a longer one replaces it.
  enemy.Debuff(Tower(), EnemyBase::kStun, 120.0f);
  EXPECT_FLOAT_EQ(enemy.debuff[EnemyBase::kStun], 90.0f);
  enemy.Debuff(Tower(), EnemyBase::kStun, 60.0f);  // 45 after the tolerance
  EXPECT_FLOAT_EQ(enemy.debuff[EnemyBase::kStun], 90.0f);
  e.StepFixed(30);  // 30 ticks pass: 60 left
  EXPECT_NEAR(enemy.debuff[EnemyBase::kStun], 60.0f, 1e-3f);
  enemy.Debuff(Tower(), EnemyBase::kStun, 100.0f);  // 75 > 60
  EXPECT_FLOAT_EQ(enemy.debuff[EnemyBase::kStun], 75.0f);
  // A tolerance of 100 turns every debuff into nothing.
  enemy.SetDebuffValdoon(100);
  enemy.Debuff(Tower(), EnemyBase::kSlow, 150.0f);
  // A duration of 0 may be stored for a slow, so "at most 0" is enough here. Airborne must stay
  // below 0, because a timer at exactly 0 still blocks the next one.
  EXPECT_LE(enemy.debuff[EnemyBase::kSlow], 0.0f);
  enemy.Debuff(Tower(), EnemyBase::kAirborne, 150.0f);
  EXPECT_LT(enemy.debuff[EnemyBase::kAirborne], 0.0f);
}

TEST_F(DamageTest, AirborneIsNotRefreshedButMastery4StillHitsLater) {
  SetMastery(4, 3);
  EnemyBase& enemy = Spawn();
  enemy.Debuff(Tower(), EnemyBase::kAirborne, 30.0f);
  EXPECT_FLOAT_EQ(enemy.debuff[EnemyBase::kAirborne], 30.0f);
  EXPECT_EQ(enemy.selfAnimator->currentState(), "Airborne");
  // The animation is stretched to the length of the debuff: speed is 30 / duration, so 30 ticks
  // play at 1 and 60 ticks at 0.5.
  EXPECT_FLOAT_EQ(enemy.selfAnimator->GetFloat("Speed"), 1.0f);
  // The delayed hit comes 0.2 s later (frame 6): trunc(10 x 0.6f) = 6.
  e.StepFixed(6);
  EXPECT_TRUE(Texts().empty());
  e.StepFixed(1);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].text, "6");

  // The call is refused only as far as the timer goes, which keeps 30 - 7 = 23. It still starts
  // its own delayed hit, so the health ends at 100 - 6 - 6 = 88.
  enemy.Debuff(Tower(), EnemyBase::kAirborne, 90.0f);  // still airborne: not refreshed
  EXPECT_NEAR(enemy.debuff[EnemyBase::kAirborne], 23.0f, 1e-3f);
  e.StepFixed(6);
  EXPECT_EQ(Texts().size(), 1u);
  e.StepFixed(1);
  EXPECT_EQ(Texts().size(), 2u);
  EXPECT_EQ(enemy.HP(), 88);
}

TEST_F(DamageTest, AirborneRunsOutBeforeAnotherMayStart) {
  EnemyBase& enemy = Spawn();
  enemy.Debuff(Tower(), EnemyBase::kAirborne, 3.0f);
  e.StepFixed(3);  // the timer reaches 0 exactly: still not below 0
  enemy.Debuff(Tower(), EnemyBase::kAirborne, 60.0f);
  EXPECT_LT(enemy.debuff[EnemyBase::kAirborne], 1.0f);
  // This step takes the timer from 0 to -1, so an airborne of 3 ticks blocks another for 4 steps.
  e.StepFixed(1);
  enemy.Debuff(Tower(), EnemyBase::kAirborne, 60.0f);
  EXPECT_FLOAT_EQ(enemy.debuff[EnemyBase::kAirborne], 60.0f);
}

TEST_F(DamageTest, TintPrecedencePoisonOverSlowOverStun) {
  const core::Global& g = core::G(e);
  EnemyBase& enemy = Spawn();
  ASSERT_EQ(enemy.selfSpriteRenderers.size(), 2u);
  auto colour = [&] { return enemy.selfSpriteRenderers[1]->color; };
  enemy.Debuff(Tower(), EnemyBase::kStun, 300.0f);
  EXPECT_EQ(colour(), g.stunColor);
  enemy.Debuff(Tower(), EnemyBase::kSlow, 90.0f);
  EXPECT_EQ(colour(), g.slowColor);
  enemy.Poison(60, Tower(), 0.1f);
  EXPECT_EQ(colour(), g.poisonColor);
  EXPECT_EQ(enemy.selfSpriteRenderers[0]->color, g.poisonColor);
  // The ticks fall on frames 30 and 60, so 61 steps are needed. The slow of 90 then has 29 left
  // and the stun is still running, which is why the tint falls back one rank at a time.
  e.StepFixed(61);  // the poison's two ticks are over
  EXPECT_EQ(enemy.poisonCount, 0);
  EXPECT_EQ(colour(), g.slowColor);
  e.StepFixed(30);  // the slow has run out
  EXPECT_EQ(colour(), g.stunColor);
  enemy.debuff[EnemyBase::kStun] = -1.0f;
  // Writing the timer by hand does not change the tint; it has to be refreshed explicitly.
  enemy.RefreshIcon();
  EXPECT_EQ(colour(), g.normalColor);
}

// ---- poison ----

TEST_F(DamageTest, PoisonTicksOncePerSecondForItsDuration) {
  EnemyBase& enemy = Spawn();
  enemy.maxHp = 1000;
  enemy.SetHPValue(1000);
  enemy.Poison(150, Tower(), 0.01f);  // worth 0.1 a tick: 1 each
  EXPECT_EQ(enemy.poisonCount, 1);
  std::vector<uint64_t> tickFrames;
  size_t shown = 0;
  for (int f = 0; f < 200; ++f) {
    e.StepFixed(1);
    if (Texts().size() > shown) {
      shown = Texts().size();
      tickFrames.push_back(e.frameCount());
      EXPECT_EQ(Texts().back().kind, 2);
      EXPECT_EQ(Texts().back().text, "1");
    }
  }
  // Applied at time 0: ticks at 1, 2, 3, 4 and 5 s (frames 30 .. 150 ran).
  EXPECT_EQ(tickFrames, (std::vector<uint64_t>{31, 61, 91, 121, 151}));
  EXPECT_EQ(enemy.HP(), 995);
  EXPECT_EQ(enemy.poisonCount, 0);
  // Two poisons stack, each with its own routine.
  enemy.Poison(30, Tower(), 0.01f);
  enemy.Poison(30, Tower(), 0.01f);
  EXPECT_EQ(enemy.poisonCount, 2);
  // Both poisons of 30 tick once in the same frame and end there: 995 - 2 = 993.
  e.StepFixed(31);
  EXPECT_EQ(enemy.HP(), 993);
  EXPECT_EQ(enemy.poisonCount, 0);
}

TEST_F(DamageTest, PoisonThatKillsStopsAndSendsNothingMore) {
  EnemyBase& enemy = Spawn();
  enemy.SetHPValue(15);
  // The second tick takes the last 5 health. A duration of 300 would give ten ticks, and the 120
  // further frames below have room for four of them, so a routine that outlived its enemy would
  // show up.
  enemy.Poison(300, Tower(), 1.0f);  // 10 a tick
  e.StepFixed(61);
  EXPECT_TRUE(enemy.dead);
  EXPECT_EQ(Texts().size(), 2u);
  e.StepFixed(120);
  EXPECT_EQ(Texts().size(), 2u);
}

// ---- Tobrin's mark ----

TEST_F(DamageTest, MarkGoesOffWithTheNextHitAndStaysWhileItsChampionIsGone) {
  auto effect = engine::Engine::NewTemplate("MarkEffect");
  templates.push_back(effect);
  EnemyBase& enemy = Spawn();
  auto place = [&](core::TowerBase* champion) {
    auto o = e.CreateObject("Mark", &enemy.gameObject());
    auto& mark = o->AddComponent<core::TobrinMark>();
    mark.hitEffect = Handle<GameObject>(effect);
    mark.SetTower(Handle<core::TowerBase>(champion));
    enemy.SetTobrinMark(Handle<core::TobrinMark>(&mark));
    return o;
  };
  // A newer mark replaces the old one.
  auto first = place(tower);
  auto second = place(tower);
  e.StepFixed(1);
  EXPECT_FALSE(first.alive());
  EXPECT_TRUE(second.alive());

  enemy.Hit(Tower(), 1.0f);
  auto shown = Texts();
  // The mark's own hit does not set the mark off again: there are exactly two texts, and health
  // falls by 10 + 10.
  ASSERT_EQ(shown.size(), 2u);  // the hit and the mark's own hit
  EXPECT_EQ(enemy.HP(), 80);
  EXPECT_EQ(Deal(), 20);
  EXPECT_FALSE(enemy.tobrinMark);
  EXPECT_EQ(e.FindAll("MarkEffect").size(), 1u);
  e.StepFixed(1);
  EXPECT_FALSE(second.alive());

  // A mark whose champion is gone does not go off and is not consumed.
  auto otherObject = e.CreateObject("Other");
  auto& other = otherObject->AddComponent<core::TowerBase>();
  // Disabled so that this champion only owns the mark and its own script takes no part.
  other.SetEnabled(false);
  auto third = place(&other);
  e.Destroy(otherObject);
  e.StepFixed(1);
  enemy.Hit(Tower(), 1.0f);
  // Only the plain hit was added to the two earlier texts.
  EXPECT_EQ(Texts().size(), 3u);
  EXPECT_TRUE(enemy.tobrinMark);
  EXPECT_TRUE(third.alive());
  // Burns and poison ticks never set a mark off.
  enemy.SunfireHit(Tower());
  EXPECT_TRUE(enemy.tobrinMark);
}

// ---- malformed remote calls ----

TEST_F(DamageTest, RemoteDebuffCallsRefuseBadValues) {
  EnemyBase& enemy = Spawn();
  const auto before = enemy.debuff;
  enemy.SetDebuff(3, 10.0f);
  enemy.SetDebuff(-1, 10.0f);
  // Kinds 0 and 1 are valid, so here the value alone is the reason to refuse. NaN fails every
  // comparison and an infinite timer would never run out.
  enemy.SetDebuff(0, std::numeric_limits<float>::quiet_NaN());
  enemy.SetDebuff(1, std::numeric_limits<float>::infinity());
  EXPECT_EQ(enemy.debuff, before);
  enemy.SetDebuff(1, 10.0f);
  EXPECT_FLOAT_EQ(enemy.debuff[1], 10.0f);

  const std::string walk = enemy.selfAnimator->currentState();
  // The animation speed divides by the duration, so 0 has no usable result and a negative one
  // would give a negative speed.
  for (float bad : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    enemy.Airborn(bad);
    EXPECT_EQ(enemy.selfAnimator->currentState(), walk);
  }
  enemy.Airborn(60.0f);
  EXPECT_EQ(enemy.selfAnimator->currentState(), "Airborne");
  EXPECT_FLOAT_EQ(enemy.selfAnimator->GetFloat("Speed"), 0.5f);

  // By name, as the other player's calls arrive: arguments of the wrong kind are refused too.
  std::vector<engine::Value> wrong{std::string("x"), 1.0f};
  EXPECT_FALSE(e.CallMethod(enemy, "SetDebuff", wrong));
  std::vector<engine::Value> stun{0, 45.0f};
  EXPECT_TRUE(e.CallMethod(enemy, "SetDebuff", stun));
  EXPECT_FLOAT_EQ(enemy.debuff[0], 45.0f);
}

}  // namespace
}  // namespace enemy_test
