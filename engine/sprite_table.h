// The sprite table: the art of the game as data (content/sprites.json). Each entry gives a
// sprite id a simple shape, a colour, a size in world units and an optional short label, or
// a PNG image drawn in its place. Adding a sprite is adding one line:
//
//   {"sprites": [
//     {"id": "slot", "shape": "roundrect", "color": "#2e3b4e", "size": [0.9, 0.9]},
//     {"id": "boss", "shape": "diamond", "color": "#c03030", "size": [1.2, 1.2],
//      "label": "보스", "labelColor": "#ffffff", "outline": "#000000"},
//     {"id": "logo", "image": "images/logo.png", "size": [4, 2]}
//   ]}
//
// Keys: id (required, unique), shape (rect, roundrect, circle, diamond, triangle, ring;
// default rect), color (#rgb, #rgba, #rrggbb or #rrggbbaa; default white), size ([w, h] in
// world units, both above 0; default [1, 1]), label, labelColor (default white), image (a PNG
// path relative to the table's folder, which must exist), outline (default none).
#pragma once

#include <string>
#include <vector>

#include "engine/render.h"

namespace engine {

// Throws std::runtime_error naming the file and the entry when the file can't be read, is
// not JSON of this shape, or an entry is malformed (an unknown key, a wrong type, a bad
// colour or shape, a duplicate id, a missing image file).
std::vector<SpriteDef> LoadSpriteTable(const std::string& path);

// Parses a shape name; false for an unknown one.
bool ParseSpriteShape(std::string_view name, SpriteShape& out);

}  // namespace engine
