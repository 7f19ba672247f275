// The enemy: creation, the walk along the path, children, death and rewards, the jungle
// escape, the kill texts, the stream and the remote calls.
#include <cmath>
#include <limits>

#include "enemy_fixture.h"
#include "engine/network.h"

namespace enemy_test {
namespace {

using EnemyTest = Battle;

TEST_F(EnemyTest, CreationPreparesTheEnemy) {
  auto t = MakeEnemyTemplate("Mother", 80, 0.02f);
  t->GetComponent<EnemyBase>()->spawnCount = core::MaskedInt::FromStored(3);  // plain
  EnemyBase& enemy = Spawn(Vec3{1.0f, 2.0f, 0.0f}, t);
  EXPECT_EQ(enemy.gameObject().name(), "Enemy");
  EXPECT_EQ(enemy.HP(), 80);
  EXPECT_EQ(enemy.Index(), -1);
  EXPECT_FLOAT_EQ(enemy.lifeTime, 1800.0f);
  EXPECT_FLOAT_EQ(enemy.speed, 0.6f);
  EXPECT_EQ(enemy.SpawnCount(), 3);
  EXPECT_FLOAT_EQ(enemy.spawnCoolTimer, 10.0f);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(enemy.DebuffActive(i));
  ASSERT_EQ(enemy.selfSpriteRenderers.size(), 2u);
  EXPECT_EQ(enemy.selfSpriteRenderers[0]->gameObject().name(), "Body");
  EXPECT_EQ(enemy.selfSpriteRenderers[1]->gameObject().name(), "Part");
  EXPECT_TRUE(enemy.selfCollider && enemy.selfRigidbody2D && enemy.selfAnimator);
  ASSERT_EQ(m->Enemys().size(), 1u);
  EXPECT_TRUE(engine::Same(m->Enemys()[0], &enemy.gameObject()));
  EXPECT_EQ(enemy.targetPos, (Vec3{1.0f, 2.0f, 0.0f}));
}

TEST_F(EnemyTest, MovementAlongItsDirectionUnderSlowCardAndMastery) {
  struct Case {
    const char* what;
    Direction direction;
    bool slow;
    int card;
    int mastery2;
    Vec3 perSecond;  // expected movement in one second
  };
  const float v = 1.5f;  // 0.05 per tick
  const Case cases[] = {
      {"left", Direction::Left, false, -1, 0, {-v, 0, 0}},
      {"right", Direction::Right, false, -1, 0, {v, 0, 0}},
      {"top", Direction::Top, false, -1, 0, {0, v, 0}},
      {"bottom", Direction::Bottom, false, -1, 0, {0, -v, 0}},
      {"slowed", Direction::Right, true, -1, 0, {v * 0.3f, 0, 0}},
      {"card 9", Direction::Right, false, 9, 0, {v * 0.7f, 0, 0}},
      {"mastery 2 at 5", Direction::Right, false, -1, 5, {v * 0.9f, 0, 0}},
      {"all three", Direction::Right, true, 9, 5, {v * 0.3f * 0.7f * 0.9f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m->SetCurrentCard(c.card);
    SetMastery(2, c.mastery2);
    EnemyBase& enemy = Spawn();
    enemy.direction = c.direction;
    if (c.slow) enemy.debuff[EnemyBase::kSlow] = 100.0f;
    e.StepFixed(30);
    const Vec3 p = enemy.transform().position();
    EXPECT_NEAR(p.x, c.perSecond.x, 1e-4f);
    EXPECT_NEAR(p.y, c.perSecond.y, 1e-4f);
    e.Destroy(&enemy.gameObject());
    e.StepFixed(1);
  }
}

TEST_F(EnemyTest, StunnedOrAirborneEnemiesStandStill) {
  for (int timer : {EnemyBase::kStun, EnemyBase::kAirborne}) {
    EnemyBase& enemy = Spawn();
    enemy.debuff[static_cast<size_t>(timer)] = 15.0f;
    e.StepFixed(15);
    EXPECT_EQ(enemy.transform().position(), Vec3{});
    e.StepFixed(2);  // the timer has run out
    EXPECT_LT(enemy.transform().position().y, 0.0f);
  }
  // The battle held: nothing moves, no timer runs.
  EnemyBase& enemy = Spawn();
  enemy.debuff[EnemyBase::kSlow] = 10.0f;
  m->gameOver = true;
  e.StepFixed(10);
  EXPECT_EQ(enemy.transform().position(), Vec3{});
  EXPECT_FLOAT_EQ(enemy.debuff[EnemyBase::kSlow], 10.0f);
}

// A square loop as the battle lays it out: enemies come down onto point 0 in the middle of the
// top edge, then go round the corners 1 to 4 clockwise; point 4 (the last) turns them back
// toward point 1, past point 0.
class PathTest : public Battle {
 protected:
  void SetUp() override {
    AddPathPoint(0, {1, 0, 0}, Look::Right, Direction::Right);
    AddPathPoint(1, {2, 0, 0}, Look::Right, Direction::Bottom);
    AddPathPoint(2, {2, -2, 0}, Look::Left, Direction::Left);
    AddPathPoint(3, {0, -2, 0}, Look::Left, Direction::Top);
    AddPathPoint(4, {0, 0, 0}, Look::Right, Direction::Right);
    m->SetLastPath(4);
  }
  // Steps until the enemy's index changes (at most `frames` frames); the new index.
  int NextIndex(EnemyBase& enemy, int frames = 200) {
    const int from = enemy.Index();
    for (int i = 0; i < frames && enemy.Index() == from; ++i) e.StepFixed(1);
    return enemy.Index();
  }
};

TEST_F(PathTest, EnemyTurnsAtEachPointAndKeepsLooping) {
  EnemyBase& enemy = Spawn({1, 1.5f, 0});
  engine::GameObject* body = enemy.transform().GetChild(1);
  const core::Global& g = core::G(e);
  EXPECT_EQ(NextIndex(enemy), 0);
  EXPECT_EQ(enemy.direction, Direction::Right);
  EXPECT_TRUE(body->transform().rotation().SameAs(g.zeroRotation));
  EXPECT_EQ(NextIndex(enemy), 1);
  EXPECT_EQ(enemy.direction, Direction::Bottom);
  EXPECT_EQ(NextIndex(enemy), 2);
  EXPECT_EQ(enemy.look, Look::Left);
  EXPECT_TRUE(body->transform().rotation().SameAs(g.reverseRotation));
  EXPECT_EQ(NextIndex(enemy), 3);
  // The last point completes the lap: the next expected point is 1 again.
  EXPECT_EQ(NextIndex(enemy), 0);
  EXPECT_EQ(enemy.direction, Direction::Right);
  EXPECT_EQ(enemy.look, Look::Right);
  EXPECT_EQ(NextIndex(enemy), 1);  // point 0 is passed again on the way and ignored
  EXPECT_EQ(NextIndex(enemy), 2);
  EXPECT_EQ(NextIndex(enemy), 3);
  EXPECT_EQ(NextIndex(enemy), 0);
  EXPECT_FALSE(m->gameOver);
  EXPECT_FALSE(enemy.dead);
}

TEST_F(PathTest, PointsOutOfTurnAreIgnored) {
  // Dropped onto the path at point 2, walking down: nothing turns it until point 0.
  EnemyBase& enemy = Spawn({2, -1.5f, 0});
  e.StepFixed(60);
  EXPECT_EQ(enemy.Index(), -1);
  EXPECT_EQ(enemy.direction, Direction::Bottom);
}

TEST_F(PathTest, JungleMonstersOnlyEverTurnAtPointZero) {
  EnemyBase& enemy = Spawn({1, 1.5f, 0});
  enemy.jungle = true;
  e.StepFixed(60);
  EXPECT_EQ(enemy.direction, Direction::Right);  // turned at point 0 ...
  EXPECT_EQ(enemy.Index(), -1);                  // ... and expects point 0 again
  e.StepFixed(60);                               // walks on right past point 1
  EXPECT_EQ(enemy.direction, Direction::Right);
  EXPECT_GT(enemy.transform().position().x, 2.5f);
}

TEST_F(PathTest, BossCompletingALapLosesTheRun) {
  auto t = MakeEnemyTemplate("Boss", 100, 0.05f);
  t->GetComponent<EnemyBase>()->boss = true;
  EnemyBase& boss = Spawn({1, 1.5f, 0}, t);
  for (int i = 0; i < 4; ++i) NextIndex(boss);
  EXPECT_EQ(boss.Index(), 3);
  EXPECT_FALSE(m->gameOver);
  EXPECT_EQ(NextIndex(boss), 0);
  EXPECT_TRUE(m->gameOver);
  EXPECT_EQ(e.timeScale(), 0.0f);
}

TEST_F(EnemyTest, ChildThatFillsTheFieldLosesTheRun) {
  auto child = MakeEnemyTemplate("Child", 100, 0.05f);
  auto t = MakeEnemyTemplate("Divider", 100, 0.05f);
  auto& te = *t->GetComponent<EnemyBase>();
  te.divide = true;
  te.spawnObject = Handle<GameObject>(child);
  te.spawnCount = core::MaskedInt::FromStored(3);
  EnemyBase& divider = Spawn({}, t);
  FillField(EnemyBase::kEnemyLimit);  // 39 others and the divider
  divider.Die();                      // off the field: 39, then the first child makes 40
  EXPECT_TRUE(m->gameOver);
  EXPECT_EQ(TraceTexts("enemyText", "40/40"), 1);
  EXPECT_EQ(m->Enemys().size(), 42u);  // the death still brings all its children
}

TEST_F(EnemyTest, LastBossDeathClearsTheStage) {
  auto t = MakeEnemyTemplate("LastBoss", 100, 0.05f);
  t->GetComponent<EnemyBase>()->lastBoss = true;
  EnemyBase& last = Spawn({}, t);
  m->SetLevel(40);
  last.Die();
  EXPECT_TRUE(m->gameOver);
  EXPECT_EQ(e.timeScale(), 0.0f);
}

// ---- children ----

TEST_F(EnemyTest, MotherSpawnsChildrenThatTakeItsPlaceOnThePath) {
  auto child = MakeEnemyTemplate("Child", 100, 0.05f);
  auto bossChild = MakeEnemyTemplate("BossChild", 100, 0.05f);
  bossChild->GetComponent<EnemyBase>()->boss = true;
  bossChild->GetComponent<EnemyBase>()->magician = true;
  auto mother = MakeEnemyTemplate("Mother", 500, 0.0f);
  auto& me = *mother->GetComponent<EnemyBase>();
  me.mother = true;
  me.spawnObject = Handle<GameObject>(child);
  me.spawnCount = core::MaskedInt::FromStored(2);
  me.spawnCooldown = 1.0f;
  // Past a table of 2 rows at level 13: n = 11, k = 1.
  m->levels.resize(2);
  m->SetLevel(13);

  EnemyBase& parent = Spawn({3, 4, 0}, mother);
  parent.SetIndex(2);
  parent.look = Look::Right;
  parent.direction = Direction::Top;
  e.StepFixed(29);  // not yet a second
  EXPECT_EQ(m->Enemys().size(), 1u);
  e.StepFixed(2);
  ASSERT_EQ(m->Enemys().size(), 3u);
  EXPECT_EQ(TraceTexts("enemyText", "3/40"), 1);
  for (size_t i = 1; i < 3; ++i) {
    auto* c = m->Enemys()[i]->GetComponent<EnemyBase>();
    EXPECT_EQ(c->gameObject().name(), "Enemy");
    EXPECT_EQ(c->maxHp, 211);  // trunc(100 x (1 + (0.1 + 0.01 / 10 x 1) x 11))
    EXPECT_EQ(c->HP(), 211);
    EXPECT_EQ(c->DebuffValdoon(), 13);
    EXPECT_EQ(c->Index(), 2);
    EXPECT_EQ(c->look, Look::Right);
    EXPECT_EQ(c->direction, Direction::Top);
  }
  EXPECT_GT(parent.spawnCoolTimer, 0.9f);  // the cooldown starts again

  // A boss child takes the boss coefficients, a magician the full tolerance.
  parent.spawnObject = Handle<GameObject>(bossChild);
  parent.SpawnChild();
  auto* b = m->Enemys().back()->GetComponent<EnemyBase>();
  EXPECT_EQ(b->maxHp, 155);  // trunc(100 x (1 + (0.05 + 0.005 / 10 x 1) x 11))
  EXPECT_EQ(b->DebuffValdoon(), 100);
  EXPECT_NEAR(core::PastTableHpFactor(111, 100, 0.1f, 0.01f), 2.111f, 1e-5f);
  EXPECT_NEAR(core::PastTableHpFactor(105, 100, 0.05f, 0.005f), 1.25f, 1e-5f);
}

TEST_F(EnemyTest, PositionAdjustSpreadsTheSpriteTwiceAsFarAsTheCollider) {
  EnemyBase& enemy = Spawn();
  enemy.speed = 0.0f;
  enemy.StartRoutine(enemy.PositionAdjust(Vec3{1.0f, -0.5f, 0.0f}, 0.0f));
  e.StepFixed(10);
  const Vec3 p = enemy.transform().position();
  EXPECT_NEAR(p.x, 0.2f, 0.034f);
  EXPECT_NEAR(p.y, -0.1f, 0.017f);
  EXPECT_NEAR(enemy.selfCollider->offset.x, -p.x / 2.0f, 1e-5f);
  EXPECT_NEAR(enemy.selfCollider->offset.y, -p.y / 2.0f, 1e-5f);
  e.StepFixed(10);
  EXPECT_EQ(enemy.transform().position(), p);  // it has ended
}

// ---- death ----

TEST_F(EnemyTest, DeathPaysItsRewardsInOrderAndLeavesTheAnimation) {
  auto item = engine::Engine::NewTemplate("Item0");
  templates.push_back(item);
  for (int i = 0; i < 5; ++i) m->items.emplace_back(item);
  m->watingPositions = e.CreateObject("watingPositions");
  m->watingPositions->transform().SetPosition({1, -4, 0});
  auto show = e.CreateObject("special1");
  auto banner = std::make_shared<engine::AnimatorController>();
  banner->states.resize(2);
  banner->states[0].name = "Idle";
  banner->states[1].name = "Show";
  auto& bannerAnimator = show->AddComponent<engine::Animator>();
  bannerAnimator.SetController(banner);
  m->specialNotices = {{}, Handle<engine::Animator>(&bannerAnimator)};
  auto child = MakeEnemyTemplate("Child", 100, 0.05f);
  SetMastery(5, 2);

  auto t = MakeEnemyTemplate("Boss", 100, 0.05f);
  auto& te = *t->GetComponent<EnemyBase>();
  te.boss = te.drop = te.divide = true;
  te.spawnObject = Handle<GameObject>(child);
  te.spawnCount = core::MaskedInt::FromStored(3);
  EnemyBase& boss = Spawn({0, 0, 0}, t);
  boss.Die();

  EXPECT_TRUE(boss.dead);
  EXPECT_EQ(Played("dieSound"), 1);
  EXPECT_EQ(m->Gold(), 4);
  EXPECT_EQ(TraceTexts("notice0", "승전보 : 4골드 획득."), 1);
  EXPECT_EQ(TraceTexts("notice1", "아이템을 발견했다."), 1);
  EXPECT_EQ(Played("dropSound"), 1);
  auto items = e.FindAll("Item0");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->transform().position(), (Vec3{1, -4, -1.6f}));
  // Off the list first ("0/40"), then the three children come in.
  EXPECT_EQ(TraceTexts("enemyText", "0/40"), 1);
  EXPECT_EQ(TraceTexts("enemyText", "3/40"), 1);
  EXPECT_EQ(m->Enemys().size(), 3u);
  EXPECT_TRUE(boss.selfAnimator->GetBool("Die"));
  EXPECT_EQ(bannerAnimator.currentState(), "Show");
  const auto collider = boss.selfCollider;
  const auto body = boss.selfRigidbody2D;
  const auto animator = boss.selfAnimator;

  boss.Die();  // a second death does nothing
  EXPECT_EQ(m->Gold(), 4);
  EXPECT_EQ(m->Enemys().size(), 3u);
  e.StepFixed(1);
  EXPECT_TRUE(boss.gone());
  EXPECT_TRUE(collider->gone());
  EXPECT_TRUE(body->gone());
  EXPECT_EQ(animator->currentState(), "Die");
}

TEST_F(EnemyTest, JungleMonsterDiesWithItsOwnSoundAndFreesTheWaitingArea) {
  auto so = e.CreateObject("soundObject");
  m->soundObject = Handle<core::SoundObject>(&so->AddComponent<core::SoundObject>());
  m->soundObject->jungleSounds = {Sound("jungle0"), {}, Sound("jungle2")};
  for (int sound : {2, 1, 7}) {  // an empty element and one past the list play nothing
    EnemyBase& enemy = Spawn();
    enemy.jungle = true;
    enemy.dieSound = sound;
    // The dragon's monster blocks the waiting area until it dies.
    m->wating.assign(3, enemy.gameObject().handle());
    enemy.Die();
    for (const auto& place : m->wating) EXPECT_TRUE(place.empty());
  }
  EXPECT_EQ(Played("jungle2"), 1);
  EXPECT_EQ(Played("jungle0"), 0);
  EXPECT_EQ(Played("dieSound"), 0);
}

TEST_F(EnemyTest, KillTextsCreditOnlyPlayerOneOrTwo) {
  m->kill = {0, 1233};
  EnemyBase& a = Spawn();
  a.Die(1);
  EXPECT_EQ(m->kill[1], 1234);
  EXPECT_EQ(m->multiKillText[1]->text(), "2P: 1,234");
  a.Die(0);  // already dead: counted once, for the first caller
  EXPECT_EQ(m->kill[0], 0);

  EnemyBase& b = Spawn();
  std::vector<engine::Value> bad{5};
  EXPECT_TRUE(e.CallMethod(b, "Die", bad));
  EXPECT_TRUE(b.dead);  // the death still runs
  EXPECT_EQ(m->kill, (std::array<int32_t, 2>{0, 1234}));
  EnemyBase& c = Spawn();
  std::vector<engine::Value> negative{-1};
  e.CallMethod(c, "Die", negative);
  EXPECT_TRUE(c.dead);
  EXPECT_EQ(m->kill, (std::array<int32_t, 2>{0, 1234}));
}

TEST_F(EnemyTest, TwoPlayerKillGoesThroughTheRemoteDie) {
  m->multi = true;
  auto t = MakeEnemyTemplate("Networked", 10, 0.05f);
  t->AddComponent<engine::NetworkView>();
  EnemyBase& enemy = Spawn({}, t);
  enemy.Hit(Tower(), 1.0f);
  EXPECT_TRUE(enemy.dead);
  EXPECT_EQ(m->kill[0], 1);  // the host owns every enemy: its own kill
  EXPECT_EQ(m->multiKillText[0]->text(), "1P: 1");
}

// ---- the jungle escape ----

TEST_F(EnemyTest, JungleMonsterEscapesOnceAfterSixtySeconds) {
  auto t = MakeEnemyTemplate("Crab", 100, 0.0f);
  t->GetComponent<EnemyBase>()->jungle = true;
  auto text = engine::Engine::NewTemplate("TimeText");
  text->transform().SetParent(t.get(), false);
  t->GetComponent<EnemyBase>()->timeText =
      Handle<engine::TextMesh>(&text->AddComponent<engine::TextMesh>());
  EnemyBase& crab = Spawn({}, t);
  auto object = crab.gameObject().handle();
  m->SetJungleKill(0);

  e.StepFixed(1);
  EXPECT_EQ(crab.timeText->text(), "60");
  e.StepFixed(1798);
  EXPECT_EQ(crab.timeText->text(), "");  // one tick left: 0 seconds shows nothing
  EXPECT_TRUE(object.alive());
  EXPECT_EQ(m->Enemys().size(), 1u);
  e.StepFixed(1);
  EXPECT_FALSE(object.alive());
  EXPECT_TRUE(m->Enemys().empty());
  EXPECT_EQ(TraceTexts("notice0", "바위게가 도망쳤습니다."), 1);
  // A late remote call finds it gone; a repeated one does nothing.
  crab.RemoveJungle();
  e.StepFixed(5);
  int notices = 0;
  for (const auto& l : e.trace().Lines("text"))
    notices += l.find("바위게가 도망쳤습니다.") != std::string::npos;
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(m->JungleKill(), 0);
  EXPECT_EQ(Played("dieSound"), 0);
}

// ---- the stream and the two-player set-up ----

TEST_F(EnemyTest, StreamCarriesPositionRotationTimersAndTimeText) {
  EnemyBase& enemy = Spawn({1, 2, 0});
  enemy.debuff = {5.0f, -1.0f, 2.0f};
  engine::Stream out(true);
  enemy.Serialize(out);
  ASSERT_EQ(out.values().size(), 3u);  // no time text on this one
  EXPECT_EQ(std::get<Vec3>(out.values()[0]), (Vec3{1, 2, 0}));
  EXPECT_EQ(std::get<std::vector<float>>(out.values()[2]), (std::vector<float>{5, -1, 2}));

  EnemyBase& copy = Spawn();
  const engine::Quat turned = core::G(e).reverseRotation;
  auto receive = [&](std::vector<float> timers) {
    engine::Stream in(std::vector<engine::Value>{Vec3{4, 5, 0}, turned, std::move(timers)});
    copy.Serialize(in);
  };
  const auto before = copy.debuff;
  receive({1, 2});
  receive({1, 2, 3, 4});
  receive({1, std::numeric_limits<float>::quiet_NaN(), 3});
  EXPECT_EQ(copy.debuff, before);
  EXPECT_EQ(copy.targetPos, Vec3{});
  receive({7, 8, 9});
  EXPECT_EQ(copy.debuff, (std::array<float, 3>{7, 8, 9}));
  EXPECT_EQ(copy.targetPos, (Vec3{4, 5, 0}));
  EXPECT_TRUE(copy.transform().GetChild(1)->transform().rotation().SameAs(turned));
}

// Two players joined in memory: the host owns the enemy, the second player's champion kills it.
TEST(TwoPlayerEnemy, SecondPlayersKillRunsTheDeathOnBothWithTheTwoPKillText) {
  Player host, guest;
  auto [a, b] = engine::MakeLoopbackPair();
  host.e.network().SetTransport(std::move(a));
  guest.e.network().SetTransport(std::move(b));
  for (Player* p : {&host, &guest}) {
    p->m->multi = true;
    p->enemyTemplate->AddComponent<engine::NetworkView>();
    p->e.RegisterTemplate("Minion", p->enemyTemplate);
  }
  auto rounds = [&](int n) {
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  };
  auto object = host.e.network().Instantiate("Minion", {0, 0, 0}, engine::Quat::Identity());
  auto* mine = object->GetComponent<EnemyBase>();
  mine->SetStaticValuesCall(40, core::MaskedInt::Of(12).stored());
  rounds(2);
  ASSERT_EQ(guest.m->Enemys().size(), 1u);
  auto* copy = guest.m->Enemys()[0]->GetComponent<EnemyBase>();
  EXPECT_EQ(copy->maxHp, 40);
  EXPECT_EQ(copy->HP(), 40);
  EXPECT_EQ(copy->DebuffValdoon(), 12);

  // Only the owner walks; the copy follows the stream.
  rounds(30);
  EXPECT_LT(mine->transform().position().y, -1.0f);
  EXPECT_NEAR(copy->transform().position().y, mine->transform().position().y, 0.5f);
  EXPECT_LT(copy->targetPos.y, -1.0f);

  // The second player's stun and hits reach the host as remote calls.
  guest.tower->SetDamage(25);
  copy->Debuff(guest.Tower(), EnemyBase::kStun, 60.0f);
  copy->Hit(guest.Tower(), 1.0f);
  rounds(1);
  EXPECT_NEAR(mine->debuff[EnemyBase::kStun], 60.0f * 0.88f, 1.5f);
  EXPECT_EQ(mine->HP(), 15);
  // Stunned, it stands still on both sides (the copy by the streamed timers).
  const Vec3 stood = mine->transform().position();
  rounds(10);
  EXPECT_EQ(mine->transform().position(), stood);
  const Vec3 copyStood = copy->transform().position();
  rounds(10);
  EXPECT_EQ(copy->transform().position(), copyStood);
  copy->Hit(guest.Tower(), 1.0f);
  rounds(1);
  for (Player* p : {&host, &guest}) {
    EXPECT_EQ(p->m->kill, (std::array<int32_t, 2>{0, 1}));
    EXPECT_EQ(p->m->multiKillText[1]->text(), "2P: 1");
    EXPECT_TRUE(p->m->Enemys().empty());
  }
  EXPECT_TRUE(mine->dead);
  EXPECT_TRUE(copy->dead);
}

TEST_F(EnemyTest, StaticValuesAreStoredAsReceivedAndABadMaximumIsRefused) {
  EnemyBase& enemy = Spawn();
  const int32_t tolerance = core::MaskedInt::Of(42).stored();
  enemy.SetStaticValuesCall(350, tolerance);  // one player: both apply here
  EXPECT_EQ(enemy.maxHp, 350);
  EXPECT_EQ(enemy.HP(), 350);
  EXPECT_EQ(enemy.DebuffValdoon(), 42);
  for (int32_t bad : {0, -10}) {
    enemy.SetStaticValues(bad, core::MaskedInt::Of(7).stored());
    EXPECT_EQ(enemy.maxHp, 350);
    EXPECT_EQ(enemy.DebuffValdoon(), 42);
  }
  enemy.SetHP(175);
  EXPECT_FLOAT_EQ(enemy.hpMask->transform().localScale().x, 0.5f);
}

}  // namespace
}  // namespace enemy_test
