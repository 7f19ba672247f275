// Content files with one fault each fail at start-up with an error that names the file, the
// path of the bad value and what was expected.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "content/champions.h"
#include "content/content.h"
#include "content/enemies.h"
#include "content/levels/level_tables.h"
#include "content/skill_texts.h"
#include "content/skills.h"
#include "engine/engine.h"
#include "tests/engine/test_files.h"

namespace {

std::string Real(const std::string& file) {
  std::ifstream in(content::ContentPath(file));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void LoadChampions(const std::string& path) {
  content::LoadChampionTable(path);
}

void LoadEnemies(const std::string& path) {
  engine::Engine e;
  content::RegisterEnemiesFrom(e, path);
}

void LoadSkills(const std::string& path) {
  engine::Engine e;
  content::RegisterSkillsFrom(e, path);
}

void LoadSkillTexts(const std::string& path) {
  content::ReadSkillTextsFrom(path);
}

void LoadLevels(const std::string& path) {
  engine::Engine e;
  content::LoadLevelTableFile(e, path);
}

TEST(DamagedContent, AFaultNamesTheFileThePathAndWhatWasExpected) {
  const struct {
    const char* file;  // the real file, damaged by replacing `from` with `to`
    std::function<void(const std::string&)> load;
    std::string from, to;
    std::string says;
  } cases[] = {
      // a wrong type
      {"champions.json", LoadChampions, R"("critical": 10)", R"("critical": "10")",
       "/champions/0/critical: expected a whole number"},
      {"enemies.json", LoadEnemies, R"("speed": 0.04, "size": [0.5, 0.5])",
       R"("speed": 0.04, "size": 0.5)", "/size: expected [x, y]"},
      {"levels/stage0.json", LoadLevels, R"({"enemys": ["Minion2"], "counts": [8]})",
       R"({"enemys": "Minion2", "counts": [8]})", "/levels/0/enemys: expected a list"},
      // a value out of range
      {"champions.json", LoadChampions, R"("range": 1.6)", R"("range": 5000)",
       "/champions/0/range: expected a number above 0 and at most 1000"},
      {"levels/stage0.json", LoadLevels, R"("counts": [8])", R"("counts": [80])",
       "/levels/0/counts/0: expected a whole number from 1 to 40"},
      {"enemies.json", LoadEnemies, R"("maxHp": 60,)", R"("maxHp": -60,)",
       "/maxHp: expected a whole number from 1"},
      // the jungle table comes round from entry 15 past its end: it needs 20 entries
      {"enemies.json", LoadEnemies, R"("Jungle19", "Jungle20"])", R"("Jungle19"])",
       "/jungleTable: expected a list of at least 20 entries, not 19"},
      {"champions.json", LoadChampions, R"("lane": "Top")", R"("lane": "Top ")",
       "/champions/0/lane: expected one of \"Top\", \"Jungle\""},
      // an unknown key
      {"champions.json", LoadChampions, R"("noSkill": false})",
       R"("noSkill": false, "nosKill": 1})", "/champions/0: unknown key \"nosKill\""},
      {"enemies.json", LoadEnemies, R"("name": "Minion1",)", R"("name": "Minion1", "hp": 1,)",
       "unknown key \"hp\""},
      // a missing key
      {"champions.json", LoadChampions, R"("master": false, )", "",
       "/champions/0: missing \"master\""},
      // the skills: a shape other than the class's, a placement its shape does not take, a
      // field the kind's operations never create from, a hit effect missing for a placement,
      // a template the operations need, an unknown class
      {"skills.json", LoadSkills,
       R"("class": "KestorSkill", "champion": "Kestor", "field": "skill", "shape": "areaStrike")",
       R"("class": "KestorSkill", "champion": "Kestor", "field": "skill", "shape": "homingArea")",
       "/shots/2/shape: is not the shape of 'KestorSkill'"},
      {"skills.json", LoadSkills, R"("factor": 300, "hitEffect": "onMiss")",
       R"("factor": 300, "hitEffect": "perEnemy")",
       "/shots/4/hitEffect: is a placement the shape does not take"},
      {"skills.json", LoadSkills, R"({"champion": "Grovek", "field": "ultimateEffect")",
       R"({"champion": "Grovek", "field": "skillEffect")",
       "/effects/2/field: is a field the kind's operations never create from"},
      {"skills.json", LoadSkills,
       R"(, "hit": {"sprite": "effect.grovekMiss", "length": 0.3, "skinPart": 1})", "",
       "/shots/4: lacks 'hit'"},
      {"skills.json", LoadSkills,
       R"({"champion": "Hadvel", "field": "ultimateEffect", "sprite": "effect.hadvelUltimate", "length": 0.8,)",
       R"({"champion": "Hadvel", "field": "ultimateEffect2", "sprite": "effect.hadvelUltimate", "length": 0.8,)",
       "/effects/5/field: is a field the kind's operations never create from"},
      {"skills.json", LoadSkills,
       R"({"champion": "Kestor", "field": "skillEffect", "sprite": "effect.kestorSkill", "length": 0.4},)",
       "", "has no skillEffect template for 'Kestor', whose operations create from it"},
      {"skills.json", LoadSkills, R"("class": "PelmiSkill")", R"("class": "PelmiSkil")",
       "/shots/6/class: names no projectile class: 'PelmiSkil'"},
      {"skills.json", LoadSkills, R"("radius": 0.66, "n": 2, "debuff": "none")",
       R"("radius": 0.66, "n": 2, "debuff": "none", "factor": 10)",
       "/shots/6/factor: a shot without a debuff has no factor"},
      // a delay, a second hit effect or a factor for a lost target where the class has none,
      // a delayed strike or a second hit effect missing, a travelling effect with a clip
      {"skills.json", LoadSkills,
       R"("debuff": "none", "hitEffect": "own", "hit": {"sprite": "effect.olvaneHit")",
       R"("debuff": "none", "delay": 3, "hitEffect": "own", "hit": {"sprite": "effect.olvaneHit")",
       "/delay: 'OlvaneSkill' strikes at once"},
      {"skills.json", LoadSkills, R"("factor": 45, "delay": 25)", R"("factor": 45)",
       "/shots/27: missing \"delay\""},
      {"skills.json", LoadSkills,
       R"(, "hit2": {"sprite": "effect.quiselleUltimateHit2", "length": 0.4, "skinPart": 100})", "",
       "/shots/21: lacks 'hit2'"},
      {"skills.json", LoadSkills, R"("n": 2, "debuff": "stun", "factor": 30,)",
       R"("n": 2, "debuff": "stun", "factor": 30, "lostFactor": 40,)",
       "/lostFactor: only a homing area shot with a debuff loses its target"},
      {"skills.json", LoadSkills, R"("sprite": "travel.korvel", "speed": 0.125)",
       R"("sprite": "travel.korvel", "length": 0.5)", "unknown key \"length\""},
      // a skin part other than the one the effect mirrors, one the kind's skins don't hold, one
      // on an effect made locally
      {"skills.json", LoadSkills, R"("effect.hubbokHit", "length": 0.4, "skinPart": 1)",
       R"("effect.hubbokHit", "length": 0.4, "skinPart": 2)",
       "/shots/0/hit/skinPart: is not the skin part this effect mirrors, 1"},
      {"skills.json", LoadSkills,
       R"("effect.quiselleUltimateHit2", "length": 0.4, "skinPart": 100)",
       R"("effect.quiselleUltimateHit2", "length": 0.4, "skinPart": 2)",
       "/shots/21/hit2/skinPart: is not the skin part this effect mirrors, 100"},
      {"skills.json", LoadSkills, R"("effect.ondrelUltimateHit", "length": 0.5)",
       R"("effect.ondrelUltimateHit", "length": 0.5, "skinPart": 1)",
       "/hit/skinPart: names a skin part, but the kind's skins hold none this mirrors"},
      {"skills.json", LoadSkills, R"("effect.kestorSkill", "length": 0.4)",
       R"("effect.kestorSkill", "length": 0.4, "skinPart": 1)",
       "/effects/0/skinPart: needs a network identity: the effect is made locally"},
      // the skill descriptions: a lead-in, a kind or a bonus format that is not there, a
      // second row for a kind, the traps' divisor outside the traps' form
      {"skill_texts.json", LoadSkillTexts, R"({"champ": "Kestor", "lead": "area")",
       R"({"champ": "Kestor", "lead": "circle")",
       "/skill/rows/1/lead: expected one of area, single, wholeMap, nextThree"},
      {"skill_texts.json", LoadSkillTexts, R"({"champ": "Kestor")", R"({"champ": "Kestorr")",
       "/skill/rows/1/champ: no champion kind has this name"},
      {"skill_texts.json", LoadSkillTexts, R"("bonus": "0.0")", R"("bonus": "0.00")",
       "/skill/rows/12/ratio/bonus: expected \"0.#\" or \"0.0\""},
      {"skill_texts.json", LoadSkillTexts, R"({"champ": "Kestor")", R"({"champ": "Hubbok")",
       "/skill/rows/1/champ: a second row for this kind"},
      {"skill_texts.json", LoadSkillTexts, R"({"divisor": 3, "plus": 2,)",
       R"({"divisor": "traps", "plus": 2,)",
       "/ultimate/rows/4/ratio/divisor: the divisor \"traps\" needs the form \"traps\""},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = Real(c.file);
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    const std::string path = dir.Write("damaged.json", text);
    try {
      c.load(path);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& ex) {
      const std::string what = ex.what();
      EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

TEST(DamagedContent, AMissingFileIsNamed) {
  TempDir dir;
  const std::string path = dir.File("absent.json");
  for (const auto& load : {std::function<void(const std::string&)>(LoadChampions),
                           std::function<void(const std::string&)>(LoadEnemies),
                           std::function<void(const std::string&)>(LoadSkills),
                           std::function<void(const std::string&)>(LoadLevels)}) {
    try {
      load(path);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& ex) {
      EXPECT_EQ(std::string(ex.what()), path + ": can't be read");
    }
  }
}

// The real files load: the checks refuse only faults.
TEST(DamagedContent, TheGameStartsWithItsOwnContent) {
  engine::Engine e;
  EXPECT_NO_THROW(content::RegisterContent(e));
}

}  // namespace
