/*
 * Runs the game's world: it owns the objects, the list of behaviours and the systems, and Step
 * moves them on by one frame. Objects are created, adopted or copied, then registered; Start waits
 * in pendingStart_ for RunStarts, and updates reach only behaviours that are started and enabled.
 * Removal only nulls list entries or marks objects destroyed, and CompactLists clears them out
 * later, so Step's loops can run on while callbacks remove things. Destroy and LoadScene are
 * queued for the end of the frame; DestroyImmediate and LoadSceneNow act at once.
 */
#include "engine/engine.h"

#include <algorithm>
#include <iostream>
#include <unordered_map>

#include "engine/animation.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/config.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/network.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/render.h"

namespace engine {

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      trace_(*this),
      scheduler_(*this),
      physics_(std::make_unique<Physics2D>(*this)),
      animation_(std::make_unique<AnimationSystem>(*this)),
      render_(std::make_unique<RenderWorld>(*this)),
      audio_(std::make_unique<AudioSystem>(*this)),
      input_(std::make_unique<Input>()),
      prefs_(std::make_unique<Prefs>(
          options_.dataDir.empty() ? std::string() : options_.dataDir + "/prefs.ini",
          [this](std::string_view text) { LogError(text); })),
      network_(std::make_unique<Network>(*this)),
      app_(std::make_unique<AppServices>(*this)),
      config_(std::make_unique<Config>()) {}

// The client is created on first use, and Step polls it only once it exists.
Http& Engine::http() {
  if (!http_) http_ = std::make_unique<Http>();
  return *http_;
}

Engine::~Engine() {
  // Objects go without callbacks; routines first, since their frames may hold handles.
  scheduler_.Clear();
  posted_.clear();
  animation_->DetachAll();
  for (auto& o : objects_) {
    o->engine_ = nullptr;
    for (auto& c : o->components_) DropHandles(*c);
  }
  // Templates hold handles too (a pickup's own body, a piece's own children): dropped here, so
  // that no template keeps itself alive once the engine is gone.
  for (auto& entry : templates_)
    if (entry.second) DropHandles(*entry.second);
  behaviours_.clear();
  pendingStart_.clear();
  objects_.clear();
  ext_.clear();
}

// ---- the frame ----

void Engine::Step(float unscaledDt) {
  unscaledDeltaTime_ = unscaledDt;
  // Game time follows timeScale_, unscaled time doesn't. Destroy delays use game time and Post
  // delays unscaled time: at timeScale_ 0.5, a two-second Destroy takes four real seconds and a
  // two-second Post takes two.
  deltaTime_ = unscaledDt * timeScale_;

  input_->BeginFrame(frame_);                               // 1
  RunStarts();                                              // 2
  physics_->Step();                                         // 3
  // The count is taken before the loop, so behaviours added by an Update wait for the next frame,
  // and entries nulled by a removal are skipped.
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {  // 4
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->onEnabledCalled_) b->Update();
  }
  if (http_) http_->Poll();  // 5
  scheduler_.ResumeDue();
  if (!posted_.empty()) RunPosted();
  animation_->Advance(deltaTime_);                          // 6
  network_->Tick();                                         // 7
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {  // 8
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->onEnabledCalled_) b->LateUpdate();
  }
  // Runs after LateUpdate, so the frame's callbacks still see objects queued by Destroy; a scene
  // change follows, so their OnDestroy comes before the old scene goes.
  FlushDestroyQueue();
  if (!pendingScene_.empty()) {
    // Emptied before loading, so a LoadScene called by the builder or an OnDestroy is kept for the
    // next frame.
    std::string s = std::move(pendingScene_);
    pendingScene_.clear();
    DoLoadScene(s);
  }
  if (asyncLoad_) {
    ++asyncFrames_;
    // An operation below 0.9 needs at least two passes here: the first raises progress to 0.9, a
    // later one loads the scene once allowSceneActivation is set. Until then it rests at 0.9.
    if (asyncLoad_->progress < 0.9f) {
      asyncLoad_->progress = 0.9f;
    } else if (asyncLoad_->allowSceneActivation) {
      auto op = asyncLoad_;
      asyncLoad_.reset();
      DoLoadScene(op->scene);
      op->progress = 1.0f;
      op->isDone = true;
    }
  }
  CompactLists();
  for (auto& h : presentHooks_) h(*this);  // 9
  trace_.Flush();

  time_ += static_cast<double>(deltaTime_);
  unscaledTime_ += static_cast<double>(unscaledDt);
  ++frame_;
}

