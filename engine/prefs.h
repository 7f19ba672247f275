// Stored preferences: int, float and string values by key, kept in one file in the user's
// data folder. Every change is written at once, to a new file that then replaces the old one
// (written, flushed to disk, renamed), so a crash mid-write never loses the previous values.
// With no path, values live in memory only. What goes wrong (a damaged value, a failed write)
// is told to the log function, which by default writes to standard error.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
 public:
  using LogFunction = std::function<void(std::string_view)>;
  explicit Prefs(std::string path = "", LogFunction log = {});
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int v);
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the file now; false (with the old file intact and the reason logged) when it could
  // not be written.
  bool Save();
  const std::string& path() const { return path_; }
  // Reads the file again (what a restart of the app does). A new file left by a write that
  // was cut off is removed.
  void Reload();

 private:
  using Entry = std::variant<int, float, std::string>;
  std::string path_;
  LogFunction log_;
  std::map<std::string, Entry, std::less<>> values_;
};

}  // namespace engine
