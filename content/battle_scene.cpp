// The battle scene builder. The layout, colours, sounds and the stages with their rule flags
// are data (content/battle.json, whose "layout" entry describes the screen); this file reads
// the stages, the cameras and the manager's colours, and calls the areas of the scene in the
// fixed order of `kAreas`: the battle manager first (so that it registers itself before any
// other object of the scene runs), the two cameras, then the board, the HUD, the info panel,
// the sounds and the floating-text templates, then the draft's objects and, last, the
// buttons and menus that refer to all of them.
#include "content/battle_scene.h"

#include <memory>
#include <stdexcept>

#include "content/battle_areas.h"
#include "content/battle_ui.h"
#include "content/content.h"
#include "content/draft.h"
#include "content/info_panel.h"
#include "content/items.h"
#include "content/levels/level_tables.h"
#include "content/projectiles.h"
#include "content/scene_parts.h"
#include "content/skins.h"
#include "core/battle_holders.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::table::Reader;
using parts::H;

constexpr const char* kFile = "battle.json";

// The info panel reads its own file (now, to check it, and when it is built).
battle::Area ReadInfoPanelArea(const Reader&) {
  CheckInfoPanel();
  return [](battle::Scene& s) { BuildInfoPanel(s.canvas, s.m); };
}

// The items read their own file (at registration): the battle gets the templates, the
// recipe table and the burning aura's effect.
battle::Area ReadItemsArea(const Reader&) {
  return [](battle::Scene& s) { PlaceItems(s.e, s.m); };
}

// The areas of the scene, read and built in this order.
constexpr battle::AreaReader kAreas[] = {
    battle::ReadBoard,  battle::ReadHud,           ReadInfoPanelArea,
    battle::ReadSounds, battle::ReadFloatingTexts, ReadItemsArea,
    battle::ReadMarket, battle::ReadJungle,        battle::ReadCards};

// The whole layout, read and checked once at start-up.
struct Layout {
  std::vector<BattleRules> stages;
  Vec2 boardCameraPosition;
  float boardPixelsPerUnit = 80.0f;
  Color boardBackground;
  Vec2 screenCameraPosition;
  float screenPixelsPerUnit = 80.0f;
  std::vector<Color> decoColors, rankColor;
  std::vector<battle::Area> areas;  // in the order of kAreas
};

BattleRules ReadStage(const Reader& s) {
  s.Only({"scene", "stage", "startLevel", "randomCard", "reverageRule", "jungleBoxRule", "multi"});
  BattleRules r;
  r.scene = s.String("scene");
  r.stage = s.Int("stage", 0);
  r.startLevel = s.Int("startLevel", 1);
  r.randomCard = s.Bool("randomCard");
  r.reverageRule = s.Bool("reverageRule");
  r.jungleBoxRule = s.Bool("jungleBoxRule");
  r.multi = s.Bool("multi");
  if (r.scene != "Ingame" + std::to_string(r.stage))
    s.At("scene").Fail("expected \"Ingame\" followed by the stage number");
  // The market's champions are made for the local player alone.
  if (r.multi && r.reverageRule)
    s.At("reverageRule").Fail("a two-player stage can't have the market rule");
  return r;
}

Layout ReadLayout() {
  const Reader doc = Reader::Open(ContentPath(kFile));
  doc.Only({"layout",
            "stages",
            "boardCamera",
            "screenCamera",
            "slots",
            "slotSprite",
            "highlightSprite",
            "waiting",
            "waitingSprite",
            "spawn",
            "jungleSpawn",
            "path",
            "pathPointSize",
            "pathPositions",
            "laneSprite",
            "hud",
            "notices",
            "dealMeter",
            "damageTexts",
            "assignTexts",
            "floatingText",
            "sounds",
            "decoColors",
            "rankColor",
            "market",
            "jungleBox",
            "cards"});
  Layout l;
  for (const Reader& s : doc.At("stages").Items()) l.stages.push_back(ReadStage(s));
  const Reader board = doc.At("boardCamera");
  board.Only({"position", "pixelsPerUnit", "background"});
  l.boardCameraPosition = board.Vec2("position");
  l.boardPixelsPerUnit = board.FloatAbove("pixelsPerUnit");
  l.boardBackground = board.Color("background");
  const Reader screen = doc.At("screenCamera");
  screen.Only({"position", "pixelsPerUnit"});
  l.screenCameraPosition = screen.Vec2("position");
  l.screenPixelsPerUnit = screen.FloatAbove("pixelsPerUnit");
  l.decoColors = doc.Colors("decoColors");
  l.rankColor = doc.Colors("rankColor");
  for (battle::AreaReader read : kAreas) l.areas.push_back(read(doc));
  return l;
}

