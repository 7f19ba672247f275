/*
 * Turns text with colour tags into lines of coloured runs, in two passes. Tokenize cuts the text
 * into plain characters and candidate tags and pairs the tags; ParseRichText then walks the tokens
 * with a stack of colours, where a paired tag changes the stack and the rest becomes characters of
 * the current line. VisibleText is built on that same result, so it agrees with the runs. Nothing
 * is kept between calls.
 */
#include "engine/richtext.h"

namespace engine {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Token {
  enum class Kind { Text, Open, Close } kind = Kind::Text;
  std::string text;  // the characters (for a tag: the whole tag as written)
  Color color{};
  bool matched = false;
};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// Reads an opening colour tag at the start of `s`; returns its length or 0.
size_t ReadOpenTag(std::string_view s, Color& color) {
  if (s.substr(0, kOpen.size()) != kOpen) return 0;
  size_t end = s.find('>', kOpen.size());
  if (end == std::string_view::npos) return 0;
  std::string_view value = s.substr(kOpen.size(), end - kOpen.size());
  // The length test keeps a lone quote from counting as both ends of a pair; it falls through to
  // ParseHexColor, which rejects it.
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"')) {
    if (value.back() != value.front()) return 0;
    value = value.substr(1, value.size() - 2);
  }
  return ParseHexColor(value, color) ? end + 1 : 0;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  auto addText = [&](std::string_view t) {
    if (tokens.empty() || tokens.back().kind != Token::Kind::Text) tokens.push_back({});
    tokens.back().text += t;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      std::string_view rest = text.substr(i);
      Color c;
      if (size_t n = ReadOpenTag(rest, c)) {
        tokens.push_back({Token::Kind::Open, std::string(rest.substr(0, n)), c});
        i += n;
        continue;
      }
      if (rest.substr(0, kClose.size()) == kClose) {
        tokens.push_back({Token::Kind::Close, std::string(kClose)});
        i += kClose.size();
        continue;
      }
    }
    // Searching from i + 1 takes at least one character, so a '<' that starts no tag cannot stall
    // the loop. For "a<b" the pieces "a" and "<b" end up in one Text token.
    size_t next = text.find('<', i + 1);
    if (next == std::string_view::npos) next = text.size();
    addText(text.substr(i, next - i));
    i = next;
  }
  // Pair the tags; the ones left without a partner are shown as written.
  std::vector<size_t> open;
  // A closing tag pairs with the innermost open one. In "<color=#f00>a<color=#0f0>b</color>" the
  // green tag is matched and the red one stays as characters.
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind == Token::Kind::Open) {
      open.push_back(k);
    } else if (tokens[k].kind == Token::Kind::Close && !open.empty()) {
      tokens[k].matched = tokens[open.back()].matched = true;
      open.pop_back();
    }
  }
  return tokens;
}

}  // namespace

bool ParseHexColor(std::string_view s, Color& out) {
  if (s.empty() || s[0] != '#') return false;
  s.remove_prefix(1);
  if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return false;
  for (char c : s)
    if (HexDigit(c) < 0) return false;
  float ch[4] = {1, 1, 1, 1};
  bool shortForm = s.size() <= 4;
  size_t count = shortForm ? s.size() : s.size() / 2;
  for (size_t k = 0; k < count; ++k) {
    // Multiplying by 17 doubles the digit: in "#f80" the 8 gives 136, the same as 0x88 in the long
    // form. With three channels the alpha keeps its 1.
    int v = shortForm ? HexDigit(s[k]) * 17 : HexDigit(s[2 * k]) * 16 + HexDigit(s[2 * k + 1]);
    ch[k] = static_cast<float>(v) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

std::vector<RichLine> ParseRichText(std::string_view text) {
  std::vector<RichLine> lines(1);
  std::vector<Color> colors;
  auto add = [&](std::string_view t) {
    size_t start = 0;
    // The test is <= so that a text ending in '\n' gets its empty last line: for "a\n" the second
    // round starts at 2, the size, and finds an empty part.
    while (start <= t.size()) {
      size_t nl = t.find('\n', start);
      std::string_view part = t.substr(start, nl == std::string_view::npos ? t.npos : nl - start);
      std::string clean;
      clean.reserve(part.size());
      for (char c : part)
        if (c != '\r') clean += c;
      if (!clean.empty()) {
        auto& spans = lines.back().spans;
        bool colored = !colors.empty();
        Color c = colored ? colors.back() : Color{};
        if (!spans.empty() && spans.back().colored == colored && spans.back().color == c)
          spans.back().text += clean;
        else
          spans.push_back({std::move(clean), colored, c});
      }
      if (nl == std::string_view::npos) break;
      lines.emplace_back();
      start = nl + 1;
    }
  };
  for (const Token& t : Tokenize(text)) {
    if (t.kind == Token::Kind::Text || !t.matched) {
      add(t.text);
    } else if (t.kind == Token::Kind::Open) {
      colors.push_back(t.color);
    } else {
      // The stack cannot be empty here, since a closing tag is matched only with an earlier
      // opening tag, which was pushed.
      colors.pop_back();
    }
  }
  return lines;
}

std::string VisibleText(std::string_view text) {
  std::string out;
  bool first = true;
  for (const RichLine& line : ParseRichText(text)) {
    if (!first) out += '\n';
    first = false;
    for (const RichSpan& s : line.spans) out += s.text;
  }
  return out;
}

Color SpanColor(const RichSpan& span, Color base) {
  if (!span.colored) return base;
  return {span.color.r, span.color.g, span.color.b, span.color.a * base.a};
}

}  // namespace engine
