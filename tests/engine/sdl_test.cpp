#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/audio.h"
#include "engine/capture.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/sdl/input_map.h"
#include "engine/sdl/painter.h"
#include "engine/sdl/png_io.h"
#include "engine/sdl/sound.h"
#include "engine/sdl/window.h"

#include "tests/engine/test_files.h"

using namespace engine;

namespace {

struct Rgba {
  int r, g, b, a;
};

class Picture {
 public:
  explicit Picture(Engine& e) {
    std::string error;
    EXPECT_TRUE(RenderToPixels(e, px_, &error)) << error;
  }
  Rgba At(int x, int y) const {
    const uint8_t* p = &px_[(static_cast<size_t>(y) * kScreenWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Pixels in the rectangle for which `pred` holds.
  template <class P>
  int Count(int x0, int y0, int x1, int y1, P pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y));
    return n;
  }

 private:
  std::vector<uint8_t> px_;
};

bool Near(Rgba c, int r, int g, int b, int tol = 6) {
  return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

// A board camera at 100 pixels per unit over a dark background, and a screen camera at one
// pixel per unit on top of it.
void Cameras(Engine& e) {
  auto board = e.CreateObject("board");
  board->transform().SetPosition({0, 0, -10});
  auto& c = board->AddComponent<Camera>();
  c.background = {0.1f, 0.1f, 0.1f, 1};
  auto ui = e.CreateObject("ui");
  ui->SetLayer(kLayerScreen);
  auto& u = ui->AddComponent<Camera>();
  u.pixelsPerUnit = 1;
  u.depth = 1;
  u.clear = false;
  u.cullingMask = 1u << kLayerScreen;
}

SpriteRenderer& Sprite(Engine& e, const char* id, Vec3 pos) {
  auto o = e.CreateObject(id);
  o->transform().SetPosition(pos);
  auto& r = o->AddComponent<SpriteRenderer>();
  r.sprite = id;
  return r;
}

Text& ScreenText(Engine& e, const std::string& text, Vec3 pos, float size) {
  auto o = e.CreateObject("text");
  o->SetLayer(kLayerScreen);
  o->transform().SetPosition(pos);
  auto& t = o->AddComponent<Text>();
  t.fontSize = size;
  t.SetText(text);
  return t;
}

SpriteDef Def(const char* id, SpriteShape shape, Color color, Vec2 size) {
  SpriteDef d;
  d.id = id;
  d.shape = shape;
  d.color = color;
  d.size = size;
  return d;
}

}  // namespace

// ---- drawing ----

TEST(Screenshot, DrawsSpritesWhereTheModelPutsThem) {
  Engine e;
  Cameras(e);
  TempDir dir;
  std::vector<uint8_t> blue(4 * 4 * 4);
  for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
  std::string error;
  ASSERT_TRUE(WritePng(dir.File("blue.png"), 4, 4, blue.data(), 16, &error)) << error;
  SpriteDef image = Def("image", SpriteShape::Rect, Color::White(), {1, 1});
  image.image = "blue.png";
  e.render().SetContentDir(dir.path.string());
  e.render().SetSprites({Def("red", SpriteShape::Rect, {1, 0, 0, 1}, {1, 1}),
                         Def("arrow", SpriteShape::Triangle, {0, 1, 0, 1}, {1, 1}),
                         Def("glass", SpriteShape::Circle, {1, 1, 1, 0.5f}, {1, 1}), image});
  Sprite(e, "red", {1, 2, 0});                       // screen (460, 440)
  Sprite(e, "arrow", {-2, 0, 0});                    // screen (160, 640), apex up
  Sprite(e, "arrow", {2, 0, 0}).flipY = true;        // screen (560, 640), apex down
  Sprite(e, "glass", {0, -3, 0});                    // screen (360, 940), half white over the dark
  Sprite(e, "image", {-2, -3, 0});                   // screen (160, 940)
  Sprite(e, "nothing", {2, -3, 0});                  // screen (560, 940): unknown, magenta
  Sprite(e, "red", {0, 4, 0}).color = {0, 0, 1, 1};  // screen (360, 240), red tinted blue: black
  Picture p(e);
  EXPECT_TRUE(Near(p.At(460, 440), 255, 0, 0));
  EXPECT_TRUE(Near(p.At(415, 395), 255, 0, 0));   // inside the corner
  EXPECT_TRUE(Near(p.At(405, 440), 26, 26, 26));  // just outside: the background
  EXPECT_TRUE(Near(p.At(160, 600), 0, 255, 0));   // near the apex
  EXPECT_TRUE(Near(p.At(120, 600), 26, 26, 26));  // beside the apex
  EXPECT_TRUE(Near(p.At(560, 680), 0, 255, 0));   // flipped: the apex is at the bottom
  EXPECT_TRUE(Near(p.At(520, 680), 26, 26, 26));
  EXPECT_TRUE(Near(p.At(520, 600), 0, 255, 0));
  EXPECT_TRUE(Near(p.At(360, 940), 140, 140, 140, 8));
  EXPECT_TRUE(Near(p.At(160, 940), 0, 0, 255));
  EXPECT_TRUE(Near(p.At(540, 960), 255, 0, 255));
  EXPECT_TRUE(Near(p.At(360, 240), 0, 0, 0));
}

TEST(Screenshot, DrawsTextWithColourTagsWhereItShould) {
  Engine e;
  Cameras(e);
  // White Korean text at screen (360, 1040); a green-tagged word at screen (360, 200).
  ScreenText(e, "챔피언을 소환했습니다.", {0, -400, 0}, 40);
  ScreenText(e, "골드 <color='#0f0'>+1,234</color>", {0, 440, 0}, 40);
  Text& left = ScreenText(e, "왼쪽", {-300, 0, 0}, 40);
  left.align = TextAlign::Left;  // starts at screen x 60
  Picture p(e);
  auto bright = [](Rgba c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  auto green = [](Rgba c) { return c.g > 200 && c.r < 80 && c.b < 80; };
  EXPECT_GT(p.Count(160, 1020, 560, 1060, bright), 300);
  EXPECT_EQ(p.Count(0, 1070, 720, 1200, bright), 0);   // nothing below the line
  EXPECT_EQ(p.Count(0, 1020, 140, 1060, bright), 0);   // nor far beside it
  EXPECT_GT(p.Count(360, 180, 560, 220, green), 100);  // the tagged part, right of centre
  EXPECT_EQ(p.Count(160, 180, 320, 220, green), 0);    // the untagged part is not green
  EXPECT_GT(p.Count(160, 180, 320, 220, bright), 50);
  EXPECT_GT(p.Count(60, 620, 100, 660, bright), 20);
  EXPECT_EQ(p.Count(0, 620, 55, 660, bright), 0);
}

TEST(Screenshot, WrapsTextInItsBoxAndBreaksLines) {
  Engine e;
  Cameras(e);
  Text& t = ScreenText(e, "하나 둘 셋 넷 다섯 여섯 일곱", {0, 0, 0}, 30);
  t.boxSize = {150, 0};
  ScreenText(e, "위\n아래", {0, 400, 0}, 30);  // two lines about screen y 240
  Picture p(e);
  auto bright = [](Rgba c) { return c.r > 200; };
  EXPECT_EQ(p.Count(0, 560, 280, 720, bright), 0);  // nothing wider than the box
  EXPECT_EQ(p.Count(440, 560, 720, 720, bright), 0);
  EXPECT_GT(p.Count(280, 580, 440, 620, bright), 0);  // several lines
  EXPECT_GT(p.Count(280, 660, 440, 700, bright), 0);
  EXPECT_GT(p.Count(330, 205, 390, 235, bright), 0);
  EXPECT_GT(p.Count(330, 245, 390, 275, bright), 0);
}

TEST(Screenshot, TextsStayInsideTheirSpritesAndBoxes) {
  Engine e;
  Cameras(e);
  // A dark 0.6-unit circle (60 pixels, at screen x 330..390, y 610..670) with a label of six
  // syllables: at the label's own size (25 px) it would be about 140 pixels wide.
  SpriteDef token = Def("token", SpriteShape::Circle, {0.1f, 0.1f, 0.4f, 1}, {0.6f, 0.6f});
  token.label = "가나다라마바";
  e.render().SetSprites({token});
  Sprite(e, "token", {0, 0, 0});
  // The same sprite without its label (at screen x 130..190).
  Sprite(e, "token", {-2, 0, 0}).showLabel = false;
  // A word without blanks, 30 px, in a 120-pixel box: at its size it would be about 200 pixels
  // wide. It shrinks to one line in the box (about screen y 240) instead of breaking.
  Text& word = ScreenText(e, "마법공학리볼버", {0, 400, 0}, 30);
  word.boxSize = {120, 0};
  // Words with blanks still break at them, at their size (two lines about y 1040).
  Text& words = ScreenText(e, "하나둘 셋넷", {0, -400, 0}, 30);
  words.boxSize = {120, 0};
  Picture p(e);
  auto bright = [](Rgba c) { return c.r > 200 && c.g > 200; };
  EXPECT_GT(p.Count(333, 620, 387, 660, bright), 20);  // the label, inside the circle
  EXPECT_EQ(p.Count(0, 600, 333, 680, bright), 0);
  EXPECT_EQ(p.Count(387, 600, 720, 680, bright), 0);
  EXPECT_EQ(p.Count(0, 600, 333, 680, [](Rgba c) { return c.r > 120; }), 0);  // no label
  EXPECT_GT(p.Count(133, 613, 187, 667, [](Rgba c) { return c.b > 90; }), 1000);
  EXPECT_GT(p.Count(300, 225, 420, 255, bright), 50);  // the word, in its box, on one line
  EXPECT_EQ(p.Count(0, 200, 300, 280, bright), 0);
  EXPECT_EQ(p.Count(420, 200, 720, 280, bright), 0);
  EXPECT_EQ(p.Count(0, 260, 720, 300, bright), 0);
  EXPECT_EQ(p.Count(0, 180, 720, 220, bright), 0);
  EXPECT_GT(p.Count(300, 1005, 420, 1035, bright), 50);  // two lines of 30 px
  EXPECT_GT(p.Count(300, 1045, 420, 1075, bright), 50);
}

// Sizes no scene means to have (a box or a scale past any int, or not a number) draw what can
// be drawn and leave the rest of the picture alone; they were converted to int as they were.
TEST(Screenshot, AbsurdSizesLeaveThePictureAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float v : {nan, 1e30f, -1e30f, 1e9f}) {
    SCOPED_TRACE(v);
    Engine e;
    Cameras(e);
    SpriteDef token = Def("token", SpriteShape::Circle, {0.1f, 0.1f, 0.4f, 1}, {0.6f, 0.6f});
    token.label = "가나다";
    e.render().SetSprites({token, Def("red", SpriteShape::Rect, {1, 0, 0, 1}, {1, 1})});
    Sprite(e, "token", {0, 0, 0}).transform().SetLocalScale({v, v, 1});
    Sprite(e, "token", {-2, 0, 0}).color.a = v;
    ScreenText(e, "하나 둘 셋", {0, 400, 0}, 30).boxSize = {v, 0};
    ScreenText(e, "하나", {0, -400, 0}, v);
    Sprite(e, "red", {1, 2, 0});  // screen (460, 440)
    Picture p(e);
    EXPECT_TRUE(Near(p.At(460, 440), 255, 0, 0));
  }
}

TEST(Screenshot, ABigPanelsOutlineIsThinAndStaysOnScreen) {
  Engine e;
  Cameras(e);
  // 700 x 400 pixels (x 10..710) with a red outline: a twentieth of 400 would be 20 pixels,
  // past both screen edges; it is 6 (x 4..10 and 710..716).
  SpriteDef panel = Def("panel", SpriteShape::Rect, {0.1f, 0.1f, 0.4f, 1}, {7, 4});
  panel.outline = {1, 0, 0, 1};
  e.render().SetSprites({panel});
  Sprite(e, "panel", {0, 0, 0});
  Picture p(e);
  auto red = [](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; };
  EXPECT_EQ(p.Count(0, 600, 4, 680, red), 0);
  EXPECT_EQ(p.Count(716, 600, 720, 680, red), 0);
  EXPECT_GT(p.Count(4, 600, 10, 680, red), 300);
  EXPECT_GT(p.Count(710, 600, 716, 680, red), 300);
  EXPECT_EQ(p.Count(12, 600, 708, 680, red), 0);
}

TEST(Screenshot, WritesAPngOfTheSamePicture) {
  Engine e;
  Cameras(e);
  e.render().SetSprites({Def("red", SpriteShape::Rect, {1, 0, 0, 1}, {1, 1})});
  Sprite(e, "red", {0, 0, 0});
  TempDir dir;
  std::string error;
  ASSERT_TRUE(CaptureScreenshot(e, dir.File("shot.png"), &error)) << error;
  SDL_Surface* s = ReadPng(dir.File("shot.png"), &error);
  ASSERT_NE(s, nullptr) << error;
  EXPECT_EQ(s->w, kScreenWidth);
  EXPECT_EQ(s->h, kScreenHeight);
  const uint8_t* c = static_cast<const uint8_t*>(s->pixels) + 640 * s->pitch + 360 * 4;
  EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{255, 0, 0, 255}));
  SDL_FreeSurface(s);
  EXPECT_FALSE(CaptureScreenshot(e, dir.File("no/such/folder/shot.png"), &error));
  EXPECT_NE(error.find("shot.png"), std::string::npos);
}

