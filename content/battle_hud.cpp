// The battle HUD on the canvas (units: screen pixels): the bar with the level, enemy, gold,
// timer and dragon texts, the difficulty image, the sound button, the volume slider, the
// mastery icons, the five notice lines and the deal meter; and the floating-text templates
// that rise over the board.
#include <memory>
#include <string>
#include <vector>

#include "content/battle_areas.h"
#include "content/scene_parts.h"
#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/enums.h"
#include "core/text_sync.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/render.h"
#include "match/ingame_manager.h"
#include "match/notice_text.h"

namespace content::battle {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::table::Reader;
using parts::AddSprite;
using parts::Child;
using parts::H;
using parts::Screen;

// BuildNotices makes this many lines and ReadHud accepts no other number in the data, so changing
// it means changing battle.json too.
constexpr int kNoticeLines = 5;

struct TextSpec {
  Vec2 screen;
  float fontSize = 24.0f;
  Color color;
  std::string text;
};

// The result is filled by position, so the order here must stay that of TextSpec's fields.
TextSpec ReadText(const Reader& t) {
  t.Only({"screen", "fontSize", "color", "text"});
  return {t.Vec2("screen"), t.FloatAbove("fontSize"), t.Color("color"), t.String("text")};
}

// Shared by both lists of floating texts: a damage entry brings its own size and an empty text, a
// grade entry brings its text and a size of 0.
struct FloatingSpec {
  std::string name;
  float fontSize = 0.0f;  // 0: the common size
  Color color;
  std::string text;
};

// Holds plain values only, nothing that points back into the JSON document, so the builder that
// captures it can run for battle after battle once the reader is gone.
struct Layout {
  Vec2 barScreen;
  std::string barSprite;
  TextSpec levelText, enemyText, goldText, timerText, dragonCooldownText;
  // Two-player battles: "1P" or "2P", and each player's kills.
  TextSpec playerText, killTexts[2];
  Vec2 difficultyScreen;
  std::vector<std::string> difficultyImages;
  Vec2 soundButtonScreen;
  std::vector<std::string> onOffImages;
  Vec2 sliderScreen, sliderSize;
  Vec2 masteryScreen;
  float masteryStep = 0.0f;
  int32_t masteryCount = 0;
  std::string masterySprite;

  Vec2 noticeScreen;
  float noticeFontSize = 0.0f;
  Color noticeColor;
  float noticeFadeIn = 0.0f, noticeHold = 0.0f, noticeFadeOut = 0.0f;

  Vec2 dealScreen;
  float dealScale = 1.0f;
  int32_t dealRows = 0;
  float dealFontSize = 0.0f;
  Color dealNameColor, dealDamageColor;
  std::string dealBackground;
};

// `floatingStart` is used twice, for the height of the template's text child and for the first key
// of its clip; the two must agree or the text would jump when the clip begins.
struct FloatingLayout {
  std::vector<FloatingSpec> damageTexts, assignTexts;
  float floatingFontSize = 0.0f, floatingStart = 0.0f, floatingRise = 0.0f, floatingLength = 0.0f;
};

// Leaves `def.screen` unused: the caller has already placed the object. That is why the notice
// lines and the deal rows can pass an empty position.
engine::Text& AddText(GameObject& o, const TextSpec& def) {
  auto& t = o.AddComponent<engine::Text>();
  t.fontSize = def.fontSize;
  t.color = def.color;
  t.SetText(def.text);
  return t;
}

// The notice line's "Show" clip: fades in, holds, fades out and ends in `RemoveCall`.
std::shared_ptr<const engine::AnimatorController> NoticeController(const Layout& l) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "NoticeText";
  engine::AnimState show;
  show.name = "Show";
  // This is the moment the hold ends, not how long it lasts. A fade-in of 0.2, a hold of 1.5 and a
  // fade-out of 0.5 give alpha keys at 0, 0.2, 1.7 and 2.2.
  float hold = l.noticeFadeIn + l.noticeHold;
  show.length = hold + l.noticeFadeOut;
  show.tracks.push_back(
      {"",
       engine::AnimProperty::ColorA,
       {{0.0f, 0.0f}, {l.noticeFadeIn, 1.0f}, {hold, 1.0f}, {show.length, 0.0f}}});
  // Placed on the last key, where alpha has come back to 0, so the line is already invisible when
  // the call is made.
  show.events.push_back({show.length, "RemoveCall", {}});
  c->states = {show};
  return c;
}

