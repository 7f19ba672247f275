// Dressing an object in a variant's pictures: sprites by child position, the controller swap.
#include "core/skin_dress.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace {

using engine::GameObject;

// Builds `paths` ("a", "a/b": a child b of a) under a new root; a path with a sprite gets a
// sprite renderer showing it, one with "" none.
GameObject& Tree(engine::Engine& e, const char* name,
                 const std::vector<std::pair<std::string, std::string>>& paths) {
  GameObject* root = e.CreateObject(name).get();
  std::map<std::string, GameObject*> made;
  for (const auto& [path, sprite] : paths) {
    const size_t slash = path.rfind('/');
    // A parent path has to be listed before its children: for "c/0/0" the part before the last
    // slash is "c/0", and `at` throws if that was not made yet.
    GameObject* parent = slash == std::string::npos ? root : made.at(path.substr(0, slash));
    GameObject* o = e.CreateObject(path, parent).get();
    if (!sprite.empty()) o->AddComponent<engine::SpriteRenderer>().sprite = sprite;
    made[path] = o;
  }
  return *root;
}

// Walks down from the root by child index, so {2, 0, 0} is the first child of the first child of
// the root's third child. An object without a renderer gives "(none)", which keeps it apart from a
// renderer whose sprite is empty.
std::string SpriteAt(GameObject& root, std::initializer_list<int> path) {
  GameObject* o = &root;
  for (int i : path) o = o->transform().GetChild(i);
  auto* r = o->GetComponent<engine::SpriteRenderer>();
  return r ? r->sprite : "(none)";
}

TEST(SkinDressTest, SpritesFollowChildPositionsDownToTheGivenLevel) {
  struct Case {
    int levels;
    std::string a, b0, c, c0, c00, d;
  };
  // Level 1 reaches only the root's direct children, so "b0" and "c0" stay. Level 2 adds their
  // children, and level 3 also turns "c00" into "C00".
  for (const Case& k :
       {Case{1, "A", "b0", "C", "c0", "c00", "d"}, Case{2, "A", "B0", "C", "C0", "c00", "d"},
        Case{3, "A", "B0", "C", "C0", "C00", "d"}}) {
    SCOPED_TRACE(k.levels);
    // The copy overwrites the target's sprites, so each case builds both trees anew in its own
    // engine.
    engine::Engine e;
    GameObject& target = Tree(e, "Champion",
                              {{"a", "a"},
                               {"b", ""},
                               {"b/0", "b0"},
                               {"c", "c"},
                               {"c/0", "c0"},
                               {"c/0/0", "c00"},
                               {"x", "x"},
                               {"d", "d"}});
    // The variant: its "b" has a sprite the target's can't take, its "x" none to give, and
    // it has no fifth child (the target's "d" keeps its own).
    GameObject& variant = Tree(e, "Variant",
                               {{"a", "A"},
                                {"b", "B"},
                                {"b/0", "B0"},
                                {"c", "C"},
                                {"c/0", "C0"},
                                {"c/0/0", "C00"},
                                {"x", ""}});
    core::CopySpritesByPosition(target, variant, k.levels);
    EXPECT_EQ(SpriteAt(target, {0}), k.a);
    // No renderer is added to the target's "b", yet its child is still visited: from level 2 on,
    // b0 becomes "B0".
    EXPECT_EQ(SpriteAt(target, {1}), "(none)");
    EXPECT_EQ(SpriteAt(target, {1, 0}), k.b0);
    EXPECT_EQ(SpriteAt(target, {2}), k.c);
    EXPECT_EQ(SpriteAt(target, {2, 0}), k.c0);
    EXPECT_EQ(SpriteAt(target, {2, 0, 0}), k.c00);
    // The variant's fourth child has no renderer, so the target's sprite stays instead of being
    // cleared.
    EXPECT_EQ(SpriteAt(target, {3}), "x");
    EXPECT_EQ(SpriteAt(target, {4}), k.d);
  }
}

TEST(SkinDressTest, TheControllerIsSwappedOnlyFromAnAnimatorThatHasOne) {
  engine::Engine e;
  auto variantController = std::make_shared<engine::AnimatorController>();
  variantController->name = "variant";
  auto ownController = std::make_shared<engine::AnimatorController>();
  ownController->name = "own";
  GameObject& champion = *e.CreateObject("Champion").get();
  champion.AddComponent<engine::Animator>().SetController(ownController);
  // Two ways to have no controller to give: "Bare" lacks the animator itself, "Empty" has one with
  // no controller set.
  GameObject& bare = *e.CreateObject("Bare").get();
  GameObject& empty = *e.CreateObject("Empty").get();
  empty.AddComponent<engine::Animator>();
  EXPECT_FALSE(core::SwapController(champion, bare));
  EXPECT_FALSE(core::SwapController(champion, empty));
  // Compares the shared pointers, so a refused swap must leave the very same controller object in
  // place.
  EXPECT_EQ(champion.GetComponent<engine::Animator>()->controller(), ownController);
  GameObject& variant = *e.CreateObject("Variant").get();
  variant.AddComponent<engine::Animator>().SetController(variantController);
  EXPECT_TRUE(core::SwapController(champion, variant));
  EXPECT_EQ(champion.GetComponent<engine::Animator>()->controller(), variantController);
  // The roles are turned round here: the variant has a controller to give, but the target has no
  // animator to take it.
  EXPECT_FALSE(core::SwapController(bare, variant));
}

}  // namespace
