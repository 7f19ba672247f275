#include "engine/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

int32_t FloatToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);  // truncates toward zero
}

int32_t FloatToIntClamped(double v, int32_t lo, int32_t hi) {
  int32_t i = FloatToInt(v);
  return i < lo ? lo : (i > hi ? hi : i);
}

namespace {

struct Pattern {
  bool grouping = false;
  int minInt = 0;   // '0's before the point
  int minFrac = 0;  // '0's after the point
  int maxFrac = 0;  // '0's and '#'s after the point
};

Pattern Parse(std::string_view p) {
  Pattern r;
  bool frac = false;
  for (char c : p) {
    if (c == '.') {
      frac = true;
    } else if (c == ',') {
      if (!frac) r.grouping = true;
    } else if (c == '0') {
      if (frac) {
        ++r.minFrac;
        ++r.maxFrac;
      } else {
        ++r.minInt;
      }
    } else if (c == '#') {
      if (frac) ++r.maxFrac;
    }
  }
  return r;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
  Pattern p = Parse(pattern);
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  bool negative = value < 0;
  double a = std::fabs(value);
  // The exact decimal expansion of the binary value (doubles have at most 1074 fraction
  // digits; 60 are plenty for any value the game formats).
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.60f", a);
  std::string s = buf;
  size_t dot = s.find('.');
  std::string ip = s.substr(0, dot);
  std::string fp = s.substr(dot + 1);
  // Round half away from zero at maxFrac digits.
  bool roundUp = fp.size() > static_cast<size_t>(p.maxFrac) && fp[p.maxFrac] >= '5';
  fp.resize(p.maxFrac);
  std::string digits = ip + fp;
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0) {
      if (digits[i] == '9') {
        digits[i] = '0';
        --i;
      } else {
        ++digits[i];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  ip = digits.substr(0, digits.size() - p.maxFrac);
  fp = digits.substr(digits.size() - p.maxFrac);
  // Drop optional fraction digits that are zero.
  while (static_cast<int>(fp.size()) > p.minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
  // Integer digits: strip leading zeros, then pad to minInt.
  size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? std::string() : ip.substr(nz);
  while (static_cast<int>(ip.size()) < p.minInt) ip.insert(ip.begin(), '0');
  if (p.grouping && ip.size() > 3) {
    std::string g;
    int n = static_cast<int>(ip.size());
    for (int i = 0; i < n; ++i) {
      g.push_back(ip[i]);
      int left = n - 1 - i;
      if (left > 0 && left % 3 == 0) g.push_back(',');
    }
    ip = g;
  }
  std::string out = ip;
  if (!fp.empty()) out += "." + fp;
  bool allZero = out.find_first_not_of("0.,") == std::string::npos;
  if (negative && !allZero) out.insert(out.begin(), '-');
  return out;
}

std::string FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The shortest plain decimal that reads back to the same float (never scientific notation,
  // which would turn 1e-10 into "0" once its exponent is cut off).
  char buf[128];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

}  // namespace engine
