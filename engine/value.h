// The values that cross a call by name: animation events, buttons, remote calls, input
// scripts and state streams all carry their arguments as these.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/math.h"

namespace engine {

using Value = std::variant<int32_t, float, bool, std::string, Vec2, Vec3, Quat, Color,
                           std::vector<int32_t>, std::vector<float>>;

// "int", "float", ... as error messages and the trace name them.
const char* ValueTypeName(const Value& v);
template <class T>
const char* ValueTypeNameOf();

// JSON text of a value, for the trace.
std::string ValueJson(const Value& v);
// Quotes and escapes a string as JSON.
std::string JsonString(std::string_view s);

template <class T>
inline constexpr bool kIsValueType =
    std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
    std::is_same_v<T, Quat> || std::is_same_v<T, Color> ||
    std::is_same_v<T, std::vector<int32_t>> || std::is_same_v<T, std::vector<float>>;

template <class T>
const char* ValueTypeNameOf() {
  if constexpr (std::is_same_v<T, int32_t>)
    return "int";
  else if constexpr (std::is_same_v<T, float>)
    return "float";
  else if constexpr (std::is_same_v<T, bool>)
    return "bool";
  else if constexpr (std::is_same_v<T, std::string>)
    return "string";
  else if constexpr (std::is_same_v<T, Vec2>)
    return "vector2";
  else if constexpr (std::is_same_v<T, Vec3>)
    return "vector3";
  else if constexpr (std::is_same_v<T, Quat>)
    return "rotation";
  else if constexpr (std::is_same_v<T, Color>)
    return "color";
  else if constexpr (std::is_same_v<T, std::vector<int32_t>>)
    return "int[]";
  else if constexpr (std::is_same_v<T, std::vector<float>>)
    return "float[]";
  else
    return "?";
}

// Converts a value to T for a call. An int is accepted where a float is wanted (as callers by
// name pass whole numbers); nothing else converts. Returns false when the types don't fit.
template <class T>
bool ValueAs(const Value& v, T& out) {
  if (const T* p = std::get_if<T>(&v)) {
    out = *p;
    return true;
  }
  if constexpr (std::is_same_v<T, float>) {
    if (const int32_t* i = std::get_if<int32_t>(&v)) {
      out = static_cast<float>(*i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
