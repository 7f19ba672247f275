#include "core/tower_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "champions/champion_base.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "engine/animation.h"
#include "engine/network.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

using namespace core;
using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::Quat;
using engine::Vec3;

namespace {

std::shared_ptr<const engine::AnimatorController> SwingController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Swings";
  for (const char* n : {"Idle", "Attack", "Skill", "Ultimate"}) {
    engine::AnimState s;
    s.name = n;
    s.length = 0.1f;
    s.loop = true;
    c->states.push_back(s);
  }
  c->defaultState = "Idle";
  return c;
}

// A piece as a template holds it: plain stats, the three children (range circle, grade tile
// with its badge, body), a network identity and an animator with the swing states.
std::shared_ptr<GameObject> PieceTemplate(int32_t cooldown = 3, float range = 2.0f) {
  auto t = Engine::NewTemplate("Piece");
  t->AddComponent<engine::NetworkView>();
  // A champion class: the attack cycle is theirs (a plain TowerBase never swings).
  TowerBase& tower = t->AddComponent<champions::ChampionBase>();
  tower.damage.SetStored(10);
  tower.bossDamage.SetStored(4);
  tower.critical.SetStored(15);
  tower.criticalDamage.SetStored(150);
  tower.attackCooldown.SetStored(cooldown);
  tower.grade.SetStored(2);
  tower.attackRange = range;
  tower.champ = Champion::Kestor;
  t->AddComponent<engine::Animator>().SetController(SwingController());
  for (const char* n : {"Range", "Tile", "Body"}) {
    auto child = Engine::NewTemplate(n);
    child->transform().SetParent(t.get(), false);
  }
  auto badge = Engine::NewTemplate("TierBadge");
  badge->AddComponent<engine::SpriteRenderer>();
  badge->SetActive(false);
  badge->transform().SetParent(t->transform().GetChild(1), false);
  return t;
}

// A battle manager that registers itself; its set-up never runs (disabled before its first
// frame), so the battle is neither paused nor online unless a test says so.
match::IngameManager& MakeManager(Engine& e) {
  auto o = e.CreateObject("IngameManager");
  auto& m = o->AddComponent<match::IngameManager>();
  m.SetEnabled(false);
  return m;
}

struct Foe {
  float x = 0, y = 0;
  int32_t hp = 100;
  char kind = 'n';  // n normal, b boss, j jungle, s semi-boss
};

// An enemy standing still at (x, y); it joins the manager's enemy list when it is created.
EnemyBase& MakeEnemy(Engine& e, const Foe& f) {
  auto t = Engine::NewTemplate("EnemyTemplate");
  auto& enemy = t->AddComponent<EnemyBase>();
  enemy.maxHp = f.hp;
  enemy.boss = f.kind == 'b';
  enemy.jungle = f.kind == 'j';
  enemy.semiBoss = f.kind == 's';
  t->transform().SetPosition({f.x, f.y, 0});
  e.Adopt(t);
  return enemy;
}

TowerBase& MakePiece(Engine& e, const std::shared_ptr<GameObject>& tmpl, bool assign = true,
                     Vec3 at = {}) {
  auto o = e.Instantiate(*tmpl, at, Quat::Identity());
  auto* tower = o->GetComponent<TowerBase>();
  tower->assign = assign;
  return *tower;
}

// The swing states played so far, one letter each (A, S, U, 1, 2, 3), in order.
std::string Swings(Engine& e) {
  std::string out;
  for (const std::string& line : e.trace().Lines("anim")) {
    for (auto [name, letter] : {std::pair{"\"Attack\"", 'A'}, std::pair{"\"Skill\"", 'S'},
                                std::pair{"\"Ultimate\"", 'U'}})
      if (line.find(name) != std::string::npos) out += letter;
  }
  return out;
}

