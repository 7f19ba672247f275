#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

using namespace engine;

// Counts heap allocations while a test asks for it, to hold the queries and the step to
// their promise of allocating nothing once their buffers have grown.
namespace {
std::atomic<bool> gCountAllocations{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
  if (gCountAllocations.load(std::memory_order_relaxed))
    gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// The compiler sees these frees inlined after new-expressions and would call them mismatched;
// they are the matching pair of the operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
// Every other form goes the same way, so that no allocation of the standard library is freed
// by a function that did not make it.
void* operator new[](std::size_t n) {
  return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
  return operator new(n, t);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Writes "<tag> enter|stay|exit <other object's name>" and may act on each callback.
class Recorder : public Behaviour {
  RANDEF_COMPONENT(Recorder, Behaviour)
 public:
  std::vector<std::string>* log = nullptr;
  std::string tag;
  std::function<void(const std::string& what, Collider2D& other)> hook;

  void OnTriggerEnter2D(Collider2D& o) override { Note("enter", o); }
  void OnTriggerStay2D(Collider2D& o) override { Note("stay", o); }
  void OnTriggerExit2D(Collider2D& o) override { Note("exit", o); }

 private:
  void Note(const std::string& what, Collider2D& o) {
    if (log) log->push_back(tag + " " + what + " " + o.gameObject().name());
    if (hook) hook(what, o);
  }
};

// Counts callbacks without allocating.
class Counter : public Behaviour {
  RANDEF_COMPONENT(Counter, Behaviour)
 public:
  int enters = 0, stays = 0, exits = 0;
  void OnTriggerEnter2D(Collider2D&) override { ++enters; }
  void OnTriggerStay2D(Collider2D&) override { ++stays; }
  void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

using Log = std::vector<std::string>;

class PhysicsTest : public ::testing::Test {
 protected:
  Engine e;
  Log log;

  // An object at `pos` with one collider of kind C, given its size by `shape`.
  template <class C, class F>
  Handle<GameObject> Place(const std::string& name, Vec2 pos, bool trigger, F shape) {
    auto o = e.CreateObject(name);
    o->transform().SetPosition(pos);
    auto& c = o->AddComponent<C>();
    c.isTrigger = trigger;
    shape(c);
    return o;
  }
  Handle<GameObject> Circle(const std::string& name, Vec2 pos, float r, bool trigger = false) {
    return Place<CircleCollider2D>(name, pos, trigger, [&](auto& c) { c.radius = r; });
  }
  Handle<GameObject> Box(const std::string& name, Vec2 pos, Vec2 size, bool trigger = false) {
    return Place<BoxCollider2D>(name, pos, trigger, [&](auto& c) { c.size = size; });
  }
  Recorder& Record(GameObject& o, const std::string& tag) {
    auto& r = o.AddComponent<Recorder>();
    r.log = &log;
    r.tag = tag;
    return r;
  }
  Rigidbody2D& Body(GameObject& o, Vec2 velocity = {}) {
    auto& b = o.AddComponent<Rigidbody2D>();
    b.velocity = velocity;
    return b;
  }
  std::vector<std::string> NamesOf(std::span<Collider2D* const> cs) {
    std::vector<std::string> r;
    for (Collider2D* c : cs) r.push_back(c->gameObject().name());
    return r;
  }
  std::vector<std::string> NamesOf(std::span<const RaycastHit2D> hs) {
    std::vector<std::string> r;
    for (const auto& h : hs) r.push_back(h.collider->gameObject().name());
    return r;
  }
  // Runs one frame and returns the callbacks it made.
  Log Frame() {
    log.clear();
    e.StepFixed();
    return log;
  }
};

using Names = std::vector<std::string>;

TEST_F(PhysicsTest, ShapesFollowOffsetAndWorldScale) {
  struct Case {
    const char* what;
    bool circle;
    Vec2 sizeOrRadius;  // box size, or radius in x
    Vec2 offset;
    Vec3 parentScale, scale;
    Vec2 point;
    bool inside;
  };
  const Case cases[] = {
      {"box edge is inside", false, {2, 1}, {}, {1, 1, 1}, {1, 1, 1}, {1, 0.5f}, true},
      {"box just outside", false, {2, 1}, {}, {1, 1, 1}, {1, 1, 1}, {1.01f, 0}, false},
      {"offset moves the box", false, {1, 1}, {3, 0}, {1, 1, 1}, {1, 1, 1}, {3.4f, 0}, true},
      {"offset is scaled", false, {1, 1}, {3, 0}, {1, 1, 1}, {2, 1, 1}, {6.9f, 0}, true},
      {"parent scale counts", false, {1, 1}, {0, 1}, {1, 3, 1}, {1, 1, 1}, {0, 4.4f}, true},
      {"negative scale mirrors offset",
       false,
       {1, 1},
       {3, 0},
       {1, 1, 1},
       {-1, 1, 1},
       {-3, 0},
       true},
      {"negative scale keeps size", false, {2, 2}, {}, {1, 1, 1}, {-2, 1, 1}, {1.9f, 0}, true},
      {"circle edge is inside", true, {1, 0}, {}, {1, 1, 1}, {1, 1, 1}, {0, 1}, true},
      {"circle takes larger scale", true, {1, 0}, {}, {1, 1, 1}, {1, 3, 1}, {2.9f, 0}, true},
      {"circle with negative scale", true, {1, 0}, {}, {1, 1, 1}, {-2, 0.5f, 1}, {0, 1.9f}, true},
      {"circle outside", true, {1, 0}, {0.5f, 0}, {1, 1, 1}, {1, 1, 1}, {-0.6f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parent = e.CreateObject("Parent");
    parent->transform().SetLocalScale(c.parentScale);
    auto o = e.CreateObject("Shape", parent.get());
    o->transform().SetLocalScale(c.scale);
    Collider2D* col;
    if (c.circle) {
      auto& k = o->AddComponent<CircleCollider2D>();
      k.radius = c.sizeOrRadius.x;
      col = &k;
    } else {
      auto& k = o->AddComponent<BoxCollider2D>();
      k.size = c.sizeOrRadius;
      col = &k;
    }
    col->offset = c.offset;
    EXPECT_EQ(col->ContainsPoint(c.point), c.inside);
    EXPECT_EQ(e.physics().OverlapPointAll(c.point).size(), c.inside ? 1u : 0u);
    // A point inside is also a circle of radius 0 that overlaps, and a ray from it starts at 0.
    EXPECT_EQ(col->OverlapsCircle(c.point, 0.0f), c.inside);
    EXPECT_EQ(col->RayEntry(c.point, {}, 0.0f) == 0.0f, c.inside);
    e.DestroyImmediate(parent.get());
  }
}

TEST_F(PhysicsTest, RotationDoesNotTurnBoxes) {
  auto o = Box("Box", {0, 0}, {4, 1});
  o->transform().SetEulerAngles({0, 0, 90});
  auto* b = o->GetComponent<BoxCollider2D>();
  EXPECT_TRUE(b->ContainsPoint({1.9f, 0}));
  EXPECT_FALSE(b->ContainsPoint({0, 1.9f}));
  EXPECT_EQ(b->WorldSize(), Vec2(4, 1));
}

TEST_F(PhysicsTest, ShapePairsOverlap) {
  struct Case {
    const char* what;
    Shape2D a, b;
    bool overlap;
  };
  using K = Shape2D::Kind;
  const Case cases[] = {
      {"circles touching", {K::Circle, {0, 0}, {1, 1}, 1}, {K::Circle, {2, 0}, {1, 1}, 1}, true},
      {"circles apart", {K::Circle, {0, 0}, {1, 1}, 1}, {K::Circle, {2.01f, 0}, {1, 1}, 1}, false},
      {"boxes touching", {K::Box, {0, 0}, {1, 1}, 0}, {K::Box, {2, 2}, {1, 1}, 0}, true},
      {"boxes apart in y only", {K::Box, {0, 0}, {1, 1}, 0}, {K::Box, {0, 2.1f}, {1, 1}, 0}, false},
      // Near a box corner the circle's round edge decides, not its bounding square.
      {"circle off a corner",
       {K::Circle, {1.8f, 1.8f}, {1, 1}, 1},
       {K::Box, {0, 0}, {1, 1}, 0},
       false},
      {"circle on a corner",
       {K::Box, {0, 0}, {1, 1}, 0},
       {K::Circle, {1.6f, 1.6f}, {1, 1}, 1},
       true},
      {"circle inside a box",
       {K::Circle, {0, 0}, {0.1f, 0.1f}, 0.1f},
       {K::Box, {0, 0}, {5, 5}, 0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a.Overlaps(c.b), c.overlap);
    EXPECT_EQ(c.b.Overlaps(c.a), c.overlap);
  }
}

TEST_F(PhysicsTest, QueriesReturnRegistrationOrderAndHonourLayerMasks) {
  auto a = Circle("A", {0, 0}, 1);
  auto b = Box("B", {0.5f, 0}, {2, 2});
  auto c = Circle("C", {0, 0.5f}, 1, true);
  auto far = Circle("Far", {5, 5}, 1);
  auto* bc = b->GetComponent<Collider2D>();
  EXPECT_EQ(NamesOf(e.physics().OverlapPointAll({0.2f, 0.2f})), Names({"A", "B", "C"}));
  EXPECT_EQ(NamesOf(e.physics().OverlapCircleAll({3, 3}, 2.5f)), Names({"B", "Far"}));

  // Re-enabling puts a collider at the end of the order.
  bc->SetEnabled(false);
  EXPECT_EQ(NamesOf(e.physics().OverlapPointAll({0.2f, 0.2f})), Names({"A", "C"}));
  bc->SetEnabled(true);
  EXPECT_EQ(NamesOf(e.physics().OverlapPointAll({0.2f, 0.2f})), Names({"A", "C", "B"}));
  EXPECT_EQ(NamesOf(e.physics().OverlapCircleAll({0, 0}, 0.1f)), Names({"A", "C", "B"}));

  c->SetLayer(5);
  b->SetLayer(31);
  struct Case {
    uint32_t mask;
    Names found;
  };
  const Case cases[] = {
      {~0u, {"A", "C", "B"}}, {1u << 5, {"C"}}, {~(1u << 5), {"A", "B"}},
      {1u << 31, {"B"}},      {1u, {"A"}},      {0u, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mask);
    EXPECT_EQ(NamesOf(e.physics().OverlapPointAll({0.2f, 0.2f}, k.mask)), k.found);
    EXPECT_EQ(NamesOf(e.physics().OverlapCircleAll({0.2f, 0.2f}, 0.1f, k.mask)), k.found);
    EXPECT_EQ(NamesOf(e.physics().RaycastAll({0.2f, 0.2f}, {}, 0, k.mask)), k.found);
  }

  // A layer outside 0..31 is in no mask; inactive objects and destroyed ones are not seen.
  a->SetLayer(40);
  EXPECT_EQ(NamesOf(e.physics().OverlapPointAll({0.2f, 0.2f})), Names({"C", "B"}));
  a->SetLayer(0);
  c->SetActive(false);
  EXPECT_EQ(NamesOf(e.physics().OverlapPointAll({0.2f, 0.2f})), Names({"A", "B"}));
  c->SetActive(true);
  e.DestroyImmediate(a.get());
  EXPECT_EQ(NamesOf(e.physics().OverlapPointAll({0.2f, 0.2f})), Names({"B", "C"}));
  EXPECT_EQ(e.physics().colliderCount(), 3u);
}

TEST_F(PhysicsTest, RaycastSortsByDistanceThenRegistration) {
  Box("Far", {10, 0}, {2, 2});
  Circle("Tie1", {5, 0}, 1);
  Box("Tie2", {5, 0}, {2, 2});
  Circle("Behind", {-5, 0}, 1);
  Box("Around", {0, 0}, {1, 1});
  Circle("Above", {5, 3}, 1);
  auto hits = e.physics().RaycastAll({0, 0}, {2, 0});
  ASSERT_EQ(NamesOf(hits), Names({"Around", "Tie1", "Tie2", "Far"}));
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[0].point, Vec2(0, 0));
  EXPECT_FLOAT_EQ(hits[1].distance, 4.0f);
  EXPECT_FLOAT_EQ(hits[3].distance, 9.0f);
  EXPECT_FLOAT_EQ(hits[3].point.x, 9.0f);

  EXPECT_EQ(NamesOf(e.physics().RaycastAll({0, 0}, {1, 0}, 4.5f)),
            Names({"Around", "Tie1", "Tie2"}));
  EXPECT_EQ(NamesOf(e.physics().RaycastAll({0, 0}, {1, 0}, 3.9f)), Names({"Around"}));
  // A diagonal ray grazes the circle above only when aimed at it.
  auto up = e.physics().RaycastAll({0, 0}, {5, 3}, 100);
  EXPECT_EQ(NamesOf(up), Names({"Around", "Above"}));
  EXPECT_NEAR(up[1].distance, std::sqrt(34.0f) - 1.0f, 1e-4f);
  // Zero direction: the colliders containing the origin, at distance 0, whatever the length.
  EXPECT_EQ(NamesOf(e.physics().RaycastAll({5, 0.5f}, {}, 100)), Names({"Tie1", "Tie2"}));
  EXPECT_EQ(NamesOf(e.physics().RaycastAll({5, 0.5f}, {1, 0}, -3)), Names({"Tie1", "Tie2"}));
  EXPECT_TRUE(e.physics().RaycastAll({7.5f, 0}, {}, 0).empty());
}

TEST_F(PhysicsTest, ZeroDirectionRayFindsTargetUnderProjectile) {
  // A projectile at its own position asks which colliders are there; it has arrived when its
  // target's box is among them.
  auto target = Box("Enemy", {3, 0}, {0.5f, 0.5f});
  Box("Enemy", {3.1f, 0}, {0.5f, 0.5f});
  auto arrived = [&](Vec2 at) {
    for (const auto& h : e.physics().RaycastAll(at, {}, 0))
      if (&h.collider->gameObject() == target.get()) return true;
    return false;
  };
  EXPECT_FALSE(arrived({2.7f, 0}));
  EXPECT_TRUE(arrived({2.8f, 0}));
  EXPECT_TRUE(arrived({3.25f, 0.25f}));
  // A dying enemy loses its collider and the arrival test no longer finds it.
  target->RemoveComponent(target->GetComponent<BoxCollider2D>());
  EXPECT_FALSE(arrived({3, 0}));
  EXPECT_EQ(NamesOf(e.physics().RaycastAll({3, 0}, {}, 0)), Names({"Enemy"}));
}

TEST_F(PhysicsTest, QueriesAndStepAllocateNothingOnceWarm) {
  std::vector<Counter*> counters;
  for (int i = 0; i < 40; ++i) {
    auto enemy = Box("Enemy", {i * 0.1f, 0}, {0.5f, 0.5f});
    Body(*enemy, {0.3f, 0});
    counters.push_back(&enemy->AddComponent<Counter>());
  }
  for (int i = 0; i < 40; ++i) Box("Path", {i * 0.15f, 0}, {0.2f, 0.2f}, true);
  for (int i = 0; i < 300; ++i) Box("Button", {100.0f + i, 100}, {1, 1});
  // One frame of 30 projectiles' queries.
  auto queries = [&] {
    for (int p = 0; p < 30; ++p) {
      (void)e.physics().RaycastAll({p * 0.2f, 0}, {}, 0);
      (void)e.physics().OverlapCircleAll({p * 0.2f, 0}, 1.25f);
      (void)e.physics().OverlapPointAll({p * 0.2f, 0});
    }
  };
  e.StepFixed(3);
  queries();
  gAllocations = 0;
  gCountAllocations = true;
  for (int f = 0; f < 10; ++f) {
    e.physics().Step();
    queries();
  }
  gCountAllocations = false;
  EXPECT_EQ(gAllocations.load(), 0);
  int calls = 0;
  for (Counter* c : counters) calls += c->enters + c->stays + c->exits;
  EXPECT_GT(calls, 400);
}

TEST_F(PhysicsTest, ContactsEnterStayExitForPairsWithATriggerAndABody) {
  auto deco = Box("Deco", {0, 0}, {1, 1}, true);
  Record(*deco, "deco");
  Record(*deco, "deco2");  // every behaviour of the object hears it
  auto tower = Circle("Tower", {-2, 0}, 0.25f);
  Record(*tower, "tower");
  auto& body = Body(*tower);
  body.isKinematic = true;  // a kinematic body still makes contacts
  // No body on either side, or no trigger on either side: no contact.
  auto plain = Box("Plain", {0, 0}, {1, 1}, true);
  Record(*plain, "plain");
  auto solid = Circle("Solid", {-2, 0}, 0.25f);
  Body(*solid);
  auto wall = Box("Wall", {-2, 0}, {1, 1});
  Record(*wall, "wall");
  // Two colliders of one object never touch each other.
  auto self = Circle("Self", {20, 0}, 1);
  self->AddComponent<BoxCollider2D>().isTrigger = true;
  Body(*self);
  Record(*self, "self");

  EXPECT_EQ(Frame(), Log({}));
  tower->transform().SetPosition({-0.6f, 0});
  EXPECT_EQ(Frame(), Log({"deco enter Tower", "deco2 enter Tower", "tower enter Deco",
                          "tower enter Plain", "plain enter Tower"}));
  EXPECT_EQ(Frame(), Log({"deco stay Tower", "deco2 stay Tower", "tower stay Deco",
                          "tower stay Plain", "plain stay Tower"}));
  // Removing the last body ends the contacts for both sides, which both remain.
  tower->RemoveComponent(&body);
  EXPECT_EQ(Frame(), Log({"deco exit Tower", "deco2 exit Tower", "tower exit Deco",
                          "tower exit Plain", "plain exit Tower"}));
  EXPECT_EQ(Frame(), Log({}));
  Body(*tower);
  EXPECT_EQ(Frame(), Log({"deco enter Tower", "deco2 enter Tower", "tower enter Deco",
                          "tower enter Plain", "plain enter Tower"}));
  tower->transform().SetPosition({5, 0});
  EXPECT_EQ(Frame(), Log({"deco exit Tower", "deco2 exit Tower", "tower exit Deco",
                          "tower exit Plain", "plain exit Tower"}));
  EXPECT_EQ(e.physics().contactCount(), 0u);
}

TEST_F(PhysicsTest, ContactsComeInPairOrderEarlierColliderFirst) {
  // Registration order: E1 (body), P1 (trigger), E2 (body), P0 (trigger). Pairs are
  // (E1,P1), (E1,P0), (P1,E2), (E2,P0).
  auto e1 = Box("E1", {0, 0}, {1, 1});
  Body(*e1);
  Record(*e1, "E1");
  auto p1 = Box("P1", {0, 0}, {3, 3}, true);
  Record(*p1, "P1");
  auto e2 = Box("E2", {0.2f, 0}, {1, 1});
  Body(*e2);
  Record(*e2, "E2");
  auto p0 = Box("P0", {0, 0}, {3, 3}, true);
  Record(*p0, "P0");
  // Two bodies without a trigger between them make no contact.
  EXPECT_EQ(Frame(), Log({"E1 enter P1", "P1 enter E1", "E1 enter P0", "P0 enter E1", "P1 enter E2",
                          "E2 enter P1", "E2 enter P0", "P0 enter E2"}));
  // Exits and enters of one step interleave by pair.
  e1->transform().SetPosition({10, 0});
  p1->GetComponent<Collider2D>()->SetEnabled(false);
  p1->GetComponent<Collider2D>()->SetEnabled(true);  // now last: (E2,P0), (E2,P1)
  EXPECT_EQ(Frame(), Log({"E1 exit P1", "E1 exit P0", "P0 exit E1", "E2 exit P1", "E2 stay P0",
                          "P0 stay E2", "E2 enter P1", "P1 enter E2"}));
}

TEST_F(PhysicsTest, UnregisteredColliderEndsContactWithExitToTheSideThatRemains) {
  struct Case {
    const char* what;
    std::function<void(GameObject& enemy, Engine& e)> end;
    Log sameFrame;  // callbacks at the step right after (the change is made between frames)
  };
  const Case cases[] = {
      {"destroyed at once",
       [](GameObject& o, Engine& e) { e.DestroyImmediate(&o); },
       {"path exit Enemy"}},
      {"destroyed at the end of the frame",
       [](GameObject& o, Engine& e) { e.Destroy(&o); },
       {"path stay Enemy", "enemy stay Path"}},
      {"collider disabled",
       [](GameObject& o, Engine&) { o.GetComponent<Collider2D>()->SetEnabled(false); },
       {"path exit Enemy"}},
      {"collider removed",
       [](GameObject& o, Engine&) { o.RemoveComponent(o.GetComponent<Collider2D>()); },
       {"path exit Enemy"}},
      {"collider, body and script removed",
       [](GameObject& o, Engine&) {
         o.RemoveComponent(o.GetComponent<Collider2D>());
         o.RemoveComponent(o.GetComponent<Rigidbody2D>());
         o.RemoveComponent(o.GetComponent<Recorder>());
       },
       {"path exit Enemy"}},
      {"object deactivated",
       [](GameObject& o, Engine&) { o.SetActive(false); },
       {"path exit Enemy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto path = Box("Path", {0, 0}, {1, 1}, true);
    Record(*path, "path");
    auto enemy = Box("Enemy", {0, 0}, {0.5f, 0.5f});
    Body(*enemy);
    Record(*enemy, "enemy");
    Frame();
    c.end(*enemy, e);
    Log first = Frame();
    EXPECT_EQ(first, c.sameFrame);
    if (first != Log({"path exit Enemy"})) {  // ended at that frame's end instead
      EXPECT_EQ(Frame(), Log({"path exit Enemy"}));
    }
    EXPECT_EQ(Frame(), Log({}));
    EXPECT_EQ(e.physics().contactCount(), 0u);
    e.DestroyImmediate(path.get());
    e.DestroyImmediate(enemy.get());
  }
}

TEST_F(PhysicsTest, CallbacksMayDestroyDisableAndCreateDuringTheStep) {
  // The path point is registered first, so it hears each enemy before the enemy hears it.
  auto path = Box("Path", {0, 0}, {2, 2}, true);
  auto& pr = Record(*path, "path");
  std::vector<Handle<GameObject>> enemies;
  for (int i = 0; i < 3; ++i) {
    auto en = Box("Enemy" + std::to_string(i), {0, 0}, {0.5f, 0.5f});
    Body(*en);
    Record(*en, "e" + std::to_string(i));
    enemies.push_back(en);
  }
  auto tpl = Engine::NewTemplate("Child");
  tpl->AddComponent<BoxCollider2D>();
  tpl->AddComponent<Rigidbody2D>();
  Handle<GameObject> child;
  pr.hook = [&](const std::string& what, Collider2D& other) {
    if (what != "enter") return;
    if (&other.gameObject() == enemies[0].get()) {
      // Destroy the next enemy now, before its pair is reported, and spawn a child here.
      e.DestroyImmediate(enemies[1].get());
      child = e.Instantiate(*tpl, {0, 0, 0}, Quat::Identity());
    }
    if (&other.gameObject() == enemies[2].get()) {
      // Disable our own collider while our behaviours are being told: the rest are skipped.
      path->GetComponent<Collider2D>()->SetEnabled(false);
    }
  };
  Record(*path, "path2");
  EXPECT_EQ(Frame(),
            Log({"path enter Enemy0", "path2 enter Enemy0", "e0 enter Path",
                 // Enemy1 is gone: its own side hears nothing, the path still does.
                 "path enter Enemy1", "path2 enter Enemy1", "path enter Enemy2", "e2 enter Path"}));
  // Next step: the path's collider is gone, so only the enemies hear the exits. Enemy1's
  // contact is with a gone collider on both sides and is simply dropped; the child, which
  // has no behaviours, met a disabled path and made no contact.
  EXPECT_EQ(Frame(), Log({"e0 exit Path", "e2 exit Path"}));
  EXPECT_EQ(e.physics().contactCount(), 0u);
  ASSERT_TRUE(child.alive());
  pr.hook = nullptr;
  path->GetComponent<Collider2D>()->SetEnabled(true);
  EXPECT_EQ(Frame(), Log({"e0 enter Path", "path enter Enemy0", "path2 enter Enemy0",
                          "e2 enter Path", "path enter Enemy2", "path2 enter Enemy2",
                          "path enter Child", "path2 enter Child"}));
}

TEST_F(PhysicsTest, CallbackThatDestroysTheOtherObjectAndRemovesItsOwnScripts) {
  // A deco registered first; a tower that, on entering, destroys the deco at once and removes
  // its second script. The second script must not be called, and nothing is touched after.
  auto deco = Box("Deco", {0, 0}, {1, 1}, true);
  Record(*deco, "deco");
  auto tower = Circle("Tower", {0, 0}, 0.3f);
  Body(*tower);
  auto& first = Record(*tower, "tower");
  auto& second = Record(*tower, "tower2");
  first.hook = [&](const std::string& what, Collider2D& other) {
    if (what != "enter") return;
    e.DestroyImmediate(&other.gameObject());
    tower->RemoveComponent(&second);
    EXPECT_TRUE(other.gone());
    EXPECT_EQ(other.gameObject().name(), "Deco");  // still readable
  };
  std::weak_ptr<GameObject> decoMemory = deco.shared();
  deco.reset();
  EXPECT_EQ(Frame(), Log({"deco enter Tower", "tower enter Deco"}));
  EXPECT_FALSE(decoMemory.expired());  // the contact keeps it readable for the exit
  EXPECT_EQ(Frame(), Log({"tower exit Deco"}));
  EXPECT_TRUE(decoMemory.expired());  // and then lets go of it
  EXPECT_EQ(Frame(), Log({}));
}

TEST_F(PhysicsTest, BodiesIntegrateWithScaledTime) {
  auto o = e.CreateObject("Drop");
  o->transform().SetPosition({1, 2, 5});
  auto& b = Body(*o, {3, 0});
  b.gravityScale = 1;
  e.StepFixed(30);
  Vec3 p = o->transform().position();
  EXPECT_NEAR(p.x, 4.0f, 1e-4f);
  EXPECT_NEAR(b.velocity.y, -9.81f, 1e-3f);
  EXPECT_LT(p.y, 2.0f - 4.5f);  // about half of g t^2
  EXPECT_EQ(p.z, 5.0f);

  // A force pushes over one step by force / mass x dt; drag slows by about e^-drag a second.
  b.gravityScale = 0;
  b.velocity = {};
  b.mass = 2;
  b.AddForce({30, 0});
  e.StepFixed();
  EXPECT_FLOAT_EQ(b.velocity.x, 0.5f);
  EXPECT_EQ(b.pendingForce(), Vec2());
  b.drag = 1;
  b.velocity = {1, 0};
  e.StepFixed(30);
  EXPECT_NEAR(b.velocity.x, 0.3739f, 1e-3f);

  // Paused: nothing moves and a push waits for time to run again.
  b.drag = 0;
  b.gravityScale = 1;
  b.velocity = {1, 1};
  b.AddForce({60, 0});
  e.SetTimeScale(0);
  Vec3 held = o->transform().position();
  e.StepFixed(10);
  EXPECT_EQ(o->transform().position(), held);
  EXPECT_EQ(b.velocity, Vec2(1, 1));
  e.SetTimeScale(2);
  e.StepFixed();
  EXPECT_NEAR(b.velocity.x, 1.0f + 60.0f / 2.0f * (2.0f / 30.0f), 1e-4f);

  // A kinematic body is moved by its transform alone and drops its forces; a disabled body
  // does not move.
  b.isKinematic = true;
  b.AddForce({100, 0});
  held = o->transform().position();
  e.StepFixed(5);
  EXPECT_EQ(o->transform().position(), held);
  EXPECT_EQ(b.pendingForce(), Vec2());
  b.isKinematic = false;
  b.SetEnabled(false);
  e.StepFixed(5);
  EXPECT_EQ(o->transform().position(), held);
  EXPECT_EQ(e.physics().bodyCount(), 0u);
}

TEST_F(PhysicsTest, PausedGameStillReportsContactsOfMovedObjects) {
  // A piece dragged over a decoration while the battle is paused still lights it up.
  auto deco = Box("SpawnDeco", {0, 0}, {1, 1}, true);
  Record(*deco, "deco");
  auto tower = Circle("Tower", {5, 0}, 0.3f);
  Body(*tower).velocity = {-100, 0};
  e.SetTimeScale(0);
  EXPECT_EQ(Frame(), Log({}));
  tower->transform().SetPosition({0.2f, 0});
  EXPECT_EQ(Frame(), Log({"deco enter Tower"}));
  EXPECT_EQ(tower->transform().position(), Vec3(0.2f, 0, 0));
}

TEST_F(PhysicsTest, CopiesRegisterAfresh) {
  auto tpl = Engine::NewTemplate("Pickup");
  auto& c = tpl->AddComponent<CircleCollider2D>();
  c.radius = 2;
  c.offset = {1, 0};
  c.isTrigger = true;
  auto& tb = tpl->AddComponent<Rigidbody2D>();
  tb.drag = 3;
  tb.AddForce({5, 5});
  EXPECT_EQ(e.physics().colliderCount(), 0u);
  auto a = e.Instantiate(*tpl, {0, 0, 0}, Quat::Identity());
  auto b = e.Instantiate(*a, {10, 0, 0}, Quat::Identity());
  EXPECT_EQ(e.physics().colliderCount(), 2u);
  EXPECT_EQ(e.physics().bodyCount(), 2u);
  EXPECT_EQ(b->GetComponent<Rigidbody2D>()->drag, 3.0f);
  EXPECT_EQ(b->GetComponent<Rigidbody2D>()->pendingForce(), Vec2());
  EXPECT_EQ(NamesOf(e.physics().OverlapPointAll({12.5f, 0})), Names({"Pickup"}));
  EXPECT_EQ(e.physics().OverlapPointAll({12.5f, 0})[0]->gameObject().transform().position(),
            Vec3(10, 0, 0));
  EXPECT_LT(a->GetComponent<Collider2D>()->registration(),
            b->GetComponent<Collider2D>()->registration());
}

// A behaviour that takes contacts only through a private override still hears them.
class PrivateListener : public Behaviour {
  RANDEF_COMPONENT(PrivateListener, Behaviour)
 public:
  int enters = 0;

 private:
  void OnTriggerEnter2D(Collider2D&) override { ++enters; }
};

TEST_F(PhysicsTest, ABehaviourWithAPrivateTriggerCallbackHearsContacts) {
  auto deco = Box("Deco", {0, 0}, {1, 1}, true);
  auto& listener = deco->AddComponent<PrivateListener>();
  auto tower = Circle("Tower", {0, 0}, 0.25f);
  Body(*tower);
  Frame();
  EXPECT_EQ(listener.enters, 1);
}

// Random scenes played twice, once with the grid and once scanning every collider: the
// queries' results (and their order) and the contacts must be the same. The scenes mix
// circles and boxes of every size (some far larger than the grid's cell), offsets, parents
// with mirrored and uneven scales, layers in and out of masks, bodies that move, objects
// moved between queries, colliders shaped right after they are added, disabled, enabled again
// (going to the end of the order) and destroyed, and queries far from anything.
class RandomScene {
 public:
  RandomScene(uint32_t seed, bool grid) : rng_(seed) { e_.physics().SetBroadPhase(grid); }

  Engine& engine() { return e_; }
  Log& log() { return log_; }

  void Build(int count) {
    for (int i = 0; i < 4; ++i) {
      auto p = e_.CreateObject("Parent" + std::to_string(i));
      p->transform().SetPosition({Uniform(-5, 5), Uniform(-5, 5), 0});
      p->transform().SetLocalScale({Pick({1.0f, -1.0f, 2.0f, 0.5f}), Pick({1.0f, 3.0f, -0.5f}), 1});
      parents_.push_back(p);
    }
    for (int i = 0; i < count; ++i) Add();
  }

  void Add() {
    const int n = next_++;
    GameObject* parent = Chance(0.3f) ? parents_[Index(parents_.size())].get() : nullptr;
    auto o = e_.CreateObject("O" + std::to_string(n), parent);
    o->transform().SetLocalPosition({Uniform(-8, 8), Uniform(-8, 8), 0});
    o->SetLayer(Pick({0, 1, 2, 40}));
    Collider2D* c;
    // A few huge ones, some of size 0, mostly the board's sizes.
    const float size = Chance(0.05f) ? Uniform(20, 60) : Chance(0.05f) ? 0.0f : Uniform(0.05f, 2);
    if (Chance(0.5f)) {
      auto& k = o->AddComponent<CircleCollider2D>();
      k.radius = size * 0.5f;
      c = &k;
    } else {
      auto& k = o->AddComponent<BoxCollider2D>();
      k.size = {size, Chance(0.5f) ? size : Uniform(0.05f, 2)};
      c = &k;
    }
    if (Chance(0.3f)) c->offset = {Uniform(-1, 1), Uniform(-1, 1)};
    c->isTrigger = Chance(0.6f);
    if (Chance(0.3f)) {
      auto& b = o->AddComponent<Rigidbody2D>();
      b.velocity = {Uniform(-3, 3), Uniform(-3, 3)};
      b.isKinematic = Chance(0.2f);
    }
    auto& r = o->AddComponent<Recorder>();
    r.log = &log_;
    r.tag = o->name();
    objects_.push_back(o);
  }

  // Changes as a frame's behaviours make them.
  void Change() {
    for (int k = 0; k < 6 && !objects_.empty(); ++k) {
      auto& o = objects_[Index(objects_.size())];
      if (!o) continue;
      switch (Index(6)) {
        case 0:
          o->transform().SetPosition({Uniform(-8, 8), Uniform(-8, 8), 0});
          break;
        case 1:
          o->transform().Translate({Uniform(-0.5f, 0.5f), Uniform(-0.5f, 0.5f), 0});
          break;
        case 2: {
          auto* c = o->GetComponent<Collider2D>();
          c->SetEnabled(!c->enabled());
          break;
        }
        case 3:
          o->SetActive(!o->activeSelf());
          break;
        case 4:
          e_.Destroy(o.get());
          break;
        case 5:
          Add();
          break;
      }
    }
    if (Chance(0.3f))
      parents_[Index(parents_.size())]->transform().Translate({Uniform(-1, 1), Uniform(-1, 1), 0});
  }

  // A random query; its results as names (with hit points and distances for rays).
  std::vector<std::string> Query(std::mt19937& q) {
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(q); };
    const uint32_t mask = std::uniform_int_distribution<int>(0, 3)(q) == 0 ? ~0u : q();
    const Vec2 at{uniform(-12, 12), uniform(-12, 12)};
    std::vector<std::string> r;
    switch (std::uniform_int_distribution<int>(0, 3)(q)) {
      case 0:
        for (Collider2D* c : e_.physics().OverlapPointAll(at, mask)) r.push_back(c->name());
        break;
      case 1: {
        const float radius = uniform(0, 1) < 0.1f ? uniform(-2, 0) : uniform(0, 6);
        for (Collider2D* c : e_.physics().OverlapCircleAll(at, radius, mask))
          r.push_back(c->name());
        break;
      }
      case 2: {
        const Vec2 dir = uniform(0, 1) < 0.2f ? Vec2{} : Vec2{uniform(-1, 1), uniform(-1, 1)};
        const float distance = uniform(0, 1) < 0.3f ? 1e9f : uniform(-1, 10);
        for (const RaycastHit2D& h : e_.physics().RaycastAll(at, dir, distance, mask))
          r.push_back(h.collider->name() + " " + std::to_string(h.distance) + " " +
                      std::to_string(h.point.x) + "," + std::to_string(h.point.y));
        break;
      }
      case 3:
        for (Collider2D* c : e_.physics().OverlapCircleAll(at, 0.0f, mask)) r.push_back(c->name());
        break;
    }
    return r;
  }

 private:
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  bool Chance(float p) { return Uniform(0, 1) < p; }
  size_t Index(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  template <class T>
  T Pick(std::initializer_list<T> l) {
    return *(l.begin() + Index(l.size()));
  }

  Engine e_;
  std::mt19937 rng_;
  Log log_;
  std::vector<Handle<GameObject>> parents_;
  std::vector<Handle<GameObject>> objects_;
  int next_ = 0;
};

TEST(PhysicsBroadPhase, TheGridAnswersAsTheScanOverRandomScenes) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    RandomScene grid(seed, true), scan(seed, false);
    const int count = seed % 3 == 0 ? 400 : 60;
    grid.Build(count);
    scan.Build(count);
    std::mt19937 qa(seed * 7), qb(seed * 7);
    size_t found = 0;
    auto queries = [&] {
      for (int k = 0; k < 12; ++k) {
        auto a = grid.Query(qa);
        auto b = scan.Query(qb);
        ASSERT_EQ(a, b) << "query " << k;
        found += a.size();
      }
    };
    for (int frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE(frame);
      queries();  // after the step
      grid.Change();
      scan.Change();
      queries();  // after changes the step has not seen
      grid.engine().StepFixed();
      scan.engine().StepFixed();
      ASSERT_EQ(grid.log(), scan.log());
    }
    EXPECT_GT(found, 100u);  // the queries do find things
    EXPECT_GT(grid.log().size(), 20u);
  }
}

}  // namespace
