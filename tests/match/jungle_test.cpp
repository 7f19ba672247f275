// Jungle monsters and the dragon in the real battle scene: the table index and the HP past
// the table, the dragon button's refusals and cooldown, the blocked waiting area, the boxes
// of a stage with automatic boxes and the jungle achievements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/drop_item.h"
#include "core/enemy_base.h"
#include "core/jungle_box.h"
#include "engine/game_services.h"
#include "engine/network.h"
#include "summon_fixture.h"

namespace {

using core::EnemyBase;
using summon_test::SummonBattle;
using summon_test::Told;

// The battle runs (the set-up leaves it paused) without its level loop, so that nothing but
// the jungle puts enemies on the field.
void RunQuietly(SummonBattle& b) {
  b.m().StopAllRoutines();
  b.m().gameOver = false;
  b.e().SetTimeScale(1.0f);
}

// The jungle monsters on the field, oldest first.
std::vector<EnemyBase*> Monsters(SummonBattle& b) {
  std::vector<EnemyBase*> r;
  for (auto& h : b.m().Enemys())
    if (auto* enemy = h ? h->GetComponent<EnemyBase>() : nullptr; enemy && enemy->jungle)
      r.push_back(enemy);
  return r;
}

// The live jungle boxes.
std::vector<core::JungleBox*> Boxes(SummonBattle& b) {
  std::vector<core::JungleBox*> r;
  for (auto& o : b.e().objects())
    if (auto* box = o->GetComponent<core::JungleBox>(); box && !o->destroyed()) r.push_back(box);
  return r;
}

const std::vector<engine::LocalGameServices::Call>& Calls(SummonBattle& b) {
  return dynamic_cast<const engine::LocalGameServices&>(engine::Services(b.e())).calls();
}

TEST(JungleTest, TheBattlesTableAndBoxAreReadyToUse) {
  SummonBattle b;
  const auto& table = b.m().jungles;
  ASSERT_GE(table.size(), 20u);
  ASSERT_TRUE(b.m().soundObject);
  const auto sounds = static_cast<int32_t>(b.m().soundObject->jungleSounds.size());
  int32_t previous = 0;
  for (size_t k = 0; k < table.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "entry " << k);
    ASSERT_TRUE(table[k]);
    const auto* enemy = table[k]->GetComponent<EnemyBase>();
    EXPECT_TRUE(enemy->jungle);
    EXPECT_TRUE(enemy->timeText);
    EXPECT_GE(enemy->dieSound, 0);
    EXPECT_LT(enemy->dieSound, sounds);
    EXPECT_GT(enemy->maxHp, previous);  // the HP rises along the table
    previous = enemy->maxHp;
  }
  // The box: networked under its object name, with its count.
  const auto& box = b.m().championObject->jungleBox;
  ASSERT_TRUE(box);
  EXPECT_EQ(b.e().GetTemplate(box->name()), box.get());
  EXPECT_NE(box->GetComponent<engine::NetworkView>(), nullptr);
  ASSERT_NE(box->GetComponent<core::JungleBox>(), nullptr);
  EXPECT_TRUE(box->GetComponent<core::JungleBox>()->text);
}

