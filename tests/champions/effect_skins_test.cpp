// Online, hit effects and skill effects that either player creates re-dress themselves on both
// phones with the skin their owner chose. The variants here are made by hand, so that each
// tree shape (a child without a sprite, a shorter source, a source without an animator) shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "champions/effect_skins.h"
#include "champions/quiselle.h"
#include "champions/tobrin.h"
#include "core/masked.h"
#include "core/skin_system.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/render.h"
#include "tests/core/enemy_fixture.h"

namespace {

using engine::GameObject;
using Template = std::shared_ptr<GameObject>;
using champions::HitSkin;

constexpr int32_t kChampion = 6;  // Quiselle: champion index and skin kind
constexpr int32_t kNoSkins = 12;  // a champion index without a skin kind
// The variant each player chose: the room's first player 1, the second 2.
constexpr int32_t kChoice[2] = {1, 2};

std::shared_ptr<const engine::AnimatorController> Controller(const std::string& name) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = name;
  engine::AnimState s;
  s.name = "Idle";
  c->states.push_back(s);
  c->defaultState = "Idle";
  return c;
}

GameObject& AddChild(GameObject& parent, const std::string& name, const std::string& sprite) {
  auto c = engine::Engine::NewTemplate(name);
  if (!sprite.empty()) c->AddComponent<engine::SpriteRenderer>().sprite = sprite;
  c->transform().SetParent(&parent, false);
  return *c;
}

// The effect: child 0 with a sprite, child 1 without one, child 2 past every source's children;
// each with one sprite child. Its animator plays "own".
Template MakeEffect(const std::string& name) {
  auto t = engine::Engine::NewTemplate(name);
  t->AddComponent<engine::NetworkView>();
  t->AddComponent<engine::Animator>().SetController(Controller("own"));
  for (int i = 0; i < 3; ++i) {
    const std::string own = "own." + std::to_string(i);
    AddChild(AddChild(*t, "C" + std::to_string(i), i == 1 ? "" : own), "G", own + ".0");
  }
  return t;
}

// A source of two children, each with a sprite child, every sprite named after `tag`; child 1
// has a sprite, so that a child of the effect without one shows it is skipped, not given one.
Template MakeSource(const std::string& tag, bool animator) {
  auto t = engine::Engine::NewTemplate(tag);
  if (animator) t->AddComponent<engine::Animator>().SetController(Controller(tag));
  for (int i = 0; i < 2; ++i) {
    const std::string s = tag + "." + std::to_string(i);
    AddChild(AddChild(*t, "C" + std::to_string(i), s), "G", s + ".0");
  }
  return t;
}

struct Phones {
  enemy_test::Player host, guest;
  std::vector<Template> keep;  // the variants' templates

  explicit Phones(bool multi = true) {
    auto [a, b] = engine::MakeLoopbackPair();
    host.e.network().SetTransport(std::move(a));
    guest.e.network().SetTransport(std::move(b));
    for (enemy_test::Player* p : {&host, &guest}) {
      p->m->multi = multi;
      AddSkins(*p);
    }
    for (int player = 0; player < 2; ++player) Choose(player, kChoice[player]);
  }

