/*
 * Builds the skin panel's object tree from a JSON layout and the registered skin table.
 * BuildSkinPanel makes the menu and the roulette dialog, then calls BuildSkinContent, which
 * creates the SkinPanel component, the skin system and the tile rows inside them; after that it
 * adds sounds, champion buttons, menu buttons and the remaining dialogs. PanelBuilder makes the
 * repeated pieces and records their handles in the panel's lists, where position carries meaning.
 * Sorting orders are offsets from the layout's base order, so the parts must keep their relative
 * steps.
 */
#include "content/skin_panel.h"

#include <string>

#include "content/battle_ui.h"
#include "content/content.h"
#include "content/draft.h"
#include "content/scene_parts.h"
#include "content/skins.h"
#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/champion_kinds.h"
#include "core/skin_system.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "meta/skin_panel.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::table::Reader;
using parts::AddLabel;
using parts::AddSprite;
using parts::Child;
using parts::H;

constexpr const char* kFile = "skin_panel.json";
// BuildSkinPanel picks buttons out by position, so this count and the order of the file's list
// belong together.
constexpr size_t kButtons = 8;
constexpr Vec2 kTileSize{1.2f, 1.4f};
constexpr Vec2 kChampSize{1.15f, 1.15f};

struct Grid {
  Vec2 at, step;
  int columns = 5, perPage = 10;
  // The place of slot `n`: pages one screen width apart, `columns` a row.
  Vec3 Place(int n) const {
    // With 5 columns and 10 slots a page, slot 12 is page 1, place 2: column 2 of the top row, at
    // x = at.x + 2 * step.x + 7.2. Slot 7 is page 0, column 2, one step.y lower.
    const int page = n / perPage, inPage = n % perPage;
    return {at.x + step.x * static_cast<float>(inPage % columns) + 7.2f * static_cast<float>(page),
            at.y - step.y * static_cast<float>(inPage / columns), 0.0f};
  }
};

struct Button {
  std::string name, sprite, label;
  Vec2 at;
  float scale = 1.0f;
};

struct Layout {
  int order = 60;
  std::string title, defaultName, randomName, victoryName, maxSkin, help;
  Vec2 titleAt, coinAt, pageTextAt;
  Grid champions, tiles;
  float rowStep = 14.4f;
  Vec3 tilesStart;
  std::vector<Button> buttons;
  Vec2 adNoticeAt;
  std::string adNotice, rouletteTitle;
  Vec2 rouletteTitleAt, resultAt;
};

// With `rows` set the object must also hold "rowStep" and "start". They are only allowed here;
// Read takes their values itself.
Grid ReadGrid(const Reader& r, bool rows) {
  if (rows)
    r.Exactly({"at", "step", "columns", "perPage", "rowStep", "start"});
  else
    r.Exactly({"at", "step", "columns", "perPage"});
  Grid g;
  g.at = r.Vec2("at");
  g.step = r.Vec2("step");
  g.columns = r.Int("columns", 1, 10);
  // A page holds at least one full row, and because columns is 1 or more, neither divisor in Place
  // can be zero.
  g.perPage = r.Int("perPage", g.columns, 100);
  return g;
}

