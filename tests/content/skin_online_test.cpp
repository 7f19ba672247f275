// Online, each phone dresses the pieces and projectiles it creates with the skins their owner
// chose; the other player's choices are outside input.
#include <gtest/gtest.h>

#include <string>

#include "content/content.h"
#include "content/skins.h"
#include "core/masked.h"
#include "core/skin_system.h"
#include "core/tower_attack.h"
#include "core/tower_base.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/render.h"
#include "tests/content/skin_phones.h"
#include "tests/core/enemy_fixture.h"

namespace {

using engine::GameObject;

constexpr int32_t kSerwen = 5;  // skin kind and champion index

struct TwoPhones : SkinPhones {
  // A basic projectile of Serwen from the host, flying at a still enemy.
  void Shoot() {
    // The enemy exists on the host alone and stands five units above the shot's start, so the shot
    // is still in flight when the tests look for its copy after two steps.
    core::EnemyBase& foe = host.Spawn({0, 6, 0}, host.MakeEnemyTemplate("Still", 10000, 0.0f));
    auto shot = host.e.network().Instantiate("SerwenArrow5", {0, 1, 0}, engine::Quat::Identity());
    core::Arm(shot, *host.tower, &foe.gameObject());
  }
  // The host steps first in each round, so what it sends can reach the guest within the same
  // round.
  void Step(int n) {
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  }
  // The piece the host created, on the guest's phone (the fixture has a piece of its own).
  GameObject* GuestCopy() {
    // Returns the first piece that is not the fixture's own, or null while the host's piece has
    // not arrived; callers assert it before dereferencing.
    for (GameObject* o : guest.e.FindAll("Tower"))
      if (o != &guest.tower->gameObject()) return o;
    return nullptr;
  }
  // Follows child indexes down from the root: {2, 0} is the first child of the third child. The
  // path must exist and end at an object with a SpriteRenderer, since nothing here is checked for
  // null.
  static const std::string& Sprite(const GameObject& root, std::initializer_list<int> path) {
    const GameObject* o = &root;
    for (int i : path) o = o->transform().GetChild(i);
    return o->GetComponent<engine::SpriteRenderer>()->sprite;
  }
  // Looks the variant up in the guest's own table, so expected looks come from the phone that has
  // to draw them. The pair must name an existing variant, as the result is dereferenced at once.
  const core::ChampParts& Variant(int32_t kind, int32_t index) {
    return *guest.m->skinSystem->Variant(kind, index);
  }
};

TEST(SkinOnline, TheHostsPiecesAndProjectilesWearTheHostsSkinsOnThe2PPhone) {
  TwoPhones t;
  t.Choose(0, {{kSerwen, 2}, {core::kTileSkinKind, 1}});
  // The guest picks another variant of the same kind. If its phone dressed the host's piece by its
  // own choice, variant 1 would show where variant 2 is expected.
  t.Choose(1, {{kSerwen, 1}});
  t.host.e.network().Instantiate("Serwen3", {0, 0, 0}, engine::Quat::Identity());
  t.Shoot();
  t.Step(2);
  ASSERT_TRUE(t.GuestCopy());
  const GameObject& piece = *t.GuestCopy();
  const GameObject& image = *t.Variant(kSerwen, 2).image;
  // The variant's image stands for child 2 of the piece, so the path {2, 0} on the piece matches
  // {0} below the image.
  EXPECT_EQ(TwoPhones::Sprite(piece, {2, 0}), TwoPhones::Sprite(image, {0}));
  EXPECT_EQ(TwoPhones::Sprite(piece, {2, 0, 0}), TwoPhones::Sprite(image, {0, 0}));
  // The piece carries its animator on the root, while in the variant it sits on the parent of the
  // image.
  EXPECT_EQ(piece.GetComponent<engine::Animator>()->controller(),
            image.transform().parent()->GetComponent<engine::Animator>()->controller());
  EXPECT_EQ(TwoPhones::Sprite(piece, {1}),
            TwoPhones::Sprite(*t.Variant(core::kTileSkinKind, 1).image, {3}));  // grade 3
  // The shot is registered as SerwenArrow5, with the kind's index at the end, but the object
  // itself is named without it.
  auto shots = t.guest.e.FindAll("SerwenArrow");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(TwoPhones::Sprite(*shots[0], {0}),
            TwoPhones::Sprite(*t.Variant(kSerwen, 2).parts[0], {0}));
}

TEST(SkinOnline, LiriensMarkersTakeTheOwnersMarker) {
  constexpr int32_t kLirien = 9;
  TwoPhones t;
  t.Choose(0, {{kLirien, 1}});
  t.host.e.network().Instantiate("Lirien2", {0, 0, 0}, engine::Quat::Identity());
  t.Step(2);
  ASSERT_TRUE(t.GuestCopy());
  const auto* lirien = t.GuestCopy()->GetComponent<core::TowerBase>();
  ASSERT_TRUE(lirien->buffs);
  const GameObject& marker = *t.Variant(kLirien, 1).parts[1];
  // The count is asserted before the loop, because a loop over no markers would pass without
  // comparing anything.
  ASSERT_EQ(lirien->buffs->transform().childCount(), 4);
  for (GameObject* m : lirien->buffs->transform().children()) {
    EXPECT_EQ(TwoPhones::Sprite(*m, {0}), TwoPhones::Sprite(marker, {0}));
    EXPECT_EQ(m->GetComponent<engine::Animator>()->controller(),
              marker.GetComponent<engine::Animator>()->controller());
  }
}

// A bad choice must leave three things intact: the piece's image, its tile and its projectile. It
// must also leave a line in the guest's log.
TEST(SkinOnline, AChoiceFromTheOtherPlayerThatNamesNoVariantKeepsTheTemplatesLook) {
  struct Case {
    const char* what;
    // Empty in the short-row case, since a row of three has slots 0 to 2 and could not hold a
    // choice for kind 5.
    std::vector<std::pair<int32_t, int32_t>> choices;
    size_t size;
    const char* logged;
  };
  const Case cases[] = {
      {"an index past the variants",
       {{kSerwen, 77}, {core::kTileSkinKind, -3}},
       100,
       "chose skin 77 of skin kind 5, which has no such variant"},
      {"a row too short", {}, 3, "no skin choice of player 0 for skin kind 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoPhones t;
    t.Choose(0, c.choices, c.size);
    t.host.e.network().Instantiate("Serwen3", {0, 0, 0}, engine::Quat::Identity());
    t.Shoot();
    t.Step(2);
    ASSERT_TRUE(t.GuestCopy());
    // The expected look is read from the guest's undressed template, not from variant 0.
    const GameObject& own = *t.guest.e.GetTemplate("Serwen3");
    EXPECT_EQ(TwoPhones::Sprite(*t.GuestCopy(), {2, 0}), TwoPhones::Sprite(own, {2, 0}));
    EXPECT_EQ(TwoPhones::Sprite(*t.GuestCopy(), {1}), TwoPhones::Sprite(own, {1}));
    auto shots = t.guest.e.FindAll("SerwenArrow");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(TwoPhones::Sprite(*shots[0], {0}),
              TwoPhones::Sprite(*t.guest.e.GetTemplate("SerwenArrow5"), {0}));
    // The message may sit in any line of the guest's trace, with other text around it.
    bool logged = false;
    for (const std::string& line : t.guest.e.trace().lines())
      logged = logged || line.find(c.logged) != std::string::npos;
    EXPECT_TRUE(logged) << c.logged;
  }
}

}  // namespace
