/*
 * Keeps typed values in a map sorted by key and mirrors them in a tab-separated text file. The
 * constructor settles the log function and then loads the file; after that, reads are answered
 * from the map alone. A change goes to the map first and then the whole file is written again, so
 * a failed write leaves the new value in memory and the old one on disk. Keys and strings are
 * escaped on the way out and unescaped on the way in, which keeps each entry on one line.
 */
#include "engine/prefs.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/files.h"
#include "engine/numbers.h"

namespace engine {

// File format: one value a line, "<type>\t<key>\t<value>", type i, f or s; tabs, line breaks
// and backslashes in keys and values are escaped as \t, \n and \\.

namespace {
// The backslash has to be escaped too: a text holding the two characters \t is written as \\t, and
// so is not read back as a tab.
std::string Escape(std::string_view s) {
  std::string o;
  for (char c : s) {
    if (c == '\\')
      o += "\\\\";
    else if (c == '\t')
      o += "\\t";
    else if (c == '\n')
      o += "\\n";
    else if (c == '\r')
      o += "\\r";
    else
      o.push_back(c);
  }
  return o;
}
std::string Unescape(std::string_view s) {
  std::string o;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      o.push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n);
    } else {
      // A lone backslash at the end has nothing to escape and is kept.
      o.push_back(s[i]);
    }
  }
  return o;
}
}  // namespace

Prefs::Prefs(std::string path, LogFunction log) : path_(std::move(path)), log_(std::move(log)) {
  // Must be set before Reload, which may log: calling an empty std::function throws.
  if (!log_) log_ = [](std::string_view text) { std::cerr << "randef: " << text << '\n'; };
  Reload();
}

void Prefs::Reload() {
  // Without a path this empties the store, since memory held the only copy.
  values_.clear();
  if (path_.empty()) return;
  // unlink takes files only: a folder of that name is left alone (and a save then fails).
  std::string tmp = path_ + ".tmp";
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM)
    log_("the unfinished preferences file " + tmp + " can't be removed: " + std::strerror(errno));
  std::ifstream in(path_);
  std::string line;
  while (std::getline(in, line)) {
    size_t a = line.find('\t');
    if (a == std::string::npos || a != 1) continue;
    // Tabs inside a key are escaped, so the second raw tab ends the key.
    size_t b = line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    std::string key = Unescape(std::string_view(line).substr(a + 1, b - a - 1));
    std::string val = Unescape(std::string_view(line).substr(b + 1));
    // std::stoi and std::stof throw on text that is no number or is out of range. The right side
    // of the assignment is evaluated first, so a failed line adds no key.
    try {
      if (line[0] == 'i')
        values_[key] = std::stoi(val);
      else if (line[0] == 'f')
        values_[key] = std::stof(val);
      else if (line[0] == 's')
        values_[key] = val;
    } catch (const std::exception&) {
      // A damaged line is skipped; the others are kept.
    }
    // So is a float that is not a number (std::stof reads "nan"): the default stays.
    auto it = values_.find(key);
    if (line[0] == 'f' && it != values_.end() && std::holds_alternative<float>(it->second) &&
        std::isnan(std::get<float>(it->second))) {
      values_.erase(it);
      log_("the preferences " + path_ + ": '" + key + "' is not a number; its default is kept");
    }
  }
}

// A value stored as another type is not converted: for a stored float 2.0 this returns def,
// although HasKey is true.
int Prefs::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}

float Prefs::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(def);
}

bool Prefs::HasKey(std::string_view key) const {
  return values_.count(key) != 0;
}

void Prefs::SetInt(std::string_view key, int v) {
  values_[std::string(key)] = v;
  Save();
}

void Prefs::SetFloat(std::string_view key, float v) {
  values_[std::string(key)] = v;
  Save();
}

void Prefs::SetString(std::string_view key, std::string_view v) {
  values_[std::string(key)] = std::string(v);
  Save();
}

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an absent key changes nothing, so the file is not written.
  if (it == values_.end()) return;
  values_.erase(it);
  Save();
}

void Prefs::DeleteAll() {
  values_.clear();
  Save();
}

bool Prefs::Save() {
  if (path_.empty()) return true;
  std::ostringstream out;
  for (auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v))
      out << "i\t" << Escape(k) << '\t' << *i << '\n';
    else if (auto* f = std::get_if<float>(&v))
      out << "f\t" << Escape(k) << '\t' << FloatText(*f) << '\n';
    else
      out << "s\t" << Escape(k) << '\t' << Escape(std::get<std::string>(v)) << '\n';
  }
  std::string error;
  if (WriteFileAtomic(path_, out.str(), error)) return true;
  log_("the preferences " + path_ + " were not saved: " + error);
  return false;
}

}  // namespace engine