TEST(JungleTest, TheTableIndexAndTheHpPastTheTable) {
  SummonBattle b;
  ASSERT_EQ(b.m().jungles.size(), 20u);
  // The last entry's maximum HP decides every monster past the table.
  b.m().jungles.back()->GetComponent<EnemyBase>()->maxHp = 83270;
  struct Case {
    int32_t kills;
    int32_t index;
    int32_t hp;  // 0: the entry's own
  };
  // Past the table in 32-bit floats: 1.3f is 1.29999995, so 22 kills give 108250, where
  // exact arithmetic would give 108251.
  const Case cases[] = {{0, 0, 0},        {19, 19, 0},      {20, 15, 91597}, {21, 16, 99924},
                        {22, 17, 108250}, {25, 15, 133232}, {29, 19, 166540}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kills << " kills");
    for (auto& place : b.m().wating) place.reset();
    b.m().SetJungleKill(c.kills);
    b.m().SetDragonCooldown(0.0f);
    EXPECT_EQ(b.m().JungleIndex(), c.index);
    b.m().SummonDragon();
    ASSERT_FALSE(Monsters(b).empty());
    EnemyBase* monster = Monsters(b).back();
    const int32_t entryHp =
        b.m().jungles[static_cast<size_t>(c.index)]->GetComponent<EnemyBase>()->maxHp;
    EXPECT_EQ(monster->maxHp, c.hp ? c.hp : entryHp);
    EXPECT_EQ(monster->HP(), monster->maxHp);
    monster->RemoveJungle();
  }
}

TEST(JungleTest, EveryMonsterTakesTheLevelAsItsToleranceUpToNinety) {
  for (int32_t level : {1, 37, 90, 91, 250}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    SummonBattle b;
    b.m().SetLevel(level);
    b.m().SetDragonCooldown(0.0f);
    b.m().SummonDragon();
    b.m().SummonJungle({1.0f, 1.0f, 0.0f});
    ASSERT_EQ(Monsters(b).size(), 2u);
    for (EnemyBase* monster : Monsters(b)) EXPECT_EQ(monster->DebuffValdoon(), std::min(level, 90));
  }
}

