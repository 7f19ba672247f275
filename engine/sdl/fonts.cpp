#include "engine/sdl/fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <iostream>

namespace engine {

namespace {

// What the game's texts need of a font: the Hangul syllables from first to last, Latin
// letters and digits.
bool CoversTheGamesTexts(FcCharSet* cs) {
  for (FcChar32 c : {0xAC00u, 0xD7A3u, 0x3131u, FcChar32('A'), FcChar32('z'), FcChar32('0')})
    if (!FcCharSetHasChar(cs, c)) return false;
  return true;
}

}  // namespace

std::string FindHangulFont() {
  if (!FcInit()) return "";
  std::string path;
  // Nanum Gothic (fonts-nanum) when it is there; otherwise fontconfig's order for Korean text.
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(kPreferredFont));
  if (want) {
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result;
    FcFontSet* fonts = FcFontSort(nullptr, want, FcFalse, nullptr, &result);
    for (int i = 0; fonts && i < fonts->nfont && path.empty(); ++i) {
      FcPattern* f = fonts->fonts[i];
      FcChar8* file = nullptr;
      FcCharSet* cs = nullptr;
      int index = 0;
      // SDL_ttf opens the first face of a file: fonts further inside a collection are skipped.
      if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch ||
          FcPatternGetCharSet(f, FC_CHARSET, 0, &cs) != FcResultMatch ||
          (FcPatternGetInteger(f, FC_INDEX, 0, &index) == FcResultMatch && index != 0))
        continue;
      if (CoversTheGamesTexts(cs)) path = reinterpret_cast<const char*>(file);
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcPatternDestroy(want);
  }
  FcFini();
  return path;
}

Fonts& Fonts::Get() {
  static Fonts fonts;
  return fonts;
}

Fonts::Fonts() {
  if (TTF_Init() != 0) {
    std::cerr << "randef: the font library can't start: " << TTF_GetError() << '\n';
    return;
  }
  path_ = FindHangulFont();
  if (path_.empty()) {
    std::cerr << "randef: fontconfig finds no font with Korean letters (install fonts-nanum); "
                 "texts are not drawn\n";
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
