// The input script tests/input/jungle_script.txt plays the stage with automatic jungle boxes
// as the headless game runs it: the dragon called by a tap before the start, its monster's
// escape, the boxes counting down into monsters and a jungle kill.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "match/ingame_manager.h"

namespace {

using nlohmann::json;

TEST(TouchScript, TheJungleBoxStageCallsTheDragonPlacesBoxesAndCountsAKill) {
  engine::Engine e;
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(engine::LoadScript(std::string(RANDEF_SOURCE_DIR) + "/tests/input/jungle_script.txt",
                                 actions, error))
      << error;
  engine::PlayScript(e, actions,
                     [](engine::Engine&, const std::string&, std::string*) { return true; });
  e.LoadSceneNow("Ingame40");
  // Stage 40 also deals cards every tenth level, which holds a battle played alone until one
  // is taken; this run is about the jungle, so its card rule is off.
  match::ManagerOf(e)->randomCard = false;
  for (int f = 0; f < 11000 && !e.quitRequested(); ++f) e.StepFixed(1);
  ASSERT_TRUE(e.quitRequested());

  std::vector<json> lines;
  for (const std::string& line : e.trace().lines()) lines.push_back(json::parse(line));
  auto frameOf = [&](auto&& match) {
    for (const json& j : lines)
      if (match(j)) return j.value("f", -1);
    return -1;
  };
  auto is = [](const json& j, const char* event, const char* obj) {
    return j.value("e", "") == event && j.value("obj", "") == obj;
  };
  // The tap on the dragon button calls the first monster and starts the cooldown.
  const int push = frameOf([&](const json& j) {
    return is(j, "anim", "DragonButton") && j.value("state", "") == "Push";
  });
  ASSERT_GE(push, 0);
  EXPECT_EQ(frameOf([&](const json& j) { return is(j, "create", "Jungle1"); }), push);
  EXPECT_EQ(frameOf([&](const json& j) {
              return is(j, "text", "dragonCooldownText") && j.value("text", "") == "02:30";
            }),
            push);
  // It escapes 60 seconds later.
  const int escape = frameOf([](const json& j) {
    return j.value("e", "") == "text" && j.value("text", "") == "바위게가 도망쳤습니다.";
  });
  EXPECT_GT(escape, push + 1790);
  // The first box when the cooldown runs out; 180 seconds later it turns into a monster in
  // the frame in which the next box comes.
  std::vector<int> boxes, boxesGone, monsters;
  for (const json& j : lines) {
    if (is(j, "create", "JungleBox")) boxes.push_back(j["f"]);
    if (is(j, "destroy", "JungleBox")) boxesGone.push_back(j["f"]);
    if (j.value("e", "") == "create" && j.value("obj", "").rfind("Jungle", 0) == 0 &&
        j.value("obj", "") != "JungleBox")
      monsters.push_back(j["f"]);
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1] - boxes[0], 5400);
  EXPECT_EQ(boxesGone, std::vector<int>{boxes[1]});
  EXPECT_EQ(monsters, (std::vector<int>{push, boxes[1]}));
  // The box's monster is killed by the champions: the jungle sound and one jungle kill.
  EXPECT_GT(frameOf([&](const json& j) { return is(j, "sound", "jungleSound"); }), boxes[1]);
  EXPECT_EQ(match::ManagerOf(e)->JungleKill(), 1);
}

}  // namespace
