#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/numbers.h"
#include "engine/random.h"

using namespace engine;

namespace {

struct FormatCase {
  double value;
  const char* pattern;
  const char* expected;
};

TEST(FormatNumber, Patterns) {
  const FormatCase cases[] = {
      // Grouped whole numbers; .5 rounds away from zero (banker's rounding would give 2).
      {2.5, "#,##0", "3"},
      {-2.5, "#,##0", "-3"},
      {1.5, "#,##0", "2"},
      {1234567, "#,##0", "1,234,567"},
      {999.5, "#,##0", "1,000"},
      {100, "#,##0", "100"},
      {0, "#,##0", "0"},
      {0.4, "#,##0", "0"},
      {-0.4, "#,##0", "0"},  // no "-0"
      {-1234, "#,##0", "-1,234"},
      {2147483647.0, "#,##0", "2,147,483,647"},
      // Optional digits only: zero shows nothing.
      {0, "#,###", ""},
      {0.4, "#,###", ""},
      {1234, "#,###", "1,234"},
      {0, "##", ""},
      {7, "##", "7"},
      {123, "##", "123"},
      // One optional decimal.
      {1.25, "0.#", "1.3"},
      {1.96, "0.#", "2"},
      {1.04, "0.#", "1"},
      {0.05, "0.#", "0.1"},  // 0.05 is 0.05000000000000000277 in binary: it rounds up
      {0.3f, "0.#", "0.3"},
      {12.0, "0.#", "12"},
      // A negative value keeps its sign unless it shows as zero.
      {-1.0f / 3.0f, "0.#", "-0.3"},
      {-0.04f, "0.#", "0"},
      {-0.4f, "0.0", "-0.4"},
      {-0.04, "0.0", "0.0"},
      {1.0, "0.0", "1.0"},
      // Fixed decimals, rounding at the exact binary value of the number.
      {1.005f, "0.00", "1.00"},  // the float 1.005f is 1.00499999523...
      {1.005, "0.00", "1.00"},   // so is the double 1.005 (1.00499999999999989...)
      {1.015f, "0.00", "1.01"},  // 1.01499998569...: rounding the text "1.015" gives 1.02
      {2.675, "0.00", "2.67"},   // 2.67499999999999982236431605997495353221893310546875
      {0.125, "0.00", "0.13"},   // exactly half: away from zero
      {-0.125, "0.00", "-0.13"},
      {0, "0.00", "0.00"},
      {-0.001, "0.00", "0.00"},
      {0.35f, "0.0", "0.3"},  // 0.35f is 0.3499999940...
      {0.25, "0.0", "0.3"},
      {9.96, "0.0", "10.0"},
      // Padded whole numbers.
      {5, "00", "05"},
      {123, "00", "123"},
      {7, "000", "007"},
      {0, "000", "000"},
      {6.5, "000", "007"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected)
        << c.value << " with \"" << c.pattern << "\"";
}

TEST(FormatNumber, FloatAndIntOverloadsAgreeWithDouble) {
  // The float overload must format the float's own value, not a decimal re-reading of it.
  EXPECT_EQ(FormatNumber(0.7f, "0.00"), "0.70");
  EXPECT_EQ(FormatNumber(16777217.0f, "#,##0"), "16,777,216");  // the nearest float
  EXPECT_EQ(FormatNumber(int32_t{-2147483647 - 1}, "#,##0"), "-2,147,483,648");
  EXPECT_EQ(FormatNumber(int32_t{1000}, "#,###"), "1,000");
}

TEST(FormatNumber, NonFiniteValuesGiveWordsNotGarbage) {
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "#,##0"), "NaN");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), "0.0"), "Infinity");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "0.0"), "-Infinity");
  // The largest double still formats whole (309 digits and 102 commas).
  std::string big = FormatNumber(std::numeric_limits<double>::max(), "#,##0");
  EXPECT_EQ(big.size(), 309u + 102u);
  EXPECT_EQ(big.substr(0, 8), "179,769,");
}

