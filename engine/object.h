// Scene objects, transforms, components, behaviours and handles.
//
// Objects are held by shared pointers; the scene (or a template library) holds them while
// they live. A Handle<T> to an object or one of its components keeps the object's memory,
// so a gone object's last values stay readable through it, and `alive()` (or `if (h)`) tells
// whether it is gone. When an object is destroyed it drops the handles its own components
// hold (through their field lists), so gone objects don't keep each other in memory.
//
// Callback order (deterministic):
//  - Awake, then OnEnable, per component in component order, per object in hierarchy
//    pre-order; inside Instantiate/AddComponent for active objects, or when an object that
//    was inactive is first activated;
//  - Start once, at step 2 of the first frame after the behaviour was enabled;
//  - Update and LateUpdate in behaviour creation order;
//  - OnDisable when an object or behaviour is deactivated; OnDestroy when destroyed
//    (children first, then the object itself, components in order);
//  - trigger callbacks at the physics step (see physics.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"
#include "engine/types.h"

namespace engine {

class Engine;
class GameObject;
class Component;
class Collider2D;
class Stream;

bool IsGone(const GameObject& o);
bool IsGone(const Component& c);

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT
  explicit Handle(std::shared_ptr<T> p) : p_(std::move(p)) {}
  // From a raw pointer to a live object or component (which is always owned by an object).
  explicit Handle(T* raw);
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& o) : p_(o.shared()) {}  // NOLINT

  bool alive() const { return p_ && !IsGone(*p_); }
  explicit operator bool() const { return alive(); }
  // Readable even when gone.
  T* operator->() const { return p_.get(); }
  T& operator*() const { return *p_; }
  T* get() const { return p_.get(); }
  // Never set (or reset), as opposed to set and gone.
  bool empty() const { return !p_; }
  void reset() { p_.reset(); }
  const std::shared_ptr<T>& shared() const { return p_; }

  template <class U>
  Handle<U> As() const {
    if (!p_) return {};
    return Handle<U>(std::dynamic_pointer_cast<U>(p_));
  }
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return static_cast<const void*>(p_.get()) == static_cast<const void*>(o.get());
  }
  bool operator==(const T* o) const { return p_.get() == o; }
  bool operator==(std::nullptr_t) const { return !alive(); }

 private:
  std::shared_ptr<T> p_;
};

// Alive, and the same object (or component) as `raw`.
template <class T, class U>
bool Same(const Handle<T>& h, const U* raw) {
  return h.alive() && static_cast<const void*>(h.get()) == static_cast<const void*>(raw);
}

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = q;
    Changed();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
  }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

  // World values are cached: a change of the local values or of a parent marks the subtree,
  // and the next read recomputes the marked ones from their parents (constant time otherwise).
  Vec3 position() const {
    if (dirty_) UpdateWorld();
    return worldPosition_;
  }
  void SetPosition(Vec3 p);
  Quat rotation() const {
    if (dirty_) UpdateWorld();
    return worldRotation_;
  }
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 lossyScale() const {
    if (dirty_) UpdateWorld();
    return worldScale_;
  }
  // Moves by `d` in world space.
  void Translate(Vec3 d) { SetPosition(position() + d); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  GameObject* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world position, rotation and scale are kept,
  // otherwise the local values are kept. The object becomes the parent's last child.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int i) const;
  const std::vector<GameObject*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  // Finds a direct child by name, or a path "a/b/c" of names.
  GameObject* Find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class Engine;
  // Marks this object and its subtree. A marked object's descendants are all marked, so the
  // walk stops at one that already is.
  void Changed() {
    if (!dirty_) MarkSubtree();
  }
  void MarkSubtree();
  void UpdateWorld() const;

  GameObject* owner_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::shared_ptr<GameObject>> keep_;  // a parent keeps its children
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool dirty_ = true;
};

