// From the skin menu to the battle: a skin won at the roulette with a coin of the record, chosen
// on its tile and applied at the battle start, dresses the placed champion and its projectiles.
// The picture of the battle is written to the build folder (skin_panel_*.png).
#include <gtest/gtest.h>

#include <string>

#include "content/content.h"
#include "content/draft.h"
#include "content/skin_panel.h"
#include "content/skins.h"
#include "core/champion_kinds.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/capture.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/script.h"
#include "match/ingame_manager.h"
#include "meta/data_set.h"
#include "meta/skin_panel.h"
#include "tests/engine/test_files.h"

namespace {

using engine::GameObject;

const std::string& Sprite(const GameObject& root, std::initializer_list<int> path) {
  const GameObject* o = &root;
  for (int i : path) o = o->transform().GetChild(i);
  return o->GetComponent<engine::SpriteRenderer>()->sprite;
}

TEST(SkinBattle, AWonAndChosenSkinDressesThePlacedChampionAndItsProjectile) {
  TempDir dir;
  engine::EngineOptions o;
  o.dataDir = dir.path.string();
  o.seed = 4;  // the roulette draws a variant of a ranged champion
  engine::Engine e(o);
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  content::PublishDraftTemplates(e);  // as the main menu does
  auto data = std::make_shared<meta::DataSet>();
  data->ResetData(e.random());
  data->SetSkinCoin(1);
  core::G(e).data = data;
  content::SkinPanelObjects skins;
  e.RegisterScene("SkinMenu", [&](engine::Engine& en) {
    auto camera = engine::Engine::NewTemplate("Main Camera");
    camera->SetLayer(engine::kLayerScreen);
    camera->transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& c = camera->AddComponent<engine::Camera>();
    c.pixelsPerUnit = 100.0f;
    c.cullingMask = 1u << engine::kLayerScreen;
    en.Adopt(camera);
    auto root = engine::Engine::NewTemplate("Menu");
    root->SetLayer(engine::kLayerScreen);
    skins = content::BuildSkinPanel(en, *root);
    en.Adopt(root);
  });
  e.LoadSceneNow("SkinMenu");
  meta::SkinPanel& panel = *skins.panel;
  panel.SetUp();

  // The roulette, then the won tile.
  panel.OpenMenu();
  panel.RouletteButton();
  ASSERT_EQ(data->SkinCoin(), 0);
  const core::SkinItem& won = *panel.skinInfos.back();
  const int32_t kind = won.Kind(), index = won.IndexValue();
  ASSERT_LT(kind, core::kTileSkinKind);
  const std::string folder = std::string(RANDEF_BINARY_DIR) + "/";
  std::string error;
  e.StepFixed(1);
  EXPECT_TRUE(engine::CaptureScreenshot(e, folder + "skin_panel_roulette.png", &error)) << error;
  panel.CloseRoulette();
  panel.ChooseChampion(kind);
  panel.ChooseTile(won);
  ASSERT_EQ(data->GetCurrentSkin(kind), index);
  e.StepFixed(1);
  EXPECT_TRUE(engine::CaptureScreenshot(e, folder + "skin_panel_menu.png", &error)) << error;
  // The battle start.
  panel.ApplySkins();
  const core::ChampionKind* champion = nullptr;
  for (const core::ChampionKind& k : core::kChampionKinds)
    if (k.skinKind == kind) champion = &k;
  ASSERT_TRUE(champion);
  ASSERT_EQ(champion->basicAttack, core::BasicAttackForm::Ranged) << champion->objectName;

  e.LoadSceneNow("Ingame0");
  e.StepFixed(1);
  auto& m = *match::ManagerOf(e);
  // The draft (the first two cards of each panel) and the wait screen's start button, by taps
  // (frames counted from the start of the run).
  std::vector<engine::ScriptAction> taps;
  ASSERT_TRUE(engine::ParseScript(
      "12 tap 114 640\n15 tap 278 640\n18 tap 114 640\n21 tap 278 640\n24 tap 114 640\n"
      "27 tap 278 640\n30 tap 114 640\n33 tap 278 640\n36 tap 114 640\n39 tap 278 640\n"
      "42 tap 360 838\n",
      taps, error))
      << error;
  engine::PlayScript(e, taps, engine::CaptureScreenshot);
  e.StepFixed(50);
  ASSERT_FALSE(m.gameOver) << "the battle did not start";
  // The champion of the won skin, placed on the slot beside the path's first turn.
  GameObject* place = m.watingPositions->transform().GetChild(0);
  auto piece = e.Instantiate(*core::G(e).champions[static_cast<size_t>(kind) * 5 + 1],
                             place->transform().position(), engine::Quat::Identity());
  m.wating[0] = piece;
  auto* tower = piece->GetComponent<core::TowerBase>();
  tower->AssignTower(*m.slotPositions->transform().GetChild(1)->GetComponent<core::Slot>());
  const core::ChampParts& v = content::RegisterSkins(e)
                                  .parts[static_cast<size_t>(kind)]
                                  .championParts[static_cast<size_t>(index)];
  EXPECT_EQ(Sprite(*piece, {2, 0}), Sprite(*v.image, {0}));

  // The level starts; the champion shoots at the first enemies.
  GameObject* shot = nullptr;
  // Its projectiles come from the variant's template, and carry its name.
  const std::string arrow = v.parts[0]->name();
  for (int f = 0; f < 1200 && !shot; ++f) {
    e.StepFixed(1);
    shot = e.Find(arrow);
  }
  ASSERT_TRUE(shot) << "no " << arrow;
  EXPECT_EQ(Sprite(*shot, {0}), Sprite(*v.parts[0], {0}));
  e.StepFixed(2);
  EXPECT_TRUE(engine::CaptureScreenshot(e, folder + "skin_panel_battle.png", &error)) << error;
}

}  // namespace
