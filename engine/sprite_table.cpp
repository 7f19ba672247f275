#include "engine/sprite_table.h"

#include <filesystem>
#include <set>

#include "engine/json_table.h"
#include "engine/richtext.h"

namespace engine {

bool ParseSpriteShape(std::string_view name, SpriteShape& out) {
  static const std::pair<std::string_view, SpriteShape> kShapes[] = {
      {"rect", SpriteShape::Rect},         {"roundrect", SpriteShape::RoundRect},
      {"circle", SpriteShape::Circle},     {"diamond", SpriteShape::Diamond},
      {"triangle", SpriteShape::Triangle}, {"ring", SpriteShape::Ring}};
  return table::FromName(kShapes, name, out);
}

namespace {

using nlohmann::json;
using table::Fail;
using table::String;

Color ColorValue(const json& v, const std::string& where, const char* key) {
  Color c;
  std::string s = String(v, where, key);
  if (!ParseHexColor(s, c))
    Fail(where,
         std::string("'") + key + "' must be #rgb, #rgba, #rrggbb or #rrggbbaa, got '" + s + "'");
  return c;
}

}  // namespace

std::vector<SpriteDef> LoadSpriteTable(const std::string& path) {
  json list = table::ReadList(path, "sprites");
  std::filesystem::path base = std::filesystem::path(path).parent_path();
  std::vector<SpriteDef> defs;
  std::set<std::string> ids;
  size_t n = 0;
  for (const json& e : list) {
    std::string where = path + ": sprite " + std::to_string(n++);
    if (!e.is_object()) Fail(where, "must be an object");
    if (!e.contains("id")) Fail(where, "has no 'id'");
    SpriteDef d;
    d.id = String(e["id"], where, "id");
    if (d.id.empty()) Fail(where, "'id' is empty");
    where += " '" + d.id + "'";
    if (!ids.insert(d.id).second) Fail(where, "is listed twice");
    for (auto& [key, v] : e.items()) {
      if (key == "id") continue;
      if (key == "shape") {
        std::string s = String(v, where, "shape");
        if (!ParseSpriteShape(s, d.shape)) Fail(where, "unknown shape '" + s + "'");
      } else if (key == "color") {
        d.color = ColorValue(v, where, "color");
      } else if (key == "size") {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
          Fail(where, "'size' must be [width, height]");
        d.size = {v[0].get<float>(), v[1].get<float>()};
        if (!(d.size.x > 0.0f) || !(d.size.y > 0.0f)) Fail(where, "'size' must be above 0");
      } else if (key == "label") {
        d.label = String(v, where, "label");
      } else if (key == "labelColor") {
        d.labelColor = ColorValue(v, where, "labelColor");
      } else if (key == "image") {
        d.image = String(v, where, "image");
        if (!d.image.empty() && !std::filesystem::is_regular_file(base / d.image))
          Fail(where, "image '" + (base / d.image).string() + "' does not exist");
      } else if (key == "outline") {
        d.outline = ColorValue(v, where, "outline");
      } else {
        Fail(where, "unknown key '" + key + "'");
      }
    }
    defs.push_back(std::move(d));
  }
  return defs;
}

}  // namespace engine
