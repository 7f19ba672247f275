#include "engine/sdl/fonts.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace engine {

namespace {
// Tried in order; the first that exists is used.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
    "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf",
    "/usr/share/fonts/truetype/nanum/NanumSquareR.ttf",
};
}  // namespace

Fonts& Fonts::Get() {
  static Fonts fonts;
  return fonts;
}

Fonts::Fonts() {
  if (TTF_Init() != 0) {
    std::cerr << "randef: the font library can't start: " << TTF_GetError() << '\n';
    return;
  }
  for (const char* f : kFontFiles)
    if (std::filesystem::is_regular_file(f)) {
      path_ = f;
      break;
    }
  if (path_.empty()) {
    std::cerr << "randef: no Korean font found (install fonts-nanum); texts are not drawn\n";
    return;
  }
  ready_ = true;
}

Fonts::~Fonts() {
  for (auto& [px, f] : open_)
    if (f) TTF_CloseFont(f);
  if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* Fonts::At(int px) {
  if (!ready_) return nullptr;
  px = std::clamp(px, 4, 256);
  auto it = open_.find(px);
  if (it != open_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), px);
  if (!f) std::cerr << "randef: can't open " << path_ << ": " << TTF_GetError() << '\n';
  open_[px] = f;
  return f;
}

}  // namespace engine
