// Animation controllers from JSON data.
//
// A controller file holds one controller object, or an array of them (names unique):
//
//   {
//     "name": "Tower",                      required
//     "defaultState": "Idle",               optional; none when absent
//     "states": [                           required, at least one
//       {
//         "name": "Attack",                 required, unique in the controller
//         "length": 0.5,                    seconds at speed 1, 0 or more (above 0 to loop)
//         "loop": false,                    optional, false by default
//         "tracks": [                       optional
//           {
//             "path": "Body/Arm",           optional: "" (the animator's object) by default,
//                                           else child names joined by '/'
//             "property": "rotationZ",      see below
//             "keys": [[0, 0], [0.25, 30], [0.5, 0]]
//                                           [time, value] in time order; a value may be true
//                                           or false (1 or 0), as for "active"
//           }
//         ],
//         "events": [                       optional; sorted by time on loading
//           {"time": 0.3, "method": "Attack", "args": [{"int": 2}, {"string": "a"}]}
//         ]
//       }
//     ],
//     "transitions": [                      optional; tried in this order
//       {"from": "Attack", "to": "Idle", "when": "atEnd"},
//       {"to": "Die", "when": "boolTrue", "parameter": "Die"},
//       {"from": "Idle", "to": "Run", "when": "floatGreater", "parameter": "Move", "value": 0.1},
//       {"to": "State2", "when": "intEquals", "parameter": "Step", "value": 2},
//       {"to": "Hit", "when": "trigger", "parameter": "Hit"}
//     ]
//   }
//
// Properties: "positionX", "positionY", "positionZ", "scaleX", "scaleY", "scaleZ",
// "rotationZ" (degrees), "colorR", "colorG", "colorB", "colorA" (of the sprite or text),
// "active" (> 0.5 shown).
// Transition conditions ("when"): "atEnd" (a state that is not looping reached its length),
// "boolTrue", "boolFalse", "trigger", "intEquals" (integer "value"), "floatGreater" and
// "floatLess" (number "value"). "from" absent or "" means any state but "to".
// Event arguments, each an object of one member naming its type:
//   {"int": 3}  {"float": 1.5}  {"bool": true}  {"string": "a"}  {"vector2": [x, y]}
//   {"vector3": [x, y, z]}  {"rotation": [x, y, z]} (Euler degrees)  {"color": [r, g, b]} or
//   {"color": [r, g, b, a]}  {"int[]": [1, 2]}  {"float[]": [0.5, 1]}
// Members not listed here are errors (they are usually misspellings).
//
// Every fault throws std::runtime_error whose text names the source (the file) and the entry:
//   anim/tower.json: controller 'Tower': state 'Attack': events[1]: "time" must be a number
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation.h"

namespace engine {

using ControllerList = std::vector<std::shared_ptr<const AnimatorController>>;

// One controller from its JSON object; `where` starts the error texts (a file name, or a
// file name and the entry that holds the controller).
std::shared_ptr<const AnimatorController> ControllerFromJson(const nlohmann::json& j,
                                                             const std::string& where);
// The controllers of a JSON text (one object or an array of them); `source` names it.
ControllerList ParseControllers(std::string_view text, const std::string& source);
// The controllers of a file.
ControllerList LoadControllers(const std::string& path);

}  // namespace engine
