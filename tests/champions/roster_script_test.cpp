// The scripts tests/champions/roster_script.txt (the five champions of the first roster) and
// roster_travel_script.txt (the nine of the second and third) play a battle with the
// champions placed beside the path, as the headless game runs it (the same seed, content and
// script player): each of them swings its skill and its ultimate, their strikes and effects
// are created, the travelling effects end after their time and the enemies take damage texts.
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

struct Script {
  const char* path;  // under the source tree
  std::vector<std::string> screenshots;
  std::vector<std::string> kinds;
  // The effects of the operations and the projectiles' hit effects: kind, template suffix.
  std::vector<std::pair<std::string, std::string>> effects;
  // The travelling effects among them (template names), removed by their timers.
  std::vector<std::string> travelling;
};

const Script kScripts[] = {
    {"tests/champions/roster_script.txt",
     {"ultimate.png"},
     {"Hubbok", "Kestor", "Grovek", "Pelmi", "Hadvel"},
     {{"Hubbok", "SkillHit"},
      {"Hubbok", "UltimateHit"},
      {"Kestor", "SkillEffect"},
      {"Kestor", "UltimateEffect"},
      {"Grovek", "UltimateEffect"},
      {"Pelmi", "SkillEffect"},
      {"Pelmi", "UltimateEffect"},
      {"Hadvel", "UltimateEffect"}},
     {}},
    {"tests/champions/roster_travel_script.txt",
     {"travel.png"},
     {"Buldar", "Korvel", "Tolgar", "Ondrel", "Serwen", "Quiselle", "Mavo", "Olvane", "Vinthra"},
     {{"Buldar", "SkillHit"},       {"Buldar", "SkillEffect"},    {"Buldar", "UltimateHit"},
      {"Buldar", "UltimateEffect"}, {"Korvel", "UltimateEffect"}, {"Korvel", "UltimateEffect2"},
      {"Tolgar", "SkillEffect"},    {"Tolgar", "UltimateEffect"}, {"Tolgar", "UltimateHit"},
      {"Ondrel", "SkillEffect"},    {"Ondrel", "UltimateEffect"}, {"Ondrel", "SkillHit"},
      {"Serwen", "SkillHit"},       {"Serwen", "UltimateEffect"}, {"Quiselle", "SkillHit"},
      {"Quiselle", "UltimateHit"},  {"Quiselle", "UltimateHit2"}, {"Mavo", "SkillHit"},
      {"Olvane", "SkillHit"},       {"Olvane", "SkillEffect"},    {"Olvane", "UltimateHit"},
      {"Olvane", "UltimateEffect"}, {"Vinthra", "SkillEffect"},   {"Vinthra", "SkillHit"},
      {"Vinthra", "UltimateEffect"}},
     {"BuldarUltimateEffect", "KorvelUltimateEffect", "TolgarUltimateEffect",
      "OndrelUltimateEffect", "VinthraSkillEffect"}},
};

TEST(RosterScript, EveryChampionSwingsItsSkillAndUltimateAndTheirStrikesLand) {
  for (const Script& script : kScripts) {
    SCOPED_TRACE(script.path);
    engine::Engine e;  // seed 1, as the game's default
    e.trace().SetKeep(true);
    content::RegisterContent(e);
    std::vector<engine::ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(
        engine::LoadScript(std::string(RANDEF_SOURCE_DIR) + "/" + script.path, actions, error))
        << error;
    std::vector<std::string> shots;
    engine::PlayScript(e, actions, [&](engine::Engine&, const std::string& path, std::string*) {
      shots.push_back(path);
      return true;
    });
    e.LoadSceneNow("Ingame0");
    for (int f = 0; f < 8000 && !e.quitRequested(); ++f) e.StepFixed(1);
    ASSERT_TRUE(e.quitRequested());
    EXPECT_EQ(shots, script.screenshots);

    std::map<std::string, std::string> kindOf;  // object id -> kind
    std::map<std::string, std::set<std::string>> states, created;
    std::map<std::string, std::string> travelling;  // object id -> template
    std::map<std::string, int> born, travelled;     // frames of life, by template
    int damageTexts = 0;
    for (const std::string& line : e.trace().lines()) {
      const std::string event = Field(line, "e");
      if (event == "create") {
        const std::string t = Field(line, "template");
        for (const std::string& k : script.kinds) {
          if (t == k) kindOf[Field(line, "id")] = k;
          if (t.rfind(k, 0) == 0 && t != k) created[k].insert(t.substr(k.size()));
        }
        for (const std::string& name : script.travelling)
          if (t == name) {
            travelling[Field(line, "id")] = t;
            born[Field(line, "id")] = std::stoi(Field(line, "f"));
          }
        damageTexts += t.find("DamageText") != std::string::npos;
      } else if (event == "anim" && kindOf.count(Field(line, "id"))) {
        states[kindOf[Field(line, "id")]].insert(Field(line, "state"));
      } else if (event == "destroy" && travelling.count(Field(line, "id"))) {
        const std::string id = Field(line, "id");
        travelled[travelling[id]] = std::stoi(Field(line, "f")) - born[id];
      }
    }
    EXPECT_GT(damageTexts, 100);
    for (const std::string& k : script.kinds) {
      SCOPED_TRACE(k);
      EXPECT_TRUE(states[k].count("Skill"));
      EXPECT_TRUE(states[k].count("Ultimate"));
      EXPECT_TRUE(created[k].count("Skill"));
      EXPECT_TRUE(created[k].count("Ultimate"));
    }
    for (const auto& [k, suffix] : script.effects)
      EXPECT_TRUE(created[k].count(suffix)) << k << suffix;
    // Each travelling effect lives past 90 ticks: 46 frames at the doubled speed.
    for (const std::string& name : script.travelling) EXPECT_EQ(travelled[name], 47) << name;
  }
}

}  // namespace
