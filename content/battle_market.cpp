// The champion market of the stages with the market rule (battle.json "market"): a row of four
// card holders in world units over the top of the board, under the HUD canvas.
//
// The market object: child 0 its minimise button (it stays shown), child 1 the panel behind
// the cards, children 2 to 5 the holders, front card first. Each holder has the five grade
// marks as its children 0 to 4 and its price under the card; its animator's states "State0" to
// "State5" carry the card's place as position keys (see match/champion_market.h). The card
// images (`allChamps`, one per roster position) are templates: a frame, the champion's figure
// and name, a tap area and an `Index` of the roster position.
#include <memory>
#include <string>
#include <vector>

#include "content/battle_areas.h"
#include "content/champions.h"
#include "content/draft.h"
#include "content/scene_parts.h"
#include "core/board_pieces.h"
#include "core/enums.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "match/champion_market.h"
#include "match/draft.h"
#include "match/ingame_manager.h"

namespace content::battle {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::table::Reader;
using match::ChampionMarket;
using parts::AddLabel;
using parts::AddSprite;
using parts::Child;
using parts::H;

// Sorting orders: over the HUD's panels, under its tooltips and every menu.
constexpr int kBackOrder = 40;
constexpr int kCardOrder = 41;
constexpr int kMarkOrder = 44;

constexpr int kGradeMarks = 5;

struct Layout {
  Vec2 screen;  // the market's origin, a screen point
  float z = 0.0f;
  std::string back;
  Vec2 backAt;
  std::string card;
  Vec2 cardSize;
  Vec2 figureAt, nameAt;
  float nameSize = 18.0f;
  std::vector<std::string> gradeMarks;  // 5
  Vec2 gradeMarkAt;                     // on the card, from its centre
  float gradeMarkScale = 1.0f;
  Vec2 priceAt;  // on the card, from its centre
  float priceSize = 18.0f;
  Vec2 minimizeAt;
  Vec2 minimizeSize;
  std::vector<std::string> minimizeImages;  // 0 while open, 1 while minimised
};

Layout ReadLayout(const Reader& doc) {
  const Reader j = doc.At("market");
  j.Only({"screen", "z", "back", "backAt", "card", "cardSize", "figureAt", "nameAt", "nameSize",
          "gradeMarks", "gradeMarkAt", "gradeMarkScale", "priceAt", "priceSize", "minimizeAt",
          "minimizeSize", "minimizeImages"});
  Layout l;
  l.screen = j.Vec2("screen");
  l.z = j.Float("z", -1.0f, 1.0f);
  l.back = j.Text("back");
  l.backAt = j.Vec2("backAt");
  l.card = j.Text("card");
  l.cardSize = j.Vec2("cardSize");
  if (!(l.cardSize.x > 0.0f && l.cardSize.y > 0.0f))
    j.At("cardSize").Fail("expected a size above 0");
  l.figureAt = j.Vec2("figureAt");
  l.nameAt = j.Vec2("nameAt");
  l.nameSize = j.FloatAbove("nameSize");
  l.gradeMarks = j.Strings("gradeMarks", kGradeMarks, kGradeMarks);
  l.gradeMarkAt = j.Vec2("gradeMarkAt");
  l.gradeMarkScale = j.FloatAbove("gradeMarkScale", 0.0f, 10.0f);
  l.priceAt = j.Vec2("priceAt");
  l.priceSize = j.FloatAbove("priceSize");
  l.minimizeAt = j.Vec2("minimizeAt");
  l.minimizeSize = j.Vec2("minimizeSize");
  l.minimizeImages = j.Strings("minimizeImages", 2, 2);
  return l;
}

// The card's places as position keys: state s (0 to 3) at `initialPos`[3 - s] in the queue's
// row, 4 armed at the front raised, 5 bought out of view.
std::shared_ptr<const engine::AnimatorController> CardController() {
  const ChampionMarket defaults;
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "MarketCard";
  auto state = [&](int number, Vec3 at) {
    engine::AnimState s;
    s.name = "State" + std::to_string(number);
    s.length = 0.0f;
    s.tracks.push_back({"", engine::AnimProperty::PositionX, {{0.0f, at.x}}});
    s.tracks.push_back({"", engine::AnimProperty::PositionY, {{0.0f, at.y}}});
    c->states.push_back(std::move(s));
  };
  for (int s = 0; s <= 3; ++s)
    state(s, {defaults.initialPos[static_cast<size_t>(3 - s)], ChampionMarket::kQueueY, 0.0f});
  state(ChampionMarket::kArmed, {defaults.initialPos[0], ChampionMarket::kArmedY, 0.0f});
  state(ChampionMarket::kBought, ChampionMarket::kParked);
  return c;
}

// The card image of roster position `position`.
engine::Handle<GameObject> CardTemplate(const engine::Engine& e, const Layout& l, int position) {
  auto card = engine::Engine::NewTemplate("MarketItem");
  card->SetLayer(engine::kLayerScreen);
  AddSprite(*card, l.card, kCardOrder);
  card->AddComponent<engine::BoxCollider2D>().size = l.cardSize;
  card->AddComponent<core::Index>().index.SetStored(position);
  const core::Champion c = core::ChampionFromIndex(match::RosterChampionIndex(position));
  AddSprite(Child(*card, "Figure", {l.figureAt.x, l.figureAt.y, 0.0f}), FigureSprite(e, c),
            kCardOrder + 1);
  AddLabel(Child(*card, "Name", {l.nameAt.x, l.nameAt.y, 0.0f}), core::ChampionName(c), l.nameSize,
           kCardOrder + 2);
  return card->handle();
}

void BuildMarket(const Layout& l, Scene& s) {
  match::IngameManager& m = s.m;
  // The market lives in world units under the canvas (whose units are screen pixels).
  const Vec3 canvasScale = s.canvas.transform().localScale();
  GameObject& root = Child(s.canvas, "ChampionMarket", parts::Screen(l.screen));
  Vec3 at = root.transform().localPosition();
  root.transform().SetLocalPosition({at.x, at.y, l.z});
  root.transform().SetLocalScale({1.0f / canvasScale.x, 1.0f / canvasScale.y, 1.0f});
  auto& market = root.AddComponent<ChampionMarket>();

  // Child 0: the minimise button.
  GameObject& minimize = Child(root, "marketMinimize", {l.minimizeAt.x, l.minimizeAt.y, 0.0f});
  auto& minimizeSprite = AddSprite(minimize, l.minimizeImages[1], kMarkOrder);
  minimize.AddComponent<engine::BoxCollider2D>().size = l.minimizeSize;
  market.buttons = {minimize.handle()};
  market.minimizeButtonRenderer = H(minimizeSprite);
  market.minimizeImages = l.minimizeImages;

  // Child 1: the panel behind the cards.
  AddSprite(Child(root, "marketBack", {l.backAt.x, l.backAt.y, 0.01f}), l.back, kBackOrder);

  // Children 2 to 5: the holders.
  const auto controller = CardController();
  const Vec3 onCard = market.imageVector;
  for (int i = 0; i < ChampionMarket::kCards; ++i) {
    const auto place = static_cast<size_t>(i);
    GameObject& holder = Child(root, "marketItem" + std::to_string(i),
                               {market.initialPos[place], ChampionMarket::kQueueY, 0.0f});
    for (int k = 0; k < kGradeMarks; ++k) {
      GameObject& mark = Child(holder, "gradeMark" + std::to_string(k),
                               {onCard.x + l.gradeMarkAt.x, onCard.y + l.gradeMarkAt.y, -0.1f});
      mark.transform().SetLocalScale({l.gradeMarkScale, l.gradeMarkScale, 1.0f});
      AddSprite(mark, l.gradeMarks[static_cast<size_t>(k)], kMarkOrder);
      mark.SetActive(false);
    }
    AddLabel(Child(holder, "price", {onCard.x + l.priceAt.x, onCard.y + l.priceAt.y, 0.0f}),
             std::to_string(10 * i + 10) + "골드", l.priceSize, kMarkOrder);
    auto& animator = holder.AddComponent<engine::Animator>();
    animator.SetController(controller);
    market.items.push_back(holder.handle());
    market.animators.push_back(H(animator));
  }

  market.allChamps.clear();
  for (int k = 0; k < match::kRosterSize; ++k) market.allChamps.push_back(CardTemplate(s.e, l, k));

  // Minimised until the first level start shows it.
  for (int i = 1; i < root.transform().childCount(); ++i)
    root.transform().GetChild(i)->SetActive(false);
  m.championMarket = H(market);
}

}  // namespace

Area ReadMarket(const Reader& doc) {
  const Layout l = ReadLayout(doc);
  return [l](Scene& s) {
    // Only the stages with the market rule have a market.
    if (s.m.reverageRule) BuildMarket(l, s);
  };
}

}  // namespace content::battle
