// Jungle boxes: the count, the pause, the one monster at the box's place, the stream and the
// other player's copy.
#include "core/jungle_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "enemy_fixture.h"
#include "engine/network.h"

namespace {

using core::EnemyBase;
using core::JungleBox;
using enemy_test::Player;
using engine::GameObject;
using engine::Vec3;

// A player whose battle has a one-entry jungle table and the box template.
struct BoxPlayer : Player {
  std::shared_ptr<GameObject> boxTemplate;
  std::shared_ptr<GameObject> jungleTemplate;

  explicit BoxPlayer(bool networked = false) {
    jungleTemplate = MakeEnemyTemplate("Jungle1", 500, 0.0f);
    jungleTemplate->GetComponent<EnemyBase>()->jungle = true;
    boxTemplate = engine::Engine::NewTemplate("JungleBox");
    auto text = engine::Engine::NewTemplate("Text");
    auto& mesh = text->AddComponent<engine::TextMesh>();
    text->transform().SetParent(boxTemplate.get(), false);
    boxTemplate->AddComponent<JungleBox>().text = engine::Handle<engine::TextMesh>(&mesh);
    if (networked) {
      for (auto& t : {jungleTemplate, boxTemplate}) {
        t->AddComponent<engine::NetworkView>();
        e.RegisterTemplate(t->name(), t);
      }
    }
    m->jungles = {jungleTemplate->handle()};
    m->SetJungleKill(0);
  }

  // Kept as handles: a removed box stays readable.
  std::vector<engine::Handle<GameObject>> boxes;
  JungleBox& Box(Vec3 at) {
    boxes.push_back(e.Instantiate(*boxTemplate, at, engine::Quat::Identity()));
    return *boxes.back()->GetComponent<JungleBox>();
  }
  std::string Shown(const JungleBox& b) const { return b.text->text(); }
  // The jungle monsters on the field.
  std::vector<EnemyBase*> Monsters() {
    std::vector<EnemyBase*> r;
    for (auto& h : m->Enemys())
      if (auto* enemy = h ? h->GetComponent<EnemyBase>() : nullptr; enemy && enemy->jungle)
        r.push_back(enemy);
    return r;
  }
};

TEST(JungleBoxTest, CountsThreeMinutesThenTurnsIntoOneMonsterAtItsPlace) {
  BoxPlayer p;
  JungleBox& box = p.Box({1.5f, 2.0f, 0.0f});
  const auto text = box.text;  // the box's removal drops its own handle
  EXPECT_EQ(p.Shown(box), "180");
  EXPECT_EQ(box.LifeTime(), 180.0f);
  p.e.StepFixed(1);
  EXPECT_EQ(p.Shown(box), "179");  // 179.97: whole seconds, cut toward zero
  // The last frame shows 0 (the count may end a hair below zero) and makes the monster.
  p.e.StepFixed(180 * 30 - 2);
  EXPECT_TRUE(p.Monsters().empty());
  EXPECT_FALSE(box.gameObject().destroyed());
  p.e.StepFixed(1);
  EXPECT_EQ(text->text(), "0");
  ASSERT_EQ(p.Monsters().size(), 1u);
  EXPECT_EQ(p.Monsters()[0]->transform().position(), (Vec3{1.5f, 2.0f, 0.0f}));
  EXPECT_TRUE(box.gameObject().destroyed());
  EXPECT_EQ(p.m->enemyText->text(), "1/40");
}

TEST(JungleBoxTest, TheCountStandsStillWhileTheBattleIsPaused) {
  BoxPlayer p;
  JungleBox& box = p.Box({});
  p.e.StepFixed(30);
  const float left = box.LifeTime();
  p.m->gameOver = true;
  p.e.StepFixed(300);
  EXPECT_EQ(box.LifeTime(), left);
  p.m->gameOver = false;
  p.e.StepFixed(1);
  EXPECT_LT(box.LifeTime(), left);
}

TEST(JungleBoxTest, ARunOutBoxSummonsOnceEvenBeforeItIsRemoved) {
  BoxPlayer p;
  JungleBox& box = p.Box({});
  box.SetLifeTime(0.01f);
  // The removal for all players is under way (still on the field this frame): run the
  // frame's step again as a second Update would.
  p.e.StepFixed(1);
  ASSERT_EQ(p.Monsters().size(), 1u);
  box.Update();
  box.Update();
  EXPECT_EQ(p.Monsters().size(), 1u);
}

TEST(JungleBoxTest, TheStreamCarriesTheCountAndRefusesWhatIsNoFiniteFloat) {
  BoxPlayer p;
  JungleBox& box = p.Box({});
  engine::Stream out(true);
  box.SetLifeTime(97.5f);
  box.Serialize(out);
  ASSERT_EQ(out.values().size(), 1u);
  EXPECT_EQ(std::get<float>(out.values()[0]), 97.5f);

  const std::vector<std::vector<engine::Value>> refused = {
      {},
      {engine::Value(12)},
      {engine::Value(std::string("12"))},
      {engine::Value(std::numeric_limits<float>::quiet_NaN())},
      {engine::Value(std::numeric_limits<float>::infinity())},
      {engine::Value(-std::numeric_limits<float>::infinity())}};
  for (size_t i = 0; i < refused.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "refused value " << i);
    engine::Stream in(refused[i]);
    box.Serialize(in);
    EXPECT_EQ(box.LifeTime(), 97.5f);
    EXPECT_EQ(p.Shown(box), "97");
  }
  engine::Stream in(std::vector<engine::Value>{engine::Value(42.9f)});
  box.Serialize(in);
  EXPECT_EQ(box.LifeTime(), 42.9f);
  EXPECT_EQ(p.Shown(box), "42");
}

