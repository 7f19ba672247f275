// The content's hit effects and skill effects online: each player's copies wear, on both phones,
// the variant their owner chose, recoloured all through their tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "champions/effect_skins.h"
#include "champions/tobrin.h"
#include "content/content.h"
#include "content/skins.h"
#include "core/champion_kinds.h"
#include "core/masked.h"
#include "core/skin_system.h"
#include "core/tobrin_mark.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/render.h"
#include "tests/content/skin_phones.h"
#include "tests/core/enemy_fixture.h"

namespace {

using engine::GameObject;

// Every sprite of `o`'s tree, in pre-order.
std::vector<std::string> Sprites(const GameObject& o) {
  std::vector<std::string> r;
  std::function<void(const GameObject&)> walk = [&](const GameObject& at) {
    if (const auto* s = at.GetComponent<engine::SpriteRenderer>()) r.push_back(s->sprite);
    for (const GameObject* c : at.transform().children()) walk(*c);
  };
  walk(o);
  return r;
}

TEST(SkinEffects, EachPlayersEffectsWearTheirOwnersVariantOnBothPhones) {
  SkinPhones t;
  // As the relay delivers them: the host chose variant 1 of every kind, the guest the default.
  std::vector<std::pair<int32_t, int32_t>> first;
  for (int32_t k = 0; k < core::kTileSkinKind; ++k) {
    ASSERT_GE(t.host.m->skinSystem->VariantCount(k), 2) << k;
    first.emplace_back(k, 1);
  }
  t.Choose(0, first);
  t.Choose(1, {});
  enemy_test::Player& host = t.host;
  enemy_test::Player& guest = t.guest;

  // The dressed templates under their network names (the variants' own copies aside).
  std::vector<std::string> names;
  for (const auto& [name, t] : host.e.templates())
    if (t->GetComponent<champions::OwnerSkin>() && name.find("Skin") == std::string::npos)
      names.push_back(name);
  ASSERT_GT(names.size(), 40u);
  for (const std::string& name : names)
    for (enemy_test::Player* p : {&host, &guest})
      ASSERT_TRUE(p->e.network().Instantiate(name, {0, 0, 0}, engine::Quat::Identity())) << name;
  host.e.StepFixed();
  guest.e.StepFixed();

  for (enemy_test::Player* phone : {&host, &guest})
    for (const std::string& name : names) {
      SCOPED_TRACE(name + (phone == &host ? " on the host's phone" : " on the guest's phone"));
      const GameObject& t = *phone->e.GetTemplate(name);
      const core::IntPair index = t.GetComponent<champions::OwnerSkin>()->skinIndex;
      const int32_t champion = index.x;
      // Quiselle's second hit effect reads the part it was dressed from.
      const int32_t y = index.y == champions::HitSkin::kQuiselleSecondHit ? 2 : index.y;
      const std::string suffix =
          "@" + std::to_string(core::KindOf(core::ChampionFromIndex(champion)).skinKind) + ".1";
      std::vector<std::string> recoloured;
      for (const std::string& s : Sprites(t)) recoloured.push_back(s + suffix);
      ASSERT_FALSE(recoloured.empty());
      int copies = 0;
      for (const GameObject* o : phone->e.FindAll(t.name())) {
        const auto* view = o->GetComponent<engine::NetworkView>();
        if (view->networkName() != name) continue;
        ++copies;
        const bool byHost = view->IsMine() == (phone == &host);
        EXPECT_EQ(Sprites(*o), byHost ? recoloured : Sprites(t)) << (byHost ? "host's" : "guest's");
        EXPECT_EQ(o->GetComponent<champions::OwnerSkin>()->skinIndex.y, y);
      }
      EXPECT_EQ(copies, 2);
    }
}

// Offline the effects come straight from the applied variant's parts: a variant's projectiles
// carry recoloured copies of their hit effects, and Tobrin's skill of its mark and the mark's
// flash, each keeping the original's object name (and so its network name).
TEST(SkinEffects, AVariantsPartsCarryRecolouredCopiesOfTheEffectsTheyCreate) {
  engine::Engine e;
  content::RegisterContent(e);
  const content::SkinTable& table = content::RegisterSkins(e);
  constexpr int32_t kTobrin = 7;  // skin kind; its skill is part 1
  const auto& variants = table.parts[kTobrin].championParts;
  ASSERT_GE(variants.size(), 2u);
  const auto* own = variants[0].parts[1]->GetComponent<champions::TobrinSkill>();
  const auto* skin = variants[1].parts[1]->GetComponent<champions::TobrinSkill>();
  ASSERT_TRUE(own && skin);
  const auto* ownMark = own->mark->GetComponent<core::TobrinMark>();
  const auto* skinMark = skin->mark->GetComponent<core::TobrinMark>();
  ASSERT_TRUE(ownMark && skinMark);
  const std::pair<const GameObject*, const GameObject*> pairs[] = {
      {own->hitEffect.get(), skin->hitEffect.get()},
      {own->mark.get(), skin->mark.get()},
      {ownMark->hitEffect.get(), skinMark->hitEffect.get()},
  };
  for (const auto& [original, copy] : pairs) {
    SCOPED_TRACE(original->name());
    ASSERT_NE(original, copy);
    EXPECT_EQ(copy->name(), original->name());
    std::vector<std::string> recoloured;
    for (const std::string& s : Sprites(*original)) recoloured.push_back(s + "@7.1");
    EXPECT_EQ(Sprites(*copy), recoloured);
  }
}

}  // namespace
