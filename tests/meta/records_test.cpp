#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/masked.h"
#include "engine/random.h"
#include "meta/data_set.h"
#include "meta/mastery.h"

namespace {

meta::DataSet FreshRecord(uint64_t seed = 5) {
  engine::Random random(seed);
  meta::DataSet d;
  d.ResetData(random);
  return d;
}

TEST(DataSetTest, AFreshRecordIsEmptyStampedAndMaskedInMemory) {
  meta::DataSet d = FreshRecord();
  ASSERT_EQ(d.clear.size(), 100u);
  ASSERT_EQ(d.skins.size(), 100u);
  ASSERT_EQ(d.currentSkins.size(), 100u);
  EXPECT_EQ(d.SkinCoin(), 0);
  EXPECT_TRUE(d.firstSave);
  std::set<int32_t> stamps;
  for (int k = 0; k < 100; ++k) {
    EXPECT_EQ(d.GetClear(k), 0);
    EXPECT_EQ(d.currentSkins.Get(static_cast<size_t>(k)), 0);
    const auto& kind = d.skins[static_cast<size_t>(k)];
    ASSERT_EQ(kind.size(), 100u);
    for (int i = 0; i < 99; ++i) EXPECT_EQ(kind.Get(static_cast<size_t>(i)), 0);
    const int32_t stamp = kind.Get(meta::DataSet::kStampIndex);
    EXPECT_GE(stamp, 1);
    EXPECT_LE(stamp, 9999);
    stamps.insert(stamp);
  }
  EXPECT_GT(stamps.size(), 50u);  // drawn per kind

  // Stored masked: 3 coins and a best level of 40 are never held as 3 and 40.
  d.SetSkinCoin(3);
  d.SetClear(40, 40);
  EXPECT_EQ(d.SkinCoin(), 3);
  EXPECT_EQ(d.GetClear(40), 40);
  EXPECT_NE(d.skinCoin.stored(), 3);
  EXPECT_EQ(d.skinCoin.stored(), 3 ^ core::kKeyValue);
  EXPECT_EQ(d.clear.stored()[40], 40 ^ core::kKeyValue);
}

TEST(DataSetTest, SlotsOutsideTheRecordReadZeroAndKeepNothing) {
  meta::DataSet d = FreshRecord();
  for (int32_t index : {-1, 100, 1000, 1050}) {
    d.SetClear(index, 77);
    EXPECT_EQ(d.GetClear(index), 0) << index;
  }
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(d.GetClear(i), 0);
  // A record whose arrays were never made (read from a short file) reads 0 too.
  meta::DataSet bare;
  bare.SetClear(3, 9);
  EXPECT_EQ(bare.GetClear(3), 0);
}

TEST(DataSetTest, SkinsAreReadAndWrittenMaskedByKindAndIndexWithinTheRecord) {
  meta::DataSet d = FreshRecord();
  d.SetSkin(1, 3, 4321);
  EXPECT_EQ(d.GetSkin(1, 3), 4321);
  EXPECT_EQ(d.skins[1].stored()[3], 4321 ^ core::kKeyValue);
  EXPECT_EQ(d.GetSkin(3, 1), 0);  // kind and index are not interchangeable
  EXPECT_EQ(d.GetSkin(1, 99), d.skins[1].Get(meta::DataSet::kStampIndex));
  // Outside the record: reads 0, keeps nothing, and is not held.
  for (auto [kind, index] :
       {std::pair{-1, 3}, std::pair{100, 3}, std::pair{1, -1}, std::pair{1, 100}}) {
    d.SetSkin(kind, index, 9);
    EXPECT_EQ(d.GetSkin(kind, index), 0) << kind << "," << index;
    EXPECT_FALSE(d.HoldsSkin(kind, index));
  }
  EXPECT_TRUE(d.HoldsSkin(1, 3));
  meta::DataSet bare;
  bare.SetSkin(1, 3, 9);
  EXPECT_EQ(bare.GetSkin(1, 3), 0);
  EXPECT_FALSE(bare.HoldsSkin(1, 3));
}

// A mastery record with `spent` levels on index 0 (up to its cap) and 7, free points `free`.
meta::Mastery Spent(const meta::DataSet& d, int32_t spent, int32_t free) {
  meta::Mastery m;
  m.ResetMastery(d);
  m.SetMastery(0, std::min(spent, 5));
  m.SetMastery(7, spent - std::min(spent, 5));
  m.SetPoint(free);
  return m;
}

TEST(MasteryTest, PointsAreEarnedOnlyByTheSlotsWherePlacedChampionsStay) {
  meta::DataSet d = FreshRecord();
  d.SetClear(0, 60);
  d.SetClear(1, 55);
  d.SetClear(2, 45);
  d.SetClear(3, 30);
  d.SetClear(50, 100);  // the other difficulty earns nothing
  d.SetClear(99, 60);
  EXPECT_EQ(meta::Mastery::EarnedPoints(d), 6);
  d.SetClear(49, 40);
  EXPECT_EQ(meta::Mastery::EarnedPoints(d), 7);

  meta::Mastery m;
  m.ResetMastery(d);
  EXPECT_EQ(m.Point(), 7);
  for (int i = 0; i < meta::Mastery::kSize; ++i) {
    EXPECT_EQ(m.GetMastery(i), 0);
    EXPECT_EQ(m.GetMaxMastery(i), i < 13 ? meta::Mastery::kCaps[static_cast<size_t>(i)] : 0);
  }
  EXPECT_EQ(m.point.stored(), 7 ^ core::kKeyValue);
}

TEST(MasteryTest, TheCheckResetsOnlyWhenMoreIsSpentThanEarnedOrACapIsPassed) {
  meta::DataSet d = FreshRecord();
  d.SetClear(0, 60);
  d.SetClear(1, 55);
  d.SetClear(2, 45);  // 6 points

  // 4 spent and 2 free: consistent, kept (free points are compared with nothing).
  meta::Mastery m = Spent(d, 4, 2);
  m.CheckMastery(d);
  EXPECT_EQ(m.GetMastery(0), 4);
  EXPECT_EQ(m.Point(), 2);
  m.SetPoint(50);
  m.CheckMastery(d);
  EXPECT_EQ(m.Point(), 50);

  // The record falls below what is spent: every level back, every earned point free.
  d.SetClear(0, 30);
  d.SetClear(1, 30);  // 1 point now
  m.CheckMastery(d);
  EXPECT_EQ(m.GetMastery(0), 0);
  EXPECT_EQ(m.Point(), 1);

  // A level above its cap, or any level above index 12.
  struct Case {
    int32_t index, level;
    bool reset;
  };
  for (const Case& c :
       {Case{3, 2, false}, Case{3, 3, true}, Case{9, 1, false}, Case{9, 2, true}, Case{13, 1, true},
        Case{99, 1, true}, Case{0, -1, true}, Case{12, -2, true}}) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " level " << c.level);
    meta::DataSet rich = FreshRecord();
    for (int s = 0; s < 10; ++s) rich.SetClear(s, 60);  // 30 points
    meta::Mastery r;
    r.ResetMastery(rich);
    r.SetMastery(c.index, c.level);
    r.SetPoint(0);
    r.CheckMastery(rich);
    EXPECT_EQ(r.GetMastery(c.index), c.reset ? 0 : c.level);
    EXPECT_EQ(r.Point(), c.reset ? 30 : 0);
  }
}

