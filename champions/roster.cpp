#include "champions/roster.h"

#include <array>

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

// One line per kind, in champion index order. A kind whose class is not written yet plays as
// a plain TowerBase; its class replaces it here (the class name is its kind row's className).
// clang-format off
constexpr std::array<Entry, core::kChampCount> kRoster = {{
    {Champion::Hubbok, &Make<core::TowerBase>},
    {Champion::Kestor, &Make<core::TowerBase>},
    {Champion::Pimbo, &Make<core::TowerBase>},
    {Champion::Buldar, &Make<core::TowerBase>},
    {Champion::Olvane, &Make<core::TowerBase>},
    {Champion::Serwen, &Make<core::TowerBase>},
    {Champion::Quiselle, &Make<core::TowerBase>},
    {Champion::Tobrin, &Make<core::TowerBase>},
    {Champion::Drevik, &Make<core::TowerBase>},
    {Champion::Lirien, &Make<core::TowerBase>},
    {Champion::Mavo, &Make<core::TowerBase>},
    {Champion::Korvel, &Make<core::TowerBase>},
    {Champion::Delmok, &Make<core::TowerBase>},
    {Champion::PimboHouse, &Make<core::TowerBase>},
    {Champion::GoldBar, &Make<core::TowerBase>},
    {Champion::Grovek, &Make<core::TowerBase>},
    {Champion::Vinthra, &Make<core::TowerBase>},
    {Champion::Tolgar, &Make<core::TowerBase>},
    {Champion::Ludmi, &Make<core::TowerBase>},
    {Champion::Pelmi, &Make<core::TowerBase>},
    {Champion::Faskel, &Make<core::TowerBase>},
    {Champion::Hadvel, &Make<core::TowerBase>},
    {Champion::Ondrel, &Make<core::TowerBase>},
    {Champion::GoldenClub, &Make<core::TowerBase>},
    {Champion::Belvorn, &Make<core::TowerBase>},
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
