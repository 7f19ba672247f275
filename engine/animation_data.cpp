/*
 * Turns JSON text into controller objects that are checked before they are handed out. Control
 * runs downwards: a file is read to text, the text is parsed into a tree, and each controller
 * object is converted by way of its states, tracks, events and transitions, with small typed
 * readers at the bottom. Every level passes down a `where` string and extends it, so a fault found
 * deep inside names the whole route to it. The first fault ends the load through Fail, so no
 * partly built controller or list reaches a caller.
 */
#include "engine/animation_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/json_table.h"

namespace engine {

namespace {

using json = nlohmann::json;

using table::Fail;

std::string Quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// Also the check that `j` is an object at all, so the callers run it before they look members up.
// Members are visited in the order the JSON library keeps them, which is by name, so with two
// misspellings the one reported need not be the first in the file.
void OnlyMembers(const json& j, const std::string& where,
                 std::initializer_list<std::string_view> allowed) {
  if (!j.is_object()) Fail(where, "must be an object");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      Fail(where, "unknown member " + Quoted(it.key()));
}

// Null means the member is absent. A member written as JSON null is present: its pointer is
// returned and the caller's type check then refuses it, so null can't be used to ask for a
// default. The pointer refers into `j` and lasts no longer than it.
const json* Member(const json& j, const char* name) {
  auto it = j.find(name);
  return it == j.end() ? nullptr : &*it;
}

float ToFloat(const json& v, const std::string& where, const std::string& what) {
  if (!v.is_number()) Fail(where, what + " must be a number");
  float f = static_cast<float>(v.get<double>());
  // Tested after narrowing, because a number can be finite as a double and still not fit: 1e300
  // becomes infinite as a float. Later code, such as the sort of events by time, can therefore
  // count on finite values.
  if (!std::isfinite(f)) Fail(where, what + " is out of range");
  return f;
}

// A number written with a fraction or exponent is refused even when its value is whole: 3 passes,
// 3.0 does not.
int32_t ToInt(const json& v, const std::string& where, const std::string& what) {
  if (!v.is_number_integer()) Fail(where, what + " must be a whole number");
  // The parser stores non-negative integers as unsigned. They are compared as uint64_t because a
  // huge one read as int64_t would wrap: 18446744073709551615 would turn into -1 and pass the
  // range test below.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      Fail(where, what + " is out of range");
    return static_cast<int32_t>(v.get<uint64_t>());
  }
  int64_t i = v.get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
    Fail(where, what + " is out of range");
  return static_cast<int32_t>(i);
}

// `required` asks only that the member is there; an empty string passes. An absent optional member
// and "" give the same result, which suits `from`, `path` and `defaultState`, where "" has a
// meaning of its own.
std::string GetString(const json& j, const char* name, const std::string& where, bool required) {
  const json* v = Member(j, name);
  if (!v) {
    if (required) Fail(where, Quoted(name) + " is missing");
    return {};
  }
  if (!v->is_string()) Fail(where, Quoted(name) + " must be a string");
  return v->get<std::string>();
}

const json& GetArray(const json& j, const char* name, const std::string& where) {
  // Static because a reference to it is returned and must outlive the call. With it, callers loop
  // over an absent list as over an empty one.
  static const json kEmpty = json::array();
  const json* v = Member(j, name);
  if (!v) return kEmpty;
  if (!v->is_array()) Fail(where, Quoted(name) + " must be an array");
  return *v;
}

std::string Entry(const char* list, size_t i) {
  return std::string(list) + "[" + std::to_string(i) + "]";
}

// The size is checked before anything is converted, so a caller that passes equal bounds may index
// the result up to that count. The error text follows the bounds: 3 and 3 give "3", 3 and 4 give
// "3 or 4", 0 and SIZE_MAX give "0 or more".
std::vector<float> Floats(const json& v, const std::string& where, const std::string& what,
                          size_t minCount, size_t maxCount) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
    std::string count = std::to_string(minCount);
    if (maxCount != minCount)
      count += maxCount == SIZE_MAX ? " or more" : " or " + std::to_string(maxCount);
    Fail(where, what + " must be an array of " + count + " numbers");
  }
  std::vector<float> r;
  for (const json& x : v) r.push_back(ToFloat(x, where, what + " element"));
  return r;
}

