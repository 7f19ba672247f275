/*
 * Turns the skin file into ready templates: for each champion kind and for the tiles, a default
 * look and recoloured variants with their images, parts, names, pictures and previews, held in the
 * engine's one SkinTable. RegisterSkins drives it: it adds the file's sprites, reads the looks,
 * checks the champion templates, lets Builder append variant after variant, hands the enlarged
 * sprite list to the renderer and checks the finished table. Builder draws its recoloured sprites
 * from a shared SpriteBook. The champion templates must be registered before RegisterSkins runs,
 * and AddSkinSystem must come after it, as it only passes on what the table holds.
 */
#include "content/skins.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "champions/skill_shot.h"
#include "champions/tobrin.h"
#include "content/champions.h"
#include "content/content.h"
#include "content/draft.h"
#include "content/scene_parts.h"
#include "core/arrow_base.h"
#include "core/champion_kinds.h"
#include "core/global.h"
#include "core/tobrin_mark.h"
#include "core/tower_attack.h"
#include "core/tower_base.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/json_table.h"
#include "engine/network.h"
#include "engine/render.h"

namespace content {

namespace {

using engine::GameObject;
using engine::table::Name;
using engine::table::Reader;
using parts::AddSprite;
using parts::Child;
using Template = std::shared_ptr<GameObject>;
using Handle = engine::Handle<GameObject>;

// Read twice on registration: AddSprites gets it for its sprites, then Read takes the counts and
// looks. Error messages are built from this name too.
constexpr const char* kFile = "skins.json";
// Read demands exactly this many grade colours for each tile look, so TileVariant indexes them
// without a check.
constexpr int32_t kGrades = 5;
// How far a variant's body sways in its "Idle" (a share of its size).
constexpr float kSway = 0.08f;
// Applied to the preview's "Body", so it also stretches the distances between the parts: a tile
// grade at x -1.8 ends up at 1.8 * 3 = 5.4 left of the centre.
constexpr float kPreviewScale = 3.0f;
// A preview's own orders; the roulette lifts them above its dialog.
constexpr int kPreviewOrder = 0;
// The kind whose variants have a voice and a victory variant (Korvel).
constexpr int32_t kVictoryKind = 11;

// The words the file may use for a shape, in champion and tile looks alike; a new shape needs an
// entry here before the file can name it.
constexpr Name<engine::SpriteShape> kShapes[] = {
    {"rect", engine::SpriteShape::Rect},         {"roundrect", engine::SpriteShape::RoundRect},
    {"circle", engine::SpriteShape::Circle},     {"diamond", engine::SpriteShape::Diamond},
    {"triangle", engine::SpriteShape::Triangle}, {"ring", engine::SpriteShape::Ring}};

// For the body, `body` fills the outer parts and `trim` their outlines and inner parts; skill
// parts, effects and markers are filled with `fx` and outlined with `trim`. `shape` goes to the
// outer body parts only.
struct Look {
  std::string name;  // "" for the victory variant
  engine::Color body, trim, fx;
  engine::SpriteShape shape = engine::SpriteShape::Circle;
  std::string voice;
};

// `variants[i]` becomes variant i + 1 in the table, since 0 is the default look. `victory` and
// `defaultVoice` are filled for kVictoryKind alone.
struct KindData {
  core::Champion champ = core::Champion::Hubbok;
  std::vector<Look> variants;
  std::optional<Look> victory;
  std::string defaultVoice;
};

// `master` fills the master tile and outlines the grades; the last grade colour outlines the
// master tile in return.
struct TileLook {
  std::string name;
  std::vector<engine::Color> grades;  // 5
  engine::Color master;
  engine::SpriteShape shape = engine::SpriteShape::Rect;
};

struct SkinData {
  // Not used to build anything: CheckSkinTable compares it with the number of skins the roulette
  // can draw, so adding a variant to the file means raising this number too.
  int32_t maxSkinCount = 0;
  std::vector<KindData> kinds;  // by skin kind 0 to 19
  std::vector<TileLook> tiles;
};

// Three forms of entry share this reader: a plain variant (named, no voice), a variant of
// kVictoryKind (named and voiced) and the victory look, which has no name but always a voice. The
// key list is chosen first, so a voice on a plain variant is refused rather than ignored.
Look ReadLook(const Reader& r, bool named, bool voiced) {
  if (!named)
    r.Exactly({"body", "trim", "fx", "shape", "voice"});
  else if (voiced)
    r.Exactly({"name", "body", "trim", "fx", "shape", "voice"});
  else
    r.Exactly({"name", "body", "trim", "fx", "shape"});
  Look l;
  if (named) l.name = r.Text("name");
  l.body = r.Color("body");
  l.trim = r.Color("trim");
  l.fx = r.Color("fx");
  l.shape = r.Enum("shape", kShapes);
  if (voiced || !named) l.voice = r.Text("voice");
  return l;
}

// Fills `kinds` by skin kind whatever the order of the entries in the file, and refuses a kind
// that is repeated or absent, so every slot holds a read entry when this returns.
SkinData Read() {
  const Reader doc = Reader::Open(ContentPath(kFile));
  doc.Exactly({"sprites", "maxSkinCount", "kinds", "tiles"});
  SkinData d;
  d.maxSkinCount = doc.Int("maxSkinCount", 0, 10000);
  // One slot per champion kind; the tiles' own kind has the index kTileSkinKind, just past these,
  // and is kept in `tiles` instead.
  d.kinds.resize(static_cast<size_t>(core::kTileSkinKind));
  std::vector<bool> seen(d.kinds.size(), false);
  for (const Reader& k : doc.At("kinds").Items()) {
    const Reader champion = k.At("champion");
    const core::ChampionKind* kind = core::KindByObjectName(champion.String());
    // A negative skin kind marks a champion without skins. It has to be refused before the cast
    // below, which would turn it into a huge index.
    if (!kind || kind->skinKind < 0) champion.Fail("names no champion kind with skins");
    const auto s = static_cast<size_t>(kind->skinKind);
    if (seen[s]) champion.Fail("repeats a kind listed before");
    seen[s] = true;
    KindData& out = d.kinds[s];
    out.champ = kind->champ;
    // The limit for this kind is one lower because of its victory look: 97 variants put that look
    // at index 98, still below the reserved 99.
    const bool voiced = kind->skinKind == kVictoryKind;
    if (voiced)
      k.Exactly({"champion", "variants", "victory", "defaultVoice"});
    else
      k.Exactly({"champion", "variants"});
    // Owned indices run from 1 to 98 (99 is the random choice and the record's stamp); the
    // victory variant takes the index after the last one.
    for (const Reader& v : k.At("variants").Items(0, voiced ? 97 : 98))
      out.variants.push_back(ReadLook(v, true, voiced));
    if (voiced) {
      out.victory = ReadLook(k.At("victory"), false, true);
      out.defaultVoice = k.Text("defaultVoice");
    }
  }
  // Repeats were refused above, so a gap here means the file lists too few champions; the lowest
  // missing kind is reported.
  for (size_t s = 0; s < seen.size(); ++s)
    if (!seen[s]) doc.At("kinds").Fail("no entry for skin kind " + std::to_string(s));
  const Reader tiles = doc.At("tiles");
  tiles.Exactly({"variants"});
  for (const Reader& v : tiles.At("variants").Items(0, 98)) {
    v.Exactly({"name", "grades", "master", "shape"});
    TileLook t;
    t.name = v.Text("name");
    for (const Reader& c : v.At("grades").Items(kGrades, kGrades)) t.grades.push_back(c.Color());
    t.master = v.Color("master");
    t.shape = v.Enum("shape", kShapes);
    d.tiles.push_back(std::move(t));
  }
  return d;
}

// The sprite table while variants are added to it.
class SpriteBook {
 public:
  // Indexes the sprites by id; if an id occurs twice, the later sprite is the one found.
  explicit SpriteBook(std::vector<engine::SpriteDef> sprites) : sprites_(std::move(sprites)) {
    for (size_t i = 0; i < sprites_.size(); ++i) index_[sprites_[i].id] = i;
  }
  // A recoloured copy of `base` (its alpha kept) with `outline`, and `shape` when given.
  std::string Derive(const std::string& base, const std::string& suffix, engine::Color color,
                     engine::Color outline, std::optional<engine::SpriteShape> shape = {}) {
    // An empty or unknown id comes back unchanged, so callers can pass the sprite of an object
    // without a renderer and need no check of their own.
    auto it = index_.find(base);
    if (base.empty() || it == index_.end()) return base;
    const std::string id = base + "@" + suffix;
    if (index_.count(id)) return id;
    engine::SpriteDef d = sprites_[it->second];
    d.id = id;
    color.a = d.color.a;
    d.color = color;
    d.outline = outline;
    if (shape) d.shape = *shape;
    // The size before the push is the position the new sprite is about to take, so this must stay
    // ahead of push_back.
    index_[id] = sprites_.size();
    sprites_.push_back(std::move(d));
    return id;
  }
  // Call it last: the list is moved out while the index still holds the old positions, so Derive
  // must not be used afterwards.
  std::vector<engine::SpriteDef> Take() { return std::move(sprites_); }