std::shared_ptr<GameObject> NewObject(std::string name, int layer = engine::kLayerBoard) {
  auto o = std::make_shared<GameObject>(std::move(name));
  o->SetLayer(layer);
  return o;
}

void Build(engine::Engine& e, const Layout& l, const BattleRules& rules) {
  // A battle that no menu came before publishes the menu's templates itself.
  if (core::G(e).champions.empty()) PublishDraftTemplates(e);
  // The battle manager comes first: its Awake registers it, its Start (the set-up) runs
  // before that of any other object of the scene.
  auto managerObject = NewObject("IngameManager");
  auto& m = managerObject->AddComponent<match::IngameManager>();
  m.stage.SetStored(rules.stage);  // plain, as the scene gives it; set-up masks it
  m.startLevel = rules.startLevel;
  m.randomCard = rules.randomCard;
  m.reverageRule = rules.reverageRule;
  m.jungleBoxRule = rules.jungleBoxRule;
  m.multi = rules.multi;
  m.decoColors = l.decoColors;
  m.rankColor = l.rankColor;
  auto& champions = managerObject->AddComponent<core::ChampionObject>();
  m.championObject = H(champions);
  m.levels = LoadLevelTable(e, rules.stage);
  // The skin table the other player's pieces are dressed from.
  m.skinSystem = H(AddSkinSystem(e, *managerObject));
  // The draft's builder fills `championObject` with the hidden-recipe templates and the
  // gold-champion cards, the info panel's with the skill images, the items' area with the
  // item templates.

  auto boardCamera = NewObject("Main Camera");
  boardCamera->transform().SetPosition({l.boardCameraPosition.x, l.boardCameraPosition.y, -10.0f});
  auto& bc = boardCamera->AddComponent<engine::Camera>();
  bc.pixelsPerUnit = l.boardPixelsPerUnit;
  bc.cullingMask = 1u << engine::kLayerBoard;
  bc.background = l.boardBackground;

  auto screenCamera = NewObject("UI Camera", engine::kLayerScreen);
  screenCamera->transform().SetPosition(
      {l.screenCameraPosition.x, l.screenCameraPosition.y, -10.0f});
  auto& sc = screenCamera->AddComponent<engine::Camera>();
  sc.pixelsPerUnit = l.screenPixelsPerUnit;
  sc.depth = 1;
  sc.clear = false;
  sc.cullingMask = 1u << engine::kLayerScreen;

  auto board = NewObject("Board");
  // The canvas: scaled so that its units are screen pixels, centred on the screen camera.
  auto canvas = NewObject("Canvas", engine::kLayerScreen);
  canvas->transform().SetPosition({l.screenCameraPosition.x, l.screenCameraPosition.y, 0.0f});
  float unit = 1.0f / l.screenPixelsPerUnit;
  canvas->transform().SetLocalScale({unit, unit, 1.0f});
  auto sounds = NewObject("Sounds");

  battle::Scene scene{e, m, *board, *canvas, *sounds};
  for (const battle::Area& build : l.areas) build(scene);
  PlaceItemEffects(e, m.itemEffects);

  for (auto& root : {managerObject, boardCamera, screenCamera, board, canvas, sounds})
    e.Adopt(root);
  // The draft screen, the gold-champion menu and the automatic merge's check marks.
  for (auto& root : BuildDraftObjects(e, m)) e.Adopt(root);
  // The buttons, menus and touch controller; they refer to everything above: keep this last.
  BuildBattleUi(e, m, *canvas, *boardCamera, *screenCamera);
}

}  // namespace

std::vector<BattleRules> LoadBattleStages() {
  return ReadLayout().stages;
}

void BuildBattleScene(engine::Engine& e, const BattleRules& rules) {
  Build(e, ReadLayout(), rules);
}

void RegisterBattleScenes(engine::Engine& e) {
  auto layout = std::make_shared<const Layout>(ReadLayout());
  for (const BattleRules& rules : layout->stages)
    e.RegisterScene(rules.scene,
                    [layout, rules](engine::Engine& en) { Build(en, *layout, rules); });
}

}  // namespace content
