// Plays the battle headless at the fixed step and the game's fastest speed (2) with simple
// players, acting every third frame: a sensible one that summons while it can, merges two equal
// pieces and places the waiting pieces on the free slots nearest the path, and poor ones that
// never place or place one champion only. The sensible player clears stage 0 (the last boss
// dies) on every seed; the poor ones lose it. The infinite stage outgrows the sensible player
// once its table is behind it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/content/balance_player.h"

namespace {

using balance::Outcome;
using balance::Player;
using balance::Policy;

// The measured outcome, for the log of a balance change.
void Report(const std::string& run, const Outcome& o) {
  const char* end = o.cleared ? "cleared" : o.lost ? "lost" : "still running";
  std::printf(
      "%s: level %d after %d frames, %s; at most %d enemies at once; %d mothers, %d "
      "dividers\n",
      run.c_str(), o.level, o.frames, end, o.peak, o.mothers, o.dividers);
}

// A whole stage at time scale 2 is about 40 x 30 s of game time.
constexpr int kMaxFrames = 30 * 60 * 30;

TEST(BalanceTest, SensiblePlayClearsTheNormalStage) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Player p(seed, Policy::kSensible);
    Outcome o = p.Play(kMaxFrames);
    Report("sensible, seed " + std::to_string(seed), o);
    EXPECT_TRUE(o.cleared) << "level " << o.level;
    // Every divider (levels 13, 23, 33) and mother (17, 27, 37) of the table came on.
    EXPECT_EQ(o.dividers, 2 + 3 + 4);
    EXPECT_EQ(o.mothers, 1 + 2 + 2);
  }
}

TEST(BalanceTest, SensiblePlayWithTheLaterRostersClearsTheNormalStage) {
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    Player p(seed, Policy::kSensible, "Ingame0", 2.0f, nullptr, balance::kLaterDraft);
    Outcome o = p.Play(kMaxFrames);
    Report("sensible, later rosters, seed " + std::to_string(seed), o);
    EXPECT_TRUE(o.cleared) << "level " << o.level;
  }
}

TEST(BalanceTest, PoorPlayLosesTheNormalStage) {
  for (Policy policy : {Policy::kNoPlacing, Policy::kOnePiece}) {
    Player p(5, policy);
    Outcome o = p.Play(kMaxFrames);
    Report("poor, policy " + std::to_string(static_cast<int>(policy)), o);
    EXPECT_TRUE(o.lost) << "level " << o.level;
    // Without champions the field fills in level 4; one champion does not reach the first boss.
    if (policy == Policy::kNoPlacing) {
      EXPECT_EQ(o.level, 4);
    }
    EXPECT_LT(o.level, 10);
  }
}

TEST(BalanceTest, TheInfiniteStageOutgrowsSensiblePlayPastItsTable) {
  Player p(2, Policy::kSensible, "Ingame40");
  // The stage's card deals are not this measure's business (a deal this player cannot pay for
  // would hold the battle): its card rule is off.
  p.m().randomCard = false;
  Outcome o = p.Play(30 * 60 * 120);
  Report("infinite stage", o);
  EXPECT_TRUE(o.lost);
  EXPECT_GT(o.level, 40);
}

}  // namespace