  // Variant v of kind 6: part 0 a projectile whose hit effect is source "hit.v" (no animator),
  // part 1 Tobrin's skill with mark "mark.v", part 2 Quiselle's ultimate with second hit effect
  // "hit2.v", part 3 "part.v" itself, part 4 an object with no projectile.
  void AddSkins(enemy_test::Player& p) {
    auto holder = engine::Engine::NewTemplate("SkinSystem");
    auto& s = holder->AddComponent<core::SkinSystem>();
    std::vector<int32_t> match(30, -1);
    match[kChampion] = kChampion;
    s.matchIndex = core::MaskedArray::FromStored(match);  // plain: masked at creation
    s.parts.resize(core::kSkinKinds);
    for (int v = 0; v < 3; ++v) {
      const std::string n = "." + std::to_string(v);
      core::ChampParts variant;
      auto shot = engine::Engine::NewTemplate("Shot");
      shot->AddComponent<core::ArrowBase>().hitEffect = Keep(MakeSource("hit" + n, false));
      auto skill = engine::Engine::NewTemplate("Skill");
      skill->AddComponent<champions::TobrinSkill>().mark = Keep(MakeSource("mark" + n, true));
      auto ultimate = engine::Engine::NewTemplate("Ultimate");
      ultimate->AddComponent<champions::QuiselleUltimate>().hitEffect2 =
          Keep(MakeSource("hit2" + n, true));
      for (const Template& t :
           {shot, skill, ultimate, MakeSource("part" + n, true), engine::Engine::NewTemplate("X")})
        variant.parts.push_back(Keep(t));
      s.parts[kChampion].championParts.push_back(std::move(variant));
    }
    p.e.Adopt(holder);
    p.m->skinSystem = engine::Handle<core::SkinSystem>(&s);
  }
  engine::Handle<GameObject> Keep(const Template& t) {
    keep.push_back(t);
    return engine::Handle<GameObject>(t);
  }

  // Both phones hold `player`'s choice of kind 6 as the relay delivers it.
  void Choose(int player, int32_t variant, size_t size = 100) {
    for (enemy_test::Player* p : {&host, &guest}) {
      core::MaskedArray row(size);
      row.ClearAll();
      if (size > static_cast<size_t>(kChampion)) row.Set(kChampion, variant);
      p->m->selectedSkin[static_cast<size_t>(player)] = row;
    }
  }

  // Registers the effect `name` with `Script` on both phones.
  template <class Script>
  void Register(const std::string& name, int32_t x, int32_t y) {
    for (enemy_test::Player* p : {&host, &guest}) {
      Template t = MakeEffect(name);
      t->AddComponent<Script>().skinIndex = {x, y};
      keep.push_back(t);
      p->e.RegisterTemplate(name, t);
    }
  }

