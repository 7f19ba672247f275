/*
 * Turns call values into JSON text and type names. ValueJson picks the form from the alternative
 * the variant holds: strings go through JsonString, which steps over the bytes one UTF-8 character
 * at a time with Utf8Length, and floats go through Num, which quotes the results that JSON has no
 * number for.
 */
#include "engine/value.h"

#include <cstdio>

#include "engine/numbers.h"

namespace engine {

const char* ValueTypeName(const Value& v) {
  // The decay matters: decltype(x) is a const reference, which would match no branch of
  // ValueTypeNameOf and give "?".
  return std::visit([](const auto& x) { return ValueTypeNameOf<std::decay_t<decltype(x)>>(); }, v);
}

namespace {
// The bytes of the UTF-8 character at s[i]: positive when it is well formed, else minus the
// bytes one replacement character stands for (the longest start of a character, at least 1).
int Utf8Length(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  int n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  // C0, C1 and F5 upwards start no valid character. The narrowed second byte bars overlong forms
  // after E0 and F0, surrogates after ED, and values past U+10FFFF after F4.
  if (c >= 0xC2 && c <= 0xDF)
    n = 2;
  else if (c >= 0xE0 && c <= 0xEF)
    n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4)
    n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  else
    return -1;
  for (int k = 1; k < n; ++k) {
    size_t at = i + static_cast<size_t>(k);
    bool ok = at < s.size() &&
              (k == 1 ? byte(at) >= lo && byte(at) <= hi : byte(at) >= 0x80 && byte(at) <= 0xBF);
    // Counts only the bytes accepted so far, so the failing one is read afresh: E2 82 41 gives -2,
    // hence one U+FFFD and then "A".
    if (!ok) return -k;
  }
  return n;
}
}  // namespace

std::string JsonString(std::string_view s) {
  std::string o = "\"";
  // Bytes that are not UTF-8 become U+FFFD, so that every line is valid JSON.
  for (size_t i = 0; i < s.size();) {
    int n = Utf8Length(s, i);
    if (n > 1) {
      o.append(s.substr(i, static_cast<size_t>(n)));
      i += static_cast<size_t>(n);
      continue;
    }
    if (n < 0) {
      o += "\xef\xbf\xbd";
      i += static_cast<size_t>(-n);
      continue;
    }
    // Only a length of 1 gets here, so c is ASCII and may need an escape.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    switch (c) {
      case '"':
        o += "\\\"";
        break;
      case '\\':
        o += "\\\\";
        break;
      case '\n':
        o += "\\n";
        break;
      case '\r':
        o += "\\r";
        break;
      case '\t':
        o += "\\t";
        break;
      default:
        if (c < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          o += b;
        } else {
          o.push_back(static_cast<char>(c));
        }
    }
  }
  return o + "\"";
}

namespace {
std::string Num(float f) {
  std::string s = FloatText(f);
  if (s == "NaN" || s == "Infinity" || s == "-Infinity") return JsonString(s);
  return s;
}
}  // namespace

std::string ValueJson(const Value& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, int32_t>)
          return std::to_string(x);
        else if constexpr (std::is_same_v<T, float>)
          return Num(x);
        else if constexpr (std::is_same_v<T, bool>)
          return x ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::string>)
          return JsonString(x);
        else if constexpr (std::is_same_v<T, Vec2>)
          return "[" + Num(x.x) + "," + Num(x.y) + "]";
        else if constexpr (std::is_same_v<T, Vec3>)
          return "[" + Num(x.x) + "," + Num(x.y) + "," + Num(x.z) + "]";
        else if constexpr (std::is_same_v<T, Quat>)
          return "[" + Num(x.x) + "," + Num(x.y) + "," + Num(x.z) + "," + Num(x.w) + "]";
        else if constexpr (std::is_same_v<T, Color>)
          return "[" + Num(x.r) + "," + Num(x.g) + "," + Num(x.b) + "," + Num(x.a) + "]";
        else {
          // Just the two vector types are left here; an empty one gives [].
          std::string s = "[";
          for (size_t i = 0; i < x.size(); ++i) {
            if (i) s += ",";
            if constexpr (std::is_same_v<T, std::vector<int32_t>>)
              s += std::to_string(x[i]);
            else
              s += Num(x[i]);
          }
          return s + "]";
        }
      },
      v);
}

}  // namespace engine
