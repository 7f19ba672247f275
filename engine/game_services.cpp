#include "engine/game_services.h"

#include <fstream>

#include "engine/engine.h"
#include "engine/numbers.h"
#include "engine/value.h"

namespace engine {

namespace {

constexpr const char* kFileName = "game-services.jsonl";

// The services of one engine instance.
struct ServicesSlot {
  std::unique_ptr<GameServices> services;
};

}  // namespace

LocalGameServices::LocalGameServices(Engine& e) : engine_(e) {
  const std::string& dir = e.options().dataDir;
  if (!dir.empty()) path_ = dir + "/" + kFileName;
}

bool LocalGameServices::Record(const char* call, const std::string& id, const char* valueKey,
                               const std::string& valueJson, double value) {
  calls_.push_back({call, id, value});
  std::string fields = ",\"call\":" + JsonString(call) + ",\"id\":" + JsonString(id) + ",\"" +
                       valueKey + "\":" + valueJson;
  engine_.trace().Event("services", fields);
  if (path_.empty()) return true;
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  out << "{" << fields.substr(1) << "}\n";
  out.flush();
  if (!out) {
    engine_.LogError("game services: " + path_ + " can't be written");
    return false;
  }
  return true;
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double progress,
                                       Done done) {
  if (!(progress >= 0.0 && progress <= 100.0)) {
    engine_.LogError("game services: refused the progress " + std::to_string(progress) + " of '" +
                     achievementId + "'");
    if (done) done(false);
    return;
  }
  bool ok = Record("ReportProgress", achievementId, "progress", FormatNumber(progress, "0.###"),
                   progress);
  if (done) done(ok);
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId, Done done) {
  bool ok = Record("ReportScore", leaderboardId, "score", std::to_string(score),
                   static_cast<double>(score));
  if (done) done(ok);
}

void LocalGameServices::IncrementEvent(const std::string& eventId, uint32_t steps) {
  Record("IncrementEvent", eventId, "steps", std::to_string(steps), static_cast<double>(steps));
}

GameServices& Services(Engine& e) {
  auto& slot = e.Ext<ServicesSlot>();
  if (!slot.services) slot.services = std::make_unique<LocalGameServices>(e);
  return *slot.services;
}

void SetGameServices(Engine& e, std::unique_ptr<GameServices> services) {
  e.Ext<ServicesSlot>().services = std::move(services);
}

}  // namespace engine
