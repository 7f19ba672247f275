// The game in a window (SDL2): the 720 x 1280 screen scaled to fit with its aspect kept,
// mouse and touch as fingers, Escape as the back key, sound through the audio device.
#pragma once

#include <string>

namespace engine {

class Engine;

struct WindowOptions {
  std::string title = "randef";
  int maxFrames = 0;  // 0: until closed or the game quits
  // Above 0: every frame steps the game by this much, paced at that rate in real time (an
  // input script's frames then count as they do headless); 0: by the real frame time.
  float fixedStep = 0.0f;
  // The folder of the tone table (sounds.json) and its WAV files (sounds/); "": the folder
  // the sprite table was loaded from (RenderWorld::contentDir).
  std::string contentDir;
};

// True when a display can be opened (X11 or Wayland).
bool DisplayAvailable();

// Runs the engine in a window at the game's target frame rate until the window is closed or
// the game quits, stepping it with the real frame time (at most 0.25 s a frame, so a stall
// does not leap the game ahead) or by the fixed step of the options. Closing the window asks the
// engine to quit. Returns 0, or non-zero with a message on standard error when the window can't be
// opened or the tone table is malformed. Without an audio device the game runs silent.
int RunWindow(Engine& e, const WindowOptions& options);

}  // namespace engine