TEST(TowerBase, CreationMasksStatsAndPreparesThePiece) {
  Engine e;
  auto tmpl = PieceTemplate(30, 2.5f);
  TowerBase& tower = MakePiece(e, tmpl);
  EXPECT_EQ(tower.gameObject().name(), "Tower");
  EXPECT_EQ(tower.Damage(), 10);
  EXPECT_EQ(tower.BossDamage(), 4);
  EXPECT_EQ(tower.Critical(), 15);
  EXPECT_EQ(tower.CriticalDamage(), 150);
  EXPECT_EQ(tower.AttackCooldown(), 30);
  EXPECT_EQ(tower.Grade(), 2);
  EXPECT_EQ(tower.SkillDelay(), 1);
  EXPECT_EQ(tower.SynergyDamage(), 0);
  EXPECT_EQ(tower.SkillCooldownReduce(), 0);
  EXPECT_EQ(tower.tempAttackRange, 2.5f);
  EXPECT_TRUE(Same(tower.selfAnimator, tower.GetComponent<engine::Animator>()));
  EXPECT_EQ(tower.weapon, nullptr);  // alone: no stand-in item
  // The synergy pass may count into it before the first frame: 130 masked zeros at once.
  ASSERT_EQ(tower.synergyState.size(), 130u);
  for (size_t i = 0; i < 130; ++i) ASSERT_EQ(tower.synergyState.Get(i), 0);
  tower.synergyState.Increment(17);
  e.StepFixed();
  EXPECT_EQ(tower.synergyState.Get(17), 1);  // the first frame keeps what was counted

  // A copy of a masked piece is not masked twice.
  auto copy = e.Instantiate(tower.gameObject(), {}, Quat::Identity());
  EXPECT_EQ(copy->GetComponent<TowerBase>()->Damage(), 10);
  // The attack delay never falls below its floor.
  tower.SetAttackDelay(-1e9f);
  EXPECT_EQ(tower.AttackDelay(), -196682.0f);
}

TEST(TowerBase, TheCycleSchedulesSkillAndUltimateByTheReduction) {
  const struct {
    int32_t reduction;
    std::string swings;
  } cases[] = {
      {0, "AAAASAAAAUAAAASAAAAU"},
      {1, "AAASAAAUAAASAAAU"},
      {2, "AASAAUAASAAU"},
      {4, "SUSUSUSU"},
      {5, "UUUUUU"},
      {9, "UUUUUU"},
  };
  for (const auto& c : cases) {
    Engine e;
    e.trace().SetKeep(true);
    MakeManager(e);
    MakeEnemy(e, {1, 0});
    TowerBase& tower = MakePiece(e, PieceTemplate(3));
    tower.SetSkillCooldownReduce(c.reduction);
    // One swing every 3 ticks, the first on frame 0.
    e.StepFixed(static_cast<int>(c.swings.size()) * 3);
    EXPECT_EQ(Swings(e), c.swings) << "reduction " << c.reduction;
  }
}

TEST(TowerBase, TheDelayFollowsTheAttackSpeedBonus) {
  Engine e;
  e.trace().SetKeep(true);
  MakeManager(e);
  MakeEnemy(e, {1, 0});
  TowerBase& tower = MakePiece(e, PieceTemplate(30));
  tower.SetSynergyAttackCooldown(50);
  e.StepFixed();
  ASSERT_EQ(Swings(e), "A");
  EXPECT_FLOAT_EQ(tower.AttackDelay(), 19.0f);  // 30 / 1.5 = 20 ticks, less this frame's tick
  EXPECT_TRUE(tower.tempTarget == tower.target);
  // The speed bonus divides as integers: below 100 percent the animation runs at 1.1.
  EXPECT_FLOAT_EQ(tower.selfAnimator->GetFloat("Speed"), 1.1f);
  e.StepFixed(19);
  EXPECT_EQ(Swings(e), "A");
  e.StepFixed();
  EXPECT_EQ(Swings(e), "AA");  // 20 frames after the first

  tower.SetSynergyAttackCooldown(150);
  e.StepFixed(20);
  EXPECT_FLOAT_EQ(tower.selfAnimator->GetFloat("Speed"), 2.1f);
}

