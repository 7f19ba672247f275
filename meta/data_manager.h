// The file utility of the game's records: writes a record to a file as one serialised object
// graph and reads it back (engine/nrbf.h), crash-safely (engine/files.h).
//
// A record class lists its saved members once, in their stored order, as `Fields()`, with its
// class name as `kClassName`; that one list serves writing, reading and the checks. Masked
// members are stored as they are held (masked). A file is read strictly: the root must be of
// the class, every listed member must be there with its type, every array must be present (not
// null) with exactly the listed length, and no other member may be there. Any other file is
// unreadable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/masked.h"
#include "engine/files.h"
#include "engine/nrbf.h"

namespace meta {

// One saved member of the record class T.
template <class T>
struct SavedField {
  using Member = std::variant<core::MaskedArray T::*, std::vector<core::MaskedArray> T::*,
                              core::MaskedInt T::*, bool T::*>;
  const char* name;
  Member member;
  int32_t length = 0;       // arrays: their length
  int32_t innerLength = 0;  // arrays of arrays: the length of each inner array
};

enum class ReadStatus { Ok, Missing, Unreadable };

class DataManager {
 public:
  // The code library that the library record names; a reader takes any name.
  static constexpr const char* kLibraryName = "randef.records, Version=1.0.0.0";
  // The largest record file read.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  template <class T>
  static engine::nrbf::ClassObject ToGraph(const T& t);
  // False, with `error` saying why, when the graph is not a T.
  template <class T>
  static bool FromGraph(const engine::nrbf::ClassObject& g, T& t, std::string& error);

  // Creates the file (replacing an existing one crash-safely) and writes the graph of `t`.
  // False, with `error`, when it could not be written; the old file is then intact.
  template <class T>
  static bool BinarySerialize(const T& t, const std::string& filePath, std::string& error) {
    return engine::WriteFileAtomic(filePath, engine::nrbf::Write(ToGraph(t)), error);
  }
  // Reads one graph as a T. Missing: no file; Unreadable (with `error`): anything else that
  // is not a T, a file that can't be read included.
  template <class T>
  static ReadStatus BinaryDeserialize(const std::string& filePath, T& t, std::string& error);

  // Moves an unreadable file aside, never over another: "<file>.unreadable", then
  // ".unreadable.2", ... False, with `error`, when it could not be moved.
  static bool KeepAside(const std::string& filePath, std::string& aside, std::string& error) {
    aside = filePath + ".unreadable";
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n)
      aside = filePath + ".unreadable." + std::to_string(n);
    std::filesystem::rename(filePath, aside, ec);
    if (ec) error = ec.message();
    return !ec;
  }
};

// ---- templates ----

template <class T>
engine::nrbf::ClassObject DataManager::ToGraph(const T& t) {
  namespace n = engine::nrbf;
  n::ClassObject g;
  g.className = T::kClassName;
  g.libraryName = kLibraryName;
  for (const SavedField<T>& f : T::Fields()) {
    n::Member m{f.name, 0};
    std::visit(
        [&](auto p) {
          using P = decltype(p);
          if constexpr (std::is_same_v<P, core::MaskedArray T::*>) {
            m.value = n::IntArray((t.*p).stored());
          } else if constexpr (std::is_same_v<P, std::vector<core::MaskedArray> T::*>) {
            std::vector<n::IntArray> outer;
            for (const core::MaskedArray& a : t.*p) outer.emplace_back(a.stored());
            m.value = n::JaggedArray(std::move(outer));
          } else if constexpr (std::is_same_v<P, core::MaskedInt T::*>) {
            m.value = (t.*p).stored();
          } else {
            m.value = t.*p;
          }
        },
        f.member);
    g.members.push_back(std::move(m));
  }
  return g;
}

template <class T>
bool DataManager::FromGraph(const engine::nrbf::ClassObject& g, T& t, std::string& error) {
  namespace n = engine::nrbf;
  if (g.className != T::kClassName) {
    error = "the root is a '" + g.className + "', not a '" + T::kClassName + "'";
    return false;
  }
  const auto& fields = T::Fields();
  for (const n::Member& m : g.members) {
    bool listed = false;
    for (const SavedField<T>& f : fields) listed = listed || m.name == f.name;
    if (!listed) {
      error = "unknown member '" + m.name + "'";
      return false;
    }
  }
  T out = t;
  for (const SavedField<T>& f : fields) {
    const n::Member* m = g.Find(f.name);
    if (!m) {
      error = std::string("no member '") + f.name + "'";
      return false;
    }
    auto bad = [&](const std::string& why) {
      error = std::string("member '") + f.name + "' " + why;
      return false;
    };
    auto exact = [&](const n::IntArray& a, int32_t length) {
      return a && a->size() == static_cast<size_t>(length);
    };
    bool ok = std::visit(
        [&](auto p) {
          using P = decltype(p);
          if constexpr (std::is_same_v<P, core::MaskedArray T::*>) {
            if (m->kind() != n::MemberKind::Int32Array) return bad("is not an Int32[]");
            const auto& a = std::get<n::IntArray>(m->value);
            if (!exact(a, f.length))
              return bad(a ? "holds " + std::to_string(a->size()) + " values, not " +
                                 std::to_string(f.length)
                           : "is null");
            out.*p = core::MaskedArray::FromStored(*a);
          } else if constexpr (std::is_same_v<P, std::vector<core::MaskedArray> T::*>) {
            if (m->kind() != n::MemberKind::Int32Jagged) return bad("is not an Int32[][]");
            const auto& j = std::get<n::JaggedArray>(m->value);
            if (!j) return bad("is null");
            if (j->size() != static_cast<size_t>(f.length))
              return bad("holds " + std::to_string(j->size()) + " arrays, not " +
                         std::to_string(f.length));
            std::vector<core::MaskedArray> arrays;
            for (size_t i = 0; i < j->size(); ++i) {
              if (!exact((*j)[i], f.innerLength))
                return bad("[" + std::to_string(i) + "] " +
                           ((*j)[i] ? "holds " + std::to_string((*j)[i]->size()) + " values, not " +
                                          std::to_string(f.innerLength)
                                    : std::string("is null")));
              arrays.push_back(core::MaskedArray::FromStored(*(*j)[i]));
            }
            out.*p = std::move(arrays);
          } else if constexpr (std::is_same_v<P, core::MaskedInt T::*>) {
            if (m->kind() != n::MemberKind::Int32) return bad("is not an Int32");
            out.*p = core::MaskedInt::FromStored(std::get<int32_t>(m->value));
          } else {
            if (m->kind() != n::MemberKind::Boolean) return bad("is not a Boolean");
            out.*p = std::get<bool>(m->value);
          }
          return true;
        },
        f.member);
    if (!ok) return false;
  }
  t = std::move(out);
  return true;
}

template <class T>
ReadStatus DataManager::BinaryDeserialize(const std::string& filePath, T& t, std::string& error) {
  std::string bytes;
  switch (engine::ReadWholeFile(filePath, kMaxFileBytes, bytes, error)) {
    case engine::ReadResult::Missing:
      return ReadStatus::Missing;
    case engine::ReadResult::Ok:
      break;
    default:
      return ReadStatus::Unreadable;
  }
  engine::nrbf::ClassObject g;
  if (!engine::nrbf::Read(bytes, g, error) || !FromGraph(g, t, error))
    return ReadStatus::Unreadable;
  return ReadStatus::Ok;
}

}  // namespace meta