// A floating text starts above its point (clear of the label of what it names), rises, fades
// and removes itself.
std::shared_ptr<const engine::AnimatorController> FloatingController(const FloatingLayout& l,
                                                                     const std::string& textPath) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "FloatingText";
  engine::AnimState rise;
  rise.name = "Float";
  rise.length = l.floatingLength;
  // The keys are absolute heights within the root, so the rise is added to the start: a start of
  // 0.5 and a rise of 1 move the child from 0.5 to 1.5.
  rise.tracks.push_back(
      {textPath,
       engine::AnimProperty::PositionY,
       {{0.0f, l.floatingStart}, {rise.length, l.floatingStart + l.floatingRise}}});
  // Fully opaque for the first 60% of the clip, so the text can be read before it fades: with a
  // length of 1 second it starts to fade at 0.6.
  rise.tracks.push_back({textPath,
                         engine::AnimProperty::ColorA,
                         {{0.0f, 1.0f}, {rise.length * 0.6f, 1.0f}, {rise.length, 0.0f}}});
  rise.events.push_back({rise.length, "SelfDestroy", {}});
  c->states = {rise};
  c->defaultState = "Float";
  return c;
}

// Floating texts show their text on the text mesh of child 0, which rises from above the point
// where the text was created (the clip moves the child, so the root stays where it was put).
void BuildFloatingTemplates(engine::Engine& e, const FloatingLayout& l, match::IngameManager& m) {
  // Templates join the manager's list in the order of the data, so a damage kind is known by its
  // position there; reordering the entries in battle.json changes which template a position means.
  for (const FloatingSpec& def : l.damageTexts) {
    auto t = engine::Engine::NewTemplate(def.name);
    t->AddComponent<engine::NetworkView>();
    t->AddComponent<core::AnimationEvent>();
    GameObject& text = Child(*t, "Text", {0.0f, l.floatingStart, 0.0f});
    auto& mesh = text.AddComponent<engine::TextMesh>();
    mesh.fontSize = def.fontSize;
    mesh.color = def.color;
    mesh.sortingOrder = 50;
    t->AddComponent<core::TextSync>().selfText = H(mesh);
    // The clip finds its target by the child's name, so this path must match the "Text" given to
    // the child above; a renamed child would neither rise nor fade.
    t->AddComponent<engine::Animator>().SetController(FloatingController(l, "Text"));
    e.RegisterTemplate(def.name, t);
    m.damageTexts.push_back(t->handle());
  }
  for (const FloatingSpec& def : l.assignTexts) {
    auto t = engine::Engine::NewTemplate(def.name);
    t->AddComponent<engine::NetworkView>();
    t->AddComponent<core::AnimationEvent>();
    auto& mesh = Child(*t, "Text", {0.0f, l.floatingStart, 0.0f}).AddComponent<engine::TextMesh>();
    mesh.fontSize = l.floatingFontSize;
    mesh.color = def.color;
    mesh.sortingOrder = 50;
    // A grade's wording is known in advance and goes into the template. The damage templates above
    // get none, as their text depends on the hit.
    mesh.SetText(def.text);
    t->AddComponent<core::TextSync>().selfText = H(mesh);
    t->AddComponent<engine::Animator>().SetController(FloatingController(l, "Text"));
    e.RegisterTemplate(def.name, t);
    m.assignTexts.push_back(t->handle());
  }
}

