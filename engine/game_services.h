// The game-services client: achievement progress, leaderboard scores and events.
//
// Ownership: each engine instance owns its game services (held in the instance's extension
// slot, made on first use by Services()), so the two players of a loopback test each have their
// own, and a test may put its own implementation in with SetGameServices().
//
// The platform's client is not part of this build: LocalGameServices stands in for it. It
// records every call, one JSON object a line, to "game-services.jsonl" in the user's data
// folder (nothing is stored when the engine has no data folder), and to the trace as the kind
// "services":
//   {"f":..,"t":..,"e":"services","call":"ReportProgress","id":"level_10","progress":100}
//   {"f":..,"t":..,"e":"services","call":"ReportScore","id":"stage40_fixed","score":37}
//   {"f":..,"t":..,"e":"services","call":"IncrementEvent","id":"craft","steps":1}
// The file line is the same object without "f", "t" and "e".
//
// Identifiers are configuration values (content/config.txt, keys under "services."); callers
// look them up and hand them over as they are. Whether the player is signed in is the game's
// business (the shared state's `authenticated`): these calls don't ask.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

class GameServices {
 public:
  // Told whether the call was taken (for the local services: recorded).
  using Done = std::function<void(bool success)>;

  virtual ~GameServices() = default;
  // Progress of an achievement, 0 to 100.
  virtual void ReportProgress(const std::string& achievementId, double progress,
                              Done done = {}) = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId, Done done = {}) = 0;
  virtual void IncrementEvent(const std::string& eventId, uint32_t steps) = 0;
  // Whether the client's local user is signed in (the client's own answer; the game keeps its
  // own flag as well).
  virtual bool LocalUserAuthenticated() const = 0;
};

class LocalGameServices : public GameServices {
 public:
  struct Call {
    std::string call;  // "ReportProgress", "ReportScore" or "IncrementEvent"
    std::string id;
    double value = 0;  // the progress, the score or the steps
  };

  explicit LocalGameServices(Engine& e);

  // A progress that is not a number from 0 to 100 is refused (logged, done(false)).
  void ReportProgress(const std::string& achievementId, double progress, Done done = {}) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, Done done = {}) override;
  void IncrementEvent(const std::string& eventId, uint32_t steps) override;
  // Signed out until SetLocalUserAuthenticated says otherwise (a sign-in sets it).
  bool LocalUserAuthenticated() const override { return authenticated_; }
  void SetLocalUserAuthenticated(bool signedIn) { authenticated_ = signedIn; }

  // Every call taken so far, in order.
  const std::vector<Call>& calls() const { return calls_; }
  // The record file; "" when the engine has no data folder.
  const std::string& path() const { return path_; }

 private:
  // Traces and stores one call; `valueJson` is the value as JSON text. False when the file
  // could not be written.
  bool Record(const char* call, const std::string& id, const char* valueKey,
              const std::string& valueJson, double value);

  Engine& engine_;
  std::string path_;
  std::vector<Call> calls_;
  bool authenticated_ = false;
};

// The game services of the engine instance: the local ones unless a test put others in.
GameServices& Services(Engine& e);
void SetGameServices(Engine& e, std::unique_ptr<GameServices> services);

}  // namespace engine
