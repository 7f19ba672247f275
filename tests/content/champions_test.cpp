/*
 * Follows the champion data from the table file up to a fighting piece. The loader is tried on the
 * real table and, through a helper that writes text to a temporary file, on tables that must be
 * refused. The template test loads the table again and compares its rows with copies of the
 * registered templates, one per kind and grade. The last test steps an engine by hand and reads
 * the order of swings back from the animation trace.
 */
#include "content/champions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "content/content.h"
#include "core/enemy_base.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/sprite_table.h"
#include "match/ingame_manager.h"

using engine::Engine;
using engine::GameObject;

namespace {

// Returns the loader's message for a table holding `text`, or an empty string when the table
// loads. The process id in the name keeps test processes that run at the same time from
// overwriting each other's file. An exception that is not a std::runtime_error escapes and fails
// the test.
std::string TableError(const std::string& text) {
  auto path = std::filesystem::temp_directory_path() /
              ("randef_champions_test_" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the loader opens it.
  std::ofstream(path) << text;
  try {
    content::LoadChampionTable(path.string());
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(Champions, TheTableHasEveryKindWithinBounds) {
  auto table = content::LoadChampionTable(content::ContentPath("champions.json"));
  ASSERT_EQ(table.size(), 26u);
  std::set<std::pair<core::Position, core::ChampionType>> kinds;
  for (size_t i = 0; i < table.size(); ++i) {
    const auto& s = table[i];
    // Rows stand in index order. With 26 rows this also proves that the indices 0 to 25 each occur
    // once, so a row can be neither missing nor doubled.
    EXPECT_EQ(core::ChampionIndex(s.champ), static_cast<int>(i));
    EXPECT_GE(s.attackCooldown, 1);
    // The pieces that never attack have nothing to show.
    EXPECT_EQ(s.noSkill, !core::KindOf(s.champ).attacks) << content::ChampionObjectName(s.champ);
    if (!s.noSkill) kinds.insert({s.lane, s.type});
  }
  // The champions differ by lane and specialisation.
  EXPECT_GE(kinds.size(), 12u);
}

TEST(Champions, AMalformedTableFailsNamingTheEntry) {
  const std::string good = R"({"champion": "Hubbok", "lane": "Top", "type": "BossSpecialist",
      "damage": 14, "bossDamage": 6, "critical": 10, "criticalDamage": 150,
      "attackCooldown": 36, "range": 1.6, "master": false, "noSkill": false})";
  // Puts one altered row into a table of its own. `from` must occur in the good row: otherwise
  // find gives npos and replace throws std::out_of_range. Only the first occurrence is changed.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string row = good;
    row.replace(row.find(from), from.size(), to);
    return R"({"champions": [)" + row + "]}";
  };
  // `says` is a fragment of the message. The overflow case turns on the doubling per grade:
  // 200000000 becomes 1600000000 at grade 4, which still fits a 32-bit int, but 3200000000 at
  // grade 5, which does not. The last case is a faultless row, refused because the table then
  // lacks other kinds.
  const struct {
    std::string text;
    std::string says;
  } cases[] = {
      {"not json", "is not valid JSON"},
      {R"({"champions": {}})", "/champions: expected a list"},
      {with("\"damage\": 14", "\"damage\": -1"),
       "/champions/0/damage: expected a whole number from 0"},
      {with("\"damage\": 14", "\"damage\": 200000000"),
       "/champions/0/damage: overflows at grade 5"},
      {with("\"attackCooldown\": 36", "\"attackCooldown\": 0"),
       "/champions/0/attackCooldown: expected a whole number from 1"},
      {with("\"range\": 1.6", "\"range\": 0"),
       "/champions/0/range: expected a number above 0 and at most 1000"},
      {with("\"lane\": \"Top\"", "\"lane\": \"Left\""),
       "/champions/0/lane: expected one of \"Top\""},
      {with("\"master\": false", "\"master\": 0"), "/champions/0/master: expected true or false"},
      {with("\"noSkill\": false", "\"noSkill\": false, \"speed\": 1"),
       "/champions/0: unknown key \"speed\""},
      {with("\"champion\": \"Hubbok\"", "\"champion\": \"Nobody\""),
       "/champions/0/champion: names no champion kind"},
      {R"({"champions": [)" + good + "," + good + "]}", "/champions/1/champion: repeats"},
      {R"({"champions": [)" + good + "]}", "no entry for champion 'Kestor'"},
  };
  for (const auto& c : cases) {
    // A table that loads by mistake gives an empty string, in which neither fragment is found, so
    // it fails here too.
    std::string error = TableError(c.text);
    EXPECT_NE(error.find("randef_champions_test_" + std::to_string(::getpid()) + ".json"),
              std::string::npos)
        << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(Champions, EveryKindHasATemplatePerGrade) {
  Engine e;
  content::RegisterChampions(e);
  const auto table = content::LoadChampionTable(content::ContentPath("champions.json"));
  std::set<std::string> sprites;
  for (const auto& def : engine::LoadSpriteTable(content::ContentPath("sprites.json")))
    sprites.insert(def.id);
  for (const auto& s : table) {
    const std::string name = content::ChampionObjectName(s.champ);
    for (int g = 1; g <= 5; ++g) {
      GameObject* t = e.GetTemplate(name + std::to_string(g));
      ASSERT_NE(t, nullptr) << name << g;
      EXPECT_EQ(t->name(), name);
      // From here on the copy is checked, since references and hidden children must survive the
      // copying, not just exist on the template.
      auto copy = e.Instantiate(*t, {}, engine::Quat::Identity());
      auto* tower = copy->GetComponent<core::TowerBase>();
      ASSERT_NE(tower, nullptr);
      EXPECT_EQ(copy->name(), "Tower");
      EXPECT_EQ(tower->Grade(), g);
      // Each grade doubles the damage of the one below.
      const int factor[] = {1, 2, 4, 8, 16};
      // For damage 14, grade 3 takes factor[2], which is 4, and expects 56. The cooldown below is
      // compared unscaled, as it is the same at each grade.
      EXPECT_EQ(tower->Damage(), s.damage * factor[g - 1]);
      EXPECT_EQ(tower->BossDamage(), s.bossDamage * factor[g - 1]);
      EXPECT_EQ(tower->AttackCooldown(), s.attackCooldown);
      EXPECT_EQ(tower->champ, s.champ);
      EXPECT_NE(copy->GetComponent<engine::NetworkView>(), nullptr);
      ASSERT_NE(copy->GetComponent<engine::Rigidbody2D>(), nullptr);
      EXPECT_TRUE(copy->GetComponent<engine::Rigidbody2D>()->isKinematic);
      EXPECT_NE(copy->GetComponent<engine::CircleCollider2D>(), nullptr);
      // Lirien also carries the parent of its four buff markers, Belvorn his hidden aura (the
      // object his `ultimate` holds).
      const bool lirien = s.champ == core::Champion::Lirien;
      const bool belvorn = s.champ == core::Champion::Belvorn;
      // The children are read by index below: 0 the range circle, 1 the tile, 2 the body and, for
      // these two kinds only, 3. The count is asserted first so that these indices exist.
      ASSERT_EQ(copy->transform().childCount(), lirien || belvorn ? 4 : 3);
      if (belvorn) {
        EXPECT_EQ(tower->ultimate.get(), copy->transform().GetChild(3));
        EXPECT_FALSE(copy->transform().GetChild(3)->activeSelf());
      }
      EXPECT_FALSE(copy->transform().GetChild(0)->activeSelf());  // the range circle
      GameObject* tile = copy->transform().GetChild(1);
      // The tier badge, then the red-buff and blue-buff markers, all hidden.
      ASSERT_EQ(tile->transform().childCount(), 3);
      for (int k = 0; k < 3; ++k) EXPECT_FALSE(tile->transform().GetChild(k)->activeSelf());
      if (lirien) {
        ASSERT_TRUE(tower->buffs);
        EXPECT_EQ(tower->buffs.get(), copy->transform().GetChild(3));  // the copy's own
        ASSERT_EQ(tower->buffs->transform().childCount(), 4);
        for (int k = 0; k < 4; ++k)
          EXPECT_FALSE(tower->buffs->transform().GetChild(k)->activeSelf());
      } else {
        EXPECT_FALSE(tower->buffs);
      }
      GameObject* body = copy->transform().GetChild(2);
      ASSERT_GE(body->transform().childCount(), 1);
      EXPECT_GE(body->transform().GetChild(0)->transform().childCount(), 1);
      for (auto* r : copy->GetComponentsInChildren<engine::SpriteRenderer>(true))
        EXPECT_TRUE(sprites.count(r->sprite)) << "no sprite '" << r->sprite << "'";
      ASSERT_TRUE(tower->selfAnimator);
      const auto& controller = tower->selfAnimator->controller();
      EXPECT_EQ(engine::CheckController(*controller), "");
      for (const char* state : {"Attack", "Skill", "Ultimate"})
        EXPECT_NE(controller->FindState(state), nullptr) << state;
      EXPECT_EQ(controller->FindState("Skill1") != nullptr, belvorn);
      // The events each swing state calls: Belvorn's three skills their own operations,
      // Ludmi's bonus swing three basic attacks.
      auto calls = [&](const char* state) {
        // The methods come out in the order the state stores its events. A missing state gives an
        // empty list, so the comparison fails instead of dereferencing null.
        std::vector<std::string> r;
        if (const auto* st = controller->FindState(state))
          for (const auto& ev : st->events) r.push_back(ev.method);
        return r;
      };
      using Calls = std::vector<std::string>;
      const Calls skill =
          s.champ == core::Champion::Ludmi ? Calls{"Attack", "Attack", "Attack"} : Calls{"Skill"};
      EXPECT_EQ(calls("Skill"), skill);
      if (belvorn) {
        for (const char* n : {"Skill1", "Skill2", "Skill3"}) EXPECT_EQ(calls(n), Calls{n});
      }
    }
  }
}

TEST(Champions, APlacedChampionSwingsInTheCycleOrder) {
  Engine e;
  // The trace has to be kept from the start, because its lines are read only after the steps have
  // run.
  e.trace().SetKeep(true);
  content::RegisterChampions(e);
  auto managerObject = e.CreateObject("IngameManager");
  managerObject->AddComponent<match::IngameManager>().SetEnabled(false);
  auto enemy = Engine::NewTemplate("EnemyTemplate");
  enemy->AddComponent<core::EnemyBase>().maxHp = 1000;
  enemy->transform().SetPosition({1, 0, 0});
  e.Adopt(enemy);

  auto piece = e.Instantiate(*e.GetTemplate("Kestor1"), {}, engine::Quat::Identity());
  auto* tower = piece->GetComponent<core::TowerBase>();
  tower->assign = true;
  const int cooldown = tower->AttackCooldown();
  // Ten cooldowns give room for ten swings, one full cycle: the fifth is the skill, and the tenth
  // is the ultimate in place of a second skill. An eleventh swing would add a letter and fail the
  // comparison.
  e.StepFixed(cooldown * 10);

  std::string swings;
  for (const std::string& line : e.trace().Lines("anim")) {
    // The quotes belong to the search: without them Skill would also match a state such as Skill1.
    if (line.find("\"Attack\"") != std::string::npos) swings += 'A';
    if (line.find("\"Skill\"") != std::string::npos) swings += 'S';
    if (line.find("\"Ultimate\"") != std::string::npos) swings += 'U';
  }
  EXPECT_EQ(swings, "AAAASAAAAU");
}

}  // namespace