Layout Read() {
  const Reader doc = Reader::Open(ContentPath(kFile));
  doc.Exactly({"order", "title", "titleAt", "coinAt", "champions", "tiles", "pageTextAt",
               "defaultName", "randomName", "victoryName", "buttons", "adNotice", "roulette",
               "maxSkin", "help"});
  Layout l;
  l.order = doc.Int("order", 0, 1000);
  l.title = doc.Text("title");
  l.titleAt = doc.Vec2("titleAt");
  l.coinAt = doc.Vec2("coinAt");
  l.champions = ReadGrid(doc.At("champions"), false);
  const Reader tiles = doc.At("tiles");
  l.tiles = ReadGrid(tiles, true);
  l.rowStep = tiles.FloatAbove("rowStep", 0.0f, 100.0f);
  // Exactly three numbers are demanded, so the three indexed reads on the next line stay in range.
  const auto start = tiles.At("start").Items(3, 3);
  l.tilesStart = {start[0].Float(), start[1].Float(), start[2].Float()};
  l.pageTextAt = doc.Vec2("pageTextAt");
  l.defaultName = doc.Text("defaultName");
  l.randomName = doc.Text("randomName");
  l.victoryName = doc.Text("victoryName");
  // Exactly kButtons entries are required, which keeps the fixed indices used in BuildSkinPanel
  // valid.
  for (const Reader& b : doc.At("buttons").Items(kButtons, kButtons)) {
    b.Exactly({"name", "at", "sprite", "label", "scale"});
    l.buttons.push_back({b.Text("name"), b.Text("sprite"), b.Text("label"), b.Vec2("at"),
                         b.FloatAbove("scale", 0.0f, 10.0f)});
  }
  const Reader ad = doc.At("adNotice");
  ad.Exactly({"at", "text"});
  l.adNoticeAt = ad.Vec2("at");
  l.adNotice = ad.Text("text");
  const Reader r = doc.At("roulette");
  r.Exactly({"title", "titleAt", "resultAt"});
  l.rouletteTitle = r.Text("title");
  l.rouletteTitleAt = r.Vec2("titleAt");
  l.resultAt = r.Vec2("resultAt");
  l.maxSkin = doc.Text("maxSkin");
  l.help = doc.Text("help");
  return l;
}

// The advertisement notice: "Show" fades the text in, holds it and fades it out.
std::shared_ptr<const engine::AnimatorController> NoticeController() {
  // Built on the first call and shared by later ones; it is handed out as const because all users
  // see the same object.
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "SkinAdNotice";
    engine::AnimState show;
    show.name = "Show";
    show.length = 2.0f;
    // The pairs are time and alpha: full at 0.2, held to 1.6 and back to 0 at 2.0. The last key
    // matches the state's length, so a change to one needs a change to the other.
    show.tracks.push_back({"",
                           engine::AnimProperty::ColorA,
                           {{0.0f, 0.0f}, {0.2f, 1.0f}, {1.6f, 1.0f}, {2.0f, 0.0f}}});
    c->states.push_back(std::move(show));
    return std::shared_ptr<const engine::AnimatorController>(c);
  }();
  return controller;
}

Vec3 At(Vec2 p, float z = 0.0f) {
  return {p.x, p.y, z};
}

// The name on a kind's champion button.
std::string KindName(int32_t kind) {
  // The first champion with this skin kind gives the name. A kind that no champion has falls
  // through to the fixed label below.
  for (const core::ChampionKind& k : core::kChampionKinds)
    if (k.skinKind == kind) return k.name;
  return "타일";
}

// A dialog that a tap closes: a collider over the whole screen, its back and its texts.
GameObject& Dialog(GameObject& parent, const std::string& name, int order) {
  GameObject& d = Child(parent, name, {0.0f, 0.0f, -3.0f});
  d.AddComponent<engine::BoxCollider2D>().size = {7.2f, 12.8f};
  AddSprite(d, "skin_dialog_back", order);
  // Dialogs start hidden; the handles and pointers given out by BuildSkinPanel are the way to show
  // them later.
  d.SetActive(false);
  return d;
}

// Holds references to the layout, table, panel and system, so a builder must not outlive the
// function that made it. `order` serves the tiles, while the champion and menu buttons count from
// l.order.
struct PanelBuilder {
  engine::Engine& e;
  const Layout& l;
  const SkinTable& table;
  meta::SkinPanel& panel;
  core::SkinSystem& system;
  int order;  // the tiles' backs; their parts draw above

