// The game's main menu with the whole content, its own data folder and a kept trace, tapped
// through the input at the fixed step as a player taps it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/content.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "meta/data_set.h"
#include "meta/main_menu.h"
#include "meta/mastery.h"
#include "tests/engine/test_files.h"
#include "tests/meta/record_fixture.h"

struct MenuWorld {
  TempDir dir;
  std::unique_ptr<engine::Engine> e;

  explicit MenuWorld(const std::string& platform = "desktop") {
    engine::EngineOptions o;
    o.dataDir = dir.path.string();
    o.platform = platform;
    e = std::make_unique<engine::Engine>(o);
    e->trace().SetKeep(true);
    content::RegisterContent(*e);
  }

  // Stores a record with these best levels (slot, level) and coins before the menu loads it;
  // its review prompt is answered (declined) unless `reviewed` is false.
  void Record(const std::vector<std::pair<int32_t, int32_t>>& clears, int32_t coins = 0,
              bool reviewed = true) {
    meta::DataSet d = FreshRecord();
    if (reviewed) d.SetSkin(0, 0, 9966);
    for (auto [slot, level] : clears) d.SetClear(slot, level);
    d.SetSkinCoin(coins);
    ASSERT_TRUE(d.SaveData(*e));
  }

  // Loads the menu and runs its start.
  void Open() {
    e->LoadSceneNow("MainMenu");
    e->StepFixed(2);
  }
  meta::MainMenu& m() { return *e->FindComponent<meta::MainMenu>(); }
  core::Global& g() { return core::G(*e); }

  engine::Vec2 OnScreen(const engine::GameObject& o) {
    return m().UICamera->WorldToScreenPoint(o.transform().position());
  }
  void Press(engine::Vec2 p) {
    e->input().Press(0, p);
    e->StepFixed(1);
  }
  void Release(engine::Vec2 p) {
    e->input().Release(0, p);
    e->StepFixed(1);
  }
  void Tap(const engine::GameObject* o) {
    ASSERT_TRUE(o && o->activeInHierarchy()) << (o ? o->name() : "none") << " is not shown";
    Press(OnScreen(*o));
    Release(OnScreen(*o));
  }
  void Tap(const engine::Handle<engine::GameObject>& o) { Tap(o.get()); }
  void Escape() {
    e->input().KeyPress(engine::Key::Back);
    e->StepFixed(1);
  }
  // Closes the patch notes the menu shows at load.
  void ClosePatchNotes() { Tap(m().patchMenuButtons[0]); }

  static bool Shown(const engine::Handle<engine::GameObject>& o) {
    return o && o->activeInHierarchy();
  }
  // The sound objects played since the trace was last cleared.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (const std::string& line : e->trace().Lines("sound")) {
      const size_t at = line.find("\"obj\":\"") + 7;
      out.push_back(line.substr(at, line.find('"', at) - at));
    }
    return out;
  }
  // The loads of `scene` so far.
  int Loads(const std::string& scene) const {
    int n = 0;
    for (const auto& l : e->trace().Lines("scene"))
      n += l.find("\"" + scene + "\"") != std::string::npos;
    return n;
  }
};
