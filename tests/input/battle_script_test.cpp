// The input script tests/input/battle_script.txt plays a battle by taps, as the headless game
// runs it (the same seed, content and script player): every step tells the player its notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "script_fixture.h"

namespace {

TEST(TouchScript, ABattlePlayedByTapsShowsEveryStepsNotice) {
  engine::Engine e;  // seed 1, as the game's default
  std::vector<std::string> shots;
  script_test::PlayInputScript(e, "battle_script.txt", shots, 6000);
  EXPECT_EQ(shots, std::vector<std::string>{"battle.png"});
  const std::vector<std::string> notices = script_test::Notices(e);
  // The steps, in order (other notices, such as the level rewards, come between them). Which
  // champions the summons draw follows the seed; the script merges the two it drew alike, and
  // a change in the draws elsewhere turns the merge into a refusal with its notice.
  const std::vector<std::vector<std::string>> steps = {
      {"터치를 이용해 전장을 확인하세요."},
      {"챔피언을 소환하고 배치하세요."},
      {"챔피언을 소환했습니다."},
      {"챔피언을 소환했습니다."},
      {"배치할 공간을 터치하세요."},
      {"챔피언을 배치했습니다."},
      {"배치할 공간을 터치하세요."},
      {"챔피언을 배치했습니다."},
      {"승급할 두 챔피언을 선택하세요."},
      {"챔피언 승급에 성공했습니다.", "해당되는 조합식이 없습니다."},
      {"판매할 챔피언을 선택하세요."},
      {"챔피언 판매 : +5골드", "챔피언 판매 : +10골드"}};
  size_t next = 0;
  for (const std::string& n : notices)
    if (next < steps.size())
      for (const std::string& s : steps[next])
        if (n == s) {
          ++next;
          break;
        }
  EXPECT_EQ(next, steps.size()) << "missing: " << (next < steps.size() ? steps[next][0] : "");
}

}  // namespace
