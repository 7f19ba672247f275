// The skill description texts, built from the game's rows (content/skill_texts.json) and a
// champion's stats, compared whole.
#include "input/skill_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/skill_texts.h"

namespace {

using core::Champion;
using input::SkillStats;

// The lead fragments start right after the swing number, inside the colour tag that Figures opens,
// and end with a new #fb5 tag left open for figure A. They are valid markup only when placed
// between those two pieces, so a change to either end has to be matched in Figures.
const std::string kArea = "번째</color> 공격시 <color=#fb5>범위</color>\n적에게 <color=#fb5>";
const std::string kSingle = "번째</color> 공격시 <color=#fb5>단일</color>\n적에게 <color=#fb5>";
const std::string kWholeMap =
    "번째</color> 공격시 <color=#fb5>맵 전체</color>\n적에게 <color=#fb5>";
// Unlike the other leads, this one has two complete coloured spans of its own before the target,
// yet it still ends with an open tag so that Figures can append figure A unchanged.
const std::string kNextThree =
    "번째</color> 공격시 다음 기본 공격 <color=#fb5>3</color>회는 <color=#fb5>단일</color>\n적에게 "
    "<color=#fb5>";

// The ratio text: the grey ratio and the bonus ("" none; "+1" green; "-0.3" red).
std::string Ratio(const std::string& rho, const std::string& bonus = "") {
  // rho is the total ratio with the bonus already in it: Hubbok's 2 plus an SSD of 1 is written
  // Ratio("3", "+1"). Both arrive as finished text because the number of decimals differs between
  // rows: Delmok's 5 / 5 shows as "+1.0", while Pimbo's 4 / 2 shows as "+2".
  std::string s = "<color=#aaa>x" + rho + "</color>";
  // Without this return an empty bonus would fall through to the red branch and add an empty pair
  // of brackets.
  if (bonus.empty()) return s;
  // The sign alone picks the colour, so "+0" is still shown, in green, as in the row with no
  // traps. The bonus tags quote their colour and the grey tag does not; the texts are compared
  // whole, so that difference matters.
  if (bonus[0] == '+') return s + "<color='#0f0'>(" + bonus + ")</color>";
  return s + "<color='#f00'>(" + bonus + ")</color>";
}

// The standard text up to B's breakdown.
std::string Figures(const std::string& n, const std::string& lead, const std::string& figureA,
                    const std::string& a, const std::string& ratio, const std::string& figureB,
                    const std::string& b) {
  // The same ratio text follows both A and B, and the result stops inside B's open bracket and
  // #eee tag. The ending differs per champion, so the caller has to append a tail that closes
  // them.
  return "<color=#ee0>" + n + lead + figureA + "</color> <color=#eee>[" + a + ratio +
         "]</color>의 피해를, \n보스에게 <color=#fb5>" + figureB + "</color> <color=#eee>[" + b +
         ratio;
}

// Each tail below begins by closing the bracket and colour that Figures left open, then says what
// the attack does.
const std::string kHubbokSkill =
    "]</color>의 피해를\n입히고 적을 <color=#fb5>둔화</color>시키는 술통을 굴립니다.";
const std::string kHubbokUltimate =
    "]</color>의 피해를\n입히고 적을 <color=#fb5>띄우는</color> 술통을 던져 폭발시킵니다.";
const std::string kKestorSkill =
    "]</color>의 피해를\n입히고 적을 <color=#fb5>둔화</color>시키는 깃창을 꽂습니다.";
const std::string kOlvaneUltimate =
    "]</color>의 피해를\n입히는 비전 에너지를 <color=#ee0>3회</color> 발사합니다.";
const std::string kDelmokSkill =
    "]</color>의 피해를\n<color=#ee0>5회</color> 입히는 장막을 설치합니다.";
const std::string kDelmokUltimate = "]</color>의 피해를\n입히는 죽음의 노래를 합니다.";
const std::string kMavoUltimate =
    "]</color>의 피해를\n입히는 강력한 총알을 <color=#ee0>3회</color> 발사합니다.";
const std::string kFaskelUltimate = "]</color>의 피해를\n입히는 공격을 키르스에게 명령합니다.";
const std::string kLudmiSkill =
    "]</color>의 피해를\n입히는 화살을 <color=#fb5>연속 3회</color> 발사합니다.";
// This tail ends inside an open #ee0 tag because the trap count varies. A row appends the count,
// then a coloured bonus if there is one, then kTraps: a specialEffect of 1 gives 3 + 1 = 4 traps,
// written as 4 followed by a green (+1).
const std::string kPimboUltimate =
    "]</color>의 피해를\n입히고 적을 <color=#fb5>둔화</color>시키는 버섯을 <color=#ee0>";
// Closes the tag around the trap count, so it has to come after any bonus, which is nested inside
// that tag.
const std::string kTraps = "개</color> 설치합니다.";
const std::string kBelvornSkill =
    "]</color>의 피해를\n입히고 적을 <color=#fb5>띄우는 치명타</color> 공격을 합니다.";

// Sets only the fields that most rows vary. Synergy damage, cooldown reduction and special effect
// keep the defaults of SkillStats, and a test that needs them changes the result afterwards.
SkillStats Stats(Champion champ, int32_t damage, int32_t boss, int32_t ssd) {
  SkillStats s;
  s.champ = champ;
  s.damage = damage;
  s.bossDamage = boss;
  s.synergySkillDamage = ssd;
  s.grade = 1;
  return s;
}

// The fixture has the same name as input::SkillTexts, so inside it the rows' type must be written
// with its namespace. GoogleTest builds a new fixture for each test, so the rows are read again
// every time.
class SkillTexts : public ::testing::Test {
 protected:
  // Passes the optional on unopened, so a test can tell a missing description from a wrong one.
  std::optional<std::string> Text(const SkillStats& s, int32_t index) {
    return input::SkillInfoText(*texts_, s, index);
  }
  std::shared_ptr<const input::SkillTexts> texts_ = content::ReadSkillTexts();
};

TEST_F(SkillTexts, HubbokSkillWithSynergyAndABonusOfOne) {
  // A is 100 + 20 = 120 and B adds the boss part, 120 + 50 = 170. The ratio is 2 + 1 = 3, giving
  // 360 and 510.
  SkillStats s = Stats(Champion::Hubbok, 100, 50, 1);
  s.synergyDamage = 20;
  // Spelled out without the shared fragments, so a mistake in how they join cannot hide here.
  EXPECT_EQ(Text(s, 0),
            "<color=#ee0>5번째</color> 공격시 <color=#fb5>범위</color>\n적에게 "
            "<color=#fb5>360</color> <color=#eee>[120<color=#aaa>x3</color><color='#0f0'>(+1)</"
            "color>]</color>의 피해를, \n보스에게 <color=#fb5>510</color> <color=#eee>[170<color="
            "#aaa>x3</color><color='#0f0'>(+1)</color>]</color>의 피해를\n입히고 적을 "
            "<color=#fb5>둔화</color>시키는 술통을 굴립니다.");
}

TEST_F(SkillTexts, RowsOfEveryFormAgainstTheirFigures) {
  // Takes the stats by value and returns the changed copy, which lets a row set a field that Stats
  // has no parameter for while staying a single expression.
  auto with = [](SkillStats s, auto change) {
    change(s);
    return s;
  };
  const struct {
    const char* what;
    // A is damage plus synergyDamage, and B is A plus boss damage and its synergy; each sum counts
    // as 0 when negative. With 50 - 80 and a boss part of 40, A is 0 and B is 40, so ratio 2 shows
    // 0 and 80.
    SkillStats stats;
    // 0 is the skill and 1 the ultimate. A cooldown reduction counts once for the skill and twice
    // for the ultimate: 3 turns swing 5 into 2 and swing 10 into 4. The result is not held at 0,
    // so 6 gives -1 and -2.
    int32_t index;
    // Belvorn's skill lists three swings, so its row writes the opening itself and cuts the first
    // 12 characters, the length of the opening colour tag, from Figures. Changing that tag means
    // changing the cut too.
    std::string want;
  } cases[] = {
      {"SSD 0: the grey ratio alone", Stats(Champion::Hubbok, 100, 0, 0), 0,
       Figures("5", kArea, "200", "100", Ratio("2"), "200", "100") + kHubbokSkill},
      {"a negative SSD is red with its sign, and the figures go below 0",
       Stats(Champion::Kestor, 100, 0, -3), 0,
       Figures("5", kArea, "-100", "100", Ratio("-1", "-3"), "-100", "100") + kKestorSkill},
      // SSD / 3 in floats: 1.6666666 (an integer division would give 2 and the bonus 0); the
      // figure truncates 166.67 to 166.
      {"a scaled negative SSD", Stats(Champion::Olvane, 100, 50, -1), 1,
       Figures("10", kArea, "166", "100", Ratio("1.7", "-0.3"), "250", "150") + kOlvaneUltimate},
      // 2.3333333f x 27 is 62.999996 in floats; in doubles it would be 63.
      {"the figure in 32-bit floats", Stats(Champion::Olvane, 27, 0, 1), 1,
       Figures("10", kArea, "62", "27", Ratio("2.3", "+0.3"), "62", "27") + kOlvaneUltimate},
      {"a scaled negative SSD, one third", Stats(Champion::Mavo, 30, 0, -2), 1,
       Figures("10", kSingle, "100", "30", Ratio("3.3", "-0.7"), "100", "30") + kMavoUltimate},
      // 2 / 5 + 0.6 is 1 (the figures equal A and B); an integer division would give 0.6.
      {"the one-decimal bonus", Stats(Champion::Delmok, 100, 50, 2), 0,
       Figures("5", kArea, "100", "100", Ratio("1", "+0.4"), "150", "150") + kDelmokSkill},
      {"the one-decimal bonus keeps its zero", Stats(Champion::Delmok, 100, 0, 5), 0,
       Figures("5", kArea, "160", "100", Ratio("1.6", "+1.0"), "160", "100") + kDelmokSkill},
      {"the one-decimal bonus below 0", Stats(Champion::Delmok, 100, 0, -2), 0,
       Figures("5", kArea, "20", "100", Ratio("0.2", "-0.4"), "20", "100") + kDelmokSkill},
      {"the whole map", Stats(Champion::Delmok, 100, 0, 0), 1,
       Figures("10", kWholeMap, "300", "100", Ratio("3"), "300", "100") + kDelmokUltimate},
      {"the next three swings", Stats(Champion::Ludmi, 100, 0, 0), 0,
       Figures("5", kNextThree, "100", "100", Ratio("1"), "100", "100") + kLudmiSkill},
      {"a single enemy at ratio 10", Stats(Champion::Faskel, 100, 0, 0), 1,
       Figures("10", kSingle, "1000", "100", Ratio("10"), "1000", "100") + kFaskelUltimate},
      {"damage and synergy below 0: A is 0, B the boss part",
       with(Stats(Champion::Hubbok, 50, 40, 0), [](SkillStats& s) { s.synergyDamage = -80; }), 0,
       Figures("5", kArea, "0", "0", Ratio("2"), "80", "40") + kHubbokSkill},
      {"boss damage and synergy below 0: B is A",
       with(Stats(Champion::Hubbok, 100, 10, 0), [](SkillStats& s) { s.synergyBossDamage = -30; }),
       0, Figures("5", kArea, "200", "100", Ratio("2"), "200", "100") + kHubbokSkill},
      {"sums past the int range, figures saturate",
       with(Stats(Champion::Hubbok, 2147483647, 0, 0),
            [](SkillStats& s) { s.synergyDamage = 2147483647; }),
       0,
       Figures("5", kArea, "2147483647", "4294967294", Ratio("2"), "2147483647", "4294967294") +
           kHubbokSkill},
      {"reductions: the skill's swing 2",
       with(Stats(Champion::Kestor, 100, 0, 0), [](SkillStats& s) { s.skillCooldownReduce = 3; }),
       0, Figures("2", kArea, "200", "100", Ratio("2"), "200", "100") + kKestorSkill},
      {"reductions: the ultimate's swing 4",
       with(Stats(Champion::Hubbok, 100, 0, 0), [](SkillStats& s) { s.skillCooldownReduce = 3; }),
       1, Figures("4", kArea, "300", "100", Ratio("3"), "300", "100") + kHubbokUltimate},
      {"reductions past the swing: -1",
       with(Stats(Champion::Kestor, 100, 0, 0), [](SkillStats& s) { s.skillCooldownReduce = 6; }),
       0, Figures("-1", kArea, "200", "100", Ratio("2"), "200", "100") + kKestorSkill},
      {"reductions past the swing: -2",
       with(Stats(Champion::Hubbok, 100, 0, 0), [](SkillStats& s) { s.skillCooldownReduce = 6; }),
       1, Figures("-2", kArea, "300", "100", Ratio("3"), "300", "100") + kHubbokUltimate},
      {"reductions making the skill's swing 0",
       with(Stats(Champion::Kestor, 100, 0, 0), [](SkillStats& s) { s.skillCooldownReduce = 5; }),
       0, Figures("0", kArea, "200", "100", Ratio("2"), "200", "100") + kKestorSkill},
      // Traps: SE + 3 of them, each at SSD / (SE + 3) + 1.5.
      {"one more trap, a green trap bonus",
       with(Stats(Champion::Pimbo, 100, 0, 2), [](SkillStats& s) { s.specialEffect = 1; }), 1,
       Figures("10", kArea, "200", "100", Ratio("2", "+0.5"), "200", "100") + kPimboUltimate +
           "4<color='#0f0'>(+1)</color>" + kTraps},
      {"one trap less, a red trap bonus",
       with(Stats(Champion::Pimbo, 100, 0, 4), [](SkillStats& s) { s.specialEffect = -1; }), 1,
       Figures("10", kArea, "350", "100", Ratio("3.5", "+2"), "350", "100") + kPimboUltimate +
           "2<color='#f00'>(-1)</color>" + kTraps},
      {"three traps, no trap bonus, a negative SSD", Stats(Champion::Pimbo, 100, 0, -6), 1,
       Figures("10", kArea, "-50", "100", Ratio("-0.5", "-2"), "-50", "100") + kPimboUltimate +
           "3" + kTraps},
      {"no traps: the ratio shows 0, nothing divides by 0",
       with(Stats(Champion::Pimbo, 100, 0, 2), [](SkillStats& s) { s.specialEffect = -3; }), 1,
       Figures("10", kArea, "0", "100", Ratio("0", "+0"), "0", "100") + kPimboUltimate +
           "0<color='#f00'>(-3)</color>" + kTraps},
      {"Lirien of grade 3",
       with(Stats(Champion::Lirien, 100, 0, 7), [](SkillStats& s) { s.grade = 3; }), 0,
       "<color=#ee0>5번째</color> 공격시 <color=#fb5>상하좌우 한 칸</color>\n서포터 이외 "
       "챔피언의 공격속도를 <color=#fb5>15%</color> 증가시키는 \n가벼운 세레나데를 연주합니다."},
      {"Belvorn's skill: three swings",
       with(Stats(Champion::Belvorn, 100, 20, 1), [](SkillStats& s) { s.skillCooldownReduce = 3; }),
       0,
       "<color=#ee0>2,3,4" +
           Figures("", kArea, "400", "100", Ratio("4", "+1"), "480", "120").substr(12) +
           kBelvornSkill},
      {"Belvorn's ultimate",
       with(Stats(Champion::Belvorn, 100, 0, 5), [](SkillStats& s) { s.skillCooldownReduce = 1; }),
       1,
       "<color=#ee0>8번째</color> 공격시 자신의 공격력을 <color=#fb5>35%</color>강화합니다.\n"
       "효과는 <color=#fb5>중첩</color> 가능합니다. (최대 3중첩) \n강화 중 <color=#fb5>3초내에 "
       "</color>공격하지 않으면 중첩이 모두 사라집니다."},
  };
  // A non-fatal check, so one wrong row does not hide the rest, and the row's name is printed with
  // the failure. An empty optional compares unequal to the text and fails normally.
  for (const auto& c : cases) EXPECT_EQ(Text(c.stats, c.index), c.want) << c.what;
}

TEST_F(SkillTexts, KindsWithoutADescriptionAndOtherIndicesGiveNone) {
  for (Champion kind :
       {Champion::PimboHouse, Champion::GoldBar, Champion::GoldenClub, Champion::GoldenKeg})
    for (int32_t index : {0, 1})
      EXPECT_EQ(Text(Stats(kind, 100, 0, 1), index), std::nullopt) << static_cast<int>(kind);
  // Hubbok has both descriptions, so an empty result here can only come from the index.
  for (int32_t index : {-1, 2})
    EXPECT_EQ(Text(Stats(Champion::Hubbok, 100, 0, 1), index), std::nullopt);
  // A kind value outside the kinds (a damaged stream) has none either.
  EXPECT_EQ(Text(Stats(static_cast<Champion>(99999), 100, 0, 1), 0), std::nullopt);
  // Every other kind has both.
  for (int k = 0; k < core::kChampCount; ++k) {
    const Champion kind = core::ChampionFromIndex(k);
    // These are the same four kinds as in the first loop. A new kind without a description has to
    // be added to both places, or the check below fails for it.
    if (kind == Champion::PimboHouse || kind == Champion::GoldBar || kind == Champion::GoldenClub ||
        kind == Champion::GoldenKeg)
      continue;
    // Checks only that a text exists, not its wording, so a champion added without its texts is
    // caught here even if it has no row in the table above.
    for (int32_t index : {0, 1}) EXPECT_NE(Text(Stats(kind, 100, 0, 1), index), std::nullopt) << k;
  }
}

}  // namespace
