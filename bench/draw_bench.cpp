// Drawing the battle frame (bench/battle_setup.h, 40 enemies, 24 champions) with the software
// renderer at 720 x 1280, as screenshots do:
//   BM_DrawBattleFrame  one painter kept from frame to frame (the window's case): build the
//                       draw list and paint it
//   BM_Screenshot       a whole screenshot's picture (engine::RenderToPixels), each on its own
// The battle steps one frame between pictures, so texts and positions change as in play.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "bench/battle_setup.h"
#include "engine/render.h"
#include "engine/sdl/painter.h"

namespace {

void BM_DrawBattleFrame(benchmark::State& state) {
  auto b = bench::MakeBattle({});
  engine::Engine& e = *b->engine;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, engine::kScreenWidth, engine::kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  {
    engine::Painter painter(r, e);
    std::vector<engine::DrawItem> list;
    for (auto _ : state) {
      state.PauseTiming();
      e.StepFixed();
      state.ResumeTiming();
      e.render().BuildDrawList(list);
      painter.Draw(list);
      SDL_RenderPresent(r);
    }
    state.counters["items"] = static_cast<double>(list.size());
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

void BM_Screenshot(benchmark::State& state) {
  auto b = bench::MakeBattle({});
  engine::Engine& e = *b->engine;
  std::vector<uint8_t> rgba;
  for (auto _ : state) {
    state.PauseTiming();
    e.StepFixed();
    state.ResumeTiming();
    if (!engine::RenderToPixels(e, rgba, nullptr)) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(rgba.data());
  }
}

}  // namespace

BENCHMARK(BM_DrawBattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