// All the lines start at the same place under one parent and share one controller, which is
// constant and therefore can serve several animators.
void BuildNotices(const Layout& l, GameObject& canvas, match::IngameManager& m) {
  GameObject& notices = Child(canvas, "Notices", Screen(l.noticeScreen));
  auto controller = NoticeController(l);
  for (int k = 0; k < kNoticeLines; ++k) {
    GameObject& line = Child(notices, "noticeText" + std::to_string(k), {10.0f, -180.0f, 0.0f});
    auto& text = AddText(line, {{}, l.noticeFontSize, l.noticeColor, ""});
    // Above the deal meter's 10 and 11, so a notice is not hidden where the two overlap.
    text.sortingOrder = 100;
    // Notices show while the battle is paused too (set-up pauses it and shows one).
    auto& animator = line.AddComponent<engine::Animator>();
    animator.unscaledTime = true;
    animator.SetController(controller);
    line.AddComponent<match::NoticeText>().selfText = H(text);
    // The three lists grow together, so index k names the text, the animator and the object of the
    // same line. A line added to one list must be added to all three.
    m.noticeTexts.push_back(H(text));
    m.noticeTextAnimators.push_back(H(animator));
    m.noticeTransforms.push_back(line.handle());
  }
}

void BuildDealMeter(const Layout& l, GameObject& canvas, match::IngameManager& m) {
  GameObject& panel = Child(canvas, "DealMeter", Screen(l.dealScreen));
  panel.transform().SetLocalScale({l.dealScale, l.dealScale, 1.0f});
  auto& meter = panel.AddComponent<core::DealMeter>();
  // The background's node is scaled to (375, 65 x rows + 100); its image hangs below the
  // node's origin so that it grows downward with the rows.
  GameObject& bg = Child(panel, "dealBG");
  // The size for no rows, 65 x 0 + 100 = 100, which fits the start of a battle, when every row is
  // still hidden.
  bg.transform().SetLocalScale({375.0f, 100.0f, 1.0f});
  // The offset is half of the 0.648 height scale, which puts the top edge of a centred image one
  // unit high on the node's origin. Scaling the node from 100 to 165 then moves only the bottom
  // edge, from -64.8 to about -106.9.
  GameObject& image = Child(bg, "dealBGImage", {0.0f, -0.324f, 0.0f});
  image.transform().SetLocalScale({1.0f, 0.648f, 1.0f});
  AddSprite(image, l.dealBackground, 10);
  meter.dealBG = bg.handle();
  for (int i = 0; i < l.dealRows; ++i) {
    // Rows go down from -51.3 by 42.1 each, so the second is at -93.4. The step matches the
    // background's growth per row, 65 x 0.648 = 42.12; change one and the rows drift out of the
    // panel.
    GameObject& row =
        Child(panel, "dealRow" + std::to_string(i), {-76.67f, -42.1f * (i + 1) - 9.2f, 0.0f});
    // Row i is named after champion index i. ReadHud limits the rows to kChampCount, which keeps
    // the index within the champions.
    auto& name = AddText(
        Child(row, "dealName", {-40.0f, 0.0f, 0.0f}),
        {{}, l.dealFontSize, l.dealNameColor, core::ChampionName(core::ChampionFromIndex(i))});
    name.sortingOrder = 11;
    auto& damage = AddText(Child(row, "dealText", {250.0f, 0.0f, 0.0f}),
                           {{}, l.dealFontSize, l.dealDamageColor, ""});
    // Aligned right so that numbers of different lengths end at the same x.
    damage.align = engine::TextAlign::Right;
    damage.sortingOrder = 11;
    row.SetActive(false);
    // Both lists are filled in row order, so index i is the damage text and the row object of
    // champion index i.
    meter.dealTexts.push_back(H(damage));
    meter.dealTransforms.push_back(row.handle());
  }
  m.dealMeterObject = H(meter);
}

