/*
 * Converts one object of a class, whose members are 32-bit integers, booleans, integer arrays or
 * arrays of integer arrays, to and from the record stream of .NET binary serialisation. Writing is
 * one pass: header, library, class with its members, then the arrays the members refer to, each
 * under an id handed out when it was first mentioned, then the end mark. Reading has two phases:
 * records are parsed and stored by id, and after the end mark the ids are followed from the root
 * to build the result. References may therefore point forward in the input. Input outside this
 * subset is refused with a message that gives a byte position.
 */
#include "engine/nrbf.h"

#include <cstring>
#include <deque>
#include <map>
#include <set>

namespace engine::nrbf {

namespace {

// Record types.
constexpr uint8_t kHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kBinaryArray = 7;
constexpr uint8_t kMemberReference = 9;
constexpr uint8_t kObjectNull = 10;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
// The two null-run records differ in the width of their count: one byte here, four bytes in the
// next one.
constexpr uint8_t kObjectNullMultiple256 = 13;
constexpr uint8_t kObjectNullMultiple = 14;
constexpr uint8_t kArraySinglePrimitive = 15;

// Binary types of members.
constexpr uint8_t kTypePrimitive = 0;
constexpr uint8_t kTypeSystemClass = 3;
constexpr uint8_t kTypePrimitiveArray = 7;

// Primitive types.
constexpr uint8_t kBoolean = 1;
constexpr uint8_t kInt32 = 8;

// Binary array types.
constexpr uint8_t kArraySingle = 0;
constexpr uint8_t kArrayJagged = 1;

// A member holding an array of arrays is typed by this class name, not by a primitive code, so
// writer and reader must use the same text.
constexpr const char* kJaggedClass = "System.Int32[][]";

// The most elements an array of arrays may have (a run of nulls is a few bytes for any count).
constexpr int32_t kMaxElements = 1 << 20;

// ---- writing ----

class Writer {
 public:
  void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  // Least significant byte first, whatever the host's byte order. Going through unsigned keeps the
  // shifts well defined for negatives: 300 becomes 2C 01 00 00 and -1 becomes FF FF FF FF.
  void Int(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
  }
  // The length goes first, seven bits a byte from the low end, with the high bit set while more
  // follow. A length of 300 gives AC 02 (44 with the high bit, then 2). The loop tests at its end
  // so that an empty string still writes its one zero length byte.
  void String(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      Byte(n ? static_cast<uint8_t>(b | 0x80) : b);
    } while (n);
    out_.append(s);
  }
  // A reference to an array written later, or a null record.
  template <class A>
  void RefOrNull(const A& a, int32_t& nextId, std::deque<std::pair<int32_t, const A*>>& queue) {
    // Null and empty are different values: a null array becomes a null record and uses no id,
    // while an empty one gets an id and later a record of length 0.
    if (!a) {
      Byte(kObjectNull);
      return;
    }
    Byte(kMemberReference);
    Int(nextId);
    // The queue keeps a pointer into the caller's object, so that object must stay unchanged until
    // the queued array has been written.
    queue.emplace_back(nextId++, &a);
  }
  void IntArray(int32_t id, const std::vector<int32_t>& v) {
    Byte(kArraySinglePrimitive);
    Int(id);
    Int(static_cast<int32_t>(v.size()));
    Byte(kInt32);
    for (int32_t x : v) Int(x);
  }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

// ---- reading ----

struct Ref {
  int32_t id = 0;  // 0: null
};
struct ClassMember {
  std::string name;
  MemberKind kind = MemberKind::Int32;
};
// One class record as read. `values` runs parallel to `members`, and the kind of a member fixes
// which alternative its value holds: both array kinds hold a Ref. Resolve relies on this when it
// takes the values out by type.
struct ParsedClass {
  std::string name;
  int32_t libraryId = 0;
  std::vector<ClassMember> members;
  std::vector<std::variant<int32_t, bool, Ref>> values;
};
struct ParsedIntArray {
  std::vector<int32_t> values;
};
struct ParsedJagged {
  std::vector<Ref> elements;
};
using Parsed = std::variant<ParsedClass, ParsedIntArray, ParsedJagged>;

// Parses one byte sequence and is used for one Run, since position, tables and error are never
// reset. Parsing methods return false once something failed, and each caller passes that straight
// up.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}

