// The real battle scene, built from content/battle.json with the rules a test chooses, and
// the set-up run (frame 0).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/battle_scene.h"
#include "content/content.h"
#include "core/global.h"
#include "engine/engine.h"
#include "match/ingame_manager.h"

namespace battle_test {

struct Battle {
  std::unique_ptr<engine::Engine> engine;
  match::IngameManager* manager = nullptr;

  // `before` runs on the shared state before the scene loads (a kept draft, the difficulty);
  // `scene` on the manager once the scene is built, before its set-up.
  explicit Battle(content::BattleRules rules, engine::EngineOptions options = {},
                  const std::function<void(core::Global&)>& before = {},
                  const std::function<void(match::IngameManager&)>& scene = {})
      : engine(std::make_unique<engine::Engine>(options)) {
    engine::Engine& e = *engine;
    e.trace().SetKeep(true);
    content::LoadConfig(e.config());
    if (before) before(core::G(e));
    e.RegisterScene(rules.scene,
                    [rules](engine::Engine& en) { content::BuildBattleScene(en, rules); });
    e.LoadSceneNow(rules.scene);
    if (scene) scene(*match::ManagerOf(e));
    e.StepFixed(1);
    manager = match::ManagerOf(e);
  }
  engine::Engine& e() { return *engine; }
  match::IngameManager& m() { return *manager; }
  // Lets game time run for `seconds` (set-up leaves the battle paused).
  void Run(float seconds) {
    engine->SetTimeScale(1.0f);
    engine->StepFixed(static_cast<int>(seconds * 30.0f + 0.5f));
  }
};

inline content::BattleRules Rules(int32_t stage = 0, bool reverageRule = false,
                                  bool jungleBoxRule = false) {
  content::BattleRules r;
  r.scene = "Ingame" + std::to_string(stage);
  r.stage = stage;
  r.reverageRule = reverageRule;
  r.jungleBoxRule = jungleBoxRule;
  return r;
}

// Where the ten gold-champion cards stand: two rows of five, 1.75 apart, from (-16, 1.75).
constexpr float kGoldCardPlaces[10][2] = {
    {-16.0f, 1.75f},  {-14.25f, 1.75f},  {-12.5f, 1.75f},  {-10.75f, 1.75f},  {-9.0f, 1.75f},
    {-16.0f, -0.75f}, {-14.25f, -0.75f}, {-12.5f, -0.75f}, {-10.75f, -0.75f}, {-9.0f, -0.75f}};

}  // namespace battle_test