void Engine::Post(std::function<void()> f, float delaySeconds) {
  posted_.push_back({frame_, unscaledTime_ + static_cast<double>(delaySeconds), std::move(f)});
}

void Engine::RunPosted() {
  // What a posted answer posts waits for a later frame.
  std::vector<std::function<void()>> due;
  for (size_t i = 0; i < posted_.size();) {
    // Posted functions run in a later frame even with no delay. At steps of 1/30 s, a 0.5 s Post
    // made in frame 0 is due in frame 15; the 1e-6 absorbs rounding in the summed time.
    if (posted_[i].frame < frame_ && posted_[i].due <= unscaledTime_ + 1e-6) {
      due.push_back(std::move(posted_[i].f));
      posted_.erase(posted_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (auto& f : due) f();
}

void Engine::RunStarts() {
  // The index loop lets a Start enable further behaviours, whose own Start then runs in this same
  // pass. A behaviour disabled before its turn leaves the queue; enabling it again queues it
  // again.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    if (!b) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->onEnabledCalled_) continue;
    b->started_ = true;
    b->Start();
  }
  pendingStart_.clear();
}

// ---- objects ----

Handle<GameObject> Engine::CreateObject(std::string name, GameObject* parent) {
  auto o = std::make_shared<GameObject>(std::move(name));
  if (parent) o->transform().SetParent(parent, false);
  Register(*o, parent);
  return Handle<GameObject>(o);
}

Handle<GameObject> Engine::Adopt(std::shared_ptr<GameObject> root, GameObject* parent,
                                 bool worldPositionStays) {
  if (!root) return {};
  if (parent) root->transform().SetParent(parent, worldPositionStays);
  // The whole tree is registered before the first Awake, so an Awake finds each object of it with
  // an id and an engine.
  Register(*root, parent);
  AwakeTree(*root);
  return Handle<GameObject>(root);
}

// Expects an object already held by a shared pointer, as shared_from_this needs one. Parents get
// lower ids and orders than their children.
void Engine::Register(GameObject& o, GameObject* /*parentInScene*/) {
  o.engine_ = this;
  o.id_ = nextObjectId_++;
  objects_.push_back(o.shared_from_this());
  for (auto& c : o.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      b->order_ = nextBehaviourOrder_++;
      b->listIndex_ = behaviours_.size();
      behaviours_.push_back(b);
    }
  for (GameObject* ch : std::vector<GameObject*>(o.transform().children())) Register(*ch, &o);
}

void Engine::AwakeTree(GameObject& o) {
  if (o.destroyed_ || !o.activeInHierarchy()) return;
  // Awake or OnEnable may add or remove components, so the loop walks a copied list and checks the
  // state again before a callback. An enabled behaviour gets its OnEnable before the next one's
  // Awake, and children follow their parent.
  std::vector<Behaviour*> bs;
  for (auto& c : o.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
  for (Behaviour* b : bs) {
    if (b->removed_ || o.destroyed_ || !o.activeInHierarchy()) continue;
    if (!b->awoken_) {
      b->awoken_ = true;
      b->Awake();
    }
    if (b->enabled_ && !b->onEnabledCalled_ && !b->removed_ && !o.destroyed_ &&
        o.activeInHierarchy())
      EnableBehaviour(*b);
  }
  for (GameObject* ch : std::vector<GameObject*>(o.transform().children())) AwakeTree(*ch);
}

void Engine::EnableBehaviour(Behaviour& b) {
  b.onEnabledCalled_ = true;
  b.OnEnable();
  // startQueued_ stops a second entry when a behaviour is turned off and on again before its first
  // Start.
  if (!b.started_ && !b.startQueued_) {
    b.startQueued_ = true;
    pendingStart_.push_back(&b);
  }
}

void Engine::DisableBehaviour(Behaviour& b) {
  if (!b.onEnabledCalled_) return;
  b.onEnabledCalled_ = false;
  b.OnDisable();
}

void Engine::OnComponentAttached(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  b->order_ = nextBehaviourOrder_++;
  b->listIndex_ = behaviours_.size();
  behaviours_.push_back(b);
  GameObject& o = c.gameObject();
  // On an inactive object Awake is put off until activation, when OnActiveChanged goes through
  // AwakeTree.
  if (!o.activeInHierarchy()) return;
  b->awoken_ = true;
  b->Awake();
  if (b->enabled_ && !b->removed_ && !o.destroyed_ && o.activeInHierarchy()) EnableBehaviour(*b);
}

// Switching on awakens behaviours that never woke and enables the rest again. Switching off sends
// OnDisable through the whole subtree and stops the routines, which switching on here doesn't
// start again.
void Engine::OnActiveChanged(GameObject& o, bool now) {
  if (now) {
    AwakeTree(o);
    return;
  }
  std::vector<GameObject*> stack{&o};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        DisableBehaviour(*b);
        scheduler_.StopAll(b);
      }
    for (GameObject* ch : g->transform().children()) stack.push_back(ch);
  }
}

void Engine::OnBehaviourEnabled(Behaviour& b, bool enabled) {
  GameObject& o = b.gameObject();
  if (!o.inScene() || !o.activeInHierarchy() || !b.awoken_ || b.removed_) return;
  if (enabled) {
    if (!b.onEnabledCalled_) EnableBehaviour(b);
  } else {
    DisableBehaviour(b);
  }
}

void Engine::RemoveComponentNow(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    DisableBehaviour(*b);
    // OnDisable comes before OnDestroy, and a behaviour that never woke gets neither.
    if (b->awoken_) b->OnDestroy();
    scheduler_.StopAll(b);
    DropFromList(*b);
    std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
    needsCompact_ = true;
  }
  c.removed_ = true;
  DropHandles(c);
}

