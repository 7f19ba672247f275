// The advertising client: answers in a later frame on the main loop, the load setting, the
// overlay (above every scene, through scene loads, with the input, in real time) and the
// rewarded client's handlers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render.h"

namespace {

using engine::AdClient;
using engine::AdLoadMode;
using engine::AdRequest;
using engine::Engine;

std::unique_ptr<Engine> NewEngine(const std::string& loads = "succeed") {
  engine::EngineOptions o;
  o.adLoads = loads;
  auto e = std::make_unique<Engine>(o);
  e->trace().SetKeep(true);
  e->RegisterScene("A", [](Engine& en) { en.CreateObject("sceneA"); });
  e->RegisterScene("B", [](Engine& en) { en.CreateObject("sceneB"); });
  e->LoadSceneNow("A");
  engine::Ads(*e).StartIfNotStarted("app-1");
  return e;
}

int Lines(Engine& e, const std::string& call) {
  int n = 0;
  for (const std::string& l : e.trace().Lines("ad"))
    if (l.find("\"call\":\"" + call + "\"") != std::string::npos) ++n;
  return n;
}

// A behaviour that counts the frames it sees a touch or a key.
class Watcher : public engine::Behaviour {
  RANDEF_COMPONENT(Watcher, engine::Behaviour)
 public:
  int seen = 0;
  void Update() override {
    const engine::Input& in = engine()->input();
    if (in.touchCount() > 0 || in.GetMouseButton(0) || in.GetKey(engine::Key::Back)) ++seen;
  }
};

// A component that keeps the rewarded client, as a battle does.
class AdHolder : public engine::Component {
  RANDEF_COMPONENT(AdHolder, engine::Component)
 public:
  std::shared_ptr<engine::RewardedAd> ad;
};

// An owner holds the ad, the ad its handler: once the rest of the game lets the owner go, it
// goes (the ad held it for ever, with everything it held), and its handler is never called.
TEST(Ads, AHandlerDoesNotKeepItsOwner) {
  auto e = NewEngine();
  const auto& rewarded = engine::Ads(*e).Rewarded();
  std::weak_ptr<engine::GameObject> kept;
  int called = 0;
  {
    auto owner = Engine::NewTemplate("owner");
    auto& holder = owner->AddComponent<AdHolder>();
    holder.ad = rewarded;
    rewarded->AddRewardHandler(
        engine::Handle<engine::Component>(&holder),
        [&](const engine::RewardedAd&, const engine::AdReward&) { ++called; });
    kept = owner;
  }
  EXPECT_TRUE(kept.expired());
  rewarded->LoadAd(AdRequest{}, "unit-r");
  e->StepFixed(2);
  ASSERT_TRUE(rewarded->Show());
  e->StepFixed(200);
  EXPECT_EQ(Lines(*e, "reward"), 1);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(rewarded->handlerCount(), 0u);
}

TEST(Ads, LoadsAnswerInALaterFrameAsTheSettingSays) {
  struct Case {
    const char* setting;
    // Steps until the answer, at 1/30 s of real time a step. A call between two frames counts
    // as made in the next one, so the answer comes in the frame after that.
    int framesUntilAnswer;
    bool loaded;
  };
  for (const Case& c : {Case{"succeed", 2, true}, Case{"fail", 2, false}, Case{"late", 91, true}}) {
    auto e = NewEngine(c.setting);
    e->SetTimeScale(0.0f);  // real time, not game time
    auto ad = engine::Ads(*e).NewInterstitial("unit-i");
    ad->LoadAd(AdRequest{});
    EXPECT_FALSE(ad->IsLoaded()) << c.setting;  // never inside the call
    EXPECT_TRUE(ad->IsLoading());
    int frames = 0;
    while (ad->IsLoading() && frames < 200) {
      e->StepFixed(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesUntilAnswer) << c.setting;
    EXPECT_EQ(ad->IsLoaded(), c.loaded) << c.setting;
    EXPECT_EQ(Lines(*e, c.loaded ? "loaded" : "failedToLoad"), 1) << c.setting;
  }
}

TEST(Ads, AnAnswerForAGoneClientOrAnOlderRequestReachesNothing) {
  auto e = NewEngine("late");
  auto gone = engine::Ads(*e).NewInterstitial("unit-gone");
  gone->LoadAd(AdRequest{});
  gone.reset();
  const auto& rewarded = engine::Ads(*e).Rewarded();
  rewarded->LoadAd(AdRequest{}, "unit-old");
  e->StepFixed(30);
  rewarded->LoadAd(AdRequest{}, "unit-new");
  e->StepFixed(75);  // the first request's time has come, not the second's
  EXPECT_EQ(Lines(*e, "loaded"), 0);
  EXPECT_FALSE(rewarded->IsLoaded());
  e->StepFixed(30);
  EXPECT_EQ(Lines(*e, "loaded"), 1);
  EXPECT_TRUE(rewarded->IsLoaded());
  EXPECT_EQ(rewarded->unitId(), "unit-new");
}

TEST(Ads, TheFirstStartWinsAndNothingLoadsOrShowsBeforeIt) {
  Engine e;
  e.trace().SetKeep(true);
  AdClient& ads = engine::Ads(e);
  auto ad = ads.NewInterstitial("unit");
  ad->LoadAd(AdRequest{});
  EXPECT_FALSE(ad->IsLoading());
  EXPECT_FALSE(ad->Show());
  EXPECT_TRUE(ads.StartIfNotStarted("first"));
  EXPECT_FALSE(ads.StartIfNotStarted("second"));
  EXPECT_EQ(ads.appId(), "first");
  EXPECT_EQ(Lines(e, "start"), 1);
}

TEST(Ads, TheOverlayPlaysOverEveryScenesInRealTimeWithTheInputAndThenRewards) {
  auto e = NewEngine();
  e->SetTimeScale(0.0f);
  auto watcher = e->CreateObject("watcher");
  e->DontDestroyOnLoad(watcher.get());
  auto& w = watcher->AddComponent<Watcher>();
  const auto& rewarded = engine::Ads(*e).Rewarded();
  EXPECT_FALSE(rewarded->Show());  // nothing loaded yet
  rewarded->LoadAd(AdRequest{}, "unit-r");
  e->StepFixed(2);

  // Handlers: an owner that lives, one that is gone, one removed.
  int alive = 0, gone = 0, removed = 0;
  auto owner = e->CreateObject("owner");
  e->DontDestroyOnLoad(owner.get());
  auto& ownerComponent = owner->AddComponent<Watcher>();
  auto goneOwner = e->CreateObject("goneOwner");
  auto& goneComponent = goneOwner->AddComponent<Watcher>();
  auto removedOwner = e->CreateObject("removedOwner");
  e->DontDestroyOnLoad(removedOwner.get());
  auto& removedComponent = removedOwner->AddComponent<Watcher>();
  rewarded->AddRewardHandler(engine::Handle<engine::Component>(&ownerComponent),
                             [&](const engine::RewardedAd&, const engine::AdReward&) { ++alive; });
  rewarded->AddRewardHandler(engine::Handle<engine::Component>(&goneComponent),
                             [&](const engine::RewardedAd&, const engine::AdReward&) { ++gone; });
  rewarded->AddRewardHandler(
      engine::Handle<engine::Component>(&removedComponent),
      [&](const engine::RewardedAd&, const engine::AdReward&) { ++removed; });
  rewarded->RemoveRewardHandlers(&removedComponent);

  ASSERT_TRUE(rewarded->Show());
  EXPECT_FALSE(rewarded->IsLoaded());  // used up
  EXPECT_EQ(e->Find("AdOverlay"), nullptr);
  e->StepFixed(2);
  EXPECT_EQ(Lines(*e, "overlay"), 1);
  ASSERT_NE(e->Find("AdOverlay"), nullptr);
  // Drawn by the last camera, over every other.
  std::vector<engine::DrawItem> list;
  e->render().BuildDrawList(list);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().camera->gameObject().name(), "AdOverlay");
  EXPECT_NE(e->render().FindText(list, "unit-r"), nullptr);

  // A scene load: the overlay stays; the gone owner's scene goes.
  e->LoadScene("B");
  e->input().Press(0, {100, 100});
  e->input().KeyPress(engine::Key::Back);
  e->StepFixed(1);
  EXPECT_NE(e->Find("AdOverlay"), nullptr);
  EXPECT_NE(e->Find("sceneB"), nullptr);
  e->StepFixed(100);
  EXPECT_EQ(w.seen, 0);  // the input was the ad's
  EXPECT_EQ(e->time(), 0.0f);
  EXPECT_EQ(alive, 0);
  e->StepFixed(60);
  EXPECT_EQ(e->Find("AdOverlay"), nullptr);
  EXPECT_EQ(Lines(*e, "closed"), 1);
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(gone, 0);
  EXPECT_EQ(removed, 0);
  // The input is the game's again.
  e->input().Press(0, {100, 100});
  e->StepFixed(1);
  EXPECT_EQ(w.seen, 1);
}

TEST(Ads, ShowsWaitTheirTurn) {
  auto e = NewEngine();
  auto first = engine::Ads(*e).NewInterstitial("unit-1");
  auto second = engine::Ads(*e).NewInterstitial("unit-2");
  first->LoadAd(AdRequest{});
  second->LoadAd(AdRequest{});
  e->StepFixed(2);
  ASSERT_TRUE(first->Show());
  ASSERT_TRUE(second->Show());
  int frames = 0;
  while (engine::Ads(*e).showing() && frames < 1000) {
    e->StepFixed(1);
    ++frames;
  }
  EXPECT_EQ(Lines(*e, "overlay"), 2);
  EXPECT_EQ(Lines(*e, "closed"), 2);
  // Three seconds each, one after the other.
  EXPECT_GE(frames, 180);
  EXPECT_LE(frames, 186);
  EXPECT_FALSE(e->input().blocked());
}

}  // namespace