// ---- input ----

TEST(InputMapping, LetterboxedWindowPointsMapToTheScreen) {
  struct Case {
    float w, h;
    Vec2 window, screen;
  } cases[] = {
      {720, 1280, {100, 200}, {100, 200}},  {360, 640, {180, 320}, {360, 640}},
      {1440, 1280, {460, 50}, {100, 50}},   // wide: bars left and right
      {1440, 1280, {10, 50}, {0, 50}},      // in the bar: clamped to the edge
      {360, 1280, {180, 640}, {360, 640}},  // tall: scale 0.5, bars above and below
      {360, 1280, {0, 320}, {0, 0}},        {360, 1280, {360, 960}, {720, 1280}},
      {360, 1280, {90, 1000}, {180, 1280}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.w << "x" << c.h << " at " << c.window.x << "," << c.window.y);
    Vec2 s = WindowToScreen(c.window, c.w, c.h);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
  }
  Letterbox b = FitScreen(1440, 1280);
  EXPECT_FLOAT_EQ(b.scale, 1);
  EXPECT_FLOAT_EQ(b.offsetX, 360);
  EXPECT_FLOAT_EQ(b.offsetY, 0);
}

namespace {
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event KeyEvent(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}
}  // namespace

TEST(InputMapping, TheMouseIsFingerZeroInScreenSpace) {
  Input in;
  InputMapper m(in);
  m.SetWindowSize(360, 640);  // half size
  m.Handle(Mouse(SDL_MOUSEMOTION, 10, 10), 0);
  in.BeginFrame(0);
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.mousePosition(), (Vec2{20, 20}));
  m.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), 0);
  in.BeginFrame(1);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{200, 400}));
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  m.Handle(Mouse(SDL_MOUSEMOTION, 110, 200), 0);
  m.Handle(Mouse(SDL_MOUSEMOTION, 110, 200, SDL_TOUCH_MOUSEID), 0);  // made from a touch
  in.BeginFrame(2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{20, 0}));
  m.Handle(Mouse(SDL_MOUSEBUTTONUP, 120, 210), 0);
  in.BeginFrame(3);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{240, 420}));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  in.BeginFrame(4);
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputMapping, CtrlDragIsAPinchAroundTheCentre) {
  Input in;
  InputMapper m(in);
  m.SetWindowSize(720, 1280);
  m.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 300, 600), KMOD_LCTRL);
  in.BeginFrame(0);
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{300, 600}));
  EXPECT_EQ(in.GetTouch(1).fingerId, 1);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(1).position, (Vec2{420, 680}));
  // Spreading: the mirrored finger moves the other way, so the fingers part.
  m.Handle(Mouse(SDL_MOUSEMOTION, 200, 500), 0);  // ctrl let go mid-drag: still a pinch
  in.BeginFrame(1);
  EXPECT_EQ(in.GetTouch(1).position, (Vec2{520, 780}));
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Moved);
  m.Handle(Mouse(SDL_MOUSEBUTTONUP, 200, 500), 0);
  in.BeginFrame(2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Ended);
  m.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 300, 600), 0);  // without ctrl: one finger
  in.BeginFrame(3);
  EXPECT_EQ(in.touchCount(), 1);
}