  // A tile of kind `kind` and skin index `index`; the default tile is owned from the start.
  GameObject& Tile(GameObject& parent, int32_t kind, int32_t index, const std::string& picture,
                   const std::string& name, bool owned, Vec3 at) {
    GameObject& t = Child(parent, "SkinItem", at);
    auto& item = t.AddComponent<core::SkinItem>();
    // A tile that is not owned stores -1 in place of its kind, though its index is stored either
    // way. Code that reads the kind of a locked tile must expect this.
    item.kind.SetStored(owned ? kind : -1);  // plain: masked when the tile is first shown
    item.indexValue.SetStored(index);
    t.AddComponent<engine::BoxCollider2D>().size = kTileSize;
    AddSprite(t, "skin_tile", order + 2);
    // Offset 5 draws the frame over the back (2), the picture (3) and the lock, mark and name (4).
    AddSprite(Child(t, "Frame", {0.0f, 0.0f, -0.01f}), "", order + 5);
    GameObject& lock = Child(t, "Lock", {0.0f, 0.0f, -0.03f});
    AddSprite(lock, "skin_lock", order + 4);
    // The lock shows exactly when the tile is not owned. The "Owned" mark below starts hidden even
    // on an owned tile.
    lock.SetActive(!owned);
    GameObject& mark = Child(t, "Owned", {0.42f, 0.52f, -0.02f});
    AddSprite(mark, "skin_owned", order + 4);
    mark.SetActive(false);
    GameObject& pic = Child(t, "Picture", {0.0f, 0.12f, -0.01f});
    AddSprite(pic, picture, order + 3).showLabel = false;
    AddLabel(Child(t, "Name", {0.0f, -0.52f, -0.02f}), name, 15.0f, order + 4);
    return t;
  }

  void Rows(GameObject& skinTransform) {
    for (int32_t k = 0; k < core::kSkinKinds; ++k) {
      const auto ks = static_cast<size_t>(k);
      // Rows are stacked downwards by kind: with a rowStep of 14.4, kind 2 sits at y = -28.8. The
      // handles are pushed in the same order, so a kind is also its row's index in skinTransforms,
      // given an empty list.
      GameObject& row = Child(skinTransform, "SkinRow" + std::to_string(k),
                              {0.0f, -l.rowStep * static_cast<float>(k), 0.0f});
      panel.skinTransforms.push_back(row.handle());
      const auto& pictures = table.tilePictures[ks];
      const auto& names = table.names[ks];
      // Slots: the default, the random choice, then the variants (the victory tile last).
      int slot = 0;
      // `names` leaves out the default skin while `pictures` starts with it. Three names therefore
      // make four tiles and need at least four pictures, as the indexing is unchecked.
      const int32_t tiles = static_cast<int32_t>(names.size()) + 1;
      for (int32_t i = 0; i < tiles; ++i) {
        const std::string name = i == 0 ? l.defaultName : names[static_cast<size_t>(i - 1)];
        Tile(row, k, i, pictures[static_cast<size_t>(i)], name, i == 0, l.tiles.Place(slot));
        // The default takes slot 0 and the step of 2 leaves slot 1 free for the random tile. With
        // three names the variants fill slots 2, 3 and 4, and `slot` ends at 5, the next free
        // place.
        slot += i == 0 ? 2 : 1;
      }
      // The random tile is the row's last child: the set-up counts the row's tiles by its
      // children.
      GameObject& random =
          Tile(row, k, core::kRandomSkin, "skin_random", l.randomName, true, l.tiles.Place(1));
      system.randomSkins.push_back(random.handle());
      // Index 0 belongs to the default tile, so a victoryIndex of 0 or less means that there is no
      // victory tile.
      if (k == meta::SkinPanel::kVictoryKind && table.victoryIndex > 0) {
        // The victory tile hangs under skinTransform and not under its row, which keeps it out of
        // the row's child count. It therefore has to add the row's own downward offset to its
        // place.
        GameObject& victory =
            Tile(skinTransform, k, table.victoryIndex,
                 pictures[static_cast<size_t>(table.victoryIndex)], l.victoryName, false,
                 l.tiles.Place(slot) + Vec3{0.0f, -l.rowStep * static_cast<float>(k), 0.0f});
        panel.victorySkinObj.push_back(victory.handle());
      }
    }
    // One data object per kind carries its names and preview prefabs. Both handles are pushed in
    // the same pass, so an index means the same kind in `skins` and `skinobjs`.
    for (size_t k = 0; k < table.names.size(); ++k) {
      GameObject& names = Child(skinTransform, "SkinName" + std::to_string(k));
      names.AddComponent<meta::SkinName>().skinNames = table.names[k];
      auto& previews = names.AddComponent<meta::SkinObject>();
      previews.skinPrefabs = table.previews[k];
      panel.skins.push_back(H(*names.GetComponent<meta::SkinName>()));
      panel.skinobjs.push_back(H(previews));
    }
  }

