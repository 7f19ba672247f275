// Scene holders of the battle: components that only carry scene data for the battle manager.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/render.h"

namespace core {

// A champion's skill icons: element 0 the skill icon, element 1 the ultimate icon (sprite ids).
struct Images {
  std::vector<std::string> images;
};

// The card objects of a draft screen by roster position (the draft script of the battle extends
// it; the menu's skins dress these cards).
class DraftCards : public engine::Behaviour {
  RANDEF_COMPONENT(DraftCards, engine::Behaviour)
 public:
  std::vector<engine::Handle<engine::GameObject>> champs;

  static void Describe(engine::Describer<DraftCards>& d);
};

// Template lists of the battle.
class ChampionObject : public engine::Behaviour {
  RANDEF_COMPONENT(ChampionObject, engine::Behaviour)
 public:
  // The six special champion templates: 0, 1, 3, 4 and 5 the hidden-recipe results, 2 the rare
  // grade-3 champion of a grade-2 merge.
  std::vector<engine::Handle<engine::GameObject>> hiddenTowers;
  // Gold-champion choice cards by champion index; each carries an `Index` with the roster
  // position of the champion it summons.
  std::vector<engine::Handle<engine::GameObject>> goldChampCards;
  // Item templates by item index (`ItemKind` - 5600), each carrying a `DropItem`.
  std::vector<engine::Handle<engine::GameObject>> items;
  // Skill icons per champion index.
  std::vector<Images> skillImages;
  engine::Handle<engine::GameObject> jungleBox;

  static void Describe(engine::Describer<ChampionObject>& d);
};

// Champion voices and jungle-monster sounds. An element may be empty.
class SoundObject : public engine::Behaviour {
  RANDEF_COMPONENT(SoundObject, engine::Behaviour)
 public:
  std::vector<engine::Handle<engine::AudioSource>> championSounds;  // by champion index
  std::vector<float> championInitialVolume;
  std::vector<engine::Handle<engine::AudioSource>> jungleSounds;  // by jungle sound index
  std::vector<float> jungleInitialVolume;

  static void Describe(engine::Describer<SoundObject>& d);
};

// The deal meter's rows: row i belongs to champion index i.
class DealMeter : public engine::Behaviour {
  RANDEF_COMPONENT(DealMeter, engine::Behaviour)
 public:
  std::vector<engine::Handle<engine::Text>> dealTexts;
  std::vector<engine::Handle<engine::GameObject>> dealTransforms;
  engine::Handle<engine::GameObject> dealBG;

  static void Describe(engine::Describer<DealMeter>& d);
};

// One icon per mastery index.
class MasteryIcons : public engine::Behaviour {
  RANDEF_COMPONENT(MasteryIcons, engine::Behaviour)
 public:
  std::vector<engine::Handle<engine::SpriteRenderer>> icons;

  static void Describe(engine::Describer<MasteryIcons>& d);
};

}  // namespace core
