/*
 * Checks the engine's object model: copying templates, creation and destruction callbacks,
 * handles, calls by name, routines, scene loads and transforms. Three small components do the
 * observing: Probe counts and logs its callbacks, Derived extends it, and Waiter notes the frames
 * in which its routines wake. A test typically builds objects, advances an Engine with StepFixed
 * and then compares counters, handles or positions. Order matters, because Destroy and LoadScene
 * take effect during the next step, while activating an object runs Awake inside the call. The
 * expected frame numbers rest on a step of 1/30 s of unscaled time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/engine.h"

using namespace engine;

namespace {

// Plain data held through a shared_ptr, there to show that copying a template clones what the
// pointer refers to instead of sharing it.
struct Record {
  int value = 0;
};

class Probe : public Behaviour {
  RANDEF_COMPONENT(Probe, Behaviour)
 public:
  Handle<GameObject> other;
  Handle<Probe> peer;
  std::shared_ptr<Record> record;
  int hp = 10;
  // Not owned, and null unless a test sets it, so the callbacks check it before writing. It isn't
  // listed in Describe, yet an instance made from a template logs into the same vector.
  std::vector<std::string>* log = nullptr;
  int awakes = 0, starts = 0, updates = 0, destroys = 0;

  // The handles and the record listed here are what the template test expects to see remapped or
  // cloned in a copy. The methods are registered under the names that CallMethod is given.
  static void Describe(Describer<Probe>& d) {
    d.Field("other", &Probe::other)
        .Field("peer", &Probe::peer)
        .Field("record", &Probe::record)
        .Field("hp", &Probe::hp)
        .Method("SetHP", &Probe::SetHP)
        .Method("Hit", &Probe::Hit);
  }
  void SetHP(int v) { hp = v; }
  // A call by name may pass an int for ratio: 2 arrives as 2.0f and is logged as 2.000000, since
  // std::to_string writes six decimals.
  void Hit(float ratio, std::string who) {
    if (log) log->push_back(who + ":" + std::to_string(ratio));
  }
  void Awake() override {
    ++awakes;
    if (log) log->push_back("awake " + name());
  }
  void Start() override {
    ++starts;
    if (log) log->push_back("start " + name());
  }
  void Update() override { ++updates; }
  void OnDestroy() override {
    ++destroys;
    if (log) log->push_back("destroy " + name());
  }
};

class Derived : public Probe {
  RANDEF_COMPONENT(Derived, Probe)
 public:
  int extra = 0;
  // Lists only what Derived adds; SetHP and Hit are still found on a Derived through the list of
  // its base.
  static void Describe(Describer<Derived>& d) { d.Method("Extra", &Derived::Extra); }
  void Extra() { ++extra; }
};

class Waiter : public Behaviour {
  RANDEF_COMPONENT(Waiter, Behaviour)
 public:
  std::vector<uint64_t> wakes;
  int loops = 0;
  // Each wait begins where the previous one ended, so an error in a single wait would add up over
  // many passes and show in the later entries of wakes.
  Routine Loop(float delay, int times) {
    for (int i = 0; i < times; ++i) {
      co_await Wait(delay);
      wakes.push_back(engine()->frameCount());
    }
  }
  // Three waits of 0.1 s take 9 frames at normal speed. The routine then starts a new run of
  // itself before it ends, so the loop goes on until the object is deactivated or destroyed.
  Routine Restarting() {
    co_await Wait(0.1f);
    co_await Wait(0.1f);
    co_await Wait(0.1f);
    ++loops;
    wakes.push_back(engine()->frameCount());
    StartRoutine(Restarting());
  }
};

}  // namespace

// Some handles point inside the template and one points to an object outside it. A copy must
// redirect the inner ones to its own child and leave the outer one alone; otherwise an instance
// would act on the template's objects.
TEST(Core, TemplateCopyRemapsInnerHandlesAndClonesRecords) {
  Engine e;
  auto outside = e.CreateObject("Outside");
  auto t = Engine::NewTemplate("Thing");
  auto child = std::make_shared<GameObject>("Child");
  child->transform().SetParent(t.get(), false);
  child->transform().SetLocalPosition({1, 0, 0});
  auto& p = t->AddComponent<Probe>();
  auto& cp = child->AddComponent<Probe>();
  p.other = child->handle();
  p.peer = cp.handle<Probe>();
  cp.other = outside;
  p.record = std::make_shared<Record>();
  p.record->value = 7;
  p.hp = 42;

  auto copy = e.Instantiate(*t, {5, 5, 0}, Quat::Identity());
  auto* q = copy->GetComponent<Probe>();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->hp, 42);
  GameObject* copyChild = copy->transform().GetChild(0);
  EXPECT_EQ(q->other.get(), copyChild);
  EXPECT_EQ(q->peer.get(), copyChild->GetComponent<Probe>());
  EXPECT_EQ(copyChild->GetComponent<Probe>()->other.get(), outside.get());
  ASSERT_TRUE(q->record);
  EXPECT_NE(q->record.get(), p.record.get());
  EXPECT_EQ(q->record->value, 7);
  // The position given to Instantiate replaces the root's, and the child keeps its local offset:
  // (5, 5, 0) + (1, 0, 0) = (6, 5, 0).
  EXPECT_EQ(copyChild->transform().position(), Vec3(6, 5, 0));
  // The template ran no callbacks; the copy's creation callbacks ran inside the call.
  EXPECT_EQ(p.awakes, 0);
  EXPECT_EQ(q->awakes, 1);

  // A new template copied from it: the same remapping, under its own name, outside the scene.
  auto other = Engine::CopyTemplate(*t, "OtherThing");
  EXPECT_EQ(other->name(), "OtherThing");
  auto* r = other->GetComponent<Probe>();
  GameObject* otherChild = other->transform().GetChild(0);
  EXPECT_EQ(r->other.get(), otherChild);
  EXPECT_EQ(r->peer.get(), otherChild->GetComponent<Probe>());
  EXPECT_EQ(otherChild->GetComponent<Probe>()->other.get(), outside.get());
  EXPECT_NE(r->record.get(), p.record.get());
  EXPECT_EQ(r->awakes, 0);
  EXPECT_EQ(e.FindIncludingInactive("OtherThing"), nullptr);
  auto fromCopy = e.Instantiate(*other, {}, Quat::Identity());
  EXPECT_EQ(fromCopy->name(), "OtherThing");
  EXPECT_EQ(fromCopy->GetComponent<Probe>()->record->value, 7);
}

TEST(Core, DestroyAtEndOfFrameAndGoneHandlesKeepLastValues) {
  Engine e;
  auto t = Engine::NewTemplate("Enemy");
  t->AddComponent<Probe>();
  auto a = e.Instantiate(*t, {2, 3, 0}, Quat::Identity());
  Handle<Probe> h = a->GetHandle<Probe>();
  h->hp = 99;
  e.StepFixed();
  e.Destroy(a);
  // Destroy only queues the object, so its handles stay alive until the next step has run.
  EXPECT_TRUE(h.alive());
  e.StepFixed();
  EXPECT_FALSE(h.alive());
  EXPECT_FALSE(static_cast<bool>(a));
  // A handle keeps a destroyed component readable with its last values. Being able to read through
  // it therefore proves nothing; alive() or the bool test tells whether the object still exists.
  EXPECT_EQ(h->hp, 99);
  EXPECT_EQ(a->transform().position(), Vec3(2, 3, 0));
  EXPECT_EQ(h->destroys, 1);
  EXPECT_EQ(e.Find("Enemy"), nullptr);
}

TEST(Core, DestroyDropsOwnHandlesSoGoneObjectsDoNotKeepEachOther) {
  Engine e;
  auto a = e.CreateObject("A");
  auto b = e.CreateObject("B");
  auto& pa = a->AddComponent<Probe>();
  auto& pb = b->AddComponent<Probe>();
  pa.other = b;
  pb.other = a;
  // The two objects hold each other through handles that keep memory, a cycle that reference
  // counting alone would never free. The test lets go of its own handles before the step, so these
  // weak pointers expire only if destruction also clears the other fields of both probes.
  std::weak_ptr<GameObject> wa = a.shared(), wb = b.shared();
  e.Destroy(a);
  e.Destroy(b);
  a.reset();
  b.reset();
  e.StepFixed();
  EXPECT_TRUE(wa.expired());
  EXPECT_TRUE(wb.expired());
}

TEST(Core, StartRunsBeforeFirstUpdateAndInactiveObjectsAwakeWhenActivated) {
  Engine e;
  std::vector<std::string> log;
  auto t = Engine::NewTemplate("Late");
  // The copy inherits the inactive state, so no callback runs until SetActive(true). Awake then
  // runs inside that call, while Start and the first Update both wait for the next step.
  t->SetActive(false);
  t->AddComponent<Probe>().log = &log;
  auto o = e.Instantiate(*t, {}, Quat::Identity());
  EXPECT_TRUE(log.empty());
  e.StepFixed();
  EXPECT_TRUE(log.empty());
  o->SetActive(true);
  EXPECT_EQ(log, std::vector<std::string>({"awake Late"}));
  EXPECT_EQ(o->GetComponent<Probe>()->updates, 0);
  e.StepFixed();
  EXPECT_EQ(log.back(), "start Late");
  EXPECT_EQ(o->GetComponent<Probe>()->updates, 1);
}

TEST(Core, GetComponentFindsSubclassAndRemovedComponentIsGone) {
  Engine e;
  auto o = e.CreateObject("X");
  auto& d = o->AddComponent<Derived>();
  EXPECT_EQ(o->GetComponent<Probe>(), &d);
  // Taken before the removal, because it is what keeps the component readable: hp is still 10
  // afterwards although alive() is false. Removal acts at once, without a step, and leaves the
  // object itself alive.
  Handle<Probe> h(&d);
  o->RemoveComponent(&d);
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  EXPECT_FALSE(h.alive());
  EXPECT_TRUE(o.alive());
  EXPECT_EQ(h->hp, 10);
}

TEST(Core, CallsByNameCheckArgumentsAndBaseListsExtend) {
  Engine e;
  e.trace().SetKeep(true);
  auto o = e.CreateObject("X");
  std::vector<std::string> log;
  auto& d = o->AddComponent<Derived>();
  d.log = &log;
  struct Case {
    std::string method;
    std::vector<Value> args;
    bool ok;
  };
  std::vector<Case> cases = {
      {"SetHP", {int32_t{5}}, true},
      {"SetHP", {}, false},
      {"SetHP", {std::string("five")}, false},
      {"Hit", {int32_t{2}, std::string("int-as-float")}, true},
      {"Hit", {1.5f, 3.0f}, false},
      {"Extra", {}, true},
      {"Nope", {}, false},
  };
  // A wrong number of arguments, a wrong type or an unknown name makes the call return false
  // without running the method, so hp keeps the 5 from the first row. An int converts to a float,
  // but a float doesn't convert to a string. Refused calls are traced as well, hence one line for
  // each of the 7 rows.
  for (auto& c : cases) EXPECT_EQ(e.CallMethod(*o, c.method, c.args), c.ok) << c.method;
  EXPECT_EQ(d.hp, 5);
  EXPECT_EQ(d.extra, 1);
  EXPECT_EQ(log, std::vector<std::string>({"int-as-float:2.000000"}));
  EXPECT_EQ(e.trace().Lines("call").size(), cases.size());
}

TEST(Core, RoutineWaitsCountFramesExactlyAndDoNotDrift) {
  for (float speed : {1.0f, 1.5f, 2.0f}) {
    Engine e;
    e.SetTimeScale(speed);
    auto o = e.CreateObject("W");
    auto& w = o->AddComponent<Waiter>();
    e.StepFixed();  // frame 0
    w.StartRoutine(w.Loop(0.1f, 30));
    e.StepFixed(200);
    ASSERT_EQ(w.wakes.size(), 30u);
    // Start at time t0 = one frame; the k-th wake is at t0 + 0.1 k of game time.
    for (size_t k = 0; k < w.wakes.size(); ++k) {
      // A step covers speed/30 s of game time, so 0.1 s is 3/speed frames, counted from the start
      // of the routine and not from the last wake. At speed 2 the quotients 1.5, 3, 4.5 and 6
      // round up to wakes at frames 3, 4, 6 and 7, so the half frame is not lost. Subtracting 1e-6
      // keeps floating-point noise from lifting an exact quotient to the next integer.
      uint64_t expect = 1 + static_cast<uint64_t>(std::ceil((k + 1) * 3.0 / speed - 1e-6));
      EXPECT_EQ(w.wakes[k], expect) << "speed " << speed << " wake " << k;
    }
  }
}

TEST(Core, WaitsOfPointSevenAreTwentyOneFrames) {
  Engine e;
  auto o = e.CreateObject("W");
  auto& w = o->AddComponent<Waiter>();
  // Started before frame 0, so the wakes fall on multiples of 0.7 * 30 = 21. Neither 0.7 nor 1/30
  // has an exact binary form, so a bare comparison of summed times could slip to a neighbouring
  // frame.
  w.StartRoutine(w.Loop(0.7f, 3));
  e.StepFixed(70);
  EXPECT_EQ(w.wakes, (std::vector<uint64_t>{21, 42, 63}));
}

TEST(Core, RoutinesStandStillUnderPauseAndEndWithTheirObject) {
  Engine e;
  auto o = e.CreateObject("W");
  auto& w = o->AddComponent<Waiter>();
  w.StartRoutine(w.Restarting());
  e.StepFixed(10);
  EXPECT_EQ(w.loops, 1);  // frame 9 runs at 0.3 s
  // At scale zero game time stands still: the run that began in frame 9 makes no progress during
  // these 100 frames and still needs its full 9 afterwards.
  e.SetTimeScale(0.0f);
  e.StepFixed(100);
  EXPECT_EQ(w.loops, 1);
  e.SetTimeScale(1.0f);
  e.StepFixed(9);
  EXPECT_EQ(w.loops, 2);
  o->SetActive(false);
  // Deactivating ends the routine at once. Reactivating doesn't bring it back, which is why the
  // count below is 1 and not 2 after a new start.
  EXPECT_EQ(e.scheduler().Count(), 0u);
  o->SetActive(true);
  w.StartRoutine(w.Restarting());
  EXPECT_EQ(e.scheduler().Count(), 1u);
  e.Destroy(o);
  e.StepFixed();
  EXPECT_EQ(e.scheduler().Count(), 0u);
}

TEST(Core, StoppingAFinishedRoutineDoesNothing) {
  Engine e;
  auto o = e.CreateObject("W");
  auto& w = o->AddComponent<Waiter>();
  auto h = w.StartRoutine(w.Loop(0.1f, 1));
  auto h2 = w.StartRoutine(w.Loop(0.1f, 5));
  e.StepFixed(5);
  EXPECT_FALSE(e.scheduler().IsRunning(h));
  // h ended at its only wake, in frame 3. Stopping it again must not touch h2, which woke in the
  // same frame and is stopped before its second wake, so the total stays at 2.
  w.StopRoutine(h);
  EXPECT_TRUE(e.scheduler().IsRunning(h2));
  w.StopRoutine(h2);
  e.StepFixed(30);
  EXPECT_EQ(w.wakes.size(), 2u);
}

TEST(Core, SceneLoadDestroysOldObjectsExceptSurvivors) {
  Engine e;
  e.trace().SetKeep(true);
  e.RegisterScene("A", [](Engine& en) { en.CreateObject("FromA"); });
  e.RegisterScene("B", [](Engine& en) { en.CreateObject("FromB"); });
  e.LoadSceneNow("A");
  auto keep = e.CreateObject("Keep");
  e.DontDestroyOnLoad(keep.get());
  e.LoadScene("B");
  // LoadScene only requests the change, so the old scene's objects can still be found until the
  // next step; LoadSceneNow above acts inside the call.
  EXPECT_NE(e.Find("FromA"), nullptr);
  e.StepFixed();
  EXPECT_EQ(e.Find("FromA"), nullptr);
  EXPECT_NE(e.Find("FromB"), nullptr);
  EXPECT_NE(e.Find("Keep"), nullptr);
  EXPECT_EQ(e.activeScene(), "B");
  auto op = e.LoadSceneAsync("A");
  // Without permission to activate, loading halts at 0.9 and isDone stays false however many steps
  // run. Once permission is given, a single step finishes the change of scene.
  op->allowSceneActivation = false;
  e.StepFixed(3);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  op->allowSceneActivation = true;
  e.StepFixed();
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(e.Find("FromA"), nullptr);
}

TEST(Core, TransformsFacingLeftAndReparenting) {
  Engine e;
  auto p = e.CreateObject("P");
  auto c = e.CreateObject("C");
  p->transform().SetPosition({1, 1, 0});
  p->transform().SetRotation(Quat::Euler(0, 180, 0));
  c->transform().SetPosition({2, 1, 0});
  // Passing true keeps the world position and recomputes the local one: the offset (1, 0, 0) seen
  // through a half turn about y is (-1, 0, 0). Passing false below keeps the local value, which
  // without a parent becomes the world x of -1.
  c->transform().SetParent(p.get(), true);
  EXPECT_NEAR(c->transform().position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(c->transform().localPosition().x, -1.0f, 1e-5f);  // mirrored
  c->transform().SetParent(nullptr, false);
  EXPECT_NEAR(c->transform().position().x, -1.0f, 1e-5f);
  Vec3 eul = Quat::Euler(0, 180, 0).EulerAngles();
  EXPECT_NEAR(eul.y, 180.0f, 1e-3f);
}

// World values computed afresh from the local values up the chain, for the cached ones.
struct World {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// The recursion ends at an object without a parent, whose local values are its world values. At
// each level the local position is scaled first, then turned by the parent's rotation, then
// shifted; another order would differ under a parent that is both turned and unevenly scaled.
World FromLocals(const GameObject& o) {
  const Transform& t = o.transform();
  if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  World p = FromLocals(*t.parent());
  return {p.position + p.rotation * Vec3::Scale(p.scale, t.localPosition()),
          p.rotation * t.localRotation(), Vec3::Scale(p.scale, t.localScale())};
}

TEST(Core, CachedWorldValuesFollowEveryChangeAboveThem) {
  Engine e;
  auto root = e.CreateObject("Root");
  auto other = e.CreateObject("Other");
  auto mid = e.CreateObject("Mid", root.get());
  auto leaf = e.CreateObject("Leaf", mid.get());
  auto tip = e.CreateObject("Tip", leaf.get());
  other->transform().SetPosition({-4, 2, 0});
  leaf->transform().SetLocalPosition({1, 0.5f, 0});
  tip->transform().SetLocalPosition({0.25f, 1, 0});
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The rows build on each other, since one tree goes through them in this order. The leaf has to
  // be back under mid before the last row, so that destroying mid takes leaf and tip with it.
  const Change changes[] = {
      {"root moves",
       [&] {
         root->transform().SetPosition({3, -1, 0});
       }},
      {"root turns",
       [&] {
         root->transform().SetEulerAngles({0, 0, 30});
       }},
      {"root scales",
       [&] {
         root->transform().SetLocalScale({2, -1, 1});
       }},
      {"mid moves locally",
       [&] {
         mid->transform().SetLocalPosition({0.5f, 2, 0});
       }},
      {"mid turns locally",
       [&] {
         mid->transform().SetLocalEulerAngles({0, 180, 0});
       }},
      {"leaf moves in the world",
       [&] {
         leaf->transform().SetPosition({7, 7, 0});
       }},
      {"leaf turns in the world", [&] { leaf->transform().SetRotation(Quat::Euler(0, 0, 90)); }},
      {"mid goes under another, staying", [&] { mid->transform().SetParent(other.get(), true); }},
      {"other moves",
       [&] {
         other->transform().Translate({1, 1, 0});
       }},
      {"mid goes back, keeping locals", [&] { mid->transform().SetParent(root.get(), false); }},
      {"leaf leaves its parent", [&] { leaf->transform().SetParent(nullptr, true); }},
      {"leaf returns", [&] { leaf->transform().SetParent(mid.get(), false); }},
      {"mid is destroyed with its subtree", [&] { e.DestroyImmediate(mid.get()); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Read first, so that every value is cached before the change.
    for (auto* o : {mid.get(), leaf.get(), tip.get()}) (void)o->transform().position();
    c.apply();
    for (auto* o : {mid.get(), leaf.get(), tip.get()}) {
      SCOPED_TRACE(o->name());
      World w = FromLocals(*o);
      EXPECT_EQ(o->transform().position(), w.position);
      EXPECT_EQ(o->transform().rotation(), w.rotation);
      EXPECT_EQ(o->transform().lossyScale(), w.scale);
    }
  }
  // A gone object keeps its last world values (now its own).
  EXPECT_TRUE(tip->destroyed());
  EXPECT_EQ(tip->transform().parent(), nullptr);
}

// The child has a shared_ptr of its own here, so it survives parent.reset(). Its world position
// was computed as (6, 5, 0) just before, and losing the parent must discard that value.
TEST(Core, AChildOutlivingItsTemplateStandsWhereItsLocalValuesPutIt) {
  auto parent = Engine::NewTemplate("Parent");
  auto child = std::make_shared<GameObject>("Child");
  child->transform().SetParent(parent.get(), false);
  parent->transform().SetPosition({5, 5, 0});
  child->transform().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(child->transform().position(), Vec3(6, 5, 0));
  parent.reset();
  EXPECT_EQ(child->transform().parent(), nullptr);
  EXPECT_EQ(child->transform().position(), Vec3(1, 0, 0));
}
