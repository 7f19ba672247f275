/*
 * Checks the synergy rules loaded from synergy.json against the champion table, the descriptions
 * on created pieces, and the loader's errors. The first test asks the loaded rules directly, using
 * bare TowerBase probes as partners. The second goes through the registered champion templates, so
 * it covers the path from the stored text to a piece on the board. The last one edits the real
 * JSON in memory, writes it to a temporary file and loads that, so its cases depend on the order
 * of the rules in the real table.
 */
#include "content/synergy_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "content/champions.h"
#include "content/content.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/network.h"

namespace {

using nlohmann::json;

TEST(SynergyTable, EveryKindHasOneRuleAndEveryPartnerTestFindsPartners) {
  const core::SynergyRules rules = content::LoadSynergyRules(content::ContentPath("synergy.json"));
  const auto champions = content::LoadChampionTable(content::ContentPath("champions.json"));
  for (int i = 0; i < core::kChampCount; ++i) {
    const core::SynergyRule* rule = rules.Find(core::ChampionFromIndex(i));
    ASSERT_NE(rule, nullptr) << i;
    // A lookup by index must lead back to the same index, so a rule filed under the wrong kind
    // fails here even though it was found.
    EXPECT_EQ(core::ChampionIndex(rule->champ), i);
    // Some drafted or special kind passes the partner test of every rule that grants.
    if (!rule->stat) continue;
    int partners = 0;
    for (const auto& s : champions) {
      // The probe carries just kind, lane and range, filled from the champion table. A partner
      // test that read anything else would see default values here.
      core::TowerBase probe;
      probe.champ = s.champ;
      probe.champPosiiton = s.lane;
      probe.attackRange = s.range;
      // The rule's own kind is left out, so a rule that accepts nobody but itself counts zero
      // partners and fails.
      if (s.champ != rule->champ && rule->Accepts(probe)) ++partners;
    }
    EXPECT_GE(partners, 1) << content::ChampionObjectName(rule->champ);
  }
  // The reinforcement order: top, mid, jungle, bottom carry, support.
  EXPECT_EQ(rules.ReinforceIndex(core::Position::Top), 0);
  EXPECT_EQ(rules.ReinforceIndex(core::Position::Mid), 1);
  EXPECT_EQ(rules.ReinforceIndex(core::Position::Jungle), 2);
  EXPECT_EQ(rules.ReinforceIndex(core::Position::BottomCarry), 3);
  EXPECT_EQ(rules.ReinforceIndex(core::Position::Support), 4);
  // Some kinds have melee reach (strictly between 1.1 and 2.1), and some are ranged.
  int melee = 0;
  // Both bounds are strict: a reach of exactly 1.1 or 2.1 does not count as melee.
  for (const auto& s : champions) melee += s.range > 1.1f && s.range < 2.1f ? 1 : 0;
  // The limits are inclusive and leave room for a few kinds to change reach. A count outside 5 to
  // 15 means the melee band no longer separates the kinds.
  EXPECT_GE(melee, 5);
  EXPECT_LE(melee, 15);
}

TEST(SynergyTable, APieceTakesItsDescriptionAtCreationExactlyAsStored) {
  engine::Engine e;
  content::RegisterChampions(e);
  // The texts are compared byte for byte, colour markup and spacing included; the Quiselle text
  // has two spaces before its tag, and they must stay.
  const struct {
    const char* piece;
    const char* text;
  } cases[] = {
      {"Hubbok3", "상하좌우 한 칸 챔피언의 보스공격력 <color='#0f0'>12증가</color>"},
      {"Kestor5", "상하좌우 한 칸 챔피언의 공격력 <color='#0f0'>16증가</color>"},
      {"Buldar2", "상하좌우 한 칸 챔피언의 치명타배율 <color='#0f0'>40증가</color>"},
      {"Serwen4", "상하 한 칸 서포터 챔피언 하나 당 치명타확률 <color='#0f0'>30%증가</color>"},
      {"Quiselle2", "상하 한 칸 서포터 이외의 챔피언 공격속도  <color='#0f0'>20%증가</color>"},
      {"Drevik1",
       "상하 한 칸 정글 챔피언 하나 당 스킬 공격 요구 횟수 <color='#0f0'>1회 감소</color>"},
      {"Korvel3", "상하좌우 한 칸 챔피언 하나 당 스킬계수 <color='#0f0'>1증가</color>"},
      {"Grovek4", "자신 위 한 칸 챔피언의 공격력 <color='#0f0'>16증가</color>"},
      {"Tolgar3", "좌우 한 칸 챔피언의 치명타확률 <color='#0f0'>30증가</color>"},
      {"Hadvel5", "자신 왼쪽 한 칸 챔피언의 보스공격력 <color='#0f0'>96증가</color>"},
      {"Ondrel4", "상하좌우 한 칸 서포터 이외의 챔피언 공격속도 <color='#0f0'>20%증가</color>"},
      {"Delmok5", "좌우 한 칸 챔피언의 공격력과 추가 공격력을 흡수"},
      {"PimboHouse3", "상하좌우 한 칸 핌보의 버섯 설치 수 <color='#0f0'>1증가</color>"},
      {"GoldBar2", "판매 시 50골드를 지급받습니다. (안심 판매 시 60골드)"},
      {"GoldenClub4", "모든 근접 챔피언의 공격력 <color='#0f0'>4증가</color> (시너지 영역 X)"},
      {"Belvorn5", "좌우 한 칸 챔피언의 공격속도 <color='#0f0'>50%증가</color>"},
      {"GoldenKeg3", "모든 정글 챔피언의 스킬 계수 <color='#0f0'>2증가</color> (시너지 영역 X)"},
  };
  for (const auto& c : cases) {
    auto piece = e.network().Instantiate(c.piece, {}, engine::Quat::Identity());
    ASSERT_TRUE(piece) << c.piece;
    auto& tower = *piece->GetComponent<core::TowerBase>();
    EXPECT_EQ(tower.synergyText, c.text) << c.piece;
    // A later grade change keeps the text.
    tower.SetGrade(1);
    EXPECT_EQ(tower.synergyText, c.text) << c.piece;
  }
}

// The error of loading the real table changed by `edit`.
std::string ErrorOf(const std::function<void(json&)>& edit) {
  std::ifstream in(content::ContentPath("synergy.json"));
  json doc = json::parse(in);
  edit(doc);
  // The process id keeps test processes that run at the same time from writing the same file.
  // Within one process every call overwrites the last table.
  auto path = std::filesystem::temp_directory_path() /
              ("randef_synergy_test_" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary that closes at the end of this statement, so the whole table is on
  // disk before the loader opens it.
  std::ofstream(path) << doc.dump();
  // An empty result means the table loaded. Exceptions of other types are not caught and fail the
  // test, so the loader has to report damage as runtime_error.
  try {
    content::LoadSynergyRules(path.string());
  } catch (const std::runtime_error& ex) {
    return ex.what();
  }
  return "";
}

TEST(SynergyTable, ADamagedTableFailsNamingTheFileAndTheValue) {
  // Edits address rules by position: rule 5 must be Serwen's and rule 23 one that applies to the
  // whole board. Reordering synergy.json means adjusting these indexes and the expected paths.
  const struct {
    const char* what;
    std::function<void(json&)> edit;
    const char* says;
  } cases[] = {
      {"an unknown side", [](json& d) { d["rules"][0]["sides"] = "TBX"; }, "/rules/0/sides"},
      {"a side twice", [](json& d) { d["rules"][0]["sides"] = "TT"; }, "listed twice"},
      {"an item count out of range", [](json& d) { d["rules"][0]["itemCount"] = 5; },
       "/rules/0/itemCount"},
      {"an unknown stat", [](json& d) { d["rules"][1]["grant"]["stat"] = "Speed"; },
       "/rules/1/grant/stat"},
      {"an unknown lane",
       [](json& d) {
         // The whole partner object is replaced, so the lane is the single partner test and its
         // value alone is wrong.
         d["rules"][4]["partner"] = json{{"lane", "Left"}};
       },
       "/rules/4/partner/lane"},
      {"two partner tests",
       [](json& d) {
         // Both values are valid by themselves; the error must come from having two tests at once.
         d["rules"][4]["partner"] = json{{"lane", "Top"}, {"kind", "Pimbo"}};
       },
       "exactly one"},
      {"an unknown key", [](json& d) { d["rules"][2]["speed"] = 1; }, "speed"},
      {"an amount of the wrong type", [](json& d) { d["rules"][0]["grant"]["amount"] = "3"; },
       "/rules/0/grant/amount"},
      {"more quest partners than sides", [](json& d) { d["rules"][4]["quest"]["partners"] = 3; },
       "/rules/4/quest/partners"},
      {"a board rule with sides", [](json& d) { d["rules"][23]["sides"] = "T"; },
       "/rules/23/sides"},
      {"a broken text",
       [](json& d) {
         d["rules"][0]["text"] = json::array({"a", 3});
       },
       "/rules/0/text"},
      {"a kind twice", [](json& d) { d["rules"][1]["champion"] = "Hubbok"; },
       "repeats kind Hubbok"},
      {"a lane twice in the reinforcement order", [](json& d) { d["reinforceLanes"][1] = "Top"; },
       "/reinforceLanes/1"},
      {"four reinforcement lanes", [](json& d) { d["reinforceLanes"].erase(4); }, "reinforceLanes"},
      {"a kind missing", [](json& d) { d["rules"].erase(d["rules"].begin() + 5); },
       "no rule for Serwen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = ErrorOf(c.edit);
    // The file name is checked apart from the value, so a message that gives the right path inside
    // the document but not the file still fails.
    EXPECT_NE(error.find("randef_synergy_test_" + std::to_string(::getpid()) + ".json"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // The control case: the unedited table survives the same parsing, writing and loading, so the
  // errors above come from the edits and not from the round trip.
  EXPECT_EQ(ErrorOf([](json&) {}), "");
}

}  // namespace
