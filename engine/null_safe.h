// Calls through handles that may be empty or whose object is gone: then nothing happens. The
// game's objects keep handles to scene parts that a scene may lack or that may have been
// destroyed; these are the one place that checks them.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/render.h"

namespace engine {

inline void Play(const Handle<AudioSource>& s) {
  if (s) s->Play();
}

inline void Play(const Handle<Animator>& a, std::string_view state) {
  if (a) a->Play(state);
}

inline void SetText(const Handle<Text>& t, std::string text) {
  if (t) t->SetText(std::move(text));
}

inline void SetActive(const Handle<GameObject>& o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace engine
