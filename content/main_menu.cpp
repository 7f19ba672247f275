// The scene "MainMenu", laid out by main_menu.json (the layout is told at the head of that file).
//
// Everything stands in world units of the screen camera (100 pixels a unit, the screen centre at
// the origin); texts are TextMeshes sized in pixels. Each dialog is a root nearer the camera
// than the one under it, with a shade over the screen that takes the taps outside its panel.
// Paged contents sit under a holder scaled 1/100, their pages 720 holder units apart and scaled
// back to world units, so the menu's page shift (-7.2 world units) and its wrap ((pages - 1) x
// -720 holder units) agree.
//
// The file is read and the scene built once at registration, so a bad file stops the game at
// start-up; the scene builder builds it again from the same reader.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/draft.h"
#include "content/items.h"
#include "content/scene_parts.h"
#include "content/skin_panel.h"
#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/champion_kinds.h"
#include "core/skin_system.h"
#include "engine/animation_data.h"
#include "engine/audio.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "meta/main_menu.h"
#include "meta/mastery.h"
#include "meta/skin_panel.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::table::Reader;
using meta::MainMenu;
using parts::AddSprite;
using parts::Child;
using parts::H;

constexpr const char* kFile = "main_menu.json";
constexpr float kPixelsPerUnit = 100.0f;
constexpr float kHolderScale = 1.0f / kPixelsPerUnit;
// Stage tile i + 1 unlocks from the record's slots i and i + 50; infinite tile i + 1 from slots
// i + 39 and i + 89. The record's last slot is 99.
constexpr size_t kMaxStageTiles = 51;
// Twelve tiles have places 0 to 11. Place 11 is i = 10, whose slots are 49 and 99, so a thirteenth
// tile would ask for slot 100, past the end of the record. The 51 stage tiles come out the same
// way: place 50 is i = 49, slots 49 and 99.
constexpr size_t kMaxInfiniteTiles = 12;
constexpr int32_t kMasteryIndexes = 13;
// Stage tile k stands on page k / 3 at place k % 3, so tile 7 is on page 2 at place 1. The two
// rows of the data must give exactly this many places together.
constexpr int32_t kTilesPerPage = 3;
constexpr int kLevelOrders = 100;  // sorting orders a dialog level takes

// A screen point in world units.
Vec3 World(Vec2 p, float z = 0.0f) {
  // Screen y grows downwards and world y upwards, hence the swapped subtraction: a point 100
  // pixels right of and 100 pixels below the centre becomes (1, -1).
  return {(p.x - engine::kScreenWidth / 2.0f) / kPixelsPerUnit,
          (engine::kScreenHeight / 2.0f - p.y) / kPixelsPerUnit, z};
}

std::shared_ptr<GameObject> NewRoot(const std::string& name, float z = 0.0f) {
  auto o = engine::Engine::NewTemplate(name);
  o->SetLayer(engine::kLayerScreen);
  o->transform().SetPosition({0.0f, 0.0f, z});
  return o;
}

// Builds the menu once from one open file. Build sets up the controllers, the text style and the
// script that menu_ points to; the other Build methods rely on these, add their objects and store
// handles in the script's fields. A second Build on the same object would append to the same
// lists, so the callers make a new Builder for each build.
class Builder {
 public:
  Builder(engine::Engine& e, const Reader& doc) : e_(e), doc_(doc) {}

  std::vector<std::shared_ptr<GameObject>> Build();

 private:
  struct Style {
    engine::Color color, dim, gold;
    float size = 30.0f;
  };

  // The size comes from the sprites the renderer already knows, so the file's sprites must be
  // added before a Builder runs. `at` serves only to name the place in the file when the id is
  // unknown.
  engine::Vec2 SpriteSize(const Reader& at, const std::string& id) const {
    for (const engine::SpriteDef& d : e_.render().sprites())
      if (d.id == id) return d.size;
    at.Fail("unknown sprite '" + id + "'");
  }
  // Looks among the controllers Build read from the file. The code asks for MenuButton,
  // StartPanel, Notice and Fade by fixed names, so renaming one of them in the file stops the game
  // at start-up.
  std::shared_ptr<const engine::AnimatorController> Controller(const std::string& name) const {
    for (const auto& c : controllers_)
      if (c->name == name) return c;
    doc_.At("controllers").Fail("no controller named '" + name + "'");
  }

  // `size` and `width` are in pixels, `local` is in the parent's units. A width of 560 gives a box
  // 5.6 units wide; 0 leaves the TextMesh's own box size. Callers use the returned reference to
  // set the alignment or to keep a handle for the script.
  engine::TextMesh& Label(GameObject& parent, const std::string& name, Vec3 local,
                          const std::string& text, float size, engine::Color color, int order,
                          float width = 0.0f) {
    auto& t = Child(parent, name, local).AddComponent<engine::TextMesh>();
    t.fontSize = size;
    t.color = color;
    t.sortingOrder = order;
    if (width > 0.0f) t.boxSize = {width / kPixelsPerUnit, 0.0f};
    t.SetText(text);
    return t;
  }
  // A tappable object showing `sprite`: its tap area is the sprite.
  GameObject& Tappable(GameObject& parent, const std::string& name, Vec3 local, const Reader& at,
                       const std::string& sprite, int order) {
    GameObject& o = Child(parent, name, local);
    AddSprite(o, sprite, order);
    o.AddComponent<engine::BoxCollider2D>().size = SpriteSize(at, sprite);
    return o;
  }
  // A button of the data: "at", "sprite", and an optional "text" and "size".
  GameObject& Button(GameObject& parent, const std::string& name, const Reader& b, int order,
                     std::string sprite = "", Vec2 at = {-1.0f, -1.0f}) {
    // An x below 0 stands for no place given, and an empty sprite for none given: both are then
    // read from the data. The infinite-mode button passes its own place, so an "at" in its entry
    // is accepted but not used.
    b.Only({"at", "sprite", "text", "size"});
    if (at.x < 0.0f) at = b.Vec2("at");
    if (sprite.empty()) sprite = b.Text("sprite");
    GameObject& o = Tappable(parent, name, World(at, -0.1f), b, sprite, order);
    o.AddComponent<engine::Animator>().SetController(Controller("MenuButton"));
    if (b.Has("text")) {
      const float size = b.Has("size") ? b.FloatAbove("size", 0.0f, 200.0f) : style_.size;
      Label(o, "Label", {0.0f, 0.0f, -0.01f}, b.Text("text"), size, style_.color, order + 1);
    }
    return o;
  }
  // The object must already carry an Animator, since the pointer is used as it comes. Button adds
  // one, Tappable alone does not.
  MainMenu::Animator AnimatorOf(GameObject& o) { return H(*o.GetComponent<engine::Animator>()); }

