// The game's content with the skin panel in a scene of its own, on a record the test prepares,
// with a data folder (the record's saves land there) and a seeded generator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/content.h"
#include "content/draft.h"
#include "content/skin_panel.h"
#include "content/skins.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "meta/data_set.h"
#include "meta/skin_panel.h"
#include "tests/engine/test_files.h"

struct SkinWorld {
  TempDir dir;
  std::unique_ptr<engine::Engine> e;
  content::SkinPanelObjects objects;
  meta::SkinPanel* panel = nullptr;

  // `prepare` edits the fresh record before the panel's set-up runs.
  explicit SkinWorld(uint64_t seed = 11,
                     const std::function<void(meta::DataSet&)>& prepare = nullptr) {
    engine::EngineOptions o;
    o.dataDir = dir.path.string();
    o.seed = seed;
    e = std::make_unique<engine::Engine>(o);
    e->trace().SetKeep(true);
    content::RegisterContent(*e);
    content::PublishDraftTemplates(*e);  // as the main menu does
    auto data = std::make_shared<meta::DataSet>();
    engine::Random stamps(seed + 1);
    data->ResetData(stamps);
    if (prepare) prepare(*data);
    g().data = data;
    e->RegisterScene("SkinTest", [this](engine::Engine& en) {
      auto root = engine::Engine::NewTemplate("Menu");
      objects = content::BuildSkinPanel(en, *root);
      en.Adopt(root);
    });
    e->LoadSceneNow("SkinTest");
    panel = objects.panel;
    panel->SetUp();
  }

  core::Global& g() { return core::G(*e); }
  meta::DataSet& data() { return *g().data; }
  const content::SkinTable& table() { return content::RegisterSkins(*e); }

  // Tile `index` of kind `kind`'s row.
  engine::GameObject* Tile(int kind, int index) {
    return panel->skinTransforms[static_cast<size_t>(kind)]->transform().GetChild(index);
  }
  bool Marked(int kind, int index) {
    engine::GameObject* t = Tile(kind, index);
    return t && !t->transform().GetChild(1)->activeSelf() &&
           t->transform().GetChild(2)->activeSelf();
  }
  // The selection frame's sprite of a tile.
  static std::string Frame(engine::GameObject& tile) {
    return tile.transform().GetChild(0)->GetComponent<engine::SpriteRenderer>()->sprite;
  }
  // Whether the log holds a line containing `text`.
  bool Logged(const std::string& text) {
    for (const std::string& line : e->trace().lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};