TEST(InputMapping, TouchesWheelAndKeys) {
  Input in;
  InputMapper m(in);
  m.SetWindowSize(1440, 1280);  // the screen stands at x 360..1080
  m.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), 0);
  m.Handle(Finger(SDL_FINGERDOWN, 78, 0.25f, 0.25f), 0);
  m.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 720, 640, SDL_TOUCH_MOUSEID), 0);  // SDL's copy
  in.BeginFrame(0);
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{360, 640}));
  EXPECT_EQ(in.GetTouch(1).fingerId, 1);
  EXPECT_EQ(in.GetTouch(1).position, (Vec2{0, 320}));
  m.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f), 0);
  m.Handle(Finger(SDL_FINGERMOTION, 78, 0.5f, 0.25f), 0);
  in.BeginFrame(1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(1).position, (Vec2{360, 320}));
  m.Handle(Finger(SDL_FINGERDOWN, 79, 0.5f, 0.5f), 0);  // takes the free finger 0
  in.BeginFrame(2);
  EXPECT_EQ(in.GetTouch(1).fingerId, 0);

  SDL_Event wheel;
  std::memset(&wheel, 0, sizeof wheel);
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = -1;
  m.Handle(wheel, 0);
  m.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), 0);
  m.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true), 0);  // a repeat is no new press
  in.BeginFrame(3);
  EXPECT_EQ(in.mouseScrollDelta(), -1);
  EXPECT_TRUE(in.GetKeyDown(Key::Back));
  in.BeginFrame(4);
  EXPECT_FALSE(in.GetKeyDown(Key::Back));
  EXPECT_TRUE(in.GetKey(Key::Back));
  m.Handle(KeyEvent(SDL_KEYUP, SDLK_ESCAPE), 0);
  in.BeginFrame(5);
  EXPECT_FALSE(in.GetKey(Key::Back));
  // Losing the focus lifts every finger where it was.
  m.ReleaseAll();
  in.BeginFrame(6);
  for (const Touch& t : in.touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
}