// Declares a component class's type hooks. Place it first in the class body; it leaves the
// class body public.
#define RANDEF_COMPONENT(Self, BaseClass)                                                \
 public:                                                                                 \
  using Base = BaseClass;                                                                \
  using TypeSelf = Self;                                                                 \
  static const ::engine::TypeInfo& StaticType() {                                        \
    static const ::engine::TypeInfo t = ::engine::BuildTypeInfo<Self, BaseClass>(#Self); \
    return t;                                                                            \
  }                                                                                      \
  const ::engine::TypeInfo& Type() const override {                                      \
    return StaticType();                                                                 \
  }                                                                                      \
  std::unique_ptr<::engine::Component> CloneComponent() const override {                 \
    return std::make_unique<Self>(*this);                                                \
  }                                                                                      \
                                                                                         \
 public:

// The same for an abstract class (no copies of its own).
#define RANDEF_ABSTRACT_COMPONENT(Self, BaseClass)                                       \
 public:                                                                                 \
  using Base = BaseClass;                                                                \
  using TypeSelf = Self;                                                                 \
  static const ::engine::TypeInfo& StaticType() {                                        \
    static const ::engine::TypeInfo t = ::engine::BuildTypeInfo<Self, BaseClass>(#Self); \
    return t;                                                                            \
  }                                                                                      \
  const ::engine::TypeInfo& Type() const override {                                      \
    return StaticType();                                                                 \
  }                                                                                      \
                                                                                         \
 public:

class Component {
 public:
  using TypeSelf = Component;
  virtual ~Component() = default;
  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const = 0;
  virtual std::unique_ptr<Component> CloneComponent() const = 0;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  // The engine of the scene the object is in; null for templates.
  Engine* engine() const;
  const std::string& name() const;
  // Removed from its object, or its object destroyed.
  bool gone() const;
  template <class T>
  T* GetComponent() const;
  template <class T>
  Handle<T> handle() {
    return Handle<T>(static_cast<T*>(this));
  }

 protected:
  Component() = default;
  // A copy belongs to no object until it is added to one.
  Component(const Component&) {}
  Component& operator=(const Component&) { return *this; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool removed_ = false;
};

class Behaviour : public Component {
 public:
  using TypeSelf = Behaviour;
  static const TypeInfo& StaticType();
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and on an object active in the scene.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
  // Per network tick: the owner writes, the others read (see network.h).
  virtual void Serialize(Stream& /*stream*/) {}

  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines();

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
  Behaviour& operator=(const Behaviour& o) {
    enabled_ = o.enabled_;
    return *this;
  }

 private:
  friend class Engine;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool onEnabledCalled_ = false;
  uint64_t order_ = 0;    // creation order, for the update order
  size_t listIndex_ = 0;  // its place in the engine's list of behaviours
};

namespace detail {
// A class that declares its own type list (RANDEF_COMPONENT), so that its type list tells
// exactly which components are one; other classes (interfaces) are tested by the language.
template <class T>
concept OwnTypeList = std::is_same_v<typename T::TypeSelf, T>;
}  // namespace detail

// `c` as a T when it is one (a T or a subclass), else null; a look-up in the type lists.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (detail::OwnTypeList<T>) {
    return c && c->Type().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

// Always held by a shared pointer (Engine::CreateObject, Engine::NewTemplate, or
// std::make_shared): handles and parents rely on it.
class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  uint64_t id() const { return id_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool a);
  // Layer of the object: decides which cameras draw it and which queries see it.
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  // Destroyed (and flushed from the scene).
  bool destroyed() const { return destroyed_; }
  // In a scene (as opposed to a template).
  bool inScene() const { return engine_ != nullptr && !destroyed_; }
  Engine* engine() const { return engine_; }
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
  }
  // The first component that is a T (or a subclass of T).
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = ComponentCast<T>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  Handle<T> GetHandle() const {
    T* p = GetComponent<T>();
    return p ? Handle<T>(p) : Handle<T>();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> r;
    for (auto& c : components_)
      if (auto* p = ComponentCast<T>(c.get())) r.push_back(p);
    return r;
  }
  // Searches this object, then its descendants in pre-order; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Searches this object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;
  // Removes a component at run time; the object stays. The component stays readable through
  // handles and reports itself gone. Its OnDisable and OnDestroy run.
  void RemoveComponent(Component* c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Handle<GameObject> handle() { return Handle<GameObject>(shared_from_this()); }

 private:
  friend class Engine;
  friend class Transform;
  friend class Physics2D;
  void AttachComponent(std::unique_ptr<Component> c);

 public:
  // Used by template copies: adds a copied component with no callbacks.
  void AdoptComponentForCopy(std::unique_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(std::move(c));
  }

 private:
  std::string name_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<Component>> removed_;
  Engine* engine_ = nullptr;
  uint64_t id_ = 0;
  int layer_ = 0;
  bool active_ = true;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  bool dontDestroyOnLoad_ = false;
  int registeredColliders_ = 0;  // kept by the physics
};

inline bool IsGone(const GameObject& o) {
  return o.destroyed();
}
inline bool IsGone(const Component& c) {
  return c.gone();
}

// Lets go of every handle a component holds (through its field list).
void DropHandles(Component& c);
// The same for every component of `root` and its descendants. The engine does it for its
// objects and registered templates when it goes; a template that is let go of any other way
// (one of a table refused half-way) needs it too, or its handles into its own parts keep it
// in memory.
void DropHandles(GameObject& root);

template <class T>
Handle<T>::Handle(T* raw) {
  if (!raw) return;
  if constexpr (std::is_base_of_v<GameObject, T>) {
    p_ = std::static_pointer_cast<T>(raw->shared_from_this());
  } else {
    p_ = std::shared_ptr<T>(raw->gameObject().shared_from_this(), raw);
  }
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* p = GetComponent<T>()) return p;
  for (GameObject* c : transform_.children())
    if (T* p = c->GetComponentInChildren<T>(includeInactive)) return p;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> r;
  if (!includeInactive && !activeInHierarchy()) return r;
  for (T* p : GetComponents<T>()) r.push_back(p);
  for (GameObject* c : transform_.children()) {
    auto sub = c->GetComponentsInChildren<T>(includeInactive);
    r.insert(r.end(), sub.begin(), sub.end());
  }
  return r;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->transform_.parent())
    if (T* p = o->GetComponent<T>()) return p;
  return nullptr;
}

