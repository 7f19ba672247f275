// Loading another scene lets go of every object of the battle before it: nothing that outlives
// the scene (the shared state, the next scene's objects) keeps one of them in memory, and a
// handle kept to the gone battle manager keeps nothing but the manager (its handles are dropped).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "match/ingame_manager.h"

namespace {

struct Kept {
  std::string name;
  std::weak_ptr<engine::GameObject> object;
};

TEST(SceneChange, NoObjectOfAPlayedBattleOutlivesTheNextScene) {
  for (const char* next : {"Ingame0", "Ingame40", "Test"}) {
    engine::Engine e;
    content::RegisterContent(e);
    // The draft, summons, two champions placed, levels with enemies on the path and hits.
    std::vector<engine::ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(engine::LoadScript(
        std::string(RANDEF_SOURCE_DIR) + "/tests/input/battle_script.txt", actions, error))
        << error;
    engine::PlayScript(e, actions,
                       [](engine::Engine&, const std::string&, std::string*) { return true; });
    e.LoadSceneNow("Ingame0");
    e.StepFixed(2000);

    std::vector<Kept> battle;
    for (const auto& o : e.objects())
      if (!o->destroyed() && !o->dontDestroyOnLoad()) battle.push_back({o->name(), o});
    ASSERT_GT(battle.size(), 100u);

    auto manager = match::ManagerOf(e)->handle<match::IngameManager>();
    ASSERT_FALSE(manager->towers.empty());
    e.LoadSceneNow(next);
    e.StepFixed(2);
    for (const Kept& k : battle) {
      if (k.object.lock().get() == &manager->gameObject()) continue;
      EXPECT_TRUE(k.object.expired()) << k.name << " is held by the gone manager after " << next;
    }
    const std::weak_ptr<engine::GameObject> managerObject =
        manager->gameObject().shared_from_this();
    manager.reset();
    EXPECT_TRUE(managerObject.expired()) << "the manager is still held after " << next;
  }
}

}  // namespace
