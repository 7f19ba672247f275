// The cards of the stages with the card rule (battle.json "cards"): the deal panel in world
// units under the HUD canvas, and the nineteen card templates, the one at position k showing
// card kind k (its `SkinItem` kind), drawn by the sprite "card_k".
//
// The panel's children: 0 an anchor that stays, 1 the back, 2 the title, 3 the card's text
// (`randomCardEffectText`), 4 the hint, 5 the holder the dealt cards hang from. The minimise
// button toggles children 1 to 5.
#include <array>
#include <memory>
#include <string>

#include "content/battle_areas.h"
#include "content/scene_parts.h"
#include "core/board_pieces.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace content::battle {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::table::Reader;
using parts::AddLabel;
using parts::AddSprite;
using parts::Child;
using parts::H;

// Over the gold-champion menu's cards.
constexpr int kBackOrder = 320;
constexpr int kTextOrder = 322;
constexpr int kCardOrder = 324;
// One card template per kind of the effect table.
constexpr int kCardKinds =
    static_cast<int>(std::tuple_size_v<decltype(match::IngameManager::randomCardEffects)>);

struct Layout {
  Vec3 at;  // the panel's world place
  std::string back;
  Vec2 backAt;
  std::string title, hint;
  Vec2 titleAt, textAt, hintAt;
  float titleSize = 40.0f, textSize = 30.0f;
  Vec2 textBox;
  Vec2 cardSize;
};

void BuildCards(const Layout& l, Scene& s) {
  match::IngameManager& m = s.m;
  const Vec3 canvasScale = s.canvas.transform().localScale();
  GameObject& menu = Child(s.canvas, "RandomCardMenu");
  menu.transform().SetLocalScale({1.0f / canvasScale.x, 1.0f / canvasScale.y, 1.0f});
  menu.transform().SetPosition(l.at);
  Child(menu, "randomCardAnchor");
  AddSprite(Child(menu, "randomCardBack", {l.backAt.x, l.backAt.y, 0.05f}), l.back, kBackOrder);
  AddLabel(Child(menu, "randomCardTitle", {l.titleAt.x, l.titleAt.y, 0.0f}), l.title, l.titleSize,
           kTextOrder);
  // An on-screen text, here in world units: its size is the world text's size / 100.
  auto& text = Child(menu, "randomCardEffectText", {l.textAt.x, l.textAt.y, 0.0f})
                   .AddComponent<engine::Text>();
  text.fontSize = l.textSize / 100.0f;
  text.sortingOrder = kTextOrder;
  text.boxSize = l.textBox;
  AddLabel(Child(menu, "randomCardHint", {l.hintAt.x, l.hintAt.y, 0.0f}), l.hint, l.textSize * 0.8f,
           kTextOrder);
  Child(menu, "randomCardHolder");
  menu.SetActive(false);
  m.randomCardMenu = menu.handle();
  m.randomCardEffectText = H(text);

  m.randomCards.clear();
  m.cardIcons.clear();
  for (int k = 0; k < kCardKinds; ++k) {
    auto card = engine::Engine::NewTemplate("RandomCard" + std::to_string(k));
    card->SetLayer(engine::kLayerScreen);
    AddSprite(*card, "card_" + std::to_string(k), kCardOrder);
    card->AddComponent<engine::BoxCollider2D>().size = l.cardSize;
    card->AddComponent<core::SkinItem>().kind.SetStored(k);
    m.randomCards.push_back(card->handle());
    m.cardIcons.push_back("card_icon_" + std::to_string(k));
  }
}

}  // namespace

Area ReadCards(const Reader& doc) {
  const Reader j = doc.At("cards");
  j.Only({"at", "back", "backAt", "title", "titleAt", "titleSize", "text", "textSize", "textBox",
          "hint", "hintAt", "cardSize"});
  Layout l;
  const Vec2 at = j.Vec2("at");
  l.at = {at.x, at.y, -2.0f};
  l.back = j.Text("back");
  l.backAt = j.Vec2("backAt");
  l.title = j.Text("title");
  l.titleAt = j.Vec2("titleAt");
  l.titleSize = j.FloatAbove("titleSize");
  l.textAt = j.Vec2("text");
  l.textSize = j.FloatAbove("textSize");
  l.textBox = j.Vec2("textBox");
  l.hint = j.Text("hint");
  l.hintAt = j.Vec2("hintAt");
  l.cardSize = j.Vec2("cardSize");
  if (!(l.cardSize.x > 0.0f && l.cardSize.y > 0.0f))
    j.At("cardSize").Fail("expected a size above 0");
  return [l](Scene& s) {
    if (s.m.randomCard) BuildCards(l, s);
  };
}

}  // namespace content::battle
