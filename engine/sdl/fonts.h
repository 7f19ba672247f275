// The font of every text, found through fontconfig: Nanum Gothic (Debian's fonts-nanum) when it
// is installed, else the first font fontconfig offers for Korean that has every Hangul
// syllable. Opened through SDL2_ttf once per pixel size and shared by every drawing target of
// the process.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>

namespace engine {

// The fontconfig pattern asked for first.
inline constexpr const char* kPreferredFont = "NanumGothic:style=Regular:lang=ko";

// The file of the font for the game's texts; "" when fontconfig knows none that covers them.
std::string FindHangulFont();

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
