// The champion operations "Skill" and "Ultimate": the aim enemy, what each kind creates where
// and how it is turned and armed, the network names, ownership online, and Hadvel's effect
// that follows its enemy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "champions/champion_base.h"
#include "champions/grovek.h"
#include "champions/hadvel.h"
#include "champions/hubbok.h"
#include "champions/kestor.h"
#include "champions/pelmi.h"
#include "core/global.h"
#include "core/tower_attack.h"
#include "engine/network.h"
#include "tests/core/enemy_fixture.h"

namespace {

using champions::ChampionBase;
using champions::ShotRow;
using core::ArrowBase;
using core::Champion;
using core::EnemyBase;
using engine::GameObject;
using engine::Handle;
using engine::Quat;
using engine::Vec3;

using Templates = std::vector<std::shared_ptr<GameObject>>;

// Every object named `name` that is not gone, oldest first.
std::vector<GameObject*> Live(const engine::Engine& e, const std::string& name) {
  std::vector<GameObject*> r;
  // Destroyed objects can still sit in the engine's list, so the flag is tested as well as the
  // name. The name is the object's own, not the network name it may be registered under.
  for (const auto& o : e.objects())
    if (!o->destroyed() && o->name() == name) r.push_back(o.get());
  return r;
}

// A projectile template of class T (with a row of its shape in the table) or, with no class,
// an effect template; a network identity when `networked`.
template <class T = void>
std::shared_ptr<GameObject> MakeTemplate(engine::Engine& e, Templates& keep,
                                         const std::string& name, bool networked = false) {
  auto t = engine::Engine::NewTemplate(name);
  if (networked) t->AddComponent<engine::NetworkView>();
  // With T left as void the template gets no projectile component, which is how the effect
  // templates are made and how the table test tells effects from projectiles.
  if constexpr (!std::is_void_v<T>) {
    t->AddComponent<T>();
    ShotRow row;
    champions::ShapeOfClass(T::StaticType(), row.shape);
    row.radius = 1.0f;
    // The row goes into this engine's own table under the class name, so a second engine, as in
    // Room, needs its own call.
    champions::ShotTable::Of(e).Set(T::StaticType().name, row);
  }
  // The caller's list keeps a shared owner of the template after this function returns; the
  // champion's fields receive just a Handle built from it.
  keep.push_back(t);
  return t;
}

// A champion of class T with every template set: "Skill", "Ultimate", "SkillEffect",
// "UltimateEffect" (networked, registered under their network names).
template <class T, class SkillClass, class UltimateClass>
std::shared_ptr<GameObject> ChampionTemplate(engine::Engine& e, Templates& keep, Champion kind) {
  auto t = engine::Engine::NewTemplate("Champion");
  t->AddComponent<engine::NetworkView>();
  auto& c = t->AddComponent<T>();
  c.champ = kind;
  c.SetDamage(10);
  // Skill and ultimate templates are made without a NetworkView, unlike the two effects below. The
  // online test relies on this difference when it expects no strike on the guest.
  c.skill = Handle<GameObject>(MakeTemplate<SkillClass>(e, keep, "Skill"));
  c.ultimate = Handle<GameObject>(MakeTemplate<UltimateClass>(e, keep, "Ultimate"));
  // Pairs a member pointer with a template name, so one body fills both effect fields through
  // c.*field.
  for (auto [field, name] : {std::pair{&ChampionBase::skillEffect, "SkillEffect"},
                             std::pair{&ChampionBase::ultimateEffect, "UltimateEffect"}}) {
    auto effect = MakeTemplate(e, keep, name, true);
    // The object keeps its plain name, while the registered name adds the champion index: Kestor,
    // index 1, registers "UltimateEffect1". That is why the tests find effects with Live by plain
    // name and check networkName separately.
    e.RegisterTemplate(core::NetworkName(*effect, kind), effect);
    c.*field = Handle<GameObject>(effect);
  }
  keep.push_back(t);
  return t;
}

class Operations : public enemy_test::Battle {
 protected:
  std::shared_ptr<GameObject> still;