// The one member's key picks the C++ type held by the Value, so {"int": 3} and {"float": 3} yield
// different argument types for the same number.
Value ArgFromJson(const json& a, const std::string& where) {
  if (!a.is_object() || a.size() != 1)
    Fail(where, "an argument is an object of one member naming its type, as {\"int\": 3}");
  // Valid only because the size was just checked to be one; an empty object has no first member.
  const std::string& type = a.begin().key();
  const json& v = a.begin().value();
  const std::string what = "the " + type + " argument";
  if (type == "int") return ToInt(v, where, what);
  if (type == "float") return ToFloat(v, where, what);
  if (type == "bool") {
    if (!v.is_boolean()) Fail(where, what + " must be true or false");
    return v.get<bool>();
  }
  if (type == "string") {
    if (!v.is_string()) Fail(where, what + " must be a string");
    return v.get<std::string>();
  }
  if (type == "vector2") {
    auto f = Floats(v, where, what, 2, 2);
    return Vec2{f[0], f[1]};
  }
  if (type == "vector3") {
    auto f = Floats(v, where, what, 3, 3);
    return Vec3{f[0], f[1], f[2]};
  }
  if (type == "rotation") {
    auto f = Floats(v, where, what, 3, 3);
    return Quat::Euler(f[0], f[1], f[2]);
  }
  if (type == "color") {
    auto f = Floats(v, where, what, 3, 4);
    // Three numbers mean an opaque colour: [1, 0, 0] becomes 1, 0, 0 with alpha 1.
    return Color{f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
  }
  if (type == "float[]") return Floats(v, where, what, 0, SIZE_MAX);
  if (type == "int[]") {
    if (!v.is_array()) Fail(where, what + " must be an array of whole numbers");
    std::vector<int32_t> r;
    for (const json& x : v) r.push_back(ToInt(x, where, what + " element"));
    return r;
  }
  Fail(where, "unknown argument type " + Quoted(type) +
                  " (int, float, bool, string, vector2, vector3, rotation, color, int[], "
                  "float[])");
}

const std::pair<std::string_view, AnimProperty> kProperties[] = {
    {"positionX", AnimProperty::PositionX}, {"positionY", AnimProperty::PositionY},
    {"positionZ", AnimProperty::PositionZ}, {"scaleX", AnimProperty::ScaleX},
    {"scaleY", AnimProperty::ScaleY},       {"scaleZ", AnimProperty::ScaleZ},
    {"rotationZ", AnimProperty::RotationZ}, {"colorR", AnimProperty::ColorR},
    {"colorG", AnimProperty::ColorG},       {"colorB", AnimProperty::ColorB},
    {"colorA", AnimProperty::ColorA},       {"active", AnimProperty::Active},
};

using When = AnimTransition::When;
const std::pair<std::string_view, When> kConditions[] = {
    {"atEnd", When::AtEnd},         {"boolTrue", When::BoolTrue},
    {"boolFalse", When::BoolFalse}, {"trigger", When::Trigger},
    {"intEquals", When::IntEquals}, {"floatGreater", When::FloatGreater},
    {"floatLess", When::FloatLess},
};

// The error lists every accepted name from the same table that is searched, so a new row is enough
// to extend both. T and N are deduced from the table, which lets properties and conditions share
// the code.
template <class T, size_t N>
T Lookup(const std::pair<std::string_view, T> (&names)[N], const std::string& name,
         const std::string& where, const char* member) {
  T v{};
  if (table::FromName(names, name, v)) return v;
  std::string known;
  for (const auto& entry : names) known += (known.empty() ? "" : ", ") + std::string(entry.first);
  Fail(where, Quoted(member) + " " + Quoted(name) + " is not one of " + known);
}

// Keys stay in file order. Unlike events they are not sorted here, so keys out of time order are
// left for CheckController to refuse.
AnimTrack TrackFromJson(const json& j, const std::string& where) {
  OnlyMembers(j, where, {"path", "property", "keys"});
  AnimTrack t;
  t.path = GetString(j, "path", where, false);
  t.property = Lookup(kProperties, GetString(j, "property", where, true), where, "property");
  const json* keys = Member(j, "keys");
  if (!keys) Fail(where, Quoted("keys") + " is missing");
  if (!keys->is_array() || keys->empty())
    Fail(where, Quoted("keys") + " must be a non-empty array");
  for (size_t i = 0; i < keys->size(); ++i) {
    const json& k = (*keys)[i];
    std::string kw = where + ": " + Entry("keys", i);
    if (!k.is_array() || k.size() != 2) Fail(kw, "a key is [time, value]");
    AnimKey key;
    key.time = ToFloat(k[0], kw, "the time");
    // true and false become 1 and 0 for any property, not just "active". They fall on either side
    // of the 0.5 at which Active switches.
    key.value =
        k[1].is_boolean() ? (k[1].get<bool>() ? 1.0f : 0.0f) : ToFloat(k[1], kw, "the value");
    t.keys.push_back(key);
  }
  return t;
}

AnimEvent EventFromJson(const json& j, const std::string& where) {
  OnlyMembers(j, where, {"time", "method", "args"});
  AnimEvent e;
  const json* time = Member(j, "time");
  if (!time) Fail(where, Quoted("time") + " is missing");
  e.time = ToFloat(*time, where, Quoted("time"));
  e.method = GetString(j, "method", where, true);
  const json& args = GetArray(j, "args", where);
  for (size_t i = 0; i < args.size(); ++i)
    e.args.push_back(ArgFromJson(args[i], where + ": " + Entry("args", i)));
  return e;
}

// Error texts begin with the index, as in states[2], and change to the state's name once it is
// known. That is why the name is read before the other members are checked, and why the object
// test has to come first.
AnimState StateFromJson(const json& j, const std::string& controllerWhere, size_t index) {
  std::string where = controllerWhere + ": " + Entry("states", index);
  if (!j.is_object()) Fail(where, "must be an object");
  AnimState s;
  s.name = GetString(j, "name", where, true);
  where = controllerWhere + ": state '" + s.name + "'";
  OnlyMembers(j, where, {"name", "length", "loop", "tracks", "events"});
  const json* length = Member(j, "length");
  if (!length) Fail(where, Quoted("length") + " is missing");
  s.length = ToFloat(*length, where, Quoted("length"));
  if (const json* loop = Member(j, "loop")) {
    if (!loop->is_boolean()) Fail(where, Quoted("loop") + " must be true or false");
    s.loop = loop->get<bool>();
  }
  const json& tracks = GetArray(j, "tracks", where);
  for (size_t i = 0; i < tracks.size(); ++i)
    s.tracks.push_back(TrackFromJson(tracks[i], where + ": " + Entry("tracks", i)));
  const json& events = GetArray(j, "events", where);
  for (size_t i = 0; i < events.size(); ++i)
    s.events.push_back(EventFromJson(events[i], where + ": " + Entry("events", i)));
  // Sorted after all events are read, so that an index in an error text is the position in the
  // file. The sort is stable to keep the file order of events at equal times: A at 0.3, B at 0.1,
  // C at 0.3 become B, A, C.
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  return s;
}

// Members that the chosen condition would not use are errors, not ignored, so a "value" on a
// trigger or a "parameter" on "atEnd" stops the load.
AnimTransition TransitionFromJson(const json& j, const std::string& where) {
  OnlyMembers(j, where, {"from", "to", "when", "parameter", "value"});
  AnimTransition t;
  t.from = GetString(j, "from", where, false);
  t.to = GetString(j, "to", where, true);
  std::string when = GetString(j, "when", where, true);
  t.when = Lookup(kConditions, when, where, "when");
  t.parameter = GetString(j, "parameter", where, false);
  if (t.when != When::AtEnd && t.parameter.empty())
    Fail(where, Quoted(when) + " needs a " + Quoted("parameter"));
  if (t.when == When::AtEnd && !t.parameter.empty())
    Fail(where, Quoted("atEnd") + " takes no " + Quoted("parameter"));
  const json* value = Member(j, "value");
  const bool wantsValue =
      t.when == When::IntEquals || t.when == When::FloatGreater || t.when == When::FloatLess;
  // This must precede the conversions below, which dereference `value` without testing it.
  if (wantsValue && !value) Fail(where, Quoted(when) + " needs a " + Quoted("value"));
  if (!wantsValue && value) Fail(where, Quoted(when) + " takes no " + Quoted("value"));
  // An integer condition takes only an integer: "value": 2.0 is refused here, though
  // "floatGreater" accepts both 2 and 2.0.
  if (t.when == When::IntEquals) t.equals = ToInt(*value, where, Quoted("value"));
  if (t.when == When::FloatGreater || t.when == When::FloatLess)
    t.threshold = ToFloat(*value, where, Quoted("value"));
  return t;
}

}  // namespace

