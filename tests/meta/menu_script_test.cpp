// tests/input/menu_script.txt played from the splash as the headless game plays it: the menu's
// taps choose stage 0 and a difficulty, and the battle comes through "Loading".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "core/battle.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "meta/splash_scene.h"
#include "tests/engine/test_files.h"

namespace {

TEST(MenuScript, FromTheSplashThroughTheMenuAndLoadingIntoTheBattle) {
  TempDir dir;
  engine::EngineOptions o;
  o.dataDir = dir.path.string();
  engine::Engine e(o);
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  // The script is parsed in full before the first frame, so a file that can't be read stops the
  // test here with the parser's message.
  ASSERT_TRUE(engine::LoadScript(std::string(RANDEF_SOURCE_DIR) + "/tests/input/menu_script.txt",
                                 actions, error))
      << error;
  std::vector<std::string> shots;
  // No picture is written: the callback keeps the path and answers true, so a shot step counts as
  // done and the paths can be counted at the end.
  auto progress =
      engine::PlayScript(e, actions, [&](engine::Engine&, const std::string& path, std::string*) {
        shots.push_back(path);
        return true;
      });
  e.LoadSceneNow(content::kSplashScene);
  // The script's own quit ends the loop; 400 steps is the cap, so a script that stalls fails the
  // next assertion and doesn't hang.
  for (int f = 0; f < 400 && !e.quitRequested(); ++f) e.StepFixed(1);
  ASSERT_TRUE(e.quitRequested());
  EXPECT_EQ(progress->failures, 0);

  std::vector<std::string> scenes;
  for (const std::string& line : e.trace().Lines("scene")) {
    // The searched text is 8 characters long, so `at` is the first letter of the name and the next
    // quote ends it.
    const size_t at = line.find("\"name\":\"") + 8;
    scenes.push_back(line.substr(at, line.find('"', at) - at));
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "MainMenu", "Loading", "Ingame0"}));
  const core::Global& g = core::G(e);
  EXPECT_EQ(g.TempStage(), 0);
  EXPECT_FALSE(g.assignFree);  // the fixed-placement difficulty
  EXPECT_TRUE(g.ingameManager.alive());
  EXPECT_EQ(shots.size(), 7u);
}

}  // namespace
