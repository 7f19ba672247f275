/*
 * Takes the app from launch to the menu and from the menu into a battle, with core::Global
 * carrying state between scenes. SplashScene::Start sets up the app and loads the record, then
 * either runs StartProcess directly or waits for one sign-in answer, which OnSignedIn handles. The
 * record has to be loaded before OnSignedIn saves or syncs it. In the other scene, Loading::Start
 * begins a held load that Update later releases, while LoadGame redraws its text independently.
 */
#include "meta/splash_scene.h"

#include "core/global.h"
#include "engine/ads.h"
#include "engine/app.h"
#include "engine/config.h"
#include "engine/game_services.h"
#include "meta/data_set.h"
#include "meta/mastery.h"

namespace meta {

// ---- the splash ----

void SplashScene::InitializeGame(engine::Engine& e) {
  core::Global& g = core::G(e);
  if (g.initializedGame) return;
  e.app().targetFrameRate = 30;
  e.app().SetResolution(engine::kScreenWidth, engine::kScreenHeight);
  e.app().sleepTimeout = -1;
  g.initializedGame = true;
}

void SplashScene::StartAdvertising(engine::Engine& e) {
  if (!e.app().isPhone()) return;
  if (e.config().Has("ads.app"))
    engine::Ads(e).StartIfNotStarted(e.config().Get("ads.app"));
  else
    e.LogError("ads: the configuration has no \"ads.app\"; no advertisements");
}

void SplashScene::Start() {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  // 1.
  InitializeGame(e);
  StartAdvertising(e);
  // 2. Every time the scene starts.
  engine::GameServicesConfig config;
  config.savedGames = true;
  engine::Services(e).Activate(config);
  // 3.
  DataSet fresh;
  fresh.LoadData(e);
  // 4.
  if (!e.app().isPhone()) {
    g.data->SaveData(e);
    StartRoutine(StartProcess());
    return;
  }
  const uint64_t token = ++signIns_;
  // Set before the request goes out, so that an answer given at once already matches. Numbers
  // start at 1 because 0 means none pending. With token 1, the first callback to run makes
  // OnSignedIn clear signIn_; the other then compares 0 with 1 and returns.
  signIn_ = token;
  engine::Handle<SplashScene> self(this);
  e.Post(
      [self, token] {
        if (!self.alive() || self->signIn_ != token) return;
        self->engine()->LogError("the sign-in timed out");
        self->OnSignedIn(false);
      },
      DataSet::TimeOut(e, "records.timeout.signIn"));
  engine::Services(e).Authenticate([self, token](bool success) {
    if (!self.alive() || self->signIn_ != token) {
      if (self.alive()) self->engine()->Log("a late sign-in answer is ignored");
      return;
    }
    self->OnSignedIn(success);
  });
}

void SplashScene::OnSignedIn(bool success) {
  signIn_ = 0;
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  if (!g.data) return;  // programming fault: Start loads the record first
  if (!success) {
    g.data->SaveData(e);
    StartRoutine(StartProcess());
    return;
  }
  g.authenticated = true;
  // Neither branch starts StartProcess: the cloud answers load the menu, and the two-second wait
  // would load it a second time.
  if (g.data->firstSave || g.data->unreconciled()) {
    g.data->SaveAndLoad(e, false);
  } else {
    g.data->SaveAndLoad(e, true);
    g.data->SaveData(e);
  }
}

engine::Routine SplashScene::StartProcess() {
  co_await core::G(*this).twoSec;
  engine()->LoadScene(DataSet::kMenuScene);
}

// ---- the loading scene ----

void Loading::Describe(engine::Describer<Loading>& d) {
  d.Field("loadingText", &Loading::loadingText)
      .Field("tipText", &Loading::tipText)
      .Field("centerImage", &Loading::centerImage)
      .Field("offlineText", &Loading::offlineText)
      .Field("offlineRenderer", &Loading::offlineRenderer)
      .Field("order", &Loading::order)
      .Field("loadingTime", &Loading::loadingTime);
}

void Loading::Awake() {
  engine::Engine& e = *engine();
  // The label follows the sign-in, not g.offline, so an online start without a sign-in still shows
  // "Offline".
  const bool online = core::G(e).authenticated;
  // Two independent draws; an empty list draws nothing.
  if (!tipTexts.empty()) {
    // The draw happens even without a text object, so a missing one doesn't shift the random
    // sequence. Range has to exclude its upper bound for the index to fit.
    const auto r = e.random().Range(0, static_cast<int32_t>(tipTexts.size()));
    if (tipText) tipText->SetText(tipTexts[static_cast<size_t>(r)]);
  }
  if (!centerImages.empty()) {
    const auto s = e.random().Range(0, static_cast<int32_t>(centerImages.size()));
    if (centerImage) centerImage->sprite = centerImages[static_cast<size_t>(s)];
  }
  if (offlineText) offlineText->SetText(online ? "Online" : "Offline");
  const size_t picture = online ? 1 : 0;
  if (offlineRenderer && picture < offlineImages.size())
    offlineRenderer->sprite = offlineImages[picture];
}

void Loading::Start() {
  engine::Engine& e = *engine();
  core::Global& g = core::G(e);
  // 1.
  e.app().CollectGarbage();
  // 2.
  const int32_t stage = g.TempStage();
  // Leaving here or at the missing scene below keeps loadingProgress null, so Update only counts.
  if (stage >= kTwoPlayerStage && g.offline) {
    e.LoadScene(DataSet::kMenuScene);
    return;
  }
  // 3. The next battle holds a new draft.
  g.pick = false;
  // 4.
  if (auto* mastery = dynamic_cast<Mastery*>(g.mastery.get()); mastery && g.data)
    mastery->CheckMastery(e, *g.data);
  // 5.
  const std::string scene = "Ingame" + std::to_string(stage);
  if (!e.HasScene(scene)) {
    e.LogError("there is no battle scene '" + scene + "': back to the menu");
    e.LoadScene(DataSet::kMenuScene);
    return;
  }
  loadingProgress = e.LoadSceneAsync(scene);
  loadingProgress->allowSceneActivation = false;
  // 6.
  StartRoutine(LoadGame());
}

void Loading::Update() {
  // The test comes before the count: activation at the earliest in the 92nd call.
  if (loadingProgress && loadingProgress->progress >= 0.9f && loadingTime > kHeldFrames)
    loadingProgress->allowSceneActivation = true;
  // The first call tests 0 and call n tests n - 1, so 91, the first value above 90, is met in call
  // 92.
  ++loadingTime;
}

engine::Routine Loading::LoadGame() {
  static constexpr const char* kTexts[] = {"Loading.", "Loading..", "Loading..."};
  const int32_t step = order >= 0 && order < 3 ? order : 0;
  if (loadingText) loadingText->SetText(kTexts[step]);
  // Stored before the wait because the next instance starts from it: 0, 1, 2, then 0 again.
  order = (step + 1) % 3;
  co_await core::G(*this).twoHundredMiliSec;
  StartRoutine(LoadGame());
}

}  // namespace meta