// ---- field and method lists ----

template <class T>
void RemapHandle(Handle<T>& h, const HandleRemapper& r) {
  if (h.empty()) return;
  if constexpr (std::is_base_of_v<GameObject, T>) {
    auto o = r.object(h.shared());
    if (o.get() != h.get()) h = Handle<T>(std::static_pointer_cast<T>(o));
  } else {
    Component* c = r.component(h.get());
    if (c != h.get()) h = Handle<T>(static_cast<T*>(c));
  }
}

template <class Self, class BaseClass>
TypeInfo BuildTypeInfo(const char* name) {
  TypeInfo t;
  t.name = name;
  t.base = &BaseClass::StaticType();
  t.depth = t.base->depth + 1;
  t.ancestors = t.base->ancestors;
  t.ancestors.push_back(t.base);
  if constexpr (std::is_base_of_v<Behaviour, Self>) {
    // A callback that is not Behaviour's own was overridden; one that can't be named here (a
    // private override) counts as overridden too.
    using Callback = void (Behaviour::*)(Collider2D&);
    auto own = [](auto member) { return std::is_same_v<decltype(member), Callback>; };
    bool overrides = true;
    if constexpr (requires {
                    &Self::OnTriggerEnter2D;
                    &Self::OnTriggerStay2D;
                    &Self::OnTriggerExit2D;
                  })
      overrides = !own(&Self::OnTriggerEnter2D) || !own(&Self::OnTriggerStay2D) ||
                  !own(&Self::OnTriggerExit2D);
    t.takesContacts = t.base->takesContacts || overrides;
  }
  // A class's own Describe takes a Describer of that class; an inherited one does not fit.
  if constexpr (requires(Describer<Self> & d) { Self::Describe(d); }) {
    Describer<Self> d(t);
    Self::Describe(d);
  }
  return t;
}