void Engine::DropFromList(Behaviour& b) {
  // The list is only nulled between compactions, so a behaviour's place holds until then.
  if (b.listIndex_ < behaviours_.size() && behaviours_[b.listIndex_] == &b)
    behaviours_[b.listIndex_] = nullptr;
}

// Only queues; the object works on until FlushDestroyQueue. Objects without an engine, such as
// templates, are ignored, and queueing one twice has no further effect because the flush skips
// destroyed ones.
void Engine::Destroy(GameObject* o, float delay) {
  if (!o || o->destroyed_ || !o->engine_) return;
  destroyQueue_.push_back({o->shared_from_this(), time_ + static_cast<double>(delay)});
}

void Engine::Destroy(Component* c) {
  if (!c || c->gone()) return;
  // The owner is held in a parallel list, so it can't be freed while the raw component pointer
  // waits for the flush.
  componentDestroyQueue_.push_back(c->gameObject().shared_from_this());
  componentDestroyTargets_.push_back(c);
}

void Engine::DestroyImmediate(GameObject* o) {
  if (!o || o->destroyed_) return;
  DestroyNow(*o, true);
}

void Engine::DontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  GameObject* root = o;
  while (root->transform().parent()) root = root->transform().parent();
  root->dontDestroyOnLoad_ = true;
}

void Engine::DestroyNow(GameObject& o, bool traceIt) {
  if (o.destroyed_) return;
  auto keep = o.shared_from_this();
  if (traceIt) trace_.Destroy(o);
  // The child list is copied because each child erases itself from it. Children go first and
  // untraced, so the trace names only the top object.
  for (GameObject* ch : std::vector<GameObject*>(o.transform().children())) DestroyNow(*ch, false);
  for (auto& c : o.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      DisableBehaviour(*b);
      if (b->awoken_) b->OnDestroy();
      scheduler_.StopAll(b);
      DropFromList(*b);
      if (b->startQueued_)
        std::replace(pendingStart_.begin(), pendingStart_.end(), b,
                     static_cast<Behaviour*>(nullptr));
    }
  o.destroyed_ = true;
  for (auto& c : o.components_) DropHandles(*c);
  // The last world placement stays readable; the object leaves its parent.
  Transform& t = o.transform();
  // Read while the parent link still stands, as the world placement is worked out through the
  // parent; it is then stored as the local one, which means the same without a parent.
  Vec3 wp = t.position();
  Quat wr = t.rotation();
  Vec3 ws = t.lossyScale();
  if (GameObject* p = t.parent_) {
    auto& pt = p->transform();
    pt.children_.erase(std::remove(pt.children_.begin(), pt.children_.end(), &o),
                       pt.children_.end());
    pt.keep_.erase(std::remove(pt.keep_.begin(), pt.keep_.end(), keep), pt.keep_.end());
    t.parent_ = nullptr;
  }
  t.localPosition_ = wp;
  t.localRotation_ = wr;
  t.localScale_ = ws;
  t.Changed();
  needsCompact_ = true;
}

