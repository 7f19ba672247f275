// App services: the platform kind, the app version, quitting, opening links, the target
// frame rate, the screen size, the sleep time-out, a forced memory collection and the
// diagnostic log.
//
// The platform kind is a setting: "phone" (the default) takes the game's phone branches,
// where the local game services and advertising stand in for the phone's; "desktop" takes
// the others.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;

class AppServices {
 public:
  explicit AppServices(Engine& e) : engine_(e) {}
  const std::string& platform() const;
  bool isPhone() const { return platform() == "phone"; }
  const std::string& version() const;
  void Quit();
  // Logged; the window build hands it to the desktop's opener through the hook.
  void OpenURL(const std::string& url);
  void SetUrlOpener(std::function<void(const std::string&)> f) { opener_ = std::move(f); }
  const std::vector<std::string>& openedUrls() const { return opened_; }
  int targetFrameRate = 30;
  int screenWidth = 720;
  int screenHeight = 1280;
  int sleepTimeout = 0;  // 0 = the system's; -1 = never sleep
  void SetResolution(int w, int h) {
    screenWidth = w;
    screenHeight = h;
  }
  // A forced memory collection: nothing to do here.
  void CollectGarbage() {}

 private:
  Engine& engine_;
  std::function<void(const std::string&)> opener_;
  std::vector<std::string> opened_;
};

}  // namespace engine
