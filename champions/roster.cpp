#include "champions/roster.h"

#include <array>

#include "champions/champion_base.h"
#include "champions/grovek.h"
#include "champions/hadvel.h"
#include "champions/hubbok.h"
#include "champions/kestor.h"
#include "champions/pelmi.h"
#include "core/champion_kinds.h"

namespace champions {

namespace {

using core::Champion;
using Factory = core::TowerBase& (*)(engine::GameObject&);

template <class T>
core::TowerBase& Make(engine::GameObject& o) {
  return o.AddComponent<T>();
}

struct Entry {
  Champion kind;
  Factory make;
};

// One line per kind, in champion index order. The pieces that never attack are plain
// TowerBase pieces (PimboHouse until its class is written). An attacking kind whose class is
// not written yet plays as ChampionBase: the attack cycle and the basic attack, no skills; its
// class replaces it here (the class name is its kind row's className).
// clang-format off
constexpr std::array<Entry, core::kChampCount> kRoster = {{
    {Champion::Hubbok, &Make<Hubbok>},
    {Champion::Kestor, &Make<Kestor>},
    {Champion::Pimbo, &Make<ChampionBase>},
    {Champion::Buldar, &Make<ChampionBase>},
    {Champion::Olvane, &Make<ChampionBase>},
    {Champion::Serwen, &Make<ChampionBase>},
    {Champion::Quiselle, &Make<ChampionBase>},
    {Champion::Tobrin, &Make<ChampionBase>},
    {Champion::Drevik, &Make<ChampionBase>},
    {Champion::Lirien, &Make<ChampionBase>},
    {Champion::Mavo, &Make<ChampionBase>},
    {Champion::Korvel, &Make<ChampionBase>},
    {Champion::Delmok, &Make<ChampionBase>},
    {Champion::PimboHouse, &Make<core::TowerBase>},
    {Champion::GoldBar, &Make<core::TowerBase>},
    {Champion::Grovek, &Make<Grovek>},
    {Champion::Vinthra, &Make<ChampionBase>},
    {Champion::Tolgar, &Make<ChampionBase>},
    {Champion::Ludmi, &Make<ChampionBase>},
    {Champion::Pelmi, &Make<Pelmi>},
    {Champion::Faskel, &Make<ChampionBase>},
    {Champion::Hadvel, &Make<Hadvel>},
    {Champion::Ondrel, &Make<ChampionBase>},
    {Champion::GoldenClub, &Make<core::TowerBase>},
    {Champion::Belvorn, &Make<ChampionBase>},
    {Champion::GoldenKeg, &Make<core::TowerBase>},
}};
// clang-format on

constexpr bool InIndexOrder() {
  for (int i = 0; i < core::kChampCount; ++i)
    if (kRoster[static_cast<size_t>(i)].kind != core::ChampionFromIndex(i)) return false;
  return true;
}
static_assert(InIndexOrder(), "the roster must list every kind once, in champion index order");

}  // namespace

core::TowerBase& AddChampion(engine::GameObject& o, Champion c) {
  const int i = core::ChampionIndex(c);
  if (i < 0 || i >= core::kChampCount) return o.AddComponent<core::TowerBase>();
  return kRoster[static_cast<size_t>(i)].make(o);
}

}  // namespace champions
