// The continue after a defeat and the interstitials, played by taps on the phone kind at the
// fixed step, with the advertising client's own overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/enemy_base.h"
#include "engine/ads.h"
#include "engine/app.h"
#include "touch_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using touch_test::Touch;

// Trace lines of the advertising client with this call (and kind, when given).
int AdLines(Touch& t, const std::string& call, const std::string& kind = "") {
  int n = 0;
  for (const std::string& line : t.e().trace().Lines("ad"))
    if (line.find("\"call\":\"" + call + "\"") != std::string::npos &&
        (kind.empty() || line.find("\"kind\":\"" + kind + "\"") != std::string::npos))
      ++n;
  return n;
}

engine::EngineOptions Phone(const std::string& loads = "succeed") {
  engine::EngineOptions o = Touch::Options(7);
  o.adLoads = loads;
  return o;
}

GameObject& Spawn(Touch& t, const std::string& name, float x) {
  GameObject* tmpl = t.e().GetTemplate(name);
  EXPECT_NE(tmpl, nullptr) << name;
  const Vec3 at = t.m().spawnPosition->transform().position();
  return *t.e().Instantiate(*tmpl, {at.x + x, at.y, at.z}, engine::Quat::Identity());
}

// Steps until the ad that shows has closed; the frames it took.
int PlayOut(Touch& t) {
  int frames = 0;
  while (engine::Ads(t.e()).showing() && frames < 1000) {
    t.e().StepFixed(1);
    ++frames;
  }
  return frames;
}

bool Shown(const input::Controller::ObjectHandle& o) {
  return o && o->activeSelf();
}

TEST(Continue, AVideoClearsAllButTheBossesAndTheLevelGoesOnWhereItStopped) {
  Touch t(touch_test::Rules(), Phone());
  t.Start();
  input::Controller& c = t.c();
  t.Tap(c.speedButton.get());  // speed 1.5
  t.e().StepFixed(60);         // two seconds into the countdown
  // Two minions side by side at the front of the list, a semi-boss, a boss, a minion.
  Spawn(t, "Minion1Tier1", 0.0f);
  Spawn(t, "Minion1Tier1", 0.1f);
  Spawn(t, "SemiBoss1", 0.2f);
  GameObject& boss = Spawn(t, "Boss1", 0.3f);
  Spawn(t, "Minion1Tier1", 0.4f);
  t.m().Gameover();
  t.e().StepFixed(1);
  const float frozenAt = t.e().time();
  t.e().trace().ClearLines();

  t.Tap(c.gameOverButtons[0].get());
  EXPECT_FALSE(Shown(c.resumeText[0]));
  EXPECT_FALSE(Shown(c.resumeText[1]));
  EXPECT_EQ(AdLines(t, "show", "rewarded"), 1);
  // Taken reloads the interstitial for a victory after the continue.
  EXPECT_EQ(AdLines(t, "load", "interstitial"), 1);
  // The overlay is up and has the input: the restart button does nothing under it.
  t.e().StepFixed(1);
  EXPECT_EQ(AdLines(t, "overlay", "rewarded"), 1);
  ASSERT_NE(t.e().Find("AdOverlay"), nullptr);
  t.Tap(c.gameOverButtons[1].get());
  EXPECT_FALSE(Shown(c.dialogs[1]));
  EXPECT_EQ(t.m().Enemys().size(), 5u);

  // The video plays in real time while the battle is frozen, then closes and rewards.
  const int frames = PlayOut(t);
  EXPECT_GE(frames, 145);
  EXPECT_LE(frames, 155);
  EXPECT_EQ(AdLines(t, "reward"), 1);
  ASSERT_EQ(t.m().Enemys().size(), 1u);
  EXPECT_TRUE(engine::Same(t.m().Enemys()[0], &boss));
  EXPECT_EQ(t.m().enemyText->text(), "1/40");
  const auto notices = t.Notices();
  EXPECT_NE(std::find(notices.begin(), notices.end(), "의문의 도움을 받았습니다!"), notices.end());
  EXPECT_FLOAT_EQ(t.e().timeScale(), 1.5f);
  EXPECT_FALSE(t.m().gameOver);
  EXPECT_TRUE(t.m().resume);
  EXPECT_FALSE(Shown(t.m().gameOverMenu));
  EXPECT_EQ(t.e().Find("AdOverlay"), nullptr);
  // The countdown stood still through the video and goes on from there.
  EXPECT_FLOAT_EQ(t.e().time(), frozenAt);
  const int timer = std::stoi(t.m().timerText->text());
  t.e().StepFixed(21);  // a second at speed 1.5, and the frame the time scale takes
  EXPECT_EQ(t.m().timerText->text(), std::to_string(timer - 1));
  EXPECT_EQ(t.m().Level(), 1);

  // A second defeat: the continue is used up; the first message and no video.
  t.m().Gameover();
  t.e().trace().ClearLines();
  t.Tap(c.gameOverButtons[0].get());
  EXPECT_TRUE(Shown(c.resumeText[0]));
  EXPECT_FALSE(Shown(c.resumeText[1]));
  EXPECT_EQ(AdLines(t, "show"), 0);
  EXPECT_TRUE(t.m().gameOver);
}

