// Small scene scripts of the board and the menus: board cells, path points, tappable indices,
// obstacles, decorations that light up under a piece, a sorting setter, the animation-event
// receiver of effect objects, and two holders of editor data. Index values are typed plain in
// the scene data and masked once, when the object is created.
#pragma once

#include <string>
#include <vector>

#include "core/battle_holders.h"
#include "core/enums.h"
#include "core/masked.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace core {

// A board cell (object "Slot"): its own index in the battle manager's `towers` and
// `slotPositions`, and the indices of its four neighbours, -1 where the board has none.
class Slot : public engine::Behaviour {
  RANDEF_COMPONENT(Slot, engine::Behaviour)
 public:
  MaskedInt index;
  MaskedInt topIndex = MaskedInt::FromStored(-1);
  MaskedInt bottomIndex = MaskedInt::FromStored(-1);
  MaskedInt rightIndex = MaskedInt::FromStored(-1);
  MaskedInt leftIndex = MaskedInt::FromStored(-1);

  int32_t IndexValue() const { return index.Get(); }
  void SetIndexValue(int32_t v) { index.Set(v); }
  int32_t TopIndexValue() const { return topIndex.Get(); }
  void SetTopIndexValue(int32_t v) { topIndex.Set(v); }
  int32_t BottomIndexValue() const { return bottomIndex.Get(); }
  void SetBottomIndexValue(int32_t v) { bottomIndex.Set(v); }
  int32_t RightIndexValue() const { return rightIndex.Get(); }
  void SetRightIndexValue(int32_t v) { rightIndex.Set(v); }
  int32_t LeftIndexValue() const { return leftIndex.Get(); }
  void SetLeftIndexValue(int32_t v) { leftIndex.Set(v); }

  void Awake() override;
};

// A point of the looping enemy path (object "Path"): its order along the path and the facing
// and direction an enemy takes when it reaches it.
class Path : public engine::Behaviour {
  RANDEF_COMPONENT(Path, engine::Behaviour)
 public:
  MaskedInt index;
  Look look = Look::Left;
  Direction direction = Direction::Left;

  int32_t IndexValue() const { return index.Get(); }
  void SetIndexValue(int32_t v) { index.Set(v); }

  static void Describe(engine::Describer<Path>& d);
  void Awake() override;
};

// The masked number that tappable objects carry (bag icons, cards, stage tiles, ...).
class Index : public engine::Behaviour {
  RANDEF_COMPONENT(Index, engine::Behaviour)
 public:
  MaskedInt index;

  int32_t IndexValue() const { return index.Get(); }
  void SetIndexValue(int32_t v) { index.Set(v); }

  void Awake() override;
};

// What a card (and later a skin entry) shows: its kind and its place in a row (a dealt card's
// deal position). Both are masked; a template's plain values are re-stored at creation.
class SkinItem : public engine::Behaviour {
  RANDEF_COMPONENT(SkinItem, engine::Behaviour)
 public:
  MaskedInt kind;
  MaskedInt indexValue;

  int32_t Kind() const { return kind.Get(); }
  void SetKind(int32_t v) { kind.Set(v); }
  int32_t IndexValue() const { return indexValue.Get(); }
  void SetIndexValue(int32_t v) { indexValue.Set(v); }

  void Awake() override;
};

// A board obstacle (object "Stone") that shows one of its sprites, chosen at random.
class Stone : public engine::Behaviour {
  RANDEF_COMPONENT(Stone, engine::Behaviour)
 public:
  engine::Handle<engine::SpriteRenderer> selfSpriteRenderer;
  std::vector<std::string> images;  // sprite ids

  static void Describe(engine::Describer<Stone>& d);
  void Awake() override;
};

// A decoration that takes the battle manager's `decoColors` element 1 while a piece ("Tower")
// is over it and element 0 when the piece leaves.
class SpawnDeco : public engine::Behaviour {
  RANDEF_COMPONENT(SpawnDeco, engine::Behaviour)
 public:
  engine::Handle<engine::SpriteRenderer> selfSpriteRenderer;

  static void Describe(engine::Describer<SpawnDeco>& d);
  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  void Tint(size_t colorIndex);
};

// Gives the object's renderer a sorting layer and order.
class LayerSetting : public engine::Behaviour {
  RANDEF_COMPONENT(LayerSetting, engine::Behaviour)
 public:
  std::string layerName;
  int32_t order = 0;

  static void Describe(engine::Describer<LayerSetting>& d);
  void Awake() override;
};

// Receives the animation events of effect objects.
class AnimationEvent : public engine::Behaviour {
  RANDEF_COMPONENT(AnimationEvent, engine::Behaviour)
 public:
  static void Describe(engine::Describer<AnimationEvent>& d);
  // Destroys its own object, on this side only.
  void SelfDestroy();
  // Removes the object's animation controller (at the end of the frame); the object stays.
  void RemoveAnimator();
};

// The info panel's synergy icons: one icon (a child of `synergyIconsTransform`) and one text
// per element of a piece's synergy counts.
class SynergyIcons : public engine::Behaviour {
  RANDEF_COMPONENT(SynergyIcons, engine::Behaviour)
 public:
  std::vector<engine::Handle<engine::Text>> synergyIconTexts;
  engine::Handle<engine::GameObject> synergyIconsTransform;

  static void Describe(engine::Describer<SynergyIcons>& d);
};

// Editor data: the skill icons of every champion. Nothing reads it.
class OuterImages : public engine::Behaviour {
  RANDEF_COMPONENT(OuterImages, engine::Behaviour)
 public:
  std::vector<core::Images> images;
};

}  // namespace core
