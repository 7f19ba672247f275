// The two small scenes around the main menu.
//
// SplashScene, the app's first scene: the one-time set-up of the app, the game-services client
// with cloud saved games, the player record from its file; on the phone kind the sign-in and
// then the cloud saved game (downloaded when no readable record existed or the record is marked
// unreconciled, uploaded otherwise), whose answers load "MainMenu"; elsewhere, or when the
// sign-in fails or times out (records.timeout.signIn), the record is saved and "MainMenu"
// follows two seconds later.
//
// Loading, between the menu and a battle: a random tip and picture, "Online" or "Offline", the
// dotted "Loading." text every 0.2 seconds, and the battle scene "Ingame" + stage, loaded with
// its activation held until the load is ready and more than 90 frames have passed. The
// two-player stage (1000 and more) while offline returns to "MainMenu" at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render.h"

namespace meta {

class SplashScene : public engine::Behaviour {
  RANDEF_COMPONENT(SplashScene, engine::Behaviour)
 public:
  // The one-time set-up of the app: 30 frames a second, the 720 x 1280 screen, no sleep. Runs
  // once per engine; a run that starts in another scene runs it first.
  static void InitializeGame(engine::Engine& e);
  // The advertising client's start with the app identifier, once per process, on the phone
  // only. A run that starts elsewhere than the splash leaves it to the battle set-up, which
  // starts it when none runs (scenes without ads stay without the client).
  static void StartAdvertising(engine::Engine& e);

  void Start() override;
  // The sign-in's answer (taken once: a late one after the time-out changes nothing).
  void OnSignedIn(bool success);
  // Waits two seconds, then loads "MainMenu".
  engine::Routine StartProcess();

 private:
  uint64_t signIn_ = 0;   // the pending sign-in; 0 none
  uint64_t signIns_ = 0;  // sign-ins asked for so far
};

class Loading : public engine::Behaviour {
  RANDEF_COMPONENT(Loading, engine::Behaviour)
 public:
  static constexpr int32_t kTwoPlayerStage = 1000;
  static constexpr int32_t kHeldFrames = 90;

  engine::Handle<engine::Text> loadingText;
  engine::Handle<engine::Text> tipText;
  engine::Handle<engine::SpriteRenderer> centerImage;
  std::vector<std::string> tipTexts;
  std::vector<std::string> centerImages;  // sprite ids
  engine::Handle<engine::Text> offlineText;
  engine::Handle<engine::SpriteRenderer> offlineRenderer;
  std::vector<std::string> offlineImages;  // sprite ids: [0] offline, [1] online
  int32_t order = 0;
  std::shared_ptr<engine::AsyncOperation> loadingProgress;
  int32_t loadingTime = 0;

  static void Describe(engine::Describer<Loading>& d);
  void Awake() override;
  void Start() override;
  void Update() override;
  // One step of the dotted text, then a fresh instance after 0.2 seconds.
  engine::Routine LoadGame();
};

}  // namespace meta
