/*
 * Reads JSON tables strictly: a value of the wrong kind or range throws an error that names the
 * file and the place in it. Open parses a file and Over wraps the document in shared ownership;
 * At, Find and Items then step down to child Readers, each with a longer path. The typed getters
 * check a node before converting it. Each Reader shares the document, so a child stays valid after
 * its parent is gone.
 */
#include "engine/json_table.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/richtext.h"

namespace engine::table {

void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

namespace {

nlohmann::json Parse(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail(path, "can't be read");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    Fail(path, std::string("is not valid JSON: ") + e.what());
  }
  return doc;
}

// A JSON pointer's step: '~' and '/' are escaped.
std::string Step(std::string_view key) {
  // The key "a/b" becomes "/a~1b". Working character by character keeps the '~' of an escape from
  // being escaped again.
  std::string s = "/";
  for (char c : key) {
    if (c == '~') {
      s += "~0";
    } else if (c == '/') {
      s += "~1";
    } else {
      s += c;
    }
  }
  return s;
}

std::string Number(double v) {
  // Whole numbers print without a fraction, so 3.0 reads "3" in a message and 0.5 stays "0.5". The
  // 1e15 limit keeps the cast within int64_t; infinities fail it and go to the stream.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string Count(size_t n) {
  return std::to_string(n);
}

// Gives "exactly 2" for 2 and 2, "at least 1" when there is no upper limit, and "1 to 3"
// otherwise.
std::string Between(size_t min, size_t max) {
  if (min == max) return "exactly " + Count(min);
  if (max == std::numeric_limits<size_t>::max()) return "at least " + Count(min);
  return Count(min) + " to " + Count(max);
}

}  // namespace

// ---- Reader ----

Reader Reader::Open(const std::string& file) {
  return Over(Parse(file), file);
}

Reader Reader::Over(nlohmann::json doc, const std::string& file) {
  auto d = std::make_shared<Doc>(Doc{std::move(doc), file});
  // The root's address is taken only once the document sits in its shared Doc, and before d is
  // moved away. Readers point into that tree, so it must not be changed or moved.
  const nlohmann::json* root = &d->root;
  return Reader(std::move(d), root, "");
}

std::string Reader::where() const {
  return path_.empty() ? file() : file() + ": " + path_;
}

void Reader::Fail(const std::string& what) const {
  table::Fail(where(), what);
}

// Answers false for a node that isn't an object, where Find and At throw.
bool Reader::Has(std::string_view key) const {
  return node_->is_object() && node_->find(key) != node_->end();
}

Reader Reader::At(std::string_view key) const {
  std::optional<Reader> r = Find(key);
  if (!r) Fail("missing \"" + std::string(key) + "\"");
  return *r;
}

// Only a missing key gives nullopt. A key whose value is null is found, and the getter called on
// it then fails.
std::optional<Reader> Reader::Find(std::string_view key) const {
  if (!node_->is_object()) Fail("expected an object");
  auto it = node_->find(key);
  if (it == node_->end()) return std::nullopt;
  return Reader(doc_, &*it, path_ + Step(key));
}

void Reader::Only(std::initializer_list<std::string_view> keys) const {
  if (!node_->is_object()) Fail("expected an object");
  for (const auto& item : node_->items())
    if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
      Fail("unknown key \"" + item.key() + "\"");
}

// Only refuses extra keys, and At throws for the first one missing; the Readers it returns aren't
// needed.
void Reader::Exactly(std::initializer_list<std::string_view> keys) const {
  Only(keys);
  for (std::string_view k : keys) At(k);
}

std::vector<Reader> Reader::Items(size_t min, size_t max) const {
  if (!node_->is_array()) Fail("expected a list");
  if (node_->size() < min || node_->size() > max)
    Fail("expected a list of " + Between(min, max) + " entries, not " + Count(node_->size()));
  std::vector<Reader> out;
  out.reserve(node_->size());
  for (size_t i = 0; i < node_->size(); ++i)
    out.push_back(Reader(doc_, &(*node_)[i], path_ + "/" + std::to_string(i)));
  return out;
}