  void SetUp() override {
    Battle::SetUp();
    // Speed zero keeps the enemy where it was put, so positions can be compared exactly after an
    // operation.
    still = MakeEnemyTemplate("Still", 10000, 0.0f);
  }
  EnemyBase& Foe(Vec3 at) { return Spawn(at, still); }

  template <class T, class SkillClass, class UltimateClass>
  T& Make(Champion kind, Vec3 at = {0, -3, 0}) {
    // Each call builds and registers a new set of templates, also when the kind was made before.
    // The champion starts at reverseRotation, the value that Turn::Own is later compared with.
    auto o = e.Instantiate(*ChampionTemplate<T, SkillClass, UltimateClass>(e, templates, kind), at,
                           core::G(e).reverseRotation);
    T& c = *o->template GetComponent<T>();
    c.SetEnabled(false);  // no attack cycle: the tests call the operations
    return c;
  }
};

TEST_F(Operations, TheAimEnemyFallsBackToTheTargetAndNothingIsMadeWithoutOne) {
  auto& hubbok =
      Make<champions::Hubbok, champions::HubbokSkill, champions::HubbokUltimate>(Champion::Hubbok);
  EnemyBase& swing = Foe({1, 0});
  EnemyBase& current = Foe({-1, 0});
  // Both enemies are alive and differ, so the shot's target shows which field the operation
  // prefers: tempTarget comes before target.
  hubbok.tempTarget = swing.gameObject().handle();
  hubbok.target = current.gameObject().handle();
  hubbok.Skill();
  ASSERT_EQ(Live(e, "Skill").size(), 1u);
  EXPECT_TRUE(Same(Live(e, "Skill")[0]->GetComponent<ArrowBase>()->target, &swing.gameObject()));

  // tempTarget is left set to the dead enemy, so the ultimate has to notice the death itself and
  // fall back to target.
  swing.Die();  // died before the event fired
  hubbok.Ultimate();
  ASSERT_EQ(Live(e, "Ultimate").size(), 1u);
  EXPECT_TRUE(
      Same(Live(e, "Ultimate")[0]->GetComponent<ArrowBase>()->target, &current.gameObject()));

  // Now neither field leads to a living enemy. No step runs in this test, so the two earlier shots
  // remain and unchanged counts of 1 mean that nothing was added.
  e.DestroyImmediate(&current.gameObject());
  hubbok.Skill();
  hubbok.Ultimate();
  EXPECT_EQ(Live(e, "Skill").size(), 1u);
  EXPECT_EQ(Live(e, "Ultimate").size(), 1u);
}

TEST_F(Operations, EachKindMakesItsObjectsWhereItsRowsSay) {
  // Zero is the identity rotation, Own is the champion's reverseRotation, and Facing is the
  // rotation from the champion's position towards the enemy's.
  enum class Turn { Zero, Own, Facing };
  struct Made {
    const char* name;
    bool atEnemy;
    Turn turn;
    // Whether the projectile's tower is the champion and its target the enemy. False is checked
    // too: the field must then not be that object.
    bool tower, target;
    bool childOfEnemy = false;
  };
  struct Case {
    const char* what;
    // Called when the case's turn comes, so the champion is made just before its operation. The
    // lambdas spell out their return type because a deduced one would drop the reference.
    std::function<ChampionBase&()> make;
    bool ultimate;
    // In creation order, since the results are compared by index: a strike listed before its
    // effect must also be created before it.
    std::vector<Made> made;
  };
  using namespace champions;  // NOLINT: the class names
  const std::vector<Case> cases = {
      {"Hubbok skill",
       [&]() -> ChampionBase& {
         return Make<Hubbok, HubbokSkill, HubbokUltimate>(Champion::Hubbok);
       },
       false,
       {{"Skill", false, Turn::Own, true, true}}},
      {"Hubbok ultimate",
       [&]() -> ChampionBase& {
         return Make<Hubbok, HubbokSkill, HubbokUltimate>(Champion::Hubbok);
       },
       true,
       {{"Ultimate", false, Turn::Own, true, true}}},
      {"Kestor skill",
       [&]() -> ChampionBase& {
         // Kestor's strikes stand at the enemy but are not given it as target, so their rows say
         // true for tower and false for target.
         return Make<Kestor, KestorSkill, KestorUltimate>(Champion::Kestor);
       },
       false,
       {{"Skill", true, Turn::Zero, true, false}, {"SkillEffect", true, Turn::Zero, false, false}}},
      {"Kestor ultimate",
       [&]() -> ChampionBase& {
         return Make<Kestor, KestorSkill, KestorUltimate>(Champion::Kestor);
       },
       true,
       {{"Ultimate", true, Turn::Zero, true, false},
        {"UltimateEffect", true, Turn::Zero, false, false}}},
      {"Grovek skill",
       [&]() -> ChampionBase& {
         return Make<Grovek, GrovekSkill, GrovekUltimate>(Champion::Grovek);
       },
       false,
       {{"Skill", true, Turn::Zero, true, true}}},
      {"Grovek ultimate",
       [&]() -> ChampionBase& {
         // Unlike Grovek's skill, which carries the enemy as target, his ultimate is expected
         // without one.
         return Make<Grovek, GrovekSkill, GrovekUltimate>(Champion::Grovek);
       },
       true,
       {{"Ultimate", true, Turn::Zero, true, false},
        {"UltimateEffect", true, Turn::Zero, false, false}}},
      {"Pelmi skill",
       [&]() -> ChampionBase& { return Make<Pelmi, PelmiSkill, PelmiUltimate>(Champion::Pelmi); },
       false,
       {{"Skill", true, Turn::Zero, true, true},
        {"SkillEffect", false, Turn::Facing, false, false}}},
      {"Pelmi ultimate",
       [&]() -> ChampionBase& { return Make<Pelmi, PelmiSkill, PelmiUltimate>(Champion::Pelmi); },
       true,
       {{"Ultimate", true, Turn::Facing, true, true},
        {"UltimateEffect", true, Turn::Own, false, false}}},
      {"Hadvel skill",
       [&]() -> ChampionBase& {
         return Make<Hadvel, HadvelSkill, HadvelUltimate>(Champion::Hadvel);
       },
       false,
       {{"Skill", true, Turn::Zero, true, true}}},
      {"Hadvel ultimate",
       [&]() -> ChampionBase& {
         // The effect is a child of the enemy and yet starts at the champion's position, so being
         // parented must not move it onto the enemy.
         return Make<Hadvel, HadvelSkill, HadvelUltimate>(Champion::Hadvel);
       },
       true,
       {{"Ultimate", true, Turn::Zero, true, true},
        {"UltimateEffect", false, Turn::Zero, false, false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChampionBase& champion = c.make();
    // Champion at (0, -3) and enemy at (1, -1) differ on both axes, so an object made at the wrong
    // one of the two fails the position check.
    EnemyBase& foe = Foe({1, -1});
    champion.tempTarget = foe.gameObject().handle();
    // Ids grow with creation, so whatever has a higher id than the newest object now came from the
    // operation. The champion and the enemy must therefore exist before this line.
    const uint64_t before = e.objects().back()->id();
    c.ultimate ? champion.Ultimate() : champion.Skill();
    std::vector<GameObject*> made;
    for (const auto& o : e.objects())
      if (o->id() > before) made.push_back(o.get());
    // A wrong count ends the whole test, not just this case, because the loop below indexes both
    // lists together.
    ASSERT_EQ(made.size(), c.made.size());
    const Vec3 own = champion.transform().position();
    const Vec3 enemy = foe.transform().position();
    for (size_t i = 0; i < made.size(); ++i) {
      const Made& want = c.made[i];
      SCOPED_TRACE(want.name);
      GameObject& o = *made[i];
      EXPECT_EQ(o.name(), want.name);
      EXPECT_EQ(o.transform().position(), want.atEnemy ? enemy : own);
      const Quat rotation = want.turn == Turn::Own      ? core::G(e).reverseRotation
                            : want.turn == Turn::Facing ? core::FacingRotation(own, enemy)
                                                        : Quat::Identity();
      EXPECT_TRUE(o.transform().rotation().SameAs(rotation));
      EXPECT_EQ(o.transform().parent(), want.childOfEnemy ? &foe.gameObject() : nullptr);
      if (auto* a = o.GetComponent<ArrowBase>()) {
        EXPECT_EQ(Same(a->tower, &champion), want.tower);
        EXPECT_EQ(Same(a->target, &foe.gameObject()), want.target);
      } else {
        // An object without a projectile component has no tower to compare, so a row that claims
        // one is a mismatch.
        EXPECT_FALSE(want.tower);
      }
    }
    // The made objects go first, while their raw pointers are still good; Hadvel's effect is a
    // child of the enemy destroyed next. The next case then starts without this one's objects.
    for (GameObject* o : made) e.DestroyImmediate(o);
    e.DestroyImmediate(&foe.gameObject());
    e.DestroyImmediate(&champion.gameObject());
  }
}

TEST_F(Operations, HadvelsUltimateEffectFollowsItsEnemyAtTheOffsetItWasMadeWith) {
  auto& hadvel =
      Make<champions::Hadvel, champions::HadvelSkill, champions::HadvelUltimate>(Champion::Hadvel);
  auto walker = MakeEnemyTemplate("Walker", 10000, 0.05f);
  EnemyBase& foe = Spawn({1, -1, 0}, walker);
  foe.direction = core::Direction::Right;
  hadvel.tempTarget = foe.gameObject().handle();
  hadvel.Ultimate();
  auto effects = Live(e, "UltimateEffect");
  ASSERT_EQ(effects.size(), 1u);
  // Taken before any step: (0, -3) minus (1, -1) gives (-1, -2), the distance the effect has to
  // keep.
  const Vec3 offset = hadvel.transform().position() - foe.transform().position();
  e.StepFixed(20);
  // The enemy began at x = 1, so this demands more than half a unit of walking; an effect that
  // stayed put could not pass the checks below.
  ASSERT_GT(foe.transform().position().x, 1.5f);  // it walked on
  const Vec3 now = effects[0]->transform().position();
  const Vec3 want = foe.transform().position() + offset;
  // Compared with a small tolerance, because moving in steps can leave rounding differences in the
  // floats.
  EXPECT_NEAR(now.x, want.x, 1e-5f);
  EXPECT_NEAR(now.y, want.y, 1e-5f);
}

// ---- two players ----

// Two players joined in memory, each with a two-player battle and the same Kestor and Pelmi
// templates; the host owns the champions.
struct Room {
  enemy_test::Player host, guest;
  Templates keep;

  Room() {
    auto [a, b] = engine::MakeLoopbackPair();
    host.e.network().SetTransport(std::move(a));
    guest.e.network().SetTransport(std::move(b));
    for (enemy_test::Player* p : {&host, &guest}) {
      p->m->multi = true;
      // Both engines register the same names, so that a champion instantiated by name on one can
      // be built on the other from that engine's own template.
      p->e.RegisterTemplate(
          "Kestor1",
          ChampionTemplate<champions::Kestor, champions::KestorSkill, champions::KestorUltimate>(
              p->e, keep, Champion::Kestor));
      p->e.RegisterTemplate(
          "Pelmi1",
          ChampionTemplate<champions::Pelmi, champions::PelmiSkill, champions::PelmiUltimate>(
              p->e, keep, Champion::Pelmi));
    }
  }
  // Steps the engines alternately, host first, so neither gets more than one fixed step ahead of
  // the other.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  }
  static ChampionBase& Place(enemy_test::Player& p, const char* name) {
    // Created through p's network, so p owns the champion and the other player receives a copy.
    return *p.e.network()
                .Instantiate(name, {0, -3, 0}, Quat::Identity())
                ->GetComponent<ChampionBase>();
  }
};

TEST(OperationsOnline, EffectsAreLocalOrForAllPlayersUnderTheirNetworkNames) {
  Room room;
  ChampionBase& kestor = Room::Place(room.host, "Kestor1");
  ChampionBase& pelmi = Room::Place(room.host, "Pelmi1");
  EnemyBase& foe = room.host.Spawn({1, -1, 0});
  room.Step();
  for (ChampionBase* c : {&kestor, &pelmi}) c->tempTarget = foe.gameObject().handle();

  kestor.Skill();
  kestor.Ultimate();
  pelmi.Skill();
  room.Step(2);
  // Kestor's skill effect is his player's alone; his ultimate effect and Pelmi's skill effect
  // reach the other player, named after the champion index (1, and 19).
  EXPECT_EQ(Live(room.host.e, "SkillEffect").size(), 2u);
  // One, since Pelmi's ultimate is not called. The two skill effects above are Kestor's and
  // Pelmi's.
  EXPECT_EQ(Live(room.host.e, "UltimateEffect").size(), 1u);
  auto theirs = Live(room.guest.e, "UltimateEffect");
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0]->GetComponent<engine::NetworkView>()->networkName(), "UltimateEffect1");
  auto pelmis = Live(room.guest.e, "SkillEffect");
  ASSERT_EQ(pelmis.size(), 1u);
  // The name also proves whose effect arrived: Kestor's would have been "SkillEffect1".
  EXPECT_EQ(pelmis[0]->GetComponent<engine::NetworkView>()->networkName(), "SkillEffect19");
  // The strikes are the owner's alone.
  EXPECT_TRUE(Live(room.guest.e, "Skill").empty());
  EXPECT_TRUE(Live(room.guest.e, "Ultimate").empty());
}

TEST(OperationsOnline, TheOtherPlayersCopyOfAChampionNeverActs) {
  Room room;
  Room::Place(room.host, "Kestor1");
  room.Step(2);
  std::vector<ChampionBase*> copies;
  // The copy is found as "Tower", not under its template's name or "Kestor1"; the component check
  // keeps champions alone.
  for (GameObject* o : room.guest.e.FindAll("Tower"))
    if (auto* c = o->GetComponent<ChampionBase>()) copies.push_back(c);
  ASSERT_EQ(copies.size(), 1u);
  ChampionBase& copy = *copies[0];
  ASSERT_FALSE(copy.IsMine());
  EnemyBase& foe = room.guest.Spawn({1, -1, 0});
  // Both aim fields are filled, so a lack of an enemy can't be the reason that the copy makes
  // nothing.
  copy.tempTarget = foe.gameObject().handle();
  copy.target = foe.gameObject().handle();
  copy.Skill();
  copy.Ultimate();
  copy.Attack();
  // Gives anything sent by mistake time to reach the host, whose objects are checked as well.
  room.Step(2);
  for (const char* name : {"Skill", "Ultimate", "SkillEffect", "UltimateEffect"}) {
    EXPECT_TRUE(Live(room.guest.e, name).empty()) << name;
    EXPECT_TRUE(Live(room.host.e, name).empty()) << name;
  }
}

TEST_F(Operations, OfflineATemplateForAllPlayersIsCopiedUnderItsOwnName) {
  auto& kestor =
      Make<champions::Kestor, champions::KestorSkill, champions::KestorUltimate>(Champion::Kestor);
  EnemyBase& foe = Foe({1, -1, 0});
  kestor.tempTarget = foe.gameObject().handle();
  kestor.Ultimate();
  auto made = Live(e, "UltimateEffect");
  ASSERT_EQ(made.size(), 1u);
  // The copy still has the template's NetworkView component, but it was never joined to the
  // network, so its network name stays empty where online play gives "UltimateEffect1".
  EXPECT_FALSE(made[0]->GetComponent<engine::NetworkView>()->isNetworked());
  EXPECT_TRUE(made[0]->GetComponent<engine::NetworkView>()->networkName().empty());
}

}  // namespace