TEST(TowerBase, NoSwingWithoutARealTargetOnTheBoardOrWhilePaused) {
  Engine e;
  e.trace().SetKeep(true);
  auto& manager = MakeManager(e);
  EnemyBase& enemy = MakeEnemy(e, {1, 0});
  TowerBase& tower = MakePiece(e, PieceTemplate(3));
  e.StepFixed();
  ASSERT_EQ(Swings(e), "A");

  // Paused: nothing runs, the delay stands.
  manager.gameOver = true;
  float delay = tower.AttackDelay();
  e.StepFixed(10);
  EXPECT_EQ(Swings(e), "A");
  EXPECT_EQ(tower.AttackDelay(), delay);
  manager.gameOver = false;

  // Back to the waiting area: the target stays, no swing starts, the delay keeps falling.
  tower.assign = false;
  e.StepFixed(30);
  EXPECT_EQ(Swings(e), "A");
  EXPECT_TRUE(Same(tower.target, &enemy.gameObject()));
  EXPECT_LT(tower.AttackDelay(), -20.0f);

  // A dying enemy keeps its object but not its enemy component: no target.
  tower.assign = true;
  Handle<GameObject> dying = enemy.gameObject().handle();
  dying->RemoveComponent(&enemy);
  tower.target = dying;
  float before = tower.AttackDelay();
  e.StepFixed();
  EXPECT_EQ(Swings(e), "A");
  EXPECT_FLOAT_EQ(tower.AttackDelay(), before - 1.0f);
}

TEST(TowerBase, PlayAnimationPlaysOnlyTheSwingStatesThePieceHas) {
  Engine e;
  e.trace().SetKeep(true);
  TowerBase& tower = MakePiece(e, PieceTemplate());
  e.StepFixed();
  for (const char* refused : {"Idle", "Skill2", "Die", ""}) {
    engine::Value arg = std::string(refused);
    e.CallMethod(tower.gameObject(), "PlayAnimation", {&arg, 1}, "rpc");
  }
  EXPECT_EQ(Swings(e), "");
  EXPECT_EQ(tower.selfAnimator->currentState(), "Idle");
  engine::Value arg = std::string("Ultimate");
  EXPECT_TRUE(e.CallMethod(tower.gameObject(), "PlayAnimation", {&arg, 1}, "rpc"));
  EXPECT_EQ(tower.selfAnimator->currentState(), "Ultimate");
}

// The target chosen by one search of a piece at the origin with range 2.
struct Search {
  std::unique_ptr<Engine> e = std::make_unique<Engine>();
  std::vector<EnemyBase*> enemies;
  TowerBase* tower = nullptr;
  explicit Search(const std::vector<Foe>& foes, Vec3 at = {}) {
    MakeManager(*e);
    for (const Foe& f : foes) enemies.push_back(&MakeEnemy(*e, f));
    tower = &MakePiece(*e, PieceTemplate(1000, 2.0f), true, at);
    e->StepFixed();  // the first frame runs the first search
  }
  int Chosen() const {
    for (size_t i = 0; i < enemies.size(); ++i)
      if (Same(tower->target, &enemies[i]->gameObject())) return static_cast<int>(i);
    return -1;
  }
};

TEST(TowerBase, TheSearchPrefersClassesThenNearerAndWeakerEnemies) {
  const struct {
    const char* what;
    std::vector<Foe> foes;
    int chosen;
    float distance;
  } cases[] = {
      {"jungle at R + 0.2 counts as in range", {{2.2f, 0, 100, 'j'}}, 0, 1.95f},
      {"normal at R + 0.2 is out of range", {{2.2f, 0}}, -1, 100.0f},
      {"nearer first: the farther weaker one is not nearer",
       {{1.0f, 0, 200}, {1.5f, 0, 50}},
       0,
       1.0f},
      {"farther weaker first: the nearer one is not weaker",
       {{1.5f, 0, 50}, {1.0f, 0, 200}},
       0,
       1.5f},
      {"an equal HP keeps the current target", {{1.5f, 0, 80}, {1.0f, 0, 80}}, 0, 1.5f},
      {"a boss takes over and keeps the distance", {{1.0f, 0}, {1.8f, 0, 500, 'b'}}, 1, 1.0f},
      {"a nearer weaker second boss replaces the first",
       {{1.0f, 0}, {1.8f, 0, 500, 'b'}, {0.5f, 0, 400, 'b'}},
       2,
       0.5f},
      {"a second boss not nearer than that distance does not",
       {{1.0f, 0}, {1.8f, 0, 500, 'b'}, {1.2f, 0, 400, 'b'}},
       1,
       1.0f},
      {"a second boss with more HP does not",
       {{1.0f, 0}, {1.8f, 0, 500, 'b'}, {0.5f, 0, 600, 'b'}},
       1,
       1.0f},
      {"a jungle enemy yields to a boss", {{1.8f, 0, 500, 'b'}, {0.5f, 0, 1, 'j'}}, 0, 1.8f},
      {"a normal enemy yields to a semi-boss", {{1.8f, 0, 500, 's'}, {0.5f, 0, 1}}, 0, 1.8f},
      {"a semi-boss takes over from a normal one", {{0.5f, 0, 1}, {1.8f, 0, 500, 's'}}, 1, 0.5f},
      {"a jungle enemy takes over from a semi-boss",
       {{0.5f, 0, 1, 's'}, {2.1f, 0, 500, 'j'}},
       1,
       0.5f},
  };
  for (const auto& c : cases) {
    Search s(c.foes);
    EXPECT_EQ(s.Chosen(), c.chosen) << c.what;
    EXPECT_FLOAT_EQ(s.tower->targetDistance, c.distance) << c.what;
  }
}