  void Champions(GameObject& champs) {
    for (int32_t k = 0; k < core::kSkinKinds; ++k) {
      GameObject& b = Child(champs, "ChampItem", l.champions.Place(k));
      b.AddComponent<core::Index>().index.SetStored(k);
      b.AddComponent<engine::BoxCollider2D>().size = kChampSize;
      // Kind 0 starts as the selected button. The frames are stored in kind order so that a kind
      // can find its own.
      auto& frame = AddSprite(b, k == 0 ? "skin_champ_selected" : "skin_champ_button", l.order + 2);
      panel.champSkinRenderers.push_back(H(frame));
      AddSkinPicture(e, b, k, l.order + 3);
      AddLabel(Child(b, "Name", {0.0f, -0.42f, -0.03f}), KindName(k), 15.0f, l.order + 5);
    }
    // Selected picture first, plain one second; these are the two names used for the frames above,
    // and they have to stay the same.
    panel.selectImage = {"skin_champ_selected", "skin_champ_button"};
  }

  GameObject& MenuButton(GameObject& parent, const Button& b) {
    GameObject& o = Child(parent, b.name, At(b.at, -0.1f));
    o.transform().SetLocalScale({b.scale, b.scale, 1.0f});
    AddSprite(o, b.sprite, l.order + 2);
    // The tap area is chosen by sprite name, so renaming the roulette button's sprite in the
    // layout would shrink its area from 3.0 by 0.9 to 1.6 by 0.7.
    o.AddComponent<engine::BoxCollider2D>().size =
        b.sprite == "skin_roulette_button" ? Vec2{3.0f, 0.9f} : Vec2{1.6f, 0.7f};
    // BuildSkinPanel fetches this animator again and dereferences it without a check, so a menu
    // button must have one.
    o.AddComponent<engine::Animator>().SetController(MenuButtonController());
    AddLabel(Child(o, "Label", {0.0f, 0.0f, -0.01f}), b.label, 26.0f, l.order + 3);
    return o;
  }
};

}  // namespace

// Gives a button two pictures of a skin kind: a "Body" copied from the kind's first champion part
// and a hidden "Random" one. The copy holds sprites and names but not the source's positions or
// scales.
void AddSkinPicture(engine::Engine& e, GameObject& button, int32_t kind, int order) {
  const SkinTable& table = RegisterSkins(e);
  // Checked before anything is added to the button, because the kind indexes table.parts below.
  if (kind < 0 || kind >= core::kSkinKinds)
    throw std::runtime_error("a skin picture for skin kind " + std::to_string(kind));
  // An animator that the caller has already put on the button is kept, so there is never a second
  // one from here.
  if (!button.GetComponent<engine::Animator>()) button.AddComponent<engine::Animator>();
  // The body: the default variant's picture tree, at the button's size.
  GameObject& body = Child(button, "Body", {0.0f, 0.1f, -0.01f});
  const float scale = kind == core::kTileSkinKind ? 0.8f : 0.95f;
  body.transform().SetLocalScale({scale, scale, 1.0f});
  // The first entry of championParts is used unchecked, so each kind needs at least one part with
  // a picture tree.
  const GameObject* image = table.parts[static_cast<size_t>(kind)].championParts[0].image.get();
  // Two levels are copied: the image's children and their children. Inner parts draw one order
  // above the part that holds them, and anything deeper is left out.
  for (GameObject* part : image->transform().children()) {
    GameObject& to = Child(body, part->name());
    const auto* r = part->GetComponent<engine::SpriteRenderer>();
    // A part without a renderer still gets an object, so the copied tree keeps the names and
    // nesting of its source.
    AddSprite(to, r ? r->sprite : "", order).showLabel = false;
    for (GameObject* inner : part->transform().children()) {
      const auto* ir = inner->GetComponent<engine::SpriteRenderer>();
      AddSprite(Child(to, inner->name()), ir ? ir->sprite : "", order + 1);
    }
  }
  // The tile kind's button shows the preview tile alone.
  if (kind == core::kTileSkinKind)
    for (int i = 1; i < body.transform().childCount(); ++i)
      body.transform().GetChild(i)->SetActive(false);
  GameObject& random = Child(button, "Random", {0.0f, 0.05f, -0.02f});
  AddSprite(random, "skin_random", order);
  random.SetActive(false);
}

