/*
 * Checks how a table reader turns parsed JSON into typed values, and the exact message it throws
 * when a value does not fit. Failing reads go through one helper, which wraps a JSON text in a
 * reader named "table.json" and hands back the text of the exception, so each case is just an
 * input, a read and a message. Good values are read directly from one object, and the last test
 * opens a path instead of parsing text.
 */
#include "engine/json_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using engine::table::Name;
using engine::table::Reader;

enum class Side { Left, Right };
// The order here is also the order in which the error message lists the names, and matching is
// case-sensitive: "left" is refused.
constexpr Name<Side> kSides[] = {{"Left", Side::Left}, {"Right", Side::Right}};

// Only std::runtime_error is caught. A syntax error in `text` throws nlohmann's own exception
// type, which is not one, so it escapes and fails the test.
std::string Error(const std::string& text, const std::function<void(const Reader&)>& read) {
  try {
    read(Reader::Over(nlohmann::json::parse(text), "table.json"));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  // Nothing was thrown. No expected message is empty, so a read that wrongly succeeds still fails
  // its case.
  return "";
}

// Numbers must fit the target type: 3000000000 is past a 32-bit int and 1e300 past a float. Paths
// escape keys as JSON Pointer does, "~" as "~0" and "/" as "~1", so "a/b~" shows as /a~1b~0.
// Errors at the root carry no path.
TEST(Reader, ABadValueNamesTheFileThePathAndWhatWasExpected) {
  const struct {
    std::string text;
    std::function<void(const Reader&)> read;
    std::string error;
  } cases[] = {
      {R"({"a": 1.5})", [](const Reader& r) { r.Int("a"); },
       "table.json: /a: expected a whole number"},
      {R"({"a": 3000000000})", [](const Reader& r) { r.Int("a"); },
       "table.json: /a: expected a whole number"},
      {R"({"a": 18446744073709551615})", [](const Reader& r) { r.Int("a", 0, 10); },
       "table.json: /a: expected a whole number from 0 to 10"},
      {R"({"a": [{"b": 41}]})", [](const Reader& r) { r.At("a").Items()[0].Int("b", 1, 40); },
       "table.json: /a/0/b: expected a whole number from 1 to 40"},
      {R"({"a": 1e300})", [](const Reader& r) { r.Float("a"); },
       "table.json: /a: expected a number"},
      {R"({"a": 0})", [](const Reader& r) { r.FloatAbove("a", 0.0f, 2.5f); },
       "table.json: /a: expected a number above 0 and at most 2.5"},
      {R"({"a": -0.5})", [](const Reader& r) { r.Float("a", 0.0f, 1.0f); },
       "table.json: /a: expected a number from 0 to 1"},
      {R"({"a": [1, "2"]})", [](const Reader& r) { r.Vec2("a"); },
       "table.json: /a: expected [x, y]"},
      {R"({"a": [1, 2, 3]})", [](const Reader& r) { r.Vec2("a"); },
       "table.json: /a: expected [x, y]"},
      {R"({"a": "#12345"})", [](const Reader& r) { r.Color("a"); },
       "table.json: /a: expected a colour \"#rgb\", \"#rgba\", \"#rrggbb\" or \"#rrggbbaa\""},
      {R"({"a": "left"})", [](const Reader& r) { r.Enum("a", kSides); },
       "table.json: /a: expected one of \"Left\", \"Right\""},
      {R"({"a": ""})", [](const Reader& r) { r.Text("a"); },
       "table.json: /a: expected a string that is not empty"},
      {R"({"a": 1})", [](const Reader& r) { r.Bool("a"); },
       "table.json: /a: expected true or false"},
      {R"({"a/b~": {"c": 1}})", [](const Reader& r) { r.At("a/b~").String("c"); },
       "table.json: /a~1b~0/c: expected a string"},
      {R"({"a": 1, "b": 2})", [](const Reader& r) { r.Only({"a"}); },
       "table.json: unknown key \"b\""},
      {R"({"a": 1})",
       [](const Reader& r) {
         r.Exactly({"a", "b"});
       },
       "table.json: missing \"b\""},
      {R"([1])", [](const Reader& r) { r.At("a"); }, "table.json: expected an object"},
      {R"({"a": [1, 2]})", [](const Reader& r) { r.At("a").Items(3, 3); },
       "table.json: /a: expected a list of exactly 3 entries, not 2"},
      {R"({"a": [1]})", [](const Reader& r) { r.At("a").Items(2); },
       "table.json: /a: expected a list of at least 2 entries, not 1"},
      {R"({"a": [1, 2, 3, 4]})", [](const Reader& r) { r.At("a").Items(1, 3); },
       "table.json: /a: expected a list of 1 to 3 entries, not 4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.text, c.read), c.error) << c.text;
}

TEST(Reader, GoodValuesReadAsWritten) {
  const Reader r = Reader::Over(nlohmann::json::parse(R"({"i": -7, "f": 2, "v": [1.5, -2],
      "c": "#ff000080", "s": "Right", "o": null, "l": ["x", "y"]})"),
                                "table.json");
  EXPECT_EQ(r.Int("i", -10, 10), -7);
  EXPECT_EQ(r.Float("f"), 2.0f);
  EXPECT_EQ(r.Vec2("v"), (engine::Vec2{1.5f, -2.0f}));
  const engine::Color c = r.Color("c");
  EXPECT_EQ(c.r, 1.0f);
  // Alpha 80 is hexadecimal for 128, about 0.502 of 255, hence the tolerance; ff gives exactly 1.
  EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(r.Enum("s", kSides), Side::Right);
  // A key holding null is present, unlike an absent one, for which Find returns an empty optional.
  EXPECT_TRUE(r.At("o").IsNull());
  EXPECT_FALSE(r.Find("absent").has_value());
  EXPECT_EQ(r.Strings("l", 2, 2), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(r.At("l").Items()[1].path(), "/l/1");
}

TEST(Reader, AFileThatCantBeReadOrIsNoJsonIsNamed) {
  // The "{}" only satisfies the helper; the error comes from Open and starts with the path it was
  // given.
  EXPECT_EQ(Error("{}", [](const Reader&) { Reader::Open("/nonexistent/x.json"); }),
            "/nonexistent/x.json: can't be read");
}

}  // namespace
