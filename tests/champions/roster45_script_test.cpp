// The script tests/champions/roster45_script.txt plays a battle with every kind of the fourth
// and fifth rosters placed beside the path, as the headless game runs it: each swings its
// states, Tobrin's marks go off, Pimbo plants five mushrooms an ultimate (two houses beside
// him) and some burst, Delmok's ultimate strikes every enemy, and the buff and stack events of
// Lirien and Belvorn are called.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/script.h"

namespace {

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

TEST(Roster45Script, EveryKindSwingsItsStatesAndItsMarksMushroomsAndBuffsShow) {
  engine::Engine e;  // seed 1, as the game's default
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(engine::LoadScript(
      std::string(RANDEF_SOURCE_DIR) + "/tests/champions/roster45_script.txt", actions, error))
      << error;
  std::vector<std::string> shots;
  engine::PlayScript(e, actions, [&](engine::Engine&, const std::string& path, std::string*) {
    shots.push_back(path);
    return true;
  });
  e.LoadSceneNow("Ingame0");
  for (int f = 0; f < 8000 && !e.quitRequested(); ++f) e.StepFixed(1);
  ASSERT_TRUE(e.quitRequested());
  EXPECT_EQ(shots, std::vector<std::string>{"mushrooms.png"});

  const std::vector<std::string> kinds = {"Tobrin", "Delmok", "Pimbo",  "PimboHouse", "Belvorn",
                                          "Ludmi",  "Lirien", "Faskel", "Drevik"};
  std::map<std::string, std::string> kindOf;  // object id -> kind
  std::map<std::string, std::set<std::string>> states, calls;
  std::map<std::string, int> made;  // templates created, by name
  for (const std::string& line : e.trace().lines()) {
    const std::string event = Field(line, "e");
    const std::string id = Field(line, "id");
    if (event == "create") {
      const std::string t = Field(line, "template");
      ++made[t];
      for (const std::string& k : kinds)
        if (t == k) kindOf[id] = k;
    } else if (event == "anim" && kindOf.count(id)) {
      states[kindOf[id]].insert(Field(line, "state"));
    } else if (event == "call" && kindOf.count(id)) {
      calls[kindOf[id]].insert(Field(line, "method"));
    }
  }
  EXPECT_EQ(made["PimboHouse"], 2);
  for (const char* k : {"Tobrin", "Delmok", "Pimbo", "Ludmi", "Lirien", "Faskel", "Drevik"}) {
    SCOPED_TRACE(k);
    for (const char* s : {"Attack", "Skill", "Ultimate"}) EXPECT_TRUE(states[k].count(s)) << s;
  }
  for (const char* s : {"Attack", "Skill1", "Skill2", "Skill3", "Ultimate"})
    EXPECT_TRUE(states["Belvorn"].count(s)) << s;
  EXPECT_TRUE(states["PimboHouse"].empty());
  // Ludmi's bonus swing fires basic arrows; Lirien's buff and Belvorn's stacks are events.
  EXPECT_FALSE(calls["Ludmi"].count("Skill"));
  EXPECT_TRUE(calls["Lirien"].count("Skill"));
  EXPECT_TRUE(calls["Belvorn"].count("Ultimate"));

  EXPECT_GT(made["TobrinMark"], 0);
  EXPECT_GT(made["TobrinMarkHit"], 0);
  EXPECT_GT(made["TobrinUltimateEffect"], 0);
  // Five mushrooms an ultimate, and some of them stepped on.
  EXPECT_GT(made["PimboUltimate"], 0);
  EXPECT_EQ(made["PimboUltimate"] % 5, 0);
  EXPECT_GT(made["PimboUltimateHit"], 0);
  EXPECT_GT(made["DelmokUltimate"], 0);
  EXPECT_EQ(made["DelmokUltimate"], made["DelmokUltimateEffect"]);
  EXPECT_GT(made["DelmokSkill"], 0);
  for (const char* t :
       {"BelvornSkill1Hit", "BelvornSkill3Hit", "LudmiUltimateHit", "LirienUltimateHit",
        "FaskelSkill", "FaskelSkillEffect", "DrevikSkillEffect", "DrevikUltimate"})
    EXPECT_GT(made[t], 0) << t;
}

}  // namespace