TEST(TowerBase, ThePieceFacesItsTargetWithRangeAndTileUnturned) {
  const Global defaults;
  {
    Search above({{0, 1.5f}});  // straight above: equal x
    ASSERT_EQ(above.Chosen(), 0);
    EXPECT_TRUE(above.tower->transform().rotation().SameAs(defaults.zeroRotation));
  }
  Search left({{-1.0f, 0.5f}});
  ASSERT_EQ(left.Chosen(), 0);
  auto& t = left.tower->transform();
  EXPECT_TRUE(t.rotation().SameAs(defaults.reverseRotation));
  EXPECT_TRUE(t.GetChild(0)->transform().rotation().SameAs(defaults.zeroRotation));
  EXPECT_TRUE(t.GetChild(1)->transform().rotation().SameAs(defaults.zeroRotation));
  EXPECT_TRUE(t.GetChild(2)->transform().rotation().SameAs(defaults.reverseRotation));

  // The search repeats every 0.3 s: an enemy that walks in is found at the next one.
  EnemyBase& late = MakeEnemy(*left.e, {1.0f, 0, 1});
  left.e->StepFixed(8);
  EXPECT_FALSE(Same(left.tower->target, &late.gameObject()));
  left.e->StepFixed();
  EXPECT_TRUE(Same(left.tower->target, &late.gameObject()));
  EXPECT_TRUE(t.rotation().SameAs(defaults.zeroRotation));
}

TEST(TowerBase, AWaitingPieceKeepsItsTargetButNeverSearchesOrSwings) {
  Search s({{1.0f, 0}});
  ASSERT_EQ(s.Chosen(), 0);
  s.tower->assign = false;
  s.tower->SetAttackDelay(0);
  s.e->trace().SetKeep(true);
  MakeEnemy(*s.e, {0.5f, 0, 1});  // nearer and weaker, but the piece does not look
  s.e->StepFixed(30);
  EXPECT_EQ(s.Chosen(), 0);
  EXPECT_EQ(Swings(*s.e), "");
}

// The stream of a piece with some of everything set, as its owner writes it.
std::vector<engine::Value> OwnerStream(Engine& e) {
  TowerBase& owner = MakePiece(e, PieceTemplate(30));
  owner.SetSynergyDamage(7);
  owner.SetSpecialEffect(2);
  owner.synergyState.Set(12, 3);
  owner.transform().SetPosition({1, 2, -0.05f});
  owner.transform().SetRotation(Global().reverseRotation);
  owner.selfAnimator->SetFloat("Speed", 2.1f);
  owner.weapon = std::make_shared<Item>();
  owner.weapon->kind = ItemKind::KramenChallenge;
  owner.weapon->tier = 2;
  owner.weapon->SetDamage(20);
  owner.weapon->SetAttackSpeed(15);
  owner.weapon->decription = "공격력 증가";
  engine::Stream out(true);
  owner.Serialize(out);
  return out.values();
}