  // `root` is untouched while records are being parsed; a failure during Resolve can leave it
  // partly filled, so it counts only when the result is true. `error` is set only on failure.
  bool Run(ClassObject& root, std::string& error) {
    if (!Header()) return Fail(error);
    for (;;) {
      uint8_t type = 0;
      const size_t at = pos_;
      if (!Byte(type)) return Fail(error);
      if (type == kMessageEnd) break;
      if (type == kBinaryLibrary) {
        if (!Library()) return Fail(error);
      } else if (type == kClassWithMembersAndTypes || type == kBinaryArray ||
                 type == kArraySinglePrimitive) {
        int32_t id = 0;
        if (!Object(type, id, /*asValue=*/false)) return Fail(error);
      } else {
        Error(at, "unknown or unsupported record type " + std::to_string(type));
        return Fail(error);
      }
    }
    // The end mark must be the last byte, so anything appended to a valid stream makes it invalid.
    if (pos_ != b_.size()) {
      Error(pos_, std::to_string(b_.size() - pos_) + " bytes after the message end");
      return Fail(error);
    }
    // This has to wait for the end mark: arrays normally follow the class that refers to them, and
    // the library may stand anywhere after the header.
    if (!Resolve(root)) return Fail(error);
    return true;
  }

 private:
  bool Fail(std::string& error) {
    error = error_;
    return false;
  }
  // Returns false in every case so that a check can report and leave in one statement. The first
  // message is kept, because later ones may be mere consequences of it.
  bool Error(size_t at, const std::string& what) {
    if (error_.empty()) error_ = what + " (at byte " + std::to_string(at) + ")";
    return false;
  }
  size_t Left() const { return b_.size() - pos_; }
  // Every read that moves `pos_` is bounded first, which keeps `pos_` within the input and the
  // subtraction in Left from wrapping round.
  bool Need(size_t n) {
    if (Left() < n) return Error(pos_, "the data ends early");
    return true;
  }
  bool Byte(uint8_t& v) {
    if (!Need(1)) return false;
    v = static_cast<uint8_t>(b_[pos_++]);
    return true;
  }
  bool Int(int32_t& v) {
    if (!Need(4)) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
      u |= static_cast<uint32_t>(static_cast<uint8_t>(b_[pos_ + i])) << (8 * i);
    pos_ += 4;
    v = static_cast<int32_t>(u);
    return true;
  }
  // A count that must be 0 or more and fit in what is left at `each` bytes an item.
  bool Count(int32_t& n, size_t each, const char* what) {
    // Taken before the read so that an error points at the count itself, not at what follows it.
    const size_t at = pos_;
    return Int(n) && Fits(n, each, at, what);
  }
  bool Fits(int32_t n, size_t each, size_t at, const char* what) {
    if (n < 0) return Error(at, std::string("negative ") + what);
    // Dividing what is left avoids an overflow that multiplying the count could cause. With 10
    // bytes left and 4 an item, 10 / 4 is 2, so a count of 3 is refused. Callers check this before
    // they allocate.
    if (static_cast<size_t>(n) > Left() / each)
      return Error(at, std::string(what) + " " + std::to_string(n) + " runs past the end");
    return true;
  }
  bool String(std::string& s) {
    const size_t at = pos_;
    uint32_t n = 0;
    for (int i = 0;; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      // Four bytes have supplied 28 bits, so the fifth may add three more, which caps a length at
      // 2^31 - 1. A set continuation bit also exceeds 7, so no sixth byte is accepted.
      if (i == 4 && b > 0x07) return Error(at, "a string length out of range");
      n |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
      if (i == 4) return Error(at, "a string length out of range");
    }
    if (n > Left())
      return Error(at, "a string of " + std::to_string(n) + " bytes runs past the end");
    s.assign(b_.substr(pos_, n));
    pos_ += n;
    return true;
  }