float Reader::Float() const {
  // Finiteness is tested after narrowing to float: 1e39 is a fine double but becomes infinity
  // here, and is refused.
  if (!node_->is_number() || !std::isfinite(node_->get<float>())) Fail("expected a number");
  return node_->get<float>();
}

float Reader::Float(float lo, float hi) const {
  const std::string expected = "expected a number from " + Number(lo) + " to " + Number(hi);
  if (!node_->is_number()) Fail(expected);
  const float f = node_->get<float>();
  // Written as a negated "in range" so that a NaN, which fails both comparisons, is refused too.
  if (!(f >= lo && f <= hi)) Fail(expected);
  return f;
}

// The lower bound is excluded and the upper included: with 0 and 1, 0 fails and 1 passes. An upper
// bound of the largest float is left out of the message.
float Reader::FloatAbove(float lo, float hi) const {
  std::string expected = "expected a number above " + Number(lo);
  if (hi < std::numeric_limits<float>::max()) expected += " and at most " + Number(hi);
  if (!node_->is_number()) Fail(expected);
  const float f = node_->get<float>();
  if (!(f > lo && f <= hi)) Fail(expected);
  return f;
}

int32_t Reader::Int(int64_t lo, int64_t hi) const {
  const bool any =
      lo <= std::numeric_limits<int32_t>::min() && hi >= std::numeric_limits<int32_t>::max();
  const std::string expected =
      any ? std::string("expected a whole number")
          : "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  // Goes by how the number was written: 3 passes, 3.0 is a float and fails.
  if (!node_->is_number_integer()) Fail(expected);
  // Without this, a huge unsigned value would wrap when read as int64_t: 18446744073709551615
  // would become -1 and might pass the range check.
  if (node_->is_number_unsigned() && node_->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    Fail(expected);
  const int64_t v = node_->get<int64_t>();
  // The int32_t limits hold even when the caller's range is wider, so the cast below loses
  // nothing.
  if (v < lo || v > hi || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max())
    Fail(expected);
  return static_cast<int32_t>(v);
}

bool Reader::Bool() const {
  if (!node_->is_boolean()) Fail("expected true or false");
  return node_->get<bool>();
}

std::string Reader::String() const {
  if (!node_->is_string()) Fail("expected a string");
  return node_->get<std::string>();
}

std::string Reader::Text() const {
  // The type test must come first, since get_ref throws the library's own exception on a mismatch,
  // without the file and path.
  if (!node_->is_string() || node_->get_ref<const std::string&>().empty())
    Fail("expected a string that is not empty");
  return node_->get<std::string>();
}

engine::Vec2 Reader::Vec2() const {
  const nlohmann::json& v = *node_;
  // The kind and size are tested before indexing, so a short list or an object ends in this
  // message.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
      !std::isfinite(v[0].get<float>()) || !std::isfinite(v[1].get<float>()))
    Fail("expected [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

engine::Color Reader::Color() const {
  engine::Color c;
  if (!node_->is_string() || !ParseHexColor(node_->get_ref<const std::string&>(), c))
    Fail("expected a colour \"#rgb\", \"#rgba\", \"#rrggbb\" or \"#rrggbbaa\"");
  return c;
}

std::vector<std::string> Reader::Strings(size_t min, size_t max) const {
  std::vector<std::string> out;
  // Each entry is read through its own Reader, so an error names the entry, such as "/names/2",
  // and not just the list.
  for (const Reader& r : Items(min, max)) out.push_back(r.String());
  return out;
}

std::vector<engine::Color> Reader::Colors(size_t min, size_t max) const {
  std::vector<engine::Color> out;
  for (const Reader& r : Items(min, max)) out.push_back(r.Color());
  return out;
}

}  // namespace engine::table
