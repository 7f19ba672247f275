// The engine instance: one holds all engine state, so two game instances (the two players of a
// room, in a test) can run side by side in one process.
//
// A frame runs in one fixed order:
//  1. input: the backend's touches, mouse and keys become this frame's input state;
//  2. Start of behaviours enabled since the last frame (Awake/OnEnable already ran inside
//     Instantiate, AddComponent or SetActive);
//  3. physics: collider positions are synced, trigger enter/exit/stay are reported;
//  4. Update of every active and enabled behaviour, in creation order;
//  5. HTTP requests are polled; routines whose wait is over, in the order they went to
//     sleep; then the answers that platform clients posted in earlier frames (Post), in the
//     order they were posted;
//  6. animation: states advance by scaled time x "Speed"; events fire by name;
//  7. network: streams are written (owner) or read (others) on network ticks; queued remote
//     calls run;
//  8. LateUpdate; then the destroy queue is flushed (OnDisable/OnDestroy run, objects leave
//     the scene); then a pending scene load happens;
//  9. the renderer and audio backends read the scene; the trace is flushed.
// Game time during frame f is the sum of the scaled frame times of frames 0 to f - 1, so
// frame 0 runs at time 0 and, at the fixed 1/30 s step, frame 3 at 0.1.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/trace.h"

namespace engine {

class Physics2D;
class AnimationSystem;
class RenderWorld;
class AudioSystem;
class Input;
class Prefs;
class Network;
class AppServices;
class Config;
class Http;

struct EngineOptions {
  uint64_t seed = 1;
  std::string dataDir;              // the user's data folder; empty: none (nothing stored)
  std::string platform = "phone";   // "phone" or "desktop"
  std::string version = "1.0.0";    // the app version
  std::string adLoads = "succeed";  // ad loads: "succeed", "fail" or "late" (engine/ads.h)
};

// A load in progress (asynchronous scene loading).
struct AsyncOperation {
  std::string scene;
  float progress = 0.0f;  // 0.9 once ready while activation is held; 1 when done
  bool allowSceneActivation = true;
  bool isDone = false;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineOptions& options() const { return options_; }

