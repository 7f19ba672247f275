// The loading scene between the menu and a battle (the game's own scene, content/menus.json).
#include <gtest/gtest.h>

#include <set>

#include "content/content.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/render.h"
#include "meta/data_set.h"
#include "meta/mastery.h"
#include "meta/splash_scene.h"

namespace {

struct LoadingWorld {
  engine::Engine e;
  explicit LoadingWorld(uint64_t seed = 1) : e(Options(seed)) {
    e.trace().SetKeep(true);
    content::RegisterMenuScenes(e);
    for (const char* s : {"Ingame7", "Ingame1000", "MainMenu"})
      e.RegisterScene(s, [](engine::Engine&) {});
    // The stage number becomes part of the scene name: 7 leads to "Ingame7". A test may replace it
    // before it loads the scene.
    core::G(e).SetTempStage(7);
  }
  static engine::EngineOptions Options(uint64_t seed) {
    engine::EngineOptions o;
    o.seed = seed;
    return o;
  }
  // Dereferences the search result directly, so it may be called only while the loading scene is
  // active.
  meta::Loading& Script() { return *e.FindComponent<meta::Loading>(); }
  std::string TextOf(const char* name) {
    return e.Find(name)->GetComponent<engine::Text>()->text();
  }
  std::string SpriteOf(const char* name) {
    return e.Find(name)->GetComponent<engine::SpriteRenderer>()->sprite;
  }
};

TEST(LoadingTest, TheDottedTextStepsEveryFifthOfASecond) {
  LoadingWorld w;
  w.e.LoadSceneNow(content::kLoadingScene);
  std::vector<std::string> seen;
  for (int f = 0; f < 25; ++f) {
    w.e.StepFixed(1);
    seen.push_back(w.TextOf("LoadingText"));
  }
  const std::string one = "Loading.", two = "Loading..", three = "Loading...";
  for (int f = 0; f < 25; ++f) {
    // A fifth of a second is 6 frames at 30 a second, so the text changes at frames 6, 12 and 18,
    // and the cycle of three starts again there.
    const std::string& want = f < 6 ? one : f < 12 ? two : f < 18 ? three : f < 24 ? one : two;
    EXPECT_EQ(seen[f], want) << "frame " << f;
  }
}

TEST(LoadingTest, TheBattleIsHeldUntilMoreThanNinetyFramesHavePassed) {
  LoadingWorld w;
  w.e.LoadSceneNow(content::kLoadingScene);
  w.e.StepFixed(2);
  ASSERT_GE(w.Script().loadingProgress->progress, 0.9f);  // ready from the second frame on
  // With the two frames above this makes 91, the last count at which the battle is still held back
  // although it is ready.
  w.e.StepFixed(89);
  EXPECT_EQ(w.e.activeScene(), content::kLoadingScene);  // 91 per-frame calls
  EXPECT_FALSE(w.Script().loadingProgress->allowSceneActivation);
  w.e.StepFixed(1);  // the 92nd
  EXPECT_EQ(w.e.activeScene(), "Ingame7");
}

TEST(LoadingTest, TheTwoPlayerStageWhileOfflineReturnsToTheMenu) {
  struct Case {
    int32_t stage;
    bool offline;
    const char* scene;  // after the loading scene
  };
  for (const Case& c :
       {Case{1000, true, "MainMenu"}, Case{1000, false, "Ingame1000"}, Case{7, true, "Ingame7"}}) {
    SCOPED_TRACE(c.stage);
    LoadingWorld w;
    core::G(w.e).SetTempStage(c.stage);
    core::G(w.e).offline = c.offline;
    // Set beforehand so that both outcomes are visible: a starting battle clears it, the return to
    // the menu leaves it.
    core::G(w.e).pick = true;
    w.e.LoadSceneNow(content::kLoadingScene);
    // Past the 92 frames after which the scene may change.
    w.e.StepFixed(95);
    EXPECT_EQ(w.e.activeScene(), c.scene);
    // The offline return changes nothing else; a battle on its way holds a new draft.
    EXPECT_EQ(core::G(w.e).pick, std::string(c.scene) == "MainMenu");
  }
}

TEST(LoadingTest, TipAndPictureAreIndependentDrawsAndTheConnectionFollowsTheSignIn) {
  std::set<std::pair<std::string, std::string>> pairs;
  std::set<std::string> tips, pictures;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    LoadingWorld w(seed);
    // Even seeds are signed in and odd ones are not, so each state is seen twenty times.
    const bool online = seed % 2 == 0;
    core::G(w.e).authenticated = online;
    w.e.LoadSceneNow(content::kLoadingScene);
    // Read without stepping a frame: the texts and pictures are in place as soon as the scene is
    // loaded.
    const std::string tip = w.TextOf("TipText"), picture = w.SpriteOf("CenterImage");
    EXPECT_FALSE(tip.empty());
    EXPECT_FALSE(picture.empty());
    pairs.insert({tip, picture});
    tips.insert(tip);
    pictures.insert(picture);
    EXPECT_EQ(w.TextOf("OfflineText"), online ? "Online" : "Offline");
    EXPECT_EQ(w.SpriteOf("OfflineImage"), online ? "connection_online" : "connection_offline");
  }
  EXPECT_GT(tips.size(), 3u);
  EXPECT_GT(pictures.size(), 2u);
  // Locked draws would give at most as many pairs as tips.
  EXPECT_GT(pairs.size(), tips.size());
}

TEST(LoadingTest, TheMasteryRecordIsCheckedBeforeTheBattle) {
  LoadingWorld w;
  auto data = std::make_shared<meta::DataSet>();
  data->ResetData(w.e.random());
  auto mastery = std::make_shared<meta::Mastery>();
  mastery->ResetMastery(*data);
  mastery->SetMastery(0, 5);  // spent, but nothing was earned
  // The records must be in the globals before the scene loads, since its script checks them there.
  core::G(w.e).data = data;
  core::G(w.e).mastery = mastery;
  w.e.LoadSceneNow(content::kLoadingScene);
  w.e.StepFixed(1);
  // Five points without any earned are taken back to zero by the first frame.
  EXPECT_EQ(mastery->GetMastery(0), 0);
}

}  // namespace
