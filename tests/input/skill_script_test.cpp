// The input script tests/input/skill_script.txt taps the selected champion's skill and
// ultimate icons as the headless game runs it: the skill text shows both descriptions, built
// from the champion's stats, in the one box, which the next tap on the board closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/skill_texts.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "input/controller.h"
#include "match/ingame_manager.h"
#include "script_fixture.h"

namespace {

// The texts the skill text was given, in order.
std::vector<std::string> SkillTexts(engine::Engine& e) {
  std::vector<std::string> out;
  for (const std::string& line : e.trace().lines())
    if (line.find("\"obj\":\"skillText\"") != std::string::npos &&
        line.find("\"e\":\"text\"") != std::string::npos) {
      const size_t at = line.find("\"text\":\"") + 8;
      out.push_back(line.substr(at, line.rfind('"') - at));
    }
  return out;
}

// `text` as the trace writes it.
std::string Traced(std::string text) {
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
    text.replace(at, 1, "\\n");
  return text;
}

TEST(TouchScript, TheSkillAndUltimateIconsDescribeTheSelectedChampionInOneBox) {
  engine::Engine e;
  std::vector<std::string> shots;
  script_test::PlayInputScript(e, "skill_script.txt", shots, 200);
  EXPECT_EQ(shots, (std::vector<std::string>{"skill.png", "ultimate.png"}));

  match::IngameManager& m = *match::ManagerOf(e);
  ASSERT_TRUE(m.wating[0]);
  const auto* found = m.wating[0]->GetComponent<core::TowerBase>();
  ASSERT_NE(found, nullptr);
  const core::TowerBase& piece = *found;
  const auto rows = content::ReadSkillTexts();
  const auto skill = input::SkillInfoText(*rows, input::StatsOf(piece), 0);
  const auto ultimate = input::SkillInfoText(*rows, input::StatsOf(piece), 1);
  ASSERT_TRUE(skill && ultimate) << core::ChampionName(piece.champ);
  EXPECT_EQ(SkillTexts(e), (std::vector<std::string>{Traced(*skill), Traced(*ultimate)}));
  EXPECT_EQ(m.skillText->text(), *ultimate);
  EXPECT_FALSE(e.FindComponent<input::Controller>()->iconInfoBoxes[4]->activeSelf());
}

}  // namespace