void Engine::FlushDestroyQueue() {
  // OnDestroy may destroy more; those go in the same flush.
  for (int round = 0; round < 64; ++round) {
    // Each round moves the queues into locals first, so what an OnDestroy queues lands in fresh
    // lists for the next round. The cap of 64 rounds ends an endless chain; anything left waits
    // for the next flush.
    bool any = false;
    if (!componentDestroyTargets_.empty()) {
      auto objs = std::move(componentDestroyQueue_);
      auto targets = std::move(componentDestroyTargets_);
      componentDestroyQueue_.clear();
      componentDestroyTargets_.clear();
      for (size_t i = 0; i < targets.size(); ++i)
        if (!objs[i]->destroyed_) objs[i]->RemoveComponent(targets[i]);
      any = true;
    }
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : destroyQueue_) {
      if (p.object->destroyed_) continue;
      if (p.at <= time_ + 1e-4)
        due.push_back(p);
      else
        later.push_back(p);
    }
    destroyQueue_ = std::move(later);
    for (auto& p : due) {
      if (p.object->destroyed_) continue;
      DestroyNow(*p.object, true);
      any = true;
    }
    if (!any) break;
  }
}

void Engine::CompactLists() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr),
                    behaviours_.end());
  // Later entries have moved down, so each place is written anew; DropFromList relies on it.
  for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->listIndex_ = i;
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; }),
                 objects_.end());
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name() == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* Engine::FindIncludingInactive(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name() == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindAll(std::string_view name) const {
  std::vector<GameObject*> r;
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name() == name && o->activeInHierarchy()) r.push_back(o.get());
  return r;
}

// ---- templates and copies ----

std::shared_ptr<GameObject> Engine::NewTemplate(std::string name) {
  return std::make_shared<GameObject>(std::move(name));
}

void Engine::RegisterTemplate(std::string name, std::shared_ptr<GameObject> t) {
  templates_[std::move(name)] = std::move(t);
}

GameObject* Engine::GetTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

namespace {

struct CopyMaps {
  std::unordered_map<const GameObject*, std::shared_ptr<GameObject>> objects;
  std::unordered_map<const Component*, Component*> components;
};

// Copies an object and its subtree without registering them, so no Awake runs here, and notes each
// pair of original and copy for RemapCopy. Local placement is kept, so the tree's shape stays the
// same.
std::shared_ptr<GameObject> CloneTree(const GameObject& src, CopyMaps& maps) {
  auto copy = std::make_shared<GameObject>(src.name());
  copy->SetActive(src.activeSelf());
  copy->SetLayer(src.layer());
  Transform& t = copy->transform();
  t.SetLocalPosition(src.transform().localPosition());
  t.SetLocalRotation(src.transform().localRotation());
  t.SetLocalScale(src.transform().localScale());
  maps.objects[&src] = copy;
  for (auto& c : src.components()) {
    auto cc = c->CloneComponent();
    maps.components[c.get()] = cc.get();
    copy->AdoptComponentForCopy(std::move(cc));
  }
  for (GameObject* ch : src.transform().children()) {
    auto cch = CloneTree(*ch, maps);
    cch->transform().SetParent(copy.get(), false);
  }
  return copy;
}

}  // namespace

Handle<GameObject> Engine::Instantiate(const GameObject& original, GameObject* parent) {
  return InstantiateImpl(original, original.transform().localPosition(),
                         original.transform().localRotation(), parent, false);
}

Handle<GameObject> Engine::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                       GameObject* parent) {
  return InstantiateImpl(original, position, rotation, parent, true);
}

namespace {

// Points the handles of the copied components that pointed inside the original into the copy,
// and clones their shared records.
void RemapCopy(CopyMaps& maps) {
  HandleRemapper r;
  r.object = [&](const std::shared_ptr<GameObject>& o) {
    auto it = maps.objects.find(o.get());
    // Handles to objects outside the copied tree keep their target. If a template's component
    // points to its own child and to a camera elsewhere, the copy points to its own new child but
    // to the same camera.
    return it == maps.objects.end() ? o : it->second;
  };
  r.component = [&](Component* c) {
    auto it = maps.components.find(c);
    return it == maps.components.end() ? c : it->second;
  };
  for (auto& entry : maps.components) {
    Component* copy = entry.second;
    copy->Type().ForEachField([&](const FieldInfo& f) {
      if (f.remap) f.remap(*copy, r);
      if (f.cloneRecord) f.cloneRecord(*copy);
    });
  }
}

}  // namespace

std::shared_ptr<GameObject> Engine::CopyTemplate(const GameObject& original, std::string name) {
  CopyMaps maps;
  auto root = CloneTree(original, maps);
  RemapCopy(maps);
  root->SetName(std::move(name));
  return root;
}

