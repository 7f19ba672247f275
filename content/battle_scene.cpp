// The battle scene builder. The layout, colours, sounds and the stages with their rule flags
// are data (content/battle.json, whose "layout" entry describes the screen); this file turns
// them into the scene: the battle manager first (so that it registers itself before any other
// object of the scene runs), the two cameras, the board with its slots and highlights, the
// waiting places, the enemies' path, the HUD canvas with its texts, notice lines, deal meter,
// sound button, volume slider and mastery icons, the battle sounds, and the floating-text
// templates.
#include "content/battle_scene.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "content/battle_ui.h"
#include "content/content.h"
#include "content/draft.h"
#include "content/info_panel.h"
#include "content/levels/level_tables.h"
#include "content/projectiles.h"
#include "content/scene_parts.h"
#include "core/battle_holders.h"
#include "core/board_pieces.h"
#include "core/enums.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/network.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "match/ingame_manager.h"
#include "match/notice_text.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vec2;
using engine::Vec3;
using json = nlohmann::json;
using parts::AddSprite;
using parts::Child;
using parts::Screen;

constexpr const char* kFile = "battle.json";
constexpr int kAttackSounds = 15;
constexpr int kNoticeLines = 5;

[[noreturn]] void Fail(const std::string& entry, const std::string& what) {
  engine::table::Fail(ContentPath(kFile) + ": " + entry, what);
}

// ---- reading the data file ----

const json& Need(const json& j, const std::string& key, const std::string& where) {
  if (!j.is_object() || !j.contains(key)) Fail(where, "missing \"" + key + "\"");
  return j.at(key);
}

float ReadFloat(const json& j, const std::string& key, const std::string& where) {
  const json& v = Need(j, key, where);
  if (!v.is_number()) Fail(where + "." + key, "must be a number");
  return v.get<float>();
}

int32_t ReadInt(const json& j, const std::string& key, const std::string& where) {
  const json& v = Need(j, key, where);
  if (!v.is_number_integer()) Fail(where + "." + key, "must be an integer");
  return v.get<int32_t>();
}

bool ReadBool(const json& j, const std::string& key, const std::string& where) {
  const json& v = Need(j, key, where);
  if (!v.is_boolean()) Fail(where + "." + key, "must be true or false");
  return v.get<bool>();
}

std::string AsString(const json& v, const std::string& where) {
  if (!v.is_string()) Fail(where, "must be a string");
  return v.get<std::string>();
}

std::string ReadString(const json& j, const std::string& key, const std::string& where) {
  return AsString(Need(j, key, where), where + "." + key);
}

