// Enemies of every size keep to the lane of the battle board, children spread out by their
// parent's death included.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/battle_scene.h"
#include "content/content.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "engine/engine.h"
#include "match/ingame_manager.h"

namespace {

struct Board {
  engine::Engine e;
  Board() {
    content::RegisterContent(e);
    content::RegisterBattleScenes(e);
    e.LoadSceneNow("Ingame0");
    e.StepFixed(1);
    m().StopAllRoutines();  // no level loop: the test brings its own enemies
    m().gameOver = false;
    e.SetTimeScale(1.0f);
  }
  match::IngameManager& m() { return *match::ManagerOf(e); }
  core::EnemyBase& Spawn(const char* name) {
    engine::GameObject* t = e.GetTemplate(name);
    EXPECT_NE(t, nullptr) << name;
    auto o = e.Instantiate(*t, m().spawnPosition->transform().position(), core::G(e).zeroRotation);
    return *o->GetComponent<core::EnemyBase>();
  }
};

}  // namespace

TEST(PathChildren, ChildrenOfADividerThatDiesAfterATurnKeepLoopingOnTheLane) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    Board b;
    b.e.random().Seed(seed);
    core::EnemyBase& divider = b.Spawn("Divider1");
    engine::Handle<core::EnemyBase> parent(&divider);
    // Walk it past the second corner (point 2), then kill it there.
    for (int f = 0; f < 3000 && parent->Index() < 2; ++f) b.e.StepFixed(1);
    ASSERT_EQ(parent->Index(), 2) << seed;
    b.e.StepFixed(5);
    parent->Die();
    b.e.StepFixed(1);
    std::vector<engine::Handle<core::EnemyBase>> children;
    for (auto& h : b.m().Enemys())
      if (h && h.get() != &parent->gameObject())
        if (auto* enemy = h->GetComponent<core::EnemyBase>())
          children.push_back(enemy->handle<core::EnemyBase>());
    ASSERT_EQ(children.size(), 3u) << seed;
    // Two full laps later every child is still on the board and has turned at every point.
    int turnsSeen[3] = {0, 0, 0};
    int last[3] = {2, 2, 2};
    for (int f = 0; f < 3000; ++f) {
      b.e.StepFixed(1);
      for (size_t c = 0; c < children.size(); ++c) {
        if (!children[c]) continue;
        int idx = children[c]->Index();
        if (idx != last[c]) {
          ++turnsSeen[c];
          last[c] = idx;
        }
        engine::Vec3 p = children[c]->transform().position();
        ASSERT_LT(std::fabs(p.x), 5.0f) << "seed " << seed << " child " << c;
        ASSERT_LT(std::fabs(p.y), 5.0f) << "seed " << seed << " child " << c;
      }
    }
    for (size_t c = 0; c < children.size(); ++c)
      EXPECT_GE(turnsSeen[c], 4) << "seed " << seed << " child " << c;
  }
}
