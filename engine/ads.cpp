#include "engine/ads.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/value.h"

namespace engine {

namespace {

const char* KindName(AdKind kind) {
  return kind == AdKind::Rewarded ? "rewarded" : "interstitial";
}

// The client's own object: it runs the client's frame.
class AdDriver : public Behaviour {
  RANDEF_COMPONENT(AdDriver, Behaviour)
 public:
  void Update() override {
    AdClient& client = Ads(*engine());
    // A client made again (the engine's state reset) has its own object.
    if (Same(client.object(), &gameObject())) {
      client.Tick();
    } else {
      engine()->Destroy(&gameObject());
    }
  }
};

// The overlay's look, in screen pixels (its camera draws one unit as one pixel).
constexpr float kTitleY = 160.0f;
constexpr float kUnitY = 60.0f;
constexpr float kCountdownY = -220.0f;
constexpr int kOverlayDepth = 1000;

Text& OverlayText(Engine& e, GameObject& parent, const char* name, float y, float size,
                  Color color) {
  auto o = e.CreateObject(name, &parent);
  // Each overlay object gets the layer itself, because the overlay camera's mask admits no other
  // layer.
  o->SetLayer(kLayerAdOverlay);
  o->transform().SetLocalPosition({0.0f, y, 0.0f});
  auto& t = o->AddComponent<Text>();
  t.fontSize = size;
  t.color = color;
  t.sortingOrder = 1;
  return t;
}

}  // namespace

// The match is exact, so "Late" is refused. A refused text leaves `mode` as it was, and the caller
// picks the fallback.
bool ParseAdLoadMode(std::string_view text, AdLoadMode& mode) {
  if (text == "succeed") {
    mode = AdLoadMode::Succeed;
  } else if (text == "fail") {
    mode = AdLoadMode::Fail;
  } else if (text == "late") {
    mode = AdLoadMode::Late;
  } else {
    return false;
  }
  return true;
}

// ---- unit clients ----

AdUnit::AdUnit(AdClient& client, AdKind kind, std::string unitId)
    : client_(client), kind_(kind), unitId_(std::move(unitId)) {}

bool AdUnit::Show() {
  return client_.ShowUnit(*this);
}

void AdUnit::Request(const std::string& unitId) {
  client_.Load(*this, unitId);
}

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
  Request(unitId());
}

// The id comes with each load, and `AdClient::Load` stores it in the unit; until the first load
// `unitId()` is empty.
void RewardedAd::LoadAd(const AdRequest& /*request*/, const std::string& unitId) {
  Request(unitId);
}

void RewardedAd::AddRewardHandler(Handle<Component> owner, Handler handler) {
  if (!owner || !handler) return;
  // The raw pointer is there for `RemoveRewardHandlers` to compare and is not dereferenced. An
  // owner added twice has two entries, and both are called.
  handlers_.push_back({owner.shared(), owner.get(), std::move(handler)});
}

void RewardedAd::RemoveRewardHandlers(const Component* owner) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                 [owner](const Entry& h) { return h.key == owner; }),
                  handlers_.end());
}

void RewardedAd::GiveReward() {
  // Handlers of gone owners leave first; a handler may add or remove handlers.
  handlers_.erase(
      std::remove_if(handlers_.begin(), handlers_.end(), [](const Entry& h) { return !h.alive(); }),
      handlers_.end());
  // The loop runs over a copy, so a handler may change `handlers_` without breaking the iteration.
  // A handler added now waits for the next reward.
  const std::vector<Entry> now = handlers_;
  // Traced before the handlers run, so their consequences follow it in the trace.
  client_.TraceAd("reward", AdKind::Rewarded, unitId(),
                  ",\"handlers\":" + std::to_string(now.size()));
  const AdReward reward;
  // Asked again for each entry, since an earlier handler may have destroyed a later one's owner.
  for (const Entry& h : now)
    if (h.alive()) h.handler(*this, reward);
}

bool RewardedAd::Entry::alive() const {
  const std::shared_ptr<Component> o = owner.lock();
  // The lock alone is not enough: a component that is gone for the game can still be held by a
  // shared pointer.
  return o && !IsGone(*o);
}

// ---- the client ----