  // A dialog's root at its level: the panel (the root itself, tappable) over a shade that takes
  // the taps outside it.
  std::shared_ptr<GameObject> DialogRoot(const std::string& name, int level, const Reader& at,
                                         const std::string& panel);
  // A dialog root at its level: the shade, the panel (the root itself, tappable) and its text.
  GameObject& Dialog(const std::string& name, const Reader& d, std::vector<GameObject*>* buttons);
  // A dialog of pages with its close, next and previous buttons; returns the contents.
  GameObject& PagedDialog(GameObject& root, int level, const std::vector<std::string>& pages,
                          MainMenu::Objects& buttons, MainMenu::Animators& pageAnimators);
  GameObject& Holder(GameObject& parent, const std::string& name, float z);
  // The contents are a child of the scaled holder, so a move of the contents counts in holder
  // units: 720 there is 7.2 units in the world. The caller gets the contents, not the holder.
  GameObject& Pages(GameObject& parent, const std::string& name, float z) {
    return Child(Holder(parent, name + "Holder", z), name);
  }
  GameObject& Page(GameObject& contents, int32_t i, const std::string& name = "");

  void BuildScreen(GameObject& root);
  void BuildStart(GameObject& root);
  void BuildDialogs();
  void BuildSkinMenu();
  void BuildMastery();
  void BuildTemplates();

  engine::Engine& e_;
  Reader doc_;
  engine::ControllerList controllers_;
  Style style_;
  // Points into the script object made in Build and is null until then, so no other Build method
  // may run first.
  MainMenu* menu_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> roots_;
};

std::shared_ptr<GameObject> Builder::DialogRoot(const std::string& name, int level,
                                                const Reader& at, const std::string& panel) {
  // The level sets both depth and drawing order. Level 3 stands at z -3 and uses order 300 for the
  // shade and 301 for the panel; buttons and text follow from 302. A higher level is thus nearer
  // the camera and drawn over the lower ones.
  const int order = level * kLevelOrders;
  auto root = NewRoot(name, -static_cast<float>(level));
  AddSprite(*root, panel, order + 1);
  root->AddComponent<engine::BoxCollider2D>().size = SpriteSize(at, panel);
  // Smaller z is nearer the camera, so +0.05 puts the shade just behind its own panel but still in
  // front of a dialog one level below, which is a whole unit away. Taps on the panel meet the
  // panel first, those beside it meet the shade.
  GameObject& shade = Child(*root, "Shade", {0.0f, 0.0f, 0.05f});
  AddSprite(shade, "menu_fade", order).color = {1.0f, 1.0f, 1.0f, 0.55f};
  shade.AddComponent<engine::BoxCollider2D>().size = {engine::kScreenWidth / kPixelsPerUnit,
                                                      engine::kScreenHeight / kPixelsPerUnit};
  return root;
}

GameObject& Builder::Dialog(const std::string& name, const Reader& d,
                            std::vector<GameObject*>* buttons) {
  d.Only({"level", "panel", "text", "buttons"});
  // Level 8 is the highest allowed because the fade stands at z -9 with order 900, in front of the
  // dialogs.
  const int level = d.Int("level", 1, 8);
  const int order = level * kLevelOrders;
  auto root = DialogRoot(name, level, d.At("panel"), d.Text("panel"));
  const bool withButtons = d.Has("buttons");
  Label(*root, "Text", {0.0f, withButtons ? 0.45f : 0.0f, -0.05f}, d.Text("text"), style_.size,
        style_.color, order + 3, 560.0f);
  if (withButtons) {
    // Two buttons or none: index 0 goes to the left and index 1 to the right, and they are
    // reported in that order. With a null `buttons` they are still built and drawn, but the caller
    // gets no handle to them.
    const auto items = d.At("buttons").Items(2, 2);
    for (size_t i = 0; i < items.size(); ++i) {
      items[i].Only({"text", "sprite"});
      GameObject& b =
          Tappable(*root, "Button" + std::to_string(i), {i == 0 ? -1.45f : 1.45f, -0.95f, -0.1f},
                   items[i], items[i].Text("sprite"), order + 2);
      Label(b, "Label", {0.0f, 0.0f, -0.01f}, items[i].Text("text"), style_.size, style_.color,
            order + 3);
      if (buttons) buttons->push_back(&b);
    }
  }
  root->SetActive(false);
  roots_.push_back(root);
  return *root;
}

GameObject& Builder::Holder(GameObject& parent, const std::string& name, float z) {
  GameObject& holder = Child(parent, name, {0.0f, 0.0f, z});
  holder.transform().SetLocalScale({kHolderScale, kHolderScale, 1.0f});
  return holder;
}

GameObject& Builder::Page(GameObject& contents, int32_t i, const std::string& name) {
  GameObject& page = Child(contents, name.empty() ? "Page" + std::to_string(i) : name,
                           {static_cast<float>(i) * MainMenu::kPageWidth, 0.0f, 0.0f});
  // Undoes the holder's 1/100, so things on a page are placed in world units again, while the
  // page's own position counts in holder units: page 2 is at 1440, which is 14.4 world units.
  page.transform().SetLocalScale({kPixelsPerUnit, kPixelsPerUnit, 1.0f});
  return page;
}

