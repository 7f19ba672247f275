/*
 * Turns the panel's data file into a hidden tree of sprites and texts and gives the battle manager
 * handles to the parts that change. ReadLayout checks the whole file and returns plain values;
 * CheckInfoPanel stops there, while BuildInfoPanel goes on to create objects from them. Reading
 * ends before the first object is made, so a malformed file throws with the canvas and the manager
 * untouched. Positions in the file are screen pixels with y down and become local ones with y up,
 * except the label and count offsets, which are used as they stand.
 */
#include "content/info_panel.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/scene_parts.h"
#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/enums.h"
#include "core/tower_base.h"
#include "engine/json_table.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/richtext.h"
#include "match/ingame_manager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::table::Reader;
using parts::AddSprite;
using parts::Child;

constexpr const char* kFile = "info_panel.json";
// Grades per champion in the icon row: an icon's index splits into champion and grade by this
// number, and `gradeColors` must have as many entries.
constexpr int kGrades = 5;
constexpr int kLanes = 5;

// One text of the panel. ReadText and BuildIcon fill it by position, so the order of the fields
// matters. `screen` is for the caller, which places the object; AddText does not read it.
struct TextSpec {
  Vec2 screen;
  float fontSize = 0.0f;
  Color color;
  std::string text;
  Vec2 box;
};

// The file's values after checking. The list lengths are settled by then, so the builder indexes
// `gradeColors` without testing again.
struct Layout {
  Vec2 panelScreen;
  std::string panelSprite;
  int sortingOrder = 0;
  std::vector<TextSpec> labels;
  std::vector<TextSpec> texts;  // exactly 3
  Vec2 laneScreen;
  std::vector<std::string> laneImages;  // by lane: top, jungle, mid, bottom carry, support
  Vec2 itemScreen;
  float itemScale = 1.0f;
  std::array<Vec2, 2> skillScreens;
  std::vector<core::Images> skillImages;  // by champion index
  Vec2 iconScreen;
  std::string iconSprite, countSprite;
  float labelFontSize = 0.0f, countFontSize = 0.0f;
  Color labelColor, countColor;
  Vec2 labelOffset, countOffset;   // from the icon's centre, y up
  std::vector<Color> gradeColors;  // by grade - 1
};

// ---- reading ----

TextSpec ReadText(const Reader& t) {
  t.Only({"screen", "fontSize", "color", "text", "box"});
  // `text` and `box` may be left out, which gives an empty string and a zero box; the other three
  // keys are required.
  const std::optional<Reader> text = t.Find("text"), box = t.Find("box");
  return {t.Vec2("screen"), t.FloatAbove("fontSize"), t.Color("color"),
          text ? text->String() : std::string(), box ? box->Vec2() : Vec2{}};
}

// Opens and parses the file anew on each call. Where a list is read with two numbers they are its
// least and greatest length, so `Items(3, 3)` takes exactly three entries.
Layout ReadLayout() {
  const Reader doc = Reader::Open(ContentPath(kFile));
  doc.Only({"layout", "panel", "sortingOrder", "labels", "texts", "lane", "laneImages", "item",
            "itemScale", "skills", "skillImages", "icons", "gradeColors"});
  Layout l;
  const Reader panel = doc.At("panel");
  panel.Only({"screen", "sprite"});
  l.panelScreen = panel.Vec2("screen");
  l.panelSprite = panel.Text("sprite");
  l.sortingOrder = doc.Int("sortingOrder", -1000, 1000);
  for (const Reader& t : doc.At("labels").Items()) l.labels.push_back(ReadText(t));
  for (const Reader& t : doc.At("texts").Items(3, 3)) l.texts.push_back(ReadText(t));
  const Reader lane = doc.At("lane");
  lane.Only({"screen"});
  l.laneScreen = lane.Vec2("screen");
  l.laneImages = doc.Strings("laneImages", kLanes, kLanes);  // one per lane
  const Reader item = doc.At("item");
  item.Only({"screen"});
  l.itemScreen = item.Vec2("screen");
  l.itemScale = doc.FloatAbove("itemScale");
  const std::vector<Reader> skills = doc.At("skills").Items(2, 2);
  for (size_t i = 0; i < 2; ++i) {
    skills[i].Only({"screen"});
    l.skillScreens[i] = skills[i].Vec2("screen");
  }
  // A pair of skill images per champion index.
  for (const Reader& pair : doc.At("skillImages").Items(core::kChampCount, core::kChampCount))
    l.skillImages.push_back({pair.Strings(2, 2)});
  const Reader icons = doc.At("icons");
  icons.Only({"screen", "sprite", "countSprite", "labelFontSize", "labelColor", "countFontSize",
              "countColor", "labelOffset", "countOffset"});
  l.iconScreen = icons.Vec2("screen");
  l.iconSprite = icons.Text("sprite");
  l.countSprite = icons.Text("countSprite");
  l.labelFontSize = icons.FloatAbove("labelFontSize");
  l.labelColor = icons.Color("labelColor");
  l.countFontSize = icons.FloatAbove("countFontSize");
  l.countColor = icons.Color("countColor");
  l.labelOffset = icons.Vec2("labelOffset");
  l.countOffset = icons.Vec2("countOffset");
  l.gradeColors = doc.Colors("gradeColors", kGrades, kGrades);  // one per grade
  return l;
}

// ---- building ----