TEST(TowerBase, TheStreamCarriesTheWholeState) {
  Engine e;
  std::vector<engine::Value> values = OwnerStream(e);
  ASSERT_EQ(values.size(), 29u);
  // Stats travel unmasked, the synergy counts as stored.
  EXPECT_EQ(std::get<int32_t>(values[0]), 10);
  EXPECT_EQ(std::get<int32_t>(values[6]), 7);
  EXPECT_EQ(std::get<std::vector<int32_t>>(values[20])[12], 3 ^ kKeyValue);

  TowerBase& copy = MakePiece(e, PieceTemplate(5), false);
  engine::Stream in(values);
  copy.Serialize(in);
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(copy.AttackCooldown(), 30);
  EXPECT_EQ(copy.SynergyDamage(), 7);
  EXPECT_EQ(copy.SpecialEffect(), 2);
  EXPECT_EQ(copy.synergyState.Get(12), 3);
  EXPECT_EQ(copy.transform().position(), Vec3(1, 2, -0.05f));
  EXPECT_TRUE(copy.transform().rotation().SameAs(Global().reverseRotation));
  EXPECT_FLOAT_EQ(copy.selfAnimator->GetFloat("Speed"), 2.1f);
  ASSERT_NE(copy.weapon, nullptr);
  EXPECT_EQ(copy.weapon->kind, ItemKind::KramenChallenge);
  EXPECT_EQ(copy.weapon->Damage(), 20);
  EXPECT_EQ(copy.weapon->AttackSpeed(), 15);
  EXPECT_EQ(copy.weapon->decription, "공격력 증가");
  GameObject* badge = copy.transform().GetChild(1)->transform().GetChild(0);
  EXPECT_TRUE(badge->activeSelf());
  engine::Color tier2;
  ASSERT_TRUE(TierColor(2, tier2));
  EXPECT_EQ(badge->GetComponent<engine::SpriteRenderer>()->color, tier2);

  // A piece without an item streams the stand-in.
  TowerBase& bare = MakePiece(e, PieceTemplate());
  engine::Stream out(true);
  bare.Serialize(out);
  EXPECT_EQ(std::get<int32_t>(out.values()[21]), 5631);
  EXPECT_EQ(std::get<int32_t>(out.values()[22]), -1);
  EXPECT_EQ(std::get<std::string>(out.values()[28]), "해당 타워는 장착한 아이템이 없습니다.");
}

TEST(TowerBase, AMalformedStreamIsRefused) {
  Engine e;
  const std::vector<engine::Value> good = OwnerStream(e);
  TowerBase& copy = MakePiece(e, PieceTemplate(5), false);
  auto fresh = [&](auto&& change) {
    std::vector<engine::Value> v = good;
    change(v);
    engine::Stream in(std::move(v));
    copy.Serialize(in);
    return in.ok();
  };

  // A value of the wrong type, or a short tick: nothing of it is taken.
  EXPECT_FALSE(fresh([](auto& v) { v[4] = 1.5f; }));
  EXPECT_FALSE(fresh([](auto& v) { v.resize(20); }));
  EXPECT_EQ(copy.AttackCooldown(), 5);
  EXPECT_EQ(copy.weapon, nullptr);

  // Values the panel and the prices divide or index by: a cooldown below 1, a grade outside
  // 1 to 5.
  for (auto [index, value] :
       std::vector<std::pair<int, int32_t>>{{4, 0}, {4, -3}, {5, 0}, {5, 6}}) {
    fresh([index = index, value = value](auto& v) { v[index] = value; });
    EXPECT_EQ(copy.AttackCooldown(), 5) << index << " " << value;
    EXPECT_EQ(copy.weapon, nullptr);
  }

  // Synergy counts of another size keep the old ones; the rest is taken.
  copy.synergyState.Set(3, 9);
  fresh([](auto& v) { v[20] = std::vector<int32_t>(129, kKeyValue); });
  EXPECT_EQ(copy.synergyState.size(), 130u);
  EXPECT_EQ(copy.synergyState.Get(3), 9);
  EXPECT_EQ(copy.AttackCooldown(), 30);

  // An item kind outside the enumeration means no item; the badge stays as it was.
  GameObject* badge = copy.transform().GetChild(1)->transform().GetChild(0);
  badge->SetActive(false);
  for (int32_t kind : {5599, 5632, -1}) {
    fresh([kind](auto& v) { v[21] = kind; });
    ASSERT_NE(copy.weapon, nullptr);
    EXPECT_EQ(copy.weapon->kind, ItemKind::None) << kind;
    EXPECT_EQ(copy.weapon->tier, -1);
    EXPECT_EQ(copy.weapon->Damage(), 0);
    EXPECT_EQ(copy.weapon->decription, "해당 타워는 장착한 아이템이 없습니다.");
    EXPECT_FALSE(badge->activeSelf());
  }
}

