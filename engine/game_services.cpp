/*
 * Provides sign-in, saved games, achievements, leaderboards and events on the local machine, one
 * service per engine. Sign-in and saved-game requests with a callback pick a mode from the config,
 * then answer through Engine::Post in a later frame, while reports call back before they return. A
 * saved game has to be opened first: opening issues an id, and read, commit and delete accept only
 * the id currently in the open table. Reports are appended as JSON lines to a log, from which the
 * achievement and leaderboard pages are rebuilt each time they are shown. Without a data folder,
 * saved games live in memory and the pages are unavailable.
 */
#include "engine/game_services.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/numbers.h"
#include "engine/value.h"

namespace engine {

namespace {

constexpr const char* kFileName = "game-services.jsonl";

// The services of one engine instance.
struct ServicesSlot {
  // Held through the interface, so SetGameServices can put another implementation here.
  std::unique_ptr<GameServices> services;
};

// Marks a second, competing copy of a saved game: "slot1" has its rival in "slot1.conflict".
constexpr const char* kConflictSuffix = ".conflict";

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
std::string HtmlEscape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '<')
      o += "&lt;";
    else if (c == '>')
      o += "&gt;";
    else if (c == '&')
      o += "&amp;";
    else if (c == '"')
      o += "&quot;";
    else
      o.push_back(c);
  }
  return o;
}

}  // namespace

// With no data folder both paths stay empty, and the other methods test for that to choose memory
// over disk.
LocalGameServices::LocalGameServices(Engine& e) : engine_(e) {
  const std::string dir = PersistentDataPath(e);
  if (!dir.empty()) {
    path_ = dir + kFileName;
    cloud_ = dir + "cloud/";
  }
}

// Opening a saved game, for example, looks up "services.local.open". An absent key means normal
// answers, but an unknown value is logged and treated as a failure, so a typing mistake does not
// pass as success.
LocalGameServices::Mode LocalGameServices::ModeOf(const char* op) {
  const std::string key = std::string("services.local.") + op;
  if (!engine_.config().Has(key)) return Mode::Answer;
  const std::string& v = engine_.config().Get(key);
  if (v == "answer") return Mode::Answer;
  if (v == "fail") return Mode::Fail;
  if (v == "never") return Mode::Never;
  engine_.LogError("game services: " + key + " is '" + v + "', not answer, fail or never");
  return Mode::Fail;
}

// Traces the request in every mode, so a call that never gets an answer still shows in the trace.
// Posting keeps the callback from running inside the caller's own call.
void LocalGameServices::Answer(const char* call, const std::string& id, Mode mode,
                               std::function<void()> answer) {
  engine_.trace().Event("services", ",\"call\":" + JsonString(call) + ",\"id\":" + JsonString(id));
  if (mode == Mode::Never) return;
  engine_.Post(std::move(answer));
}

void LocalGameServices::TraceAnswer(const char* call, const std::string& id, bool success) {
  engine_.trace().Event("services", ",\"call\":" + JsonString(call) + ",\"id\":" + JsonString(id) +
                                        ",\"answer\":\"" + (success ? "success" : "failure") +
                                        "\"");
}

void LocalGameServices::Activate(const GameServicesConfig& config) {
  active_ = true;
  savedGames_ = config.savedGames;
  engine_.trace().Event("services",
                        std::string(",\"call\":\"Activate\",\"id\":\"\",\"savedGames\":") +
                            (config.savedGames ? "true" : "false"));
}

void LocalGameServices::Authenticate(SignedIn answer) {
  Mode mode = ModeOf("signIn");
  if (!active_) {
    engine_.LogError("game services: sign-in before the client was activated");
    // A client configured to stay silent stays silent here too; only a would-be success becomes a
    // failure.
    mode = mode == Mode::Never ? mode : Mode::Fail;
  }
  Answer("Authenticate", "", mode, [this, mode, answer = std::move(answer)] {
    const bool ok = mode == Mode::Answer;
    // Set before the callback runs, so code inside it already sees the signed-in state.
    if (ok) authenticated_ = true;
    TraceAnswer("Authenticate", "", ok);
    if (answer) answer(ok);
  });
}

// The name becomes a file name inside the cloud folder, so separators are refused, and the ban on
// a leading dot rules out "." and "..". "slot.1" passes; ".slot" and "a/b" do not. The conflict
// suffix is refused anywhere in the name, because such a name could collide with another game's
// rival copy.
bool LocalGameServices::ValidName(const std::string& name) const {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return name.find(kConflictSuffix) == std::string::npos;
}