  enemy_test::Player& Of(int player) { return player == 0 ? host : guest; }
  void Step() {
    for (int i = 0; i < 2; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  }
  // On `phone`, the copy of `name` that `creator` made.
  static GameObject* CopyBy(enemy_test::Player& phone, const std::string& name, bool mine) {
    for (GameObject* o : phone.e.FindAll(name))
      if (o->GetComponent<engine::NetworkView>()->IsMine() == mine) return o;
    return nullptr;
  }
  static bool Logged(enemy_test::Player& p, const std::string& text) {
    for (const std::string& line : p.e.trace().lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

const std::string& SpriteAt(const GameObject& o, std::initializer_list<int> path) {
  static const std::string none = "(none)";
  const GameObject* at = &o;
  for (int i : path) at = at->transform().GetChild(i);
  const auto* r = at->GetComponent<engine::SpriteRenderer>();
  return r ? r->sprite : none;
}

std::string ControllerOf(const GameObject& o) {
  return o.GetComponent<engine::Animator>()->controller()->name;
}

int32_t SkinY(const GameObject& o) {
  return o.GetComponent<champions::OwnerSkin>()->skinIndex.y;
}

// The look `tag` (a source of variant v, or "own") shows on an effect.
void ExpectLook(const GameObject& o, const std::string& tag, const std::string& controller) {
  EXPECT_EQ(SpriteAt(o, {0}), tag + ".0");
  EXPECT_EQ(SpriteAt(o, {0, 0}), tag + ".0.0");
  EXPECT_EQ(SpriteAt(o, {1}), "(none)");  // skipped: it has no sprite renderer
  EXPECT_EQ(SpriteAt(o, {1, 0}), tag + ".1.0");
  // Past the source's children: kept.
  EXPECT_EQ(SpriteAt(o, {2}), "own.2");
  EXPECT_EQ(SpriteAt(o, {2, 0}), "own.2.0");
  EXPECT_EQ(ControllerOf(o), controller);
}

TEST(EffectSkins, EachPlayersEffectWearsItsOwnersVariantOnBothPhones) {
  struct Case {
    const char* what;
    bool hit;       // HitSkin, else EffectSkin
    int32_t y;      // on the template
    int32_t after;  // skinIndex.y once created
    const char* source;
    bool swaps;  // the source has an animator
  };
  const Case cases[] = {
      {"a projectile's hit effect, no animator", true, 0, 0, "hit", false},
      {"Tobrin's mark", true, HitSkin::kTobrinMark, 1, "mark", true},
      {"Quiselle's second hit effect", true, HitSkin::kQuiselleSecondHit, 2, "hit2", true},
      {"a part itself", false, 3, 3, "part", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Phones t;
    if (c.hit)
      t.Register<champions::HitSkin>("Fx", kChampion, c.y);
    else
      t.Register<champions::EffectSkin>("Fx", kChampion, c.y);
    for (int creator = 0; creator < 2; ++creator)
      t.Of(creator).e.network().Instantiate("Fx", {0, 0, 0}, engine::Quat::Identity());
    t.Step();
    for (int phone = 0; phone < 2; ++phone)
      for (int creator = 0; creator < 2; ++creator) {
        SCOPED_TRACE("phone " + std::to_string(phone) + ", made by " + std::to_string(creator));
        const GameObject* o = Phones::CopyBy(t.Of(phone), "Fx", phone == creator);
        ASSERT_TRUE(o);
        const std::string tag = std::string(c.source) + "." + std::to_string(kChoice[creator]);
        ExpectLook(*o, tag, c.swaps ? tag : "own");
        EXPECT_EQ(SkinY(*o), c.after);
      }
  }
}

TEST(EffectSkins, WhatCantBeDressedKeepsTheTemplatesLook) {
  struct Case {
    const char* what;
    bool multi;
    int32_t x, y;
    int32_t choice;  // the host's, in a row of `rowSize`
    size_t rowSize;
    const char* logged;  // on the guest's phone; null: nothing
  };
  const Case cases[] = {
      {"a one-player battle", false, kChampion, HitSkin::kQuiselleSecondHit, 1, 100, nullptr},
      {"a template that is never re-dressed", true, -1, 0, 1, 100, nullptr},
      {"a champion without skins", true, kNoSkins, 0, 1, 100, nullptr},
      {"the owner's choices not received yet", true, kChampion, 0, 1, 0,
       "no skin choice of player 0 for skin kind 6"},
      {"a choice past the variants", true, kChampion, 0, 3, 100,
       "chose skin 3 of skin kind 6, which has no such variant"},
      {"a negative choice", true, kChampion, 0, -5, 100, "chose skin -5 of skin kind 6"},
      {"a part past the variant's parts", true, kChampion, 9, 1, 100,
       "Fx: skin kind 6 has no part 9; the template's look stays"},
      {"a negative part", true, kChampion, -2, 1, 100, "skin kind 6 has no part -2"},
      {"a part without a projectile", true, kChampion, 4, 1, 100,
       "part 4 of skin kind 6 has no hit effect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Phones t(c.multi);
    t.Choose(0, c.choice, c.rowSize);
    t.Register<champions::HitSkin>("Fx", c.x, c.y);
    t.host.e.network().Instantiate("Fx", {0, 0, 0}, engine::Quat::Identity());
    t.Step();
    for (enemy_test::Player* phone : {&t.host, &t.guest}) {
      const GameObject* o = phone->e.FindAll("Fx").empty() ? nullptr : phone->e.FindAll("Fx")[0];
      ASSERT_TRUE(o);
      ExpectLook(*o, "own", "own");
      EXPECT_EQ(SkinY(*o), c.y);
    }
    if (c.logged) {
      EXPECT_TRUE(t.Logged(t.guest, c.logged)) << c.logged;
    } else {
      EXPECT_FALSE(t.Logged(t.guest, "look stays"));
    }
  }
}

}  // namespace