engine::Text& AddText(GameObject& o, const TextSpec& def, engine::TextAlign align, int order) {
  auto& t = o.AddComponent<engine::Text>();
  t.fontSize = def.fontSize;
  t.color = def.color;
  t.align = align;
  t.boxSize = def.box;
  t.sortingOrder = order;
  t.SetText(def.text);
  return t;
}

// The icon of giving kind `k / 5` at grade `k % 5 + 1`, hidden, with its count text.
engine::Text& BuildIcon(const Layout& l, GameObject& row, size_t k, int order) {
  // k = 7 gives champion index 1 and grade index 2, which is grade 3; k = 129, the last of 130,
  // gives champion index 25 and grade 5.
  const size_t champion = k / kGrades, grade = k % kGrades;
  GameObject& icon = Child(row, "synergyIcon" + std::to_string(k), {});
  // The layers of one icon stack upwards from `order`: with a panel at 100, `order` is 101, so the
  // icon draws at 101, its label at 102, the badge at 103 and the count at 104.
  AddSprite(icon, l.iconSprite, order).color = l.gradeColors[grade];
  const char* label = core::KindOf(core::ChampionFromIndex(static_cast<int>(champion))).label;
  AddText(Child(icon, "synergyIconLabel", {l.labelOffset.x, l.labelOffset.y, 0.0f}),
          {{}, l.labelFontSize, l.labelColor, label, {}}, engine::TextAlign::Center, order + 1);
  GameObject& badge = Child(icon, "synergyIconCount", {l.countOffset.x, l.countOffset.y, 0.0f});
  AddSprite(badge, l.countSprite, order + 2);
  auto& count = AddText(badge, {{}, l.countFontSize, l.countColor, "", {}},
                        engine::TextAlign::Center, order + 3);
  // The label and the badge are children of the icon, so this one switch hides them too. The count
  // text still exists and its reference stays good.
  icon.SetActive(false);
  return count;
}

}  // namespace

// Drops the layout, as only the throw matters here. It needs neither a canvas nor a manager, so it
// can run before a battle scene exists.
void CheckInfoPanel() {
  ReadLayout();
}

// Appends to `infoTexts` and `skillRenderers` but assigns the other members, so it expects those
// two lists to be empty: otherwise the first text would not stand at index 0.
void BuildInfoPanel(GameObject& canvas, match::IngameManager& m) {
  const Layout l = ReadLayout();
  // Local positions in the panel from screen positions (x right, y down).
  auto local = [&](Vec2 p) { return Vec3{p.x - l.panelScreen.x, l.panelScreen.y - p.y, 0.0f}; };
  // The canvas has its origin at the centre of the screen: a panel 100 pixels left of the centre
  // and 50 above it gets (-100, 50).
  const Vec3 panelPosition{l.panelScreen.x - engine::kScreenWidth / 2.0f,
                           engine::kScreenHeight / 2.0f - l.panelScreen.y, 0.0f};
  GameObject& box = Child(canvas, "infoBox", panelPosition);
  AddSprite(box, l.panelSprite, l.sortingOrder);
  const int order = l.sortingOrder + 1;

  // Labels never change, so no handle to them is kept. For the placing, take a panel at screen
  // (300, 200): a label at (320, 170) gets the local position (20, 30), right of the panel's
  // centre and above it.
  for (const TextSpec& def : l.labels)
    AddText(Child(box, "infoLabel", local(def.screen)), def, engine::TextAlign::Left, order);
  for (size_t i = 0; i < l.texts.size(); ++i) {
    const TextSpec& def = l.texts[i];
    auto& text = AddText(Child(box, "infoText" + std::to_string(i), local(def.screen)), def,
                         engine::TextAlign::Left, order);
    m.infoTexts.push_back(engine::Handle<engine::Text>(&text));
  }

  m.infoPosition = engine::Handle<engine::SpriteRenderer>(
      &AddSprite(Child(box, "infoPosition", local(l.laneScreen)), "", order));
  m.positionImages = l.laneImages;
  GameObject& weapon = Child(box, "infoWeapon", local(l.itemScreen));
  weapon.transform().SetLocalScale({l.itemScale, l.itemScale, 1.0f});
  m.infoWeapon = engine::Handle<engine::SpriteRenderer>(&AddSprite(weapon, "", order));
  for (size_t i = 0; i < l.skillScreens.size(); ++i)
    m.skillRenderers.push_back(engine::Handle<engine::SpriteRenderer>(&AddSprite(
        Child(box, "skillRenderer" + std::to_string(i), local(l.skillScreens[i])), "", order)));
  // The skill images belong to the champion object, so it must be set on the manager before this
  // call; without one they are skipped and the panel is still built.
  if (m.championObject) m.championObject->skillImages = l.skillImages;

  auto& icons = box.AddComponent<core::SynergyIcons>();
  GameObject& row = Child(box, "synergyIconsTransform", local(l.iconScreen));
  icons.synergyIconsTransform = row.handle();
  // Text k belongs to synergy count k, so the order of pushing is the index. The icons all start
  // at the row's own origin, one over another; spreading them out is not done here.
  for (size_t k = 0; k < core::TowerBase::kSynergyStateSize; ++k)
    icons.synergyIconTexts.push_back(engine::Handle<engine::Text>(&BuildIcon(l, row, k, order)));
  m.synergyIcons = engine::Handle<core::SynergyIcons>(&icons);

  box.SetActive(false);
  m.infoBox = box.handle();
}

}  // namespace content
