#include "content/info_panel.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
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
using json = nlohmann::json;

constexpr const char* kFile = "info_panel.json";
constexpr int kGrades = 5;
constexpr int kLanes = 5;

struct TextSpec {
  Vec2 screen;
  float fontSize = 0.0f;
  Color color;
  std::string text;
  Vec2 box;
};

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
  Vec2 labelOffset, countOffset;        // from the icon's centre, y up
  std::vector<Color> gradeColors;       // by grade - 1
};

// ---- reading ----

Vec2 ReadVec2(const json& j, const char* key) {
  auto v = j.at(key).get<std::array<float, 2>>();
  return {v[0], v[1]};
}

Color AsColor(const json& v) {
  Color c;
  if (!engine::ParseHexColor(v.get<std::string>(), c))
    throw std::runtime_error("\"" + v.get<std::string>() + "\" is not a colour (#rrggbb)");
  return c;
}

TextSpec ReadText(const json& j) {
  return {ReadVec2(j, "screen"), j.at("fontSize").get<float>(), AsColor(j.at("color")),
          j.value("text", std::string()), j.contains("box") ? ReadVec2(j, "box") : Vec2{}};
}

// Reads one entry of the file; any fault names the file and the entry.
template <class F>
void Entry(const std::string& path, const char* name, F&& read) {
  try {
    read();
  } catch (const std::exception& ex) {
    engine::table::Fail(path + ": " + name, ex.what());
  }
}

Layout ReadLayout() {
  const std::string path = ContentPath(kFile);
  std::ifstream in(path);
  if (!in) engine::table::Fail(path, "cannot be read");
  json doc;
  Entry(path, "the file", [&] { doc = json::parse(in); });
  Layout l;
  Entry(path, "panel", [&] {
    const json& p = doc.at("panel");
    l.panelScreen = ReadVec2(p, "screen");
    l.panelSprite = p.at("sprite").get<std::string>();
    l.sortingOrder = doc.at("sortingOrder").get<int>();
  });
  Entry(path, "labels", [&] {
    for (const json& t : doc.at("labels")) l.labels.push_back(ReadText(t));
  });
  Entry(path, "texts", [&] {
    for (const json& t : doc.at("texts")) l.texts.push_back(ReadText(t));
    if (l.texts.size() != 3) throw std::runtime_error("the panel has exactly 3 texts");
  });
  Entry(path, "lane", [&] {
    l.laneScreen = ReadVec2(doc.at("lane"), "screen");
    l.laneImages = doc.at("laneImages").get<std::vector<std::string>>();
    if (l.laneImages.size() != kLanes) throw std::runtime_error("needs one image per lane, 5");
  });
  Entry(path, "item", [&] {
    l.itemScreen = ReadVec2(doc.at("item"), "screen");
    l.itemScale = doc.at("itemScale").get<float>();
  });
  Entry(path, "skills", [&] {
    const json& s = doc.at("skills");
    if (s.size() != 2) throw std::runtime_error("the panel shows exactly 2 skill images");
    for (size_t i = 0; i < 2; ++i) l.skillScreens[i] = ReadVec2(s[i], "screen");
    for (const json& pair : doc.at("skillImages")) {
      l.skillImages.push_back({pair.get<std::vector<std::string>>()});
      if (l.skillImages.back().images.size() != 2)
        throw std::runtime_error("each champion has 2 skill images");
    }
    if (l.skillImages.size() != core::kChampCount)
      throw std::runtime_error("needs one pair per champion index, 26");
  });
  Entry(path, "icons", [&] {
    const json& i = doc.at("icons");
    l.iconScreen = ReadVec2(i, "screen");
    l.iconSprite = i.at("sprite").get<std::string>();
    l.countSprite = i.at("countSprite").get<std::string>();
    l.labelFontSize = i.at("labelFontSize").get<float>();
    l.labelColor = AsColor(i.at("labelColor"));
    l.countFontSize = i.at("countFontSize").get<float>();
    l.countColor = AsColor(i.at("countColor"));
    l.labelOffset = ReadVec2(i, "labelOffset");
    l.countOffset = ReadVec2(i, "countOffset");
    for (const json& c : doc.at("gradeColors")) l.gradeColors.push_back(AsColor(c));
    if (l.gradeColors.size() != kGrades) throw std::runtime_error("needs one colour per grade");
  });
  return l;
}

