/*
 * Keeps the scene tree and its cached world values, and passes changes of activity, enabling and
 * components on to the engine. Setters write local values and mark the subtree, and world values
 * are recomputed from the root down only when read. Parents own their children through shared
 * pointers, while the links back up are raw. Objects without an engine take the same changes but
 * cause no engine calls.
 */
#include "engine/object.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

namespace engine {

// ---- type roots ----

const TypeInfo& Component::StaticType() {
  static const TypeInfo t = [] {
    TypeInfo i;
    i.name = "Component";
    return i;
  }();
  return t;
}

const TypeInfo& Behaviour::StaticType() {
  static const TypeInfo t = [] {
    TypeInfo i;
    // Built by hand as the base that BuildTypeInfo extends: a direct subclass gets depth 2 and the
    // ancestors Component, Behaviour, in that order.
    i.name = "Behaviour";
    i.base = &Component::StaticType();
    i.depth = 1;
    i.ancestors = {i.base};
    return i;
  }();
  return t;
}

// ---- Transform ----

void Transform::MarkSubtree() {
  dirty_ = true;
  // Runs only when a clean transform becomes marked, so several moves between two reads of the
  // world values report one move to the physics.
  if (owner_->registeredColliders_ > 0 && owner_->engine_)
    owner_->engine_->physics().ObjectMoved(*owner_);
  for (GameObject* c : children_) c->transform_.Changed();
}

// Cleans marked ancestors first, so a clean transform never sits below a marked one. With an
// unrotated parent at x = 10 and scale 2, local x = 1 gives 10 + 2 * 1 = 12.
void Transform::UpdateWorld() const {
  if (!parent_) {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  } else {
    const Transform& p = parent_->transform_;
    if (p.dirty_) p.UpdateWorld();
    worldPosition_ =
        p.worldPosition_ + p.worldRotation_ * Vec3::Scale(p.worldScale_, localPosition_);
    worldRotation_ = p.worldRotation_ * localRotation_;
    worldScale_ = Vec3::Scale(p.worldScale_, localScale_);
  }
  dirty_ = false;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return position() + rotation() * Vec3::Scale(lossyScale(), local);
}

// Undoes TransformPoint in reverse order: position, rotation, then scale. An axis with zero scale
// can't be inverted and gives 0 instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 d = rotation().Inverse() * (world - position());
  Vec3 s = lossyScale();
  auto safe = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->transform().InverseTransformPoint(p) : p;
  Changed();
}

void Transform::SetRotation(Quat q) {
  localRotation_ = parent_ ? parent_->transform().rotation().Inverse() * q : q;
  Changed();
}

void Transform::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p; p = p->transform().parent_)
    if (p == owner_) return;               // would make a cycle
  auto self = owner_->shared_from_this();  // the old parent may hold the last reference
  // Read before the links change, while they still follow the old parent. The reads also clear the
  // mark, without which the Changed() below would stop at once.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = owner_->activeInHierarchy();
  if (parent_) {
    auto& t = parent_->transform();
    t.children_.erase(std::remove(t.children_.begin(), t.children_.end(), owner_),
                      t.children_.end());
    t.keep_.erase(std::remove(t.keep_.begin(), t.keep_.end(), self), t.keep_.end());
  }
  parent_ = parent;
  if (parent_) {
    parent_->transform().children_.push_back(owner_);
    parent_->transform().keep_.push_back(self);
  }
  Changed();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->transform().lossyScale() : Vec3{1, 1, 1};
    auto safe = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    // The local scale is the world scale divided by the new parent's: 2 under a parent of 4
    // becomes 0.5.
    localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
    Changed();
  }
  // Compared only once the links are complete, since a new ancestor can switch the object on or
  // off without its own flag changing.
  bool nowActive = owner_->activeInHierarchy();
  if (owner_->engine_ && wasActive != nowActive)
    owner_->engine_->OnActiveChanged(*owner_, nowActive);
}

GameObject* Transform::GetChild(int i) const {
  if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
  return children_[i];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->transform().children_;
  return static_cast<int>(std::find(s.begin(), s.end(), owner_) - s.begin());
}

void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& s = parent_->transform().children_;
  s.erase(std::remove(s.begin(), s.end(), owner_), s.end());
  // The index counts places after the object was taken out: moving a to 1 in a, b, c gives b, a,
  // c.
  i = std::clamp(i, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + i, owner_);
}

GameObject* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    GameObject* next = nullptr;
    // The first child with a matching name is final: later ones of the same name aren't tried if
    // the rest of the path fails.
    for (GameObject* c : t->children_)
      if (c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    if (slash == std::string_view::npos) return next;
    t = &next->transform();
    path = path.substr(slash + 1);
  }
  return owner_;
}

// ---- Component and Behaviour ----

Transform& Component::transform() const {
  return owner_->transform();
}
Engine* Component::engine() const {
  return owner_ ? owner_->engine() : nullptr;
}
const std::string& Component::name() const {
  return owner_->name();
}
bool Component::gone() const {
  // A component not yet added to an object, such as a fresh copy, also counts as gone.
  return removed_ || !owner_ || owner_->destroyed();
}

void Behaviour::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (Engine* en = engine()) en->OnBehaviourEnabled(*this, e);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !gone() && gameObject().inScene() && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine r) {
  Engine* e = engine();
  // A disabled behaviour may still start routines. Without an engine the call returns an empty
  // handle and logs nothing.
  if (!e || gone() || !gameObject().activeInHierarchy()) {
    if (e) e->LogError("a routine can't start on an inactive or gone object: " + name());
    return {};
  }
  return e->scheduler().Start(this, std::move(r));
}

void Behaviour::StopRoutine(RoutineHandle h) {
  if (Engine* e = engine()) e->scheduler().Stop(h);
}

void Behaviour::StopAllRoutines() {
  if (Engine* e = engine()) e->scheduler().StopAll(this);
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Children hold raw pointers to their parent; a template's children go with it.
  for (GameObject* c : transform_.children_) {
    // Children that something else still holds become roots, keeping their local values.
    c->transform_.parent_ = nullptr;
    c->transform_.Changed();
  }
}

void DropHandles(Component& c) {
  c.Type().ForEachField([&](const FieldInfo& f) {
    if (f.drop) f.drop(c);
  });
}

void DropHandles(GameObject& root) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components()) DropHandles(*c);
    for (GameObject* ch : o->transform().children()) stack.push_back(ch);
  }
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->transform_.parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::SetActive(bool a) {
  if (active_ == a) return;
  bool was = activeInHierarchy();
  active_ = a;
  bool now = activeInHierarchy();
  // Under an inactive parent only the flag changes, and the engine hears nothing.
  if (engine_ && !destroyed_ && was != now) engine_->OnActiveChanged(*this, now);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  c->owner_ = this;
  // Refers to the component itself, so it stays valid if callbacks add more components and the
  // vector reallocates.
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (engine_ && !destroyed_) engine_->OnComponentAttached(ref);
}

void GameObject::RemoveComponent(Component* c) {
  if (!c || c->owner_ != this || c->removed_) return;
  if (engine_ && !destroyed_) {
    engine_->RemoveComponentNow(*c);
  } else {
    c->removed_ = true;
  }
  // Searched after the engine call, because callbacks run there may change the list. Moving the
  // pointer to removed_ keeps the memory for handles, which share ownership of the object and not
  // of the component.
  auto it =
      std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
  if (it != components_.end()) {
    removed_.push_back(std::move(*it));
    components_.erase(it);
  }
}

}  // namespace engine
