// The input script tests/input/synergy_script.txt spawns five equal champions by calls and
// places them in a row by taps, as the headless game runs it: the row pays its feat once, and
// the info panel of the middle one shows what its neighbours give it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/content.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "match/ingame_manager.h"

namespace {

TEST(TouchScript, FiveEqualChampionsPlacedInARowByTapsPayTheRowOnce) {
  engine::Engine e;
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(engine::LoadScript(std::string(RANDEF_SOURCE_DIR) + "/tests/input/synergy_script.txt",
                                 actions, error))
      << error;
  engine::PlayScript(e, actions,
                     [](engine::Engine&, const std::string&, std::string*) { return true; });
  e.LoadSceneNow("Ingame0");
  for (int f = 0; f < 1000 && !e.quitRequested(); ++f) e.StepFixed(1);
  ASSERT_TRUE(e.quitRequested());

  int rows = 0;
  for (const std::string& line : e.trace().Lines("text")) {
    const auto j = nlohmann::json::parse(line);
    if (j.value("text", "") == "<color=#f8f>[브론즈오목] - 10골드 획득!</color>") ++rows;
  }
  EXPECT_EQ(rows, 1);

  match::IngameManager& m = *match::ManagerOf(e);
  ASSERT_GE(m.infoTexts.size(), 1u);
  // Damage 12 and 1 from each Kestor beside it; boss damage 2 and 3 from the Hubbok below.
  const std::string info = m.infoTexts[0]->text();
  EXPECT_NE(info.find("\n14<color='#0f0'>(+2)</color>\n"), std::string::npos) << info;
  EXPECT_NE(info.find("\n5<color='#0f0'>(+3)</color>"), std::string::npos) << info;
  // Two icons: grade-1 Hubbok (element 0) with 1, grade-1 Kestor (element 5) with 2.
  engine::Transform& row = m.synergyIcons->synergyIconsTransform->transform();
  std::vector<int> shown;
  for (int k = 0; k < row.childCount(); ++k)
    if (row.GetChild(k)->activeSelf()) shown.push_back(k);
  EXPECT_EQ(shown, (std::vector<int>{0, 5}));
  EXPECT_EQ(m.synergyIcons->synergyIconTexts[0]->text(), "1");
  EXPECT_EQ(m.synergyIcons->synergyIconTexts[5]->text(), "2");
}

}  // namespace
