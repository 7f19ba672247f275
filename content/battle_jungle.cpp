// The jungle: the battle's jungle table (the registered jungle monsters, in the order of
// enemies.json) and the jungle box template, a networked box that shows its count on a text
// mesh above it. The box is registered under its object name so that a two-player battle can
// create it for both players.
#include <string>

#include "content/battle_areas.h"
#include "content/enemies.h"
#include "content/scene_parts.h"
#include "core/battle_holders.h"
#include "core/jungle_box.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace content::battle {

namespace {

using engine::table::Reader;

// Boxes draw above the lane and below the enemies.
constexpr int kSortingOrder = 8;

struct BoxLayout {
  std::string name;
  std::string sprite;
  float fontSize = 32.0f;  // a hundredth of a world unit
  engine::Color textColor;
  engine::Vec2 textOffset;
};

void BuildJungle(const BoxLayout& l, Scene& s) {
  s.m.jungles = JungleTemplates(s.e);

  auto t = engine::Engine::NewTemplate(l.name);
  t->AddComponent<engine::NetworkView>();
  parts::AddSprite(*t, l.sprite, kSortingOrder);
  auto& mesh = parts::Child(*t, "Text", {l.textOffset.x, l.textOffset.y, -0.01f})
                   .AddComponent<engine::TextMesh>();
  mesh.fontSize = l.fontSize;
  mesh.color = l.textColor;
  mesh.sortingOrder = kSortingOrder + 1;
  auto& box = t->AddComponent<core::JungleBox>();
  box.text = engine::Handle<engine::TextMesh>(&mesh);
  s.e.RegisterTemplate(l.name, t);
  if (s.m.championObject) s.m.championObject->jungleBox = t->handle();
}

}  // namespace

Area ReadJungle(const Reader& doc) {
  const Reader box = doc.At("jungleBox");
  box.Exactly({"name", "sprite", "fontSize", "textColor", "textOffset"});
  BoxLayout l;
  l.name = box.Text("name");
  l.sprite = box.Text("sprite");
  l.fontSize = box.FloatAbove("fontSize", 0.0f, 200.0f);
  l.textColor = box.Color("textColor");
  l.textOffset = box.Vec2("textOffset");
  return [l = std::move(l)](Scene& s) { BuildJungle(l, s); };
}

}  // namespace content::battle
