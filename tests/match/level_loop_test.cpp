/*
 * Plays battles in a simulated engine, steps them frame by frame and checks the level loop against
 * the trace and the manager's state: countdowns, spawns, pay, records, scores and service calls.
 * StartBattle turns a Setup into a battle that is already running, so a test can go straight on to
 * Step. Events parses the trace, and TextTimes, NoticeTimes and CreateTimes reduce it to game
 * times, which the timing tests measure from the moment the level text appeared. Records and
 * masteries are shared objects handed over through `before`, so a test can read them after a run
 * or carry them into a second battle. The last test uses none of this set-up and plays the
 * registered scene "Ingame0" itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle_fixture.h"
#include "content/content.h"
#include "content/levels/level_tables.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "engine/animation.h"
#include "engine/config.h"
#include "engine/game_services.h"
#include "engine/render.h"
#include "match/ingame_manager.h"
#include "meta/data_set.h"
#include "meta/mastery.h"

namespace {

using battle_test::Battle;
using battle_test::Rules;
using engine::GameObject;
using nlohmann::json;

// A row of the level table: (enemy template name, count) in spawn order.
using Row = std::vector<std::pair<std::string, int32_t>>;

// What StartBattle needs to know about one battle. Tests fill it with designated initializers,
// which must follow the order of the fields here, so a field moved to another place breaks their
// calls.
struct Setup {
  int32_t stage = 0;           // the scene's stage (its table is loaded, then `rows` replace it)
  int32_t storedStage = -1;    // >= 0: the stage the manager is given instead (two-player stages)
  std::vector<Row> rows = {};  // empty: the stage's own table
  int32_t startLevel = 1;
  bool multi = false;
  // Receives the Global of the battle: the place for the sign-in flag, the placement rule and the
  // shared records that the set-up already reads.
  std::function<void(core::Global&)> before = {};
  // Receives the manager after the table and the end-of-run objects are in place, so it can
  // replace either of them or change a template before anything is spawned from it.
  std::function<void(match::IngameManager&)> scene = {};
};

// The menus, banners and score texts that the end of a run shows (scene content of the
// menus, made here so that the loop's writes can be seen).
void AddEndOfRunObjects(engine::Engine& e, match::IngameManager& m) {
  // One controller serves both banners. It rests in "Idle", so a banner found in "Show" must have
  // been triggered by the loop.
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "Banner";
  controller->states.push_back({"Idle", 1.0f, false, {}, {}});
  controller->states.push_back({"Show", 1.0f, false, {}, {}});
  controller->defaultState = "Idle";
  m.gameOverMenu = e.CreateObject("gameOverMenu");
  // The end menus start hidden and gameMenu is left as created, because the tests expect the end
  // of a run to swap them.
  m.gameOverMenu->SetActive(false);
  m.clearMenu = e.CreateObject("clearMenu");
  m.clearMenu->SetActive(false);
  m.gameMenu = e.CreateObject("gameMenu");
  for (int i = 0; i < 2; ++i) {
    auto text = e.CreateObject("newScoreText");
    // Index 0 takes the score of the run and index 1 the best one; GameoverTest reads them in that
    // order.
    m.newScoreTexts.emplace_back(&text->AddComponent<engine::Text>());
    auto image = e.CreateObject("newScoreImage");
    image->SetActive(false);
    m.newScoreImages.push_back(image);
    auto banner = e.CreateObject("specialNotice");
    auto& animator = banner->AddComponent<engine::Animator>();
    animator.SetController(controller);
    m.specialNotices.emplace_back(&animator);
  }
}

// Builds a level table from names by looking up the engine's templates, so these must be
// registered first. `enemys` and `counts` are parallel lists. An unknown name fails the test but
// still adds a null entry, which keeps the two lists the same length.
std::vector<core::LevelDesign> Table(engine::Engine& e, const std::vector<Row>& rows) {
  std::vector<core::LevelDesign> table;
  for (const Row& row : rows) {
    core::LevelDesign d;
    for (const auto& [name, count] : row) {
      GameObject* t = e.GetTemplate(name);
      EXPECT_NE(t, nullptr) << name;
      d.enemys.emplace_back(t ? t->shared_from_this() : nullptr);
      d.counts.push_back(count);
    }
    table.push_back(std::move(d));
  }
  return table;
}

// The battle scene with its set-up run; the loop has started (level `startLevel` is shown)
// and the battle is released as the start controls release it.
std::unique_ptr<Battle> StartBattle(const Setup& s) {
  // Rules takes the scene's stage only. The start level and the two-player flag are set on the
  // copy before Battle reads it, since the first level is shown during the set-up.
  content::BattleRules rules = Rules(s.stage);
  rules.startLevel = s.startLevel;
  rules.multi = s.multi;
  auto b = std::make_unique<Battle>(rules, engine::EngineOptions{}, s.before,
                                    [&s](match::IngameManager& m) {
                                      engine::Engine& e = *m.engine();
                                      content::LoadConfig(e.config());
                                      if (!s.rows.empty()) m.levels = Table(e, s.rows);
                                      // Set after the table, so the battle keeps the rows of
                                      // `stage` while the manager believes it is on `storedStage`.
                                      if (s.storedStage >= 0) m.stage.SetStored(s.storedStage);
                                      AddEndOfRunObjects(e, m);
                                      // Comes last so that the test's own changes win. The
                                      // hundred-row test relies on it to put its table over the
                                      // one of the stage.
                                      if (s.scene) s.scene(m);
                                    });
  // The set-up leaves the battle over and the time stopped. Both must be undone: with gameOver set
  // the loop holds even while time runs, and with a time scale of 0 its waits do not advance.
  b->m().gameOver = false;
  b->e().SetTimeScale(1.0f);
  return b;
}

// Steps whole frames at 30 per second. The added half rounds to the nearest frame, because a float
// product just under a whole number would otherwise lose one: 0.7 s is 21 frames, not 20.
void Step(Battle& b, float seconds) {
  b.e().StepFixed(static_cast<int>(seconds * 30.0f + 0.5f));
}

// Parses the trace lines of one kind in the order they were written. The trace covers the set-up
// too, so counts taken from it include what happened before the first Step.
std::vector<json> Events(Battle& b, const std::string& kind) {
  std::vector<json> r;
  for (const auto& line : b.e().trace().Lines(kind)) r.push_back(json::parse(line));
  return r;
}

// Game times at which `obj` showed `text`.
std::vector<double> TextTimes(Battle& b, const std::string& obj, const std::string& text) {
  std::vector<double> r;
  for (const json& ev : Events(b, "text"))
    if (ev["obj"] == obj && ev["text"] == text) r.push_back(ev["t"].get<double>());
  return r;
}

// Game times at which a notice line showed `text`.
std::vector<double> NoticeTimes(Battle& b, const std::string& text) {
  std::vector<double> r;
  // Notices rotate over several text objects whose names share a prefix, so the match is on the
  // start of the object name rather than on one line.
  for (const json& ev : Events(b, "text"))
    if (ev["obj"].get<std::string>().rfind("noticeText", 0) == 0 && ev["text"] == text)
      r.push_back(ev["t"].get<double>());
  return r;
}

// Game times at which copies of `templateName` were made.
std::vector<double> CreateTimes(Battle& b, const std::string& templateName) {
  std::vector<double> r;
  for (const json& ev : Events(b, "create"))
    if (ev["template"] == templateName) r.push_back(ev["t"].get<double>());
  return r;
}

// Template names in order of creation. Tests use back() for the newest copy, which holds as long
// as nothing but the level loop creates objects in between.
std::vector<std::string> CreatedTemplates(Battle& b) {
  std::vector<std::string> r;
  for (const json& ev : Events(b, "create")) r.push_back(ev["template"].get<std::string>());
  return r;
}

// Counts since the start of the battle. A test that repeats an action in one battle has to compare
// with the count taken before it.
int Sounds(Battle& b, const std::string& obj) {
  int n = 0;
  for (const json& ev : Events(b, "sound")) n += ev["obj"] == obj;
  return n;
}

// at() throws if fewer enemies are on the field, but the component is used unchecked, so the
// object at `i` must carry an EnemyBase.
core::EnemyBase& EnemyAt(match::IngameManager& m, size_t i) {
  return *m.Enemys().at(i)->GetComponent<core::EnemyBase>();
}

// Two milliseconds, far below the 33 of a frame: an event that comes one frame early or late
// fails.
constexpr double kTol = 0.002;

TEST(LevelLoopTest, TenMinionsFollowTheLevelClock) {
  auto b = StartBattle({.rows = {{{"Minion1", 10}}, {{"Minion1", 10}}}});
  match::IngameManager& m = b->m();
  ASSERT_EQ(TextTimes(*b, "levelText", "1/2").size(), 1u);
  // The level text is written during the set-up, so it is in the trace before any Step and can
  // serve as the zero point.
  const double t0 = TextTimes(*b, "levelText", "1/2")[0];
  // Runs 0.9 s into level 2, which starts at 27.1 s. That is enough for its first countdown number
  // at 27.2 s, hence the two nines and the eleventh clock tick below.
  Step(*b, 28.0f);

  auto nines = TextTimes(*b, "timerText", "9");
  auto zeros = TextTimes(*b, "timerText", "0");
  ASSERT_EQ(nines.size(), 2u);  // levels 1 and 2
  ASSERT_GE(zeros.size(), 1u);
  EXPECT_NEAR(nines[0], t0 + 0.1, kTol);
  EXPECT_NEAR(zeros[0], t0 + 9.1, kTol);
  EXPECT_NEAR(TextTimes(*b, "timerText", "5")[0], t0 + 4.1, kTol);

  auto came = NoticeTimes(*b, "미니언이 생성되었습니다.");
  ASSERT_EQ(came.size(), 1u);
  EXPECT_NEAR(came[0], t0 + 10.1, kTol);
  auto spawns = CreateTimes(*b, "Minion1");
  ASSERT_EQ(spawns.size(), 10u);
  for (size_t i = 0; i < spawns.size(); ++i) EXPECT_NEAR(spawns[i], t0 + 10.1 + 0.7 * i, kTol);
  EXPECT_NEAR(spawns.back(), t0 + 16.4, kTol);
  EXPECT_EQ(TextTimes(*b, "enemyText", "10/40").size(), 1u);

  // Ten clock ticks in the countdown; the field's ten seconds after the last wait of 0.7.
  EXPECT_EQ(Sounds(*b, "clockSound"), 11);  // ten, and the first of level 2
  EXPECT_EQ(Sounds(*b, "roundStartSound"), 1);
  auto level2 = TextTimes(*b, "levelText", "2/2");
  ASSERT_EQ(level2.size(), 1u);
  // The last spawn at 16.4 s, its own wait of 0.7 and the ten seconds of the field: 27.1 s.
  EXPECT_NEAR(level2[0], t0 + 27.1, kTol);
  EXPECT_EQ(TextTimes(*b, "timerText", "").size(), 1u);  // cleared at level 2's start

  // The level end paid 20 held: 10 + 2.
  EXPECT_EQ(m.Gold(), 32);
  EXPECT_EQ(NoticeTimes(*b, "레벨 완료 보상 : 골드 +10 (퀘스트 + 2)").size(), 1u);
  EXPECT_EQ(Sounds(*b, "coinSound"), 1);

  // Spread out by PositionAdjust, tolerance = the level.
  ASSERT_EQ(m.Enemys().size(), 10u);
  bool anyMoved = false;
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(EnemyAt(m, i).DebuffValdoon(), 1);
    anyMoved = anyMoved || EnemyAt(m, i).selfCollider->offset.x != 0.0f;
  }
  EXPECT_TRUE(anyMoved);
}

// Each wait belongs to the enemy just spawned and delays the one after it. A minion holds the row
// for 0.7 s, a semi-boss for 2.2 and a boss for 5.2, so the order of the row decides the times.
TEST(LevelLoopTest, SemiBossAndBossWaitLongerAndABossLengthensTheField) {
  // The boss stands still, so that it never completes its lap (which would lose the run).
  auto b = StartBattle(
      {.rows = {{{"Minion1", 1}, {"SemiBoss1", 1}, {"Boss1", 1}, {"Minion2", 1}}, {{"Minion1", 1}}},
       .scene = [](match::IngameManager& m) {
         // Changes the template, so the copy made later in this battle stands still.
         m.engine()->GetTemplate("Boss1")->GetComponent<core::EnemyBase>()->speed = 0.0f;
       }});
  const double t0 = TextTimes(*b, "levelText", "1/2")[0];
  // Level 2 is due at 10.1 + 8.8 + 20 = 38.9 s, where 8.8 is the sum of the four waits 0.7 + 2.2 +
  // 5.2 + 0.7.
  Step(*b, 39.5f);
  const double first = CreateTimes(*b, "Minion1").at(0);
  EXPECT_NEAR(first, t0 + 10.1, kTol);
  EXPECT_NEAR(CreateTimes(*b, "SemiBoss1").at(0), first + 0.7, kTol);
  EXPECT_NEAR(CreateTimes(*b, "Boss1").at(0), first + 0.7 + 2.2, kTol);          // 1.5 + 0.7
  EXPECT_NEAR(CreateTimes(*b, "Minion2").at(0), first + 0.7 + 2.2 + 5.2, kTol);  // 4.5 + 0.7
  // After the last wait of 0.7: 10 seconds, and 10 more for the boss.
  EXPECT_NEAR(TextTimes(*b, "levelText", "2/2").at(0), first + 8.8 + 20.0, kTol);

  // A level without a boss waits 10.
  auto calm = StartBattle({.rows = {{{"SemiBoss1", 1}}, {{"Minion1", 1}}}});
  const double c0 = TextTimes(*calm, "levelText", "1/2")[0];
  Step(*calm, 23.0f);
  EXPECT_NEAR(TextTimes(*calm, "levelText", "2/2").at(0), c0 + 10.1 + 2.2 + 10.0, kTol);
}

// A table of 100 rows; row i holds "Row<i>" (1000 HP) and then "Boss<i>" (a boss, 1000 HP).
std::vector<Row> HundredRows(engine::Engine& e) {
  std::vector<Row> rows;
  for (int i = 0; i < 100; ++i) {
    for (const char* kind : {"Row", "Boss"}) {
      auto t = engine::Engine::NewTemplate(kind + std::to_string(i));
      auto& enemy = t->AddComponent<core::EnemyBase>();
      enemy.maxHp = 1000;
      // Compares as a string: two `const char*` would be compared by address, not by their
      // letters.
      enemy.boss = kind == std::string("Boss");
      // Must happen before the rows reach Table, which finds templates by name.
      e.RegisterTemplate(t->name(), t);
    }
    rows.push_back({{"Row" + std::to_string(i), 1}, {"Boss" + std::to_string(i), 1}});
  }
  return rows;
}

// With 100 rows, level 100 reads index 99. Past it the row is found by counting back from the end,
// 101 giving 98 and 105 giving 94, and is back at 99 for level 110. The HP grows with the distance
// n past the table, and bosses grow at half the rate: for n = 5 that is 1500 against 1250.
TEST(LevelLoopTest, PastTheTableRowsRepeatWithHpScaledInFloats) {
  struct Case {
    int32_t level;
    int row;
    int32_t maxHp, bossMaxHp;
  };
  const Case cases[] = {
      {100, 99, 1000, 1000},  // the last row, unscaled
      {101, 98, 1100, 1050},  // x 1.1 and x 1.05
      {105, 94, 1500, 1250},  // x 1.5 and x 1.25
      {110, 99, 2000, 1500},  // x 2 and x 1.5
      {111, 98, 2111, 1555},  // x (1 + 0.101 x 11) and x (1 + 0.0505 x 11), in floats
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    // The table is built inside `scene` because its templates have to be registered in the engine
    // of this very battle, which does not exist earlier.
    auto b = StartBattle({.stage = 40, .startLevel = c.level, .scene = [](match::IngameManager& m) {
                            m.levels = Table(*m.engine(), HundredRows(*m.engine()));
                          }});
    match::IngameManager& m = b->m();
    // Stops 0.1 s after the first spawn at 10.1 s. The next Step of 0.7 s passes the second at
    // 10.8 s, so the field holds exactly one enemy and then exactly two.
    Step(*b, 10.2f);
    ASSERT_EQ(m.Enemys().size(), 1u);
    EXPECT_EQ(CreatedTemplates(*b).back(), "Row" + std::to_string(c.row));
    EXPECT_EQ(EnemyAt(m, 0).maxHp, c.maxHp);
    // The current HP has to follow the scaled maximum; otherwise the enemy would appear already
    // hurt.
    EXPECT_EQ(EnemyAt(m, 0).HP(), c.maxHp);
    EXPECT_EQ(EnemyAt(m, 0).DebuffValdoon(), 80);  // min(level, 80)
    Step(*b, 0.7f);
    ASSERT_EQ(m.Enemys().size(), 2u);
    EXPECT_EQ(CreatedTemplates(*b).back(), "Boss" + std::to_string(c.row));
    EXPECT_EQ(EnemyAt(m, 1).maxHp, c.bossMaxHp);
    EXPECT_EQ(EnemyAt(m, 1).HP(), c.bossMaxHp);
  }
}

// Counting back in a table this short leaves it, and the first row is used instead. The HP still
// scales with the true distance: level 5 is n = 3 past two rows, so 60 x 1.3 = 78.
TEST(LevelLoopTest, AShortTableRepeatsItsNearestRowAndAMagicianToleratesAll) {
  // Two rows: level 5 past them would ask for row -4.
  auto b = StartBattle({.rows = {{{"Minion1", 1}}, {{"Magician1", 1}}}, .startLevel = 5});
  match::IngameManager& m = b->m();
  Step(*b, 10.2f);
  ASSERT_EQ(m.Enemys().size(), 1u);
  EXPECT_EQ(CreatedTemplates(*b).back(), "Minion1");
  EXPECT_EQ(EnemyAt(m, 0).maxHp, 78);  // n = 3: x 1.3 of 60
  EXPECT_EQ(EnemyAt(m, 0).DebuffValdoon(), 5);

  auto magic = StartBattle({.rows = {{{"Minion1", 1}}, {{"Magician1", 1}}}, .startLevel = 2});
  Step(*magic, 10.2f);
  ASSERT_EQ(magic->m().Enemys().size(), 1u);
  // A minion would take the level, 2, as its tolerance here; the magician's 100 does not depend on
  // it.
  EXPECT_EQ(EnemyAt(magic->m(), 0).DebuffValdoon(), 100);
}

// The run is lost at the moment the count reaches 40, not when the row ends. The row has 45
// minions so that some are left to show the loop going on afterwards.
TEST(LevelLoopTest, TheFortiethEnemyLosesTheRunAndTheLoopHoldsWhileTheBattleIsOver) {
  auto b = StartBattle({.rows = {{{"Minion1", 45}}}});
  match::IngameManager& m = b->m();
  // The 39th minion comes 38 waits after the first, at 10.1 + 26.6 = 36.7 s. The extra 0.05 s
  // stays well short of the 40th.
  Step(*b, 10.1f + 0.7f * 38 + 0.05f);
  EXPECT_EQ(m.Enemys().size(), 39u);
  EXPECT_FALSE(m.gameOver);
  Step(*b, 0.7f);
  ASSERT_EQ(m.Enemys().size(), 40u);
  EXPECT_EQ(m.enemyText->text(), "40/40");
  EXPECT_TRUE(m.gameOver);
  EXPECT_EQ(b->e().timeScale(), 0.0f);
  EXPECT_TRUE(m.gameOverMenu->activeSelf());
  EXPECT_FALSE(m.gameMenu->activeSelf());
  EXPECT_EQ(Sounds(*b, "gameoverSound"), 1);
  // Stage 0 shows no scores.
  EXPECT_EQ(m.newScoreTexts[0]->text(), "");

  // Time running again while the battle is over (a menu restoring the speed) moves nothing on.
  b->e().SetTimeScale(1.0f);
  // Five seconds would be enough for the five minions left in the row, so an unchanged count shows
  // that gameOver itself holds the loop.
  Step(*b, 5.0f);
  EXPECT_EQ(m.Enemys().size(), 40u);
  EXPECT_EQ(CreateTimes(*b, "Minion1").size(), 40u);
  // Going on (a continue) resumes the row where it stood.
  m.gameOver = false;
  // Longer than one wait of 0.7 s and shorter than two, so exactly one more minion can come.
  Step(*b, 0.8f);
  EXPECT_EQ(CreateTimes(*b, "Minion1").size(), 41u);
}

// The level that holds the last boss does not end by the clock: no pay, no record and no next
// countdown. GameClear, called directly here, writes the level into the record and shows the menu.
TEST(LevelLoopTest, TheLastBossLevelPaysNothingAndItsDeathRecordsTheLevel) {
  auto data = std::make_shared<meta::DataSet>();
  auto b = StartBattle({.rows = {{{"Minion1", 1}}, {{"Minion1", 1}, {"LastBoss", 1}}},
                        .startLevel = 2,
                        .before = [&](core::Global& g) {
                          g.assignFree = false;
                          g.data = data;
                        }});
  match::IngameManager& m = b->m();
  // `data` is shared with the Global, so resetting it after the start still empties the record the
  // battle will write to.
  data->ResetData(b->e().random());
  // Countdown, two spawns, the boss's waits and the field's 20 seconds, and more.
  Step(*b, 10.1f + 0.7f + 5.2f + 20.0f + 3.0f);
  ASSERT_FALSE(m.gameOver);  // the boss has not finished its lap
  EXPECT_EQ(m.Level(), 2);
  // Still the starting gold; a level paid as usual would have brought it to 32.
  EXPECT_EQ(m.Gold(), 20);
  EXPECT_EQ(Sounds(*b, "coinSound"), 0);
  EXPECT_EQ(data->GetClear(0), 0);
  EXPECT_EQ(TextTimes(*b, "timerText", "9").size(), 1u);  // no next level

  m.GameClear();
  EXPECT_EQ(data->GetClear(0), 2);
  EXPECT_TRUE(m.gameOver);
  EXPECT_EQ(b->e().timeScale(), 0.0f);
  EXPECT_TRUE(m.clearMenu->activeSelf());
  EXPECT_FALSE(m.gameMenu->activeSelf());
  EXPECT_EQ(Sounds(*b, "successSound"), 1);
  EXPECT_EQ(data->SkinCoin(), 0);  // level 2 gives no first-reach reward
  // A lower level than the record writes nothing.
  m.SetLevel(1);
  m.GameClear();
  EXPECT_EQ(data->GetClear(0), 2);
}

// The slot is the stage number, plus 50 with free placement: stage 49 free gives 99, the last
// slot, while stage 50 free would give 100 and gets -1. With -1 nothing is written.
TEST(LevelLoopTest, RecordsLiveOnlyInTheRecordsHundredSlots) {
  struct Case {
    int32_t stage;
    bool assignFree;
    int32_t index;
  };
  const Case cases[] = {{0, false, 0},  {0, true, 50},     {40, false, 40},  {49, true, 99},
                        {50, true, -1}, {1000, false, -1}, {1000, true, -1}, {-1, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " free " << c.assignFree);
    auto data = std::make_shared<meta::DataSet>();
    // A negative storedStage means "not given" to StartBattle, so the case of stage -1 starts on
    // stage 0 and is switched by SetStage afterwards.
    auto b = StartBattle({.storedStage = c.stage < 0 ? 0 : c.stage, .before = [&](core::Global& g) {
                            g.assignFree = c.assignFree;
                            g.data = data;
                          }});
    match::IngameManager& m = b->m();
    if (c.stage < 0) m.SetStage(c.stage);
    data->ResetData(b->e().random());
    EXPECT_EQ(m.RecordIndex(), c.index);
    m.SetLevel(45);
    m.GameClear();  // a victory on a two-player stage touches no slot
    // Goes through the whole record, since a wrong index would show up as a 45 in some other slot.
    for (int32_t i = 0; i < meta::DataSet::kClears; ++i)
      EXPECT_EQ(data->GetClear(i), i == c.index ? 45 : 0) << i;
    EXPECT_EQ(data->SkinCoin(), 0);
  }
}

// The bonus depends on the gold held before the pay. Without the card it is 2 at 20 gold, 8 at 59
// and stays at 10 from 60 on. With the card 79 still gives 10, but 85 gives 12 and 100 gives 15.
TEST(RoundGoldTest, PaysTenAndTheBonusOfTheGoldHeld) {
  struct Case {
    int32_t held;
    bool bankCard;
    int32_t bonus;
  };
  const Case cases[] = {{19, false, 0},  {19, true, 0},   {20, false, 2}, {59, false, 8},
                        {60, false, 10}, {85, false, 10}, {85, true, 12}, {100, false, 10},
                        {100, true, 15}, {79, true, 10}};
  auto b = StartBattle({});
  match::IngameManager& m = b->m();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " gold, bank card " << c.bankCard);
    m.SetGold(c.held);
    m.SetCurrentCard(c.bankCard ? 3 : -1);
    // The cases share one battle, so the coin sounds add up and each case looks at the difference.
    const int coins = Sounds(*b, "coinSound");
    m.RoundGold();
    EXPECT_EQ(m.Gold(), c.held + 10 + c.bonus);
    EXPECT_EQ(m.noticeTexts[static_cast<size_t>((m.noticeOrder + 4) % 5)]->text(),
              c.bonus > 0 ? "레벨 완료 보상 : 골드 +10 (퀘스트 + " + std::to_string(c.bonus) + ")"
                          : std::string("레벨 완료 보상 : 골드 +10"));
    EXPECT_EQ(Sounds(*b, "coinSound"), coins + 1);
  }
}

// Runs one whole level `level` (in a table of plain rows) and its end.
std::unique_ptr<Battle> PlayLevel(int32_t level, bool assignFree,
                                  std::shared_ptr<meta::DataSet> data,
                                  std::shared_ptr<meta::Mastery> mastery, int32_t stage = 0) {
  auto b = StartBattle({.stage = stage,
                        .rows = std::vector<Row>(60, Row{{"Minion1", 1}}),
                        .startLevel = level,
                        .before = [&](core::Global& g) {
                          g.assignFree = assignFree;
                          g.data = data;
                          g.mastery = mastery;
                        }});
  // One minion makes a level of 10.1 + 0.7 + 10 = 20.8 s. The last 0.1 s lets the level end and
  // the next one begin, but not much more. Levels above 60 fall past the table and repeat its
  // rows, which are alike.
  Step(*b, 10.1f + 0.7f + 10.0f + 0.1f);
  return b;
}

// A first reach of level 40 gives a skin coin under either placement rule and a mastery point only
// without free placement. The record is prepared with its points spent, so a point found
// afterwards is the new one.
TEST(FirstReachTest, LevelFortyGivesACoinAndAMasteryPointOnlyWhenPlacedChampionsStay) {
  for (bool assignFree : {false, true}) {
    SCOPED_TRACE(testing::Message() << "free placement " << assignFree);
    auto data = std::make_shared<meta::DataSet>();
    engine::Random random(3);
    data->ResetData(random);
    data->SetClear(7, 50);  // 2 points earned elsewhere, both spent
    auto mastery = std::make_shared<meta::Mastery>();
    mastery->ResetMastery(*data);
    // Must follow ResetMastery, which would clear the spent points again.
    mastery->SetMastery(0, 2);
    mastery->SetPoint(0);

    auto b = PlayLevel(40, assignFree, data, mastery);
    match::IngameManager& m = b->m();
    const int32_t slot = assignFree ? 50 : 0;
    EXPECT_EQ(data->GetClear(slot), 40);
    EXPECT_EQ(data->GetClear(assignFree ? 0 : 50), 0);
    EXPECT_EQ(data->SkinCoin(), 1);
    EXPECT_EQ(m.specialNotices[0]->currentState(), "Show");
    EXPECT_EQ(NoticeTimes(*b, "<color=#f8f>40레벨 최초 도달 스킨코인 +1</color>").size(), 1u);
    EXPECT_EQ(NoticeTimes(*b, "<color=#f8f>40레벨 최초 도달 특성포인트 +1</color>").size(),
              assignFree ? 0u : 1u);
    EXPECT_EQ(mastery->Point(), assignFree ? 0 : 1);
    EXPECT_EQ(mastery->GetMastery(0), 2);  // the check kept the spent points
    EXPECT_EQ(m.Level(), 41);

    // The same level again is no first reach.
    auto again = PlayLevel(40, assignFree, data, mastery);
    EXPECT_EQ(data->SkinCoin(), 1);
    EXPECT_EQ(mastery->Point(), assignFree ? 0 : 1);
  }
}

// The check that hands out the point may itself reset the mastery. The result must be 2 + 1 = 3: a
// lost point would leave 2, and one counted twice would give 4.
TEST(FirstReachTest, APointEarnedWhileTheCheckResetsTheMasteryIsKept) {
  auto data = std::make_shared<meta::DataSet>();
  engine::Random random(3);
  data->ResetData(random);
  data->SetClear(7, 50);  // 2 points
  auto mastery = std::make_shared<meta::Mastery>();
  mastery->ResetMastery(*data);
  mastery->SetMastery(9, 3);  // above its cap of 1: the next check resets the record
  auto b = PlayLevel(40, false, data, mastery);
  EXPECT_EQ(mastery->GetMastery(9), 0);
  EXPECT_EQ(mastery->Point(), 3);  // 2 earned before and the one of this level
}

// 20 and 110 lie outside the range and 35 is no multiple of ten. Reaching 60 from an empty record
// gives one coin, not one for each of the steps at 30, 40 and 50 as well.
TEST(FirstReachTest, CoinsComeEveryTenLevelsFromThirtyToAHundred) {
  struct Case {
    int32_t level;
    int32_t coins;
  };
  for (const Case& c :
       {Case{20, 0}, Case{30, 1}, Case{35, 0}, Case{60, 1}, Case{100, 1}, Case{110, 0}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    auto data = std::make_shared<meta::DataSet>();
    engine::Random random(3);
    data->ResetData(random);
    // No mastery object is given, so the end of a level has to cope without one. The battle ends
    // with this statement, while `data` lives on for the checks.
    PlayLevel(c.level, true, data, nullptr, 40);
    EXPECT_EQ(data->SkinCoin(), c.coins);
    EXPECT_EQ(data->GetClear(90), c.level);  // stage 40 + 50
  }
}

// The score is the number of levels completed, one less than the level reached, in three digits:
// level 37 gives "036". It has to beat the best to count as new, so 36 against 36 does not.
TEST(GameoverTest, InfiniteStagesShowTheScoreAgainstTheBest) {
  struct Case {
    int32_t stage, best, level;
    const char* score;
    const char* shownBest;
    bool newRecord;
  };
  const Case cases[] = {
      {40, 20, 37, "036", "020", true},
      {40, 36, 37, "036", "036", false},
      {40, 0, 1, "000", "000", false},
      {0, 20, 37, "", "", false},  // a normal stage shows no score
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " level " << c.level);
    auto data = std::make_shared<meta::DataSet>();
    engine::Random random(3);
    data->ResetData(random);
    // Set before the battle starts, because preScore is taken from the record during the set-up.
    data->SetClear(c.stage, c.best);
    auto b = StartBattle({.stage = c.stage, .before = [&](core::Global& g) {
                            g.assignFree = false;
                            g.data = data;
                          }});
    match::IngameManager& m = b->m();
    EXPECT_EQ(m.preScore, c.best);
    m.SetLevel(c.level);
    m.Gameover();
    EXPECT_EQ(m.newScoreTexts[0]->text(), c.score);
    EXPECT_EQ(m.newScoreTexts[1]->text(), c.shownBest);
    for (const auto& image : m.newScoreImages) EXPECT_EQ(image->activeSelf(), c.newRecord);
    EXPECT_EQ(data->GetClear(c.stage), c.best);  // a defeat records nothing
  }
}

// The local services of a battle's engine.
const engine::LocalGameServices& LocalServices(Battle& b) {
  // The cast throws if the engine runs on other services. The reference belongs to the battle's
  // engine, so the battle must outlive it.
  return dynamic_cast<const engine::LocalGameServices&>(engine::Services(b.e()));
}

// A level that starts reports the tier of the one completed before it: 11 reports 10, 25 has
// completed 24 and reports 20, and 150 is held at 100. Starting at 10 means 9 completed, which is
// below the first tier.
TEST(GameServicesCallsTest, EachLevelReportsTheTierOfTheLevelBefore) {
  struct Case {
    int32_t startLevel;
    const char* achievement;  // "" none
  };
  const Case cases[] = {{10, ""},
                        {11, "achievement_level_10"},
                        {25, "achievement_level_20"},
                        {100, "achievement_level_90"},
                        {150, "achievement_level_100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start level " << c.startLevel);
    auto b = StartBattle({.stage = 40, .startLevel = c.startLevel, .before = [](core::Global& g) {
                            g.authenticated = true;
                          }});
    // No Step is needed, since the level has already started when StartBattle returns.
    const auto& calls = LocalServices(*b).calls();
    if (std::string(c.achievement).empty()) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].call, "ReportProgress");
      EXPECT_EQ(calls[0].id, c.achievement);
      EXPECT_EQ(calls[0].value, 100.0);
    }
  }
  // Not signed in: nothing.
  auto b = StartBattle({.stage = 40, .startLevel = 50});
  EXPECT_TRUE(LocalServices(*b).calls().empty());
}

// Starts at level 3 so that no achievement mixes into the calls: level 4 begins with only 3
// completed. The one call left is the score at the end of level 3.
TEST(GameServicesCallsTest, InfiniteStagesReportTheLevelToTheirDifficultysLeaderboard) {
  for (bool assignFree : {false, true}) {
    auto b = StartBattle({.stage = 40,
                          .rows = std::vector<Row>(10, Row{{"Minion1", 1}}),
                          .startLevel = 3,
                          .before = [&](core::Global& g) {
                            g.authenticated = true;
                            g.assignFree = assignFree;
                          }});
    // The level ends after 20.8 s, so this reaches the report but not a second one.
    Step(*b, 21.0f);
    const auto& calls = LocalServices(*b).calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, "ReportScore");
    EXPECT_EQ(calls[0].id, assignFree ? "leaderboard_stage40_free" : "leaderboard_stage40_fixed");
    EXPECT_EQ(calls[0].value, 3.0);
  }
  // Stage 0 has no leaderboard.
  auto b = StartBattle({.rows = std::vector<Row>(10, Row{{"Minion1", 1}}),
                        .startLevel = 3,
                        .before = [](core::Global& g) { g.authenticated = true; }});
  Step(*b, 21.0f);
  EXPECT_TRUE(LocalServices(*b).calls().empty());
}

// ReportScoreMulti is called directly, without playing a level. SetLevel supplies the score of 12,
// and the fixed placement rule must suppress the call altogether.
TEST(GameServicesCallsTest, TwoPlayerScoresGoOnlyToTheFreePlacementLeaderboard) {
  for (bool assignFree : {false, true}) {
    auto b = StartBattle({.storedStage = 1000, .before = [&](core::Global& g) {
                            g.authenticated = true;
                            g.assignFree = assignFree;
                          }});
    b->m().SetLevel(12);
    b->m().ReportScoreMulti();
    const auto& calls = LocalServices(*b).calls();
    ASSERT_EQ(calls.size(), assignFree ? 1u : 0u);
    if (assignFree) {
      EXPECT_EQ(calls[0].id, "leaderboard_two_player");
      EXPECT_EQ(calls[0].value, 12.0);
    }
  }
}

// On a tenth level mastery 6 pays two gold per point, so 2 points give 4 and 1 point gives 2. At
// level 20 mastery 11 drops one item per point. Level 21 gives neither, whatever the points.
TEST(LevelStartTest, MasteriesPayEveryTenthLevelAndDropItemsAtTwenty) {
  struct Case {
    int32_t level, m6, m11;
    int32_t gold;   // gold gained
    int32_t items;  // items dropped
  };
  const Case cases[] = {{10, 2, 2, 4, 0}, {20, 1, 2, 2, 2}, {21, 2, 2, 0, 0}, {20, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    auto mastery = std::make_shared<meta::Mastery>();
    mastery->ResetMastery(meta::DataSet{});
    mastery->SetMastery(6, c.m6);
    mastery->SetMastery(11, c.m11);
    auto b = StartBattle({.before = [&](core::Global& g) { g.mastery = mastery; }});
    match::IngameManager& m = b->m();
    // Named stand-ins for the five basic item templates, so that the copies can be counted.
    m.items.clear();
    for (int i = 0; i < 5; ++i)
      m.items.emplace_back(engine::Engine::NewTemplate("BasicItem" + std::to_string(i)));
    m.SetLevel(c.level);
    const int32_t gold = m.Gold();
    // The battle has already started a level by now, so gold and sounds are compared with their
    // values just before the direct call to LevelStart.
    const size_t drops = Sounds(*b, "dropSound");
    m.LevelStart();
    EXPECT_EQ(m.Gold(), gold + c.gold);
    EXPECT_EQ(NoticeTimes(*b, "배당주 투자 : " + std::to_string(c.gold) + "골드 획득.").size(),
              c.gold > 0 ? 1u : 0u);
    int made = 0;
    for (const std::string& t : CreatedTemplates(*b)) made += t.rfind("BasicItem", 0) == 0;
    EXPECT_EQ(made, c.items);
    // One sound for the whole drop, not one for each item.
    EXPECT_EQ(static_cast<size_t>(Sounds(*b, "dropSound")), drops + (c.items > 0 ? 1 : 0));
  }
}

// The two spawn points are told apart by height. The second is put at y = -10, and the tolerance
// of 0.5 leaves room for the steps an enemy has taken since it appeared.
TEST(TwoPlayerLoopTest, OddLevelsComeFromTheFirstSpawnPointAndEvenOnesFromTheSecond) {
  auto b = StartBattle({.rows = {{{"Minion1", 1}}, {{"Minion1", 1}}},
                        .multi = true,
                        .scene = [](match::IngameManager& m) {
                          m.spawnPosition2P = m.engine()->CreateObject("spawnPosition2P");
                          m.spawnPosition2P->transform().SetPosition({0, -10, 0});
                          m.playerMarksM = {m.engine()->CreateObject("playerMark0"),
                                            m.engine()->CreateObject("playerMark1")};
                        }});
  match::IngameManager& m = b->m();
  // Alone in the room the battle waits; the host starts the loop when the second player comes.
  EXPECT_EQ(m.Level(), 0);
  // Starts the loop by hand, as StartBattle returns here with the level still at 0.
  m.StartRoutine(m.StartLevel());
  Step(*b, 10.2f);
  ASSERT_EQ(m.Enemys().size(), 1u);
  const engine::Vec3 first = m.Enemys()[0]->transform().position();
  EXPECT_NEAR(first.y, m.spawnPosition->transform().position().y, 0.5f);
  EXPECT_FALSE(m.playerMarksM[0]->activeSelf());  // hidden when the first countdown ends
  EXPECT_FALSE(m.playerMarksM[1]->activeSelf());
  // Finishes level 1 with its wait of 0.7 s and the field's 10 s, then runs level 2 just past its
  // first spawn.
  Step(*b, 0.7f + 10.0f + 10.2f);
  ASSERT_EQ(m.Enemys().size(), 2u);
  EXPECT_NEAR(m.Enemys()[1]->transform().position().y, -10.0f, 0.5f);
}

// Checks the tables themselves, without playing them, each in an engine of its own. Stage 40 is
// the border between stages that end with a last boss and stages that go on past their table.
TEST(LevelTableTest, EveryBattleStageHasAPlayableTable) {
  for (const content::BattleRules& rules : content::LoadBattleStages()) {
    SCOPED_TRACE(rules.scene);
    engine::Engine e;
    auto table = content::LoadLevelTable(e, rules.stage);
    ASSERT_FALSE(table.empty());
    int lastBosses = 0;
    for (const auto& row : table)
      for (const auto& t : row.enemys) lastBosses += t->GetComponent<core::EnemyBase>()->lastBoss;
    if (rules.stage < 40) {
      // A normal stage ends with its last boss, in its last row only.
      EXPECT_EQ(lastBosses, 1);
      bool lastRowHasIt = false;
      for (const auto& t : table.back().enemys)
        lastRowHasIt = lastRowHasIt || t->GetComponent<core::EnemyBase>()->lastBoss;
      EXPECT_TRUE(lastRowHasIt);
    } else {
      // An infinite stage runs out: its last rows repeat, so it has no last boss and at least
      // the six rows the repetition reads.
      EXPECT_EQ(lastBosses, 0);
      EXPECT_GE(table.size(), 6u);
    }
  }
}

}  // namespace

namespace {

// Plays the registered scene with its own table and no champions, which ties the table, the loop
// and the pay together. A change to the enemy counts of the first four rows changes the numbers
// expected here.
TEST(NormalStageRunTest, WithNoChampionsTheFieldFillsAtTheLevelTheTablePredicts) {
  engine::Engine e;
  // Switched on before the scene loads, so that the first texts of the set-up, "0/40" and 20 gold,
  // are in the trace as well.
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  content::RegisterBattleScenes(e);
  e.LoadSceneNow("Ingame0");
  // One frame lets the loaded scene run before its manager is used.
  e.StepFixed(1);
  match::IngameManager& m = *match::ManagerOf(e);
  ASSERT_EQ(m.levels.size(), 40u);
  // The start controls release the battle.
  m.gameOver = false;
  e.SetTimeScale(1.0f);

  // The table's first rows: 8, 8, 12 and 14 enemies; the 40th is the 12th of level 4.
  int frames = 0;
  // The limit of 150 seconds of game time turns a run that never fills the field into a failed
  // check instead of an endless loop.
  while (!m.gameOver && frames < 30 * 150) {
    e.StepFixed(1);
    ++frames;
  }
  ASSERT_TRUE(m.gameOver);
  EXPECT_EQ(m.Level(), 4);
  EXPECT_EQ(m.Enemys().size(), 40u);
  EXPECT_EQ(m.enemyText->text(), "40/40");
  // The scene may come without this menu; if it has one, it must be showing.
  EXPECT_TRUE(m.gameOverMenu.empty() || m.gameOverMenu->activeSelf());

  // Every level counted down, and each finished level paid its gold.
  std::vector<std::string> levels, golds;
  int countdowns = 0, spawns = 0;
  for (const std::string& line : e.trace().lines()) {
    json ev = json::parse(line);
    if (ev["e"] == "text" && ev["obj"] == "levelText") levels.push_back(ev["text"]);
    if (ev["e"] == "text" && ev["obj"] == "timerText" && ev["text"] == "0") ++countdowns;
    if (ev["e"] == "text" && ev["obj"] == "goldText") golds.push_back(ev["text"]);
    if (ev["e"] == "create" && ev["template"].get<std::string>().rfind("Minion", 0) == 0) ++spawns;
  }
  EXPECT_EQ(levels, (std::vector<std::string>{"0/40", "1/40", "2/40", "3/40", "4/40"}));
  // Level 4 is lost during its spawns, after its countdown, so it counts here although it pays no
  // gold below.
  EXPECT_EQ(countdowns, 4);
  EXPECT_EQ(spawns, 40);
  // 20 held pays 10 + 2, 32 held 10 + 4, 46 held 10 + 6.
  EXPECT_EQ(golds, (std::vector<std::string>{"20", "32", "46", "62"}));
}

}  // namespace