Vec2 AsVec2(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    Fail(where, "must be [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

Vec2 ReadVec2(const json& j, const std::string& key, const std::string& where) {
  return AsVec2(Need(j, key, where), where + "." + key);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" or "#rrggbbaa".
Color AsColor(const json& v, const std::string& where) {
  std::string s = AsString(v, where);
  if (s.size() != 7 && s.size() != 9) Fail(where, "must be #rrggbb or #rrggbbaa");
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (s[0] != '#' || hi < 0 || lo < 0) Fail(where, "must be #rrggbb or #rrggbbaa");
    c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {c[0], c[1], c[2], c[3]};
}

Color ReadColor(const json& j, const std::string& key, const std::string& where) {
  return AsColor(Need(j, key, where), where + "." + key);
}

const json& ReadArray(const json& j, const std::string& key, const std::string& where) {
  const json& v = Need(j, key, where);
  if (!v.is_array()) Fail(where + "." + key, "must be a list");
  return v;
}

std::vector<std::string> ReadStrings(const json& j, const std::string& key,
                                     const std::string& where) {
  std::vector<std::string> out;
  const json& a = ReadArray(j, key, where);
  for (size_t i = 0; i < a.size(); ++i)
    out.push_back(AsString(a[i], where + "." + key + "[" + std::to_string(i) + "]"));
  return out;
}

std::vector<Color> ReadColors(const json& j, const std::string& key, const std::string& where) {
  std::vector<Color> out;
  const json& a = ReadArray(j, key, where);
  for (size_t i = 0; i < a.size(); ++i)
    out.push_back(AsColor(a[i], where + "." + key + "[" + std::to_string(i) + "]"));
  return out;
}

std::string At(const std::string& where, size_t i) {
  return where + "[" + std::to_string(i) + "]";
}

core::Look ParseLook(const std::string& s, const std::string& where) {
  if (s == "Left") return core::Look::Left;
  if (s == "Right") return core::Look::Right;
  Fail(where, "must be \"Left\" or \"Right\"");
}

core::Direction ParseDirection(const std::string& s, const std::string& where) {
  if (s == "Top") return core::Direction::Top;
  if (s == "Bottom") return core::Direction::Bottom;
  if (s == "Left") return core::Direction::Left;
  if (s == "Right") return core::Direction::Right;
  Fail(where, "must be \"Top\", \"Bottom\", \"Left\" or \"Right\"");
}

struct TextSpec {
  Vec2 screen;
  float fontSize = 24.0f;
  Color color;
  std::string text;
};

TextSpec ReadText(const json& j, const std::string& key, const std::string& where) {
  const json& t = Need(j, key, where);
  std::string w = where + "." + key;
  return {ReadVec2(t, "screen", w), ReadFloat(t, "fontSize", w), ReadColor(t, "color", w),
          ReadString(t, "text", w)};
}

struct SoundSpec {
  std::string clip;
  float volume = 1.0f;
};

SoundSpec ReadSound(const json& j, const std::string& key, const std::string& where) {
  const json& s = Need(j, key, where);
  std::string w = where + "." + key;
  return {ReadString(s, "clip", w), ReadFloat(s, "volume", w)};
}

struct FloatingSpec {
  std::string name;
  float fontSize = 0.0f;  // 0: the common size
  Color color;
  std::string text;
};

// The whole layout, read and checked once at start-up.
struct Layout {
  std::vector<BattleRules> stages;
  Vec2 boardCameraPosition;
  float boardPixelsPerUnit = 80.0f;
  Color boardBackground;
  Vec2 screenCameraPosition;
  float screenPixelsPerUnit = 80.0f;

  struct SlotSpec {
    Vec2 position;
    int32_t top, bottom, left, right;
  };
  std::vector<SlotSpec> slots;
  std::string slotSprite, highlightSprite;
  std::vector<Vec2> waiting;
  std::string waitingSprite;
  Vec2 spawn, jungleSpawn;

  struct PathSpec {
    Vec2 position;
    core::Look look;
    core::Direction direction;
  };
  std::vector<PathSpec> path;
  Vec2 pathPointSize;
  std::string laneSprite;

  Vec2 barScreen;
  std::string barSprite;
  TextSpec levelText, enemyText, goldText, timerText, dragonCooldownText;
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

  std::vector<FloatingSpec> damageTexts, assignTexts;
  float floatingFontSize = 0.0f, floatingRise = 0.0f, floatingLength = 0.0f;

  SoundSpec attackSound;
  std::vector<std::pair<std::string, SoundSpec>> namedSounds;  // in their fixed order
  std::vector<std::string> championSounds;                     // "" where a kind has none
  float championVolume = 1.0f;
  std::vector<std::string> jungleSounds;
  float jungleVolume = 1.0f;

  std::vector<Color> decoColors, rankColor;
};

BattleRules ReadStage(const json& s, const std::string& w) {
  BattleRules r;
  r.scene = ReadString(s, "scene", w);
  r.stage = ReadInt(s, "stage", w);
  r.startLevel = ReadInt(s, "startLevel", w);
  r.randomCard = ReadBool(s, "randomCard", w);
  r.reverageRule = ReadBool(s, "reverageRule", w);
  r.jungleBoxRule = ReadBool(s, "jungleBoxRule", w);
  r.multi = ReadBool(s, "multi", w);
  if (r.scene != "Ingame" + std::to_string(r.stage))
    Fail(w + ".scene", "must be \"Ingame\" followed by the stage number");
  return r;
}

void ReadBoard(const json& doc, Layout& l) {
  const json& slots = ReadArray(doc, "slots", "battle");
  if (slots.empty()) Fail("slots", "the board needs at least one slot");
  const int32_t n = static_cast<int32_t>(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    std::string w = At("slots", i);
    Layout::SlotSpec s{ReadVec2(slots[i], "position", w), ReadInt(slots[i], "top", w),
                       ReadInt(slots[i], "bottom", w), ReadInt(slots[i], "left", w),
                       ReadInt(slots[i], "right", w)};
    for (int32_t v : {s.top, s.bottom, s.left, s.right})
      if (v < -1 || v >= n || v == static_cast<int32_t>(i))
        Fail(w, "a neighbour index must be -1 or another slot's index");
    l.slots.push_back(s);
  }
  l.slotSprite = ReadString(doc, "slotSprite", "battle");
  l.highlightSprite = ReadString(doc, "highlightSprite", "battle");
  const json& waiting = ReadArray(doc, "waiting", "battle");
  if (waiting.empty()) Fail("waiting", "the waiting area needs at least one place");
  for (size_t i = 0; i < waiting.size(); ++i)
    l.waiting.push_back(AsVec2(waiting[i], At("waiting", i)));
  l.waitingSprite = ReadString(doc, "waitingSprite", "battle");
  l.spawn = ReadVec2(doc, "spawn", "battle");
  l.jungleSpawn = ReadVec2(doc, "jungleSpawn", "battle");
  const json& path = ReadArray(doc, "path", "battle");
  if (path.size() < 3) Fail("path", "needs the entry point and at least two loop points");
  for (size_t i = 0; i < path.size(); ++i) {
    std::string w = At("path", i);
    l.path.push_back({ReadVec2(path[i], "position", w),
                      ParseLook(ReadString(path[i], "look", w), w + ".look"),
                      ParseDirection(ReadString(path[i], "direction", w), w + ".direction")});
  }
  l.pathPointSize = ReadVec2(doc, "pathPointSize", "battle");
  l.laneSprite = ReadString(doc, "laneSprite", "battle");
}

void ReadHud(const json& doc, Layout& l) {
  const json& hud = Need(doc, "hud", "battle");
  const json& bar = Need(hud, "bar", "hud");
  l.barScreen = ReadVec2(bar, "screen", "hud.bar");
  l.barSprite = ReadString(bar, "sprite", "hud.bar");
  l.levelText = ReadText(hud, "levelText", "hud");
  l.enemyText = ReadText(hud, "enemyText", "hud");
  l.goldText = ReadText(hud, "goldText", "hud");
  l.timerText = ReadText(hud, "timerText", "hud");
  l.dragonCooldownText = ReadText(hud, "dragonCooldownText", "hud");
  const json& difficulty = Need(hud, "difficulty", "hud");
  l.difficultyScreen = ReadVec2(difficulty, "screen", "hud.difficulty");
  l.difficultyImages = ReadStrings(difficulty, "images", "hud.difficulty");
  if (l.difficultyImages.size() != 2) Fail("hud.difficulty.images", "needs exactly 2 sprites");
  const json& sound = Need(hud, "soundButton", "hud");
  l.soundButtonScreen = ReadVec2(sound, "screen", "hud.soundButton");
  l.onOffImages = ReadStrings(sound, "images", "hud.soundButton");
  if (l.onOffImages.size() != 2) Fail("hud.soundButton.images", "needs exactly 2 sprites");
  const json& slider = Need(hud, "audioSlider", "hud");
  l.sliderScreen = ReadVec2(slider, "screen", "hud.audioSlider");
  l.sliderSize = ReadVec2(slider, "size", "hud.audioSlider");
  const json& mastery = Need(hud, "masteryIcons", "hud");
  l.masteryScreen = ReadVec2(mastery, "screen", "hud.masteryIcons");
  l.masteryStep = ReadFloat(mastery, "step", "hud.masteryIcons");
  l.masteryCount = ReadInt(mastery, "count", "hud.masteryIcons");
  l.masterySprite = ReadString(mastery, "sprite", "hud.masteryIcons");

  const json& notices = Need(doc, "notices", "battle");
  l.noticeScreen = ReadVec2(notices, "screen", "notices");
  l.noticeFontSize = ReadFloat(notices, "fontSize", "notices");
  l.noticeColor = ReadColor(notices, "color", "notices");
  if (ReadInt(notices, "lines", "notices") != kNoticeLines)
    Fail("notices.lines", "the battle has exactly 5 notice lines");
  const json& clip = Need(notices, "clip", "notices");
  l.noticeFadeIn = ReadFloat(clip, "fadeIn", "notices.clip");
  l.noticeHold = ReadFloat(clip, "hold", "notices.clip");
  l.noticeFadeOut = ReadFloat(clip, "fadeOut", "notices.clip");
  if (l.noticeFadeIn < 0 || l.noticeHold < 0 || l.noticeFadeOut <= 0)
    Fail("notices.clip", "times must be 0 or more, fadeOut above 0");

  const json& deal = Need(doc, "dealMeter", "battle");
  l.dealScreen = ReadVec2(deal, "screen", "dealMeter");
  l.dealScale = ReadFloat(deal, "scale", "dealMeter");
  l.dealRows = ReadInt(deal, "rows", "dealMeter");
  if (l.dealRows < 1 || l.dealRows > core::kChampCount)
    Fail("dealMeter.rows", "one row per champion index, at most 26");
  l.dealFontSize = ReadFloat(deal, "fontSize", "dealMeter");
  l.dealNameColor = ReadColor(deal, "nameColor", "dealMeter");
  l.dealDamageColor = ReadColor(deal, "damageColor", "dealMeter");
  l.dealBackground = ReadString(deal, "background", "dealMeter");
}

void ReadFloating(const json& doc, Layout& l) {
  const json& damage = ReadArray(doc, "damageTexts", "battle");
  if (damage.size() < 4) Fail("damageTexts", "needs the 4 kinds: normal, critical, poison, card");
  for (size_t i = 0; i < damage.size(); ++i) {
    std::string w = At("damageTexts", i);
    l.damageTexts.push_back({ReadString(damage[i], "name", w), ReadFloat(damage[i], "fontSize", w),
                             ReadColor(damage[i], "color", w), ""});
  }
  const json& assign = ReadArray(doc, "assignTexts", "battle");
  if (assign.size() != 5) Fail("assignTexts", "needs one per grade, 5");
  for (size_t i = 0; i < assign.size(); ++i) {
    std::string w = At("assignTexts", i);
    l.assignTexts.push_back({ReadString(assign[i], "name", w), 0.0f,
                             ReadColor(assign[i], "color", w), ReadString(assign[i], "text", w)});
  }
  const json& f = Need(doc, "floatingText", "battle");
  l.floatingFontSize = ReadFloat(f, "fontSize", "floatingText");
  l.floatingRise = ReadFloat(f, "rise", "floatingText");
  l.floatingLength = ReadFloat(f, "length", "floatingText");
  if (l.floatingLength <= 0) Fail("floatingText.length", "must be above 0");
}

void ReadSounds(const json& doc, Layout& l) {
  const json& sounds = Need(doc, "sounds", "battle");
  const json& attack = Need(sounds, "attackSounds", "sounds");
  if (ReadInt(attack, "count", "sounds.attackSounds") != kAttackSounds)
    Fail("sounds.attackSounds.count", "the battle plays exactly 15 attack sounds in turn");
  l.attackSound = {ReadString(attack, "clip", "sounds.attackSounds"),
                   ReadFloat(attack, "volume", "sounds.attackSounds")};
  for (const char* name : {"buySound", "buttonSound", "failSound", "clockSound", "successSound",
                           "sellSound", "gameoverSound", "roundStartSound", "dieSound", "coinSound",
                           "crystalSound", "lootSound", "dropSound"})
    l.namedSounds.emplace_back(name, ReadSound(sounds, name, "sounds"));
  const json& voices = ReadArray(sounds, "championSounds", "sounds");
  if (voices.size() != static_cast<size_t>(core::kChampCount))
    Fail("sounds.championSounds", "needs one entry (a clip or null) per champion index, 26");
  for (size_t i = 0; i < voices.size(); ++i)
    l.championSounds.push_back(
        voices[i].is_null() ? std::string() : AsString(voices[i], At("sounds.championSounds", i)));
  l.championVolume = ReadFloat(sounds, "championVolume", "sounds");
  l.jungleSounds = ReadStrings(sounds, "jungleSounds", "sounds");
  l.jungleVolume = ReadFloat(sounds, "jungleVolume", "sounds");
}

Layout ReadLayout() {
  json doc = engine::table::ReadObject(ContentPath(kFile));
  Layout l;
  const json& stages = ReadArray(doc, "stages", "battle");
  for (size_t i = 0; i < stages.size(); ++i)
    l.stages.push_back(ReadStage(stages[i], At("stages", i)));
  const json& board = Need(doc, "boardCamera", "battle");
  l.boardCameraPosition = ReadVec2(board, "position", "boardCamera");
  l.boardPixelsPerUnit = ReadFloat(board, "pixelsPerUnit", "boardCamera");
  l.boardBackground = ReadColor(board, "background", "boardCamera");
  const json& screen = Need(doc, "screenCamera", "battle");
  l.screenCameraPosition = ReadVec2(screen, "position", "screenCamera");
  l.screenPixelsPerUnit = ReadFloat(screen, "pixelsPerUnit", "screenCamera");
  if (l.boardPixelsPerUnit <= 0 || l.screenPixelsPerUnit <= 0)
    Fail("pixelsPerUnit", "must be above 0");
  ReadBoard(doc, l);
  ReadHud(doc, l);
  ReadFloating(doc, l);
  ReadSounds(doc, l);
  l.decoColors = ReadColors(doc, "decoColors", "battle");
  l.rankColor = ReadColors(doc, "rankColor", "battle");
  return l;
}

// ---- building ----

std::shared_ptr<GameObject> NewObject(std::string name, int layer = engine::kLayerBoard) {
  auto o = std::make_shared<GameObject>(std::move(name));
  o->SetLayer(layer);
  return o;
}

template <class T>
Handle<T> H(T& c) {
  return Handle<T>(&c);
}

engine::Text& AddText(GameObject& o, const TextSpec& def) {
  auto& t = o.AddComponent<engine::Text>();
  t.fontSize = def.fontSize;
  t.color = def.color;
  t.SetText(def.text);
  return t;
}

engine::AudioSource& AddSound(GameObject& o, const SoundSpec& def) {
  auto& s = o.AddComponent<engine::AudioSource>();
  s.clip = def.clip;
  s.volume = def.volume;
  return s;
}

// The notice line's "Show" clip: fades in, holds, fades out and ends in `RemoveCall`.
std::shared_ptr<const engine::AnimatorController> NoticeController(const Layout& l) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "NoticeText";
  engine::AnimState show;
  show.name = "Show";
  float hold = l.noticeFadeIn + l.noticeHold;
  show.length = hold + l.noticeFadeOut;
  show.tracks.push_back(
      {"",
       engine::AnimProperty::ColorA,
       {{0.0f, 0.0f}, {l.noticeFadeIn, 1.0f}, {hold, 1.0f}, {show.length, 0.0f}}});
  show.events.push_back({show.length, "RemoveCall", {}});
  c->states = {show};
  return c;
}

// A floating text rises, fades and removes itself.
std::shared_ptr<const engine::AnimatorController> FloatingController(const Layout& l,
                                                                     const std::string& textPath) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "FloatingText";
  engine::AnimState rise;
  rise.name = "Float";
  rise.length = l.floatingLength;
  rise.tracks.push_back(
      {textPath, engine::AnimProperty::PositionY, {{0.0f, 0.0f}, {rise.length, l.floatingRise}}});
  rise.tracks.push_back({textPath,
                         engine::AnimProperty::ColorA,
                         {{0.0f, 1.0f}, {rise.length * 0.6f, 1.0f}, {rise.length, 0.0f}}});
  rise.events.push_back({rise.length, "SelfDestroy", {}});
  c->states = {rise};
  c->defaultState = "Float";
  return c;
}

// Floating texts show their text on the text mesh of child 0, which rises from the point where
// the text was created (the clip moves the child, so the root stays where it was put).
void BuildFloatingTemplates(engine::Engine& e, const Layout& l, match::IngameManager& m) {
  for (const FloatingSpec& def : l.damageTexts) {
    auto t = engine::Engine::NewTemplate(def.name);
    t->AddComponent<engine::NetworkView>();
    t->AddComponent<core::AnimationEvent>();
    GameObject& text = Child(*t, "Text");
    auto& mesh = text.AddComponent<engine::TextMesh>();
    mesh.fontSize = def.fontSize;
    mesh.color = def.color;
    mesh.sortingOrder = 50;
    t->AddComponent<engine::Animator>().SetController(FloatingController(l, "Text"));
    e.RegisterTemplate(def.name, t);
    m.damageTexts.push_back(t->handle());
  }
  for (const FloatingSpec& def : l.assignTexts) {
    auto t = engine::Engine::NewTemplate(def.name);
    t->AddComponent<engine::NetworkView>();
    t->AddComponent<core::AnimationEvent>();
    auto& mesh = Child(*t, "Text").AddComponent<engine::TextMesh>();
    mesh.fontSize = l.floatingFontSize;
    mesh.color = def.color;
    mesh.sortingOrder = 50;
    mesh.SetText(def.text);
    t->AddComponent<engine::Animator>().SetController(FloatingController(l, "Text"));
    e.RegisterTemplate(def.name, t);
    m.assignTexts.push_back(t->handle());
  }
}

void BuildBoard(const Layout& l, GameObject& root, match::IngameManager& m) {
  GameObject& slots = Child(root, "SlotPositions");
  GameObject& highlights = Child(root, "SelectImageParent");
  for (size_t i = 0; i < l.slots.size(); ++i) {
    const auto& s = l.slots[i];
    GameObject& slot = Child(slots, "Slot", s.position);
    AddSprite(slot, l.slotSprite);
    slot.AddComponent<engine::BoxCollider2D>().size = {0.92f, 0.92f};
    // Plain scene values; the slot masks them itself when it is created.
    auto& cell = slot.AddComponent<core::Slot>();
    cell.index.SetStored(static_cast<int32_t>(i));
    cell.topIndex.SetStored(s.top);
    cell.bottomIndex.SetStored(s.bottom);
    cell.leftIndex.SetStored(s.left);
    cell.rightIndex.SetStored(s.right);
    GameObject& highlight = Child(highlights, "selectImage", s.position);
    AddSprite(highlight, l.highlightSprite, 1);
    highlight.SetActive(false);
  }
  m.slotPositions = slots.handle();
  m.selectImageParent = highlights.handle();

  GameObject& waiting = Child(root, "WatingPositions");
  for (Vec2 p : l.waiting) AddSprite(Child(waiting, "watingPosition", p), l.waitingSprite);
  m.watingPositions = waiting.handle();

  // The lane: a strip from the spawn point to the entry, then one per stretch of the loop
  // (the last point leads back to point 1).
  GameObject& lane = Child(root, "Lane");
  auto strip = [&](Vec2 a, Vec2 b) {
    GameObject& s = Child(lane, "laneStrip", (a + b) / 2.0f);
    s.transform().SetLocalScale({std::abs(b.x - a.x) + 0.6f, std::abs(b.y - a.y) + 0.6f, 1.0f});
    AddSprite(s, l.laneSprite, -10);
  };
  strip(l.spawn, l.path[0].position);
  for (size_t i = 1; i < l.path.size(); ++i)
    strip(l.path[i].position, l.path[i + 1 < l.path.size() ? i + 1 : 1].position);

  // A point's trigger is thin along the way enemies arrive at it (from the spawn for point 0,
  // from the point before for the others) and wide across it.
  GameObject& path = Child(root, "PathPositions");
  for (size_t i = 0; i < l.path.size(); ++i) {
    GameObject& point = Child(path, "Path", l.path[i].position);
    auto& box = point.AddComponent<engine::BoxCollider2D>();
    auto horizontal = [&](Vec2 from) {
      const Vec2 way = l.path[i].position - from;
      return std::abs(way.x) >= std::abs(way.y);
    };
    const bool along = horizontal(i == 0 ? l.spawn : l.path[i - 1].position);
    box.size = along ? Vec2{l.pathPointSize.x, l.pathPointSize.y}
                     : Vec2{l.pathPointSize.y, l.pathPointSize.x};
    // Point 1 is also reached from the last point, closing the loop: when that way crosses
    // the first, the point is wide both ways.
    if (i == 1 && l.path.size() > 2 && horizontal(l.path.back().position) != along)
      box.size = {l.pathPointSize.y, l.pathPointSize.y};
    box.isTrigger = true;
    auto& p = point.AddComponent<core::Path>();
    p.index.SetStored(static_cast<int32_t>(i));
    p.look = l.path[i].look;
    p.direction = l.path[i].direction;
  }
  m.pathPositions = path.handle();
  m.lastPath.SetStored(static_cast<int32_t>(l.path.size()) - 1);
  m.spawnPosition = Child(root, "spawnPosition", l.spawn).handle();
  m.jungleSpawnPosition = Child(root, "jungleSpawnPosition", l.jungleSpawn).handle();
}

void BuildNotices(const Layout& l, GameObject& canvas, match::IngameManager& m) {
  GameObject& notices = Child(canvas, "Notices", Screen(l.noticeScreen));
  auto controller = NoticeController(l);
  for (int k = 0; k < kNoticeLines; ++k) {
    GameObject& line = Child(notices, "noticeText" + std::to_string(k), {10.0f, -180.0f, 0.0f});
    auto& text = AddText(line, {{}, l.noticeFontSize, l.noticeColor, ""});
    text.sortingOrder = 100;
    // Notices show while the battle is paused too (set-up pauses it and shows one).
    auto& animator = line.AddComponent<engine::Animator>();
    animator.unscaledTime = true;
    animator.SetController(controller);
    line.AddComponent<match::NoticeText>().selfText = H(text);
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
  bg.transform().SetLocalScale({375.0f, 100.0f, 1.0f});
  GameObject& image = Child(bg, "dealBGImage", {0.0f, -0.324f, 0.0f});
  image.transform().SetLocalScale({1.0f, 0.648f, 1.0f});
  AddSprite(image, l.dealBackground, 10);
  meter.dealBG = bg.handle();
  for (int i = 0; i < l.dealRows; ++i) {
    GameObject& row =
        Child(panel, "dealRow" + std::to_string(i), {-76.67f, -42.1f * (i + 1) - 9.2f, 0.0f});
    auto& name = AddText(
        Child(row, "dealName", {-40.0f, 0.0f, 0.0f}),
        {{}, l.dealFontSize, l.dealNameColor, core::ChampionName(core::ChampionFromIndex(i))});
    name.sortingOrder = 11;
    auto& damage = AddText(Child(row, "dealText", {250.0f, 0.0f, 0.0f}),
                           {{}, l.dealFontSize, l.dealDamageColor, ""});
    damage.align = engine::TextAlign::Right;
    damage.sortingOrder = 11;
    row.SetActive(false);
    meter.dealTexts.push_back(H(damage));
    meter.dealTransforms.push_back(row.handle());
  }
  m.dealMeterObject = H(meter);
}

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
  slider.onChangeTarget = m.gameObject().handle();
  slider.onChangeMethod = "ChangeVolume";
  m.audioSlider = H(slider);

  GameObject& icons = Child(canvas, "MasteryIcons", Screen(l.masteryScreen));
  auto& holder = icons.AddComponent<core::MasteryIcons>();
  for (int i = 0; i < l.masteryCount; ++i)
    holder.icons.push_back(H(
        AddSprite(Child(icons, "masteryIcon" + std::to_string(i), {l.masteryStep * i, 0.0f, 0.0f}),
                  l.masterySprite)));
  m.masteryIcons = H(holder);

  BuildNotices(l, canvas, m);
  BuildDealMeter(l, canvas, m);
}

void BuildSounds(const Layout& l, GameObject& root, match::IngameManager& m) {
  GameObject& attack = Child(root, "AttackSounds");
  for (int i = 0; i < kAttackSounds; ++i)
    m.attackSounds.push_back(H(AddSound(Child(attack, "attackSound"), l.attackSound)));
  match::IngameManager::Sound* named[] = {
      &m.buySound,     &m.buttonSound,   &m.failSound,       &m.clockSound, &m.successSound,
      &m.sellSound,    &m.gameoverSound, &m.roundStartSound, &m.dieSound,   &m.coinSound,
      &m.crystalSound, &m.lootSound,     &m.dropSound};
  for (size_t i = 0; i < l.namedSounds.size(); ++i)
    *named[i] = H(AddSound(Child(root, l.namedSounds[i].first), l.namedSounds[i].second));
  // No extra battle sound in these stages: `pangpangSound` stays absent.

  GameObject& holderObject = Child(root, "SoundObject");
  auto& holder = holderObject.AddComponent<core::SoundObject>();
  for (const std::string& clip : l.championSounds)
    holder.championSounds.push_back(
        clip.empty() ? match::IngameManager::Sound()
                     : H(AddSound(Child(holderObject, "championSound"), {clip, l.championVolume})));
  for (const std::string& clip : l.jungleSounds)
    holder.jungleSounds.push_back(
        H(AddSound(Child(holderObject, "jungleSound"), {clip, l.jungleVolume})));
  m.soundObject = H(holder);
}

void Build(engine::Engine& e, const Layout& l, const BattleRules& rules) {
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
  // Call site: the champion, item and special templates (champion base, items) fill
  // `championObject`.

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
  BuildBoard(l, *board, m);

  // The canvas: scaled so that its units are screen pixels, centred on the screen camera.
  auto canvas = NewObject("Canvas", engine::kLayerScreen);
  canvas->transform().SetPosition({l.screenCameraPosition.x, l.screenCameraPosition.y, 0.0f});
  float unit = 1.0f / l.screenPixelsPerUnit;
  canvas->transform().SetLocalScale({unit, unit, 1.0f});
  BuildHud(l, *canvas, m);
  BuildInfoPanel(*canvas, m);

  auto sounds = NewObject("Sounds");
  BuildSounds(l, *sounds, m);

  BuildFloatingTemplates(e, l, m);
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
