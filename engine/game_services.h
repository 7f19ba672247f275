// The game-services client: activation, sign-in, cloud saved games, achievement progress,
// leaderboard scores, events, and the achievements and leaderboards screens.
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
// business (the shared state's `authenticated`): the reports don't ask.
//
// Sign-in and saved games answer through a callback on the main loop, in a later frame, never
// inside the call. A saved game is opened from the network only (no cached copy); when two
// versions of it conflict, the one with the longest played time is kept. Locally the "cloud"
// is the folder "cloud/" in the user's data folder (in memory when the engine has none): one
// file a saved game, a JSON line {"description":..,"playedTimeMs":..} and then the bytes; a
// version another device left beside it is "<name>.conflict". A name that was never committed
// opens empty. Names are 1 to 64 letters, digits, '_', '-' or '.', not starting with '.'.
// Each of these operations can be told to fail or never answer, for tests and trials: the
// configuration keys services.local.signIn, .open, .read, .commit and .delete take "answer"
// (the default), "fail" or "never". They are traced as "services" lines with the call, its
// "id" (the saved game's name) and, for the answer, "answer" ("success" or "failure").
// The screens write a page of what was recorded (achievements.html, leaderboards.html in the
// data folder) and open it as a link.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

enum class SavedGameStatus { Success, Failure };

// A saved game as an open gives it; read, commit and delete take it back.
struct SavedGame {
  std::string name;
  std::string description;
  int64_t playedTimeMs = 0;
  uint64_t openId = 0;  // 0: not opened
};

struct GameServicesConfig {
  bool savedGames = false;  // cloud saved games enabled
};

class GameServices {
 public:
  // Told whether the call was taken (for the local services: recorded).
  using Done = std::function<void(bool success)>;
  using SignedIn = std::function<void(bool success)>;
  using Opened = std::function<void(SavedGameStatus, const SavedGame&)>;
  using DataRead = std::function<void(SavedGameStatus, const std::string& data)>;
  using Written = std::function<void(SavedGameStatus, const SavedGame&)>;

  virtual ~GameServices() = default;
  // Configures the client and makes it the app's active game-services platform.
  virtual void Activate(const GameServicesConfig& config) = 0;
  virtual void Authenticate(SignedIn answer) = 0;
  // Saved games need an activation with saved games enabled; else they answer a failure.
  virtual void OpenSavedGame(const std::string& name, Opened answer) = 0;
  virtual void ReadSavedGame(const SavedGame& game, DataRead answer) = 0;
  virtual void CommitSavedGame(const SavedGame& game, const std::string& data,
                               const std::string& description, int64_t playedTimeMs,
                               Written answer) = 0;
  virtual void DeleteSavedGame(const SavedGame& game) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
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

  void Activate(const GameServicesConfig& config) override;
  void Authenticate(SignedIn answer) override;
  void OpenSavedGame(const std::string& name, Opened answer) override;
  void ReadSavedGame(const SavedGame& game, DataRead answer) override;
  void CommitSavedGame(const SavedGame& game, const std::string& data,
                       const std::string& description, int64_t playedTimeMs,
                       Written answer) override;
  void DeleteSavedGame(const SavedGame& game) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  // A progress that is not a number from 0 to 100 is refused (logged, done(false)).
  void ReportProgress(const std::string& achievementId, double progress, Done done = {}) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, Done done = {}) override;
  void IncrementEvent(const std::string& eventId, uint32_t steps) override;
  // Signed out until a sign-in succeeds (or SetLocalUserAuthenticated says otherwise).
  bool LocalUserAuthenticated() const override { return authenticated_; }
  void SetLocalUserAuthenticated(bool signedIn) { authenticated_ = signedIn; }

  // Every call taken so far, in order.
  const std::vector<Call>& calls() const { return calls_; }
  // The record file; "" when the engine has no data folder.
  const std::string& path() const { return path_; }
  // The cloud folder (ends in '/'); "" when the engine has no data folder.
  const std::string& cloudPath() const { return cloud_; }
  // The largest saved game taken, in bytes.
  static constexpr size_t kMaxSavedGameBytes = 1 << 20;

  // A version of a saved game as stored.
  struct Stored {
    std::string description;
    int64_t playedTimeMs = 0;
    std::string data;
  };

 private:
  enum class Mode { Answer, Fail, Never };
  Mode ModeOf(const char* op);
  // Traces the call, then runs `answer` in a later frame (unless told never to answer).
  void Answer(const char* call, const std::string& id, Mode mode, std::function<void()> answer);
  void TraceAnswer(const char* call, const std::string& id, bool success);
  bool ValidName(const std::string& name) const;
  bool Load(const std::string& file, Stored& out, bool& exists);
  bool Store(const std::string& file, const Stored& s);
  void Remove(const std::string& file);
  void ShowPage(const char* file, const char* title, const char* call, const char* valueKey);

  // Traces and stores one call; `valueJson` is the value as JSON text. False when the file
  // could not be written.
  bool Record(const char* call, const std::string& id, const char* valueKey,
              const std::string& valueJson, double value);

  Engine& engine_;
  std::string path_;
  std::string cloud_;
  std::vector<Call> calls_;
  bool authenticated_ = false;
  bool active_ = false;
  bool savedGames_ = false;
  uint64_t nextOpen_ = 1;
  std::map<std::string, uint64_t> open_;  // name -> id of its latest open
  std::map<std::string, Stored> memory_;  // the cloud without a data folder
};

// The game services of the engine instance: the local ones unless a test put others in.
GameServices& Services(Engine& e);
void SetGameServices(Engine& e, std::unique_ptr<GameServices> services);

}  // namespace engine