// ---- sound ----

TEST(ToneTable, TheGamesTableLoadsAndMalformedOnesFail) {
  auto tones = LoadToneTable(std::string(RANDEF_SOURCE_DIR) + "/content/sounds.json");
  EXPECT_GE(tones.size(), 10u);
  TempDir dir;
  const TableCase cases[] = {
      {"[", "is not valid JSON"},
      {R"({"clips": {}})", "/clips: expected a list"},
      {R"({"clips": [{"frequency": 3}]})", "/clips/0: missing \"name\""},
      {R"({"clips": [{"name": "a"}, {"name": "a"}]})", "/clips/1/name: 'a' is listed twice"},
      {R"({"clips": [{"name": "a", "freq": 3}]})", "/clips/0: unknown key \"freq\""},
      {R"({"clips": [{"name": "a", "frequency": 0}]})",
       "/clips/0/frequency: expected a number above 0 and at most 20000"},
      {R"({"clips": [{"name": "a", "length": "1"}]})",
       "/clips/0/length: expected a number above 0"},
      {R"({"clips": [{"name": "a", "volume": 2}]})",
       "/clips/0/volume: expected a number from 0 to 1"},
      {R"({"clips": [{"name": "a", "wave": "pulse"}]})",
       "/clips/0/wave: expected one of \"sine\", \"square\""},
  };
  ExpectTableErrors(dir, "sounds.json", cases, [](const std::string& f) { LoadToneTable(f); });
}