 private:
  std::vector<engine::SpriteDef> sprites_;
  std::map<std::string, size_t, std::less<>> index_;
};

// Gives an empty id for a null object or one without a SpriteRenderer, which Derive then passes
// through.
std::string SpriteOf(const GameObject* o) {
  const auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
  return r ? r->sprite : std::string();
}

// Works in place, so it must be given a copy and never a champion's own template. Objects without
// a renderer are still descended into, and the shapes stay as they are.
void RecolourTree(GameObject& o, SpriteBook& book, const std::string& suffix, const Look& l) {
  if (auto* r = o.GetComponent<engine::SpriteRenderer>())
    r->sprite = book.Derive(r->sprite, suffix, l.fx, l.trim);
  for (GameObject* c : o.transform().children())
    if (c) RecolourTree(*c, book, suffix, l);
}

// Works on a copy, because the base controller stays in use by the champion and by the default
// variant. The default state gets a swell of "Body" in both axes: with a length of 2 the scale is
// 1 at 0, 1.08 at 1 and 1 again at 2, so a repeat starts without a jump.
std::shared_ptr<const engine::AnimatorController> SwayController(
    const engine::AnimatorController& base, const std::string& name) {
  auto c = std::make_shared<engine::AnimatorController>(base);
  c->name = name;
  for (engine::AnimState& s : c->states)
    if (s.name == c->defaultState)
      for (auto p : {engine::AnimProperty::ScaleX, engine::AnimProperty::ScaleY})
        s.tracks.push_back(
            {"Body", p, {{0.0f, 1.0f}, {s.length * 0.5f, 1.0f + kSway}, {s.length, 1.0f}}});
  return c;
}

// Each variant is appended to the table's lists, so a variant's index is simply its position. The
// variants of a kind must therefore be built in rising order from 0, with the victory variant
// last.
struct Builder {
  engine::Engine& e;
  SpriteBook book;
  SkinTable& table;

