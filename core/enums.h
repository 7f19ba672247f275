// The shared enumerations, with their exact values. Member names reach the screen, so each
// has its Korean name as the texts show it.
#pragma once

#include <cstdint>
#include <string>

namespace core {

enum class Champion : int32_t {
  Hubbok = 13200,
  Kestor = 13201,
  Pimbo = 13202,
  Buldar = 13203,
  Olvane = 13204,
  Serwen = 13205,
  Quiselle = 13206,
  Tobrin = 13207,
  Drevik = 13208,
  Lirien = 13209,
  Mavo = 13210,
  Korvel = 13211,
  Delmok = 13212,
  PimboHouse = 13213,
  GoldBar = 13214,
  Grovek = 13215,
  Vinthra = 13216,
  Tolgar = 13217,
  Ludmi = 13218,
  Pelmi = 13219,
  Faskel = 13220,
  Hadvel = 13221,
  Ondrel = 13222,
  GoldenClub = 13223,
  Belvorn = 13224,
  GoldenKeg = 13225,
};
inline constexpr int32_t kChampionBase = 13200;
inline constexpr int kChampCount = 26;
constexpr int ChampionIndex(Champion c) {
  return static_cast<int32_t>(c) - kChampionBase;
}
constexpr Champion ChampionFromIndex(int i) {
  return static_cast<Champion>(kChampionBase + i);
}
// From the kind table (core/champion_kinds.h), where everything else about a kind is:
// "허복", ...; "" for a value outside the enumeration.
const char* ChampionName(Champion c);
// The class that plays the kind ("Hubbok", "TowerBase" for the plain pieces); "" outside.
const char* ChampionClass(Champion c);

enum class ItemKind : int32_t {
  LongSword = 5600,
  AmplifyingTome = 5601,
  Dagger = 5602,
  BrawlersGloves = 5603,
  RubyCrystal = 5604,
  ZealSword = 5605,
  GiantsBelt = 5606,
  FelwickHurricane = 5607,
  TechRevolver = 5608,
  Pickaxe = 5609,
  AgilityCloak = 5610,
  VoltakDagger = 5611,
  KramenChallenge = 5612,
  GluttonHammer = 5613,
  CurvedBow = 5614,
  BurningCenser = 5615,
  FrozenGauntlet = 5616,
  TechGunblade = 5617,
  BeltorProphecy = 5618,
  SunflameCape = 5619,
  UrbenFusion = 5620,
  SevonyAgony = 5621,
  OblivionOrb = 5622,
  RapidFirecannon = 5623,
  Dranomium = 5624,
  InfinityEdge = 5625,
  HavenloRageblade = 5626,
  UpgradeBiscuit = 5627,
  RegenerationElixir = 5628,
  RelocationElixir = 5629,
  SafeSaleTicket = 5630,
  None = 5631,
};
inline constexpr int32_t kItemBase = 5600;
inline constexpr int kItemCount = 32;
inline int ItemIndex(ItemKind k) {
  return static_cast<int32_t>(k) - kItemBase;
}
inline bool IsItemKind(int32_t v) {
  return v >= 5600 && v <= 5631;
}
const char* ItemKindName(ItemKind k);

enum class Position : int32_t {
  Top = 6800,
  Jungle = 6801,
  Mid = 6802,
  BottomCarry = 6803,
  Support = 6804,
};
inline int PositionIndex(Position p) {
  return static_cast<int32_t>(p) - 6800;
}
const char* PositionName(Position p);

enum class ChampionType : int32_t {
  MinionSpecialist = 335,
  BossSpecialist = 788,
  CrowdControlSpecialist = 1925,
  BuffSpecialist = 1388883,
};
const char* ChampionTypeName(ChampionType t);

enum class Look : int32_t { Left = 24771, Right = 35781 };
enum class Direction : int32_t { Top = 33447, Bottom = 78554, Left = 12479, Right = 377755 };

// Grade names in texts: 1 "브론즈" ... 5 "다이아"; "" outside 1 to 5.
const char* GradeName(int grade);
// Grade factor 2^(grade - 1).
inline int GradeFactor(int grade) {
  return grade >= 1 && grade <= 31 ? 1 << (grade - 1) : 0;
}

}  // namespace core
