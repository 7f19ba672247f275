#include "engine/value.h"

#include <cstdio>

#include "engine/numbers.h"

namespace engine {

const char* ValueTypeName(const Value& v) {
  return std::visit([](const auto& x) { return ValueTypeNameOf<std::decay_t<decltype(x)>>(); },
                    v);
}

std::string JsonString(std::string_view s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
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
        if constexpr (std::is_same_v<T, int32_t>) return std::to_string(x);
        else if constexpr (std::is_same_v<T, float>) return Num(x);
        else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::string>) return JsonString(x);
        else if constexpr (std::is_same_v<T, Vec2>) return "[" + Num(x.x) + "," + Num(x.y) + "]";
        else if constexpr (std::is_same_v<T, Vec3>)
          return "[" + Num(x.x) + "," + Num(x.y) + "," + Num(x.z) + "]";
        else if constexpr (std::is_same_v<T, Quat>)
          return "[" + Num(x.x) + "," + Num(x.y) + "," + Num(x.z) + "," + Num(x.w) + "]";
        else if constexpr (std::is_same_v<T, Color>)
          return "[" + Num(x.r) + "," + Num(x.g) + "," + Num(x.b) + "," + Num(x.a) + "]";
        else {
          std::string s = "[";
          for (size_t i = 0; i < x.size(); ++i) {
            if (i) s += ",";
            if constexpr (std::is_same_v<T, std::vector<int32_t>>) s += std::to_string(x[i]);
            else s += Num(x[i]);
          }
          return s + "]";
        }
      },
      v);
}

}  // namespace engine