  // ---- time ----
  float time() const { return static_cast<float>(time_); }
  double timeExact() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  uint64_t frameCount() const { return frame_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
  static constexpr float kFixedStep = 1.0f / 30.0f;

  // ---- the frame ----
  void Step(float unscaledDt);
  void StepFixed(int frames = 1) {
    for (int i = 0; i < frames; ++i) Step(kFixedStep);
  }
  bool quitRequested() const { return quit_; }
  void Quit() { quit_ = true; }

  // ---- objects ----
  // A new empty object in the scene.
  Handle<GameObject> CreateObject(std::string name, GameObject* parent = nullptr);
  // Adopts an object built outside the scene (and its children) into the scene: used by
  // scene builders; runs Awake/OnEnable as for a copy.
  Handle<GameObject> Adopt(std::shared_ptr<GameObject> root, GameObject* parent = nullptr,
                           bool worldPositionStays = false);
  // Deep-copies a template (or a live object) with every component's fields. Handles that
  // point inside the copied hierarchy point into the copy; shared records are cloned. The
  // root is placed at `position`/`rotation` in world space (under `parent` when given).
  // Awake/OnEnable of the copy run inside this call.
  Handle<GameObject> Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                 GameObject* parent = nullptr);
  // As above, keeping the original's local position and rotation, under `parent`.
  Handle<GameObject> Instantiate(const GameObject& original, GameObject* parent = nullptr);
  // Copies the object that holds `c` and returns the same component of the copy.
  template <class T>
  Handle<T> Instantiate(const T& c, Vec3 position, Quat rotation, GameObject* parent = nullptr) {
    auto root = Instantiate(c.gameObject(), position, rotation, parent);
    return Handle<T>(static_cast<T*>(CorrespondingComponent(c, *root)));
  }
  // Destroyed at the end of this frame (after `delay` seconds of game time when given).
  void Destroy(GameObject* o, float delay = 0.0f);
  void Destroy(const Handle<GameObject>& o, float delay = 0.0f) { Destroy(o.get(), delay); }
  // Removes the component at the end of this frame.
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* o);
  void DontDestroyOnLoad(GameObject* o);
  // The first active object with this name, in creation order; null when there is none.
  GameObject* Find(std::string_view name) const;
  GameObject* FindIncludingInactive(std::string_view name) const;
  std::vector<GameObject*> FindAll(std::string_view name) const;
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (auto& o : objects_)
      if (!o->destroyed() && (includeInactive || o->activeInHierarchy()))
        if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> r;
    for (auto& o : objects_)
      if (!o->destroyed() && (includeInactive || o->activeInHierarchy()))
        for (T* c : o->GetComponents<T>()) r.push_back(c);
    return r;
  }

  // ---- templates: objects outside any scene, by name ----
  // Makes a new template object (it runs no callbacks and is in no scene).
  static std::shared_ptr<GameObject> NewTemplate(std::string name);
  // A new template deep-copied from `original` as Instantiate copies (handles inside the
  // hierarchy point into the copy, shared records cloned), its root named `name`; it runs no
  // callbacks and is in no scene.
  static std::shared_ptr<GameObject> CopyTemplate(const GameObject& original, std::string name);
  void RegisterTemplate(std::string name, std::shared_ptr<GameObject> t);
  // Null when there is none.
  GameObject* GetTemplate(std::string_view name) const;
  const std::map<std::string, std::shared_ptr<GameObject>, std::less<>>& templates() const {
    return templates_;
  }

  // ---- calls by name ----
  // Calls `method` on every behaviour of `o` that has it. An unknown method or arguments
  // that don't fit log a clear error and return false; nothing throws. `via` names the
  // caller kind in the trace ("event", "button", "rpc", "script", "slider").
  bool CallMethod(GameObject& o, std::string_view method, std::span<const Value> args = {},
                  std::string_view via = "call");
  bool CallMethod(Component& c, std::string_view method, std::span<const Value> args = {},
                  std::string_view via = "call");

  // ---- scenes ----
  using SceneBuilder = std::function<void(Engine&)>;
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // The registered scenes' names, in alphabetical order.
  std::vector<std::string> SceneNames() const;
  // Loads at the end of this frame; the old scene's objects are destroyed except those
  // marked to survive. An unknown name logs an error and loads nothing.
  void LoadScene(std::string_view name);
  // Loads over the next frames; while allowSceneActivation is false it holds at 0.9.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Loads now (for tests and start-up).
  void LoadSceneNow(std::string_view name);
  const std::string& activeScene() const { return activeScene_; }

  // ---- subsystems ----
  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return random_; }
  Trace& trace() { return trace_; }
  Physics2D& physics() { return *physics_; }
  AnimationSystem& animation() { return *animation_; }
  RenderWorld& render() { return *render_; }
  AudioSystem& audio() { return *audio_; }
  Input& input() { return *input_; }
  Prefs& prefs() { return *prefs_; }
  Network& network() { return *network_; }
  AppServices& app() { return *app_; }
  Config& config() { return *config_; }
  // The HTTP client, made on first use; its requests are polled in step 5 of every frame.
  Http& http();

  // A diagnostic log line (trace and standard error when verbose).
  void Log(std::string_view text);
  void LogError(std::string_view text);
  void SetVerbose(bool v) { verbose_ = v; }

  // ---- state that hangs off the instance (the game's shared state) ----
  // Each type has a fixed slot, numbered on its first use in the process.
  template <class T>
  T& Ext() {
    const size_t i = ExtSlot<T>();
    if (i >= ext_.size()) ext_.resize(i + 1);
    auto& slot = ext_[i];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  bool HasExt() const {
    const size_t i = ExtSlot<T>();
    return i < ext_.size() && ext_[i] != nullptr;
  }
  void ResetExt() { ext_.clear(); }

  // ---- answers of platform clients ----
  // Runs `f` on the main loop in step 5 of a later frame: the first frame after this one whose
  // unscaled time is at least `delaySeconds` past the time of this frame. Posts are dropped
  // with the engine.
  void Post(std::function<void()> f, float delaySeconds = 0.0f);

  // Hooks run after step 9 (window presentation, screenshots).
  void AddPresentHook(std::function<void(Engine&)> hook) {
    presentHooks_.push_back(std::move(hook));
  }

  // ---- used by objects and components ----
  void OnComponentAttached(Component& c);
  void OnActiveChanged(GameObject& o, bool nowActiveInHierarchy);
  void OnBehaviourEnabled(Behaviour& b, bool enabled);
  void RemoveComponentNow(Component& c);
  Component* CorrespondingComponent(const Component& original, GameObject& copyRoot) const;

 private:
  void Register(GameObject& o, GameObject* parentInScene);
  void AwakeTree(GameObject& o);
  void EnableBehaviour(Behaviour& b);
  void DisableBehaviour(Behaviour& b);
  void DropFromList(Behaviour& b);
  void DestroyNow(GameObject& o, bool traceIt);
  void FlushDestroyQueue();
  void CompactLists();
  void DoLoadScene(const std::string& name);
  Handle<GameObject> InstantiateImpl(const GameObject& original, Vec3 position, Quat rotation,
                                     GameObject* parent, bool world);
  void RunStarts();

  EngineOptions options_;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float deltaTime_ = kFixedStep;
  float unscaledDeltaTime_ = kFixedStep;
  float timeScale_ = 1.0f;
  uint64_t frame_ = 0;
  bool quit_ = false;
  bool verbose_ = false;

  Random random_;
  Trace trace_;
  Scheduler scheduler_;
  std::unique_ptr<Physics2D> physics_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<RenderWorld> render_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Network> network_;
  std::unique_ptr<AppServices> app_;
  std::unique_ptr<Config> config_;
  std::unique_ptr<Http> http_;

  std::vector<std::shared_ptr<GameObject>> objects_;  // creation order
  std::vector<Behaviour*> behaviours_;                // creation order; null when gone
  std::vector<Behaviour*> pendingStart_;
  struct Pending {
    std::shared_ptr<GameObject> object;
    double at;
  };
  std::vector<Pending> destroyQueue_;
  std::vector<std::shared_ptr<GameObject>> componentDestroyQueue_;
  std::vector<Component*> componentDestroyTargets_;
  bool needsCompact_ = false;
  uint64_t nextObjectId_ = 1;
  uint64_t nextBehaviourOrder_ = 1;

  std::map<std::string, std::shared_ptr<GameObject>, std::less<>> templates_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::shared_ptr<AsyncOperation> asyncLoad_;
  int asyncFrames_ = 0;

  template <class T>
  static size_t ExtSlot() {
    static const size_t slot = nextExtSlot_.fetch_add(1);
    return slot;
  }
  static inline std::atomic<size_t> nextExtSlot_{0};
  std::vector<std::shared_ptr<void>> ext_;
  std::vector<std::function<void(Engine&)>> presentHooks_;
  struct Posted {
    uint64_t frame;
    double due;  // unscaled time
    std::function<void()> f;
  };
  std::vector<Posted> posted_;
  void RunPosted();
};

}  // namespace engine