// ---- building ----

GameObject& Node(GameObject& parent, std::string name, Vec3 local) {
  auto node = std::make_shared<GameObject>(std::move(name));
  node->SetLayer(parent.layer());
  node->transform().SetParent(&parent, false);
  node->transform().SetLocalPosition(local);
  return *node;
}

engine::SpriteRenderer& Sprite(GameObject& o, std::string sprite, int order) {
  auto& r = o.AddComponent<engine::SpriteRenderer>();
  r.sprite = std::move(sprite);
  r.sortingOrder = order;
  return r;
}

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
  const size_t champion = k / kGrades, grade = k % kGrades;
  GameObject& icon = Node(row, "synergyIcon" + std::to_string(k), {});
  Sprite(icon, l.iconSprite, order).color = l.gradeColors[grade];
  const char* label = core::KindOf(core::ChampionFromIndex(static_cast<int>(champion))).label;
  AddText(Node(icon, "synergyIconLabel", {l.labelOffset.x, l.labelOffset.y, 0.0f}),
          {{}, l.labelFontSize, l.labelColor, label, {}}, engine::TextAlign::Center, order + 1);
  GameObject& badge = Node(icon, "synergyIconCount", {l.countOffset.x, l.countOffset.y, 0.0f});
  Sprite(badge, l.countSprite, order + 2);
  auto& count = AddText(badge, {{}, l.countFontSize, l.countColor, "", {}},
                        engine::TextAlign::Center, order + 3);
  icon.SetActive(false);
  return count;
}

}  // namespace

void BuildInfoPanel(GameObject& canvas, match::IngameManager& m) {
  const Layout l = ReadLayout();
  // Local positions in the panel from screen positions (x right, y down).
  auto local = [&](Vec2 p) { return Vec3{p.x - l.panelScreen.x, l.panelScreen.y - p.y, 0.0f}; };
  const Vec3 panelPosition{l.panelScreen.x - engine::kScreenWidth / 2.0f,
                           engine::kScreenHeight / 2.0f - l.panelScreen.y, 0.0f};
  GameObject& box = Node(canvas, "infoBox", panelPosition);
  Sprite(box, l.panelSprite, l.sortingOrder);
  const int order = l.sortingOrder + 1;

  for (const TextSpec& def : l.labels)
    AddText(Node(box, "infoLabel", local(def.screen)), def, engine::TextAlign::Left, order);
  for (size_t i = 0; i < l.texts.size(); ++i) {
    const TextSpec& def = l.texts[i];
    auto& text = AddText(Node(box, "infoText" + std::to_string(i), local(def.screen)), def,
                         engine::TextAlign::Left, order);
    m.infoTexts.push_back(engine::Handle<engine::Text>(&text));
  }

  m.infoPosition = engine::Handle<engine::SpriteRenderer>(
      &Sprite(Node(box, "infoPosition", local(l.laneScreen)), "", order));
  m.positionImages = l.laneImages;
  GameObject& weapon = Node(box, "infoWeapon", local(l.itemScreen));
  weapon.transform().SetLocalScale({l.itemScale, l.itemScale, 1.0f});
  m.infoWeapon = engine::Handle<engine::SpriteRenderer>(&Sprite(weapon, "", order));
  for (size_t i = 0; i < l.skillScreens.size(); ++i)
    m.skillRenderers.push_back(engine::Handle<engine::SpriteRenderer>(&Sprite(
        Node(box, "skillRenderer" + std::to_string(i), local(l.skillScreens[i])), "", order)));
  if (m.championObject) m.championObject->skillImages = l.skillImages;

  auto& icons = box.AddComponent<core::SynergyIcons>();
  GameObject& row = Node(box, "synergyIconsTransform", local(l.iconScreen));
  icons.synergyIconsTransform = row.handle();
  for (size_t k = 0; k < core::TowerBase::kSynergyStateSize; ++k)
    icons.synergyIconTexts.push_back(engine::Handle<engine::Text>(&BuildIcon(l, row, k, order)));
  m.synergyIcons = engine::Handle<core::SynergyIcons>(&icons);

  box.SetActive(false);
  m.infoBox = box.handle();
}

}  // namespace content