// Two players joined in memory: the host owns the box.
TEST(TwoPlayerJungleBox, TheOtherPlayersCopyFollowsTheStreamAndNeverSummons) {
  BoxPlayer host(true), guest(true);
  auto [a, b] = engine::MakeLoopbackPair();
  host.e.network().SetTransport(std::move(a));
  guest.e.network().SetTransport(std::move(b));
  for (BoxPlayer* p : {&host, &guest}) p->m->multi = true;
  auto rounds = [&](int n) {
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  };
  auto object =
      host.e.network().Instantiate("JungleBox", {0.5f, 1.0f, 0.0f}, engine::Quat::Identity());
  JungleBox& mine = *object->GetComponent<JungleBox>();
  rounds(2);
  engine::Handle<GameObject> copyObject;
  for (auto& o : guest.e.objects())
    if (o->GetComponent<JungleBox>() && !o->destroyed()) copyObject = o->handle();
  ASSERT_TRUE(copyObject);
  JungleBox* copy = copyObject->GetComponent<JungleBox>();

  // The guest's own clock stands still: only the stream moves its count.
  guest.m->gameOver = true;
  rounds(60);
  EXPECT_NEAR(copy->LifeTime(), mine.LifeTime(), 0.5f);
  EXPECT_LT(copy->LifeTime(), 179.0f);
  guest.m->gameOver = false;

  // A paused host stops the count for both.
  host.m->gameOver = true;
  rounds(10);
  const float held = mine.LifeTime();
  rounds(30);
  EXPECT_EQ(mine.LifeTime(), held);
  EXPECT_EQ(copy->LifeTime(), held);
  host.m->gameOver = false;

  // The guest never turns its copy into a monster, even with its count at 0.
  copy->SetLifeTime(0.0f);
  guest.e.StepFixed();
  EXPECT_TRUE(guest.Monsters().empty());
  EXPECT_FALSE(copy->gameObject().destroyed());

  // The host's box runs out: one monster, created for both, and the box gone for both.
  mine.SetLifeTime(0.02f);
  rounds(3);
  ASSERT_EQ(host.Monsters().size(), 1u);
  ASSERT_EQ(guest.Monsters().size(), 1u);
  EXPECT_EQ(guest.Monsters()[0]->transform().position(), (Vec3{0.5f, 1.0f, 0.0f}));
  EXPECT_TRUE(object->destroyed());
  EXPECT_TRUE(copy->gameObject().destroyed());
}

}  // namespace

namespace {

// Two players joined in memory, each with a table of 20 entries of one template.
struct TwoPlayers {
  BoxPlayer host{true}, guest{true};
  TwoPlayers() {
    auto [a, b] = engine::MakeLoopbackPair();
    host.e.network().SetTransport(std::move(a));
    guest.e.network().SetTransport(std::move(b));
    for (BoxPlayer* p : {&host, &guest}) {
      p->m->multi = true;
      p->m->jungles.assign(20, p->jungleTemplate->handle());
      p->m->wating.assign(7, {});
    }
  }
  void Rounds(int n) {
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  }
};

TEST(TwoPlayerJungle, TheDragonsMonsterReachesBothWithItsHpAndToleranceAndALongerCooldown) {
  TwoPlayers t;
  // The second player calls their own dragon past the table: 1.1 x 500.
  t.guest.m->SetJungleKill(20);
  t.guest.m->SetLevel(130);
  t.guest.m->SetDragonCooldown(0.0f);
  t.guest.m->SummonDragon();
  EXPECT_EQ(t.guest.m->DragonCooldown(), 9000.0f);
  t.Rounds(2);
  for (BoxPlayer* p : {&t.host, &t.guest}) {
    ASSERT_EQ(p->Monsters().size(), 1u);
    EnemyBase& monster = *p->Monsters()[0];
    EXPECT_EQ(monster.maxHp, 550);
    EXPECT_EQ(monster.HP(), 550);
    EXPECT_EQ(monster.DebuffValdoon(), 90);
  }
  // Only the caller's waiting area is blocked; the host's cooldown is its own.
  EXPECT_EQ(t.guest.m->wating[0].get(), &t.guest.Monsters()[0]->gameObject());
  EXPECT_TRUE(t.host.m->wating[0].empty());
}

TEST(TwoPlayerJungle, ABoxsMonsterAtFortyEnemiesLosesTheRunAndReachesBoth) {
  TwoPlayers t;
  t.host.m->SetDragonCooldown(0.0f);
  t.host.FillField(39);
  t.host.m->SummonJungle({0.0f, 3.3f, 0.0f});
  EXPECT_TRUE(t.host.m->gameOver);
  t.Rounds(2);
  ASSERT_EQ(t.guest.Monsters().size(), 1u);
  EXPECT_EQ(t.guest.Monsters()[0]->maxHp, 500);
}

}  // namespace
