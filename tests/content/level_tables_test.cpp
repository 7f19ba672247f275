/*
 * Writes small stage tables to a temporary directory and loads them through the level table
 * loader. A good table must come back as rows of enemy templates with matching counts, and each
 * malformed one must be refused with a message that points to the faulty entry. Within a test one
 * engine serves all the loads, and enemy templates are registered in it as the tables name them.
 */
#include "content/levels/level_tables.h"

#include <gtest/gtest.h>

#include "core/enemy_base.h"
#include "engine/engine.h"
#include "tests/engine/test_files.h"

namespace {

TEST(LevelTablesTest, RowsNameEnemyTemplatesWithTheirCounts) {
  TempDir dir;
  engine::Engine e;
  auto table = content::LoadLevelTableFile(
      e, dir.Write("stage.json", R"({"notes": ["two levels"], "levels": [
        {"enemys": ["Minion1", "Boss1"], "counts": [6, 1]},
        {"enemys": ["Magician1"], "counts": [40]}]})"));
  ASSERT_EQ(table.size(), 2u);
  ASSERT_EQ(table[0].enemys.size(), 2u);
  EXPECT_EQ(table[0].enemys[1].get(), e.GetTemplate("Boss1"));  // registered on first need
  EXPECT_EQ(table[0].counts, (std::vector<int32_t>{6, 1}));
  EXPECT_TRUE(table[1].enemys[0]->GetComponent<core::EnemyBase>()->magician);
  // 40 is the highest count accepted; the malformed cases below try 0 and 41, just outside the
  // range.
  EXPECT_EQ(table[1].counts[0], 40);
}

TEST(LevelTablesTest, AMalformedTableNamesTheFileAndTheEntry) {
  TempDir dir;
  engine::Engine e;
  // Each case pairs a table with a piece of the message it must cause. Positions count from 0, so
  // the bare 3 after a valid level is reported at /levels/1. A count of 1.5 is refused, not
  // rounded.
  const TableCase cases[] = {
      {R"({"levels": []})", "/levels: expected a list of at least 1 entries, not 0"},
      {R"({"rows": []})", "unknown key \"rows\""},
      {R"({"levels": [{"enemys": ["Minion1"], "counts": [1]}, 3]})",
       "/levels/1: expected an object"},
      {R"({"levels": [{"enemys": ["Minion9"], "counts": [1]}]})",
       "/levels/0/enemys/0: no enemy template named 'Minion9'"},
      {R"({"levels": [{"enemys": ["Jungle1"], "counts": [1]}]})",
       "/levels/0/enemys/0: 'Jungle1' is a jungle monster"},
      {R"({"levels": [{"enemys": ["Minion1"], "counts": [0]}]})",
       "/levels/0/counts/0: expected a whole number from 1 to 40"},
      {R"({"levels": [{"enemys": ["Minion1"], "counts": [41]}]})", "from 1 to 40"},
      {R"({"levels": [{"enemys": ["Minion1"], "counts": [1.5]}]})",
       "/levels/0/counts/0: expected a whole number"},
      {R"({"levels": [{"enemys": ["Minion1", "Minion2"], "counts": [1]}]})",
       "/levels/0/counts: expected a list of exactly 2 entries, not 1"},
      {R"({"levels": [{"enemys": [], "counts": []}]})",
       "/levels/0/enemys: expected a list of at least 1"},
      {R"({"levels": [{"enemys": ["Minion1"], "counts": [1], "count": 2}]})",
       "/levels/0: unknown key \"count\""},
      {R"({"levels": [{"enemys": ["Minion1"], "counts": [1]})", "is not valid JSON"},
  };
  ExpectTableErrors(dir, "stage.json", cases,
                    [&](const std::string& path) { content::LoadLevelTableFile(e, path); });
  // This call takes a stage number instead of a path, and an unknown number must throw as well.
  EXPECT_THROW(content::LoadLevelTable(e, 12345), std::runtime_error);  // no such stage
}

}  // namespace