Handle<GameObject> Engine::InstantiateImpl(const GameObject& original, Vec3 position, Quat rotation,
                                           GameObject* parent, bool world) {
  CopyMaps maps;
  auto root = CloneTree(original, maps);
  RemapCopy(maps);
  Transform& t = root->transform();
  // The parent is set first, so a world position is applied with the parent in place. Creation is
  // traced before AwakeTree, so whatever an Awake causes comes after it in the trace.
  if (parent) t.SetParent(parent, false);
  if (world) {
    t.SetPosition(position);
    t.SetRotation(rotation);
  } else {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  }
  Register(*root, parent);
  trace_.Create(*root, original.name());
  AwakeTree(*root);
  return Handle<GameObject>(root);
}

// Matches by index, which holds because CloneTree adopts components in the original's order;
// neither list may have changed since the copy.
Component* Engine::CorrespondingComponent(const Component& original, GameObject& copyRoot) const {
  auto& src = original.gameObject().components();
  for (size_t i = 0; i < src.size(); ++i)
    if (src[i].get() == &original)
      return i < copyRoot.components().size() ? copyRoot.components()[i].get() : nullptr;
  return nullptr;
}

// ---- calls by name ----

bool Engine::CallMethod(GameObject& o, std::string_view method, std::span<const Value> args,
                        std::string_view via) {
  trace_.Call(o, method, args, via);
  // A called method may add components, so the pointers are copied first. Each component that has
  // the method is called and one failure doesn't stop the rest; the result is true only when at
  // least one was found and all calls succeeded.
  std::vector<Component*> cs;
  for (auto& c : o.components_) cs.push_back(c.get());
  bool found = false, ok = true;
  for (Component* c : cs) {
    if (c->removed_) continue;
    const MethodInfo* m = c->Type().FindMethod(method);
    if (!m) continue;
    found = true;
    std::string err;
    if (!m->invoke(*c, args, err)) {
      ok = false;
      LogError("call " + std::string(method) + " on '" + o.name() + "' (" + c->Type().name +
               "): " + err);
    }
  }
  if (!found) {
    LogError("no method '" + std::string(method) + "' on object '" + o.name() + "'");
    return false;
  }
  return ok;
}

bool Engine::CallMethod(Component& c, std::string_view method, std::span<const Value> args,
                        std::string_view via) {
  GameObject& o = c.gameObject();
  trace_.Call(o, method, args, via);
  const MethodInfo* m = c.Type().FindMethod(method);
  if (!m) {
    LogError("no method '" + std::string(method) + "' on " + c.Type().name + " of '" + o.name() +
             "'");
    return false;
  }
  std::string err;
  if (!m->invoke(c, args, err)) {
    LogError("call " + std::string(method) + " on '" + o.name() + "' (" + c.Type().name +
             "): " + err);
    return false;
  }
  return true;
}

// ---- scenes ----

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return scenes_.count(name) != 0;
}

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : scenes_) names.push_back(name);
  return names;
}

void Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    LogError("no scene named '" + std::string(name) + "'");
    return;
  }
  pendingScene_ = std::string(name);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene = std::string(name);
  if (!HasScene(name)) {
    LogError("no scene named '" + std::string(name) + "'");
    return op;
  }
  // A new request replaces an unfinished one, whose operation then no longer advances.
  asyncLoad_ = op;
  asyncFrames_ = 0;
  return op;
}

void Engine::LoadSceneNow(std::string_view name) {
  if (!HasScene(name)) {
    LogError("no scene named '" + std::string(name) + "'");
    return;
  }
  // Call this between steps, not from a callback: compacting shrinks behaviours_, while Step's
  // loops walk it by a count taken beforehand.
  DoLoadScene(std::string(name));
  CompactLists();
}

void Engine::DoLoadScene(const std::string& name) {
  // A copy, so the builder survives if it registers its own scene again while it runs.
  auto builder = scenes_.find(name)->second;
  std::vector<std::shared_ptr<GameObject>> roots;
  // Only roots are gathered, so children of a kept root stay with it. They are collected before
  // any is destroyed, since an OnDestroy may create objects and grow objects_.
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->transform().parent() && !o->dontDestroyOnLoad_) roots.push_back(o);
  for (auto& o : roots) DestroyNow(*o, false);
  destroyQueue_.clear();
  CompactLists();
  activeScene_ = name;
  trace_.Scene(name);
  builder(*this);
}

// ---- log ----

void Engine::Log(std::string_view text) {
  trace_.Log(text);
  if (verbose_) std::cerr << text << '\n';
}

void Engine::LogError(std::string_view text) {
  // Goes to the trace marked as an error and to standard error whatever verbose_ says, unlike Log.
  trace_.Event("log", ",\"text\":" + JsonString(text) + ",\"error\":true");
  std::cerr << "randef: " << text << '\n';
}

}  // namespace engine