// Two players joined in memory, each with a battle manager of a two-player battle.
struct Room {
  Engine host, guest;
  Room() {
    auto [a, b] = engine::MakeLoopbackPair();
    host.network().SetTransport(std::move(a));
    guest.network().SetTransport(std::move(b));
    for (Engine* e : {&host, &guest}) {
      MakeManager(*e).multi = true;
      e->RegisterTemplate("Piece1", PieceTemplate(3));
      e->trace().SetKeep(true);
    }
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      host.StepFixed();
      guest.StepFixed();
    }
  }
};

TEST(TowerBase, TheOtherPlayersCopyFollowsTheOwner) {
  Room room;
  MakeEnemy(room.host, {1, 0});
  auto piece = room.host.network().Instantiate("Piece1", {}, Quat::Identity());
  TowerBase& owner = *piece->GetComponent<TowerBase>();
  owner.assign = true;
  owner.SetSynergyCritical(25);
  EXPECT_EQ(owner.weapon, nullptr);
  EXPECT_EQ(owner.OwnerIndex(), 0);
  room.Step(4);

  auto copies = room.guest.FindAll("Tower");
  ASSERT_EQ(copies.size(), 1u);
  TowerBase& copy = *copies[0]->GetComponent<TowerBase>();
  EXPECT_FALSE(copy.IsMine());
  EXPECT_EQ(copy.OwnerIndex(), 0);  // still the first player's piece
  // The copy got a stand-in item, then the owner's state.
  ASSERT_NE(copy.weapon, nullptr);
  EXPECT_EQ(copy.weapon->kind, ItemKind::None);
  EXPECT_EQ(copy.SynergyCritical(), 25);
  // The owner's swings play on both sides; the copy never swings by itself.
  EXPECT_FALSE(Swings(room.host).empty());
  EXPECT_EQ(Swings(room.guest), Swings(room.host).substr(0, Swings(room.guest).size()));
  EXPECT_FALSE(Swings(room.guest).empty());

  // A piece of the second player is owner 1 on both sides.
  auto theirs = room.guest.network().Instantiate("Piece1", {3, 0, 0}, Quat::Identity());
  EXPECT_EQ(theirs->GetComponent<TowerBase>()->OwnerIndex(), 1);
  room.Step(2);
  int found = 0;
  for (GameObject* o : room.host.FindAll("Tower"))
    if (!o->GetComponent<TowerBase>()->IsMine()) {
      EXPECT_EQ(o->GetComponent<TowerBase>()->OwnerIndex(), 1);
      ++found;
    }
  EXPECT_EQ(found, 1);
}

TEST(TowerBase, APeerMayPlayTheSwingsButNotCallTheBasicAttack) {
  // "Attack" is for the piece's own animation events: the other player's call of it would
  // fire this player's champion.
  Room room;
  auto mine = room.guest.network().Instantiate("Piece1", {}, Quat::Identity());
  room.Step(1);
  const int id = mine->GetComponent<engine::NetworkView>()->viewId();
  auto* theirCopy = room.host.network().FindView(id);
  ASSERT_NE(theirCopy, nullptr);
  EXPECT_FALSE(theirCopy->RPC("Attack"));  // refused where it is sent

  struct Case {
    const char* method;
    std::vector<engine::Value> args;
    bool passes;
  } cases[] = {
      {"PlayAnimation", {std::string("Skill")}, true},
      {"Attack", {}, false},
  };
  for (const Case& c : cases) {
    // As if a peer that does not keep the rules had sent it.
    engine::NetMessage m;
    m.kind = engine::NetMessage::Kind::Call;
    m.sender = 1;
    m.viewId = id;
    m.name = c.method;
    m.values = c.args;
    EXPECT_EQ(room.guest.network().Deliver(m), c.passes) << c.method;
  }
  EXPECT_EQ(mine->GetComponent<engine::Animator>()->currentState(), "Skill");
}

}  // namespace