  // A holder with an animator (controller `c`) and its "Image" child; returns the image.
  GameObject& Holder(const std::string& name, std::shared_ptr<const engine::AnimatorController> c,
                     Template& out) {
    // `out` keeps the holder alive while the caller fills the returned image. A null controller
    // leaves the animator without one, as for the tiles.
    out = engine::Engine::NewTemplate(name);
    auto& animator = out->AddComponent<engine::Animator>();
    if (c) animator.SetController(std::move(c));
    e.RegisterTemplate(name, out);
    return Child(*out, "Image");
  }

  // The body's mirror: level-1 sprites in the body colours, their children in the trim.
  void MirrorBody(GameObject& image, const GameObject& body, const std::string& suffix,
                  const Look* l, int order) {
    // Copies two levels and nothing deeper. With `l` null the champion's own sprites are used,
    // which is how the default look is made. The inner parts are drawn one order higher, so they
    // lie on top of their outer part.
    for (GameObject* part : body.transform().children()) {
      if (!part) continue;
      GameObject& to = Child(image, part->name());
      std::string sprite = SpriteOf(part);
      if (l) sprite = book.Derive(sprite, suffix, l->body, l->trim, l->shape);
      AddSprite(to, sprite, order);
      for (GameObject* inner : part->transform().children()) {
        std::string s = SpriteOf(inner);
        if (l) s = book.Derive(s, suffix, l->trim, l->trim);
        AddSprite(Child(to, inner ? inner->name() : "Part"), s, order + 1);
      }
    }
  }

