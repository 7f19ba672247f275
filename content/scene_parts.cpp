#include "content/scene_parts.h"

#include <memory>
#include <utility>

#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/object.h"
#include "engine/render.h"

namespace content::parts {

const nlohmann::json& Need(const nlohmann::json& j, const std::string& key,
                           const std::string& where) {
  if (!j.is_object() || !j.contains(key)) engine::table::Fail(where, "missing \"" + key + "\"");
  return j.at(key);
}

engine::Vec2 AsVec2(const nlohmann::json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    engine::table::Fail(where, "must be [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

engine::Vec3 Screen(engine::Vec2 p) {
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

}  // namespace content::parts
