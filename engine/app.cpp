/*
 * Answers platform and version from the engine's options, logs quitting before passing it on, and
 * records and logs each link before the optional opener runs.
 */
#include "engine/app.h"

#include "engine/engine.h"

namespace engine {

const std::string& AppServices::platform() const {
  return engine_.options().platform;
}
const std::string& AppServices::version() const {
  return engine_.options().version;
}

void AppServices::Quit() {
  engine_.Log("quit");
  engine_.Quit();
}

void AppServices::OpenURL(const std::string& url) {
  opened_.push_back(url);
  engine_.Log("open link " + url);
  if (opener_) opener_(url);
}

}  // namespace engine
