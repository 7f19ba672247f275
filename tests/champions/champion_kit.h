// A small battle for the tests of the champion classes: the enemy tests' hand-built battle with
// the real skill templates of content/skills.json, champions made by hand (no attack cycle:
// the tests call the operations) and enemies that stand still.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/projectiles.h"
#include "content/skills.h"
#include "core/champion_kinds.h"
#include "core/tower_base.h"
#include "tests/core/enemy_fixture.h"

namespace champion_kit {

using engine::GameObject;
using engine::Handle;
using engine::Vec3;

// Every object named `name` that is not gone, oldest first.
inline std::vector<GameObject*> Live(const engine::Engine& e, const std::string& name) {
  std::vector<GameObject*> r;
  for (const auto& o : e.objects())
    if (!o->destroyed() && o->name() == name) r.push_back(o.get());
  return r;
}

class Kit : public enemy_test::Battle {
 protected:
  std::shared_ptr<GameObject> still;

  void SetUp() override {
    Battle::SetUp();
    still = MakeEnemyTemplate("Still", 10000, 0.0f);
    content::PlaceItemEffects(e, m->itemEffects);
    content::RegisterSkills(e);
  }

  core::EnemyBase& Foe(Vec3 at, const std::shared_ptr<GameObject>& t = nullptr) {
    return Spawn(at, t ? t : still);
  }

  // A champion of class T and kind `kind` at `at`, damage 10, critical 0, grade 1, with its
  // kind's skill templates.
  template <class T>
  T& Champion(core::Champion kind, Vec3 at = {0, -3, 0}) {
    auto o = e.CreateObject(core::ChampionObjectName(kind));
    o->transform().SetPosition(at);
    auto& c = o->template AddComponent<T>();
    c.SetEnabled(false);
    c.champ = kind;
    c.SetDamage(10);
    c.SetCriticalDamage(150);
    c.SetGrade(1);
    content::PlaceSkills(e, c);
    return c;
  }

  // The texts of the damage texts shown so far.
  std::vector<std::string> Damage() const {
    std::vector<std::string> r;
    for (const auto& s : Texts()) r.push_back(s.text);
    return r;
  }
};

}  // namespace champion_kit
