// The input script tests/input/card_script.txt plays the card stage to level 10 as the headless
// game runs it: the deal opens paused with three cards, a first tap on the middle card reads
// it, a second takes it, and the card acts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/script.h"
#include "match/ingame_manager.h"

namespace {

TEST(CardScript, TheFirstDealIsReadAndTakenByTaps) {
  engine::Engine e;
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(engine::LoadScript(std::string(RANDEF_SOURCE_DIR) + "/tests/input/card_script.txt",
                                 actions, error))
      << error;
  std::vector<std::string> shots;
  engine::PlayScript(e, actions, [&](engine::Engine&, const std::string& path, std::string*) {
    shots.push_back(path);
    return true;
  });
  e.LoadSceneNow("Ingame40");
  for (int f = 0; f < 9000 && !e.quitRequested(); ++f) e.StepFixed(1);
  ASSERT_TRUE(e.quitRequested());
  EXPECT_EQ(shots.size(), 2u);

  match::IngameManager& m = *match::ManagerOf(e);
  EXPECT_GE(m.Level(), 10);
  int dealt = 0, destroyed = 0;
  std::string read, taken;
  for (const std::string& line : e.trace().lines()) {
    const auto j = nlohmann::json::parse(line);
    const std::string kind = j.value("e", ""), obj = j.value("obj", "");
    if (kind == "create" && j.value("template", "").rfind("RandomCard", 0) == 0) ++dealt;
    if (kind == "destroy" && obj == "Card") ++destroyed;
    if (kind == "text" && obj == "randomCardEffectText" && read.empty()) read = j.value("text", "");
    if (kind == "text" && obj.rfind("noticeText", 0) == 0 &&
        j.value("text", "") == "카드를 선택했습니다.")
      taken = j.value("text", "");
  }
  EXPECT_EQ(dealt, 3);
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(taken, "카드를 선택했습니다.");
  // The card read is the one taken, and its icon shows.
  const int32_t k = m.CurrentCard();
  ASSERT_GE(k, 0);
  EXPECT_EQ(read, m.CardText(k));
  EXPECT_EQ(m.cardIcon->sprite, "card_icon_" + std::to_string(k));
  EXPECT_FALSE(m.randomCardMenu->activeSelf());
  EXPECT_FALSE(m.gameOver);
}

}  // namespace