  Handle Part(const GameObject& original, core::Champion c, int32_t index, const Look& l,
              const std::string& suffix) {
    // The copy is what gets recoloured and re-linked below; the original goes on serving the
    // default variant.
    auto copy =
        engine::Engine::CopyTemplate(original, original.name() + "Skin" + std::to_string(index));
    RecolourTree(*copy, book, suffix, l);
    RecolourEffects(*copy, index, l, suffix);
    // A part with a NetworkView is registered under its network name, the others under their
    // object name with the index, such as "BoltSkin3" for variant 3 of "Bolt".
    const bool networked = copy->GetComponent<engine::NetworkView>() != nullptr;
    e.RegisterTemplate(networked ? core::NetworkName(*copy, c) : copy->name(), copy);
    return Handle(copy);
  }

  // A recoloured copy of an effect that a part creates. It keeps the original's object name, so
  // its network name: online every player makes it from the original, which re-dresses itself
  // by its owner's choice from this copy (champions::HitSkin); offline the copy itself is made.
  Handle Effect(const Handle& original, int32_t index, const Look& l, const std::string& suffix) {
    // An unset effect stays unset.
    if (!original) return original;
    auto copy = engine::Engine::CopyTemplate(*original, original->name());
    RecolourTree(*copy, book, suffix, l);
    RecolourEffects(*copy, index, l, suffix);
    // Only the registered name carries the index: variant 3 of an effect "Hit" is registered as
    // "HitSkin3" while its object is still called "Hit".
    e.RegisterTemplate(original->name() + "Skin" + std::to_string(index), copy);
    return Handle(copy);
  }

  // The effects a part creates, recoloured with it: a projectile's hit effects and the mark
  // Tobrin's skill leaves, with the mark's own.
  void RecolourEffects(GameObject& o, int32_t index, const Look& l, const std::string& suffix) {
    // These tests are independent, as one object may carry several of the components. Effect calls
    // back into this method for each copy, so a skill's mark gets its own hit effect recoloured
    // too. The chain of effects must end: one that led back to itself would recurse forever.
    if (auto* shot = o.GetComponent<core::ArrowBase>())
      shot->hitEffect = Effect(shot->hitEffect, index, l, suffix);
    // SecondHitEffect gives the address of the handle, or null when the shot has none, so the copy
    // is written straight into the shot.
    if (auto* shot = o.GetComponent<champions::SkillShot>())
      if (Handle* second = shot->SecondHitEffect()) *second = Effect(*second, index, l, suffix);
    if (auto* skill = o.GetComponent<champions::TobrinSkill>())
      skill->mark = Effect(skill->mark, index, l, suffix);
    if (auto* mark = o.GetComponent<core::TobrinMark>())
      mark->hitEffect = Effect(mark->hitEffect, index, l, suffix);
  }

  Handle Marker(const core::TowerBase& lirien, int32_t index, const Look* l,
                const std::string& suffix) {
    // The first buff marker is the model for the new one. CheckChampion has already made sure that
    // `buffs` is set and has a child.
    const GameObject* first = lirien.buffs->transform().GetChild(0);
    auto marker = engine::Engine::NewTemplate("LirienMarker" + std::to_string(index));
    auto& animator = marker->AddComponent<engine::Animator>();
    const auto* own = first->GetComponent<engine::Animator>();
    // The default keeps the model's controller, if it has one; a variant gets a new one with twice
    // the body's sway, 0.08 * 2 = 0.16.
    animator.SetController(
        l ? MarkerController("LirienMarker" + std::to_string(index), kSway * 2.0f)
          : (own ? own->controller() : nullptr));
    for (GameObject* ring : first->transform().children()) {
      std::string s = SpriteOf(ring);
      if (l) s = book.Derive(s, suffix, l->fx, l->trim);
      AddSprite(Child(*marker, ring->name()), s, 6);
    }
    e.RegisterTemplate(marker->name(), marker);
    return Handle(marker);
  }

  // A template that holds nothing but the clip, so that a voice can stand in a variant's part list
  // like any other template.
  Handle Voice(const std::string& clip, int32_t index) {
    auto voice = engine::Engine::NewTemplate("KorvelVoice" + std::to_string(index));
    voice->AddComponent<engine::AudioSource>().clip = clip;
    e.RegisterTemplate(voice->name(), voice);
    return Handle(voice);
  }