// The return value tells whether the lookup worked, and `exists` whether a record was found, so a
// game that was never saved gives true with `exists` false. After a false return `out` may be
// partly filled and must not be used.
bool LocalGameServices::Load(const std::string& file, Stored& out, bool& exists) {
  exists = false;
  if (cloud_.empty()) {
    auto it = memory_.find(file);
    if (it == memory_.end()) return true;
    exists = true;
    out = it->second;
    return true;
  }
  std::string bytes, error;
  // The extra 4096 bytes leave room for the description line; the exact limit on the data is
  // applied after the split.
  switch (ReadWholeFile(cloud_ + file, kMaxSavedGameBytes + 4096, bytes, error)) {
    case ReadResult::Missing:
      return true;
    case ReadResult::Ok:
      break;
    default:
      engine_.LogError("game services: " + error);
      return false;
  }
  // The JSON writer escapes line breaks inside strings, so the first raw newline always ends the
  // description line, even for a description of several lines. Everything after it is data and may
  // contain newlines of its own.
  const size_t eol = bytes.find('\n');
  try {
    if (eol == std::string::npos) throw std::runtime_error("no description line");
    auto meta = nlohmann::json::parse(bytes.substr(0, eol));
    out.description = meta.at("description").get<std::string>();
    out.playedTimeMs = meta.at("playedTimeMs").get<int64_t>();
    if (out.playedTimeMs < 0) throw std::runtime_error("a negative played time");
  } catch (const std::exception& ex) {
    engine_.LogError("game services: the saved game " + cloud_ + file +
                     " is damaged: " + ex.what());
    return false;
  }
  out.data = bytes.substr(eol + 1);
  if (out.data.size() > kMaxSavedGameBytes) {
    engine_.LogError("game services: the saved game " + cloud_ + file + " is too large");
    return false;
  }
  exists = true;
  return true;
}

bool LocalGameServices::Store(const std::string& file, const Stored& s) {
  if (cloud_.empty()) {
    memory_[file] = s;
    return true;
  }
  std::error_code ec;
  // The error code form doesn't throw, and its result needs no check: if the folder is absent, the
  // write below fails and logs the reason.
  std::filesystem::create_directories(cloud_, ec);
  nlohmann::json meta = {{"description", s.description}, {"playedTimeMs", s.playedTimeMs}};
  std::string error;
  if (!WriteFileAtomic(cloud_ + file, meta.dump() + "\n" + s.data, error)) {
    engine_.LogError("game services: " + error);
    return false;
  }
  return true;
}

void LocalGameServices::Remove(const std::string& file) {
  if (cloud_.empty()) {
    memory_.erase(file);
    return;
  }
  std::remove((cloud_ + file).c_str());
}

void LocalGameServices::OpenSavedGame(const std::string& name, Opened answer) {
  Mode mode = ModeOf("open");
  // Only a request that would succeed is checked; one set to fail or stay silent keeps its mode.
  if (mode == Mode::Answer && !(active_ && savedGames_)) {
    engine_.LogError("game services: saved games are not enabled");
    mode = Mode::Fail;
  }
  if (mode == Mode::Answer && !ValidName(name)) {
    engine_.LogError("game services: refused the saved-game name '" + name + "'");
    mode = Mode::Fail;
  }
  // Loading waits until the answer runs, so it sees commits made after the open was requested. A
  // name with no record opens successfully as a new game.
  Answer("OpenSavedGame", name, mode, [this, mode, name, answer = std::move(answer)] {
    SavedGame game;
    game.name = name;
    bool ok = mode == Mode::Answer;
    if (ok) {
      Stored main, other;
      bool hasMain = false, hasOther = false;
      // Both copies must be readable. A damaged rival fails the open instead of being dropped,
      // since it might hold the longer play.
      ok = Load(name, main, hasMain) && Load(name + kConflictSuffix, other, hasOther);
      if (ok && hasOther) {
        // The conflict is resolved now: the longest played time wins.
        if (!hasMain || other.playedTimeMs > main.playedTimeMs) {
          // With 5000 ms in the main copy, a rival of 7000 replaces it, while one of 5000 loses,
          // because a tie keeps the main copy.
          main = other;
          hasMain = true;
        }
        // Storing comes before removing: a crash between the two leaves two equal copies, and the
        // next open settles them the same way. In the other order the winning data could be lost.
        ok = Store(name, main);
        if (ok) Remove(name + kConflictSuffix);
      }
      if (ok && hasMain) {
        game.description = main.description;
        game.playedTimeMs = main.playedTimeMs;
      }
      if (ok) {
        game.openId = nextOpen_++;
        // Overwrites the id of an earlier open of the same name, so a handle from that earlier
        // open is refused from now on.
        open_[name] = game.openId;
      }
    }
    TraceAnswer("OpenSavedGame", name, ok);
    if (answer) answer(ok ? SavedGameStatus::Success : SavedGameStatus::Failure, game);
  });
}