AdClient::AdClient(Engine& e) : engine_(e), rewarded_(std::make_shared<RewardedAd>(*this)) {
  if (!ParseAdLoadMode(e.options().adLoads, mode_)) {
    e.LogError("ads: the load setting '" + e.options().adLoads +
               "' is none of succeed, fail, late; loads succeed");
    mode_ = AdLoadMode::Succeed;
  }
}

AdClient::~AdClient() {
  // A client that goes while an ad waits or shows gives the input back.
  if (!shows_.empty()) engine_.input().SetBlocked(false);
}

bool AdClient::StartIfNotStarted(const std::string& appId) {
  if (started_) return false;
  started_ = true;
  appId_ = appId;
  engine_.trace().Event("ad", ",\"call\":\"start\",\"app\":" + JsonString(appId));
  EnsureObject();
  return true;
}

std::shared_ptr<InterstitialAd> AdClient::NewInterstitial(const std::string& unitId) {
  return std::make_shared<InterstitialAd>(*this, unitId);
}

// The lock ends with the return, so the pointer is good only while someone else holds the unit.
// Null also comes back for an open overlay whose unit is gone.
const AdUnit* AdClient::overlayUnit() const {
  if (shows_.empty() || !shows_.front().open) return nullptr;
  return shows_.front().unit.lock().get();
}

// `more` is appended as raw JSON after the unit, so it must bring its own leading comma, as in
// `,"handlers":1`.
void AdClient::TraceAd(const char* call, AdKind kind, const std::string& unit,
                       const std::string& more) {
  engine_.trace().Event("ad", std::string(",\"call\":\"") + call + "\",\"kind\":\"" +
                                  KindName(kind) + "\",\"unit\":" + JsonString(unit) + more);
}

void AdClient::EnsureObject() {
  if (object_) return;
  object_ = engine_.CreateObject("AdClient");
  object_->AddComponent<AdDriver>();
  // Without this a scene load would take the driver away, and queued answers and shows would stop
  // moving.
  engine_.DontDestroyOnLoad(object_.get());
}

void AdClient::Load(AdUnit& unit, const std::string& unitId) {
  if (!started_) {
    engine_.LogError("ads: a load of '" + unitId + "' before the client was started");
    return;
  }
  EnsureObject();
  unit.unitId_ = unitId;
  unit.loaded_ = false;
  unit.loading_ = true;
  // A new number makes older answers stale: after requests 1 and 2 of one unit, answer 1 finds
  // `request_` at 2 and `Tick` drops it.
  unit.request_ = nextRequest_++;
  TraceAd("load", unit.kind(), unitId);
  Answer a;
  a.unit = unit.weak_from_this();
  a.request = unit.request_;
  // The outcome is fixed when the load is asked, so a later `SetLoadMode` does not change answers
  // already queued.
  a.loaded = mode_ != AdLoadMode::Fail;
  a.askedFrame = engine_.frameCount();
  // Asked at 10.0 s, a late load is due at 13.0 s. The other modes are due at once, and
  // `askedFrame` alone holds them back to a later frame.
  a.due = static_cast<double>(engine_.unscaledTime()) +
          (mode_ == AdLoadMode::Late ? static_cast<double>(kLateLoadSeconds) : 0.0);
  answers_.push_back(std::move(a));
}

bool AdClient::ShowUnit(AdUnit& unit) {
  if (!started_ || !unit.loaded_) {
    engine_.Log(std::string("ads: no ") + KindName(unit.kind()) + " ad of '" + unit.unitId() +
                "' is loaded");
    return false;
  }
  EnsureObject();
  // Used up at the request, not at the closing, so a second `Show` without a new load returns
  // false.
  unit.loaded_ = false;
  TraceAd("show", unit.kind(), unit.unitId());
  ShowEntry s;
  s.unit = unit.weak_from_this();
  s.kind = unit.kind();
  s.unitId = unit.unitId();
  s.askedFrame = engine_.frameCount();
  s.left = unit.kind() == AdKind::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
  // An ad asked for while another plays joins the queue and opens after that one closes.
  shows_.push_back(std::move(s));
  // The input is the ad's from the next frame on.
  engine_.input().SetBlocked(true);
  return true;
}