TEST(JungleTest, TheDragonsRefusalsComeInOrderAndChangeNothing) {
  SummonBattle b;
  b.Wait(2, "Kestor1");
  struct Case {
    float cooldown;
    const char* notice;
  };
  const Case cases[] = {{1.0f, "아직 준비되지 않았습니다."},
                        {4500.0f, "아직 준비되지 않았습니다."},
                        {0.0f, "챔피언 대기 장소가 모두 비어있어야 합니다."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    b.m().SetDragonCooldown(c.cooldown);
    const auto waiting = b.m().wating;
    const std::string text = b.m().dragonCooldownText->text();
    Told told = b.Tell([&] { b.m().SummonDragon(); });
    EXPECT_EQ(told.notices, std::vector<std::string>{c.notice});
    EXPECT_EQ(told.sounds, std::vector<std::string>{"failSound"});
    EXPECT_TRUE(b.m().Enemys().empty());
    EXPECT_EQ(b.m().wating, waiting);
    EXPECT_EQ(b.m().DragonCooldown(), c.cooldown);
    EXPECT_EQ(b.m().dragonCooldownText->text(), text);
  }
}

TEST(JungleTest, AfterACallAloneTheCooldownShowsTwoMinutesThirtyAndCountsDown) {
  SummonBattle b;
  RunQuietly(b);
  b.m().SetDragonCooldown(0.0f);
  b.m().SummonDragon();
  EXPECT_EQ(b.m().DragonCooldown(), 4500.0f);
  EXPECT_EQ(b.m().dragonCooldownText->text(), "02:30");
  EXPECT_EQ(b.m().enemyText->text(), "1/40");
  b.e().StepFixed(30);
  EXPECT_EQ(b.m().dragonCooldownText->text(), "02:29");
  // A pause holds the cooldown.
  b.m().gameOver = true;
  b.e().StepFixed(300);
  EXPECT_EQ(b.m().dragonCooldownText->text(), "02:29");
  b.m().gameOver = false;
  b.e().StepFixed(149 * 30 - 31);
  EXPECT_EQ(b.m().dragonCooldownText->text(), "00:01");
  b.e().StepFixed(31);
  EXPECT_EQ(b.m().dragonCooldownText->text(), "00:00");
  EXPECT_EQ(b.m().DragonCooldown(), 0.0f);
  b.e().StepFixed(30);
  EXPECT_EQ(b.m().DragonCooldown(), 0.0f);  // it stays at 0 without automatic boxes
  EXPECT_TRUE(Boxes(b).empty());
}

TEST(JungleTest, TheMonsterBlocksTheWaitingAreaUntilItDiesOrEscapes) {
  for (bool dies : {true, false}) {
    SCOPED_TRACE(dies ? "dies" : "escapes");
    SummonBattle b;
    b.Draft();
    RunQuietly(b);
    b.m().SetGold(100);
    b.m().SetDragonCooldown(0.0f);
    b.m().SummonDragon();
    ASSERT_EQ(Monsters(b).size(), 1u);
    EnemyBase* monster = Monsters(b)[0];
    for (const auto& place : b.m().wating) EXPECT_EQ(place.get(), &monster->gameObject());
    Told blocked = b.Tell([&] { b.m().SummonTower(); });
    EXPECT_EQ(blocked.notices, std::vector<std::string>{"챔피언 대기 장소에 빈 공간이 없습니다."});
    EXPECT_EQ(b.m().Gold(), 100);

    if (dies) {
      monster->Die();
      EXPECT_EQ(b.m().JungleKill(), 1);
    } else {
      // Its places still name the gone monster (it leaves at the end of the frame): they
      // count as empty everywhere.
      monster->RemoveJungle();
      b.e().StepFixed(1);
      EXPECT_EQ(b.m().JungleKill(), 0);
      for (const auto& place : b.m().wating) EXPECT_EQ(place.get(), &monster->gameObject());
    }
    b.m().SynergyOperation();
    b.m().SummonTower();
    EXPECT_EQ(b.m().Gold(), 90);
    ASSERT_NE(b.Waiting(0), nullptr);
    // The dragon's own test sees one champion and the gone monster's six other places.
    b.m().SetDragonCooldown(0.0f);
    Told refused = b.Tell([&] { b.m().SummonDragon(); });
    EXPECT_EQ(refused.notices,
              std::vector<std::string>{"챔피언 대기 장소가 모두 비어있어야 합니다."});
    b.Waiting(0)->SellTower();
    Told called = b.Tell([&] { b.m().SummonDragon(); });
    EXPECT_TRUE(called.notices.empty());
    EXPECT_EQ(Monsters(b).size(), 1u);
  }
}

TEST(JungleTest, ABoxsMonsterThatFillsTheFieldLosesTheRun) {
  for (size_t others : {38u, 39u}) {
    SCOPED_TRACE(testing::Message() << others << " other enemies");
    SummonBattle b;
    RunQuietly(b);
    while (b.m().Enemys().size() < others) b.m().Enemys().push_back(b.e().CreateObject("Filler"));
    b.m().SummonJungle({0.0f, 3.3f, 0.0f});
    EXPECT_EQ(b.m().enemyText->text(), std::to_string(others + 1) + "/40");
    EXPECT_EQ(b.m().gameOver, others + 1 >= 40);
    EXPECT_EQ(b.m().gameOverMenu->activeSelf(), others + 1 >= 40);
  }
  // The dragon has no such check.
  SummonBattle b;
  RunQuietly(b);
  while (b.m().Enemys().size() < 45) b.m().Enemys().push_back(b.e().CreateObject("Filler"));
  b.m().SetDragonCooldown(0.0f);
  b.m().SummonDragon();
  EXPECT_EQ(b.m().enemyText->text(), "46/40");
  EXPECT_FALSE(b.m().gameOver);
}

TEST(JungleTest, EachKillReportsTheAchievementOfItsTierWhenSignedIn) {
  struct Case {
    int32_t before;
    const char* id;
  };
  const Case cases[] = {{0, "achievement_jungle_1"},   {3, "achievement_jungle_1"},
                        {4, "achievement_jungle_5"},   {8, "achievement_jungle_5"},
                        {9, "achievement_jungle_10"},  {13, "achievement_jungle_10"},
                        {14, "achievement_jungle_15"}, {40, "achievement_jungle_15"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " kills before");
    SummonBattle b(battle_test::Rules(0), 7, [](core::Global& g) { g.authenticated = true; });
    b.m().SetJungleKill(c.before);
    b.m().SummonJungle({0.0f, 3.3f, 0.0f});
    Monsters(b)[0]->Die();
    EXPECT_EQ(b.m().JungleKill(), c.before + 1);
    ASSERT_EQ(Calls(b).size(), 1u);
    EXPECT_EQ(Calls(b)[0].call, "ReportProgress");
    EXPECT_EQ(Calls(b)[0].id, c.id);
    EXPECT_EQ(Calls(b)[0].value, 100.0);
  }
  SummonBattle b;
  b.m().AddJungleKill();
  b.m().AddJungleKill();
  EXPECT_EQ(b.m().JungleKill(), 2);
  EXPECT_TRUE(Calls(b).empty());
}

TEST(JungleTest, ABoxTurnsIntoItsMonsterJustAsTheHostPlacesTheNextBox) {
  SummonBattle b(battle_test::Rules(40, false, true));
  // The set-up makes the first box due at once.
  EXPECT_EQ(b.m().DragonCooldown(), 0.0f);
  RunQuietly(b);
  b.e().StepFixed(1);
  ASSERT_EQ(Boxes(b).size(), 1u);
  core::JungleBox& first = *Boxes(b)[0];
  const engine::Vec3 at = first.transform().position();
  EXPECT_EQ(b.m().DragonCooldown(), 5400.0f);
  EXPECT_EQ(first.text->text(), "180");
  // The box stands on a path point.
  bool onPath = false;
  for (engine::GameObject* point : b.m().pathPositions->transform().children())
    onPath = onPath || point->transform().position() == at;
  EXPECT_TRUE(onPath);
  // The dragon button finds the cooldown running all along.
  Told told = b.Tell([&] { b.m().SummonDragon(); });
  EXPECT_EQ(told.notices, std::vector<std::string>{"아직 준비되지 않았습니다."});

  b.e().StepFixed(5400 - 1);
  EXPECT_TRUE(Monsters(b).empty());
  EXPECT_EQ(Boxes(b).size(), 1u);
  b.e().StepFixed(1);
  ASSERT_EQ(Monsters(b).size(), 1u);
  EXPECT_EQ(Monsters(b)[0]->transform().position(), at);
  ASSERT_EQ(Boxes(b).size(), 1u);
  EXPECT_NE(Boxes(b)[0], &first);
  EXPECT_EQ(b.m().DragonCooldown(), 5400.0f);
}

TEST(JungleTest, PickupsRestBesideTheWaitingAreaEachCoveringTheDropPoint) {
  SummonBattle b;
  RunQuietly(b);
  const engine::Vec3 drop =
      b.m().watingPositions->transform().position() + core::G(b.e()).itemVector;
  for (int32_t k = 0; k < 20; ++k) b.m().SpawnItem(k % 5);
  b.e().StepFixed(20);
  int pickups = 0;
  float farthest = 0.0f;
  for (auto& o : b.e().objects()) {
    const auto* item = o->GetComponent<core::DropItem>();
    if (!item || o->destroyed() || !item->selfRigidbody) continue;
    ++pickups;
    const engine::Vec3 at = o->transform().position();
    EXPECT_TRUE(item->selfRigidbody->isKinematic);
    // Half of the 0.5 box: the drop point stays under every pickup.
    EXPECT_LT(std::abs(at.x - drop.x), 0.25f);
    EXPECT_LT(std::abs(at.y - drop.y), 0.25f);
    farthest = std::max({farthest, std::abs(at.x - drop.x), std::abs(at.y - drop.y)});
  }
  EXPECT_EQ(pickups, 20);
  EXPECT_GT(farthest, 0.05f);  // they fan out rather than stack
}

}  // namespace
