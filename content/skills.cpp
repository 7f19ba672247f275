#include "content/skills.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "champions/champion_base.h"
#include "champions/effect_skins.h"
#include "champions/quiselle.h"
#include "champions/roster.h"
#include "champions/shot_classes.h"
#include "champions/skill_shot.h"
#include "champions/tobrin.h"
#include "champions/travelling_effect.h"
#include "content/content.h"
#include "content/projectiles.h"
#include "content/scene_parts.h"
#include "core/champion_kinds.h"
#include "core/enemy_base.h"
#include "core/skin_system.h"
#include "core/tobrin_mark.h"
#include "core/tower_attack.h"
#include "engine/json_table.h"
#include "engine/network.h"

namespace content {

namespace {

using champions::HitEffectAt;
using champions::OperationRow;
using champions::Shape;
using engine::table::Name;
using engine::table::Reader;
using From = OperationRow::From;
using Template = std::shared_ptr<engine::GameObject>;

constexpr const char* kFile = "skills.json";
// Skill projectiles draw above the basic ones.
constexpr int kSortingOrder = 21;
// Units per tick; a whole board's width a tick.
constexpr float kMaxSpeed = 10.0f;
constexpr float kMaxLength = 10.0f;
constexpr float kMaxRadius = 10.0f;
constexpr size_t kFields = 10;  // the values of OperationRow::From

constexpr Name<Shape> kShapes[] = {{"areaStrike", Shape::AreaStrike},
                                   {"homingArea", Shape::AreaHoming},
                                   {"homingSingle", Shape::SingleHoming},
                                   {"singleStrike", Shape::SingleStrike}};
constexpr Name<int32_t> kDebuffs[] = {{"none", -1},
                                      {"stun", core::EnemyBase::kStun},
                                      {"slow", core::EnemyBase::kSlow},
                                      {"airborne", core::EnemyBase::kAirborne}};
constexpr Name<HitEffectAt> kPlacements[] = {{"none", HitEffectAt::None},
                                             {"target", HitEffectAt::Target},
                                             {"own", HitEffectAt::Own},
                                             {"onMiss", HitEffectAt::OnMiss},
                                             {"perEnemy", HitEffectAt::PerEnemy},
                                             {"childOfTarget", HitEffectAt::ChildOfTarget},
                                             {"childOfEach", HitEffectAt::ChildOfEach}};
constexpr const char* kFieldNames[kFields] = {
    "skill",  "ultimate", "skillEffect",  "ultimateEffect", "ultimateEffect2",
    "skill2", "skill3",   "skillEffect1", "skillEffect2",   "skillEffect3"};
constexpr Name<From> kShotFields[] = {{"skill", From::Skill},
                                      {"ultimate", From::Ultimate},
                                      {"skill2", From::Skill2},
                                      {"skill3", From::Skill3}};
constexpr Name<From> kEffectFields[] = {
    {"skillEffect", From::SkillEffect},         {"ultimateEffect", From::UltimateEffect},
    {"ultimateEffect2", From::UltimateEffect2}, {"skillEffect1", From::SkillEffect1},
    {"skillEffect2", From::SkillEffect2},       {"skillEffect3", From::SkillEffect3}};

// How a kind's operation rows create from a field: never, only locally, for all players.
enum class Use { None, Local, All };

struct KindSkills {
  std::array<Use, kFields> use{};
  std::array<bool, kFields> travels{};  // the rows aim a travelling effect made from it
  std::array<engine::Handle<engine::GameObject>, kFields> templates;
};

struct SkillTable {
  bool registered = false;
  std::array<KindSkills, core::kChampCount> kinds;
};

size_t FieldIndex(From f) {
  return static_cast<size_t>(f);
}

// The operation rows of the class of kind `c` (none for a plain piece or a class without).
std::span<const OperationRow> RowsOf(core::Champion c) {
  auto scratch = engine::Engine::NewTemplate("Scratch");
  const auto* champion =
      dynamic_cast<const champions::ChampionBase*>(&champions::AddChampion(*scratch, c));
  return champion ? champion->Operations() : std::span<const OperationRow>{};
}

KindSkills& KindOfEntry(SkillTable& table, const Reader& entry, core::Champion& c) {
  const Reader at = entry.At("champion");
  const std::string name = at.Text();
  const core::ChampionKind* kind = core::KindByObjectName(name);
  if (!kind) at.Fail("names no champion kind: '" + name + "'");
  c = kind->champ;
  return table.kinds[static_cast<size_t>(core::ChampionIndex(c))];
}

// Registers `t` as kind `c`'s template of `field`: under its network name when the kind's
// rows create it for all players.
void Keep(engine::Engine& e, KindSkills& kind, core::Champion c, From field, const Template& t,
          const Reader& at) {
  const size_t i = FieldIndex(field);
  if (kind.use[i] == Use::None) at.Fail("is a field the kind's operations never create from");
  if (!kind.templates[i].empty()) at.Fail("repeats a field given before");
  e.RegisterTemplate(kind.use[i] == Use::All ? core::NetworkName(*t, c) : t->name(), t);
  kind.templates[i] = engine::Handle<engine::GameObject>(t);
}

Template Effect(const std::string& name, const Reader& from, bool networked) {
  return BuildBurst(name, from.Text("sprite"), from.FloatAbove("length", 0.0f, kMaxLength),
                    networked);
}

// The part of kind `c`'s skin variants that holds field `f`; -1 when its variants have none.
int32_t SkinPartOf(core::Champion c, core::SkinField f) {
  const core::SkinFieldRow& row = core::SkinFields(core::KindOf(c).skinKind);
  for (size_t p = 0; p < row.count; ++p)
    if (row.fields[p] == f) return static_cast<int32_t>(p);
  return -1;
}

// The skin field of a template field; the others are never replaced by a skin.
std::optional<core::SkinField> SkinFieldOf(From f) {
  switch (f) {
    case From::Skill:
      return core::SkinField::Skill;
    case From::Ultimate:
      return core::SkinField::Ultimate;
    case From::SkillEffect:
      return core::SkinField::SkillEffect;
    case From::UltimateEffect:
      return core::SkinField::UltimateEffect;
    case From::UltimateEffect2:
      return core::SkinField::UltimateEffect2;
    default:
      return std::nullopt;
  }
}

int32_t SkinPartOf(core::Champion c, From f) {
  const std::optional<core::SkinField> field = SkinFieldOf(f);
  return field ? SkinPartOf(c, *field) : -1;
}

// An effect created for all players that re-dresses itself online with its owner's skin: the
// entry's "skinPart", which must be `expected`, the value whose source mirrors the effect (-1:
// the kind's skins have none).
template <class Script>
void ReadSkinPart(const Template& t, const Reader& from, core::Champion c, int32_t expected) {
  const std::optional<Reader> at = from.Find("skinPart");
  if (!at) return;
  if (expected == -1) at->Fail("names a skin part, but the kind's skins hold none this mirrors");
  if (!t->GetComponent<engine::NetworkView>())
    at->Fail("needs a network identity: the effect is made locally");
  const int32_t part = at->Int(0, 1000);
  if (part != expected)
    at->Fail("is not the skin part this effect mirrors, " + std::to_string(expected));
  t->AddComponent<Script>().skinIndex = {core::ChampionIndex(c), part};
}

// A travelling effect: its sprite and its speed in units per tick; its owner removes it.
Template Travel(const std::string& name, const Reader& from, bool networked) {
  auto t = engine::Engine::NewTemplate(name);
  // The identity first: a copy made for all players is found by it.
  if (networked) t->AddComponent<engine::NetworkView>();
  t->AddComponent<champions::BuldarUltimateEffect>().speed =
      from.FloatAbove("speed", 0.0f, kMaxSpeed);
  parts::AddSprite(parts::Child(*t, "Sprite"), from.Text("sprite"), kSortingOrder);
  return t;
}

// Tobrin's mark: a local object carrying the mark, with its sprite and the burst it leaves
// where it goes off (local too).
Template Mark(engine::Engine& e, const std::string& name, const Reader& from) {
  from.Exactly({"sprite", "hit"});
  auto t = engine::Engine::NewTemplate(name);
  auto& mark = t->AddComponent<core::TobrinMark>();
  parts::AddSprite(parts::Child(*t, "Sprite"), from.Text("sprite"), kSortingOrder);
  const Reader hit = from.At("hit");
  hit.Exactly({"sprite", "length"});
  Template flash = Effect(name + "Hit", hit, false);
  e.RegisterTemplate(flash->name(), flash);
  mark.hitEffect = engine::Handle<engine::GameObject>(flash);
  e.RegisterTemplate(name, t);
  return t;
}

void ReadShot(engine::Engine& e, SkillTable& table, const Reader& entry) {
  entry.Only({"class",     "champion", "field",    "shape",  "radius",
              "n",         "divisor",  "debuff",   "factor", "lostFactor",
              "hitEffect", "delay",    "speed",    "sprite", "hit",
              "hit2",      "poison",   "critical", "mark",   "effectBeforeDebuff"});
  core::Champion c{};
  KindSkills& kind = KindOfEntry(table, entry, c);
  const Reader fieldAt = entry.At("field");
  const From field = fieldAt.Enum(kShotFields);

  champions::ShotRow row;
  row.shape = entry.Enum("shape", kShapes);
  const bool area = row.shape == Shape::AreaStrike || row.shape == Shape::AreaHoming;
  const bool homing = row.shape == Shape::AreaHoming || row.shape == Shape::SingleHoming;
  if (area) {
    row.radius = entry.FloatAbove("radius", 0.0f, kMaxRadius);
  } else if (entry.Has("radius")) {
    entry.At("radius").Fail("a single-target shape has no radius");
  }
  row.n = entry.Int("n", 0, 1000);
  if (entry.Has("divisor")) row.divisor = entry.FloatAbove("divisor", 0.0f, 1000.0f);
  row.debuff = entry.Enum("debuff", kDebuffs);
  if (row.debuff >= 0) {
    row.factor = entry.FloatAbove("factor", 0.0f, 10000.0f);
  } else if (entry.Has("factor")) {
    entry.At("factor").Fail("a shot without a debuff has no factor");
  }
  if (auto at = entry.Find("lostFactor")) {
    if (row.shape != Shape::AreaHoming || row.debuff < 0)
      at->Fail("only a homing area shot with a debuff loses its target");
    row.lostFactor = at->FloatAbove(0.0f, 10000.0f);
  }
  if (auto poison = entry.Find("poison")) {
    poison->Exactly({"ticks", "ratio"});
    row.poisonTicks = poison->Int("ticks", 1, 100000);
    row.poisonRatio = poison->FloatAbove("ratio", 0.0f, 1000.0f);
  }
  if (entry.Has("critical")) row.criticalBonus = entry.Int("critical", 0, 1000);
  if (entry.Has("effectBeforeDebuff")) {
    if (row.shape != Shape::SingleHoming)
      entry.At("effectBeforeDebuff").Fail("only a single-target projectile orders its effect");
    row.effectBeforeDebuff = entry.Bool("effectBeforeDebuff");
  }
  if (auto at = entry.Find("hitEffect")) {
    row.hitEffect = at->Enum(kPlacements);
    if (!champions::ShapeTakes(row.shape, row.hitEffect))
      at->Fail("is a placement the shape does not take");
  }

  const Reader classAt = entry.At("class");
  const std::string className = classAt.Text();
  if (champions::ShotTable::Of(e).Find(className)) classAt.Fail("repeats a class given before");
  auto t = engine::Engine::NewTemplate(className);
  // The identity first: the projectile asks it who owns it when it is created.
  if (kind.use[FieldIndex(field)] == Use::All) t->AddComponent<engine::NetworkView>();
  champions::SkillShot* shot = champions::AddShot(*t, className);
  if (!shot) classAt.Fail("names no projectile class: '" + className + "'");
  Shape classShape{};
  if (!champions::ShapeOfClass(shot->Type(), classShape) || classShape != row.shape)
    entry.At("shape").Fail("is not the shape of '" + className + "'");
  if (homing) {
    shot->speed = entry.FloatAbove("speed", 0.0f, kMaxSpeed);
  } else if (entry.Has("speed")) {
    entry.At("speed").Fail("an instant strike does not move");
  }
  if (shot->CountsDelay()) {
    row.delay = entry.FloatAbove("delay", 0.0f, 10000.0f);
  } else if (entry.Has("delay")) {
    entry.At("delay").Fail("'" + className + "' strikes at once");
  }
  if (auto sprite = entry.Find("sprite"))
    parts::AddSprite(parts::Child(*t, "Sprite"), sprite->Text(), kSortingOrder);

  const std::optional<Reader> hit = entry.Find("hit");
  if (hit && row.hitEffect == HitEffectAt::None) hit->Fail("is given for a placement of \"none\"");
  if (!hit && row.hitEffect != HitEffectAt::None) entry.Fail("lacks 'hit'");
  if (hit) {
    hit->Only({"sprite", "length", "skinPart"});
    // Hit effects are created for all players, under the firing champion's index.
    Template flash = Effect(className + "Hit", *hit, true);
    ReadSkinPart<champions::HitSkin>(flash, *hit, c, SkinPartOf(c, field));
    e.RegisterTemplate(core::NetworkName(*flash, c), flash);
    shot->hitEffect = engine::Handle<engine::GameObject>(flash);
  }
  // The second effect of a class that has one, created like the first.
  engine::Handle<engine::GameObject>* second = shot->SecondHitEffect();
  const std::optional<Reader> hit2 = entry.Find("hit2");
  if (hit2 && !second) hit2->Fail("'" + className + "' has no second hit effect");
  if (!hit2 && second) entry.Fail("lacks 'hit2'");
  if (hit2) {
    hit2->Only({"sprite", "length", "skinPart"});
    Template flash = Effect(className + "Hit2", *hit2, true);
    // Only Quiselle's ultimate has a second hit effect a skin can dress, through its own value.
    const bool dressable =
        dynamic_cast<champions::QuiselleUltimate*>(shot) && SkinPartOf(c, field) == 2;
    ReadSkinPart<champions::HitSkin>(flash, *hit2, c,
                                     dressable ? champions::HitSkin::kQuiselleSecondHit : -1);
    e.RegisterTemplate(core::NetworkName(*flash, c), flash);
    *second = engine::Handle<engine::GameObject>(flash);
  }
  // Tobrin's skill carries the mark it leaves.
  auto* marking = dynamic_cast<champions::TobrinSkill*>(shot);
  const std::optional<Reader> mark = entry.Find("mark");
  if (mark && !marking) mark->Fail("'" + className + "' leaves no mark");
  if (!mark && marking) entry.Fail("lacks 'mark'");
  if (mark) marking->mark = engine::Handle<engine::GameObject>(Mark(e, "TobrinMark", *mark));
  champions::ShotTable::Of(e).Set(className, row);
  Keep(e, kind, c, field, t, fieldAt);
}

void ReadEffect(engine::Engine& e, SkillTable& table, const Reader& entry) {
  core::Champion c{};
  KindSkills& kind = KindOfEntry(table, entry, c);
  const Reader fieldAt = entry.At("field");
  const From field = fieldAt.Enum(kEffectFields);
  // A field the rows aim at an enemy is a travelling effect (a speed, no clip).
  const bool travels = kind.travels[FieldIndex(field)];
  entry.Only({"champion", "field", "sprite", travels ? "speed" : "length", "skinPart"});
  std::string name = fieldAt.Text();
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  name = std::string(core::ChampionObjectName(c)) + name;
  const bool networked = kind.use[FieldIndex(field)] == Use::All;
  Template t = travels ? Travel(name, entry, networked) : Effect(name, entry, networked);
  Keep(e, kind, c, field, t, fieldAt);
  // A skin's own effect: part `skinPart` of the owner's variant is a recoloured copy of it.
  ReadSkinPart<champions::EffectSkin>(t, entry, c, SkinPartOf(c, field));
}

void Load(engine::Engine& e, SkillTable& table, const std::string& path) {
  const Reader doc = Reader::Open(path);
  doc.Only({"notes", "sprites", "shots", "effects"});
  AddSprites(e, path);
  for (int k = 0; k < core::kChampCount; ++k) {
    KindSkills& kind = table.kinds[static_cast<size_t>(k)];
    for (const OperationRow& r : RowsOf(core::ChampionFromIndex(k))) {
      Use& u = kind.use[FieldIndex(r.from)];
      if (r.arms == OperationRow::Arms::TravelTarget) kind.travels[FieldIndex(r.from)] = true;
      if (r.made == OperationRow::Made::ForAllPlayers) {
        u = Use::All;
      } else if (u == Use::None) {
        u = Use::Local;
      }
    }
  }
  for (const Reader& entry : doc.At("shots").Items()) ReadShot(e, table, entry);
  for (const Reader& entry : doc.At("effects").Items()) ReadEffect(e, table, entry);
  for (int k = 0; k < core::kChampCount; ++k) {
    const KindSkills& kind = table.kinds[static_cast<size_t>(k)];
    for (size_t i = 0; i < kFields; ++i)
      if (kind.use[i] != Use::None && kind.templates[i].empty())
        doc.Fail(std::string("has no ") + kFieldNames[i] + " template for '" +
                 core::ChampionObjectName(core::ChampionFromIndex(k)) +
                 "', whose operations create from it");
  }
}

SkillTable& Registered(engine::Engine& e) {
  auto& table = e.Ext<SkillTable>();
  if (!table.registered) {
    Load(e, table, ContentPath(kFile));
    table.registered = true;
  }
  return table;
}

}  // namespace

void RegisterSkills(engine::Engine& e) {
  Registered(e);
}

void RegisterSkillsFrom(engine::Engine& e, const std::string& path) {
  auto& table = e.Ext<SkillTable>();
  Load(e, table, path);
  table.registered = true;
}

void PlaceSkills(engine::Engine& e, core::TowerBase& t) {
  const int i = core::ChampionIndex(t.champ);
  if (i < 0 || i >= core::kChampCount) return;
  const KindSkills& kind = Registered(e).kinds[static_cast<size_t>(i)];
  auto* c = dynamic_cast<champions::ChampionBase*>(&t);
  if (!c) return;
  // Only the fields the rows create from: another field may hold an object of the champion's
  // own (Belvorn's aura in `ultimate`).
  for (size_t f = 0; f < kFields; ++f) {
    if (kind.use[f] == Use::None) continue;
    if (engine::Handle<engine::GameObject>* field = c->TemplateField(static_cast<From>(f)))
      *field = kind.templates[f];
  }
}

}  // namespace content
