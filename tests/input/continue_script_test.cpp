// The input script tests/input/continue_script.txt loses a run on the phone kind and continues
// it after the rewarded video, as the headless game runs it: the trace shows the defeat, the
// overlay, the reward and the battle going on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/script.h"

namespace {

TEST(ContinueScript, ALostRunIsContinuedAfterTheVideoAndGoesOn) {
  engine::Engine e;  // seed 1 and the phone, as the game's defaults
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(engine::LoadScript(
      std::string(RANDEF_SOURCE_DIR) + "/tests/input/continue_script.txt", actions, error))
      << error;
  std::vector<std::string> shots;
  engine::PlayScript(e, actions, [&](engine::Engine&, const std::string& path, std::string*) {
    shots.push_back(path);
    return true;
  });
  e.LoadSceneNow("Ingame0");
  for (int f = 0; f < 3000 && !e.quitRequested(); ++f) e.StepFixed(1);
  ASSERT_TRUE(e.quitRequested());
  EXPECT_EQ(shots, (std::vector<std::string>{"gameover.png", "overlay.png", "resumed.png"}));

  // The first line of each step, in order; each after the one before.
  struct Step {
    const char* what;
    bool (*is)(const nlohmann::json& l);
    int frame = -1;
    double time = 0;
  };
  Step steps[] = {
      {"the defeat",
       [](const nlohmann::json& l) { return l["e"] == "sound" && l["obj"] == "gameoverSound"; }},
      {"the video asked for",
       [](const nlohmann::json& l) { return l["e"] == "ad" && l["call"] == "show"; }},
      {"the overlay",
       [](const nlohmann::json& l) { return l["e"] == "ad" && l["call"] == "overlay"; }},
      {"the overlay closed",
       [](const nlohmann::json& l) { return l["e"] == "ad" && l["call"] == "closed"; }},
      {"the reward",
       [](const nlohmann::json& l) {
         return l["e"] == "ad" && l["call"] == "reward" && l["handlers"] == 1;
       }},
      {"the continue's notice",
       [](const nlohmann::json& l) {
         return l["e"] == "text" && l["text"] == "의문의 도움을 받았습니다!";
       }},
      {"an enemy after it",
       [](const nlohmann::json& l) {
         return l["e"] == "create" && l["template"].get<std::string>().rfind("Minion", 0) == 0;
       }},
  };
  size_t next = 0;
  for (const std::string& line : e.trace().lines()) {
    if (next == std::size(steps)) break;
    const auto l = nlohmann::json::parse(line);
    if (steps[next].is(l)) {
      steps[next].frame = l["f"].get<int>();
      steps[next].time = l["t"].get<double>();
      ++next;
    }
  }
  ASSERT_EQ(next, std::size(steps)) << "missing: " << steps[next].what;
  // The video plays in real time while the game's time stands still; then the time runs.
  EXPECT_GE(steps[3].frame - steps[2].frame, 145);
  EXPECT_DOUBLE_EQ(steps[3].time, steps[1].time);
  EXPECT_GT(steps[6].time, steps[4].time);
}

}  // namespace
