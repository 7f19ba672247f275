/*
 * Builds the champion draft from draft.json and the registered champion templates: the pick screen
 * with its panels of cards, the menu pictures, the gold-champion menu and the tier check marks.
 * RegisterDraftContent fills the engine's DraftTemplates, and PublishDraftTemplates later copies
 * those handles into the game's Global. BuildDraftObjects reads the file again and builds a
 * separate set of objects for one match manager. Cards are numbered by roster position, which
 * match::RosterChampionIndex turns into a champion index. The champion templates must be
 * registered first, because pictures, controllers and the grade list are looked up in them by
 * name.
 */
#include "content/draft.h"

#include <stdexcept>

#include "content/champions.h"
#include "content/content.h"
#include "content/scene_parts.h"
#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/enums.h"
#include "core/global.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "match/draft.h"
#include "match/ingame_manager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::table::Reader;
using parts::AddLabel;
using parts::AddSprite;
using parts::Child;

constexpr const char* kFile = "draft.json";
constexpr size_t kPanels = 5;
constexpr size_t kHiddenTowers = 6;
// A card's size is its tap area and also places its parts: at 2.6 high the picture sits 0.39 above
// the centre and the name 0.858 below it.
constexpr engine::Vec2 kCardSize{1.8f, 2.6f};
constexpr engine::Vec2 kGoldCardSize{1.5f, 2.2f};
constexpr float kFigureScale = 1.5f;  // a card's picture, to its piece's token
// Sorting orders: the draft screen covers the HUD, the gold menu covers the draft.
constexpr int kDraftOrder = 200;
constexpr int kGoldOrder = 300;
// Lower than the draft's orders, so the draft screen covers the check marks too.
constexpr int kCheckOrder = 150;

// ---- reading ----

int RosterPositionOf(const Reader& kind) {
  // Matches the kind's object name, not its displayed name, and returns the roster position, not
  // the champion index. An unknown name ends in Fail, which must not return, as there is no value
  // to give after it.
  const std::string name = kind.String();
  for (int k = 0; k < match::kRosterSize; ++k)
    if (name == ChampionObjectName(core::ChampionFromIndex(match::RosterChampionIndex(k))))
      return k;
  kind.Fail("'" + name + "' is no champion kind with skins");
}

// ---- building ----

std::shared_ptr<GameObject> NewRoot(const std::string& name, engine::Vec2 at, float z) {
  auto o = engine::Engine::NewTemplate(name);
  o->SetLayer(engine::kLayerScreen);
  o->transform().SetLocalPosition({at.x, at.y, z});
  return o;
}

}  // namespace

// Takes the sprite from the kind's grade 1 template along the path that BuildChampionTemplate lays
// out; the figure is the same at each grade. If the template, the figure or its renderer is
// missing, the result is an empty string and not an error.
std::string FigureSprite(const engine::Engine& e, core::Champion c) {
  const GameObject* t = e.GetTemplate(ChampionObjectName(c) + std::string("1"));
  const GameObject* figure = t ? t->transform().Find("Body/Figure") : nullptr;
  const auto* sprite = figure ? figure->GetComponent<engine::SpriteRenderer>() : nullptr;
  return sprite ? sprite->sprite : std::string();
}