  // Built from the finished image, whose sprites are already recoloured, so no look is needed
  // here. It has to run after the image is filled.
  Handle Preview(const std::string& name, const GameObject& image) {
    auto preview = engine::Engine::NewTemplate(name);
    GameObject& body = Child(*preview, "Body");
    body.transform().SetLocalScale({kPreviewScale, kPreviewScale, 1.0f});
    for (GameObject* part : image.transform().children()) {
      GameObject& to = Child(body, part->name(), part->transform().localPosition());
      AddSprite(to, SpriteOf(part), kPreviewOrder);
      for (GameObject* inner : part->transform().children())
        AddSprite(Child(to, inner->name()), SpriteOf(inner), kPreviewOrder + 1);
    }
    e.RegisterTemplate(name, preview);
    return Handle(preview);
  }

  // One champion variant (index 0: the default, `l` null).
  void ChampionVariant(int32_t kind, const KindData& k, int32_t index, const Look* l) {
    // Relies on CheckChampion having passed for this kind: the template, its TowerBase, its third
    // child and its part templates are used below without a test.
    const std::string object = core::ChampionObjectName(k.champ);
    GameObject* champion = e.GetTemplate(object + "1");
    auto* tower = champion->GetComponent<core::TowerBase>();
    const auto* animator = champion->GetComponent<engine::Animator>();
    // The dot keeps kinds and indices apart: kind 1 variant 12 gives "1.12", kind 11 variant 2
    // gives "11.2". Without it both would be "112" and would share sprites.
    const std::string suffix = std::to_string(kind) + "." + std::to_string(index);
    auto base = animator ? animator->controller() : nullptr;
    Template holder;
    GameObject& image = Holder(
        "SkinImage" + object + std::to_string(index),
        l && base ? SwayController(*base, base->name + "Skin" + std::to_string(index)) : base,
        holder);
    // Child 2 of the champion template holds its body. Order 4 for the outer parts puts the inner
    // ones at 5.
    MirrorBody(image, *champion->transform().GetChild(2), suffix, l, 4);
    core::ChampParts v;
    v.image = image.handle();
    const core::SkinFieldRow& row = core::SkinFields(kind);
    // Adds exactly one part per field of the row, in the row's order, so `parts[p]` belongs to
    // `row.fields[p]`. Leaving one out would shift all the parts after it.
    for (size_t p = 0; p < row.count; ++p) {
      switch (row.fields[p]) {
        case core::SkinField::BuffMarkers:
          v.parts.push_back(Marker(*tower, index, l, suffix));
          break;
        case core::SkinField::Voice:
          v.parts.push_back(Voice(l ? l->voice : k.defaultVoice, index));
          break;
        default: {
          // The default variant takes the champion's own template here, while markers and voices
          // are built anew for the default as well.
          const Handle own = *tower->SkinTemplateField(row.fields[p]);
          v.parts.push_back(l ? Part(*own, k.champ, index, *l, suffix) : own);
        }
      }
    }
    auto& list = table.parts[static_cast<size_t>(kind)].championParts;
    list.push_back(std::move(v));
    // The first body part stands for the whole variant. This list includes the default, so it is
    // indexed like `championParts`.
    table.tilePictures[static_cast<size_t>(kind)].push_back(
        SpriteOf(image.transform().GetChild(0)));
    // The default and the victory variant get no name or preview, so `names[i]` and `previews[i]`
    // belong to variant i + 1. As the victory variant comes last, leaving it out moves no other
    // entry.
    if (l && !l->name.empty()) {
      table.names[static_cast<size_t>(kind)].push_back(l->name);
      table.previews[static_cast<size_t>(kind)].push_back(
          Preview("SkinPreview" + object + std::to_string(index), image));
    }
  }

