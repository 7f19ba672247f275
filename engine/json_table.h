// Data tables in JSON files of the form {"<list>": [{...}, ...]}, read with errors that name
// the file and the entry, so a bad table fails loudly at start-up.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace engine::table {

// Throws std::runtime_error("<where>: <what>").
[[noreturn]] void Fail(const std::string& where, const std::string& what);

// The file's top object; throws naming the file when the file can't be read, is not JSON, or
// holds something else.
nlohmann::json ReadObject(const std::string& path);

// The array `list` of the file's top object; throws naming the file when the file can't be
// read, is not JSON, or has no such array.
nlohmann::json ReadList(const std::string& path, const char* list);

// The string `v` of the entry at `where`, or a failure naming `key`.
std::string String(const nlohmann::json& v, const std::string& where, const char* key);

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

}  // namespace engine::table