// Builds the canvas from the layout and hands the manager a handle to each part it will change
// later. `m.multi` must be settled before this runs, as it decides which texts exist.
void BuildHud(const Layout& l, GameObject& canvas, match::IngameManager& m) {
  AddSprite(Child(canvas, "hudBar", Screen(l.barScreen)), l.barSprite, -10);
  auto text = [&](const char* name, const TextSpec& def) {
    auto& t = AddText(Child(canvas, name, Screen(def.screen)), def);
    return H(t);
  };
  m.levelText = text("levelText", l.levelText);
  m.enemyText = text("enemyText", l.enemyText);
  m.goldText = text("goldText", l.goldText);
  m.timerText = text("timerText", l.timerText);
  m.dragonCooldownText = text("dragonCooldownText", l.dragonCooldownText);
  // In a battle for one, these texts are not created and their handles are not set here.
  if (m.multi) {
    m.playerText = text("playerText", l.playerText);
    m.multiKillText = {text("killText1P", l.killTexts[0]), text("killText2P", l.killTexts[1])};
  }

  // Starts with image 0, which exists because ReadHud demands exactly two; the manager gets the
  // whole list for switching. The sound button below works the same way, its image 0 being "on".
  m.difficultyRenderer = H(AddSprite(
      Child(canvas, "difficultyRenderer", Screen(l.difficultyScreen)), l.difficultyImages[0]));
  m.difficultyImages = l.difficultyImages;
  m.soundButtonImage = H(
      AddSprite(Child(canvas, "soundButtonImage", Screen(l.soundButtonScreen)), l.onOffImages[0]));
  m.onOffImages = l.onOffImages;
  auto& slider =
      Child(canvas, "audioSlider", Screen(l.sliderScreen)).AddComponent<engine::Slider>();
  slider.size = l.sliderSize;
  slider.value = 1.0f;
  // The slider reports to the manager's object by method name, so renaming `ChangeVolume` there
  // without changing the string here would cut the volume control off.
  slider.onChangeTarget = m.gameObject().handle();
  slider.onChangeMethod = "ChangeVolume";
  m.audioSlider = H(slider);

  GameObject& icons = Child(canvas, "MasteryIcons", Screen(l.masteryScreen));
  auto& holder = icons.AddComponent<core::MasteryIcons>();
  // Icons are laid out from the holder's origin: a step of 40 puts them at 0, 40, 80 and so on. A
  // count of 0 is allowed and leaves a holder without icons, which the manager still receives.
  for (int i = 0; i < l.masteryCount; ++i)
    holder.icons.push_back(H(
        AddSprite(Child(icons, "masteryIcon" + std::to_string(i), {l.masteryStep * i, 0.0f, 0.0f}),
                  l.masterySprite)));
  m.masteryIcons = H(holder);

  BuildNotices(l, canvas, m);
  BuildDealMeter(l, canvas, m);
}

}  // namespace