  // The tiles' counterpart of ChampionVariant. It adds no parts, so the table passes its check
  // only while the tile kind's row lists no fields.
  void TileVariant(int32_t index, const TileLook* l) {
    // The letter keeps tile suffixes apart from the champions' "kind.index" ones in the shared
    // book.
    const std::string suffix = "t" + std::to_string(index);
    Template holder;
    GameObject& image = Holder("SkinImageTile" + std::to_string(index), nullptr, holder);
    std::vector<std::string> sprites;
    for (int g = 1; g <= kGrades; ++g) {
      const std::string base = "champion_grade" + std::to_string(g);
      sprites.push_back(
          l ? book.Derive(base, suffix, l->grades[static_cast<size_t>(g - 1)], l->master, l->shape)
            : base);
    }
    const std::string master =
        l ? book.Derive("champion_master", suffix, l->master, l->grades[kGrades - 1], l->shape)
          : "champion_master";
    // Index 2 is grade 3, the middle one, which also serves as the variant's tile picture.
    AddSprite(Child(image, "Preview"), sprites[2], 2);
    for (int g = 1; g <= kGrades; ++g) {
      // Centres the row on grade 3: grades 1 to 5 stand at x -1.8, -0.9, 0, 0.9 and 1.8, and the
      // master tile follows one step further at 2.7.
      auto& tile =
          Child(image, "Grade" + std::to_string(g), {0.9f * static_cast<float>(g - 3), 0.0f, 0.0f});
      AddSprite(tile, sprites[static_cast<size_t>(g - 1)], 2);
    }
    AddSprite(Child(image, "Master", {0.9f * 3.0f, 0.0f, 0.0f}), master, 2);
    core::ChampParts v;
    v.image = image.handle();
    table.parts[core::kTileSkinKind].championParts.push_back(std::move(v));
    table.tilePictures[core::kTileSkinKind].push_back(sprites[2]);
    if (l) {
      table.names[core::kTileSkinKind].push_back(l->name);
      table.previews[core::kTileSkinKind].push_back(
          Preview("SkinPreviewTile" + std::to_string(index), image));
    }
  }
};

// Every template a kind's row names must be on its champion before variants copy it.
void CheckChampion(const engine::Engine& e, int32_t kind, const KindData& k) {
  // The message names the file, the kind and the champion, so that a bad entry can be found from
  // the exception alone.
  const std::string object = core::ChampionObjectName(k.champ);
  const std::string where =
      ContentPath(kFile) + ": kinds: skin kind " + std::to_string(kind) + " (" + object + "): ";
  GameObject* champion = e.GetTemplate(object + "1");
  auto* tower = champion ? champion->GetComponent<core::TowerBase>() : nullptr;
  // Three children are needed because the body is mirrored from child 2.
  if (!tower || champion->transform().childCount() < 3)
    throw std::runtime_error(where + "the champion template '" + object + "1' is not registered");
  const core::SkinFieldRow& row = core::SkinFields(kind);
  for (size_t p = 0; p < row.count; ++p) {
    const core::SkinField f = row.fields[p];
    const std::string part = "part " + std::to_string(p) + ": ";
    if (f == core::SkinField::BuffMarkers) {
      if (!tower->buffs || tower->buffs->transform().childCount() == 0)
        throw std::runtime_error(where + part + "the champion has no buff markers");
    } else if (f == core::SkinField::Voice) {
      if (k.defaultVoice.empty()) throw std::runtime_error(where + part + "no default voice");
    } else {
      // Both cases count as missing: the champion has no such field, or the field is there but
      // empty.
      const Handle* own = tower->SkinTemplateField(f);
      if (!own || !*own)
        throw std::runtime_error(where + part + "the champion's template for this part is missing");
    }
  }
}

}  // namespace

// Checks what Builder's appending should have produced, so that later code can index variants,
// parts, names and previews by the same rules. It throws at the first mismatch.
void CheckSkinTable(const SkinTable& t) {
  const std::string file = ContentPath(kFile) + ": ";
  if (t.parts.size() != static_cast<size_t>(core::kSkinKinds) || t.names.size() != t.parts.size() ||
      t.previews.size() != t.parts.size())
    throw std::runtime_error(file + "the table does not hold the 21 skin kinds");
  int32_t drawable = 0;
  for (size_t k = 0; k < t.parts.size(); ++k) {
    const std::string where = file + "skin kind " + std::to_string(k) + ": ";
    const auto& variants = t.parts[k].championParts;
    // The victory variant is in the table but has no name. With 4 names, kind 11 must hold 4 + 1 +
    // 1 = 6 variants and another kind 4 + 1 = 5.
    const size_t extra = static_cast<int32_t>(k) == 11 ? 1 : 0;
    if (t.previews[k].size() != t.names[k].size())
      throw std::runtime_error(where + "names and previews differ in number");
    if (variants.size() != t.names[k].size() + 1 + extra)
      throw std::runtime_error(where + "names " + std::to_string(t.names[k].size()) +
                               " variants past the default, the table holds " +
                               std::to_string(variants.size() - 1));
    for (size_t a = 0; a < t.previews[k].size(); ++a)
      if (!t.previews[k][a])
        throw std::runtime_error(where + "preview " + std::to_string(a) + " is missing");
    const core::SkinFieldRow& row = core::SkinFields(static_cast<int32_t>(k));
    for (size_t i = 0; i < variants.size(); ++i) {
      const std::string at = where + "variant " + std::to_string(i) + ": ";
      if (!variants[i].image) throw std::runtime_error(at + "its image is missing");
      // More parts than the row names are accepted; only the first `row.count` are looked at.
      if (variants[i].parts.size() < row.count)
        throw std::runtime_error(at + "it holds " + std::to_string(variants[i].parts.size()) +
                                 " parts of " + std::to_string(row.count));
      for (size_t p = 0; p < row.count; ++p)
        if (!variants[i].parts[p])
          throw std::runtime_error(at + "part " + std::to_string(p) + " is missing");
    }
    // Counts names, so the default looks and the victory variant stay out of the total.
    drawable += static_cast<int32_t>(t.names[k].size());
  }
  // Skin 3 of kind 1 is granted in battle only.
  if (t.names[1].size() >= 3) drawable -= 1;
  // Equality is demanded, not just an upper limit: with 60 names in all, 3 of them in kind 1, the
  // file must say 59.
  if (t.maxSkinCount != drawable)
    throw std::runtime_error(file + "maxSkinCount: " + std::to_string(t.maxSkinCount) +
                             ", but the roulette can draw " + std::to_string(drawable));
}

const SkinTable& RegisterSkins(engine::Engine& e) {
  SkinTable& table = e.Ext<SkinTable>();
  // The table belongs to the engine, so a second call returns the one already built and registers
  // no template again.
  if (table.registered) return table;
  // Must come before the SpriteBook is made, which starts from the renderer's sprites and could
  // not derive from sprites added later.
  AddSprites(e, ContentPath(kFile));
  const SkinData d = Read();
  // All kinds are checked before the first variant is built, so a bad entry late in the file stops
  // the work before any variant template is registered.
  for (size_t k = 0; k < d.kinds.size(); ++k) CheckChampion(e, static_cast<int32_t>(k), d.kinds[k]);
  table.maxSkinCount = d.maxSkinCount;
  // The lists start empty, even after an earlier call that threw halfway; Builder only appends and
  // would otherwise add to the leftovers.
  table.parts.assign(core::kSkinKinds, {});
  table.names.assign(core::kSkinKinds, {});
  table.previews.assign(core::kSkinKinds, {});
  table.tilePictures.assign(core::kSkinKinds, {});
  Builder b{e, SpriteBook(e.render().sprites()), table};
  for (size_t k = 0; k < d.kinds.size(); ++k) {
    const KindData& kind = d.kinds[k];
    const auto ki = static_cast<int32_t>(k);
    b.ChampionVariant(ki, kind, 0, nullptr);
    for (size_t i = 0; i < kind.variants.size(); ++i)
      b.ChampionVariant(ki, kind, static_cast<int32_t>(i) + 1, &kind.variants[i]);
    if (kind.victory) {
      // The index right after the last named variant: with 4 variants, which take 1 to 4, it is 5.
      table.victoryIndex = static_cast<int32_t>(kind.variants.size()) + 1;
      b.ChampionVariant(ki, kind, table.victoryIndex, &*kind.victory);
    }
  }
  // Tiles go into the kind after the champions' last one, again with the default first.
  b.TileVariant(0, nullptr);
  for (size_t i = 0; i < d.tiles.size(); ++i)
    b.TileVariant(static_cast<int32_t>(i) + 1, &d.tiles[i]);
  // The derived sprites exist only in the book until this point, though the templates already
  // refer to them by id.
  e.render().SetSprites(b.book.Take());
  CheckSkinTable(table);
  // Set only after the check has passed, so a table that failed is never returned as finished.
  table.registered = true;
  return table;
}

// Needs RegisterSkins to have run on the same engine; before that, `parts` would be empty.
core::SkinSystem& AddSkinSystem(engine::Engine& e, GameObject& o) {
  const SkinTable& table = e.Ext<SkinTable>();
  auto& s = o.AddComponent<core::SkinSystem>();
  std::vector<int32_t> match;
  // One entry per champion kind, in the order of kChampionKinds. Champions without skins keep
  // their negative value, so that positions still match that list.
  for (const core::ChampionKind& k : core::kChampionKinds) match.push_back(k.skinKind);
  s.matchIndex = core::MaskedArray::FromStored(std::move(match));  // plain: masked at creation
  s.parts = table.parts;
  return s;
}

}  // namespace content
