// A game engine with its own data folder, the game's configuration, a kept trace, the splash
// scene and an empty "MainMenu" (the menu's scene is not built in these tests: they count the
// loads the splash and the cloud answers ask for).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "content/content.h"
#include "core/global.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/game_services.h"
#include "engine/random.h"
#include "meta/data_set.h"
#include "meta/splash_scene.h"
#include "tests/engine/test_files.h"

// A fresh record drawn with its own seeded generator.
inline meta::DataSet FreshRecord(uint64_t seed = 5) {
  engine::Random random(seed);
  meta::DataSet d;
  d.ResetData(random);
  return d;
}

struct RecordWorld {
  TempDir dir;
  std::unique_ptr<engine::Engine> e;

  explicit RecordWorld(const std::string& platform = "phone", uint64_t seed = 3) {
    Restart(platform, seed);
  }

  // A new app run on the same data folder.
  void Restart(const std::string& platform = "phone", uint64_t seed = 3) {
    e.reset();
    engine::EngineOptions o;
    o.dataDir = dir.path.string();
    o.platform = platform;
    o.seed = seed;
    e = std::make_unique<engine::Engine>(o);
    content::LoadConfig(e->config());
    e->trace().SetKeep(true);
    e->RegisterScene("Splash", [](engine::Engine& en) {
      en.CreateObject("Splash")->AddComponent<meta::SplashScene>();
    });
    e->RegisterScene("MainMenu", [](engine::Engine&) {});
  }

  core::Global& g() { return core::G(*e); }
  std::string RecordPath() const { return dir.File(meta::DataSet::kFileName); }
  std::string MarkPath() const { return RecordPath() + ".unreconciled"; }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string RecordBytes() const { return Read(RecordPath()); }

  // The loads of "MainMenu" so far.
  int MenuLoads() const {
    int n = 0;
    for (const auto& l : e->trace().Lines("scene"))
      n += l.find("\"MainMenu\"") != std::string::npos;
    return n;
  }
  bool Traced(const std::string& needle) const {
    for (const auto& l : e->trace().lines())
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }

  // Puts a version of the saved game "data" into the local cloud folder.
  void PutCloud(const std::string& bytes, int64_t playedTimeMs = 5000,
                const std::string& file = "data") {
    std::filesystem::create_directories(dir.path / "cloud");
    std::ofstream(dir.path / "cloud" / file, std::ios::binary)
        << "{\"description\":\"elsewhere\",\"playedTimeMs\":" << playedTimeMs << "}\n"
        << bytes;
  }
  std::string CloudFile(const std::string& file = "data") const {
    return Read((dir.path / "cloud" / file).string());
  }

  void RunSplash(int frames) {
    e->LoadSceneNow("Splash");
    e->StepFixed(frames);
  }
};
