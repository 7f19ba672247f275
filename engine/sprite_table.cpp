/*
 * Turns the sprite table's JSON into SpriteDef records, in file order. LoadSpriteTable checks each
 * entry as it reads it and throws at the first bad one, so a caller gets the whole table or
 * nothing; keys left out keep SpriteDef's defaults.
 */
#include "engine/sprite_table.h"

#include <filesystem>
#include <set>

#include "engine/json_table.h"

namespace engine {

namespace {

// Shared by the table loader and ParseSpriteShape, so a shape added here is known to both.
constexpr table::Name<SpriteShape> kShapes[] = {
    {"rect", SpriteShape::Rect},         {"roundrect", SpriteShape::RoundRect},
    {"circle", SpriteShape::Circle},     {"diamond", SpriteShape::Diamond},
    {"triangle", SpriteShape::Triangle}, {"ring", SpriteShape::Ring}};

}  // namespace

bool ParseSpriteShape(std::string_view name, SpriteShape& out) {
  return table::FromName(kShapes, name, out);
}

std::vector<SpriteDef> LoadSpriteTable(const std::string& path) {
  const table::Reader doc = table::Reader::Open(path);
  std::filesystem::path base = std::filesystem::path(path).parent_path();
  std::vector<SpriteDef> defs;
  std::set<std::string> ids;
  for (const table::Reader& e : doc.At("sprites").Items()) {
    e.Only({"id", "shape", "color", "size", "label", "labelColor", "image", "outline"});
    SpriteDef d;
    const table::Reader id = e.At("id");
    d.id = id.Text();
    if (!ids.insert(d.id).second) id.Fail("'" + d.id + "' is listed twice");
    if (auto v = e.Find("shape")) d.shape = v->Enum(kShapes);
    if (auto v = e.Find("color")) d.color = v->Color();
    if (auto v = e.Find("size")) {
      d.size = v->Vec2();
      // Written as a negated "above 0" so that NaN fails as well.
      if (!(d.size.x > 0.0f) || !(d.size.y > 0.0f)) v->Fail("expected [width, height] above 0");
    }
    if (auto v = e.Find("label")) d.label = v->String();
    if (auto v = e.Find("labelColor")) d.labelColor = v->Color();
    if (auto v = e.Find("image")) {
      d.image = v->String();
      // For content/sprites.json, "images/logo.png" is looked up as content/images/logo.png, but
      // d.image keeps the relative path. An empty string skips the check.
      if (!d.image.empty() && !std::filesystem::is_regular_file(base / d.image))
        v->Fail("image '" + (base / d.image).string() + "' does not exist");
    }
    if (auto v = e.Find("outline")) d.outline = v->Color();
    defs.push_back(std::move(d));
  }
  return defs;
}

}  // namespace engine
