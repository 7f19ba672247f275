// The input script tests/input/card_script.txt plays the card stage to level 10 as the headless
// game runs it: the deal opens paused with three cards, a first tap on the middle card reads
// it, a second takes it, and the card acts (at this seed: two regeneration elixirs beside the
// waiting area).
#include <gtest/gtest.h>

#include <map>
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
  int takenFrame = -1;
  std::vector<std::string> afterTaking;  // the notices of the take's frame after its own
  int pickups = 0;                       // the pickups made in that frame
  for (const std::string& line : e.trace().lines()) {
    const auto j = nlohmann::json::parse(line);
    const std::string kind = j.value("e", ""), obj = j.value("obj", "");
    const bool notice = kind == "text" && obj.rfind("noticeText", 0) == 0;
    if (kind == "create" && j.value("template", "").rfind("RandomCard", 0) == 0) ++dealt;
    if (kind == "destroy" && obj == "Card") ++destroyed;
    if (kind == "text" && obj == "randomCardEffectText" && read.empty()) read = j.value("text", "");
    if (takenFrame >= 0 && j.value("f", -1) == takenFrame) {
      if (notice) afterTaking.push_back(j.value("text", ""));
      if (kind == "create" && obj == "Item") ++pickups;
    }
    if (notice && j.value("text", "") == "카드를 선택했습니다.") {
      taken = j.value("text", "");
      takenFrame = j.value("f", -1);
    }
  }
  EXPECT_EQ(dealt, 3);
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(taken, "카드를 선택했습니다.");
  const int32_t k = m.CurrentCard();
  ASSERT_GE(k, 0);
  // The card's effect follows in the same frame: its notice and the pickups it lays.
  struct Effect {
    const char* notice;
    int pickups;
  };
  const std::map<int32_t, Effect> effects = {
      {1, {"승급의 비스킷을 받았습니다.", 1}},      {5, {"아이템을 2개 지급 받았습니다.", 2}},
      {6, {"카드를 다시 확인하고 선택하세요.", 0}}, {7, {"재생성의 영약을 받았습니다.", 2}},
      {8, {"재배치의 영약을 받았습니다.", 4}},      {16, {"안심 판매 보장권을 지급받았습니다.", 1}},
  };
  if (const auto it = effects.find(k); it != effects.end()) {
    EXPECT_EQ(afterTaking, std::vector<std::string>{it->second.notice});
    EXPECT_EQ(pickups, it->second.pickups);
  } else if (k == 0) {
    ASSERT_EQ(afterTaking.size(), 1u);
    EXPECT_NE(afterTaking[0].find("골드를 지급 받았습니다."), std::string::npos);
  }
  // The card read is the one taken, and its icon shows.
  EXPECT_EQ(read, m.CardText(k));
  EXPECT_EQ(m.cardIcon->sprite, "card_icon_" + std::to_string(k));
  EXPECT_FALSE(m.randomCardMenu->activeSelf());
  EXPECT_FALSE(m.gameOver);
}

}  // namespace
