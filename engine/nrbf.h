// Object graphs in the published binary serialisation format (MS-NRBF): the writer and a
// hardened reader of the records that the game's records use.
//
// A graph here is one class object whose members are 32-bit integers, booleans, arrays of
// 32-bit integers and arrays of such arrays (each array may be null). The writer emits, in this
// order: the header (root id 1), one library record (id 2), the class record with its member
// names and types, the members' values (arrays as references), then every referenced array in
// the order it was first referred to (breadth first, ids from 3), and the message end. So:
//   Int32         primitive member (type 0, Int32)      4 bytes inline
//   Boolean       primitive member (type 0, Boolean)    1 byte inline
//   Int32Array    primitive array member (type 7, Int32) -> a single primitive array record
//   Int32Jagged   system class "System.Int32[][]" (type 3) -> a jagged array record whose
//                 elements are references to single primitive arrays, or null records
//
// The reader takes these records in any order a writer may use (arrays inline or referred to,
// forward or backward references, runs of nulls) and refuses, with a reason, anything else:
// an unknown or unsupported record or type, a length that runs past the end, an id that is
// unresolved or used twice, a reference to a record of the wrong kind, trailing bytes. It never
// allocates more than the input could hold (an array of arrays holds at most 2^20 elements,
// and each record is referred to once).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

enum class MemberKind { Int32, Boolean, Int32Array, Int32Jagged };

using IntArray = std::optional<std::vector<int32_t>>;  // nullopt: a null record
using JaggedArray = std::optional<std::vector<IntArray>>;
using MemberValue = std::variant<int32_t, bool, IntArray, JaggedArray>;

struct Member {
  std::string name;
  MemberValue value;
  MemberKind kind() const { return static_cast<MemberKind>(value.index()); }
};

struct ClassObject {
  std::string className;
  std::string libraryName;
  std::vector<Member> members;
  // The member named `name`; null when there is none.
  const Member* Find(std::string_view name) const;
};

// The kind's name in messages ("Int32[]").
const char* KindName(MemberKind k);

// The bytes of the graph whose root is `root`.
std::string Write(const ClassObject& root);

// Reads one graph whose root is a class object. False, with `error` saying what is wrong and
// where, when the bytes are not such a graph.
bool Read(std::string_view bytes, ClassObject& root, std::string& error);

}  // namespace engine::nrbf