TEST(FloatToInt, TruncatesTowardZeroAndSaturates) {
  struct Case {
    double v;
    int32_t expected;
  };
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {0.99999f, 0},
      {-0.5, 0},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {2147483648.0, 2147483647},
      {1e30, 2147483647},
      {std::numeric_limits<double>::infinity(), 2147483647},
      {-2147483648.0, -2147483647 - 1},
      {-2147483648.9, -2147483647 - 1},
      {-1e30, -2147483647 - 1},
      {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToInt(c.v), c.expected) << c.v;
  // 1e10f as a float: a plain cast would be undefined.
  EXPECT_EQ(FloatToInt(1e10f), 2147483647);
  EXPECT_EQ(FloatToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  // In floats 0.7f * 10 rounds to 7; the same product in doubles is 6.99999988 and casts to 6.
  EXPECT_EQ(FloatToInt(0.7f * 10.0f), 7);
  EXPECT_EQ(FloatToInt(static_cast<double>(0.7f) * 10.0), 6);
}

TEST(FloatToInt, ClampedKeepsTheRange) {
  EXPECT_EQ(FloatToIntClamped(5.7, 0, 3), 3);
  EXPECT_EQ(FloatToIntClamped(-5.7, 0, 3), 0);
  EXPECT_EQ(FloatToIntClamped(std::numeric_limits<double>::quiet_NaN(), 1, 3), 1);
  EXPECT_EQ(FloatToIntClamped(2.5, 0, 3), 2);
}

TEST(FloatText, ShortestPlainDecimalThatReadsBack) {
  struct Case {
    float v;
    const char* expected;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {3.0f, "3"},
      {1.5f, "1.5"},
      {0.1f, "0.1"},
      {-2.25f, "-2.25"},
      {0.13333334f, "0.13333334"},
      {1e7f, "10000000"},
      {1e-10f, "0.0000000001"},  // scientific notation cut short would give "0"
      {1.2345678e-5f, "0.000012345678"},
  };
  for (const auto& c : cases) {
    std::string s = FloatText(c.v);
    EXPECT_EQ(s, c.expected);
    EXPECT_EQ(std::strtof(s.c_str(), nullptr), c.v) << s;
  }
  EXPECT_EQ(FloatText(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(FloatText(-std::numeric_limits<float>::infinity()), "-Infinity");
  // Never an exponent, at either end of the range.
  for (float v :
       {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), 1e20f}) {
    std::string s = FloatText(v);
    EXPECT_EQ(s.find('e'), std::string::npos) << s;
    EXPECT_EQ(std::strtof(s.c_str(), nullptr), v) << s;
  }
}

TEST(Random, SameSeedSameSequenceOtherSeedAnother) {
  Random a(42), b(42), c(43);
  std::vector<uint32_t> sa, sb, sc;
  for (int i = 0; i < 100; ++i) {
    sa.push_back(a.NextU32());
    sb.push_back(b.NextU32());
    sc.push_back(c.NextU32());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  // Seeding again restarts the sequence; seed 0 works too.
  a.Seed(42);
  EXPECT_EQ(a.NextU32(), sa[0]);
  Random z(0);
  std::set<uint32_t> zs;
  for (int i = 0; i < 10; ++i) zs.insert(z.NextU32());
  EXPECT_GT(zs.size(), 5u);
  EXPECT_EQ(Random(7).seed(), 7u);
}

TEST(Random, IntRangeExcludesTheTopAndReachesEveryValue) {
  Random r(3);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    int32_t v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{-2, -1, 0, 1, 2}));
  // One value, an empty and a reversed range give the bottom.
  EXPECT_EQ(r.Range(5, 6), 5);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 1), 5);
  // The widest range doesn't overflow.
  for (int i = 0; i < 100; ++i) {
    int32_t v = r.Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    EXPECT_LT(v, std::numeric_limits<int32_t>::max());
  }
}

TEST(Random, IntRangeIsEvenlySpread) {
  Random r(11);
  int counts[10] = {};
  const int n = 100000;
  for (int i = 0; i < n; ++i) ++counts[r.Range(0, 10)];
  for (int c : counts) EXPECT_NEAR(c, n / 10, n / 100);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random r(5);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 200000; ++i) {
    float v = r.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_LT(lo, -1.49f);
  EXPECT_GT(hi, 2.49f);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
  // Both ends are values the generator can give: 2^24 + 1 evenly spaced steps.
  Random s(9);
  bool zero = false, one = false;
  for (int i = 0; i < 200'000'000 && !(zero && one); ++i) {
    float u = s.Value();
    zero |= u == 0.0f;
    one |= u == 1.0f;
  }
  EXPECT_TRUE(zero);
  EXPECT_TRUE(one);
}

}  // namespace