GameObject& Builder::PagedDialog(GameObject& root, int level, const std::vector<std::string>& pages,
                                 MainMenu::Objects& buttons, MainMenu::Animators& pageAnimators) {
  // Appends in a fixed order: close, next, previous to the buttons, but just next and previous to
  // the animators, as close has none. BuildMastery adds its own buttons after them. With no page
  // texts the contents come back empty, for the caller to fill.
  const int order = level * kLevelOrders;
  const Reader b = doc_.At("pagedButtons");
  b.Only({"close", "next", "previous", "pageTextAt", "titleAt"});
  b.At("close").Only({"at", "text"});
  GameObject& close = Tappable(root, "Close", World(b.At("close").Vec2("at"), -0.1f), b,
                               "dialog_button", order + 2);
  Label(close, "Label", {0.0f, 0.0f, -0.01f}, b.At("close").Text("text"), style_.size, style_.color,
        order + 3);
  buttons.push_back(close.handle());
  const char* arrows[] = {"▶", "◀"};
  const char* names[] = {"Next", "Previous"};
  for (int i = 0; i < 2; ++i) {
    const Reader at = b.At(i == 0 ? "next" : "previous");
    at.Only({"at"});
    GameObject& arrow =
        Tappable(root, names[i], World(at.Vec2("at"), -0.1f), at, "menu_small", order + 2);
    arrow.AddComponent<engine::Animator>().SetController(Controller("MenuButton"));
    Label(arrow, "Label", {0.0f, 0.0f, -0.01f}, arrows[i], 36.0f, style_.color, order + 3);
    buttons.push_back(arrow.handle());
    pageAnimators.push_back(AnimatorOf(arrow));
  }
  GameObject& contents = Pages(root, "Contents", -0.05f);
  for (size_t i = 0; i < pages.size(); ++i) {
    GameObject& page = Page(contents, static_cast<int32_t>(i));
    Label(page, "Text", World({360.0f, 560.0f}), pages[i], style_.size, style_.color, order + 3,
          560.0f);
  }
  return contents;
}

void Builder::BuildScreen(GameObject& root) {
  // Drawing orders on the screen root rise from the background at 0 over the logo at 1 and the
  // texts at 2 to the buttons at 10, which leaves 5 and 6 for the tiles of the start panel.
  // Dialogs start at 100 and so cover them.
  AddSprite(Child(root, "Background"), doc_.Text("background"), 0);
  const Reader logo = doc_.At("logo");
  logo.Exactly({"sprite", "at"});
  AddSprite(Child(root, "Logo", World(logo.Vec2("at"))), logo.Text("sprite"), 1);
  const Reader version = doc_.At("version");
  version.Exactly({"at", "size"});
  auto& v = Label(root, "VersionText", World(version.Vec2("at"), -0.01f), "",
                  version.FloatAbove("size", 0.0f, 200.0f), style_.dim, 2);
  v.align = engine::TextAlign::Right;
  menu_->versionText = H<engine::TextBase>(v);
  const Reader coins = doc_.At("coins");
  coins.Exactly({"icon", "at", "textAt", "size"});
  AddSprite(Child(root, "CoinIcon", World(coins.Vec2("at"))), coins.Text("icon"), 2);
  auto& coin = Label(root, "CoinText", World(coins.Vec2("textAt"), -0.01f), "0",
                     coins.FloatAbove("size", 0.0f, 200.0f), style_.gold, 2);
  coin.align = engine::TextAlign::Left;
  menu_->coinText = H<engine::TextBase>(coin);

  const Reader corner = doc_.At("corner");
  corner.Exactly({"ranking", "achievement", "cafe"});
  GameObject& ranking = Button(root, "RankingButton", corner.At("ranking"), 10);
  GameObject& achievement = Button(root, "AchievementButton", corner.At("achievement"), 10);
  GameObject& cafe = Button(root, "CafeButton", corner.At("cafe"), 10);
  menu_->rankingButton = ranking.handle();
  menu_->rankingAnitator = AnimatorOf(ranking);
  menu_->achievementButton = achievement.handle();
  menu_->achievementAniamtor = AnimatorOf(achievement);
  menu_->cafeButton = cafe.handle();
  menu_->cafeAnimator = AnimatorOf(cafe);
  const Reader bar = doc_.At("bar");
  bar.Exactly({"help", "skin", "mastery"});
  menu_->HelpButton = Button(root, "HelpButton", bar.At("help"), 10).handle();
  GameObject& skin = Button(root, "SkinButton", bar.At("skin"), 10);
  menu_->skinButton = skin.handle();
  menu_->skinButtonAnimator = AnimatorOf(skin);
  menu_->masteryButton = Button(root, "MasteryButton", bar.At("mastery"), 10).handle();

  const Reader sounds = doc_.At("sounds");
  sounds.Exactly({"buttonSound", "successSound", "failSound", "championSounds", "championVolume"});
  GameObject& holder = Child(root, "Sounds");
  for (auto [name, field] : {std::pair{"buttonSound", &menu_->buttonSound},
                             std::pair{"successSound", &menu_->successSound},
                             std::pair{"failSound", &menu_->failSound}}) {
    const Reader s = sounds.At(name);
    s.Exactly({"clip", "volume"});
    auto& source = Child(holder, name).AddComponent<engine::AudioSource>();
    source.clip = s.Text("clip");
    source.volume = s.Float("volume", 0.0f, 1.0f);
    *field = H(source);
  }
  // The sound holder: the voices a skin may change.
  const Reader voices = sounds.At("championSounds");
  const std::vector<std::string> clips = parts::ReadChampionVoices(voices);
  // A skin kind whose fields include a voice needs its champion's clip in the list. Checking the
  // kinds below kTileSkinKind here turns a missing clip into a start-up error that names the kind.
  for (int32_t kind = 0; kind < core::kTileSkinKind; ++kind) {
    const core::SkinFieldRow& row = core::SkinFields(kind);
    for (size_t p = 0; p < row.count; ++p)
      if (row.fields[p] == core::SkinField::Voice &&
          clips[static_cast<size_t>(core::ChampionIndex(core::KindOfSkinKind(kind)->champ))]
              .empty())
        voices.Fail("the voice of skin kind " + std::to_string(kind) +
                    "'s champion is missing; its skins change it");
  }
  GameObject& voiceHolder = Child(root, "SoundObject");
  parts::AddChampionVoices(voiceHolder, clips, sounds.Float("championVolume", 0.0f, 1.0f));
  menu_->soundObject = voiceHolder.handle();
}

