// Input scripts of tests/input/ played on the battle scene "Ingame0" as the headless game
// plays them (the same content, seed and script player), and the notices they told.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/script.h"

namespace script_test {

// Plays tests/input/`file` until it quits (at most `frames` frames); the screenshots it asks
// for are collected in `shots`, not written.
inline void PlayInputScript(engine::Engine& e, const std::string& file,
                            std::vector<std::string>& shots, int frames) {
  e.trace().SetKeep(true);
  content::RegisterContent(e);
  std::vector<engine::ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(
      engine::LoadScript(std::string(RANDEF_SOURCE_DIR) + "/tests/input/" + file, actions, error))
      << error;
  engine::PlayScript(e, actions, [&](engine::Engine&, const std::string& path, std::string*) {
    shots.push_back(path);
    return true;
  });
  e.LoadSceneNow("Ingame0");
  for (int f = 0; f < frames && !e.quitRequested(); ++f) e.StepFixed(1);
  ASSERT_TRUE(e.quitRequested());
}

// Every text the notice lines showed, in order (blank ones left out).
inline std::vector<std::string> Notices(engine::Engine& e) {
  std::vector<std::string> notices;
  for (const std::string& line : e.trace().lines())
    if (line.find("\"obj\":\"noticeText") != std::string::npos &&
        line.find("\"e\":\"text\"") != std::string::npos) {
      const size_t at = line.find("\"text\":\"") + 8;
      const std::string text = line.substr(at, line.rfind('"') - at);
      if (!text.empty()) notices.push_back(text);
    }
  return notices;
}

}  // namespace script_test
