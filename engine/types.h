// One list of fields and methods per component class.
//
// A component class describes itself once:
//
//   class Slot : public Behaviour {
//     RANDEF_COMPONENT(Slot, Behaviour)
//    public:
//     static void Describe(Describer<Slot>& d) {
//       d.Field("index", &Slot::index).Method("SelfDestroy", &Slot::SelfDestroy);
//     }
//   };
//
// That list serves template copies (handle fields that point inside the copied hierarchy are
// remapped into the copy; record fields are cloned), dropping handles when an object is
// destroyed, calls by name (animation events, buttons, remote calls, scripts) with checked
// argument types, and setting authored data by field name. A subclass's list extends its
// base's. The lists are built on first use and never change afterwards.
//
// The methods that another player may call over the network are listed with `Remote` instead
// of `Method`:
//
//     d.Remote("SetHP", &EnemyBase::SetHP).Method("SelfDestroy", &EnemyBase::SelfDestroy);
//
// Both kinds are called by name alike (animation events, buttons, scripts); only the remote
// ones cross the network (see Network::RPC).
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/value.h"

namespace engine {

class Component;
class GameObject;
class Routine;
template <class T>
class Handle;

// Maps a handle of the original hierarchy to the copy (or returns it unchanged).
struct HandleRemapper {
  std::function<std::shared_ptr<GameObject>(const std::shared_ptr<GameObject>&)> object;
  // Returns the component of the copy that stands where `c` stood in the original.
  std::function<Component*(Component* c)> component;
};

struct FieldInfo {
  std::string name;
  std::string type;  // value type name, "handle", "handle[]" or "record"
  std::function<void(Component&, const HandleRemapper&)> remap;  // handle fields
  std::function<void(Component&)> drop;                          // handle fields
  std::function<void(Component&)> cloneRecord;                   // record fields
  std::function<bool(Component&, const Value&)> set;             // value fields
  std::function<bool(const Component&, Value&)> get;             // value fields
};

struct MethodInfo {
  std::string name;
  std::vector<std::string> params;  // value type names
  bool remote = false;              // another player may call it over the network
  // Calls the method; on a count or type mismatch returns false and fills `error`.
  std::function<bool(Component&, std::span<const Value>, std::string& error)> invoke;
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // The bases, the root first (`depth` of them): a type check is one look-up.
  int depth = 0;
  std::vector<const TypeInfo*> ancestors;
  // A behaviour class that overrides a trigger callback (here or in a base).
  bool takesContacts = false;

  // Searches this class, then its bases.
  const MethodInfo* FindMethod(std::string_view n) const;
  const FieldInfo* FindField(std::string_view n) const;
  bool IsA(const TypeInfo& other) const {
    if (other.depth >= depth) return this == &other;
    return ancestors[static_cast<size_t>(other.depth)] == &other;
  }
  // Visits every field of this class and its bases.
  template <class F>
  void ForEachField(F&& f) const {
    for (const TypeInfo* t = this; t; t = t->base)
      for (const FieldInfo& fi : t->fields) f(fi);
  }
};

namespace detail {
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};
template <class T>
struct IsHandleVector : std::false_type {};
template <class T>
struct IsHandleVector<std::vector<Handle<T>>> : std::true_type {};
template <class T>
struct IsSharedRecord : std::false_type {};
template <class T>
struct IsSharedRecord<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

// Remaps one handle; defined in object.h where handles are complete.
template <class T>
void RemapHandle(Handle<T>& h, const HandleRemapper& r);

template <class C>
class Describer {
 public:
  explicit Describer(TypeInfo& t) : t_(t) {}

  // A field: a plain value (int, float, bool, string, vectors, rotation, colour), a handle
  // or a vector of handles, or a shared record (std::shared_ptr<R> with a copyable R).
  template <class F>
  Describer& Field(const char* name, F C::*member);

  template <class R, class... A>
  Describer& Method(const char* name, R (C::*fn)(A...));
  template <class R, class... A>
  Describer& Method(const char* name, R (C::*fn)(A...) const);
  // A method that is also a remote-call target.
  template <class R, class... A>
  Describer& Remote(const char* name, R (C::*fn)(A...));
  template <class R, class... A>
  Describer& Remote(const char* name, R (C::*fn)(A...) const);

 private:
  template <class R, class Fn, class... A>
  Describer& AddMethod(const char* name, Fn fn, bool remote);
  TypeInfo& t_;
};

}  // namespace engine