void LocalGameServices::ReadSavedGame(const SavedGame& game, DataRead answer) {
  Mode mode = ModeOf("read");
  auto it = open_.find(game.name);
  // An id of 0 marks a handle that is not open. The check is made at the call, so closing the game
  // afterwards does not fail a read already accepted.
  if (mode == Mode::Answer &&
      (game.openId == 0 || it == open_.end() || it->second != game.openId)) {
    engine_.LogError("game services: read of a saved game that is not open: '" + game.name + "'");
    mode = Mode::Fail;
  }
  Answer("ReadSavedGame", game.name, mode,
         [this, mode, name = game.name, answer = std::move(answer)] {
           Stored s;
           bool exists = false;
           // The data is fetched when the answer runs, so a commit stored in between is what the
           // caller receives. A new game with no record yet reads as success with empty data.
           const bool ok = mode == Mode::Answer && Load(name, s, exists);
           TraceAnswer("ReadSavedGame", name, ok);
           if (answer)
             answer(ok ? SavedGameStatus::Success : SavedGameStatus::Failure, ok ? s.data : "");
         });
}

void LocalGameServices::CommitSavedGame(const SavedGame& game, const std::string& data,
                                        const std::string& description, int64_t playedTimeMs,
                                        Written answer) {
  Mode mode = ModeOf("commit");
  auto it = open_.find(game.name);
  if (mode == Mode::Answer &&
      (game.openId == 0 || it == open_.end() || it->second != game.openId)) {
    engine_.LogError("game services: commit to a saved game that is not open: '" + game.name + "'");
    mode = Mode::Fail;
  }
  // Load rejects records that break these same limits, so accepting one here would store a game
  // that could not be opened again.
  if (mode == Mode::Answer && (data.size() > kMaxSavedGameBytes || playedTimeMs < 0)) {
    engine_.LogError("game services: refused a commit of " + std::to_string(data.size()) +
                     " bytes to '" + game.name + "'");
    mode = Mode::Fail;
  }
  // The commit is taken now; its answer comes later. A commit closes the open game.
  Stored s{description, playedTimeMs, data};
  bool stored = false;
  // Silent mode still stores the data and closes the game; only the answer is lost. A refused
  // commit leaves the game open, but once a store is attempted the game is closed even if writing
  // fails.
  if (mode != Mode::Fail) {
    stored = Store(game.name, s);
    open_.erase(game.name);
  }
  Answer("CommitSavedGame", game.name, mode, [this, stored, game, s, answer = std::move(answer)] {
    SavedGame written = game;
    written.description = s.description;
    written.playedTimeMs = s.playedTimeMs;
    // The returned handle is closed, so the caller must open the game again before another read or
    // commit.
    written.openId = 0;
    TraceAnswer("CommitSavedGame", game.name, stored);
    if (answer) answer(stored ? SavedGameStatus::Success : SavedGameStatus::Failure, written);
  });
}

// Has no callback, so a refusal shows only in the log. In both the fail and silent modes it leaves
// the record and the open entry as they are.
void LocalGameServices::DeleteSavedGame(const SavedGame& game) {
  Mode mode = ModeOf("delete");
  auto it = open_.find(game.name);
  engine_.trace().Event("services",
                        ",\"call\":\"DeleteSavedGame\",\"id\":" + JsonString(game.name));
  if (mode != Mode::Answer) return;
  if (game.openId == 0 || it == open_.end() || it->second != game.openId) {
    engine_.LogError("game services: delete of a saved game that is not open: '" + game.name + "'");
    return;
  }
  open_.erase(it);
  Remove(game.name);
}