void AdClient::Tick() {
  const uint64_t frame = engine_.frameCount();
  const double now = static_cast<double>(engine_.unscaledTime());

  // Load answers that are due, in the order they were asked.
  std::vector<Answer> due;
  // The predicate is true for answers that stay, so the due ones end up behind `split`, both
  // groups in their old order.
  auto split = std::stable_partition(answers_.begin(), answers_.end(), [&](const Answer& a) {
    return !(a.askedFrame < frame && a.due <= now + 1e-4);
  });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(answers_.end()));
  answers_.erase(split, answers_.end());
  for (const Answer& a : due) {
    auto unit = a.unit.lock();
    // A gone client, or a request that a newer one replaced: the answer reaches nothing.
    if (!unit || unit->request_ != a.request) continue;
    unit->loading_ = false;
    unit->loaded_ = a.loaded;
    TraceAd(a.loaded ? "loaded" : "failedToLoad", unit->kind(), unit->unitId());
  }

  // The ad that shows: it opens in a later frame than its request and plays in real time.
  if (shows_.empty()) return;
  ShowEntry& s = shows_.front();
  if (!s.open) {
    if (s.askedFrame >= frame) return;
    OpenOverlay(s);
    // No time is taken off in the opening tick; the countdown starts with the next one.
    return;
  }
  s.left -= engine_.unscaledDeltaTime();
  if (s.left > 1e-4f) {
    SetCountdown(s.left);
    return;
  }
  // Moved out before the pop, because `s` refers to the element that `pop_front` destroys.
  ShowEntry done = std::move(s);
  shows_.pop_front();
  CloseOverlay();
  TraceAd("closed", done.kind, done.unitId);
  // The input is released before the reward handlers run. A handler may show the next ad, which
  // blocks the input again, and a release after it would undo that block.
  if (shows_.empty()) engine_.input().SetBlocked(false);
  if (done.kind == AdKind::Rewarded) rewarded_->GiveReward();
}

void AdClient::OpenOverlay(ShowEntry& s) {
  s.open = true;
  TraceAd("overlay", s.kind, s.unitId);
  auto root = engine_.CreateObject("AdOverlay");
  root->SetLayer(kLayerAdOverlay);
  engine_.DontDestroyOnLoad(root.get());
  auto& camera = root->AddComponent<Camera>();
  camera.pixelsPerUnit = 1.0f;
  camera.depth = kOverlayDepth;
  camera.cullingMask = 1u << kLayerAdOverlay;
  camera.clear = false;
  auto back = engine_.CreateObject("AdBackground", root.get());
  back->SetLayer(kLayerAdOverlay);
  back->transform().SetLocalScale(
      {static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 1.0f});
  back->AddComponent<SpriteRenderer>().sprite = "ad_overlay";
  const Color white{1, 1, 1, 1};
  const Color grey{0.75f, 0.75f, 0.8f, 1};
  OverlayText(engine_, *root, "AdTitle", kTitleY, 64.0f, white)
      .SetText(s.kind == AdKind::Rewarded ? "보상형 광고" : "광고");
  OverlayText(engine_, *root, "AdUnit", kUnitY, 24.0f, grey).SetText(s.unitId);
  countdown_ =
      Handle<Component>(&OverlayText(engine_, *root, "AdCountdown", kCountdownY, 40.0f, white));
  overlay_ = root;
  // No countdown reaches -1, so the first `SetCountdown` is sure to write the text.
  shownSeconds_ = -1;
  SetCountdown(s.left);
}

void AdClient::SetCountdown(float left) {
  // Rounds up, so 2.5 s left shows 3. The small slack keeps a float sum such as 2.00005 at 2
  // instead of 3. The text is set only when the whole second changes.
  const int seconds = static_cast<int>(std::ceil(left - 1e-4f));
  if (seconds == shownSeconds_ || !countdown_) return;
  shownSeconds_ = seconds;
  static_cast<Text*>(countdown_.get())->SetText(std::to_string(seconds) + "초 후 닫힙니다");
}

void AdClient::CloseOverlay() {
  // Destroyed at once, so the overlay is down before `Tick` traces the closing and calls reward
  // handlers.
  if (overlay_) engine_.DestroyImmediate(overlay_.get());
  overlay_.reset();
  countdown_.reset();
}

AdClient& Ads(Engine& e) {
  struct Slot {
    std::unique_ptr<AdClient> client;
  };
  auto& slot = e.Ext<Slot>();
  if (!slot.client) slot.client = std::make_unique<AdClient>(e);
  return *slot.client;
}

}  // namespace engine
