// The advertising client: started once with the app's identifier, it serves interstitial units
// (one client per unit) and one rewarded-video client shared by every scene of the process.
//
// Ownership: each engine instance owns its client (its extension slot, made on first use by
// Ads()). The battle and the menus hold their unit clients by shared pointer; the client keeps
// only weak ones, so an answer for a unit client that is gone reaches nothing.
//
// Every answer comes on the main loop in a later frame, never inside the call that asked: a
// load answers "loaded" or "failed to load" (as the launch setting `adLoads` says: "succeed"
// and "fail" answer in the next frame, "late" answers loaded after `kLateLoadSeconds` of real
// time); a shown ad plays as a full-screen overlay above every scene from the next frame on. The
// overlay survives scene loads, takes the input while it shows (the game sees no touch, mouse
// or key) and counts unscaled time, so it plays while the game's time is frozen. When its time
// is over it closes; a rewarded video then calls the reward handlers whose owner is alive.
//
// The trace shows every step as the kind "ad":
//   {"e":"ad","call":"start","app":"..."}
//   {"e":"ad","call":"load","kind":"rewarded","unit":"..."}     and "loaded", "failedToLoad"
//   {"e":"ad","call":"show","kind":"interstitial","unit":"..."}  the request
//   {"e":"ad","call":"overlay","kind":"interstitial","unit":"..."}  the overlay opens
//   {"e":"ad","call":"closed","kind":"rewarded","unit":"..."}
//   {"e":"ad","call":"reward","unit":"...","handlers":1}         handlers called
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

class Engine;
class AdClient;

// The layer of the overlay: only the overlay's own camera draws it.
inline constexpr int kLayerAdOverlay = 31;

enum class AdLoadMode { Succeed, Fail, Late };
// "succeed", "fail" or "late"; false for anything else.
bool ParseAdLoadMode(std::string_view text, AdLoadMode& mode);

// A default ad request.
struct AdRequest {};

// What a rewarded video grants (the game reads neither field).
struct AdReward {
  std::string type = "reward";
  double amount = 1.0;
};

enum class AdKind { Interstitial, Rewarded };

// One ad at a time: loaded by a request, shown once, then loaded again by a new request.
class AdUnit : public std::enable_shared_from_this<AdUnit> {
 public:
  AdUnit(AdClient& client, AdKind kind, std::string unitId);
  virtual ~AdUnit() = default;
  AdUnit(const AdUnit&) = delete;
  AdUnit& operator=(const AdUnit&) = delete;

  AdKind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }
  bool IsLoaded() const { return loaded_; }
  bool IsLoading() const { return loading_; }
  // Shows the loaded ad (from the next frame on) and uses it up; false (logged) when none is
  // loaded, or when the client was never started.
  bool Show();

 protected:
  // Asks for an ad of `unitId`; a request still on its way is dropped for the new one.
  void Request(const std::string& unitId);
  AdClient& client_;

 private:
  friend class AdClient;
  AdKind kind_;
  std::string unitId_;
  bool loaded_ = false;
  bool loading_ = false;
  uint64_t request_ = 0;  // the request whose answer counts
};

class InterstitialAd : public AdUnit {
 public:
  InterstitialAd(AdClient& client, std::string unitId)
      : AdUnit(client, AdKind::Interstitial, std::move(unitId)) {}
  void LoadAd(const AdRequest& request);
};

// The one rewarded-video client of the process; it loads for whichever unit asked last.
class RewardedAd : public AdUnit {
 public:
  using Handler = std::function<void(const RewardedAd& sender, const AdReward& reward)>;
  explicit RewardedAd(AdClient& client) : AdUnit(client, AdKind::Rewarded, "") {}
  void LoadAd(const AdRequest& request, const std::string& unitId);
  // A reward reaches `handler` while `owner` is alive; a gone owner's handler is never called.
  // The ad does not keep the owner: an owner that holds the ad (and so its own handler) goes
  // when the rest of the game lets it go.
  void AddRewardHandler(Handle<Component> owner, Handler handler);
  // Removes every handler of `owner`.
  void RemoveRewardHandlers(const Component* owner);
  size_t handlerCount() const { return handlers_.size(); }

 private:
  friend class AdClient;
  void GiveReward();
  struct Entry {
    std::weak_ptr<Component> owner;
    const Component* key = nullptr;  // for the removal by owner
    Handler handler;
    bool alive() const;
  };
  std::vector<Entry> handlers_;
};

class AdClient {
 public:
  // Real seconds a "late" load takes to answer.
  static constexpr float kLateLoadSeconds = 3.0f;
  // Real seconds an ad plays.
  static constexpr float kInterstitialSeconds = 3.0f;
  static constexpr float kRewardedSeconds = 5.0f;

  explicit AdClient(Engine& e);
  ~AdClient();
  AdClient(const AdClient&) = delete;
  AdClient& operator=(const AdClient&) = delete;

  // Starts the client with the app's identifier unless it runs already; true when it started
  // now. The first start of a process wins: a later one changes nothing.
  bool StartIfNotStarted(const std::string& appId);
  bool started() const { return started_; }
  const std::string& appId() const { return appId_; }

  AdLoadMode loadMode() const { return mode_; }
  void SetLoadMode(AdLoadMode mode) { mode_ = mode; }

  // A client for an interstitial unit.
  std::shared_ptr<InterstitialAd> NewInterstitial(const std::string& unitId);
  // The shared rewarded-video client.
  const std::shared_ptr<RewardedAd>& Rewarded() const { return rewarded_; }

  // An ad is showing, or waits to show.
  bool showing() const { return !shows_.empty(); }
  // The ad showing now (its overlay is up); null when none.
  const AdUnit* overlayUnit() const;

  // The client's frame: answers that are due, the overlay's time. Its own object calls it
  // each frame (step 4); that object survives scene loads.
  void Tick();
  const Handle<GameObject>& object() const { return object_; }

 private:
  friend class AdUnit;
  friend class RewardedAd;
  struct Answer {
    std::weak_ptr<AdUnit> unit;
    uint64_t request = 0;
    bool loaded = false;
    uint64_t askedFrame = 0;
    double due = 0.0;  // unscaled time
  };
  struct ShowEntry {
    std::weak_ptr<AdUnit> unit;
    AdKind kind = AdKind::Interstitial;
    std::string unitId;
    uint64_t askedFrame = 0;
    float left = 0.0f;  // seconds still to play once the overlay is up
    bool open = false;
  };
  void Load(AdUnit& unit, const std::string& unitId);
  bool ShowUnit(AdUnit& unit);
  void TraceAd(const char* call, AdKind kind, const std::string& unit,
               const std::string& more = "");
  void EnsureObject();
  void OpenOverlay(ShowEntry& s);
  void CloseOverlay();
  void SetCountdown(float left);

  Engine& engine_;
  bool started_ = false;
  std::string appId_;
  AdLoadMode mode_ = AdLoadMode::Succeed;
  std::shared_ptr<RewardedAd> rewarded_;
  std::vector<Answer> answers_;
  std::deque<ShowEntry> shows_;
  uint64_t nextRequest_ = 1;
  Handle<GameObject> object_;   // the client's own object (survives scene loads)
  Handle<GameObject> overlay_;  // the overlay while an ad shows
  Handle<Component> countdown_;
  int shownSeconds_ = -1;
};

// The advertising client of the engine instance.
AdClient& Ads(Engine& e);

}  // namespace engine
