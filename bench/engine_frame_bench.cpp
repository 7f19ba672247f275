// One engine frame with 1,000 live objects (each with a behaviour and a circle collider),
// 1,000 routines that wait on game time and 200 physics queries (100 point, 100 circle), and
// the number of heap allocations a frame makes once the scene has settled, which should be 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/engine.h"
#include "engine/physics.h"

namespace {

// Every allocation of the process is counted; the benchmark reads the count around frames.
std::atomic<uint64_t> gAllocations{0};

}  // namespace

// Kept out of line: once inlined, the compiler pairs the malloc inside with the frees below
// and warns about a mismatch that isn't one.
[[gnu::noinline]] void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
  return operator new(n);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace engine;

constexpr int kObjects = 1000;
constexpr int kRoutines = 1000;
constexpr int kQueries = 200;

// Drifts back and forth, as units on a board do.
class Mover : public Behaviour {
  RANDEF_COMPONENT(Mover, Behaviour)
 public:
  float speed = 1.0f;
  void Update() override {
    Vec3 p = transform().position();
    if (p.x > 5.0f || p.x < -5.0f) speed = -speed;
    transform().SetPosition({p.x + speed * engine()->deltaTime(), p.y, p.z});
  }
};

// Waits on game time over and over; the waits are spread so some wake every frame.
class Waiter : public Behaviour {
  RANDEF_COMPONENT(Waiter, Behaviour)
 public:
  int routines = 0;
  float delay = 0.1f;
  uint64_t wakes = 0;
  void Start() override {
    for (int i = 0; i < routines; ++i) StartRoutine(Loop(delay * static_cast<float>(1 + i % 10)));
  }
  Routine Loop(float d) {
    for (;;) {
      co_await Wait(d);
      ++wakes;
    }
  }
};

// The queries a frame of the battle makes: targets in range, taps on pieces.
class Querier : public Behaviour {
  RANDEF_COMPONENT(Querier, Behaviour)
 public:
  uint64_t hits = 0;
  void Update() override {
    Physics2D& ph = engine()->physics();
    for (int i = 0; i < kQueries / 2; ++i) {
      float x = -5.0f + 0.1f * static_cast<float>(i);
      hits += ph.OverlapPointAll({x, 0.5f * static_cast<float>(i % 7)}).size();
      hits += ph.OverlapCircleAll({x, -1.0f}, 1.5f).size();
    }
  }
};

struct Scene {
  Engine e;
  Waiter* waiter = nullptr;
  Querier* querier = nullptr;
  Scene() {
    for (int i = 0; i < kObjects; ++i) {
      auto o = e.CreateObject("Unit");
      o->transform().SetPosition(
          {-5.0f + 0.01f * static_cast<float>(i), static_cast<float>(i % 20) * 0.3f - 3.0f, 0});
      o->AddComponent<Mover>().speed = 0.5f + 0.001f * static_cast<float>(i);
      o->AddComponent<CircleCollider2D>().radius = 0.3f;
    }
    waiter = &e.CreateObject("Waiter")->AddComponent<Waiter>();
    waiter->routines = kRoutines;
    querier = &e.CreateObject("Querier")->AddComponent<Querier>();
    // Settle: every buffer reaches its working size.
    e.StepFixed(120);
  }
};

void BM_EngineFrame(benchmark::State& state) {
  Scene s;
  uint64_t frames = 0;
  uint64_t before = gAllocations.load();
  for (auto _ : state) {
    s.e.Step(Engine::kFixedStep);
    ++frames;
  }
  uint64_t allocations = gAllocations.load() - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  state.counters["wakes/frame"] =
      benchmark::Counter(static_cast<double>(s.waiter->wakes) / static_cast<double>(frames + 120));
  state.counters["routines"] = benchmark::Counter(static_cast<double>(s.e.scheduler().Count()));
  state.counters["colliders"] =
      benchmark::Counter(static_cast<double>(s.e.physics().colliderCount()));
  benchmark::DoNotOptimize(s.querier->hits);
  state.SetLabel("per frame");
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