// Rebuilds the page from the whole log, which is opened for appending and so also carries entries
// from earlier runs. `call` selects the kind of line and `valueKey` the number to compare.
void LocalGameServices::ShowPage(const char* file, const char* title, const char* call,
                                 const char* valueKey) {
  engine_.trace().Event("services", ",\"call\":\"Show\",\"id\":" + JsonString(title));
  if (path_.empty()) {
    engine_.LogError(std::string("game services: no data folder for the ") + title + " page");
    return;
  }
  // The best value of every identifier, in the order first recorded.
  std::vector<std::pair<std::string, double>> best;
  std::ifstream in(path_);
  for (std::string line; std::getline(in, line);) {
    try {
      auto j = nlohmann::json::parse(line);
      if (j.at("call").get<std::string>() != call) continue;
      const std::string id = j.at("id").get<std::string>();
      const double v = j.at(valueKey).get<double>();
      auto it =
          std::find_if(best.begin(), best.end(), [&](const auto& p) { return p.first == id; });
      // Scores of 10, 30 and 20 for one identifier leave a single row with 30.
      if (it == best.end())
        best.emplace_back(id, v);
      else if (v > it->second)
        it->second = v;
    } catch (const std::exception&) {
      // A damaged line is skipped.
    }
  }
  std::ostringstream page;
  page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << title
       << "</title></head><body>\n<h1>" << title << "</h1>\n";
  // The table is opened and closed under the same condition, so an empty page has no stray tags.
  if (best.empty())
    page << "<p>Nothing recorded yet.</p>\n";
  else
    page << "<table>\n";
  for (const auto& [id, v] : best)
    page << "<tr><td>" << HtmlEscape(id) << "</td><td>" << FormatNumber(v, "0.###")
         << "</td></tr>\n";
  if (!best.empty()) page << "</table>\n";
  page << "</body></html>\n";
  const std::string out = PersistentDataPath(engine_) + file;
  std::string error;
  if (!WriteFileAtomic(out, page.str(), error)) {
    engine_.LogError("game services: " + error);
    return;
  }
  engine_.app().OpenURL("file://" + out);
}

void LocalGameServices::ShowAchievementsUI() {
  // The last two arguments must match the call name and key that ReportProgress passes to Record,
  // or no line is selected.
  ShowPage("achievements.html", "Achievements", "ReportProgress", "progress");
}

void LocalGameServices::ShowLeaderboardUI() {
  // Tied in the same way to the names ReportScore records.
  ShowPage("leaderboards.html", "Leaderboards", "ReportScore", "score");
}

// Keeps the call in memory and in the trace first, so both have it even if the log can't be
// written. Having no data folder counts as success. `valueJson` is inserted without quoting, so it
// must already be valid JSON.
bool LocalGameServices::Record(const char* call, const std::string& id, const char* valueKey,
                               const std::string& valueJson, double value) {
  calls_.push_back({call, id, value});
  std::string fields = ",\"call\":" + JsonString(call) + ",\"id\":" + JsonString(id) + ",\"" +
                       valueKey + "\":" + valueJson;
  engine_.trace().Event("services", fields);
  if (path_.empty()) return true;
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  // `fields` starts with a comma because the trace appends it to an event; dropping that character
  // and adding braces makes it a complete JSON object.
  out << "{" << fields.substr(1) << "}\n";
  // Buffered output may fail only when flushed, so the stream is tested after this.
  out.flush();
  if (!out) {
    engine_.LogError("game services: " + path_ + " can't be written");
    return false;
  }
  return true;
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double progress,
                                       Done done) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. Exactly
  // 0 and exactly 100 are accepted.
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

// The log gets the integer's exact digits, while the copy kept in memory is a double, which is
// exact only up to 2^53 in size.
void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId, Done done) {
  bool ok = Record("ReportScore", leaderboardId, "score", std::to_string(score),
                   static_cast<double>(score));
  if (done) done(ok);
}

// There is no callback, so a failed write is only logged.
void LocalGameServices::IncrementEvent(const std::string& eventId, uint32_t steps) {
  Record("IncrementEvent", eventId, "steps", std::to_string(steps), static_cast<double>(steps));
}

// Creates the local service on first use, unless SetGameServices has already supplied one.
GameServices& Services(Engine& e) {
  auto& slot = e.Ext<ServicesSlot>();
  if (!slot.services) slot.services = std::make_unique<LocalGameServices>(e);
  return *slot.services;
}

// Destroys the previous service, so references obtained from Services before this call are no
// longer valid. Passing null makes the next Services call create a fresh local one.
void SetGameServices(Engine& e, std::unique_ptr<GameServices> services) {
  e.Ext<ServicesSlot>().services = std::move(services);
}

}  // namespace engine
