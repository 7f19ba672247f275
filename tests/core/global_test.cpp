/*
 * Checks masked number storage, the state shared through an engine, and the enum tables. A masked
 * number is kept XORed with kKeyValue and XORed again on reading, so a raw zero reads as the mask
 * and a readable zero has to be set or cleared in. The first tests pin this down for one number,
 * for an array and for template stats that arrive unmasked. The later ones rely on it when they
 * check the starting values of the shared state, then compare enum numbers and screen names with
 * fixed expectations.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/enums.h"
#include "core/global.h"
#include "core/masked.h"
#include "engine/engine.h"

namespace {

using core::kKeyValue;
using core::MaskedArray;
using core::MaskedInt;

TEST(MaskTest, MaskIsFixedWithTopBitSet) {
  // A negative mask has its top bit set, so XOR with it flips the sign of every number. Plain and
  // masked nonnegative stats can be told apart only because of this.
  EXPECT_LT(kKeyValue, 0);
  engine::Engine e;
  EXPECT_EQ(core::G(e).keyValue, kKeyValue);
}

TEST(MaskedIntTest, StoresValueXorMaskAndClearsToTheMask) {
  MaskedInt m;
  m.Set(1234);
  EXPECT_EQ(m.stored(), 1234 ^ kKeyValue);
  EXPECT_EQ(m.Get(), 1234);

  // Clearing stores 0 ^ kKeyValue, which is the mask itself, not a raw zero.
  m.Clear();
  EXPECT_EQ(m.stored(), kKeyValue);
  EXPECT_EQ(m.Get(), 0);
  // Counting works on the readable number. Adding 1 to the stored bits instead would not in
  // general read back as one more.
  for (int i = 0; i < 3; ++i) m.Increment();
  EXPECT_EQ(m.Get(), 3);
  m.Decrement();
  EXPECT_EQ(m.Get(), 2);

  // Increments wrap as 32-bit arithmetic does instead of overflowing.
  m.Set(std::numeric_limits<int32_t>::max());
  // 2147483647 becomes -2147483648.
  m.Increment();
  EXPECT_EQ(m.Get(), std::numeric_limits<int32_t>::min());
}

TEST(MaskedArrayTest, MasksElementByElement) {
  MaskedArray a(4);
  // Elements start 0 as stored, which reads the mask's own value.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a.Get(i), kKeyValue);
  // Needed before counting: without it, the increments below would start from the mask's value
  // instead of 0.
  a.ClearAll();
  a.Set(2, 7);
  a.Increment(1);
  a.Increment(1);
  a.Decrement(3);
  EXPECT_EQ(a.stored()[0], kKeyValue);
  EXPECT_EQ(a.stored()[2], 7 ^ kKeyValue);
  EXPECT_EQ(a.Get(0), 0);
  EXPECT_EQ(a.Get(1), 2);
  EXPECT_EQ(a.Get(2), 7);
  // One decrement from 0: negative numbers survive the masking too.
  EXPECT_EQ(a.Get(3), -1);
}

// A template's stats as the scene gives them: plain.
struct Stats {
  // The test fills these with SetStored, which writes the raw bits and bypasses the mask.
  MaskedInt damage, bossDamage, critical;
};

TEST(MaskIfPlainTest, MasksAPlainTemplateOnceAndNeverTwice) {
  // Both ends of the nonnegative range. 0 matters most, as a plain 0 must still be recognised as
  // unmasked.
  const int32_t cases[] = {0, 1, 250, std::numeric_limits<int32_t>::max()};
  for (int32_t damage : cases) {
    SCOPED_TRACE(damage);
    Stats s;
    s.damage.SetStored(damage);
    s.bossDamage.SetStored(40);
    s.critical.SetStored(0);
    EXPECT_LT(s.damage.Get(), 0);  // plain stats read negative through the mask

    EXPECT_TRUE(core::MaskIfPlain(s.damage, s.bossDamage, s.critical));
    EXPECT_EQ(s.damage.Get(), damage);
    EXPECT_EQ(s.bossDamage.Get(), 40);
    EXPECT_EQ(s.critical.Get(), 0);

    // The stats now read nonnegative, so the second call reports false and leaves them alone.
    // Another XOR would undo the first and make them plain again.
    EXPECT_FALSE(core::MaskIfPlain(s.damage, s.bossDamage, s.critical));
    EXPECT_EQ(s.damage.Get(), damage);
    EXPECT_EQ(s.bossDamage.Get(), 40);
  }
}

TEST(GlobalTest, HangsOffTheEngineWithItsDefaults) {
  engine::Engine a, b;
  core::Global& g = core::G(a);
  EXPECT_FALSE(g.initializedGame);
  EXPECT_TRUE(g.multi);
  EXPECT_TRUE(g.assignFree);
  EXPECT_FALSE(g.offline);
  EXPECT_FALSE(g.pick);
  EXPECT_EQ(g.adType, "이어");
  EXPECT_EQ(g.TempStage(), kKeyValue);  // 0 as stored
  ASSERT_EQ(g.selectedSkin.size(), 100u);
  for (size_t i = 0; i < g.selectedSkin.size(); ++i) EXPECT_EQ(g.selectedSkin.Get(i), kKeyValue);
  EXPECT_TRUE(g.reverseRotation.SameAs(engine::Quat::Euler(0, 180, 0)));
  EXPECT_EQ(g.towerVector, (engine::Vec3{0, 0, -0.05f}));
  EXPECT_EQ(g.itemVector, (engine::Vec3{0, 0, -1.6f}));
  EXPECT_FLOAT_EQ(g.fourPointFiveSec.seconds, 4.5f);
  EXPECT_FLOAT_EQ(g.sevenHundredMiliSec.seconds, 0.7f);
  EXPECT_EQ(g.whiteColor, (engine::Color{0.8867f, 0.8867f, 0.8867f, 1}));
  EXPECT_EQ(g.iconOffColor, (engine::Color{1, 1, 1, 0.25f}));
  // Both pointers start null, so code that uses them depends on set-up having filled them in.
  EXPECT_EQ(g.data, nullptr);
  EXPECT_EQ(g.mastery, nullptr);

  // Each engine instance has its own shared state.
  g.SetTempStage(1000);
  g.pick = true;
  // Asking for the state of a again returns the same object, so the change is visible, while b
  // keeps its raw zero.
  EXPECT_EQ(core::G(a).TempStage(), 1000);
  EXPECT_FALSE(core::G(b).pick);
  EXPECT_EQ(core::G(b).TempStage(), kKeyValue);
}

TEST(EnumsTest, ValuesAndScreenNames) {
  EXPECT_EQ(static_cast<int32_t>(core::Champion::Belvorn), 13224);
  EXPECT_EQ(core::ChampionIndex(core::Champion::GoldenKeg), 25);
  EXPECT_STREQ(core::ChampionName(core::Champion::Hubbok), "허복");
  EXPECT_STREQ(core::ChampionName(core::Champion::GoldBar), "골드바");
  EXPECT_STREQ(core::ChampionClass(core::Champion::GoldenClub), "TowerBase");
  // A number that matches no champion gives an empty string, not a null pointer, which this
  // comparison would reject.
  EXPECT_STREQ(core::ChampionName(static_cast<core::Champion>(13226)), "");
  EXPECT_STREQ(core::ItemKindName(core::ItemKind::Dranomium), "드라노미움");
  EXPECT_STREQ(core::ItemKindName(core::ItemKind::None), "아이템없음");
  // None is an entry in its own right, with a screen name and an index, so tables indexed by item
  // need a place for it.
  EXPECT_EQ(core::ItemIndex(core::ItemKind::None), 31);
  EXPECT_STREQ(core::PositionName(core::Position::BottomCarry), "원딜");
  EXPECT_STREQ(core::ChampionTypeName(core::ChampionType::BuffSpecialist), "버프특화");
  EXPECT_EQ(static_cast<int32_t>(core::ChampionType::BuffSpecialist), 1388883);
  EXPECT_EQ(static_cast<int32_t>(core::Direction::Right), 377755);
  EXPECT_EQ(static_cast<int32_t>(core::Look::Right), 35781);
  EXPECT_STREQ(core::GradeName(4), "플레티넘");
  // Past the last named grade the result is again an empty string.
  EXPECT_STREQ(core::GradeName(6), "");
  EXPECT_EQ(core::GradeFactor(5), 16);
}

}  // namespace