void Builder::BuildStart(GameObject& root) {
  const Reader s = doc_.At("start");
  s.Exactly({"button",
             "title",
             "infiniteTitle",
             "next",
             "previous",
             "infiniteButton",
             "rows",
             "tileSelected",
             "tileUnselected",
             "tileTextSize",
             "lockedColor",
             "stageTiles",
             "infiniteSelected",
             "infiniteUnselected",
             "infiniteLockedColor",
             "infiniteTiles",
             "difficulty",
             "difficultyNormal",
             "difficultyPressed",
             "gradeImages",
             "clearMark",
             "bestLabel"});
  GameObject& panel = Child(root, "StartPanel");
  panel.AddComponent<engine::Animator>().SetController(Controller("StartPanel"));
  menu_->startAnimator = AnimatorOf(panel);
  menu_->startButton = Button(panel, "StartButton", s.At("button"), 10).handle();

  // The stage tiles, three a page: the rows give the places of a page's tiles.
  GameObject& stages = Child(panel, "StagePanel");
  auto title = [&](GameObject& parent, const Reader& t) {
    t.Exactly({"at", "text", "size"});
    Label(parent, "Title", World(t.Vec2("at"), -0.01f), t.Text("text"),
          t.FloatAbove("size", 0.0f, 200.0f), style_.gold, 5);
  };
  title(stages, s.At("title"));
  // The places of both rows are joined in reading order, and the length of the first row later
  // decides which row a tile belongs to. With rows of 2 and 1, places 0 and 1 are in row 0 and
  // place 2 is in row 1.
  const auto rows = s.At("rows").Items(2, 2);
  std::vector<Vec2> places;
  for (const Reader& row : rows)
    for (const Reader& at : row.Items(1)) places.push_back(at.Vec2());
  if (places.size() != static_cast<size_t>(kTilesPerPage))
    s.At("rows").Fail("the rows must hold " + std::to_string(kTilesPerPage) + " places together");
  const size_t firstOfRow1 = rows[0].Items().size();
  // The two rows are separate parents under one scaled holder, with pages at the same distances. A
  // page's tiles therefore stay together only while both rows are moved alike, which is why the
  // script gets both transforms.
  GameObject& tilesParent = Holder(stages, "StagePages", 0.0f);
  GameObject& row0 = Child(tilesParent, "StageRow0");
  GameObject& row1 = Child(tilesParent, "StageRow1");
  menu_->stageTransforms = {row0.handle(), row1.handle()};
  const std::string tileOn = s.Text("tileSelected"), tileOff = s.Text("tileUnselected");
  // The selected sprite is element 0 here, while infiniteSelectImages further down has the
  // unselected one first, so the same index means the opposite in the two lists.
  menu_->stageSelectImages = {tileOn, tileOff};
  const float tileText = s.FloatAbove("tileTextSize", 0.0f, 200.0f);
  const engine::Color locked = s.Color("lockedColor");
  const auto tiles = s.At("stageTiles").Items(1);
  if (tiles.size() > kMaxStageTiles)
    s.At("stageTiles")
        .Fail("holds " + std::to_string(tiles.size()) + " tiles; the record unlocks " +
              std::to_string(kMaxStageTiles) + " at most");
  // Several tiles can share a page, so the page is looked up in its row by name and made when the
  // first tile needs it.
  auto pageOf = [&](GameObject& row, int32_t p) -> GameObject& {
    const std::string name = "Page" + std::to_string(p);
    if (GameObject* found = row.transform().Find(name)) return *found;
    return Page(row, p);
  };
  // Makes a tile of either mode. An index of -1 means locked: it tints the sprite with the mode's
  // locked colour and is stored as -1 in the Index component.
  auto tile = [&](GameObject& parent, Vec3 local, const Reader& t, const std::string& sprite,
                  engine::Color color) -> GameObject& {
    t.Only({"text", "index", "at"});
    GameObject& o = Tappable(parent, "Stage", local, t, sprite, 5);
    const int32_t index = t.Int("index", -1, 1000);
    o.GetComponent<engine::SpriteRenderer>()->color = index == -1 ? color : style_.color;
    o.AddComponent<core::Index>().index.SetStored(index);
    Label(o, "Label", {0.0f, 0.0f, -0.01f}, t.Text("text"), tileText, style_.color, 6);
    return o;
  };
  for (size_t k = 0; k < tiles.size(); ++k) {
    // Stage tile 4 may carry 4 or -1 and nothing else, so the place in the list and the stage are
    // the same number. The scene check further down relies on this when it uses the place alone.
    const int32_t index = tiles[k].Int("index", -1, 1000);
    if (index != -1 && index != static_cast<int32_t>(k))
      tiles[k].At("index").Fail("a stage tile carries its own place or -1 (locked)");
    const auto p = static_cast<int32_t>(k) / kTilesPerPage;
    const size_t place = k % kTilesPerPage;
    GameObject& row = pageOf(place < firstOfRow1 ? row0 : row1, p);
    GameObject& o = tile(row, World(places[place]), tiles[k], tileOff, locked);
    menu_->stageRenderers.push_back(H(*o.GetComponent<engine::SpriteRenderer>()));
    menu_->stageIndexes.push_back(H(*o.GetComponent<core::Index>()));
  }
  // The infinite-mode button stands in the place after the last tile.
  {
    // The next free place is worked out like a tile's: after 7 tiles it is page 2, place 1; after
    // 6 it is place 0 of a new page 2. Its page is a child of the holder and not of a row, so
    // moving the rows alone does not move the button.
    const size_t k = tiles.size();
    GameObject& page =
        Page(tilesParent, static_cast<int32_t>(k) / kTilesPerPage, "InfiniteButtonPage");
    const Reader b = s.At("infiniteButton");
    GameObject& button = Button(page, "InfiniteButton", b, 5, "", places[k % kTilesPerPage]);
    const Reader next = s.At("next"), previous = s.At("previous");
    GameObject& n = Button(stages, "NextStagePage", next, 10);
    GameObject& v = Button(stages, "PreviousStagePage", previous, 10);
    menu_->stageButtons = {n.handle(), v.handle(), button.handle()};
    menu_->stageButtonAnimators = {AnimatorOf(n), AnimatorOf(v), AnimatorOf(button)};
  }

  GameObject& infinite = Child(panel, "InfinitePanel");
  title(infinite, s.At("infiniteTitle"));
  const std::string infOn = s.Text("infiniteSelected"), infOff = s.Text("infiniteUnselected");
  menu_->infiniteSelectImages = {infOff, infOn};
  const engine::Color infLocked = s.Color("infiniteLockedColor");
  const auto infTiles = s.At("infiniteTiles").Items(2);
  if (infTiles.size() > kMaxInfiniteTiles)
    s.At("infiniteTiles")
        .Fail("holds " + std::to_string(infTiles.size()) + " tiles; the record unlocks " +
              std::to_string(kMaxInfiniteTiles) + " at most");
  for (size_t k = 0; k < infTiles.size(); ++k) {
    const int32_t index = infTiles[k].Int("index", -1, 1000);
    // The first two infinite tiles may carry any stage in range that has a scene. From the third
    // on the number follows from the place, so tile 5 carries 44 or -1.
    if (k >= 2 && index != -1 && index != static_cast<int32_t>(k) + 39)
      infTiles[k].At("index").Fail("infinite tile " + std::to_string(k) + " carries stage " +
                                   std::to_string(k + 39) + " or -1 (locked)");
    GameObject& o =
        tile(infinite, World(infTiles[k].Vec2("at"), -0.1f), infTiles[k], infOff, infLocked);
    menu_->infiniteRenderers.push_back(H(*o.GetComponent<engine::SpriteRenderer>()));
    menu_->infiniteIndexes.push_back(H(*o.GetComponent<core::Index>()));
  }

  // Every stage a tile can carry has its battle scene.
  auto needScene = [&](const Reader& at, int32_t stage) {
    // Looks among the scenes registered so far, so the battle scenes have to be registered before
    // the main menu.
    if (!e_.HasScene("Ingame" + std::to_string(stage)))
      at.Fail("no battle scene 'Ingame" + std::to_string(stage) +
              "' for the stage this tile carries");
  };
  // A locked stage tile is checked by its place, not by its -1, because the record can unlock it
  // later and it would then stand for that stage.
  for (size_t k = 0; k < tiles.size(); ++k) needScene(tiles[k], static_cast<int32_t>(k));
  for (size_t k = 0; k < infTiles.size(); ++k) {
    const int32_t index = infTiles[k].Int("index", -1, 1000);
    // From the third tile on, a locked one is checked for the stage it would carry. The first two
    // have no number to derive, so their own index is used, and a -1 there would ask for a scene
    // called Ingame-1.
    needScene(infTiles[k], k >= 2 ? static_cast<int32_t>(k) + 39 : index);
  }

  GameObject& difficulty = Child(panel, "DifficultyPanel");
  const std::string normal = s.Text("difficultyNormal"), pressed = s.Text("difficultyPressed");
  menu_->flashImages = {pressed, normal};
  menu_->gradeImages = s.Strings("gradeImages", 6, 6);
  // Both passes append once to each of five lists, so element d means the same button throughout:
  // the button, its renderer, its grade picture, its best level and its clear mark. Skipping an
  // append for one button would shift the next.
  const auto buttons = s.At("difficulty").Items(2, 2);
  for (size_t d = 0; d < buttons.size(); ++d) {
    const Reader& b = buttons[d];
    b.Exactly({"at", "text", "note"});
    GameObject& o = Tappable(difficulty, "Difficulty" + std::to_string(d),
                             World(b.Vec2("at"), -0.1f), b, normal, 10);
    menu_->difficulty.push_back(o.handle());
    menu_->difficultyButtonRenderers.push_back(H(*o.GetComponent<engine::SpriteRenderer>()));
    Label(o, "Label", {0.0f, 0.62f, -0.01f}, b.Text("text"), 36.0f, style_.color, 11);
    Label(o, "Note", {0.0f, -0.72f, -0.01f}, b.Text("note"), 18.0f, style_.dim, 11, 290.0f);
    auto& grade = AddSprite(Child(o, "Grade", {-0.85f, -0.05f, -0.01f}), menu_->gradeImages[0], 11);
    // Despite its name, this list holds the renderers of the grade pictures; the buttons' own
    // renderers are in difficultyButtonRenderers.
    menu_->difficultyButtons.push_back(H(grade));
    Label(o, "BestLabel", {0.35f, 0.12f, -0.01f}, s.Text("bestLabel"), 22.0f, style_.dim, 11);
    auto& level = Label(o, "BestLevel", {0.35f, -0.25f, -0.01f}, "0", 40.0f, style_.gold, 11);
    menu_->stageLevelText.push_back(H<engine::TextBase>(level));
    GameObject& mark = Child(o, "ClearMark", {0.95f, 0.62f, -0.02f});
    AddSprite(mark, s.Text("clearMark"), 12);
    mark.SetActive(false);
    menu_->clearMarks.push_back(mark.handle());
  }
}

