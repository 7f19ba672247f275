// The scenes outside battle: the splash ("Splash") and the loading scene ("Loading"), laid out
// by menus.json (screen positions in pixels from the top-left corner, texts in pixels). Each
// scene has one camera on the screen layer (100 pixels a unit, the sprites' scale) and a
// canvas scaled so that its units are pixels.
#include <string>
#include <vector>

#include "content/content.h"
#include "content/scene_parts.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/render.h"
#include "meta/splash_scene.h"

namespace content {

namespace {

using engine::GameObject;
using engine::table::Reader;
using parts::AddSprite;
using parts::Child;
using parts::H;
using parts::Screen;

// Serves both AddSprites and Read, which is why Read accepts a "sprites" key that it never looks
// at itself.
constexpr const char* kFile = "menus.json";
// The camera, the canvas scale and World all divide by this one value. A sprite 250 pixels off
// lands at 2.5 units through World, and a text at 250 in the canvas lands there through the scale
// of 0.01; a change in only one of them would pull texts and sprites apart.
constexpr float kPixelsPerUnit = 100.0f;

// `at` stays in screen pixels as the file gives it; AddText converts it with Screen when the text
// is built.
struct Label {
  engine::Vec2 at;
  float size = 0.0f;
  engine::Color color;
  float width = 0.0f;  // wrapping width; 0 none
};

struct SplashLayout {
  std::string background, logo, caption;
  engine::Vec2 logoAt;
  Label captionLabel;
};

struct LoadingLayout {
  std::string background;
  engine::Vec2 pictureAt;
  std::vector<std::string> pictures, tips, connection;
  Label tip, loading, connectionText;
  engine::Vec2 connectionAt;
};

struct Layout {
  SplashLayout splash;
  LoadingLayout loading;
};

// Builds its keys from the prefix: "tip" reads tipAt, tipSize, tipColor and, with `wraps`,
// tipWidth. Without `wraps` the width stays 0, which AddText takes as no wrapping.
Label ReadLabel(const Reader& r, const std::string& prefix, bool wraps = false) {
  Label l;
  l.at = r.Vec2(prefix + "At");
  l.size = r.FloatAbove(prefix + "Size", 0.0f, 200.0f);
  l.color = r.Color(prefix + "Color");
  if (wraps) l.width = r.FloatAbove(prefix + "Width", 0.0f, 720.0f);
  return l;
}

// Each section's key list is checked before its values are read, so a new field needs its key in
// the Exactly list as well as a read below.
Layout Read() {
  const Reader doc = Reader::Open(ContentPath(kFile));
  doc.Exactly({"sprites", "splash", "loading"});
  Layout l;
  const Reader s = doc.At("splash");
  s.Exactly(
      {"background", "logo", "logoAt", "caption", "captionAt", "captionSize", "captionColor"});
  l.splash.background = s.Text("background");
  l.splash.logo = s.Text("logo");
  l.splash.logoAt = s.Vec2("logoAt");
  l.splash.caption = s.Text("caption");
  l.splash.captionLabel = ReadLabel(s, "caption");
  const Reader g = doc.At("loading");
  g.Exactly({"background", "pictureAt", "pictures", "tipAt", "tipSize", "tipWidth", "tipColor",
             "tips", "loadingAt", "loadingSize", "loadingColor", "connectionAt", "connectionTextAt",
             "connectionSize", "connectionColor", "connection"});
  l.loading.background = g.Text("background");
  l.loading.pictureAt = g.Vec2("pictureAt");
  l.loading.pictures = g.Strings("pictures", 1);
  l.loading.tip = ReadLabel(g, "tip", true);
  l.loading.tips = g.Strings("tips", 1);
  // Text is called for its check alone; the strings were already stored by the line above.
  for (const Reader& t : g.At("tips").Items()) t.Text();  // no empty tip
  l.loading.loading = ReadLabel(g, "loading");
  l.loading.connectionAt = g.Vec2("connectionAt");
  // Read by hand because the keys break ReadLabel's pattern: "connectionAt" places the picture,
  // and the prefix "connection" would put the text on top of it.
  l.loading.connectionText.at = g.Vec2("connectionTextAt");
  l.loading.connectionText.size = g.FloatAbove("connectionSize", 0.0f, 200.0f);
  l.loading.connectionText.color = g.Color("connectionColor");
  l.loading.connection = g.Strings("connection", 2, 2);
  return l;
}

// The world position of a screen point, in the camera's units.
engine::Vec3 World(engine::Vec2 p) {
  // For sprites, whose roots are unscaled. Canvas texts take Screen's pixels directly, since the
  // canvas scale does the division for them.
  const engine::Vec3 c = Screen(p);
  return {c.x / kPixelsPerUnit, c.y / kPixelsPerUnit, 0.0f};
}

// Gives the root the layer that the camera's mask selects; without it a root would not be drawn.
// The object joins no scene until a builder passes it to Adopt.
std::shared_ptr<GameObject> NewRoot(const std::string& name) {
  auto o = engine::Engine::NewTemplate(name);
  o->SetLayer(engine::kLayerScreen);
  return o;
}

// The camera and the canvas of a menu scene.
std::shared_ptr<GameObject> NewCamera() {
  auto camera = NewRoot("Main Camera");
  camera->transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto& c = camera->AddComponent<engine::Camera>();
  c.pixelsPerUnit = kPixelsPerUnit;
  // The mask has one bit per layer, so layer 5 would be 1 << 5 = 32; objects on other layers are
  // left out.
  c.cullingMask = 1u << engine::kLayerScreen;
  return camera;
}

std::shared_ptr<GameObject> NewCanvas() {
  auto canvas = NewRoot("Canvas");
  const float unit = 1.0f / kPixelsPerUnit;
  canvas->transform().SetLocalScale({unit, unit, 1.0f});
  return canvas;
}

// Returns the component so that BuildLoading can hand it to the script. `canvas` must come from
// NewCanvas, as the child's position is in pixels.
engine::Text& AddText(GameObject& canvas, const std::string& name, const Label& l,
                      const std::string& text, int order) {
  auto& t = Child(canvas, name, Screen(l.at)).AddComponent<engine::Text>();
  t.fontSize = l.size;
  t.color = l.color;
  t.sortingOrder = order;
  // Sets the wrapping width alone; the box height stays 0.
  if (l.width > 0.0f) t.boxSize = {l.width, 0.0f};
  t.SetText(text);
  return t;
}

// The sorting orders stack the picture: background 0, logo 1, caption 2.
void BuildSplash(engine::Engine& e, const SplashLayout& l) {
  auto camera = NewCamera();
  auto screen = NewRoot("SplashScreen");
  AddSprite(Child(*screen, "Background"), l.background, 0);
  AddSprite(Child(*screen, "Logo", World(l.logoAt)), l.logo, 1);
  auto canvas = NewCanvas();
  AddText(*canvas, "Caption", l.captionLabel, l.caption, 2);
  auto splash = NewRoot("SplashScene");
  splash->AddComponent<meta::SplashScene>();
  for (auto& root : {camera, screen, canvas, splash}) e.Adopt(root);
}

// Keeps references to the parts that change while loading, then gives the script handles to them.
void BuildLoading(engine::Engine& e, const LoadingLayout& l) {
  auto camera = NewCamera();
  auto screen = NewRoot("LoadingScreen");
  AddSprite(Child(*screen, "Background"), l.background, 0);
  auto& picture = AddSprite(Child(*screen, "CenterImage", World(l.pictureAt)), "", 1);
  auto& connection = AddSprite(Child(*screen, "OfflineImage", World(l.connectionAt)), "", 1);
  auto canvas = NewCanvas();
  auto& tip = AddText(*canvas, "TipText", l.tip, "", 2);
  auto& loading = AddText(*canvas, "LoadingText", l.loading, "", 2);
  auto& offline = AddText(*canvas, "OfflineText", l.connectionText, "", 2);
  offline.align = engine::TextAlign::Left;

  auto root = NewRoot("Loading");
  // The fields below must be set before the root is adopted, because Awake already uses them.
  auto& script = root->AddComponent<meta::Loading>();
  script.loadingText = H(loading);
  script.tipText = H(tip);
  script.centerImage = H(picture);
  script.tipTexts = l.tips;
  script.centerImages = l.pictures;
  script.offlineText = H(offline);
  script.offlineRenderer = H(connection);
  script.offlineImages = l.connection;
  // The script comes last: its Awake fills the texts and pictures above.
  for (auto& r : {camera, screen, canvas, root}) e.Adopt(r);
}

}  // namespace

// The layout is read once, here, so a malformed file fails at registration and not when a scene
// opens. Each builder captures its own copy of its section, as `layout` ends with this function
// while the builders may run later.
void RegisterMenuScenes(engine::Engine& e) {
  AddSprites(e, ContentPath(kFile));
  const Layout layout = Read();
  e.RegisterScene(kSplashScene, [l = layout.splash](engine::Engine& en) { BuildSplash(en, l); });
  e.RegisterScene(kLoadingScene, [l = layout.loading](engine::Engine& en) { BuildLoading(en, l); });
}

}  // namespace content