std::shared_ptr<const AnimatorController> ControllerFromJson(const json& j,
                                                             const std::string& where) {
  OnlyMembers(j, where, {"name", "defaultState", "states", "transitions"});
  auto c = std::make_shared<AnimatorController>();
  c->name = GetString(j, "name", where, true);
  const std::string cw = where + ": controller '" + c->name + "'";
  c->defaultState = GetString(j, "defaultState", cw, false);
  const json* states = Member(j, "states");
  if (!states) Fail(cw, Quoted("states") + " is missing");
  if (!states->is_array() || states->empty())
    Fail(cw, Quoted("states") + " must be a non-empty array");
  for (size_t i = 0; i < states->size(); ++i)
    c->states.push_back(StateFromJson((*states)[i], cw, i));
  const json& transitions = GetArray(j, "transitions", cw);
  for (size_t i = 0; i < transitions.size(); ++i)
    c->transitions.push_back(
        TransitionFromJson(transitions[i], cw + ": " + Entry("transitions", i)));
  // Runs last because it looks across the whole controller: a transition or the default state may
  // name a state that stands later in the list. Its text gets the controller's name put in front.
  if (std::string fault = CheckController(*c); !fault.empty()) Fail(cw, fault);
  return c;
}

// An empty array is accepted and gives an empty list. An object at the root gives a list of one,
// so callers handle both forms alike.
ControllerList ParseControllers(std::string_view text, const std::string& source) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {  // a syntax error, or a number beyond a double
    // Turns the library's exception into the same kind of error as the other faults, so callers
    // need to catch only one type.
    Fail(source, std::string("not valid JSON: ") + e.what());
  }
  ControllerList list;
  if (root.is_object()) {
    list.push_back(ControllerFromJson(root, source));
    return list;
  }
  if (!root.is_array()) Fail(source, "must hold a controller object or an array of them");
  std::unordered_set<std::string> names;
  for (size_t i = 0; i < root.size(); ++i) {
    // The index is added for array entries only, so a fault in the second one starts with the
    // source and [1].
    auto c = ControllerFromJson(root[i], source + " [" + std::to_string(i) + "]");
    // The name is copied into the set before `c` is moved into the list below; after the move `c`
    // is null.
    if (!names.insert(c->name).second)
      Fail(source, "controller '" + c->name + "' is defined twice");
    list.push_back(std::move(c));
  }
  return list;
}

// Binary mode keeps the bytes as they are on disk. An empty file opens without error and is then
// refused by the parser as invalid JSON.
ControllerList LoadControllers(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "can't read the file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) Fail(path, "can't read the file");
  return ParseControllers(text.str(), path);
}

}  // namespace engine
