// Rich text as the game writes it: colour tags (<color=#f8f>, <color='#0f0'>,
// <color="#ff8800">, nested, each closed by </color>) and line breaks. A tag that is malformed
// or has no partner (an opening tag never closed, a closing tag with nothing open) is shown
// as the characters it is made of; nothing in a text can make parsing fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

// A run of characters in one colour. Without `colored` the run takes the text's own colour.
struct RichSpan {
  std::string text;
  bool colored = false;
  Color color{};
};

struct RichLine {
  std::vector<RichSpan> spans;
};

// Splits a text into lines ('\n'; a '\r' is dropped) of coloured runs. Adjacent runs of one
// colour are merged; an empty line has no runs. An empty text gives one empty line.
std::vector<RichLine> ParseRichText(std::string_view text);

// The characters a reader sees: the tags that take effect are removed, lines joined by '\n'.
std::string VisibleText(std::string_view text);

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" (hex digits of either case). False, leaving
// `out` as it was, for anything else.
bool ParseHexColor(std::string_view s, Color& out);

// The colour a run is drawn in, given the text's own colour: a tag's colour replaces red,
// green and blue; alphas multiply, so a fading text fades its coloured runs too.
Color SpanColor(const RichSpan& span, Color base);

}  // namespace engine