// Creates the panel component and fills what depends on the skin table, inside objects that the
// caller supplies. The menu handle, sounds, coin and page texts, champion buttons and the other
// dialogs are left for the caller to set, as BuildSkinPanel does.
meta::SkinPanel& BuildSkinContent(engine::Engine& e, const SkinShell& shell) {
  const Layout l = Read();
  const SkinTable& table = RegisterSkins(e);
  auto& panel = shell.holder->AddComponent<meta::SkinPanel>();
  GameObject& systemObject = Child(*shell.holder, "SkinSystem");
  auto& system = AddSkinSystem(e, systemObject);  // the table is registered above
  // The panel gets its skin system before the tiles are built; Rows also adds the random tiles to
  // that same system.
  panel.skinSystem = H(system);
  panel.maxSkinCount = table.maxSkinCount;
  panel.skinSelectImage = "skin_select_frame";
  panel.previewOrder = shell.dialogOrder + 2;
  PanelBuilder b{e, l, table, panel, system, shell.order};
  // The builder refers to the local layout, which is fine because it is finished with before this
  // function returns.
  b.Rows(*shell.tiles);
  panel.skinTransform = shell.tiles->handle();
  // The result label belongs to the roulette dialog and draws at dialogOrder, above the dialog's
  // back in BuildSkinPanel's set-up.
  panel.resultText =
      H<engine::TextBase>(AddLabel(Child(*shell.rouletteMenu, "ResultText", At(l.resultAt, -0.01f)),
                                   "", 36.0f, shell.dialogOrder));
  panel.rouletteMenu = shell.rouletteMenu->handle();
  return panel;
}

