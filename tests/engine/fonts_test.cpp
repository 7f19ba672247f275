/*
 * Checks which font file FindHangulFont picks, first under the machine's own configuration and
 * then under private ones. OnlyTheseFonts redirects fontconfig through an environment variable for
 * as long as it lives, and the test adds fonts to its folder between calls. Each call must
 * therefore look at the current configuration and folder, not at an earlier result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/sdl/fonts.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNanum = "/usr/share/fonts/truetype/nanum/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Points fontconfig at a configuration of its own that knows only the fonts in one folder.
class OnlyTheseFonts {
 public:
  explicit OnlyTheseFonts(const fs::path& dir) : dir_(dir) {
    // Clears what an earlier run may have left, so the folder starts without fonts.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "fonts");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before fontconfig is pointed at it.
    std::ofstream(dir_ / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        << "<fontconfig><dir>" << (dir_ / "fonts").string() << "</dir><cachedir>"
        << (dir_ / "cache").string() << "</cachedir></fontconfig>\n";
    // An optional tells a variable that was unset from one that was empty, so the destructor can
    // restore either state.
    if (const char* v = std::getenv("FONTCONFIG_FILE")) old_ = v;
    setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
  }
  ~OnlyTheseFonts() {
    if (old_)
      setenv("FONTCONFIG_FILE", old_->c_str(), 1);
    else
      unsetenv("FONTCONFIG_FILE");
    fs::remove_all(dir_);
  }
  void Add(const std::string& file) {
    // A link is enough, and the search reports the link's path, which is why expectations use
    // Path() and not the installed location.
    fs::create_symlink(file, dir_ / "fonts" / fs::path(file).filename());
  }
  std::string Path(const std::string& name) const { return (dir_ / "fonts" / name).string(); }

 private:
  fs::path dir_;
  std::optional<std::string> old_;
};

TEST(Fonts, FontconfigGivesAFontWithHangulNanumGothicFirst) {
  if (!fs::is_directory(kNanum) || !fs::is_regular_file(kDejaVu))
    GTEST_SKIP() << "needs fonts-nanum and fonts-dejavu-core";
  // The machine's own configuration: the installed default.
  EXPECT_EQ(engine::FindHangulFont(), std::string(kNanum) + "NanumGothic.ttf");

  const fs::path dir = fs::path(testing::TempDir()) / "randef_fonts";
  {
    OnlyTheseFonts fonts(dir);
    fonts.Add(kDejaVu);
    EXPECT_EQ(engine::FindHangulFont(), "") << "a font without Hangul is not taken";
    fonts.Add(std::string(kNanum) + "NanumBarunGothic.ttf");
    EXPECT_EQ(engine::FindHangulFont(), fonts.Path("NanumBarunGothic.ttf"))
        << "another Korean font when Nanum Gothic is not there";
    // The bold face is there too, so the plain one must win by more than its family name.
    fonts.Add(std::string(kNanum) + "NanumGothicBold.ttf");
    fonts.Add(std::string(kNanum) + "NanumGothic.ttf");
    EXPECT_EQ(engine::FindHangulFont(), fonts.Path("NanumGothic.ttf"));
  }
  {
    OnlyTheseFonts none(dir);
    EXPECT_EQ(engine::FindHangulFont(), "");
  }
}

}  // namespace
