#include "champions/roster.h"

#include <gtest/gtest.h>

#include <string>

#include "content/champions.h"
#include "content/content.h"
#include "core/champion_kinds.h"
#include "engine/engine.h"

namespace {

TEST(Roster, EveryTemplateCarriesItsKindsClass) {
  for (const content::ChampionStats& s :
       content::LoadChampionTable(content::ContentPath("champions.json"))) {
    const core::ChampionKind& kind = core::KindOf(s.champ);
    SCOPED_TRACE(kind.objectName);
    auto t = content::BuildChampionTemplate(s, 1);
    int towers = 0;
    for (const auto& c : t->components())
      if (c->Type().IsA(core::TowerBase::StaticType())) ++towers;
    EXPECT_EQ(towers, 1);
    const auto* tower = t->GetComponent<core::TowerBase>();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->champ, s.champ);
    // The kind's own class, or while its class is not written the champion base (a kind that
    // attacks) or the plain base (one that never does).
    const std::string& made = tower->Type().name;
    EXPECT_TRUE(made == kind.className || made == (kind.attacks ? "ChampionBase" : "TowerBase"))
        << made;
  }
}

TEST(Roster, AValueOutsideTheKindsGetsThePlainBase) {
  auto o = engine::Engine::NewTemplate("Piece");
  core::TowerBase& t = champions::AddChampion(*o, static_cast<core::Champion>(13226));
  EXPECT_EQ(t.Type().name, "TowerBase");
  EXPECT_EQ(o->GetComponent<core::TowerBase>(), &t);
}

}  // namespace
