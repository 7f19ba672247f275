// The font of every text: a Nanum font (Debian's fonts-nanum) through SDL2_ttf, opened once
// per pixel size and shared by every drawing target of the process.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>

namespace engine {

class Fonts {
 public:
  static Fonts& Get();
  // The font at `px` pixels (clamped to 4..256); null when no font could be opened (reported
  // once on standard error, texts are then not drawn).
  TTF_Font* At(int px);
  // The file in use; "" when none was found.
  const std::string& path() const { return path_; }

 private:
  Fonts();
  ~Fonts();
  std::string path_;
  bool ready_ = false;
  std::map<int, TTF_Font*> open_;
};

}  // namespace engine
