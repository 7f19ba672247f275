// The script tests/champions/roster_script.txt plays a battle with the five champions of the
// first roster placed beside the path, as the headless game runs it (the same seed, content
// and script player): each of them swings its skill and its ultimate, their strikes and
// effects are created and the enemies take damage texts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/script.h"

namespace {

// The value of `"key":"..."` or `"key":N` in a trace line; empty when the line has none.
std::string Field(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  size_t at = line.find(tag);
  if (at == std::string::npos) return "";
  at += tag.size();
  if (line[at] == '"') {
    const size_t end = line.find('"', at + 1);
    return line.substr(at + 1, end - at - 1);
  }
  const size_t end = line.find_first_of(",}", at);
  return line.substr(at, end - at);
}

TEST(RosterScript, EveryChampionSwingsItsSkillAndUltimateAndTheirStrikesLand) {
  engine::Engine e;  // seed 1, as the game's default
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(engine::LoadScript(
      std::string(RANDEF_SOURCE_DIR) + "/tests/champions/roster_script.txt", actions, error))
      << error;
  std::vector<std::string> shots;
  engine::PlayScript(e, actions, [&](engine::Engine&, const std::string& path, std::string*) {
    shots.push_back(path);
    return true;
  });
  e.LoadSceneNow("Ingame0");
  for (int f = 0; f < 8000 && !e.quitRequested(); ++f) e.StepFixed(1);
  ASSERT_TRUE(e.quitRequested());
  EXPECT_EQ(shots, std::vector<std::string>{"ultimate.png"});

  const std::vector<std::string> kinds = {"Hubbok", "Kestor", "Grovek", "Pelmi", "Hadvel"};
  std::map<std::string, std::string> kindOf;  // object id -> kind
  std::map<std::string, std::set<std::string>> states, created;
  int damageTexts = 0;
  for (const std::string& line : e.trace().lines()) {
    const std::string event = Field(line, "e");
    if (event == "create") {
      const std::string t = Field(line, "template");
      for (const std::string& k : kinds) {
        if (t == k) kindOf[Field(line, "id")] = k;
        if (t.rfind(k, 0) == 0 && t != k) created[k].insert(t.substr(k.size()));
      }
      damageTexts += t.find("DamageText") != std::string::npos;
    } else if (event == "anim" && kindOf.count(Field(line, "id"))) {
      states[kindOf[Field(line, "id")]].insert(Field(line, "state"));
    }
  }
  EXPECT_GT(damageTexts, 100);
  for (const std::string& k : kinds) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(states[k].count("Skill"));
    EXPECT_TRUE(states[k].count("Ultimate"));
    EXPECT_TRUE(created[k].count("Skill"));
    EXPECT_TRUE(created[k].count("Ultimate"));
  }
  // The effects of the operations and the projectiles' hit effects.
  for (const auto& [k, suffix] :
       std::vector<std::pair<std::string, std::string>>{{"Hubbok", "SkillHit"},
                                                        {"Hubbok", "UltimateHit"},
                                                        {"Kestor", "SkillEffect"},
                                                        {"Kestor", "UltimateEffect"},
                                                        {"Grovek", "UltimateEffect"},
                                                        {"Pelmi", "SkillEffect"},
                                                        {"Pelmi", "UltimateEffect"},
                                                        {"Hadvel", "UltimateEffect"}})
    EXPECT_TRUE(created[k].count(suffix)) << k << suffix;
}

}  // namespace
