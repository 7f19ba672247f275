#include "engine/json_table.h"

#include <fstream>
#include <stdexcept>

namespace engine::table {

void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

namespace {

nlohmann::json Parse(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail(path, "can't be read");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    Fail(path, std::string("is not valid JSON: ") + e.what());
  }
  return doc;
}

}  // namespace

nlohmann::json ReadObject(const std::string& path) {
  nlohmann::json doc = Parse(path);
  if (!doc.is_object()) Fail(path, "expected an object");
  return doc;
}

nlohmann::json ReadList(const std::string& path, const char* list) {
  nlohmann::json doc = Parse(path);
  if (!doc.is_object() || !doc.contains(list) || !doc[list].is_array())
    Fail(path, std::string("expected an object with a \"") + list + "\" array");
  return doc[list];
}

std::string String(const nlohmann::json& v, const std::string& where, const char* key) {
  if (!v.is_string()) Fail(where, std::string("'") + key + "' must be a string");
  return v.get<std::string>();
}

}  // namespace engine::table