  bool Header() {
    uint8_t type = 0;
    if (!Byte(type)) return false;
    if (type != kHeader) return Error(0, "no serialisation header");
    int32_t headerId = 0, major = 0, minor = 0;
    // The root id is kept for Resolve; the header id is read to step over it and is not checked.
    if (!Int(rootId_) || !Int(headerId) || !Int(major) || !Int(minor)) return false;
    if (major != 1 || minor != 0)
      return Error(
          9, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    return true;
  }

  bool Library() {
    const size_t at = pos_;
    int32_t id = 0;
    std::string name;
    if (!Int(id) || !String(name)) return false;
    if (id == 0) return Error(at, "library id 0");
    if (!libraries_.emplace(id, std::move(name)).second)
      return Error(at, "library id " + std::to_string(id) + " used twice");
    return true;
  }

  // Puts top-level and inline records into one table, so ids must be unique across both. Id 0 is
  // refused because a Ref uses it to mean null.
  bool Register(size_t at, int32_t id, Parsed p) {
    if (id == 0) return Error(at, "object id 0");
    if (!objects_.emplace(id, std::move(p)).second)
      return Error(at, "object id " + std::to_string(id) + " used twice");
    return true;
  }

  // An object record whose type byte is read. As a value only arrays may stand inline.
  bool Object(uint8_t type, int32_t& id, bool asValue) {
    const size_t at = pos_;
    if (!Int(id)) return false;
    if (type == kArraySinglePrimitive) {
      ParsedIntArray a;
      int32_t n = 0;
      uint8_t prim = 0;
      const size_t nat = pos_;
      if (!Int(n) || !Byte(prim)) return false;
      if (prim != kInt32)
        return Error(at, "unsupported primitive array type " + std::to_string(prim));
      if (!Fits(n, 4, nat, "array length")) return false;
      a.values.resize(static_cast<size_t>(n));
      // The results can be ignored here: Fits has just shown that four bytes are left for each
      // element.
      for (auto& v : a.values) Int(v);
      return Register(at, id, std::move(a));
    }
    if (type == kBinaryArray) {
      uint8_t arrayType = 0, elemType = 0, prim = 0;
      int32_t rank = 0, n = 0;
      if (!Byte(arrayType) || !Int(rank)) return false;
      if (arrayType != kArraySingle && arrayType != kArrayJagged)
        return Error(at, "unsupported binary array type " + std::to_string(arrayType));
      if (rank != 1) return Error(at, "unsupported array rank " + std::to_string(rank));
      const size_t nat = pos_;
      if (!Int(n)) return false;
      // The length can't be checked against the bytes left, as a short null run may stand for many
      // elements, so a fixed ceiling bounds the memory instead.
      if (n < 0 || n > kMaxElements)
        return Error(nat, "array length " + std::to_string(n) + " out of range");
      if (!Byte(elemType)) return false;
      if (elemType != kTypePrimitiveArray)
        return Error(at, "unsupported array element type " + std::to_string(elemType));
      if (!Byte(prim)) return false;
      if (prim != kInt32) return Error(at, "unsupported array element type");
      ParsedJagged j;
      // Counts elements, not records, since one null run fills several. Every pass adds at least
      // one element or fails, so the loop ends.
      while (j.elements.size() < static_cast<size_t>(n)) {
        const size_t vat = pos_;
        uint8_t vt = 0;
        if (!Byte(vt)) return false;
        if (vt == kObjectNullMultiple256 || vt == kObjectNullMultiple) {
          int32_t nulls = 0;
          if (vt == kObjectNullMultiple256) {
            uint8_t c = 0;
            if (!Byte(c)) return false;
            nulls = c;
          } else if (!Int(nulls)) {
            return false;
          }
          // A run must be at least 1, or the loop would not advance, and must not pass the
          // declared length. With length 5 and 2 elements read, 3 nulls fit and 4 are refused. The
          // subtraction can't wrap because the loop condition holds here.
          if (nulls < 1 || static_cast<size_t>(nulls) > static_cast<size_t>(n) - j.elements.size())
            return Error(vat,
                         "a run of " + std::to_string(nulls) + " nulls does not fit the array");
          // The new elements are default Refs with id 0, which is how a null is stored.
          j.elements.resize(j.elements.size() + static_cast<size_t>(nulls));
          continue;
        }
        Ref r;
        // An element may be an inline integer array but not another array of arrays. That keeps
        // the recursion between Object and Value to a fixed depth, whatever the input.
        if (!Value(vt, vat, r, /*inlineJagged=*/false)) return false;
        j.elements.push_back(r);
      }
      return Register(at, id, std::move(j));
    }
    // A class with members and types.
    if (asValue) return Error(at - 1, "a class record where a member value was expected");
    ParsedClass c;
    int32_t count = 0;
    // Each member needs at least one byte for its name's length and one for its type, hence two
    // bytes an item in the bound on the count.
    if (!String(c.name) || !Count(count, 2, "member count")) return false;
    c.members.resize(static_cast<size_t>(count));
    std::set<std::string> names;
    for (auto& m : c.members) {
      const size_t nat = pos_;
      if (!String(m.name)) return false;
      // Unique names keep lookup by name unambiguous in the object that is read.
      if (!names.insert(m.name).second) return Error(nat, "member '" + m.name + "' named twice");
    }
    // The layout groups by column: all names, all type bytes, then the extra type details, then
    // the library id, then the values. The type bytes must be held until the details are reached.
    std::vector<uint8_t> types(static_cast<size_t>(count));
    for (auto& t : types)
      if (!Byte(t)) return false;
    for (size_t i = 0; i < types.size(); ++i) {
      const size_t tat = pos_;
      ClassMember& m = c.members[i];
      // The detail's size depends on the type byte: a single primitive code here, a class name for
      // the system class case. An unsupported type can't be skipped, because the length of its
      // detail and value isn't known, so it ends the read.
      if (types[i] == kTypePrimitive || types[i] == kTypePrimitiveArray) {
        uint8_t prim = 0;
        if (!Byte(prim)) return false;
        if (types[i] == kTypePrimitive && prim == kInt32)
          m.kind = MemberKind::Int32;
        else if (types[i] == kTypePrimitive && prim == kBoolean)
          m.kind = MemberKind::Boolean;
        else if (types[i] == kTypePrimitiveArray && prim == kInt32)
          m.kind = MemberKind::Int32Array;
        else
          return Error(tat, "member '" + m.name + "' has an unsupported primitive type " +
                                std::to_string(prim));
      } else if (types[i] == kTypeSystemClass) {
        std::string cls;
        if (!String(cls)) return false;
        if (cls != kJaggedClass)
          return Error(tat, "member '" + m.name + "' has an unsupported class '" + cls + "'");
        m.kind = MemberKind::Int32Jagged;
      } else {
        return Error(tat,
                     "member '" + m.name + "' has an unsupported type " + std::to_string(types[i]));
      }
    }
    if (!Int(c.libraryId)) return false;
    for (const ClassMember& m : c.members) {
      const size_t vat = pos_;
      if (m.kind == MemberKind::Int32) {
        int32_t v = 0;
        if (!Int(v)) return false;
        c.values.emplace_back(v);
      } else if (m.kind == MemberKind::Boolean) {
        uint8_t v = 0;
        if (!Byte(v)) return false;
        // Only 0 and 1 are accepted, so a boolean has a single encoding and a misaligned read is
        // more likely to be noticed.
        if (v > 1) return Error(vat, "member '" + m.name + "' is not a boolean");
        c.values.emplace_back(v == 1);
      } else {
        uint8_t vt = 0;
        Ref r;
        if (!Byte(vt) || !Value(vt, vat, r, /*inlineJagged=*/true)) return false;
        c.values.emplace_back(r);
      }
    }
    return Register(at, id, std::move(c));
  }

  // The value record of an array member or element: a reference, a null, or an array inline.
  bool Value(uint8_t type, size_t at, Ref& r, bool inlineJagged) {
    if (type == kObjectNull) {
      r.id = 0;
      return true;
    }
    if (type == kMemberReference) {
      if (!Int(r.id)) return false;
      if (r.id == 0) return Error(at, "a reference to id 0");
      return true;
    }
    if (type == kArraySinglePrimitive || (inlineJagged && type == kBinaryArray))
      return Object(type, r.id, /*asValue=*/true);
    return Error(at, "record type " + std::to_string(type) + " where a value was expected");
  }

  // Each record is referred to once: the graphs are trees, and a record shared by many
  // references would multiply the memory the input asks for.
  template <class T>
  const T* Get(int32_t id, const std::string& member) {
    auto it = objects_.find(id);
    if (it == objects_.end()) {
      Error(0, "member '" + member + "' refers to the unresolved id " + std::to_string(id));
      return nullptr;
    }
    const T* t = std::get_if<T>(&it->second);
    if (!t) {
      Error(0, "member '" + member + "' refers to a record of the wrong kind (id " +
                   std::to_string(id) + ")");
      return nullptr;
    }
    // Inline arrays are covered too: the place where one stands counts as its single use, so a
    // reference to it from elsewhere is refused.
    if (!used_.insert(id).second) {
      Error(0, "member '" + member + "' refers to id " + std::to_string(id) + " a second time");
      return nullptr;
    }
    return t;
  }

  // `ok` is cleared on failure and never set, so one flag can serve a whole run of calls. The
  // empty result for a null reference leaves it alone; callers must look at `ok` to tell null from
  // failure.
  IntArray ResolveInts(Ref r, const std::string& member, bool& ok) {
    if (r.id == 0) return std::nullopt;
    const ParsedIntArray* a = Get<ParsedIntArray>(r.id, member);
    if (!a) {
      ok = false;
      return std::nullopt;
    }
    // Copies the values, so the result doesn't depend on the reader's tables.
    return a->values;
  }

  // Walks from the root class and builds the members in their stored order. Records that nothing
  // refers to are parsed but don't appear in the result.
  bool Resolve(ClassObject& root) {
    used_.insert(rootId_);
    auto it = objects_.find(rootId_);
    if (it == objects_.end())
      return Error(1, "the root id " + std::to_string(rootId_) + " is unresolved");
    const ParsedClass* c = std::get_if<ParsedClass>(&it->second);
    if (!c) return Error(1, "the root is not a class record");
    auto lib = libraries_.find(c->libraryId);
    if (lib == libraries_.end())
      return Error(0,
                   "the class refers to the unresolved library id " + std::to_string(c->libraryId));
    root.className = c->name;
    root.libraryName = lib->second;
    root.members.clear();
    for (size_t i = 0; i < c->members.size(); ++i) {
      const ClassMember& m = c->members[i];
      Member out{m.name, 0};
      bool ok = true;
      switch (m.kind) {
        case MemberKind::Int32:
          out.value = std::get<int32_t>(c->values[i]);
          break;
        case MemberKind::Boolean:
          out.value = std::get<bool>(c->values[i]);
          break;
        case MemberKind::Int32Array:
          out.value = ResolveInts(std::get<Ref>(c->values[i]), m.name, ok);
          break;
        case MemberKind::Int32Jagged: {
          Ref r = std::get<Ref>(c->values[i]);
          JaggedArray j;
          if (r.id != 0) {
            const ParsedJagged* pj = Get<ParsedJagged>(r.id, m.name);
            if (!pj) return false;
            // Engaged before any element is added, so an array of length 0 comes out empty and not
            // null.
            j.emplace();
            j->reserve(pj->elements.size());
            // A failed element doesn't stop the loop; it clears `ok`, which is tested after the
            // switch, and the first error text is the one that stays.
            for (Ref e : pj->elements) j->push_back(ResolveInts(e, m.name, ok));
          }
          out.value = std::move(j);
          break;
        }
      }
      if (!ok) return false;
      root.members.push_back(std::move(out));
    }
    return true;
  }

  std::string_view b_;
  size_t pos_ = 0;
  int32_t rootId_ = 0;
  std::string error_;
  std::map<int32_t, std::string> libraries_;
  std::map<int32_t, Parsed> objects_;
  std::set<int32_t> used_;
};

}  // namespace

// Returns the first member of that name, or null. The pointer goes into `members` and is invalid
// once that vector is reallocated or destroyed.
const Member* ClassObject::Find(std::string_view name) const {
  for (const Member& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

const char* KindName(MemberKind k) {
  switch (k) {
    case MemberKind::Int32:
      return "Int32";
    case MemberKind::Boolean:
      return "Boolean";
    case MemberKind::Int32Array:
      return "Int32[]";
    case MemberKind::Int32Jagged:
      return "Int32[][]";
  }
  return "?";
}

std::string Write(const ClassObject& root) {
  // These ids are fixed and arrays are numbered from 3, so no two records written share an id.
  constexpr int32_t kRootId = 1, kLibraryId = 2;
  Writer w;
  w.Byte(kHeader);
  w.Int(kRootId);
  w.Int(-1);
  w.Int(1);
  w.Int(0);
  w.Byte(kBinaryLibrary);
  w.Int(kLibraryId);
  w.String(root.libraryName);

  w.Byte(kClassWithMembersAndTypes);
  w.Int(kRootId);
  w.String(root.className);
  w.Int(static_cast<int32_t>(root.members.size()));
  for (const Member& m : root.members) w.String(m.name);
  // Three passes over the members follow, for type bytes, details and values. They must visit the
  // members in the same order, since the reader matches them by position.
  for (const Member& m : root.members) {
    switch (m.kind()) {
      case MemberKind::Int32:
      case MemberKind::Boolean:
        w.Byte(kTypePrimitive);
        break;
      case MemberKind::Int32Array:
        w.Byte(kTypePrimitiveArray);
        break;
      case MemberKind::Int32Jagged:
        w.Byte(kTypeSystemClass);
        break;
    }
  }
  for (const Member& m : root.members) {
    switch (m.kind()) {
      case MemberKind::Int32:
      // The same code serves both kinds: the type byte written earlier already tells a single
      // integer from an array of them.
      case MemberKind::Int32Array:
        w.Byte(kInt32);
        break;
      case MemberKind::Boolean:
        w.Byte(kBoolean);
        break;
      case MemberKind::Int32Jagged:
        w.String(kJaggedClass);
        break;
    }
  }
  w.Int(kLibraryId);

  // Member values; arrays go to the queue and are written after the class, breadth first.
  int32_t nextId = 3;
  std::deque<std::pair<int32_t, const IntArray*>> ints;
  std::deque<std::pair<int32_t, const JaggedArray*>> jagged;
  // One queue in order of first reference: a jagged array's elements come after every array
  // referred to before them.
  std::deque<std::pair<int32_t, std::variant<const IntArray*, const JaggedArray*>>> order;
  // Called after each reference, so at most one new array moves over at a time. That keeps `order`
  // in rising id order although the two kinds are staged in separate queues.
  auto flushNew = [&] {
    for (auto& [id, a] : ints) order.emplace_back(id, a);
    for (auto& [id, a] : jagged) order.emplace_back(id, a);
    ints.clear();
    jagged.clear();
  };
  for (const Member& m : root.members) {
    if (const auto* v = std::get_if<int32_t>(&m.value)) {
      w.Int(*v);
    } else if (const auto* b = std::get_if<bool>(&m.value)) {
      w.Byte(*b ? 1 : 0);
    } else if (const auto* a = std::get_if<IntArray>(&m.value)) {
      w.RefOrNull(*a, nextId, ints);
      flushNew();
    } else {
      w.RefOrNull(std::get<JaggedArray>(m.value), nextId, jagged);
      flushNew();
    }
  }
  // Writing an array of arrays adds its elements at the back of the queue. Take members {1,2},
  // then {{3}, null, null, {4}}, then {5}: they get ids 3, 4 and 5. Writing 4 gives ids 6 and 7 to
  // {3} and {4}, with a run of 2 nulls between the references, and the records follow in the order
  // 3, 4, 5, 6, 7.
  while (!order.empty()) {
    // The entry is copied before it is popped, because the references written below push onto the
    // same queue.
    auto [id, any] = order.front();
    order.pop_front();
    if (const IntArray* const* a = std::get_if<const IntArray*>(&any)) {
      // The dereference needs a non-null array, which holds because RefOrNull never queues a null
      // one.
      w.IntArray(id, ***a);
      continue;
    }
    const std::vector<IntArray>& elems = **std::get<const JaggedArray*>(any);
    w.Byte(kBinaryArray);
    w.Int(id);
    w.Byte(kArrayJagged);
    w.Int(1);
    w.Int(static_cast<int32_t>(elems.size()));
    w.Byte(kTypePrimitiveArray);
    w.Byte(kInt32);
    for (size_t i = 0; i < elems.size();) {
      if (elems[i]) {
        w.RefOrNull(elems[i], nextId, ints);
        flushNew();
        ++i;
        continue;
      }
      // Neighbouring nulls are joined into the smallest record that can hold them: 1 null takes
      // one byte, 2 to 255 take two bytes, and 256 or more take five, since 256 no longer fits a
      // one-byte count.
      size_t run = 1;
      while (i + run < elems.size() && !elems[i + run]) ++run;
      if (run == 1) {
        w.Byte(kObjectNull);
      } else if (run < 256) {
        w.Byte(kObjectNullMultiple256);
        w.Byte(static_cast<uint8_t>(run));
      } else {
        w.Byte(kObjectNullMultiple);
        w.Int(static_cast<int32_t>(run));
      }
      i += run;
    }
  }
  w.Byte(kMessageEnd);
  return std::move(w.out());
}

// `bytes` needs to stay valid only during the call, as names and values are copied into `root`.
bool Read(std::string_view bytes, ClassObject& root, std::string& error) {
  Reader r(bytes);
  return r.Run(root, error);
}

}  // namespace engine::nrbf
