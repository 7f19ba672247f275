/*
 * Holds settings as text and converts them on request. LoadFile and Set write to the same map, so
 * the later write of a key wins, and the number getters go through Get, so a missing key throws
 * the same error from each.
 */
#include "engine/config.h"

#include <fstream>

namespace engine {

namespace {
// Carriage returns are stripped too, so files with Windows line ends load the same.
std::string Trim(std::string s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}
}  // namespace

void Config::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": can't be read");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    // Splits at the first '=', so "link = a=b" stores "a=b" under "link"; an empty value is
    // accepted, an empty key is not.
    size_t eq = t.find('=');
    if (eq == std::string::npos || Trim(t.substr(0, eq)).empty())
      throw std::runtime_error(path + ":" + std::to_string(n) + ": expected 'key = value'");
    values_[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
  }
}

void Config::Set(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
}

bool Config::Has(std::string_view key) const {
  return values_.count(key) != 0;
}

const std::string& Config::Get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end())
    throw std::runtime_error("configuration value '" + std::string(key) + "' is missing");
  return it->second;
}

int Config::GetInt(std::string_view key) const {
  const std::string& v = Get(key);
  try {
    size_t used = 0;
    int i = std::stoi(v, &used);
    // stoi stops at the first character it can't use: "30s" gives 30 with used at 2 of 3, and is
    // refused.
    if (used != v.size()) throw std::invalid_argument(v);
    return i;
  } catch (const std::exception&) {
    throw std::runtime_error("configuration value '" + std::string(key) +
                             "' is not a whole number: " + v);
  }
}

float Config::GetFloat(std::string_view key) const {
  const std::string& v = Get(key);
  try {
    size_t used = 0;
    float f = std::stof(v, &used);
    if (used != v.size()) throw std::invalid_argument(v);
    return f;
  } catch (const std::exception&) {
    throw std::runtime_error("configuration value '" + std::string(key) +
                             "' is not a number: " + v);
  }
}

}  // namespace engine