void Builder::BuildDialogs() {
  const Reader d = doc_.At("dialogs");
  d.Exactly({"exit", "update", "network", "error", "review", "reviewDialog", "rewardDialog",
             "sorryDialog", "maxSkin", "roulette", "skinHelp", "masteryHelp"});
  // Fills a dialog handle and its button list through references to the script's fields. The left
  // button becomes element 0 and the right one element 1; a dialog without buttons leaves the list
  // as it was.
  auto withButtons = [&](const char* key, const char* name, MainMenu::Object& dialog,
                         MainMenu::Objects& buttons) {
    std::vector<GameObject*> made;
    dialog = Dialog(name, d.At(key), &made).handle();
    for (GameObject* b : made) buttons.push_back(b->handle());
  };
  withButtons("exit", "ExitMenu", menu_->exitMenu, menu_->exitMenuButtons);
  withButtons("update", "UpdateMenu", menu_->updateMenu, menu_->updateMenuButtons);
  withButtons("network", "NetworkMenu", menu_->networkMenu, menu_->networkMenuButtons);
  withButtons("error", "ErrorMenu", menu_->errorMenu, menu_->errorMenuButtons);
  withButtons("review", "ReviewMenu", menu_->reviewMenu, menu_->reviewMenuButtons);
  menu_->reviewDialog = Dialog("ReviewDialog", d.At("reviewDialog"), nullptr).handle();
  menu_->rewardDialog = Dialog("RewardDialog", d.At("rewardDialog"), nullptr).handle();
  menu_->sorryDialog = Dialog("SorryDialog", d.At("sorryDialog"), nullptr).handle();
  menu_->maxSkinMenu = Dialog("MaxSkinMenu", d.At("maxSkin"), nullptr).handle();
  menu_->rouletteMenu = Dialog("RouletteMenu", d.At("roulette"), nullptr).handle();
  menu_->skinHelp = Dialog("SkinHelp", d.At("skinHelp"), nullptr).handle();
  menu_->masteryHelp = Dialog("MasteryHelp", d.At("masteryHelp"), nullptr).handle();

  const Reader titleAt = doc_.At("pagedButtons").At("titleAt");
  // Builds a text dialog with pages on the big panel. The title's place is shared by the paged
  // dialogs, while level, title and pages come from the entry named by `key`. The dialog ends up
  // hidden; the patch notes are switched on again at the end of BuildDialogs.
  auto paged = [&](const char* key, const char* name, MainMenu::Object& dialog,
                   MainMenu::Objects& buttons, MainMenu::Animators& animators) -> GameObject& {
    const Reader p = doc_.At(key);
    p.Exactly({"level", "title", "pages"});
    const int level = p.Int("level", 1, 8);
    const int order = level * kLevelOrders;
    auto root = DialogRoot(name, level, p, "dialog_big");
    Label(*root, "Title", World(titleAt.Vec2(), -0.05f), p.Text("title"), 44.0f, style_.gold,
          order + 3);
    std::vector<std::string> pages;
    for (const Reader& page : p.At("pages").Items(1)) pages.push_back(page.Text());
    GameObject& contents = PagedDialog(*root, level, pages, buttons, animators);
    dialog = root->handle();
    root->SetActive(false);
    roots_.push_back(root);
    return contents;
  };
  menu_->helpContents = paged("help", "HelpDialog", menu_->helpDialog, menu_->helpDialogButtons,
                              menu_->helpPageButtons)
                            .handle();
  {
    // The handle was set by the call just above, so this has to stay after it.
    GameObject& help = *menu_->helpDialog;
    auto& text = Label(help, "PageText", World(doc_.At("pagedButtons").Vec2("pageTextAt"), -0.05f),
                       "", style_.size, style_.dim, 3 * kLevelOrders + 3);
    menu_->pageText = H<engine::TextBase>(text);
  }
  menu_->patchMenuContents = paged("patch", "PatchMenu", menu_->patchMenu, menu_->patchMenuButtons,
                                   menu_->patchPageButtons)
                                 .handle();
  menu_->patchMenu->SetActive(true);  // the patch notes show at load
}

