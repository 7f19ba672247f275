/*
 * Checks the state in which set-up leaves a battle: gold, cooldown, counters, array sizes, texts
 * and icons under different rules. A Battle loads its scene while it is constructed, so what
 * set-up should find in Global or on the manager is prepared in the callbacks passed to the
 * constructor, and the tests then mostly read the result. Several fields are held masked, which is
 * why stored values and readable values are checked separately. The last test reaches fields and
 * methods by name, through the type description.
 */
#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "core/global.h"
#include "core/masked.h"
#include "core/tower_base.h"
#include "engine/app.h"
#include "match/ingame_manager.h"
#include "meta/mastery.h"

namespace {

using battle_test::Battle;
using battle_test::Rules;

TEST(IngameSetUpTest, StartGoldAndDragonCooldownFollowTheRules) {
  struct Case {
    bool reverageRule, jungleBoxRule;
    int32_t gold;
    float cooldown;
    const char* cooldownText;  // "" when set-up leaves the cooldown alone
  };
  // The market rule raises the start gold from 20 to 30 and leaves the cooldown and its text
  // untouched, whatever the jungle rule says. Without it the jungle rule decides: the cooldown is
  // 0, shown as 00:00, or 4500, shown as 02:30, which is 30 units for each of the 150 seconds.
  const Case cases[] = {
      {false, false, 20, 4500.0f, "02:30"},
      {false, true, 20, 0.0f, "00:00"},
      {true, false, 30, 0.0f, ""},
      {true, true, 30, 0.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "market " << c.reverageRule << " jungle " << c.jungleBoxRule);
    Battle b(Rules(0, c.reverageRule, c.jungleBoxRule));
    EXPECT_EQ(b.m().Gold(), c.gold);
    EXPECT_EQ(b.m().goldText->text(), std::to_string(c.gold));
    EXPECT_FLOAT_EQ(b.m().DragonCooldown(), c.cooldown);
    EXPECT_EQ(b.m().dragonCooldownText->text(), c.cooldownText);
  }
}

TEST(IngameSetUpTest, RegistersFirstAndLeavesTheBattlePausedWithItsCounters) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  core::Global& g = core::G(b.e());
  EXPECT_EQ(g.ingameManager.get(), &m);
  // Set-up ends with the battle standing still: it counts as over and time is stopped, while
  // tempSpeed holds the normal speed of 1.
  EXPECT_TRUE(m.gameOver);
  EXPECT_EQ(b.e().timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(m.tempSpeed, 1.0f);

  // The editor values are masked from set-up on.
  EXPECT_EQ(m.Stage(), 0);
  // A masked 0 is stored as the key itself, so a plain 0 left in the field would fail here
  // although it looks right.
  EXPECT_EQ(m.stage.stored(), core::kKeyValue);
  EXPECT_EQ(m.LastPath(), 4);
  EXPECT_EQ(m.CurrentCard(), -1);
  EXPECT_EQ(m.SelectedCard(), -1);
  EXPECT_EQ(m.ChampPick(), -1);
  EXPECT_EQ(m.ChampCount(), 26);
  EXPECT_EQ(m.PickOrder(), 0);
  EXPECT_EQ(m.AutoTier(), 0);
  EXPECT_EQ(m.CombineCount(), 0);
  EXPECT_EQ(m.JungleKill(), 0);

  // Arrays sized by the scene.
  EXPECT_EQ(m.towers.size(), 24u);
  EXPECT_EQ(m.wating.size(), 7u);
  ASSERT_EQ(m.selectImages.size(), 24u);
  EXPECT_EQ(m.selectImages[5].get(), m.selectImageParent->transform().GetChild(5));
  ASSERT_EQ(m.dealMeter.size(), 26u);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(m.GetDealMeter(i), 0);
  ASSERT_EQ(m.championReinforce.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.GetChampReinforce(i), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.GetQuestOrder(i), 1);
  EXPECT_EQ(m.grade1.size(), 10u);
  EXPECT_EQ(m.grade5.size(), 10u);

  // An index outside an array reads 0 and writes nothing.
  m.SetDealMeter(26, 5);
  m.SetPicks(-1, 5);
  EXPECT_EQ(m.GetDealMeter(26), 0);
  EXPECT_EQ(m.GetPicks(-1), 0);

  // No mastery record: every mastery icon is dimmed.
  for (auto& icon : m.masteryIcons->icons) EXPECT_EQ(icon->color, g.iconOffColor);

  // Opened without the start-up scene: the device set-up ran.
  EXPECT_TRUE(g.initializedGame);
  EXPECT_EQ(b.e().app().targetFrameRate, 60);
  EXPECT_EQ(b.e().app().sleepTimeout, -1);
}

// The first text the scene wrote into `levelText`: set-up's `Level` = `startLevel` - 1.
std::string FirstLevelText(Battle& b) {
  for (const std::string& line : b.e().trace().Lines("text"))
    if (line.find("\"obj\":\"levelText\"") != std::string::npos) return line;
  return "";
}

TEST(IngameSetUpTest, LevelTextShowsTheTableLengthBelowStage40) {
  Battle early(Rules(0));
  std::string rows = std::to_string(early.m().levels.size());
  // The length is read from the loaded table, so the test does not depend on how many rows the
  // content has.
  EXPECT_NE(FirstLevelText(early).find("\"text\":\"0/" + rows + "\""), std::string::npos)
      << FirstLevelText(early);
  // Cut or extended to 40 rows to give the text a known second number.
  early.m().levels.resize(40);
  early.m().SetLevel(7);
  EXPECT_EQ(early.m().levelText->text(), "7/40");
  EXPECT_EQ(early.m().Level(), 7);
  early.m().SetLevel(40);
  EXPECT_EQ(early.m().levelText->text(), "40/40");

  Battle infinite(Rules(40));
  // The closing quote right after the 0 matters: it rules out a text such as "0/40". From stage 40
  // on the level stands alone, and it may pass the table's length, as 41 does below.
  EXPECT_NE(FirstLevelText(infinite).find("\"text\":\"0\""), std::string::npos)
      << FirstLevelText(infinite);
  infinite.m().levels.resize(40);
  infinite.m().SetLevel(41);
  EXPECT_EQ(infinite.m().levelText->text(), "41");
}

TEST(IngameSetUpTest, DifficultyBadgeFollowsTheDifficulty) {
  for (bool assignFree : {true, false}) {
    Battle b(Rules(0), {}, [&](core::Global& g) { g.assignFree = assignFree; });
    EXPECT_EQ(b.m().difficultyRenderer->sprite, b.m().difficultyImages[assignFree ? 0 : 1]);
  }
}

// A kept draft of ten grade-1 champion templates of kinds 0 to 9, and the mastery levels given.
void KeepDraft(core::Global& g, std::vector<std::shared_ptr<engine::GameObject>>& templates,
               std::initializer_list<std::pair<int, int>> mastery) {
  g.pick = true;
  g.tempG1.clear();
  for (int i = 0; i < 10; ++i) {
    auto t = engine::Engine::NewTemplate("Champion");
    auto& tower = t->AddComponent<core::TowerBase>();
    tower.champ = core::ChampionFromIndex(i);
    g.tempG1.push_back(t->handle());
    templates.push_back(t);
  }
  g.picks = core::MaskedArray(10);
  // Twice the slot number, so that a pick cannot be mistaken for its slot: slot 9 holds 18.
  for (size_t i = 0; i < 10; ++i) g.picks.Set(i, static_cast<int32_t>(2 * i));
  g.mastery = std::make_shared<meta::Mastery>();
  g.mastery->mastery = core::MaskedArray(meta::Mastery::kSize);
  g.mastery->mastery.ClearAll();
  for (auto [index, level] : mastery) g.mastery->SetMastery(index, level);
}

TEST(IngameSetUpTest, RestartKeepsTheDraftAndGivesTheMasteryStartBonuses) {
  std::vector<std::shared_ptr<engine::GameObject>> templates;
  // Only masteries 10 and 12 are given, which fixes both the order of the notices and the two
  // icons that stay lit.
  Battle b(Rules(0), {}, [&](core::Global& g) { KeepDraft(g, templates, {{10, 1}, {12, 2}}); });
  match::IngameManager& m = b.m();
  EXPECT_EQ(m.grade1[3].get(), templates[3].get());
  EXPECT_EQ(m.towerScripts[9].get(), templates[9]->GetComponent<core::TowerBase>());
  EXPECT_EQ(m.GetPicks(9), 18);
  // 20, + 5 x 1 (mastery 10), + 5 x 2 - 20 (mastery 12).
  EXPECT_EQ(m.Gold(), 15);
  // The restart gives the same first notice as a finished draft, with the bonuses after it.
  EXPECT_EQ(m.noticeTexts[0]->text(), "터치를 이용해 전장을 확인하세요.");
  EXPECT_EQ(m.noticeTexts[1]->text(), "금수저 : 초기 골드 +5");
  EXPECT_EQ(m.noticeTexts[2]->text(), "비스킷 배달 : 10골드를 지불해 비스킷을 지급받았습니다.");
  // Icons of the mastery indices below level 1 are dimmed, the others not.
  const auto& icons = m.masteryIcons->icons;
  const engine::Color off = core::G(b.e()).iconOffColor;
  for (size_t i = 0; i < icons.size(); ++i)
    EXPECT_EQ(icons[i]->color == off, i != 10 && i != 12) << i;
}

TEST(IngameSetUpTest, MasksChampionTemplatesOnlyWhileStillPlain) {
  auto plain = engine::Engine::NewTemplate("Champion");
  auto& fresh = plain->AddComponent<core::TowerBase>();
  // SetStored writes the plain number past the masking. If set-up left this template alone,
  // Grade() would unmask a number that was never masked and not return 3.
  fresh.damage.SetStored(0);
  fresh.grade.SetStored(3);
  auto masked = engine::Engine::NewTemplate("Champion");
  auto& done = masked->AddComponent<core::TowerBase>();
  // These setters mask what they store. Masking the values a second time would make them read as
  // something other than 12 and 2.
  done.SetDamage(12);
  done.SetGrade(2);
  Battle b(Rules(0), {}, [&](core::Global& g) {
    g.champions = {plain->handle(), masked->handle()};
  });
  EXPECT_EQ(fresh.Damage(), 0);
  EXPECT_EQ(fresh.Grade(), 3);
  EXPECT_EQ(done.Damage(), 12);
  EXPECT_EQ(done.Grade(), 2);
}

TEST(IngameSetUpTest, RestartWithTheCardRuleBuildsTheGoldChampionCards) {
  std::vector<std::shared_ptr<engine::GameObject>> templates;
  std::vector<std::shared_ptr<engine::GameObject>> cards;
  auto rules = Rules(0);
  rules.randomCard = true;
  Battle b(
      rules, {}, [&](core::Global& g) { KeepDraft(g, templates, {}); },
      [&](match::IngameManager& m) {
        auto menu = m.engine()->CreateObject("selectGoldChampMenu");
        // Three children are needed, because the cards are placed under the third one.
        for (int i = 0; i < 3; ++i) m.engine()->CreateObject("part", menu.get());
        m.selectGoldChampMenu = menu;
        // One template for each of the 26 champion indices; the kept picks, 0 to 18 in steps of 2,
        // choose ten of them.
        for (int i = 0; i < 26; ++i) {
          cards.push_back(engine::Engine::NewTemplate("GoldCard" + std::to_string(i)));
          m.championObject->goldChampCards.push_back(cards.back()->handle());
        }
      });
  engine::GameObject* panel = b.m().selectGoldChampMenu->transform().GetChild(2);
  ASSERT_EQ(panel->transform().childCount(), 10);
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* card = panel->transform().GetChild(i);
    EXPECT_EQ(card->name(), "GoldChampion");
    engine::Vec3 p = card->transform().position();
    EXPECT_FLOAT_EQ(p.x, battle_test::kGoldCardPlaces[i][0]) << i;
    EXPECT_FLOAT_EQ(p.y, battle_test::kGoldCardPlaces[i][1]) << i;
    EXPECT_FLOAT_EQ(p.z, -2.15f);
  }
  EXPECT_EQ(b.m().Gold(), 20);
}

}  // namespace

