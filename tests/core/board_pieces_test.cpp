#include "core/board_pieces.h"

#include <gtest/gtest.h>

#include <set>

#include "core/global.h"
#include "engine/animation.h"
#include "engine/physics.h"
#include "match/ingame_manager.h"

using namespace core;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

// Builds an object outside the scene, as scene data holds it, and adopts it into the scene.
template <class T, class Setup>
T& Adopt(Engine& e, const char* name, Setup&& setup) {
  auto o = Engine::NewTemplate(name);
  T& c = o->AddComponent<T>();
  setup(c);
  e.Adopt(o);
  return c;
}

TEST(BoardPieces, EditorIndicesAreMaskedAtCreation) {
  Engine e;
  // A corner cell: nothing above, nothing to the left.
  Slot& slot = Adopt<Slot>(e, "Slot", [](Slot& s) {
    s.index.SetStored(6);
    s.bottomIndex.SetStored(13);
    s.rightIndex.SetStored(7);
  });
  EXPECT_EQ(slot.IndexValue(), 6);
  EXPECT_EQ(slot.TopIndexValue(), -1);
  EXPECT_EQ(slot.BottomIndexValue(), 13);
  EXPECT_EQ(slot.RightIndexValue(), 7);
  EXPECT_EQ(slot.LeftIndexValue(), -1);
  // Held masked, not as typed.
  EXPECT_EQ(slot.topIndex.stored(), -1 ^ kKeyValue);
  EXPECT_EQ(slot.index.stored(), 6 ^ kKeyValue);

  Path& path = Adopt<Path>(e, "Path", [](Path& p) {
    p.index.SetStored(4);
    p.direction = Direction::Top;
  });
  EXPECT_EQ(path.IndexValue(), 4);
  EXPECT_EQ(path.look, Look::Left);
  EXPECT_EQ(path.direction, Direction::Top);

  Index& index = Adopt<Index>(e, "ItemImage", [](Index& i) { i.index.SetStored(0); });
  EXPECT_EQ(index.IndexValue(), 0);
  EXPECT_EQ(index.index.stored(), kKeyValue);  // masked zero is the mask itself
  index.SetIndexValue(5);
  EXPECT_EQ(index.IndexValue(), 5);
}

TEST(BoardPieces, StoneShowsEachOfItsSpritesAtRandom) {
  Engine e;
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    auto o = Engine::NewTemplate("Stone");
    auto& renderer = o->AddComponent<engine::SpriteRenderer>();
    renderer.sprite = "stone.editor";
    auto& stone = o->AddComponent<Stone>();
    stone.selfSpriteRenderer = engine::Handle<engine::SpriteRenderer>(&renderer);
    stone.images = {"stone.a", "stone.b", "stone.c"};
    e.Adopt(o);
    seen.insert(renderer.sprite);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"stone.a", "stone.b", "stone.c"}));

  // Without sprites to choose from it keeps its own.
  auto o = Engine::NewTemplate("Stone");
  auto& renderer = o->AddComponent<engine::SpriteRenderer>();
  renderer.sprite = "stone.editor";
  o->AddComponent<Stone>().selfSpriteRenderer = engine::Handle<engine::SpriteRenderer>(&renderer);
  e.Adopt(o);
  EXPECT_EQ(renderer.sprite, "stone.editor");
}

TEST(BoardPieces, LayerSettingSortsItsRenderer) {
  Engine e;
  auto o = Engine::NewTemplate("Deco");
  auto& renderer = o->AddComponent<engine::SpriteRenderer>();
  auto& layer = o->AddComponent<LayerSetting>();
  layer.layerName = "Effect";
  layer.order = 12;
  e.Adopt(o);
  EXPECT_EQ(renderer.sortingLayerName, "Effect");
  EXPECT_EQ(renderer.sortingOrder, 12);
}

TEST(BoardPieces, AnimationEventsRemoveTheAnimatorOrTheObject) {
  Engine e;
  auto effect = e.CreateObject("Effect");
  effect->AddComponent<engine::Animator>();
  effect->AddComponent<AnimationEvent>();
  auto other = e.CreateObject("Effect2");
  other->AddComponent<AnimationEvent>();

  ASSERT_TRUE(e.CallMethod(*effect, "RemoveAnimator", {}, "event"));
  EXPECT_NE(effect->GetComponent<engine::Animator>(), nullptr);  // until the end of the frame
  ASSERT_TRUE(e.CallMethod(*other, "SelfDestroy", {}, "event"));
  EXPECT_TRUE(other.alive());
  e.StepFixed();
  EXPECT_TRUE(effect.alive());
  EXPECT_EQ(effect->GetComponent<engine::Animator>(), nullptr);
  EXPECT_FALSE(other.alive());
  // An object without an animator is left as it is.
  ASSERT_TRUE(e.CallMethod(*effect, "RemoveAnimator", {}, "event"));
  e.StepFixed();
  EXPECT_TRUE(effect.alive());
}

// A battle manager that registers itself and holds the decoration colours; its set-up never
// runs (disabled before its first frame).
match::IngameManager& MakeManager(Engine& e) {
  auto o = e.CreateObject("IngameManager");
  auto& m = o->AddComponent<match::IngameManager>();
  m.SetEnabled(false);
  return m;
}

engine::Handle<GameObject> MakeMover(Engine& e, const char* name, Vec3 at) {
  auto o = e.CreateObject(name);
  o->transform().SetPosition(at);
  o->AddComponent<engine::CircleCollider2D>().radius = 0.3f;
  o->AddComponent<engine::Rigidbody2D>().isKinematic = true;
  return o;
}

TEST(BoardPieces, SpawnDecoLightsUpUnderAPieceOnly) {
  Engine e;
  const engine::Color off{0.2f, 0.2f, 0.2f, 1}, on{1, 0.9f, 0.3f, 1};
  MakeManager(e).decoColors = {off, on};
  auto deco = Engine::NewTemplate("Deco");
  auto& renderer = deco->AddComponent<engine::SpriteRenderer>();
  renderer.color = off;
  auto& box = deco->AddComponent<engine::BoxCollider2D>();
  box.isTrigger = true;
  box.size = {1, 1};
  deco->AddComponent<SpawnDeco>();
  e.Adopt(deco);

  // An enemy walking across changes nothing.
  auto enemy = MakeMover(e, "Enemy", {-3, 0, 0});
  for (int i = 0; i < 12; ++i) {
    enemy->transform().Translate({0.5f, 0, 0});
    e.StepFixed();
    ASSERT_EQ(renderer.color, off) << "frame " << i;
  }

  // A piece dragged across lights it up while over it, and puts it back when it leaves.
  auto piece = MakeMover(e, "Tower", {-3, 2, 0});
  e.StepFixed();
  piece->transform().SetPosition({0, 0.2f, 0});
  e.StepFixed();
  EXPECT_EQ(renderer.color, on);
  piece->transform().SetPosition({0.3f, -0.2f, 0});
  e.StepFixed();
  EXPECT_EQ(renderer.color, on);
  piece->transform().SetPosition({3, 0, 0});
  e.StepFixed();
  EXPECT_EQ(renderer.color, off);
}

}  // namespace