void Builder::BuildSkinMenu() {
  const Reader s = doc_.At("skinMenu");
  s.Exactly({"level", "title", "coinAt", "pageTextAt", "buttons", "adNotice", "champions"});
  const int level = s.Int("level", 1, 8);
  const int order = level * kLevelOrders;
  auto root = DialogRoot("SkinMenu", level, s, "dialog_big");
  Label(*root, "Title", World(doc_.At("pagedButtons").Vec2("titleAt"), -0.05f), s.Text("title"),
        44.0f, style_.gold, order + 3);
  const Vec2 coinAt = s.Vec2("coinAt");
  AddSprite(Child(*root, "CoinIcon", World(coinAt - Vec2{40.0f, 0.0f}, -0.05f)), "menu_coin",
            order + 3);
  auto& coin =
      Label(*root, "ShopCoinText", World(coinAt, -0.05f), "0", 32.0f, style_.gold, order + 3);
  coin.align = engine::TextAlign::Left;
  menu_->shopCoinText = H<engine::TextBase>(coin);
  menu_->skinPageText =
      H<engine::TextBase>(Label(*root, "SkinPageText", World(s.Vec2("pageTextAt"), -0.05f), "1/1",
                                style_.size, style_.dim, order + 3));
  // The eight buttons are known by position: 1 gives the roulette animator, 2 to 6 the page
  // animators and 7 the first of skinMenuAnims. Reordering them in the file changes which animator
  // lands in which field.
  const auto buttons = s.At("buttons").Items(8, 8);
  for (size_t i = 0; i < buttons.size(); ++i) {
    GameObject& b = Button(*root, "SkinMenuButton" + std::to_string(i), buttons[i], order + 2);
    menu_->skinMenuButtons.push_back(b.handle());
  }
  auto animatorOf = [&](size_t i) { return AnimatorOf(*menu_->skinMenuButtons[i]); };
  menu_->rouletteButtonAnimator = animatorOf(1);
  menu_->skinPageButtons = {animatorOf(2), animatorOf(3), animatorOf(4), animatorOf(5),
                            animatorOf(6)};
  const Reader ad = s.At("adNotice");
  ad.Exactly({"at", "sprite", "text"});
  // The outer object carries the Animator and the inner one the place on the screen, so a position
  // animated on the outer one would add to that place instead of replacing it. Orders 6 and 7
  // above the level's base draw it over the menu's labels.
  GameObject& notice = Child(*root, "AdNotice", {0.0f, 0.0f, -0.3f});
  GameObject& shown = Child(notice, "Notice", World(ad.Vec2("at")));
  AddSprite(shown, ad.Text("sprite"), order + 6);
  Label(shown, "Label", {0.0f, 0.0f, -0.01f}, ad.Text("text"), 22.0f, style_.color, order + 7,
        560.0f);
  notice.AddComponent<engine::Animator>().SetController(Controller("Notice"));
  menu_->skinMenuAnims = {animatorOf(7), AnimatorOf(notice)};

  // The skin tiles under their parent, with the skin table and its operations on an object of
  // their own (shown from the start), and the champion buttons, one per skin kind, in pages.
  GameObject& tiles = Child(*root, "SkinTiles", {0.0f, -0.55f, -2.0f});
  menu_->skinTransform = tiles.handle();
  // This is a root and not a child of the menu root, because the menu root is switched off at the
  // end and its children with it.
  auto skins = NewRoot("Skins");
  // This is the order of the roulette dialog's own text: at level 4 it is 403, over the panel at
  // 401 and any buttons at 402. The dialog itself is passed on below, so BuildDialogs must have
  // run.
  const int dialogOrder = doc_.At("dialogs").At("roulette").Int("level", 1, 8) * kLevelOrders + 3;
  menu_->skins = H(BuildSkinContent(
      e_, {skins.get(), &tiles, menu_->rouletteMenu.get(), order + 2, dialogOrder}));
  roots_.push_back(skins);
  const Reader c = s.At("champions");
  c.Exactly({"first", "step", "perPage", "selected", "unselected", "textSize"});
  const Vec2 first = c.Vec2("first");
  const float step = c.FloatAbove("step", 0.0f, 720.0f);
  const int32_t perPage = c.Int("perPage", 1, 21);
  const std::string on = c.Text("selected"), off = c.Text("unselected");
  menu_->selectImage = {on, off};
  const float textSize = c.FloatAbove("textSize", 0.0f, 200.0f);
  GameObject& champs = Child(*root, "ChampButtons", {0.0f, 0.0f, -0.1f});
  menu_->skinChampTransform = champs.handle();
  for (int32_t k = 0; k < MainMenu::kSkinKinds; ++k) {
    // Button k stands in column k % perPage of page k / perPage; with 7 a page, button 9 is in
    // column 2 of page 1. The pages are -helpVector.x apart, in world units, as no scaled holder
    // is used here.
    const Vec3 at = World({first.x + step * static_cast<float>(k % perPage), first.y});
    const Vec3 local{at.x + static_cast<float>(k / perPage) * -MainMenu::helpVector.x, at.y, 0.0f};
    GameObject& b = Tappable(champs, "ChampItem", local, c, k == 0 ? on : off, order + 2);
    b.AddComponent<core::Index>().index.SetStored(k);
    // Children 0 and 1: the kind's picture in its chosen skin and the random choice's mark.
    AddSkinPicture(e_, b, k, order + 3);
    // A skin kind without a champion gives null here and gets the fixed label instead.
    const core::ChampionKind* kind = core::KindOfSkinKind(k);
    Label(b, "Label", {0.0f, -0.32f, -0.03f}, kind ? kind->label : "타일", textSize, style_.color,
          order + 5);
    menu_->champSkinRenderers.push_back(H(*b.GetComponent<engine::SpriteRenderer>()));
  }
  menu_->skinMenu = root->handle();
  root->SetActive(false);
  roots_.push_back(root);
}