TEST(Tones, AreAsLongAndLoudAsTheTableSaysAndFadeAtTheEnds) {
  for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise}) {
    ToneDef t{"t", 441, 0.1f, w, 0.5f};
    auto s = SynthesizeTone(t, 44100);
    ASSERT_EQ(s.size(), 4410u);
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(peak, 0.5f, 0.02f);
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.01f);
  }
}

namespace {
std::vector<float> MixFrames(Mixer& m, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames), 0.0f);
  m.Mix(out.data(), frames);
  return out;
}
}  // namespace

TEST(Mixer, PlaysStopsLoopsAndFollowsTheSources) {
  Mixer m;
  m.SetClip("one", std::vector<float>(4, 0.5f));
  m.SetClip("two", std::vector<float>(4, 0.25f));
  EXPECT_FALSE(m.Play(1, "missing", 1, false, false));
  ASSERT_TRUE(m.Play(1, "one", 0.5f, false, false));
  auto out = MixFrames(m, 2);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.25f);  // both channels
  // A Play replaces the source's Play; a one-shot plays over it.
  m.Play(1, "two", 1, false, false);
  m.Play(1, "one", 1, false, true);
  EXPECT_EQ(m.voices(), 2u);
  out = MixFrames(m, 4);
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  out = MixFrames(m, 1);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_EQ(m.voices(), 0u);

  m.SetClip("long", std::vector<float>(100, 0.25f));
  m.Play(2, "one", 1, true, false);              // a loop
  m.Play(3, "long", 1, false, true);             // a one-shot
  m.Sync({{2, {0.5f, false}}, {3, {1, true}}});  // volume follows; muted
  out = MixFrames(m, 3);
  EXPECT_FLOAT_EQ(out[4], 0.25f);
  out = MixFrames(m, 8);
  EXPECT_FLOAT_EQ(out[14], 0.25f);  // still looping
  m.Sync({});                       // both sources gone: the loop stops
  EXPECT_EQ(m.voices(), 1u);
  m.Stop(3);
  EXPECT_EQ(m.voices(), 0u);
  m.SetClip("loud", std::vector<float>(4, 0.9f));
  m.Play(4, "loud", 1, false, true);
  m.Play(5, "loud", 1, false, true);
  EXPECT_FLOAT_EQ(MixFrames(m, 1)[0], 1.0f);  // clamped
  for (int i = 0; i < 40; ++i) m.Play(6, "loud", 1, false, true);
  EXPECT_EQ(m.voices(), Mixer::kMaxVoices);
}

