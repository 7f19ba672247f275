/*
 * Helpers for building scene objects. Child makes an object under a parent and returns a reference
 * to it, and the Add functions put components on such objects and hand them back for further
 * set-up. Champion voices take two steps: ReadChampionVoices turns a data list into clip names,
 * then AddChampionVoices makes audio sources from them, and both keep a voice's position equal to
 * its champion index.
 */
#include "content/scene_parts.h"

#include <memory>
#include <utility>

#include "core/battle_holders.h"
#include "core/enums.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/object.h"
#include "engine/render.h"

namespace content::parts {

engine::Vec3 Screen(engine::Vec2 p) {
  // The origin moves to the screen's centre and y flips: a point 100 right of the centre and 50
  // below it gives (100, -50, 0).
  return {p.x - engine::kScreenWidth / 2.0f, engine::kScreenHeight / 2.0f - p.y, 0.0f};
}

engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vec3 local) {
  auto o = engine::Engine::NewTemplate(std::move(name));
  o->SetLayer(parent.layer());
  o->transform().SetParent(&parent, false);
  o->transform().SetLocalPosition(local);
  return *o;
}

engine::SpriteRenderer& AddSprite(engine::GameObject& o, std::string sprite, int order) {
  auto& r = o.AddComponent<engine::SpriteRenderer>();
  r.sprite = std::move(sprite);
  r.sortingOrder = order;
  return r;
}

engine::TextMesh& AddLabel(engine::GameObject& o, const std::string& text, float fontSize,
                           int order) {
  auto& t = o.AddComponent<engine::TextMesh>();
  t.fontSize = fontSize;
  t.sortingOrder = order;
  t.SetText(text);
  return t;
}

std::vector<std::string> ReadChampionVoices(const engine::table::Reader& list) {
  std::vector<std::string> clips;
  // Minimum and maximum are both kChampCount, and a null entry becomes "" instead of being
  // dropped, so positions stay champion indices.
  for (const engine::table::Reader& voice : list.Items(core::kChampCount, core::kChampCount))
    clips.push_back(voice.IsNull() ? std::string() : voice.Text());
  return clips;
}

core::SoundObject& AddChampionVoices(engine::GameObject& holder,
                                     const std::vector<std::string>& clips, float volume) {
  auto& sounds = holder.AddComponent<core::SoundObject>();
  for (const std::string& clip : clips) {
    if (clip.empty()) {
      // The empty element holds this champion's place; without it the later sources would move
      // down one index.
      sounds.championSounds.emplace_back();
      continue;
    }
    auto& source = Child(holder, "championSound").AddComponent<engine::AudioSource>();
    source.clip = clip;
    source.volume = volume;
    sounds.championSounds.push_back(H(source));
  }
  return sounds;
}

}  // namespace content::parts
