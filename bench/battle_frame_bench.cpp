// One battle frame under a fixed load (bench/battle_setup.h): arguments are the number of
// enemies, the number of champions and whether every champion holds 펠윅의허리케인 (1) or no
// item (0). Each run plays the same 1,800 frames (a minute of game time) after the warm-up;
// the time column is the mean frame, "worst_us" the slowest frame and "worstFrame" the frame
// number (the engine's frame count) it fell on. The other counters give the load at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/battle_setup.h"

namespace {

constexpr int kFrames = 1800;

void BM_BattleFrame(benchmark::State& state) {
  bench::BattleLoad load;
  load.enemies = static_cast<int>(state.range(0));
  load.champions = static_cast<int>(state.range(1));
  load.felwick = state.range(2) != 0;
  auto b = bench::MakeBattle(load);
  engine::Engine& e = *b->engine;
  double worst = 0.0, total = 0.0;
  uint64_t worstFrame = 0;
  for (auto _ : state) {
    const uint64_t frame = e.frameCount();
    const auto start = std::chrono::steady_clock::now();
    e.StepFixed();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    total += s;
    if (s > worst) {
      worst = s;
      worstFrame = frame;
    }
  }
  state.counters["mean_us"] = total * 1e6 / static_cast<double>(state.iterations());
  state.counters["worst_us"] = worst * 1e6;
  state.counters["worstFrame"] = static_cast<double>(worstFrame);
  state.counters["enemies"] = static_cast<double>(b->m->Enemys().size());
  state.counters["champions"] = static_cast<double>(e.FindComponents<core::TowerBase>().size());
  state.counters["inFlight"] = static_cast<double>(e.FindComponents<core::ArrowBase>().size());
  state.counters["bolts"] = bench::CountObjects(e, "Felwick");
  state.counters["objects"] = static_cast<double>(e.objects().size());
}

}  // namespace

BENCHMARK(BM_BattleFrame)
    ->ArgNames({"enemies", "champions", "felwick"})
    ->Args({40, 24, 0})
    ->Args({40, 24, 1})
    ->Args({100, 24, 0})
    ->Args({200, 24, 0})
    ->Args({400, 24, 0})
    ->Args({400, 24, 1})
    ->Args({40, 8, 0})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
