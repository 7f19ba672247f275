// Number conversions and texts exactly as the game computes them: float-to-int casts truncate
// toward zero and saturate instead of being undefined; number formats round half away from zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Truncates toward zero; NaN gives 0; out-of-range values saturate at the int limits.
int32_t FloatToInt(double v);
inline int32_t FloatToInt(float v) {
  return FloatToInt(static_cast<double>(v));
}
// As FloatToInt, then clamped to [lo, hi].
int32_t FloatToIntClamped(double v, int32_t lo, int32_t hi);

// Formats a number with a custom pattern of the kind the game uses: "#,##0", "#,###", "##",
// "0.#", "0.0", "0.00", "00", "000". A ',' in the integer part groups thousands; each '0'
// is a digit that is always shown, each '#' one shown only when significant. The value is
// rounded half away from zero at the last decimal place the pattern has, using the exact
// binary value of the number (so 1.005f, which is 1.00499..., gives "1.00").
std::string FormatNumber(double value, std::string_view pattern);
inline std::string FormatNumber(float value, std::string_view pattern) {
  return FormatNumber(static_cast<double>(value), pattern);
}
inline std::string FormatNumber(int32_t value, std::string_view pattern) {
  return FormatNumber(static_cast<double>(value), pattern);
}

// A float in its shortest text that reads back to the same float ("1.5", "0.1", "3").
std::string FloatText(float value);

}  // namespace engine
