/*
 * Turns enum values and grade numbers into fixed Korean display names, with an empty string for a
 * value that has none, so callers never get null for an unknown value.
 */
#include "core/enums.h"

namespace core {

const char* ItemKindName(ItemKind k) {
  // The position in the table is the item's index, so its order must follow ItemKind. Too few
  // entries would still compile and leave null pointers at the end.
  static const char* const names[kItemCount] = {
      "롱소드",         "증폭의고서",     "단검",           "싸움꾼의장갑",   "루비수정",
      "열정의검",       "거인의벨트",     "펠윅의허리케인", "마법공학리볼버", "곡괭이",
      "민첩성의망토",   "볼타크의단검",   "크라멘의도전",   "탐식의망치",     "곡궁",
      "불타는향로",     "얼어붙은건틀렛", "마법공학총검",   "벨토르의예언",   "태양불꽃망토",
      "우르벤의융합",   "세보니의고통",   "망각의구",       "고속연사포",     "드라노미움",
      "무한의대검",     "하벤로의격노검", "승급의비스킷",   "재생성의영약",   "재배치의영약",
      "안심판매보장권", "아이템없음"};
  int i = ItemIndex(k);
  return i >= 0 && i < kItemCount ? names[i] : "";
}

const char* PositionName(Position p) {
  switch (p) {
    case Position::Top:
      return "탑";
    case Position::Jungle:
      return "정글";
    case Position::Mid:
      return "미드";
    case Position::BottomCarry:
      return "원딜";
    case Position::Support:
      return "서포터";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "";
}

const char* ChampionTypeName(ChampionType t) {
  switch (t) {
    case ChampionType::MinionSpecialist:
      return "미니언특화";
    case ChampionType::BossSpecialist:
      return "보스특화";
    case ChampionType::CrowdControlSpecialist:
      return "군중제어특화";
    case ChampionType::BuffSpecialist:
      return "버프특화";
  }
  return "";
}

// Grades count from 1, so 0 and 6 both give the empty string.
const char* GradeName(int grade) {
  switch (grade) {
    case 1:
      return "브론즈";
    case 2:
      return "실버";
    case 3:
      return "골드";
    case 4:
      return "플레티넘";
    case 5:
      return "다이아";
  }
  return "";
}

}  // namespace core