void Builder::BuildMastery() {
  const Reader m = doc_.At("mastery");
  m.Exactly({"level", "title", "pointLabel", "pointAt", "perPage", "firstRowAt", "rowStep",
             "resetAt", "helpAt", "resetText", "helpText", "names", "fixedDescriptions"});
  const int level = m.Int("level", 1, 8);
  const int order = level * kLevelOrders;
  auto root = DialogRoot("MasteryMenu", level, m, "dialog_big");
  Label(*root, "Title", World(doc_.At("pagedButtons").Vec2("titleAt"), -0.05f), m.Text("title"),
        44.0f, style_.gold, order + 3);
  const Vec2 pointAt = m.Vec2("pointAt");
  auto& pointLabel = Label(*root, "PointLabel", World(pointAt - Vec2{20.0f, 0.0f}, -0.05f),
                           m.Text("pointLabel"), 26.0f, style_.dim, order + 3);
  pointLabel.align = engine::TextAlign::Right;
  auto& point =
      Label(*root, "PointText", World(pointAt, -0.05f), "0", 36.0f, style_.gold, order + 3);
  point.align = engine::TextAlign::Left;
  menu_->pointText = H<engine::TextBase>(point);

  // close, next, previous from the shared paged buttons; then reset and help.
  MainMenu::Animators arrows;
  // An empty page list gives just the three buttons and empty contents. In the end the buttons run
  // close, next, previous, reset, help and the animators next, previous, reset, help, so a
  // button's animator is one index lower than the button.
  GameObject& contents = PagedDialog(*root, level, {}, menu_->masteryButtons, arrows);
  menu_->masteryContents = contents.handle();
  for (const char* key : {"reset", "help"}) {
    const std::string k = key;
    GameObject& b = Tappable(*root, k == "reset" ? "Reset" : "Help", World(m.Vec2(k + "At"), -0.1f),
                             m, "dialog_button", order + 2);
    b.AddComponent<engine::Animator>().SetController(Controller("MenuButton"));
    Label(b, "Label", {0.0f, 0.0f, -0.01f}, m.Text(k + "Text"), style_.size, style_.color,
          order + 3);
    menu_->masteryButtons.push_back(b.handle());
    arrows.push_back(AnimatorOf(b));
  }
  menu_->masteryAnimators = arrows;
  const int32_t perPage = m.Int("perPage", 1, kMasteryIndexes);
  const Vec2 first = m.Vec2("firstRowAt");
  const float rowStep = m.FloatAbove("rowStep", 0.0f, 1280.0f);
  const auto names = m.Strings("names", kMasteryIndexes, kMasteryIndexes);
  const Reader fixed = m.At("fixedDescriptions");
  // Rounds up: with 5 rows a page, (13 + 4) / 5 gives 3 pages, holding 5, 5 and 3 rows.
  const int32_t pages = (kMasteryIndexes + perPage - 1) / perPage;
  // The pages are made first and in order because the rows find theirs by child index; anything
  // else added to the contents before them would shift the rows.
  for (int32_t p = 0; p < pages; ++p) Page(contents, p);
  for (int32_t i = 0; i < kMasteryIndexes; ++i) {
    GameObject& page = *contents.transform().GetChild(i / perPage);
    const float y = first.y + rowStep * static_cast<float>(i % perPage);
    GameObject& row = Child(page, "Mastery" + std::to_string(i), World({first.x, y}));
    AddSprite(row, "mastery_row", order + 2);
    AddSprite(Child(row, "Icon", {-2.75f, 0.0f, -0.01f}), "mastery_icon_" + std::to_string(i),
              order + 3);
    auto& name = Label(row, "Name", {-2.2f, 0.36f, -0.01f}, names[static_cast<size_t>(i)], 28.0f,
                       style_.gold, order + 3);
    name.align = engine::TextAlign::Left;
    const std::string fixedText =
        fixed.Has(std::to_string(i)) ? fixed.Text(std::to_string(i)) : std::string();
    // Exactly one source of text is allowed. Where Mastery::Description gives a text there must be
    // no fixed one, and where it gives none the file must supply it. Both empty or both filled
    // stops the game.
    if (meta::Mastery::Description(i, 0).empty() == fixedText.empty())
      fixed.Fail("index " + std::to_string(i) +
                 (fixedText.empty() ? " needs its fixed text" : " has a written description"));
    auto& desc = Label(row, "Description", {-0.6f, -0.2f, -0.01f}, fixedText, 19.0f, style_.color,
                       order + 3, 320.0f);
    desc.align = engine::TextAlign::Left;
    menu_->masteryDescTexts.push_back(H<engine::TextBase>(desc));
    const int32_t cap = meta::Mastery::kCaps[static_cast<size_t>(i)];
    auto& levelText =
        Label(row, "Level", {2.25f, 0.12f, -0.01f}, "0", 34.0f, style_.color, order + 3);
    menu_->masteryTexts.push_back(H<engine::TextBase>(levelText));
    Label(row, "Cap", {2.25f, -0.3f, -0.01f}, "/ " + std::to_string(cap), 20.0f, style_.dim,
          order + 3);
    for (const char* which : {"MasteryDown", "MasteryUp"}) {
      // The two buttons sit on either side of the level number at 2.25: down at 1.6, up at 2.9.
      // Both carry the same mastery index, so the object's name is what tells them apart.
      const bool up = std::string(which) == "MasteryUp";
      GameObject& b =
          Tappable(row, which, {up ? 2.9f : 1.6f, 0.0f, -0.05f}, m, "menu_small", order + 4);
      b.transform().SetLocalScale({0.75f, 0.75f, 1.0f});
      b.AddComponent<engine::Animator>().SetController(Controller("MenuButton"));
      b.AddComponent<core::Index>().index.SetStored(i);
      Label(b, "Label", {0.0f, 0.0f, -0.01f}, up ? "+" : "-", 44.0f, style_.color, order + 5);
    }
  }
  menu_->masteryPageText = H<engine::TextBase>(
      Label(*root, "MasteryPageText", World(doc_.At("pagedButtons").Vec2("pageTextAt"), -0.05f),
            "1/" + std::to_string(pages), style_.size, style_.dim, order + 3));
  menu_->masteryMenu = root->handle();
  root->SetActive(false);
  roots_.push_back(root);
}

