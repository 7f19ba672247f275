/*
 * The tests build small scenes in an Engine and compare the numbers that drawing and input derive
 * from them. Cameras map world units to a 720 x 1280 screen with its centre at (360, 640), and
 * BuildDrawList turns sprites and texts into DrawItems in painting order. Sliders are set directly
 * or through queued finger events that take effect in StepFixed. The rich text parser and the
 * sprite table loader are tested without a scene, on strings and on temporary files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/richtext.h"
#include "engine/sprite_table.h"

#include "tests/engine/test_files.h"

using namespace engine;

namespace {

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// The mask has one bit per layer, so 1 shows layer 0 and 1u << n shows layer n. The engine keeps
// the object, so the returned reference can be used to change the camera after the local handle is
// gone.
Camera& AddCamera(Engine& e, const char* name, Vec3 pos, float ppu, int depth, uint32_t mask) {
  auto o = e.CreateObject(name);
  o->transform().SetPosition(pos);
  auto& c = o->AddComponent<Camera>();
  c.pixelsPerUnit = ppu;
  c.depth = depth;
  c.cullingMask = mask;
  return c;
}

// Makes an object with one sprite on it, on the board's layer unless told otherwise. The reference
// lets a test change sorting, flips or rotation before the list is built.
SpriteRenderer& AddSprite(Engine& e, const char* name, Vec3 pos, const char* sprite = "box",
                          int layer = kLayerBoard) {
  auto o = e.CreateObject(name);
  o->SetLayer(layer);
  o->transform().SetPosition(pos);
  auto& r = o->AddComponent<SpriteRenderer>();
  r.sprite = sprite;
  return r;
}

// Reduces a draw list to names so that an order can be compared in one check. The kind is tested
// first, because a Clear item stands for a camera's clearing and its object must not be read.
std::vector<std::string> Names(const std::vector<DrawItem>& list) {
  std::vector<std::string> r;
  for (auto& d : list) r.push_back(d.kind == DrawItem::Kind::Clear ? "clear" : d.object->name());
  return r;
}

// Registers one sprite, a unit square whose red is 0.5, so a drawn item shows whether the sprite's
// own colour was carried over.
void Boxes(Engine& e) {
  SpriteDef box;
  box.id = "box";
  box.color = {0.5f, 1.0f, 1.0f, 1.0f};
  e.render().SetSprites({box});
}

}  // namespace

// ---- cameras ----

TEST(Camera, ConvertsBetweenScreenAndWorldAtTwoZooms) {
  Engine e;
  Camera& cam = AddCamera(e, "cam", {2, 1, -10}, 100, 0, 1);
  // The screen's centre is the camera's position; y runs up in the world, down on screen.
  struct Case {
    float ppu;
    Vec2 screen;
    Vec2 world;
  } cases[] = {
      {100, {360, 640}, {2, 1}}, {100, {460, 540}, {3, 2}}, {100, {0, 1280}, {-1.6f, -5.4f}},
      {60, {360, 640}, {2, 1}},  {60, {420, 760}, {3, -1}}, {60, {720, 0}, {8, 11.6667f}},
  };
  // World x is 2 + (screen x - 360) / ppu and world y is 1 - (screen y - 640) / ppu. At 100 per
  // unit, (460, 540) gives 2 + 1 = 3 and 1 + 1 = 2; at 60, (420, 760) gives 3 and 1 - 2 = -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "ppu " << c.ppu << " screen " << c.screen.x << "," << c.screen.y);
    cam.pixelsPerUnit = c.ppu;
    Vec3 w = cam.ScreenToWorldPoint(c.screen);
    ExpectNear(w.xy(), c.world);
    // The point lies on the plane z = 0, although the camera stands at -10.
    EXPECT_EQ(w.z, 0.0f);
    // The z of 5 must not move the result, as there is no perspective. The wider tolerance is in
    // pixels: 11.6667 is rounded by about 0.00003 units, which at 60 per unit is 0.002 pixels,
    // more than the default allows.
    ExpectNear(cam.WorldToScreenPoint(Vec3(c.world.x, c.world.y, 5)), c.screen, 0.01f);
  }
  cam.pixelsPerUnit = 80;
  // 720 / 80 = 9 units across and 1280 / 80 = 16 units up.
  ExpectNear(cam.ViewSize(), {9, 16});
}

// ---- draw order ----

TEST(DrawList, OrdersByCameraDepthLayerOrderZAndCreation) {
  Engine e;
  Boxes(e);
  // The position in this list is the rank: Back is painted first and Front last, whatever the
  // sprites' sortingOrder or z.
  e.render().sortingLayers = {"Back", "Default", "Front"};
  // Created in this order on purpose: the draw order must not follow it.
  AddCamera(e, "ui", {0, 0, -10}, 100, 1, 1u << kLayerScreen).clear = false;
  AddCamera(e, "board", {0, 0, -10}, 80, 0, 1u << kLayerBoard);
  AddSprite(e, "hud", {0, 0, 0}, "box", kLayerScreen);
  AddSprite(e, "front", {0, 0, 0}).sortingLayerName = "Front";
  AddSprite(e, "order2", {0, 0, 0}).sortingOrder = 2;
  AddSprite(e, "near", {0, 0, -1});
  AddSprite(e, "far", {0, 0, 1});
  AddSprite(e, "first", {0, 0, 0});
  AddSprite(e, "second", {0, 0, 0});
  AddSprite(e, "unknownLayer", {0, 0, 0}).sortingLayerName = "NoSuchLayer";  // sorts as Default
  AddSprite(e, "back", {0, 0, 0}).sortingLayerName = "Back";
  // Not drawn: inactive, disabled, no sprite, a layer no camera shows.
  AddSprite(e, "inactive", {0, 0, 0}).gameObject().SetActive(false);
  AddSprite(e, "disabled", {0, 0, 0}).SetEnabled(false);
  AddSprite(e, "empty", {0, 0, 0}, "");
  // Layer 3 has its bit in neither camera's mask.
  AddSprite(e, "hidden", {0, 0, 0}, "box", 3);
  std::vector<DrawItem> list;
  e.render().BuildDrawList(list);
  // The board camera, depth 0, paints before the ui camera, depth 1, and only the board clears.
  // Within the board the layer's rank decides first, then sortingOrder, so "order2" comes after
  // "near". Next the larger z goes first, being farther from a camera at -10, and equal sprites
  // keep the order of their creation.
  EXPECT_EQ(Names(list),
            (std::vector<std::string>{"clear", "back", "far", "first", "second", "unknownLayer",
                                      "near", "order2", "front", "hud"}));
  // Item 0 is the clearing, so the first sprite is item 1.
  EXPECT_EQ(list[1].camera->gameObject().name(), "board");
  EXPECT_EQ(list.back().camera->gameObject().name(), "ui");
}

TEST(DrawList, AxesCarryZoomScaleRotationAndFlips) {
  Engine e;
  Boxes(e);
  // With the camera at x = 1 and 80 pixels per unit, screen x is 360 + (x - 1) * 80 and screen y
  // is 640 - y * 80.
  AddCamera(e, "board", {1, 0, -10}, 80, 0, 1);
  AddSprite(e, "plain", {2, 1, 0});
  SpriteRenderer& turned = AddSprite(e, "turned", {0, 0, 0});
  turned.transform().SetRotation(Quat::Euler(0, 180, 0));  // facing left
  SpriteRenderer& flipped = AddSprite(e, "flipped", {0, 0, 0});
  flipped.flipY = true;
  flipped.transform().SetLocalScale({2, 0.5f, 1});
  SpriteRenderer& spun = AddSprite(e, "spun", {0, 0, 0});
  // A quarter turn takes the sprite's right to the world's up and its up to the world's left,
  // hence (0, -80) and (-80, 0) on screen.
  spun.transform().SetRotation(Quat::Euler(0, 0, 90));
  // A child follows its parent's turn: it stands mirrored on the other side.
  auto child = e.CreateObject("child", &turned.gameObject());
  // Under the half turn, local x = 1 becomes world x = -1, two units left of the camera: 360 - 2 *
  // 80 = 200.
  child->transform().SetLocalPosition({1, 0, 0});
  child->AddComponent<SpriteRenderer>().sprite = "box";

  std::vector<DrawItem> list;
  e.render().BuildDrawList(list);
  // Returns a copy of the named sprite item. ASSERT can't be used in a function that returns a
  // value, so a missing name records a failure and hands back an empty item, and the checks go on.
  auto find = [&](const char* n) {
    for (auto& d : list)
      if (d.object && d.object->name() == n && d.kind == DrawItem::Kind::Sprite) return d;
    ADD_FAILURE() << n;
    return DrawItem{};
  };
  DrawItem p = find("plain");
  // The sprite at (2, 1) is one unit right of the camera and one above it: 360 + 80 and 640 - 80.
  ExpectNear(p.center, {440, 560});
  // An axis spans the sprite's whole width or height, not half of it: one unit is 80 pixels. Up in
  // the world is negative y on screen, so the plain axisY is (0, -80).
  ExpectNear(p.axisX, {80, 0});
  ExpectNear(p.axisY, {0, -80});
  EXPECT_EQ(p.color, (Color{0.5f, 1, 1, 1}));
  ExpectNear(find("turned").axisX, {-80, 0});
  ExpectNear(find("turned").axisY, {0, -80});
  ExpectNear(find("child").center, {360 - 160, 640});
  ExpectNear(find("child").axisX, {-80, 0});
  // Twice the width gives 2 * 80 = 160. Half the height gives -40, which flipY turns to 40.
  ExpectNear(find("flipped").axisX, {160, 0});
  ExpectNear(find("flipped").axisY, {0, 40});
  ExpectNear(find("spun").axisX, {0, -80});
  ExpectNear(find("spun").axisY, {-80, 0});
}

TEST(DrawList, TextSizesAndUnknownSpritesLoggedOnce) {
  Engine e;
  // Must be on before the draw lists are built, as the log lines are read back from the trace at
  // the end.
  e.trace().SetKeep(true);
  AddCamera(e, "board", {0, 0, -10}, 80, 0, 1u << kLayerBoard);
  AddCamera(e, "ui", {0, 0, -10}, 1, 1, 1u << kLayerScreen).clear = false;
  auto hud = e.CreateObject("hud");
  hud->SetLayer(kLayerScreen);
  auto& t = hud->AddComponent<Text>();
  t.fontSize = 30;
  t.boxSize = {200, 0};
  t.SetText("<color=#f8f>골드</color> 1,234");
  auto mesh = e.CreateObject("damage");
  mesh->transform().SetLocalScale({2, 2, 1});
  auto& m = mesh->AddComponent<TextMesh>();
  m.fontSize = 50;
  m.SetText("77");
  AddSprite(e, "a", {0, 0, 0}, "nope");
  AddSprite(e, "b", {0, 0, 0}, "nope");
  std::vector<DrawItem> list;
  e.render().BuildDrawList(list);
  // The second build replaces the list's content; were it added to the first, the count of unknown
  // sprites below would be 4, not 2. It also meets the unknown id again, which must not log it
  // again.
  e.render().BuildDrawList(list);

  const DrawItem* gold = e.render().FindText(list, "골드 1,234");  // as a reader sees it
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->text, "<color=#f8f>골드</color> 1,234");
  EXPECT_FLOAT_EQ(gold->fontPx, 30);  // local units of a 1-pixel-per-unit camera
  EXPECT_FLOAT_EQ(gold->boxWidth, 200);
  const DrawItem* dmg = e.render().FindText(list, "77");
  ASSERT_NE(dmg, nullptr);
  // The object's scale and the camera's zoom both count: 50 * 0.01 = 0.5 units, doubled to 1, is
  // 80 pixels.
  EXPECT_FLOAT_EQ(dmg->fontPx, 50 * 0.01f * 2 * 80);  // hundredths of a local unit
  EXPECT_EQ(e.render().FindText(list, "missing"), nullptr);

  int unknown = 0;
  // A sprite with an unknown id stays in the list with a null sprite, so whoever reads an item
  // must check for that.
  for (auto& d : list) unknown += d.kind == DrawItem::Kind::Sprite && !d.sprite;
  EXPECT_EQ(unknown, 2);
  int logged = 0;
  for (auto& l : e.trace().Lines("log")) logged += l.find("unknown sprite id 'nope'") != l.npos;
  EXPECT_EQ(logged, 1);
}

TEST(Text, SetTextTracesOnlyChangesInTheScene) {
  Engine e;
  e.trace().SetKeep(true);
  auto o = e.CreateObject("goldText");
  auto& t = o->AddComponent<Text>();
  t.SetText("10");
  t.SetText("10");
  t.SetText("20");
  auto tmpl = Engine::NewTemplate("tmpl");
  tmpl->AddComponent<Text>().SetText("template");
  auto lines = e.trace().Lines("text");
  // The first "10" and the "20" are traced. The repeated "10" changes nothing, and the template's
  // text is not in the scene.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\"text\":\"20\""), std::string::npos);
}

// ---- the slider ----

namespace {
// Records the calls a slider makes. It offers one handler that takes the new value and one that
// takes nothing, the two forms a slider can call.
class VolumeProbe : public Behaviour {
  RANDEF_COMPONENT(VolumeProbe, Behaviour)
 public:
  std::vector<float> values;
  int plainCalls = 0;
  static void Describe(Describer<VolumeProbe>& d) {
    // The slider knows its handler by the string in onChangeMethod, so both methods have to be
    // registered under their names.
    d.Method("OnValue", &VolumeProbe::OnValue).Method("ChangeVolume", &VolumeProbe::ChangeVolume);
  }
  void OnValue(float v) { values.push_back(v); }
  void ChangeVolume() { ++plainCalls; }
};
}  // namespace

TEST(Slider, SetValueClampsAndCallsTheHandlerOnChange) {
  Engine e;
  e.trace().SetKeep(true);
  auto target = e.CreateObject("manager");
  auto& probe = target->AddComponent<VolumeProbe>();
  auto& s = e.CreateObject("audioSlider")->AddComponent<Slider>();
  s.onChangeTarget = target;
  s.onChangeMethod = "OnValue";
  s.SetValue(0.25f);
  s.SetValue(0.25f);  // no change, no call
  s.SetValue(7.0f);
  s.SetValueWithoutNotify(0.5f);
  // The repeated 0.25 makes no call, 7 is clamped to 1 before the call, and SetValueWithoutNotify
  // stores 0.5 silently.
  EXPECT_EQ(probe.values, (std::vector<float>{0.25f, 1.0f}));
  EXPECT_EQ(s.value, 0.5f);
  EXPECT_NE(e.trace().Lines("call").back().find("\"via\":\"slider\""), std::string::npos);
  // A handler that takes nothing reads the slider itself.
  s.onChangeMethod = "ChangeVolume";
  // The slider stands at 0.5, so 0 is a change and the handler runs.
  s.SetValue(0.0f);
  EXPECT_EQ(probe.plainCalls, 1);
  EXPECT_EQ(s.value, 0.0f);
}

TEST(Slider, FollowsAFingerPressedOnItUntilReleased) {
  Engine e;
  AddCamera(e, "ui", {0, 0, -10}, 100, 1, 1u << kLayerScreen);
  auto target = e.CreateObject("manager");
  auto& probe = target->AddComponent<VolumeProbe>();
  auto o = e.CreateObject("audioSlider");
  o->SetLayer(kLayerScreen);
  o->transform().SetPosition({1, -2, 0});  // screen (460, 840); 3 x 0.4 units: x 310..610
  auto& s = o->AddComponent<Slider>();
  // Assigned directly, so the handler isn't called and the probe starts empty.
  s.value = 0.5f;
  s.onChangeTarget = target;
  s.onChangeMethod = "OnValue";
  Input& in = e.input();
  in.Press(0, {100, 840});  // beside it: nothing
  // Finger events wait in the input until a step handles them, so each one here is followed by a
  // step.
  e.StepFixed();
  in.Release(0, {100, 840});
  e.StepFixed();
  EXPECT_EQ(s.value, 0.5f);
  // (385 - 310) / 300 = 0.25. The height of 0.4 units covers y 820 to 860, so 850 is still on the
  // slider.
  in.Press(0, {385, 850});  // a quarter along
  e.StepFixed();
  EXPECT_NEAR(s.value, 0.25f, 1e-4f);
  // (700 - 310) / 300 = 1.3, clamped to 1. Once held, the finger's height no longer matters.
  in.Move(0, {700, 100});  // dragged far off it: still held, clamped
  e.StepFixed();
  EXPECT_EQ(s.value, 1.0f);
  // The place of the release still counts: (535 - 310) / 300 = 0.75.
  in.Release(0, {535, 840});
  e.StepFixed();
  EXPECT_NEAR(s.value, 0.75f, 1e-4f);
  in.Press(0, {700, 840});  // a new press off the slider
  e.StepFixed();
  // A slider that wrongly took hold of this finger would go to 0 here.
  in.Move(0, {310, 840});
  e.StepFixed();
  EXPECT_NEAR(s.value, 0.75f, 1e-4f);
  // One call each for 0.25, 1 and 0.75.
  ASSERT_EQ(probe.values.size(), 3u);
}

// ---- rich text ----

TEST(RichText, ParsesTagsNestingAndLineBreaks) {
  struct Span {
    std::string text;
    std::string color;  // "" the text's own colour
  };
  // Adding 0.5 before the cut to an integer rounds to the nearest byte, so a colour that went
  // through floats gives back its digits: #f8f reads as ff88ffff, with full alpha when the tag
  // names none.
  auto hex = [](Color c) {
    char b[16];
    std::snprintf(b, sizeof b, "%02x%02x%02x%02x", static_cast<int>(c.r * 255 + 0.5f),
                  static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f),
                  static_cast<int>(c.a * 255 + 0.5f));
    return std::string(b);
  };
  // The outer list holds the lines and the inner one the spans of a line. A final line break opens
  // one more line without spans, and an empty text is one such line. A colour open across a break
  // goes on in the next line. A closing tag pairs with the nearest open one, so with two openers
  // and one closer the outer opener is shown as text.
  struct Case {
    std::string text;
    std::vector<std::vector<Span>> lines;
  } cases[] = {
      {"plain", {{{"plain", ""}}}},
      {"<color=#f8f>[핌보] 완료!</color>", {{{"[핌보] 완료!", "ff88ffff"}}}},
      {"공격력 <color='#0f0'>(+3)</color>", {{{"공격력 ", ""}, {"(+3)", "00ff00ff"}}}},
      {"<color=\"#ff8800\">a</color>b", {{{"a", "ff8800ff"}, {"b", ""}}}},
      {"<color=#0000ff80>a</color>", {{{"a", "0000ff80"}}}},
      {"<color=#f00>a<color=#0f0>b</color>c</color>d",
       {{{"a", "ff0000ff"}, {"b", "00ff00ff"}, {"c", "ff0000ff"}, {"d", ""}}}},
      {"a\n<color=#eee>b\nc</color>\n",
       {{{"a", ""}}, {{"b", "eeeeeeff"}}, {{"c", "eeeeeeff"}}, {}}},
      {"x\r\ny", {{{"x", ""}}, {{"y", ""}}}},
      {"", {{}}},
      // Malformed or unpaired tags are shown as written.
      {"<color=#f8f>never closed", {{{"<color=#f8f>never closed", ""}}}},
      {"stray</color>", {{{"stray</color>", ""}}}},
      {"<color=#zzz>x</color>", {{{"<color=#zzz>x</color>", ""}}}},
      {"<color='#0f0>x</color>", {{{"<color='#0f0>x</color>", ""}}}},
      {"<color=#12345>x</color>", {{{"<color=#12345>x</color>", ""}}}},
      {"<color=#f00", {{{"<color=#f00", ""}}}},
      {"a < b > c <b>", {{{"a < b > c <b>", ""}}}},
      {"<color=#f00>a</color></color>", {{{"a", "ff0000ff"}, {"</color>", ""}}}},
      {"<color=#f00><color=#0f0>a</color>", {{{"<color=#f00>", ""}, {"a", "00ff00ff"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto lines = ParseRichText(c.text);
    // The sizes are asserted before indexing, so a wrong count ends the test instead of reading
    // past the end.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].spans.size(), c.lines[i].size()) << "line " << i;
      for (size_t k = 0; k < lines[i].spans.size(); ++k) {
        EXPECT_EQ(lines[i].spans[k].text, c.lines[i][k].text);
        // An uncoloured span compares as "", so a plain span that was wrongly given a colour fails
        // too.
        EXPECT_EQ(lines[i].spans[k].colored ? hex(lines[i].spans[k].color) : "",
                  c.lines[i][k].color);
      }
    }
  }
  // Paired colour tags are dropped, while the line break and the unsupported <b> stay.
  EXPECT_EQ(VisibleText("<color=#f8f>10</color>레벨\n<b>"), "10레벨\n<b>");
  // A tag's colour keeps the text's fading.
  RichSpan red{"x", true, {1, 0, 0, 0.5f}};
  // Red, green and blue come from the tag alone; the alphas multiply, 0.5 * 0.5 = 0.25.
  EXPECT_EQ(SpanColor(red, {0, 0, 1, 0.5f}), (Color{1, 0, 0, 0.25f}));
}

// ---- the sprite table ----

TEST(SpriteTable, TheGamesTableLoads) {
  Engine e;
  e.render().LoadSprites(std::string(RANDEF_SOURCE_DIR) + "/content/sprites.json");
  // The content folder is the one the table was loaded from.
  EXPECT_EQ(e.render().contentDir(), std::string(RANDEF_SOURCE_DIR) + "/content");
  for (const char* id :
       {"slot", "path_point", "enemy", "boss", "projectile", "button", "panel", "champion_grade1",
        "champion_grade5", "hp_back", "hp_fill", "slider_back", "slider_fill", "slider_handle"})
    EXPECT_NE(e.render().FindSprite(id), nullptr) << id;
}

TEST(SpriteTable, ReadsEntriesWithDefaults) {
  TempDir dir;
  // The loader checks that a named image exists, so the file has to be there first; its content
  // need not be a picture.
  dir.Write("logo.png", "stand-in");
  std::string file = dir.Write("sprites.json", R"({"sprites": [
    {"id": "plain"},
    {"id": "boss", "shape": "diamond", "color": "#c0204080", "size": [1.5, 2],
     "label": "보스", "labelColor": "#000", "outline": "#fff"},
    {"id": "logo", "image": "logo.png"}
  ]})");
  auto defs = LoadSpriteTable(file);
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(defs[0].shape, SpriteShape::Rect);
  EXPECT_EQ(defs[0].color, Color::White());
  EXPECT_EQ(defs[0].size, (Vec2{1, 1}));
  // An entry without an outline gets one with zero alpha.
  EXPECT_EQ(defs[0].outline.a, 0.0f);
  EXPECT_EQ(defs[1].shape, SpriteShape::Diamond);
  // The last two digits are the alpha: hex 80 is 128, about 0.502.
  EXPECT_NEAR(defs[1].color.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(defs[1].size, (Vec2{1.5f, 2}));
  EXPECT_EQ(defs[1].label, "보스");
  EXPECT_EQ(defs[1].labelColor, (Color{0, 0, 0, 1}));
  EXPECT_EQ(defs[2].image, "logo.png");
}

TEST(SpriteTable, MalformedTablesFailNamingTheFileAndEntry) {
  TempDir dir;
  // Pairs a table's text with a piece of the error it must cause. Entries are counted from 0, so
  // the repeated id in the second entry is reported at /sprites/1.
  const TableCase cases[] = {
      {"{", "is not valid JSON"},
      {R"({"sprite": []})", "missing \"sprites\""},
      {R"({"sprites": [{"shape": "rect"}]})", "/sprites/0: missing \"id\""},
      {R"({"sprites": [{"id": "a"}, {"id": "a"}]})", "/sprites/1/id: 'a' is listed twice"},
      {R"({"sprites": [{"id": "a", "colour": "#fff"}]})", "/sprites/0: unknown key \"colour\""},
      {R"({"sprites": [{"id": "a", "color": "red"}]})", "/sprites/0/color: expected a colour"},
      {R"({"sprites": [{"id": "a", "shape": "star"}]})",
       "/sprites/0/shape: expected one of \"rect\""},
      {R"({"sprites": [{"id": "a", "size": [1]}]})", "/sprites/0/size: expected [x, y]"},
      {R"({"sprites": [{"id": "a", "size": [1, 0]}]})",
       "/sprites/0/size: expected [width, height] above 0"},
      {R"({"sprites": [{"id": "a", "label": 3}]})", "/sprites/0/label: expected a string"},
      {R"({"sprites": [{"id": "a", "image": "gone.png"}]})", "gone.png' does not exist"},
  };
  ExpectTableErrors(dir, "sprites.json", cases, [](const std::string& f) { LoadSpriteTable(f); });
  EXPECT_THROW(LoadSpriteTable((dir.path / "none.json").string()), std::runtime_error);
}