TEST(Continue, AFailedLoadTellsThePlayerAndLoadsAgainForTheNextTap) {
  Touch t(touch_test::Rules(), Phone("fail"));
  t.Start();
  input::Controller& c = t.c();
  EXPECT_EQ(AdLines(t, "failedToLoad", "rewarded"), 1);
  t.m().Gameover();
  t.e().trace().ClearLines();
  engine::Ads(t.e()).SetLoadMode(engine::AdLoadMode::Succeed);

  t.Tap(c.gameOverButtons[0].get());
  EXPECT_FALSE(Shown(c.resumeText[0]));
  EXPECT_TRUE(Shown(c.resumeText[1]));
  EXPECT_EQ(AdLines(t, "load", "rewarded"), 1);
  EXPECT_EQ(AdLines(t, "show"), 0);
  t.e().StepFixed(1);
  EXPECT_EQ(AdLines(t, "loaded", "rewarded"), 1);

  t.Tap(c.gameOverButtons[0].get());
  EXPECT_FALSE(Shown(c.resumeText[1]));
  EXPECT_EQ(AdLines(t, "show", "rewarded"), 1);
  PlayOut(t);
  EXPECT_TRUE(t.m().resume);
  EXPECT_FALSE(t.m().gameOver);
}

TEST(Continue, InterstitialsOnceABattleFromLevelTenAndTheVictorysOwn) {
  struct Case {
    int32_t level;
    int defeat;   // interstitials shown by the defeat
    int restart;  // ... and then by a restart of the battle
  };
  for (const Case& k : {Case{9, 0, 0}, Case{10, 1, 0}, Case{25, 1, 0}}) {
    Touch t(touch_test::Rules(), Phone());
    t.Start();
    t.m().SetLevel(k.level);
    t.m().Gameover();
    EXPECT_EQ(AdLines(t, "show", "interstitial"), k.defeat) << k.level;
    PlayOut(t);
    t.e().trace().ClearLines();
    t.Tap(t.c().gameOverButtons[1].get());
    t.Tap(t.c().dialogButtons[2].get());
    EXPECT_EQ(AdLines(t, "show", "interstitial"), k.restart) << k.level;
  }

  // A restart at level 10 with no defeat before it shows one, over the new scene.
  {
    Touch t(touch_test::Rules(), Phone());
    t.Start();
    t.m().SetLevel(10);
    t.Tap(t.c().settingButton.get());
    t.Tap(t.c().gameMenuButtons[3].get());
    t.Tap(t.c().dialogButtons[2].get());
    EXPECT_EQ(AdLines(t, "show", "interstitial"), 1);
    t.e().StepFixed(2);
    EXPECT_EQ(AdLines(t, "overlay", "interstitial"), 1);
    EXPECT_NE(t.e().Find("AdOverlay"), nullptr);
    EXPECT_FALSE(t.m().alreadyShownAd);  // the new battle's own flag
  }

  // The victory shows the interstitial itself, even after the defeat's, once the continue's
  // video has loaded it again.
  {
    Touch t(touch_test::Rules(), Phone());
    t.Start();
    t.m().SetLevel(12);
    t.m().Gameover();
    PlayOut(t);
    t.Tap(t.c().gameOverButtons[0].get());
    PlayOut(t);
    ASSERT_TRUE(t.m().resume);
    t.e().StepFixed(1);
    t.e().trace().ClearLines();
    t.m().GameClear();
    EXPECT_EQ(AdLines(t, "show", "interstitial"), 1);
  }
  for (int32_t level : {9, 10}) {
    Touch t(touch_test::Rules(), Phone());
    t.Start();
    t.m().SetLevel(level);
    t.m().GameClear();
    EXPECT_EQ(AdLines(t, "show", "interstitial"), level > 9 ? 1 : 0) << level;
  }
}

TEST(Continue, ARewardAfterTheBattleEndedReachesNothing) {
  Touch t(touch_test::Rules(), Phone());
  t.Start();
  t.m().Gameover();
  t.Tap(t.c().gameOverButtons[0].get());
  match::IngameManager* old = &t.m();
  engine::Handle<match::IngameManager> kept(old);
  // The video survives the scene change; the battle it was for does not.
  t.e().LoadScene("Test");
  t.e().StepFixed(1);
  EXPECT_NE(t.e().Find("AdOverlay"), nullptr);
  EXPECT_EQ(engine::Ads(t.e()).Rewarded()->handlerCount(), 0u);
  t.e().trace().ClearLines();
  PlayOut(t);
  EXPECT_EQ(AdLines(t, "reward"), 1);
  for (const std::string& line : t.e().trace().Lines("ad")) {
    if (line.find("\"reward\"") != std::string::npos) {
      EXPECT_NE(line.find("\"handlers\":0"), std::string::npos) << line;
    }
  }
  EXPECT_FALSE(kept->resume);
}

TEST(Continue, OnTheDesktopThereAreNoAdsAndTheContinueResumesAtOnce) {
  engine::EngineOptions o = Touch::Options(7);
  o.platform = "desktop";
  Touch t(touch_test::Rules(), o);
  t.Start();
  EXPECT_EQ(t.m().interstitialAd, nullptr);
  EXPECT_EQ(t.m().rewardAd, nullptr);
  EXPECT_FALSE(t.m().ShowRewardAd());
  EXPECT_TRUE(t.e().trace().Lines("ad").empty());
  Spawn(t, "Minion1Tier1", 0.0f);
  t.m().SetLevel(10);
  t.m().Gameover();
  t.Tap(t.c().gameOverButtons[0].get());
  EXPECT_TRUE(t.m().resume);
  EXPECT_FALSE(t.m().gameOver);
  EXPECT_TRUE(t.m().Enemys().empty());
  EXPECT_TRUE(t.e().trace().Lines("ad").empty());
}

}  // namespace
