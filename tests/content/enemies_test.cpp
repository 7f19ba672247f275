// The enemy templates of enemies.json.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "content/content.h"
#include "content/enemies.h"
#include "core/enemy_base.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace {

using core::EnemyBase;
using engine::GameObject;

// Takes eight of the registered names and checks a fresh copy of each. The layout is fixed by
// child index: 0 holds the health bar and 1 is the body.
TEST(EnemyTemplates, EveryKindIsRegisteredWithTheLayoutTheEnemyExpects) {
  engine::Engine e;
  content::RegisterEnemies(e);
  for (const char* name : {"Minion1", "Magician1", "Mother1", "Divider1", "SemiBoss1", "Boss1",
                           "LastBoss", "Jungle1"}) {
    SCOPED_TRACE(name);
    GameObject* t = e.GetTemplate(name);
    ASSERT_NE(t, nullptr);
    auto copy = e.Instantiate(*t, {}, engine::Quat::Identity());
    auto* enemy = copy->GetComponent<EnemyBase>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(copy->name(), "Enemy");
    EXPECT_GE(enemy->maxHp, 1);
    EXPECT_EQ(enemy->HP(), enemy->maxHp);
    EXPECT_EQ(enemy->DebuffValdoon(), 0);
    EXPECT_TRUE(enemy->selfCollider && enemy->selfCollider->isTrigger);
    EXPECT_TRUE(enemy->selfRigidbody2D && enemy->selfRigidbody2D->isKinematic);
    EXPECT_NE(copy->GetComponent<engine::NetworkView>(), nullptr);
    EXPECT_FALSE(enemy->selfSpriteRenderers.empty());
    EXPECT_EQ(copy->transform().GetChild(1)->name(), "Body");
    // The health bar's mask is inside the copy.
    ASSERT_TRUE(enemy->hpMask);
    EXPECT_EQ(enemy->hpMask->transform().parent(), copy->transform().GetChild(0));
    // Tested both ways: a jungle enemy carries a time text and the others carry none.
    EXPECT_EQ(enemy->jungle, enemy->timeText.alive());
    // Only RegisterEnemies has run on this engine, so it must have registered these sprites as
    // well.
    for (const auto& r : enemy->selfSpriteRenderers)
      EXPECT_NE(e.render().FindSprite(r->sprite), nullptr) << r->sprite;
  }
  auto* mother = e.GetTemplate("Mother1")->GetComponent<EnemyBase>();
  EXPECT_TRUE(mother->mother);
  // The reference leads to the registered template itself, not to a copy of it.
  EXPECT_EQ(mother->spawnObject.get(), e.GetTemplate("MotherChild1"));
  EXPECT_TRUE(e.GetTemplate("LastBoss")->GetComponent<EnemyBase>()->lastBoss);
  auto jungles = content::JungleTemplates(e);
  ASSERT_GE(jungles.size(), 20u);
  for (const auto& j : jungles) EXPECT_TRUE(j->GetComponent<EnemyBase>()->jungle);
}

TEST(EnemyTemplates, TheDeathAnimationRemovesTheObjectAtItsEnd) {
  engine::Engine e;
  content::RegisterEnemies(e);
  auto copy = e.Instantiate(*e.GetTemplate("Minion1"), {}, engine::Quat::Identity());
  auto* enemy = copy->GetComponent<EnemyBase>();
  // The copy gets two steps before Die is called, and two more to let the animator enter the
  // state.
  e.StepFixed(2);
  enemy->Die();
  e.StepFixed(2);
  EXPECT_EQ(copy->GetComponent<engine::Animator>()->currentState(), "Die");
  EXPECT_TRUE(copy.alive());
  e.StepFixed(20);  // the clip lasts half a second
  // `copy` is a handle that can still be asked once the object is gone. By now 22 steps have
  // passed since Die.
  EXPECT_FALSE(copy.alive());
}

TEST(EnemyTemplates, AMalformedEntryFailsNamingTheFileAndTheEntry) {
  struct Case {
    const char* entry;
    const char* expected;
  };
  // Each table holds a single entry, so the path begins with /enemies/0. That is also why 'Z' is
  // refused: nothing is listed before the first entry.
  const Case cases[] = {
      {R"({"name": "A", "sprite": "enemy.boss", "maxHp": 0, "speed": 0.1, "size": [1, 1]})",
       "/enemies/0/maxHp: expected a whole number from 1"},
      {R"({"name": "A", "sprite": "enemy.boss", "maxHp": 5, "speed": -1, "size": [1, 1]})",
       "/enemies/0/speed: expected a number from 0"},
      {R"({"name": "A", "sprite": "enemy.boss", "maxHp": 5, "speed": 1, "size": [1, 1],
           "flags": ["bos"]})",
       "/enemies/0/flags/0: expected one of \"lastBoss\""},
      {R"({"name": "A", "sprite": "enemy.boss", "maxHp": 5, "speed": 1, "size": [1, 1],
           "flags": ["mother"], "spawnObject": "Z", "spawnCount": 1})",
       "/enemies/0/spawnObject: names 'Z', which is not listed before it"},
      {R"({"name": "A", "sprite": "enemy.boss", "maxHp": 5, "speed": 1, "size": [1, 1],
           "flags": ["divide"]})",
       "/enemies/0: a mother or dividing enemy needs"},
      {R"({"name": "A", "sprite": "nothing", "maxHp": 5, "speed": 1, "size": [1, 1]})",
       "/enemies/0/sprite: unknown sprite 'nothing'"},
      {R"({"name": "A", "sprite": "enemy.boss", "maxHp": 5, "speed": 1, "size": [1, 1],
           "hp": 3})",
       "/enemies/0: unknown key \"hp\""},
      {R"({"name": "A", "sprite": "enemy.boss", "maxHp": 5, "speed": 1})",
       "/enemies/0: missing \"size\""},
  };
  // The real file's sprites and controller, with one enemy replaced.
  std::ifstream in(content::ContentPath("enemies.json"));
  std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Everything before this key is kept, so the sprites and the controller must come before it in
  // the file.
  const auto enemies = real.find("\"enemies\"");
  const auto table = real.find("\"jungleTable\"");
  ASSERT_NE(enemies, std::string::npos);
  ASSERT_NE(table, std::string::npos);
  const std::string path = std::string(RANDEF_BINARY_DIR) + "/enemies_malformed.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The empty jungle table would be refused as well, since the loader wants at least 20 entries.
    // The expected messages therefore rely on the enemies being checked before it. The stream is a
    // temporary, closed at the end of the statement, so the loader reads the finished file.
    std::ofstream(path) << real.substr(0, enemies) << "\"enemies\": [" << c.entry
                        << "], \"jungleTable\": []}";
    // A new engine for each case keeps templates registered by an earlier one out of the way.
    engine::Engine e;
    try {
      content::RegisterEnemiesFrom(e, path);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& ex) {
      const std::string what = ex.what();
      EXPECT_NE(what.find(path), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
  // The checks in the loop record a failure and carry on, so the file is still removed when a case
  // fails.
  std::remove(path.c_str());
}

}  // namespace
