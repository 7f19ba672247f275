// tests/input/skin_script.txt played from the splash as the headless game plays it, on a record
// holding one skin coin: the roulette wins a skin, its tile is chosen, and the battle started
// from the menu shows it on a placed champion and on its projectiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/skins.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/capture.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/script.h"
#include "meta/data_set.h"
#include "tests/engine/test_files.h"

namespace {

using engine::GameObject;

TEST(SkinScript, TheRouletteWinIsChosenAndWornInTheBattleStartedFromTheMenu) {
  TempDir dir;
  engine::EngineOptions o;
  o.dataDir = dir.path.string();
  o.seed = 71;  // the script's taps follow this seed's roulette draw and summons
  {
    // The record of an earlier run: one skin coin.
    engine::Engine before(o);
    meta::DataSet d;
    d.ResetData(before.random());
    d.SetSkinCoin(1);
    ASSERT_TRUE(d.SaveData(before));
  }
  engine::Engine e(o);
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(engine::LoadScript(std::string(RANDEF_SOURCE_DIR) + "/tests/input/skin_script.txt",
                                 actions, error))
      << error;
  const std::string folder = std::string(RANDEF_BINARY_DIR) + "/";
  auto progress = engine::PlayScript(
      e, actions, [&](engine::Engine& en, const std::string& path, std::string* why) {
        return engine::CaptureScreenshot(en, folder + path, why);
      });
  e.LoadSceneNow(content::kSplashScene);
  for (int f = 0; f < 3000 && !e.quitRequested(); ++f) e.StepFixed(1);
  ASSERT_TRUE(e.quitRequested());
  EXPECT_EQ(progress->failures, 0);
  std::vector<std::string> scenes, created;
  for (const std::string& line : e.trace().lines()) {
    const auto field = [&](const char* key) {
      const size_t at = line.find(key) + std::string(key).size();
      return line.substr(at, line.find('"', at) - at);
    };
    if (line.find("\"e\":\"scene\"") != std::string::npos) scenes.push_back(field("\"name\":\""));
    if (line.find("\"e\":\"create\"") != std::string::npos) created.push_back(field("\"obj\":\""));
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "MainMenu", "Loading", "Ingame0"}));
  // Won, paid, chosen and saved: Hubbok's skin 2.
  const core::Global& g = core::G(e);
  EXPECT_EQ(g.data->SkinCoin(), 0);
  EXPECT_NE(g.data->GetSkin(0, 2), 0);
  EXPECT_EQ(g.data->GetCurrentSkin(0), 2);
  EXPECT_EQ(g.selectedSkin.Get(0), 2);
  // The placed Hubbok wears it, and so does his strike.
  const core::ChampParts& v = content::RegisterSkins(e).parts[0].championParts[2];
  const auto sprite = [](const GameObject& o) {
    return o.GetComponent<engine::SpriteRenderer>()->sprite;
  };
  bool worn = false;
  for (GameObject* t : e.FindAll("Tower")) {
    const auto* tower = t->GetComponent<core::TowerBase>();
    if (tower->champ != core::Champion::Hubbok) continue;
    EXPECT_TRUE(tower->assign);
    worn = sprite(*t->transform().GetChild(2)->transform().GetChild(0)) ==
           sprite(*v.image->transform().GetChild(0));
  }
  EXPECT_TRUE(worn);
  EXPECT_NE(std::find(created.begin(), created.end(), v.parts[0]->name()), created.end());
}

}  // namespace