TEST(MasteryTest, TheCheckStoresTheCapsAgainWhateverTheRecordHeld) {
  meta::DataSet d = FreshRecord();
  d.SetClear(0, 60);
  meta::Mastery m;
  m.ResetMastery(d);
  m.SetMaxMastery(3, 9);
  m.SetMaxMastery(12, 0);
  m.SetMastery(12, 1);  // within the true cap of 2
  m.CheckMastery(d);
  EXPECT_EQ(m.GetMaxMastery(3), 2);
  EXPECT_EQ(m.GetMaxMastery(12), 2);
  EXPECT_EQ(m.GetMastery(12), 1);

  // A record with short arrays (as an old file may hold) grows caps of 0 beyond.
  meta::Mastery shortRecord;
  shortRecord.mastery = core::MaskedArray(13);
  shortRecord.mastery.ClearAll();
  shortRecord.mastery.Set(1, 2);
  shortRecord.maxMastery = core::MaskedArray(5);
  shortRecord.maxMastery.ClearAll();
  shortRecord.SetPoint(1);
  shortRecord.CheckMastery(d);
  EXPECT_EQ(shortRecord.maxMastery.size(), 100u);
  EXPECT_EQ(shortRecord.GetMaxMastery(12), 2);
  EXPECT_EQ(shortRecord.GetMaxMastery(40), 0);
  EXPECT_EQ(shortRecord.GetMastery(1), 2);
  EXPECT_EQ(shortRecord.Point(), 1);
}

}  // namespace
