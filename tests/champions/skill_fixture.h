// The fixtures of the skill projectile tests: a small hand-built battle with enemies that stand
// still, the item effects in place, and a champion at (0, -3) of grade 1 that fires projectiles
// of any class with a row of the test's choosing; and the game's registered content, to read
// the champions' skill templates as the game builds them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "champions/champion_base.h"
#include "champions/skill_shot.h"
#include "content/content.h"
#include "content/projectiles.h"
#include "core/enemy_base.h"
#include "core/item.h"
#include "core/tower_base.h"
#include "tests/core/enemy_fixture.h"

namespace skill_test {

using champions::HitEffectAt;
using champions::Shape;
using champions::ShotRow;
using core::EnemyBase;
using core::ItemKind;
using engine::GameObject;
using engine::Handle;
using engine::Quat;
using engine::Vec3;

inline std::shared_ptr<core::Item> Weapon(ItemKind kind) {
  auto item = std::make_shared<core::Item>();
  item->kind = kind;
  return item;
}

inline std::vector<GameObject*> Live(const engine::Engine& e, const std::string& name) {
  std::vector<GameObject*> r;
  for (const auto& o : e.objects())
    if (!o->destroyed() && o->name() == name) r.push_back(o.get());
  return r;
}

class Skills : public enemy_test::Battle {
 protected:
  std::shared_ptr<GameObject> still;  // an enemy that stands where it is put
  std::shared_ptr<GameObject> hit;    // a hit effect that stays

  void SetUp() override {
    Battle::SetUp();
    still = MakeEnemyTemplate("Still", 10000, 0.0f);
    hit = engine::Engine::NewTemplate("Hit");
    content::PlaceItemEffects(e, m->itemEffects);
    tower->transform().SetPosition({0, -3, 0});
    tower->SetGrade(1);
  }

  EnemyBase& Foe(Vec3 at) { return Spawn(at, still); }

  // A projectile of class T with its row in the table, created at `at` for the fixture's
  // champion (and aimed at `enemy` when given).
  template <class T>
  T& Fire(const ShotRow& row, Vec3 at, EnemyBase* enemy = nullptr, float speed = 0.1f) {
    champions::ShotTable::Of(e).Set(T::StaticType().name, row);
    auto t = engine::Engine::NewTemplate(T::StaticType().name);
    auto& c = t->template AddComponent<T>();
    c.speed = speed;
    c.hitEffect = Handle<GameObject>(hit);
    templates.push_back(t);
    auto o = e.Instantiate(*t, at, Quat::Identity());
    T& shot = *o->template GetComponent<T>();
    shot.SetTower(Tower());
    if (enemy) shot.SetTarget(enemy->gameObject().handle());
    return shot;
  }

  std::vector<std::string> Damage() const {
    std::vector<std::string> r;
    for (const auto& s : Texts()) r.push_back(s.text);
    return r;
  }
  static float Slowed(const EnemyBase& x) { return x.debuff[EnemyBase::kSlow]; }
  static int Lost(const EnemyBase& x) { return x.maxHp - x.HP(); }
  // Steps until `o` is gone (at most `frames`); returns the frames taken.
  int StepUntilGone(const Handle<GameObject>& o, int frames = 120) {
    int n = 0;
    while (o.alive() && n < frames) {
      e.StepFixed();
      ++n;
    }
    return n;
  }
};

// The game's content registered on an engine of its own.
class Content : public ::testing::Test {
 protected:
  engine::Engine e;
  void SetUp() override { content::RegisterContent(e); }
  champions::ChampionBase& Template(const std::string& kind, int grade = 1) {
    return *e.GetTemplate(kind + std::to_string(grade))->GetComponent<champions::ChampionBase>();
  }
  // The skill (or ultimate) projectile template of `kind` at each grade, 1 to 5, checked to
  // be of class `className` with a hit effect exactly when `hits`; null where there is none.
  std::vector<const GameObject*> Shots(const std::string& kind, bool ultimate,
                                       const std::string& className, bool hits) {
    std::vector<const GameObject*> shots;
    for (int grade = 1; grade <= 5; ++grade) {
      const auto& shot = ultimate ? Template(kind, grade).ultimate : Template(kind, grade).skill;
      const auto* projectile = shot ? shot->GetComponent<champions::SkillShot>() : nullptr;
      EXPECT_NE(projectile, nullptr) << kind << grade;
      if (!projectile) {
        shots.push_back(nullptr);
        continue;
      }
      EXPECT_EQ(projectile->Type().name, className);
      EXPECT_EQ(!projectile->hitEffect.empty(), hits);
      shots.push_back(shot.get());
    }
    return shots;
  }
};

inline ShotRow Row(Shape s, float radius, int32_t n, int32_t debuff, float factor,
                   HitEffectAt at = HitEffectAt::None) {
  return {s, radius, n, debuff, factor, at};
}

}  // namespace skill_test