// Reads three parts of the document, "hud", "notices" and "dealMeter", in full before it returns,
// so bad data fails at start-up and not in a battle. A new key must be listed in its section's
// `Only` call as well as read.
Area ReadHud(const Reader& doc) {
  Layout l;
  const Reader hud = doc.At("hud");
  hud.Only({"bar", "levelText", "enemyText", "goldText", "timerText", "dragonCooldownText",
            "difficulty", "soundButton", "audioSlider", "masteryIcons", "playerText", "killTexts"});
  const Reader bar = hud.At("bar");
  bar.Only({"screen", "sprite"});
  l.barScreen = bar.Vec2("screen");
  l.barSprite = bar.Text("sprite");
  l.levelText = ReadText(hud.At("levelText"));
  l.enemyText = ReadText(hud.At("enemyText"));
  l.goldText = ReadText(hud.At("goldText"));
  l.timerText = ReadText(hud.At("timerText"));
  l.dragonCooldownText = ReadText(hud.At("dragonCooldownText"));
  l.playerText = ReadText(hud.At("playerText"));
  // Order matters: the first entry becomes player 1's kill text and the second player 2's.
  const std::vector<Reader> kills = hud.At("killTexts").Items(2, 2);
  l.killTexts[0] = ReadText(kills[0]);
  l.killTexts[1] = ReadText(kills[1]);
  const Reader difficulty = hud.At("difficulty");
  difficulty.Only({"screen", "images"});
  l.difficultyScreen = difficulty.Vec2("screen");
  l.difficultyImages = difficulty.Strings("images", 2, 2);  // free, fixed placement
  const Reader sound = hud.At("soundButton");
  sound.Only({"screen", "images"});
  l.soundButtonScreen = sound.Vec2("screen");
  l.onOffImages = sound.Strings("images", 2, 2);  // on, off
  const Reader slider = hud.At("audioSlider");
  slider.Only({"screen", "size"});
  l.sliderScreen = slider.Vec2("screen");
  l.sliderSize = slider.Vec2("size");
  const Reader mastery = hud.At("masteryIcons");
  mastery.Only({"screen", "step", "count", "sprite"});
  l.masteryScreen = mastery.Vec2("screen");
  l.masteryStep = mastery.Float("step");
  l.masteryCount = mastery.Int("count", 0, 100);
  l.masterySprite = mastery.Text("sprite");

  const Reader notices = doc.At("notices");
  notices.Only({"screen", "fontSize", "color", "lines", "clip"});
  l.noticeScreen = notices.Vec2("screen");
  l.noticeFontSize = notices.FloatAbove("fontSize");
  l.noticeColor = notices.Color("color");
  // Called for its check alone and the result dropped: with equal lower and upper bounds just one
  // value passes.
  notices.Int("lines", kNoticeLines, kNoticeLines);  // the battle has exactly 5 notice lines
  const Reader clip = notices.At("clip");
  clip.Only({"fadeIn", "hold", "fadeOut"});
  // The fade-in and the hold may be 0, but the fade-out must be above 0. The clip thus has a
  // length, and its last key comes after the one before it.
  l.noticeFadeIn = clip.Float("fadeIn", 0.0f, 60.0f);
  l.noticeHold = clip.Float("hold", 0.0f, 60.0f);
  l.noticeFadeOut = clip.FloatAbove("fadeOut", 0.0f, 60.0f);

  const Reader deal = doc.At("dealMeter");
  deal.Only({"screen", "scale", "rows", "fontSize", "nameColor", "damageColor", "background"});
  l.dealScreen = deal.Vec2("screen");
  l.dealScale = deal.FloatAbove("scale");
  l.dealRows = deal.Int("rows", 1, core::kChampCount);  // one row per champion index
  l.dealFontSize = deal.FloatAbove("fontSize");
  l.dealNameColor = deal.Color("nameColor");
  l.dealDamageColor = deal.Color("damageColor");
  l.dealBackground = deal.Text("background");
  return [l = std::move(l)](Scene& s) { BuildHud(l, s.canvas, s.m); };
}

Area ReadFloatingTexts(const Reader& doc) {
  FloatingLayout l;
  // The kinds of damage: normal, critical, poison, card.
  for (const Reader& d : doc.At("damageTexts").Items(4)) {
    d.Only({"name", "fontSize", "color"});
    // The text stays empty, since `Only` above admits no "text" key for a damage entry.
    l.damageTexts.push_back({d.Text("name"), d.FloatAbove("fontSize"), d.Color("color"), ""});
  }
  // One per grade.
  for (const Reader& a : doc.At("assignTexts").Items(5, 5)) {
    a.Only({"name", "text", "color"});
    // The 0 stands for the common size: BuildFloatingTemplates gives these texts
    // `floatingFontSize` and does not look at the entry's own.
    l.assignTexts.push_back({a.Text("name"), 0.0f, a.Color("color"), a.String("text")});
  }
  const Reader f = doc.At("floatingText");
  f.Only({"fontSize", "start", "rise", "length"});
  l.floatingFontSize = f.FloatAbove("fontSize");
  l.floatingStart = f.Float("start");
  l.floatingRise = f.Float("rise");
  // Must be above 0, as the clip's fade key at 60% of the length and its end would otherwise fall
  // on the same moment as its start.
  l.floatingLength = f.FloatAbove("length", 0.0f, 60.0f);
  return [l = std::move(l)](Scene& s) { BuildFloatingTemplates(s.e, l, s.m); };
}

}  // namespace content::battle
