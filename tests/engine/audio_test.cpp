/*
 * Plays numbered clips through one AudioSource and checks that the engine's list of plays holds
 * just the latest ones, oldest first, under several limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/engine.h"

using namespace engine;

namespace {

TEST(Audio, TheRecordOfPlaysKeepsTheNewestInOrder) {
  Engine e;
  auto& source = e.CreateObject("Voice")->AddComponent<AudioSource>();
  struct Case {
    size_t keep;
    int plays;
    size_t kept;
  };
  for (const Case& c : {Case{4, 3, 3}, Case{4, 4, 4}, Case{4, 11, 4}, Case{0, 5, 0}}) {
    SCOPED_TRACE(c.keep);
    e.audio().ClearPlayed();
    e.audio().SetKeep(c.keep);
    for (int i = 0; i < c.plays; ++i) source.PlayOneShot("clip" + std::to_string(i), 1.0f);
    const auto& played = e.audio().played();
    ASSERT_EQ(played.size(), c.kept);
    // With a limit of 4 and 11 plays, k runs from 0 to 3 over clip7, clip8, clip9 and clip10.
    for (size_t k = 0; k < c.kept; ++k)
      EXPECT_EQ(played[k].clip,
                "clip" + std::to_string(c.plays - static_cast<int>(c.kept) + static_cast<int>(k)));
  }
}

}  // namespace
