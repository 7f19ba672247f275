// Animation controllers from JSON, then played for a few frames on an object with children,
// with the parameters the transitions read set along the way.
#include <stdexcept>
#include <string>

#include "engine/animation_data.h"
#include "engine/engine.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  engine::ControllerList controllers;
  try {
    controllers = engine::ParseControllers(fuzz::Text(data, size), "fuzz.json");
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).rfind("fuzz.json", 0) != 0) std::abort();  // names the source
    return 0;
  }
  engine::Engine e;
  for (const auto& c : controllers) {
    if (!engine::CheckController(*c).empty()) std::abort();  // the reader let a fault through
    engine::Handle<engine::GameObject> o = e.CreateObject("Animated");
    engine::GameObject* body = e.CreateObject("Body").get();
    body->transform().SetParent(o.get(), false);
    auto& a = o->AddComponent<engine::Animator>();
    a.SetController(c);
    for (const auto& s : c->states) a.Play(s.name);
    for (const auto& t : c->transitions) {
      a.SetBool(t.parameter, true);
      a.SetTrigger(t.parameter);
      a.SetInteger(t.parameter, 2);
      a.SetFloat(t.parameter, 0.5f);
    }
    e.StepFixed(8);
    e.Destroy(o.get());
  }
  e.StepFixed(1);
  return 0;
}
