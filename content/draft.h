// The content of summoning, merging and the pre-battle draft (data: content/draft.json).
//
// At content registration (after the champion templates) the menu's templates are gathered: the
// registered champion templates, five grades per roster position in skin-kind order, the
// special templates, the draft screen that the battle copies its cards from (a template,
// never in a scene, so its cards are masked once, by each copy), and the menu's champion
// pictures (templates too, one per roster position, with the cards' picture tree: an animator
// and child 0 "Body" holding the sprites). The main menu publishes them as `Global.champions`,
// `Global.championPick` and `Global.championMenus`; a battle that no menu came before (a run
// that starts in a battle) publishes them itself.
//
// In every battle scene: the draft screen (five panels, one per lane, the first shown), the
// gold-champion choice menu and its card templates (by champion index), the automatic merge's
// two check marks, the pick images and the six special champion templates
// (`championObject.hiddenTowers`, registered champion templates named in the data file).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/enums.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace match {
class IngameManager;
}  // namespace match

namespace content {

struct DraftData {
  struct Panel {
    std::string title;
    std::vector<int> positions;  // roster positions, in the order the cards stand
  };
  engine::Vec2 screen;                  // world centre of the draft screen and the gold menu
  float cardStep = 2.0f;                // distance between card centres on a panel
  std::vector<Panel> panels;            // 5; together they hold every roster position once
  std::vector<std::string> pickImages;  // 2
  std::string goldMenuTitle;
  std::vector<std::string> hiddenTowers;  // 6 registered template names
  std::vector<engine::Vec2> tierChecks;   // 2 world positions
};

// The picture of a kind: the body sprite of its grade-1 piece ("" when it is not registered).
std::string FigureSprite(const engine::Engine& e, core::Champion c);

// Reads and checks content/draft.json; throws std::runtime_error naming the file and the
// entry when it is missing or malformed.
DraftData LoadDraftData();

// The menu's templates of an engine (see the head of this file).
struct DraftTemplates {
  std::vector<engine::Handle<engine::GameObject>> champions;      // 5 per roster position
  std::vector<engine::Handle<engine::GameObject>> hiddenTowers;   // the six special templates
  engine::Handle<engine::GameObject> championPick;                // the draft screen
  std::shared_ptr<engine::GameObject> screen;                     // keeps the draft screen
  std::vector<engine::Handle<engine::GameObject>> championMenus;  // by roster position
  std::vector<std::shared_ptr<engine::GameObject>> pictures;      // keeps them
};

// Gathers the menu's templates. Throws when a champion template or a special template is not
// registered.
void RegisterDraftContent(engine::Engine& e);
const DraftTemplates& GetDraftTemplates(engine::Engine& e);
// Publishes them as `Global.champions`, `Global.championPick` and `Global.championMenus`, as
// the main menu does.
void PublishDraftTemplates(engine::Engine& e);

// Builds the battle scene's draft, gold-champion and automatic-merge objects for `m` and
// returns the root objects for the scene builder to adopt (after the manager's). A special
// template that is not registered is logged and left empty.
std::vector<std::shared_ptr<engine::GameObject>> BuildDraftObjects(engine::Engine& e,
                                                                   match::IngameManager& m);

}  // namespace content
