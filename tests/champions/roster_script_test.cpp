// The roster scripts of tests/champions/ play a battle with the champions placed beside the
// path, as the headless game runs it (the same seed, content and script player):
// roster_script.txt the five champions of the first roster, roster_travel_script.txt the nine
// of the second and third, roster45_script.txt every kind of the fourth and fifth. Each
// champion swings its states and its strikes and effects are created; the travelling effects
// end after their time, the enemies take damage texts; Tobrin's marks go off, Pimbo plants five
// mushrooms an ultimate (two houses beside him) and some burst, Delmok's ultimate strikes every
// enemy, and the buff and stack events of Lirien and Belvorn are called.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/script.h"

namespace {

using Names = std::vector<std::string>;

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

// What a script's run showed, read from its trace.
struct Played {
  Names shots;
  std::map<std::string, std::set<std::string>> states, calls;  // by kind
  std::map<std::string, int> made;                             // templates created, by name
  std::map<std::string, int> travelled;                        // frames of life, by template
  int damageTexts = 0;
};

struct Script {
  const char* path;  // under the source tree
  Names screenshots;
  Names kinds;  // the champion templates placed (their objects' kinds)
  // The swing states that kinds must play.
  std::vector<std::pair<Names, Names>> states;
  // Templates that must be created: the operations' effects and the projectiles' hits.
  Names made;
  // The travelling effects among them, removed by their timers.
  Names travelling;
  int leastDamageTexts;
  // The checks of this script alone.
  std::function<void(Played&)> more;
};

// Each kind's skill and ultimate templates, then `others`.
Names SkillsAndUltimates(const Names& kinds, Names others) {
  Names made;
  for (const std::string& k : kinds) {
    made.push_back(k + "Skill");
    made.push_back(k + "Ultimate");
  }
  made.insert(made.end(), others.begin(), others.end());
  return made;
}

const Names kFirst = {"Hubbok", "Kestor", "Grovek", "Pelmi", "Hadvel"};
const Names kSecondAndThird = {"Buldar",   "Korvel", "Tolgar", "Ondrel", "Serwen",
                               "Quiselle", "Mavo",   "Olvane", "Vinthra"};
const Names kFourthAndFifth = {"Tobrin", "Delmok", "Pimbo",  "PimboHouse", "Belvorn",
                               "Ludmi",  "Lirien", "Faskel", "Drevik"};

const Script kScripts[] = {
    {"tests/champions/roster_script.txt",
     {"ultimate.png"},
     kFirst,
     {{kFirst, {"Skill", "Ultimate"}}},
     SkillsAndUltimates(kFirst, {"HubbokSkillHit", "HubbokUltimateHit", "KestorSkillEffect",
                                 "KestorUltimateEffect", "GrovekUltimateEffect", "PelmiSkillEffect",
                                 "PelmiUltimateEffect", "HadvelUltimateEffect"}),
     {},
     100,
     {}},
    {"tests/champions/roster_travel_script.txt",
     {"travel.png"},
     kSecondAndThird,
     {{kSecondAndThird, {"Skill", "Ultimate"}}},
     SkillsAndUltimates(kSecondAndThird,
                        {"BuldarSkillHit",       "BuldarSkillEffect",    "BuldarUltimateHit",
                         "BuldarUltimateEffect", "KorvelUltimateEffect", "KorvelUltimateEffect2",
                         "TolgarSkillEffect",    "TolgarUltimateEffect", "TolgarUltimateHit",
                         "OndrelSkillEffect",    "OndrelUltimateEffect", "OndrelSkillHit",
                         "SerwenSkillHit",       "SerwenUltimateEffect", "QuiselleSkillHit",
                         "QuiselleUltimateHit",  "QuiselleUltimateHit2", "MavoSkillHit",
                         "OlvaneSkillHit",       "OlvaneSkillEffect",    "OlvaneUltimateHit",
                         "OlvaneUltimateEffect", "VinthraSkillEffect",   "VinthraSkillHit",
                         "VinthraUltimateEffect"}),
     {"BuldarUltimateEffect", "KorvelUltimateEffect", "TolgarUltimateEffect",
      "OndrelUltimateEffect", "VinthraSkillEffect"},
     100,
     {}},
    {"tests/champions/roster45_script.txt",
     {"mushrooms.png"},
     kFourthAndFifth,
     {{{"Tobrin", "Delmok", "Pimbo", "Ludmi", "Lirien", "Faskel", "Drevik"},
       {"Attack", "Skill", "Ultimate"}},
      {{"Belvorn"}, {"Attack", "Skill1", "Skill2", "Skill3", "Ultimate"}}},
     {"TobrinMark", "TobrinMarkHit", "TobrinUltimateEffect", "PimboUltimate", "PimboUltimateHit",
      "DelmokUltimate", "DelmokSkill", "BelvornSkill1Hit", "BelvornSkill3Hit", "LudmiUltimateHit",
      "LirienUltimateHit", "FaskelSkill", "FaskelSkillEffect", "DrevikSkillEffect",
      "DrevikUltimate"},
     {},
     0,
     [](Played& r) {
       EXPECT_EQ(r.made["PimboHouse"], 2);
       EXPECT_TRUE(r.states["PimboHouse"].empty());
       // Ludmi's bonus swing fires basic arrows; Lirien's buff and Belvorn's stacks are events.
       EXPECT_FALSE(r.calls["Ludmi"].count("Skill"));
       EXPECT_TRUE(r.calls["Lirien"].count("Skill"));
       EXPECT_TRUE(r.calls["Belvorn"].count("Ultimate"));
       // Five mushrooms an ultimate; one effect for each enemy Delmok's ultimate strikes.
       EXPECT_EQ(r.made["PimboUltimate"] % 5, 0);
       EXPECT_EQ(r.made["DelmokUltimate"], r.made["DelmokUltimateEffect"]);
     }},
};

// Plays `script` to its end and reads its trace.
Played Play(const Script& script) {
  Played run;
  engine::Engine e;  // seed 1, as the game's default
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  EXPECT_TRUE(
      engine::LoadScript(std::string(RANDEF_SOURCE_DIR) + "/" + script.path, actions, error))
      << error;
  engine::PlayScript(e, actions, [&](engine::Engine&, const std::string& path, std::string*) {
    run.shots.push_back(path);
    return true;
  });
  e.LoadSceneNow("Ingame0");
  for (int f = 0; f < 8000 && !e.quitRequested(); ++f) e.StepFixed(1);
  EXPECT_TRUE(e.quitRequested());

  std::map<std::string, std::string> kindOf;      // object id -> kind
  std::map<std::string, std::string> travelling;  // object id -> template
  std::map<std::string, int> born;                // frame of creation, by object id
  for (const std::string& line : e.trace().lines()) {
    const std::string event = Field(line, "e");
    const std::string id = Field(line, "id");
    if (event == "create") {
      const std::string t = Field(line, "template");
      ++run.made[t];
      for (const std::string& k : script.kinds)
        if (t == k) kindOf[id] = k;
      for (const std::string& name : script.travelling)
        if (t == name) {
          travelling[id] = t;
          born[id] = std::stoi(Field(line, "f"));
        }
      run.damageTexts += t.find("DamageText") != std::string::npos;
    } else if (event == "anim" && kindOf.count(id)) {
      run.states[kindOf[id]].insert(Field(line, "state"));
    } else if (event == "call" && kindOf.count(id)) {
      run.calls[kindOf[id]].insert(Field(line, "method"));
    } else if (event == "destroy" && travelling.count(id)) {
      run.travelled[travelling[id]] = std::stoi(Field(line, "f")) - born[id];
    }
  }
  return run;
}

TEST(RosterScript, EveryChampionSwingsItsStatesAndTheirStrikesAndEffectsShow) {
  for (const Script& script : kScripts) {
    SCOPED_TRACE(script.path);
    Played run = Play(script);
    EXPECT_EQ(run.shots, script.screenshots);
    EXPECT_GT(run.damageTexts, script.leastDamageTexts);
    for (const auto& [kinds, states] : script.states)
      for (const std::string& k : kinds)
        for (const std::string& s : states) EXPECT_TRUE(run.states[k].count(s)) << k << " " << s;
    for (const std::string& t : script.made) EXPECT_GT(run.made[t], 0) << t;
    // Each travelling effect lives past 90 ticks: 46 frames at the doubled speed.
    for (const std::string& name : script.travelling) EXPECT_EQ(run.travelled[name], 47) << name;
    if (script.more) script.more(run);
  }
}

}  // namespace
