// A picture of the host's phone in a two-player battle: on the left the hit effects and skill
// effects the host made (its variant 1 of every kind), on the right the same ones the guest
// made (the default look), each re-dressed by its owner's choice. Written to the build folder
// (skin_effects.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/capture.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/render.h"
#include "tests/content/skin_phones.h"

namespace {

TEST(SkinEffectsPicture, TheHostsPhoneShowsBothPlayersEffectsInTheirOwnersLooks) {
  SkinPhones t;
  std::vector<std::pair<int32_t, int32_t>> first;
  for (int32_t k = 0; k < core::kTileSkinKind; ++k) first.emplace_back(k, 1);
  t.Choose(0, first);
  t.Choose(1, {});
  auto camera = t.host.e.CreateObject("Main Camera");
  camera->transform().SetPosition({0.0f, 0.0f, -10.0f});
  camera->AddComponent<engine::Camera>().pixelsPerUnit = 100.0f;

  const char* effects[] = {"HubbokSkillHit0",       "SerwenSkillHit5",   "QuiselleUltimateHit6",
                           "QuiselleUltimateHit26", "TobrinSkillHit7",   "OlvaneUltimateEffect4",
                           "KestorUltimateEffect1", "PimboUltimateHit2", "LirienUltimateEffect9"};
  float y = 5.4f;
  for (const char* name : effects) {
    ASSERT_TRUE(t.host.e.GetTemplate(name)) << name;
    t.host.e.network().Instantiate(name, {-1.6f, y, 0.0f}, engine::Quat::Identity());
    t.guest.e.network().Instantiate(name, {1.6f, y, 0.0f}, engine::Quat::Identity());
    y -= 1.35f;
  }
  for (int i = 0; i < 2; ++i) {
    t.host.e.StepFixed();
    t.guest.e.StepFixed();
  }
  std::string error;
  EXPECT_TRUE(engine::CaptureScreenshot(
      t.host.e, std::string(RANDEF_BINARY_DIR) + "/skin_effects.png", &error))
      << error;
}

}  // namespace
