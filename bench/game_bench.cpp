// A whole stage-0 game played headless at the fixed step and time scale 1 by the balance
// test's sensible player (tests/content/balance_player.h), seed 1. The time column is the
// wall time of the game; "gameTime/wall" is how many times faster than real time it runs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/content/balance_player.h"

namespace {

// A stage at time scale 1 is about 40 x 30 s of game time; this is twice that.
constexpr int kMaxFrames = 30 * 60 * 60;

void BM_WholeGame(benchmark::State& state) {
  double wall = 0.0, game = 0.0;
  balance::Outcome o;
  for (auto _ : state) {
    balance::Player p(1, balance::Policy::kSensible, "Ingame0", 1.0f);
    const auto start = std::chrono::steady_clock::now();
    o = p.Play(kMaxFrames);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    game += p.engine().timeExact();
  }
  state.counters["gameTime/wall"] = game / wall;
  state.counters["frames"] = o.frames;
  state.counters["level"] = o.level;
  state.counters["cleared"] = o.cleared ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_WholeGame)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