template <class C>
template <class F>
Describer<C>& Describer<C>::Field(const char* name, F C::*member) {
  FieldInfo f;
  f.name = name;
  if constexpr (detail::IsHandle<F>::value) {
    f.type = "handle";
    f.remap = [member](Component& c, const HandleRemapper& r) {
      RemapHandle(static_cast<C&>(c).*member, r);
    };
    f.drop = [member](Component& c) { (static_cast<C&>(c).*member).reset(); };
  } else if constexpr (detail::IsHandleVector<F>::value) {
    f.type = "handle[]";
    f.remap = [member](Component& c, const HandleRemapper& r) {
      for (auto& h : static_cast<C&>(c).*member) RemapHandle(h, r);
    };
    f.drop = [member](Component& c) { (static_cast<C&>(c).*member).clear(); };
  } else if constexpr (detail::IsSharedRecord<F>::value) {
    f.type = "record";
    f.cloneRecord = [member](Component& c) {
      auto& p = static_cast<C&>(c).*member;
      if (p) p = std::make_shared<typename F::element_type>(*p);
    };
  } else if constexpr (std::is_enum_v<F>) {
    f.type = "int";
    f.set = [member](Component& c, const Value& v) {
      int32_t i;
      if (!ValueAs(v, i)) return false;
      static_cast<C&>(c).*member = static_cast<F>(i);
      return true;
    };
    f.get = [member](const Component& c, Value& v) {
      v = static_cast<int32_t>(static_cast<const C&>(c).*member);
      return true;
    };
  } else {
    static_assert(kIsValueType<F>, "a described field must be a value, handle or record");
    f.type = ValueTypeNameOf<F>();
    f.set = [member](Component& c, const Value& v) {
      return ValueAs(v, static_cast<C&>(c).*member);
    };
    f.get = [member](const Component& c, Value& v) {
      v = static_cast<const C&>(c).*member;
      return true;
    };
  }
  t_.fields.push_back(std::move(f));
  return *this;
}

namespace detail {
template <class R, class Call>
bool FinishCall(Component& self, Call&& call) {
  if constexpr (std::is_same_v<R, Routine>) {
    Routine r = call();
    if (auto* b = dynamic_cast<Behaviour*>(&self)) b->StartRoutine(std::move(r));
  } else {
    call();
  }
  return true;
}

template <class C, class R, class Fn, class... A, size_t... I>
bool InvokeWith(Fn fn, Component& self, std::span<const Value> args, std::string& error,
                std::index_sequence<I...>) {
  constexpr size_t n = sizeof...(A);
  if (args.size() != n) {
    error = "takes " + std::to_string(n) + " argument(s), got " + std::to_string(args.size());
    return false;
  }
  using Tuple = std::tuple<std::remove_cvref_t<A>...>;
  Tuple vals;
  bool ok = true;
  [[maybe_unused]] auto one = [&](auto idx) {
    constexpr size_t i = decltype(idx)::value;
    using T = std::tuple_element_t<i, Tuple>;
    if (!ok) return;
    if (!ValueAs(args[i], std::get<i>(vals))) {
      ok = false;
      error = "argument " + std::to_string(i + 1) + " must be " + ValueTypeNameOf<T>() + ", got " +
              ValueTypeName(args[i]);
    }
  };
  (one(std::integral_constant<size_t, I>{}), ...);
  if (!ok) return false;
  return FinishCall<R>(self, [&] { return (static_cast<C&>(self).*fn)(std::get<I>(vals)...); });
}
}  // namespace detail

template <class C>
template <class R, class Fn, class... A>
Describer<C>& Describer<C>::AddMethod(const char* name, Fn fn, bool remote) {
  static_assert((kIsValueType<std::remove_cvref_t<A>> && ...),
                "a method called by name takes value arguments only");
  MethodInfo m;
  m.name = name;
  m.params = {ValueTypeNameOf<std::remove_cvref_t<A>>()...};
  m.remote = remote;
  m.invoke = [fn](Component& self, std::span<const Value> args, std::string& error) {
    return detail::InvokeWith<C, R, Fn, A...>(fn, self, args, error,
                                              std::index_sequence_for<A...>{});
  };
  t_.methods.push_back(std::move(m));
  return *this;
}

template <class C>
template <class R, class... A>
Describer<C>& Describer<C>::Method(const char* name, R (C::*fn)(A...)) {
  return AddMethod<R, decltype(fn), A...>(name, fn, false);
}

template <class C>
template <class R, class... A>
Describer<C>& Describer<C>::Method(const char* name, R (C::*fn)(A...) const) {
  return AddMethod<R, decltype(fn), A...>(name, fn, false);
}

template <class C>
template <class R, class... A>
Describer<C>& Describer<C>::Remote(const char* name, R (C::*fn)(A...)) {
  return AddMethod<R, decltype(fn), A...>(name, fn, true);
}

template <class C>
template <class R, class... A>
Describer<C>& Describer<C>::Remote(const char* name, R (C::*fn)(A...) const) {
  return AddMethod<R, decltype(fn), A...>(name, fn, true);
}

}  // namespace engine
