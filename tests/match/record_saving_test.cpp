// The battle's end of run stores the best level in the player record's file.
#include <gtest/gtest.h>

#include "meta/data_set.h"
#include "tests/engine/test_files.h"
#include "tests/match/battle_fixture.h"

namespace {

TEST(RecordSavingTest, ANewBestLevelIsWrittenToTheRecordFile) {
  TempDir dir;
  engine::EngineOptions o;
  o.dataDir = dir.path.string();
  auto data = std::make_shared<meta::DataSet>();
  battle_test::Battle b(battle_test::Rules(0), o, [&](core::Global& g) {
    g.assignFree = false;
    g.data = data;
  });
  data->ResetData(b.e().random());
  b.m().SetLevel(12);
  b.m().GameClear();
  ASSERT_EQ(data->GetClear(0), 12);
  EXPECT_FALSE(data->firstSave);
  meta::DataSet fresh;
  fresh.LoadData(b.e());
  EXPECT_EQ(core::G(b.e()).data->GetClear(0), 12);
  EXPECT_FALSE(core::G(b.e()).data->unreconciled());
}

}  // namespace