namespace {
// A 16-bit mono WAV of `n` samples of `value`.
std::string Wav(int rate, int n, int16_t value) {
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  std::string data;
  for (int i = 0; i < n; ++i) data += u16(static_cast<uint16_t>(value));
  return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
         u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
         u32(static_cast<uint32_t>(data.size())) + data;
}
}  // namespace

TEST(Mixer, AWavFileUnderAClipsNameReplacesItsTone) {
  Engine e;
  e.trace().SetKeep(true);
  TempDir dir;
  std::filesystem::create_directories(dir.path / "sounds");
  dir.Write("sounds/buy.wav", Wav(44100, 100, 16384));
  dir.Write("sounds/extra.wav", Wav(22050, 50, 16384));
  dir.Write("sounds/fail.wav", "not a wav");
  std::vector<ToneDef> tones = {{"buy", 440, 0.1f, Wave::Square, 1},
                                {"fail", 440, 0.1f, Wave::Square, 1}};
  Mixer m;
  MakeClips(e, m, tones, dir.File("sounds"), 44100);
  ASSERT_TRUE(m.Play(1, "buy", 1, false, false));
  auto out = MixFrames(m, 200);
  EXPECT_NEAR(out[100], 0.5f, 1e-3f);               // the file's level, not the tone's square wave
  EXPECT_FLOAT_EQ(out[300], 0.0f);                  // and its length
  EXPECT_TRUE(m.HasClip("extra"));                  // a file with no tone adds a clip
  ASSERT_TRUE(m.Play(1, "fail", 1, false, false));  // the broken file kept the tone
  EXPECT_NEAR(std::fabs(MixFrames(m, 400)[600]), 1.0f, 1e-3f);
  bool logged = false;
  for (auto& l : e.trace().Lines("log")) logged |= l.find("fail.wav") != l.npos;
  EXPECT_TRUE(logged);
}