// The manager's description extends the battle's: the base's fields and HUD methods and the
// manager's own methods are all reached by name on the manager's object.
TEST(IngameByNameTest, TheBattlesFieldsAndMethodsAreReachedOnTheManager) {
  Battle b(Rules(0));
  match::IngameManager& m = b.m();
  const engine::TypeInfo& type = m.Type();
  struct FieldCase {
    const char* name;
    const char* type;
  };
  // Mixes plain and array handles with a bool, so the type text is checked as well as the name.
  for (const FieldCase& c : {FieldCase{"towers", "handle[]"}, FieldCase{"synergyIcons", "handle"},
                             FieldCase{"towerScripts", "handle[]"}, FieldCase{"wating", "handle[]"},
                             FieldCase{"gameOver", "bool"}}) {
    const engine::FieldInfo* f = type.FindField(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->type, c.type) << c.name;
  }

  engine::GameObject& o = m.gameObject();
  const engine::Value notice[] = {std::string("by name")};
  EXPECT_TRUE(b.e().CallMethod(o, "ShowNotice", notice));  // the base's
  EXPECT_EQ(m.noticeTexts[0]->text(), "by name");
  // An explicit int32_t, so that the Value holds the integer type the method's parameter is read
  // as.
  const engine::Value tier[] = {int32_t{1}};
  EXPECT_TRUE(b.e().CallMethod(o, "CheckAutoTier", tier));  // the manager's
  EXPECT_EQ(m.AutoTier(), 1);
  // The call reports false for a name missing from the description, even though the class has work
  // under that name that set-up depends on.
  EXPECT_FALSE(b.e().CallMethod(o, "RecordInitialVolumes"));  // not listed
}