// Builds the whole panel under `parent` and returns plain pointers to its main objects. They do
// not own anything, so they are of use only while the scene objects live.
SkinPanelObjects BuildSkinPanel(engine::Engine& e, GameObject& parent) {
  const Layout l = Read();
  SkinPanelObjects out;
  GameObject& root = Child(parent, "SkinPanel");
  // The skin menu and the roulette's result, which the skin content goes into.
  GameObject& menu = Child(root, "SkinMenu", {0.0f, 0.0f, -2.0f});
  // The menu is built while inactive and is left that way for the caller to open.
  menu.SetActive(false);
  out.skinMenu = &menu;
  // Dialogs must cover the menu. With an order of 60 the tile frames reach 67, while the dialogs'
  // backs draw at 80 and their texts at 81.
  const int top = l.order + 20;
  GameObject& roulette = Dialog(root, "RouletteMenu", top);
  AddLabel(Child(roulette, "RouletteTitle", At(l.rouletteTitleAt, -0.01f)), l.rouletteTitle, 40.0f,
           top + 1);
  out.rouletteMenu = &roulette;
  GameObject& tiles = Child(menu, "SkinTransform", l.tilesStart);
  // The tile parent and the roulette dialog have to exist by now, since the content is built into
  // them. The rest of this function then completes the returned panel.
  auto& panel = BuildSkinContent(e, {&root, &tiles, &roulette, l.order + 2, top + 1});
  out.panel = &panel;
  panel.skinMenu = menu.handle();

  // The hidden-champion templates, for their tiles.
  GameObject& holder = Child(root, "ChampionObject");
  auto& champions = holder.AddComponent<core::ChampionObject>();
  champions.hiddenTowers = GetDraftTemplates(e).hiddenTowers;
  panel.championObject = H(champions);

  // The sounds of the panel (the menu may hand in its own).
  GameObject& sounds = Child(root, "SkinSounds");
  // The clip's name also names the child object, and the caller gets a handle to the new source.
  const auto sound = [&](const char* clip) {
    auto& s = Child(sounds, clip).AddComponent<engine::AudioSource>();
    s.clip = clip;
    return H(s);
  };
  panel.buttonSound = sound("button");
  panel.successSound = sound("success");
  panel.failSound = sound("fail");

  // The skin menu's own parts.
  AddSprite(Child(menu, "SkinMenuBack", {0.0f, 0.0f, 0.1f}), "skin_menu_back", l.order);
  AddLabel(Child(menu, "SkinTitle", At(l.titleAt)), l.title, 44.0f, l.order + 2);
  // The coin goes 0.45 left of coinAt and its amount 0.1 right of it, so moving that one point in
  // the layout moves both.
  AddSprite(Child(menu, "ShopCoin", At(l.coinAt - Vec2{0.45f, 0.0f})), "skin_coin", l.order + 2);
  panel.shopCoinText = H<engine::TextBase>(AddLabel(
      Child(menu, "ShopCoinText", At(l.coinAt + Vec2{0.1f, 0.0f})), "0", 32.0f, l.order + 2));
  panel.skinPageText = H<engine::TextBase>(
      AddLabel(Child(menu, "SkinPageText", At(l.pageTextAt)), "1/1", 28.0f, l.order + 2));

  // A second builder for the menu's own parts. It takes the system from panel.skinSystem, so it
  // can be made only after BuildSkinContent has set that handle.
  PanelBuilder b{e, l, RegisterSkins(e), panel, *panel.skinSystem, l.order + 2};
  GameObject& champs = Child(menu, "SkinChampTransform", {0.0f, 0.0f, -0.2f});
  b.Champions(champs);
  panel.skinChampTransform = champs.handle();

  // Buttons are made in file order and their roles follow from position: 1 is the roulette button,
  // 2 to 6 are the page buttons, and 7 supplies the first menu animation. Reordering the file's
  // list would swap these roles.
  for (size_t i = 0; i < kButtons; ++i) {
    GameObject& button = b.MenuButton(menu, l.buttons[i]);
    out.skinMenuButtons.push_back(&button);
    if (i >= 2 && i <= 6)
      panel.skinPageButtons.push_back(H(*button.GetComponent<engine::Animator>()));
  }
  panel.rouletteButtonAnimator = H(*out.skinMenuButtons[1]->GetComponent<engine::Animator>());
  // Order matters in this list too: the last button's animator comes first and the notice's is
  // added second, further down.
  out.skinMenuAnims.push_back(out.skinMenuButtons[7]->GetComponent<engine::Animator>());
  GameObject& notice = Child(menu, "SkinAdNotice", At(l.adNoticeAt, -0.1f));
  auto& noticeText = AddLabel(notice, l.adNotice, 24.0f, l.order + 3);
  // Alpha 0 keeps the notice unseen before it is played, and it equals the value at which the
  // "Show" track starts and ends.
  noticeText.color = {1.0f, 1.0f, 1.0f, 0.0f};
  auto& noticeAnimator = notice.AddComponent<engine::Animator>();
  noticeAnimator.SetController(NoticeController());
  out.skinMenuAnims.push_back(&noticeAnimator);

  // The other dialogs.
  GameObject& max = Dialog(root, "MaxSkinMenu", top);
  AddLabel(Child(max, "MaxSkinText", {0.0f, 0.0f, -0.01f}), l.maxSkin, 32.0f, top + 1);
  panel.maxSkinMenu = max.handle();
  out.maxSkinMenu = &max;
  GameObject& help = Dialog(root, "SkinHelp", top);
  auto& helpText =
      AddLabel(Child(help, "SkinHelpText", {0.0f, 0.0f, -0.01f}), l.help, 28.0f, top + 1);
  // The help text gets a box 5.4 wide, which leaves a margin inside the 7.2 wide dialog.
  helpText.boxSize = {5.4f, 5.0f};
  panel.skinHelp = help.handle();
  out.skinHelp = &help;
  return out;
}

}  // namespace content