namespace {

// A champion's picture on `o`: child 0 "Body" holds it as a piece's body holds it (its token,
// larger and without the token's name label), and `o` carries an animator with the piece's
// controller, so that a skin dresses both alike. The figure, not the body, is enlarged: a
// variant's controller sways the body's scale.
void AddFigure(const engine::Engine& e, GameObject& o, core::Champion c, engine::Vec3 at,
               int order) {
  const GameObject* piece = e.GetTemplate(ChampionObjectName(c) + std::string("1"));
  const auto* own = piece ? piece->GetComponent<engine::Animator>() : nullptr;
  // The animator is added even when the piece offers no controller; it is then left without one.
  auto& animator = o.AddComponent<engine::Animator>();
  if (own && own->controller()) animator.SetController(own->controller());
  // The names Body and Figure must match those of a piece, since the controller's tracks address
  // their target by name.
  GameObject& figure = Child(Child(o, "Body", at), "Figure");
  figure.transform().SetLocalScale({kFigureScale, kFigureScale, 1.0f});
  AddSprite(figure, FigureSprite(e, c), order).showLabel = false;
}

// A tappable champion card of roster position `position`: its frame, the champion's picture
// and name, and its plain `Index` (masked when a copy is created).
std::shared_ptr<GameObject> NewCard(const engine::Engine& e, const std::string& name, int position,
                                    const std::string& frame, engine::Vec2 size, int order) {
  auto card = NewRoot(name, {}, 0.0f);
  AddSprite(*card, frame, order);
  card->AddComponent<engine::BoxCollider2D>().size = size;
  card->AddComponent<core::Index>().index.SetStored(position);
  const core::Champion c = core::ChampionFromIndex(match::RosterChampionIndex(position));
  // Comes before the name label, so that Body is the card's child 0.
  AddFigure(e, *card, c, {0.0f, 0.15f * size.y, 0.0f}, order + 1);
  AddLabel(Child(*card, "Name", {0.0f, -0.33f * size.y, 0.0f}), core::ChampionName(c),
           18.0f * size.x, order + 2);
  return card;
}

// The draft screen: a cover, the five panels (the first shown), and its ChampPick script
// with the cards by roster position.
std::shared_ptr<GameObject> BuildDraftScreen(const engine::Engine& e, const DraftData& d,
                                             std::vector<GameObject*>* panels) {
  auto screen = NewRoot("PickMenu", d.screen, -3.0f);
  AddSprite(Child(*screen, "pickBack"), "draft_back", kDraftOrder);
  auto& script = screen->AddComponent<match::ChampPick>();
  // Sized up front because the cards arrive in panel order and each is stored at its roster
  // position. LoadDraftData has checked that each position is on exactly one panel, so each slot
  // gets one card.
  script.champs.resize(match::kRosterSize);
  for (size_t r = 0; r < d.panels.size(); ++r) {
    const DraftData::Panel& p = d.panels[r];
    GameObject& panel = Child(*screen, "pickMenu" + std::to_string(r));
    AddLabel(Child(panel, "pickTitle", {0.0f, 4.2f, 0.0f}), p.title, 40.0f, kDraftOrder + 2);
    // Centres the row on the panel: four cards with a step of 2 start at -3 and stand at -3, -1, 1
    // and 3. The subtraction is unsigned, so an empty panel would wrap around; the loader demands
    // at least two kinds.
    const float first = -0.5f * d.cardStep * static_cast<float>(p.positions.size() - 1);
    for (size_t i = 0; i < p.positions.size(); ++i) {
      const int k = p.positions[i];
      engine::Vec3 at{first + d.cardStep * static_cast<float>(i), 0.0f, 0.0f};
      auto card = NewCard(e, "ChampionPick", k, d.pickImages[0], kCardSize, kDraftOrder + 1);
      card->transform().SetParent(&panel, false);
      card->transform().SetLocalPosition(at);
      script.champs[static_cast<size_t>(k)] = card->handle();
    }
    panel.SetActive(r == 0);
    // The caller may pass null when it has no use for the panels, as RegisterDraftContent does.
    if (panels) panels->push_back(&panel);
  }
  return screen;
}

// The menu's champion pictures by roster position: the cards' picture alone.
std::vector<std::shared_ptr<GameObject>> BuildMenuPictures(const engine::Engine& e) {
  std::vector<std::shared_ptr<GameObject>> pictures;
  for (int k = 0; k < match::kRosterSize; ++k) {
    auto picture = NewRoot("ChampionMenu", {}, 0.0f);
    AddFigure(e, *picture, core::ChampionFromIndex(match::RosterChampionIndex(k)), {},
              kDraftOrder + 1);
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

// Gold-champion choice cards by champion index; kinds without skins have none.
std::vector<engine::Handle<GameObject>> BuildGoldCards(const engine::Engine& e) {
  std::vector<engine::Handle<GameObject>> cards(core::kChampCount);
  for (int k = 0; k < match::kRosterSize; ++k)
    cards[static_cast<size_t>(match::RosterChampionIndex(k))] =
        NewCard(e, "GoldChampionCard", k, "gold_card", kGoldCardSize, kGoldOrder + 1)->handle();
  return cards;
}

}  // namespace

// Reads and checks the whole layout before anything is built from it. Whether the hidden towers
// exist as templates is left to the callers, which look them up.
DraftData LoadDraftData() {
  const Reader doc = Reader::Open(ContentPath(kFile));
  doc.Only({"layout", "screen", "cardStep", "panels", "pickImages", "goldMenuTitle", "hiddenTowers",
            "tierChecks"});
  DraftData d;
  d.screen = doc.Vec2("screen");
  d.cardStep = doc.FloatAbove("cardStep");

  // Marks the roster positions already placed. The check in the loop rejects a repeated kind and
  // the one after it a kind left out, so together the panels hold the whole roster, each kind
  // once.
  std::vector<bool> seen(match::kRosterSize, false);
  const Reader panels = doc.At("panels");
  for (const Reader& panel : panels.Items(kPanels, kPanels)) {
    panel.Only({"title", "kinds"});
    DraftData::Panel p;
    p.title = panel.String("title");
    // A pair at least.
    for (const Reader& kind : panel.At("kinds").Items(2)) {
      int k = RosterPositionOf(kind);
      if (seen[static_cast<size_t>(k)]) kind.Fail("stands on more than one panel");
      seen[static_cast<size_t>(k)] = true;
      p.positions.push_back(k);
    }
    d.panels.push_back(std::move(p));
  }
  for (int k = 0; k < match::kRosterSize; ++k)
    if (!seen[static_cast<size_t>(k)])
      panels.Fail(std::string("no panel offers '") +
                  ChampionObjectName(core::ChampionFromIndex(match::RosterChampionIndex(k))) + "'");

  d.pickImages = doc.Strings("pickImages", 2, 2);
  d.goldMenuTitle = doc.String("goldMenuTitle");
  d.hiddenTowers = doc.Strings("hiddenTowers", kHiddenTowers, kHiddenTowers);
  for (const Reader& at : doc.At("tierChecks").Items(2, 2)) d.tierChecks.push_back(at.Vec2());
  return d;
}

void RegisterDraftContent(engine::Engine& e) {
  const DraftData d = LoadDraftData();
  DraftTemplates& t = e.Ext<DraftTemplates>();
  // The lists are emptied before they are filled, so registering again replaces the entries and
  // does not append to them.
  t.champions.clear();
  for (int k = 0; k < match::kRosterSize; ++k) {
    const char* name = ChampionObjectName(core::ChampionFromIndex(match::RosterChampionIndex(k)));
    for (int grade = 1; grade <= 5; ++grade) {
      GameObject* c = e.GetTemplate(name + std::to_string(grade));
      if (!c)
        throw std::runtime_error(std::string("champion template '") + name + std::to_string(grade) +
                                 "' is not registered");
      // The list is flat, five grades per roster position: grade g of position k is at 5k + g - 1,
      // so position 3 at grade 2 is entry 16. A missing template throws, because a gap would shift
      // all later entries.
      t.champions.push_back(c->handle());
    }
  }
  t.hiddenTowers.clear();
  for (const std::string& name : d.hiddenTowers) {
    GameObject* h = e.GetTemplate(name);
    if (!h)
      throw std::runtime_error(ContentPath(kFile) + ": hiddenTowers: template '" + name +
                               "' is not registered");
    t.hiddenTowers.push_back(h->handle());
  }
  // DraftTemplates holds the shared pointers to the screen and the pictures next to the handles
  // made from them, so the objects stay alive for whoever receives those handles.
  t.screen = BuildDraftScreen(e, d, nullptr);
  t.championPick = t.screen->handle();
  t.pictures = BuildMenuPictures(e);
  t.championMenus.clear();
  for (const auto& p : t.pictures) t.championMenus.push_back(p->handle());
}

const DraftTemplates& GetDraftTemplates(engine::Engine& e) {
  return e.Ext<DraftTemplates>();
}

// Must run after RegisterDraftContent, as it copies the lists as they stand at that moment; a
// later registration needs another call.
void PublishDraftTemplates(engine::Engine& e) {
  const DraftTemplates& t = GetDraftTemplates(e);
  core::Global& g = core::G(e);
  g.champions = t.champions;
  g.championMenus = t.championMenus;
  g.championPick = t.championPick;
}

std::vector<std::shared_ptr<GameObject>> BuildDraftObjects(engine::Engine& e,
                                                           match::IngameManager& m) {
  const DraftData d = LoadDraftData();
  std::vector<GameObject*> panels;
  auto screen = BuildDraftScreen(e, d, &panels);
  m.pickMenus.clear();
  // Panel order is kept, so pickMenus[0] is the one panel that starts shown.
  for (GameObject* p : panels) m.pickMenus.push_back(p->handle());
  m.pickImages = d.pickImages;

  auto gold = NewRoot("SelectGoldChampMenu", d.screen, -2.0f);
  AddSprite(Child(*gold, "goldChampBack", {0.0f, 0.5f, 0.0f}), "gold_menu_back", kGoldOrder);
  AddLabel(Child(*gold, "goldChampTitle", {0.0f, 3.4f, 0.0f}), d.goldMenuTitle, 40.0f,
           kGoldOrder + 2);
  // An empty holder, added after the back and the title, which makes it child 2.
  Child(*gold, "goldChampCards");
  gold->SetActive(false);
  m.selectGoldChampMenu = gold->handle();

  auto checks = NewRoot("TierChecks", {}, -1.0f);
  m.tierChecks.clear();
  // Marks follow the order of the positions in the file, and each starts hidden.
  for (size_t i = 0; i < d.tierChecks.size(); ++i) {
    const engine::Vec2 at = d.tierChecks[i];
    GameObject& mark = Child(*checks, "tierCheck" + std::to_string(i), {at.x, at.y, 0.0f});
    AddSprite(mark, "check_mark", kCheckOrder);
    mark.SetActive(false);
    m.tierChecks.push_back(mark.handle());
  }

  // A manager without a champion object still gets its screens; only the gold cards and the hidden
  // towers are passed over.
  if (m.championObject) {
    m.championObject->goldChampCards = BuildGoldCards(e);
    m.championObject->hiddenTowers.clear();
    for (const std::string& name : d.hiddenTowers) {
      GameObject* t = e.GetTemplate(name);
      if (!t)
        e.LogError(ContentPath(kFile) + ": hiddenTowers: template '" + name +
                   "' is not registered");
      // A missing template is logged here, not thrown, and leaves an empty handle in its place, so
      // that later towers keep the index they have in the file.
      m.championObject->hiddenTowers.push_back(t ? t->handle() : engine::Handle<GameObject>());
    }
  }
  // The manager has received handles only; the shared pointers to the three roots go to the
  // caller.
  return {screen, gold, checks};
}

}  // namespace content
