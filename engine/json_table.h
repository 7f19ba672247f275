// Data files in JSON, read with errors that name the file, the path of the value in it and what
// was expected, so a bad file fails loudly at start-up:
//
//   content/champions.json: /champions/3/range: expected a number above 0 and at most 1000
//
// A builder opens its file with `Reader::Open`, walks it with `At` / `Item` / `Items` and takes
// typed values (`Int`, `Float`, `Vec2`, `Color`, `Enum`, ...) from the readers it reaches. Each
// value reader checks the type and, where given, the range; `Only` refuses keys it does not
// list. A reader is small and cheap to copy: it shares the parsed document.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine::table {

// Throws std::runtime_error("<where>: <what>").
[[noreturn]] void Fail(const std::string& where, const std::string& what);

// A name and its value, for `Reader::Enum` and `FromName`.
template <class E>
using Name = std::pair<std::string_view, E>;

class Reader {
 public:
  // The file's top value; throws naming the file when it can't be read or is not JSON.
  static Reader Open(const std::string& file);
  // A reader over a document already parsed, as read from `file`.
  static Reader Over(nlohmann::json doc, const std::string& file);

  const std::string& file() const { return doc_->file; }
  // The JSON pointer of this value ("" for the file's top value).
  const std::string& path() const { return path_; }
  // "<file>: <path>" (or the file alone at the top).
  std::string where() const;
  const nlohmann::json& json() const { return *node_; }

  // Throws "<file>: <path>: <what>".
  [[noreturn]] void Fail(const std::string& what) const;

  // ---- walking ----
  bool IsObject() const { return node_->is_object(); }
  bool IsArray() const { return node_->is_array(); }
  bool IsNull() const { return node_->is_null(); }
  // Whether this is an object with the member `key`.
  bool Has(std::string_view key) const;
  // The member `key`; fails when this is no object or lacks it.
  Reader At(std::string_view key) const;
  // The member `key`, or nothing when it is absent; fails when this is no object.
  std::optional<Reader> Find(std::string_view key) const;
  // Fails unless this is an object whose keys are all among `keys`.
  void Only(std::initializer_list<std::string_view> keys) const;
  // Fails unless this is an object with exactly these keys.
  void Exactly(std::initializer_list<std::string_view> keys) const;
  // The elements of this array, which must hold from `min` to `max` of them.
  std::vector<Reader> Items(size_t min = 0, size_t max = std::numeric_limits<size_t>::max()) const;

  // ---- values ----
  // Any number (that fits a float), or one from `lo` to `hi`.
  float Float() const;
  float Float(float lo, float hi) const;
  // A number above `lo`, at most `hi`.
  float FloatAbove(float lo, float hi = std::numeric_limits<float>::max()) const;
  // A whole number from `lo` to `hi`.
  int32_t Int(int64_t lo = std::numeric_limits<int32_t>::min(),
              int64_t hi = std::numeric_limits<int32_t>::max()) const;
  bool Bool() const;
  std::string String() const;
  // A string that is not empty.
  std::string Text() const;
  // [x, y].
  engine::Vec2 Vec2() const;
  // "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" (as rich text writes colours).
  engine::Color Color() const;
  // A string of the names in `names`, as its value.
  template <class E, size_t N>
  E Enum(const Name<E> (&names)[N]) const;
  template <class E, size_t N>
  E Enum(const std::array<Name<E>, N>& names) const;
  std::vector<std::string> Strings(size_t min = 0,
                                   size_t max = std::numeric_limits<size_t>::max()) const;
  std::vector<engine::Color> Colors(size_t min = 0,
                                    size_t max = std::numeric_limits<size_t>::max()) const;

  // ---- members: At(key) and then the value ----
  float Float(std::string_view key) const { return At(key).Float(); }
  float Float(std::string_view key, float lo, float hi) const { return At(key).Float(lo, hi); }
  float FloatAbove(std::string_view key, float lo = 0.0f,
                   float hi = std::numeric_limits<float>::max()) const {
    return At(key).FloatAbove(lo, hi);
  }
  int32_t Int(std::string_view key, int64_t lo = std::numeric_limits<int32_t>::min(),
              int64_t hi = std::numeric_limits<int32_t>::max()) const {
    return At(key).Int(lo, hi);
  }
  bool Bool(std::string_view key) const { return At(key).Bool(); }
  std::string String(std::string_view key) const { return At(key).String(); }
  std::string Text(std::string_view key) const { return At(key).Text(); }
  engine::Vec2 Vec2(std::string_view key) const { return At(key).Vec2(); }
  engine::Color Color(std::string_view key) const { return At(key).Color(); }
  std::vector<std::string> Strings(std::string_view key, size_t min = 0,
                                   size_t max = std::numeric_limits<size_t>::max()) const {
    return At(key).Strings(min, max);
  }
  std::vector<engine::Color> Colors(std::string_view key, size_t min = 0,
                                    size_t max = std::numeric_limits<size_t>::max()) const {
    return At(key).Colors(min, max);
  }
  template <class E, size_t N>
  E Enum(std::string_view key, const Name<E> (&names)[N]) const {
    return At(key).Enum(names);
  }
  template <class E, size_t N>
  E Enum(std::string_view key, const std::array<Name<E>, N>& names) const {
    return At(key).Enum(names);
  }

 private:
  struct Doc {
    nlohmann::json root;
    std::string file;
  };
  Reader(std::shared_ptr<const Doc> doc, const nlohmann::json* node, std::string path)
      : doc_(std::move(doc)), node_(node), path_(std::move(path)) {}
  template <class It>
  std::string NameList(It begin, It end) const;
  template <class E, class It>
  E EnumOf(It begin, It end) const;

  std::shared_ptr<const Doc> doc_;
  const nlohmann::json* node_;
  std::string path_;
};

// Looks a name up in a table of names.
template <class E, size_t N>
bool FromName(const std::pair<std::string_view, E> (&names)[N], std::string_view s, E& out) {
  for (auto& [n, e] : names)
    if (n == s) {
      out = e;
      return true;
    }
  return false;
}

// ---- templates ----

template <class It>
std::string Reader::NameList(It begin, It end) const {
  std::string s;
  for (It it = begin; it != end; ++it) {
    if (!s.empty()) s += ", ";
    s += "\"" + std::string(it->first) + "\"";
  }
  return s;
}

template <class E, class It>
E Reader::EnumOf(It begin, It end) const {
  if (node_->is_string()) {
    const std::string& s = node_->template get_ref<const std::string&>();
    for (It it = begin; it != end; ++it)
      if (it->first == s) return it->second;
  }
  Fail("expected one of " + NameList(begin, end));
}

template <class E, size_t N>
E Reader::Enum(const Name<E> (&names)[N]) const {
  return EnumOf<E>(std::begin(names), std::end(names));
}

template <class E, size_t N>
E Reader::Enum(const std::array<Name<E>, N>& names) const {
  return EnumOf<E>(names.begin(), names.end());
}

}  // namespace engine::table
