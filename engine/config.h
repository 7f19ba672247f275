// Configuration values by key: identifiers of achievements, leaderboards, events and ad
// units, links and time-outs. The game's values live in one file in content/; tests may
// override any of them. Asking for a key that is not there fails loudly.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Config {
 public:
  // Reads "key = value" lines ('#' starts a comment). Throws naming the file and line when a
  // line is malformed or the file can't be read.
  void LoadFile(const std::string& path);
  void Set(std::string_view key, std::string_view value);
  bool Has(std::string_view key) const;
  // Throws std::runtime_error naming the key when it is missing.
  const std::string& Get(std::string_view key) const;
  int GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
