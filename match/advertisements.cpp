// Advertisements and the continue: on the phone a battle loads an interstitial for the end of a
// long run and a rewarded video for the one continue after a defeat. On the desktop no
// advertising object exists: `ShowRewardAd` refuses and the touch controller grants the
// continue itself.
#include <algorithm>
#include <string>

#include "core/enemy_base.h"
#include "core/global.h"
#include "engine/ads.h"
#include "engine/app.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/null_safe.h"
#include "match/ingame_manager.h"

namespace match {

namespace {

using engine::SetActive;
using engine::SetText;

// The shared rewarded client's purpose: the battle's continue unit.
constexpr const char* kContinueAdType = "이어";

bool Phone(const IngameManager& m) {
  return m.engine() && m.engine()->app().isPhone();
}

// A configuration value of the advertising client; "" (logged) when the configuration lacks it.
std::string AdConfig(engine::Engine& e, const std::string& key) {
  if (e.config().Has(key)) return e.config().Get(key);
  e.LogError("ads: the configuration has no \"" + key + "\"; no advertisements in this battle");
  return "";
}

}  // namespace

void IngameManager::DescribeAdvertisements(engine::Describer<IngameManager>& d) {
  d.Method("ShowInterstitialAd", &IngameManager::ShowInterstitialAd)
      .Method("ShowRewardAd", &IngameManager::ShowRewardAd)
      .Method("ResumeGame", &IngameManager::ResumeGame);
}

void IngameManager::SetUpAdvertisements() {
  engine::Engine& e = *engine();
  if (!e.app().isPhone()) return;
  const std::string app = AdConfig(e, "ads.app");
  const std::string interstitialUnit = AdConfig(e, "ads.unit.interstitial");
  const std::string continueUnit = AdConfig(e, "ads.unit.continue");
  if (app.empty() || interstitialUnit.empty() || continueUnit.empty()) return;
  // A run that starts in a battle has had no splash to start the client.
  engine::AdClient& ads = engine::Ads(e);
  ads.StartIfNotStarted(app);
  // 1.
  interstitialAd = ads.NewInterstitial(interstitialUnit);
  interstitialAd->LoadAd(engine::AdRequest{});
  // 2.
  rewardAd = ads.Rewarded();
  rewardAd->AddRewardHandler(handle<engine::Component>(),
                             [this](const engine::RewardedAd& sender,
                                    const engine::AdReward& reward) { AdReward(sender, reward); });
  // 3.
  core::G(e).adType = kContinueAdType;
  rewardAd->LoadAd(engine::AdRequest{}, continueUnit);
}

void IngameManager::TearDownAdvertisements() {
  // A reward earned later (in the menu) reaches no battle that has ended.
  if (rewardAd) rewardAd->RemoveRewardHandlers(this);
}

void IngameManager::ShowInterstitialAd() {
  if (alreadyShownAd || !Phone(*this)) return;
  if (interstitialAd) interstitialAd->Show();
  alreadyShownAd = true;
}

bool IngameManager::ShowRewardAd() {
  // 1.
  if (!Phone(*this) || !rewardAd) return false;
  // 2.
  if (rewardAd->IsLoaded()) {
    rewardAd->Show();
    if (interstitialAd) interstitialAd->LoadAd(engine::AdRequest{});
    return true;
  }
  // 3.
  engine::Engine& e = *engine();
  if (e.config().Has("ads.unit.continue")) {
    core::G(e).adType = kContinueAdType;
    rewardAd->LoadAd(engine::AdRequest{}, e.config().Get("ads.unit.continue"));
  }
  return false;
}

void IngameManager::AdReward(const engine::RewardedAd& /*sender*/,
                             const engine::AdReward& /*reward*/) {
  ResumeGame();
}

void IngameManager::ResumeGame() {
  engine::Engine& e = *engine();
  // 1. Bosses stay; every other enemy goes, semi-bosses included. The list is filtered in one
  // pass, so no enemy is skipped.
  auto& list = Enemys();
  auto keep = std::stable_partition(list.begin(), list.end(), [](const ObjectHandle& h) {
    const auto* enemy = h ? h->GetComponent<core::EnemyBase>() : nullptr;
    return enemy && enemy->boss;
  });
  Objects gone(keep, list.end());
  list.erase(keep, list.end());
  for (const auto& o : gone)
    if (o) e.Destroy(o);
  // 2.
  SetText(enemyText, std::to_string(list.size()) + "/40");
  // 3.
  e.SetTimeScale(tempSpeed);
  gameOver = false;
  resume = true;
  SetActive(gameOverMenu, false);
  // 4.
  ShowNotice("의문의 도움을 받았습니다!");
}

}  // namespace match
