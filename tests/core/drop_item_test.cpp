// Field pickups: their creation (name, body, masking once), the push and the rest.
#include "core/drop_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/engine.h"
#include "engine/physics.h"

namespace {

using core::DropItem;
using engine::GameObject;
using engine::Vec3;

// A pickup template whose record holds a damage of 12 (plain, as the editor gives it, or
// masked) and a body.
std::shared_ptr<GameObject> PickupTemplate(bool masked) {
  auto t = engine::Engine::NewTemplate("LongSword");
  auto item = std::make_shared<core::Item>();
  if (masked) {
    item->SetDamage(12);
    item->SetBossDamage(3);
    item->SetCritical(4);
    item->SetCriticalDamage(5);
    item->SetAttackSpeed(6);
  } else {
    // SetStored writes the bare number, while the setters in the other branch mask it. All five
    // numbers differ, so a field masked or copied into the wrong place would be noticed.
    item->damage.SetStored(12);
    item->bossDamage.SetStored(3);
    item->critical.SetStored(4);
    item->criticalDamage.SetStored(5);
    item->attackSpeed.SetStored(6);
  }
  t->AddComponent<engine::Rigidbody2D>().drag = 4.0f;
  t->AddComponent<DropItem>().item = std::move(item);
  return t;
}

TEST(DropItemTest, APickupFromAPlainTemplateIsMaskedOnceAndAMaskedOneIsLeftAlone) {
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "masked template" : "plain template");
    engine::Engine e;
    auto t = PickupTemplate(masked);
    auto pickup = e.Instantiate(*t, Vec3{}, engine::Quat::Identity());
    auto* drop = pickup->GetComponent<DropItem>();
    EXPECT_EQ(pickup->name(), "Item");
    EXPECT_EQ(drop->selfRigidbody.get(), pickup->GetComponent<engine::Rigidbody2D>());
    const core::Item& item = *drop->item;
    EXPECT_EQ(item.Damage(), 12);
    EXPECT_EQ(item.BossDamage(), 3);
    EXPECT_EQ(item.Critical(), 4);
    EXPECT_EQ(item.CriticalDamage(), 5);
    // Damage() takes the mask off, so a record still plain does not read as 12. Had the pickup
    // shared its template's record, masking it would have changed the template too, and later
    // pickups from it would find it already masked.
    EXPECT_EQ(item.AttackSpeed(), 6);
    // The template keeps its own record as it was.
    EXPECT_EQ(t->GetComponent<DropItem>()->item->Damage() == 12, masked);
    // The mask is an exclusive or, so applying it a second time would undo it; stepping shows that
    // no later frame does so.
    e.StepFixed(3);
    EXPECT_EQ(drop->item->Damage(), 12);
  }
}

TEST(DropItemTest, APickupFliesFifteenTicksWhateverItsPushAndNeverMovesAgain) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    engine::EngineOptions options;
    options.seed = seed;
    engine::Engine e(options);
    auto t = PickupTemplate(false);
    t->GetComponent<engine::Rigidbody2D>()->mass = 0.1f;
    auto pickup = e.Instantiate(*t, Vec3{1.0f, -3.0f, 0.0f}, engine::Quat::Identity());
    auto* body = pickup->GetComponent<engine::Rigidbody2D>();
    // The first frame: one push, each part within [-20, 20].
    e.StepFixed(1);
    EXPECT_NE(body->velocity.x, 0.0f);
    // A push of at most 20 for one tick of 1/30 s on a mass of 0.1 gives at most 20 / 30 / 0.1,
    // about 6.67; drag can only lower it.
    EXPECT_LE(std::abs(body->velocity.x), 20.0f / 30.0f / 0.1f);
    EXPECT_LE(std::abs(body->velocity.y), 20.0f / 30.0f / 0.1f);
    // With the first step this makes 14 ticks, the last moment at which the pickup is still in
    // flight.
    e.StepFixed(13);
    const Vec3 flying = pickup->transform().position();
    EXPECT_FALSE(body->isKinematic);
    e.StepFixed(1);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(body->velocity.x, 0.0f);
    EXPECT_EQ(body->velocity.y, 0.0f);
    const Vec3 rest = pickup->transform().position();
    EXPECT_NE(rest, flying);  // it still moved in its fifteenth tick
    // Whatever pushes it later, it stays.
    for (int i = 0; i < 30; ++i) {
      // Speed and force are given again before each step, so stopping the body once would not be
      // enough to pass.
      body->velocity = {5.0f, 5.0f};
      body->AddForce({100.0f, -100.0f});
      e.StepFixed(1);
      EXPECT_EQ(pickup->transform().position(), rest);
      EXPECT_TRUE(body->isKinematic);
      EXPECT_EQ(body->velocity.x, 0.0f);
    }
  }
}

}  // namespace

#include "enemy_fixture.h"

namespace {

TEST(DropItemTest, ADeadEnemysDropIsAPickupBesideTheWaitingArea) {
  enemy_test::Player p;
  auto t = PickupTemplate(false);
  p.templates.push_back(t);
  // The same template fills all five places, so the result does not depend on which of them the
  // drop picks.
  for (int i = 0; i < 5; ++i) p.m->items.emplace_back(t);
  p.m->watingPositions = p.e.CreateObject("WatingPositions");
  p.m->watingPositions->transform().SetPosition({0, -3.45f, 0});
  auto enemy = p.MakeEnemyTemplate("Dropper", 10, 0.0f);
  enemy->GetComponent<core::EnemyBase>()->drop = true;
  p.Spawn({2, 2, 0}, enemy).Die();
  auto pickups = p.e.FindAll("Item");
  ASSERT_EQ(pickups.size(), 1u);
  const auto* drop = pickups[0]->GetComponent<DropItem>();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->item->Damage(), 12);
  // The pickup lies at the waiting area's x and y with its own depth of -1.6, not at (2, 2) where
  // the enemy died.
  EXPECT_EQ(pickups[0]->transform().position(), (Vec3{0, -3.45f, -1.6f}));
  p.e.StepFixed(15);
  EXPECT_TRUE(drop->selfRigidbody->isKinematic);
}

}  // namespace