void Builder::BuildTemplates() {
  const DraftTemplates& t = GetDraftTemplates(e_);
  menu_->champions = t.champions;
  menu_->champPick = t.championPick;
  menu_->champMenus = t.championMenus;
  auto holder = NewRoot("ChampionObject");
  auto& champions = holder->AddComponent<core::ChampionObject>();
  champions.hiddenTowers = t.hiddenTowers;
  // No earlier call is needed for the items, as ItemTemplates registers them when they are not
  // there yet.
  champions.items = ItemTemplates(e_);
  menu_->championObject = H(champions);
  roots_.push_back(holder);

  const engine::Config& config = e_.config();
  auto value = [&](const char* key) {
    // A missing key is reported while the menu is built, and thus already at start-up, not when a
    // link is first wanted.
    if (!config.Has(key))
      throw std::runtime_error(ContentPath("config.txt") + ": the main menu needs \"" +
                               std::string(key) + "\"");
    return config.Get(key);
  };
  menu_->url = value("links.storePage");
  menu_->ratingLink = value("links.rating");
  menu_->forumLink = value("links.forum");
  menu_->skinAdUnit = value("ads.unit.skin");
}

std::vector<std::shared_ptr<GameObject>> Builder::Build() {
  doc_.Exactly({"notes", "sprites", "controllers", "text", "background", "logo", "version", "coins",
                "sounds", "corner", "bar", "start", "dialogs", "pagedButtons", "help", "patch",
                "skinMenu", "mastery"});
  // Controllers and text style come first, since the methods below look both up while they make
  // buttons and labels.
  for (const Reader& c : doc_.At("controllers").Items(1))
    controllers_.push_back(engine::ControllerFromJson(c.json(), c.where()));
  const Reader text = doc_.At("text");
  text.Exactly({"color", "dim", "gold", "size"});
  style_ = {text.Color("color"), text.Color("dim"), text.Color("gold"),
            text.FloatAbove("size", 0.0f, 200.0f)};

  // The camera stands at z -10, in front of the fade at -9 and the dialogs from -8 to -1; the
  // screen root is at 0. Its mask leaves just the screen layer, which NewRoot gives to the roots.
  auto camera = NewRoot("Main Camera", -10.0f);
  auto& c = camera->AddComponent<engine::Camera>();
  c.pixelsPerUnit = kPixelsPerUnit;
  c.cullingMask = 1u << engine::kLayerScreen;
  roots_.push_back(camera);

  // The script is made early because the methods below write into its fields, yet it joins the
  // roots at the very end.
  auto script = NewRoot("MainMenu");
  menu_ = &script->AddComponent<MainMenu>();
  menu_->UICamera = H(c);

  auto screen = NewRoot("MenuScreen");
  roots_.push_back(screen);
  // BuildDialogs has to come before BuildSkinMenu, which uses the roulette dialog. The order of
  // these calls is also the order in which their roots are adopted.
  BuildScreen(*screen);
  BuildStart(*screen);
  BuildDialogs();
  BuildSkinMenu();
  BuildMastery();
  BuildTemplates();

  auto fade = NewRoot("Fade", -9.0f);
  AddSprite(*fade, "menu_fade", 9 * kLevelOrders);
  fade->AddComponent<engine::Animator>().SetController(Controller("Fade"));
  menu_->fadeAnimator = AnimatorOf(*fade);
  roots_.push_back(fade);
  // The script comes last: its Awake reads the scene above.
  roots_.push_back(script);
  return roots_;
}

}  // namespace

void RegisterMainMenu(engine::Engine& e) {
  RegisterMainMenuFrom(e, ContentPath(kFile));
}

void RegisterMainMenuFrom(engine::Engine& e, const std::string& path) {
  // The sprites go in first because the Builder asks the renderer for their sizes.
  AddSprites(e, path);
  const Reader doc = Reader::Open(path);
  // The roots of this build are not kept. A malformed entry or an unknown sprite, controller or
  // battle scene stops here, before the menu scene is registered.
  Builder(e, doc).Build();  // checks the file and the scene at start-up
  // The function holds its own copy of the reader, which therefore outlives this call. A new
  // Builder for each build gives new roots and a new MainMenu script.
  e.RegisterScene(kMainMenuScene, [doc](engine::Engine& en) {
    // Build returns its vector by value, so the loop keeps the roots after the temporary Builder
    // is gone. Adopting them in order brings the script in last.
    for (auto& root : Builder(en, doc).Build()) en.Adopt(root);
  });
}

}  // namespace content