TEST(Wav, FilesOfBadOrExcessiveSizeAreRefusedWithTheirReason) {
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  // A mono header of format `tag` (`extra` bytes after the 16 of PCM) and a data chunk
  // claiming `claimed` bytes, followed by `data`.
  auto wav = [&](uint16_t tag, uint16_t align, const std::string& extra, uint32_t claimed,
                 const std::string& data, uint16_t bits = 16) {
    std::string fmt = u16(tag) + u16(1) + u32(8000) + u32(8000 * align) + u16(align) + u16(bits);
    fmt += extra;
    return "RIFF" + u32(static_cast<uint32_t>(20 + fmt.size() + data.size())) + "WAVEfmt " +
           u32(static_cast<uint32_t>(fmt.size())) + fmt + "data" + u32(claimed) + data;
  };
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"empty", wav(1, 2, "", 0, "") + "LIST", " holds no sound"},
      {"claims", wav(1, 2, "", 0xA0000000u, std::string(200, '\x10')),
       " its chunk 'data' claims 2684354560 bytes, more than the 244-byte file holds"},
      {"adpcm", wav(0x11, 1, u16(2) + u16(65535), 200, std::string(200, '\x10')),
       " holds more than 60 seconds or 8000000 samples of sound"},
      {"nofmt", "RIFFxxxxWAVEdata" + u32(0), " has no format chunk before its data"},
      {"nan", wav(3, 4, "", 8, u32(0x3f000000) + u32(0xffffffffu), 32),
       " holds samples that are not finite numbers"},
      {"text", "not a wav", " is not a RIFF WAVE file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Write(std::string(c.name) + ".wav", c.bytes);
    std::string error;
    EXPECT_TRUE(LoadWav(path, 44100, &error).empty());
    EXPECT_EQ(error, path + c.reason);
  }
  EXPECT_EQ(cases[0].bytes.size(), 48u);
  EXPECT_EQ(cases[1].bytes.size(), 244u);
  // A sound file is at most 32 MB (a file of holes: nothing is written to disk).
  std::string big = dir.Write("big.wav", "");
  std::filesystem::resize_file(big, (32u << 20) + 1);
  std::string error;
  EXPECT_TRUE(LoadWav(big, 44100, &error).empty());
  EXPECT_EQ(error, big + " is larger than 32 MB, too large for a sound");
}

// ---- the window ----

TEST(Window, OpensDrawsAndClosesWhenADisplayIsThere) {
  if (!DisplayAvailable()) GTEST_SKIP() << "no display";
  Engine e;
  Cameras(e);
  e.render().SetSprites({Def("red", SpriteShape::Rect, {1, 0, 0, 1}, {1, 1})});
  Sprite(e, "red", {0, 0, 0});
  ScreenText(e, "창", {0, 0, 0}, 40);
  WindowOptions o;
  o.maxFrames = 5;
  o.contentDir = std::string(RANDEF_SOURCE_DIR) + "/content";
  EXPECT_EQ(RunWindow(e, o), 0);
  EXPECT_EQ(e.frameCount(), 5u);
}
