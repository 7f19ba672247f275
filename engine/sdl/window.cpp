/*
 * Runs the engine inside an SDL window until it is closed or the game quits. RunWindow reads the
 * tone table, then creates the window, renderer, screen-sized texture and audio in that order; a
 * malformed table or a failed video step returns 1, missing audio does not. A pass of its loop
 * feeds events to the input mapper, steps the engine, syncs the sound, draws into the texture and
 * copies that, scaled, to the window. The Sdl struct owns the handles, so early returns clean up
 * too.
 */
#include "engine/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sdl/input_map.h"
#include "engine/sdl/painter.h"
#include "engine/sdl/sound.h"

namespace engine {

namespace {

constexpr float kMaxFrameTime = 0.25f;
constexpr int kDefaultFrameRate = 60;  // when the game sets none

bool RealVideoDriver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d && std::strcmp(d, "dummy") != 0 && std::strcmp(d, "offscreen") != 0;
}

// The starting size: the screen scaled to fit the desktop's usable area, at most 1:1.
void StartSize(int& w, int& h) {
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kScreenWidth, kScreenHeight};
  // A usable area of 1920 x 1040 gives s = min(1, 2.53, 0.77), so a window of about 555 x 988.
  float s = std::min({1.0f, 0.95f * usable.w / kScreenWidth, 0.95f * usable.h / kScreenHeight});
  w = std::max(1, static_cast<int>(kScreenWidth * s));
  h = std::max(1, static_cast<int>(kScreenHeight * s));
}

// Must be declared only after SDL_InitSubSystem has succeeded, as its destructor makes the
// matching quit. The texture goes before the renderer, which would otherwise free it first;
// handles still null after a failed set-up are skipped.
struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen = nullptr;
  ~Sdl() {
    if (screen) SDL_DestroyTexture(screen);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

}  // namespace

// Leaves SDL as it found it: video already running is only asked for its driver, otherwise it is
// started for the check and shut down again.
bool DisplayAvailable() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return RealVideoDriver();
  // Without either variable there is no X11 or Wayland display to ask for.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && v[0];
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool ok = RealVideoDriver() && SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

int RunWindow(Engine& e, const WindowOptions& options) {
  std::string content = options.contentDir.empty() ? e.render().contentDir() : options.contentDir;
  std::vector<ToneDef> tones;
  std::string table = (content.empty() ? std::string(".") : content) + "/sounds.json";
  if (std::filesystem::is_regular_file(table)) {
    try {
      tones = LoadToneTable(table);
    } catch (const std::exception& ex) {
      std::cerr << "randef: " << ex.what() << '\n';
      return 1;
    }
  } else {
    e.LogError("no tone table at " + table + ": sounds are silent");
  }

  // Otherwise a mouse click could also arrive as a synthetic finger event and count twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Linear scaling; SDL reads this hint when a texture is created, so it must be set before the
  // screen texture exists.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "randef: can't open a window: " << SDL_GetError() << '\n';
    return 1;
  }
  Sdl sdl;
  int w, h;
  StartSize(w, h);
  sdl.window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl.window) {
    std::cerr << "randef: can't open a window: " << SDL_GetError() << '\n';
    return 1;
  }
  sdl.renderer =
      SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!sdl.renderer)
    sdl.renderer =
        SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (sdl.renderer)
    sdl.screen = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                                   kScreenWidth, kScreenHeight);
  if (!sdl.screen) {
    std::cerr << "randef: can't draw in the window: " << SDL_GetError() << '\n';
    return 1;
  }

  std::string soundsDir = content.empty() ? std::string("sounds") : content + "/sounds";
  std::unique_ptr<SdlAudio> audio = SdlAudio::Open(e, tones, soundsDir);
  // Ownership moves to the engine on the next line; this plain pointer is kept for Sync and must
  // not be used once the backend is replaced.
  SdlAudio* sound = audio.get();
  if (audio) e.audio().SetBackend(std::move(audio));

  {
    Painter painter(sdl.renderer, e);
    InputMapper input(e.input());
    std::vector<DrawItem> list;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    bool keptAwake = !SDL_IsScreenSaverEnabled();
    for (int frame = 0; running; ++frame) {
      const bool fixed = options.fixedStep > 0.0f;
      int fps = e.app().targetFrameRate > 0 ? e.app().targetFrameRate : kDefaultFrameRate;
      // A sleep time-out of -1 keeps the display awake; otherwise the system decides.
      bool awake = e.app().sleepTimeout == -1;
      if (awake != keptAwake) {
        awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        keptAwake = awake;
      }
      Uint64 frameStart = SDL_GetPerformanceCounter();
      int ww, wh;
      SDL_GetWindowSize(sdl.window, &ww, &wh);
      input.SetWindowSize(ww, wh);
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) {
          running = false;
        } else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // A key or button held now may be let go in another window, and its release would never
          // arrive here.
          input.ReleaseAll();
        } else {
          input.Handle(ev, static_cast<uint16_t>(SDL_GetModState()));
        }
      }
      if (!running) {
        e.Quit();
        break;
      }
      // The first frame takes one frame's time; then the time that really passed.
      float dt = fixed ? options.fixedStep
                 : frame == 0
                     ? 1.0f / static_cast<float>(fps)
                     : std::min(kMaxFrameTime, static_cast<float>(frameStart - last) / freq);
      // Time is measured from frame start to frame start, so it includes drawing and the delay
      // below. After a 2 s stall the step is 0.25 s and the other 1.75 s are dropped, not caught
      // up.
      last = frameStart;
      e.Step(dt);
      if (sound) sound->Sync(e);

      e.render().BuildDrawList(list);
      SDL_SetRenderTarget(sdl.renderer, sdl.screen);
      painter.Draw(list);
      SDL_SetRenderTarget(sdl.renderer, nullptr);
      int ow, oh;
      // The output size is in pixels and can exceed the window size on a high-DPI display, so the
      // letterbox is fitted to it and not to ww and wh.
      SDL_GetRendererOutputSize(sdl.renderer, &ow, &oh);
      Letterbox box = FitScreen(static_cast<float>(ow), static_cast<float>(oh));
      SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
      SDL_RenderClear(sdl.renderer);
      SDL_FRect dst{box.offsetX, box.offsetY, kScreenWidth * box.scale, kScreenHeight * box.scale};
      SDL_RenderCopyF(sdl.renderer, sdl.screen, nullptr, &dst);
      SDL_RenderPresent(sdl.renderer);

      // Checked after presenting, so the frame in which the game quits is still shown, and
      // maxFrames = 1 draws exactly one.
      if (e.quitRequested() || (options.maxFrames > 0 && frame + 1 >= options.maxFrames)) break;
      Uint64 target =
          frameStart + (fixed ? static_cast<Uint64>(static_cast<double>(freq) * options.fixedStep)
                              : freq / static_cast<Uint64>(fps));
      Uint64 now = SDL_GetPerformanceCounter();
      // At 60 frames a second a frame has about 16.7 ms; if the work took 10 ms, the delay is 6
      // ms, rounded down. A late frame skips the delay, and the next target counts from its own
      // start, so lag does not build up.
      if (now < target) SDL_Delay(static_cast<Uint32>((target - now) * 1000 / freq));
    }
  }
  if (sound) e.audio().SetBackend(nullptr);
  return 0;
}

}  // namespace engine
