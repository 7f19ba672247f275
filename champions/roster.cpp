#include "champions/roster.h"

#include <array>

#include "champions/champion_base.h"
#include "champions/grovek.h"
#include "champions/hadvel.h"
#include "champions/hubbok.h"
#include "champions/kestor.h"
#include "champions/pelmi.h"
// Rosters II and III.
#include "champions/buldar.h"
#include "champions/korvel.h"
#include "champions/mavo.h"
#include "champions/olvane.h"
#include "champions/ondrel.h"
#include "champions/quiselle.h"
#include "champions/serwen.h"
#include "champions/tolgar.h"
#include "champions/vinthra.h"
// The fourth and fifth rosters.
#include "champions/belvorn.h"
#include "champions/delmok.h"
#include "champions/drevik.h"
#include "champions/faskel.h"
#include "champions/lirien.h"
#include "champions/ludmi.h"
#include "champions/pimbo.h"
#include "champions/tobrin.h"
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
// TowerBase pieces (PimboHouse's class does nothing per frame). An attacking kind whose class is
// not written yet plays as ChampionBase: the attack cycle and the basic attack, no skills; its
// class replaces it here (the class name is its kind row's className).
// clang-format off
constexpr std::array<Entry, core::kChampCount> kRoster = {{
    {Champion::Hubbok, &Make<Hubbok>},
    {Champion::Kestor, &Make<Kestor>},
    {Champion::Pimbo, &Make<Pimbo>},
    {Champion::Buldar, &Make<Buldar>},
    {Champion::Olvane, &Make<Olvane>},
    {Champion::Serwen, &Make<Serwen>},
    {Champion::Quiselle, &Make<Quiselle>},
    {Champion::Tobrin, &Make<Tobrin>},
    {Champion::Drevik, &Make<Drevik>},
    {Champion::Lirien, &Make<Lirien>},
    {Champion::Mavo, &Make<Mavo>},
    {Champion::Korvel, &Make<Korvel>},
    {Champion::Delmok, &Make<Delmok>},
    {Champion::PimboHouse, &Make<PimboHouse>},
    {Champion::GoldBar, &Make<core::TowerBase>},
    {Champion::Grovek, &Make<Grovek>},
    {Champion::Vinthra, &Make<Vinthra>},
    {Champion::Tolgar, &Make<Tolgar>},
    {Champion::Ludmi, &Make<Ludmi>},
    {Champion::Pelmi, &Make<Pelmi>},
    {Champion::Faskel, &Make<Faskel>},
    {Champion::Hadvel, &Make<Hadvel>},
    {Champion::Ondrel, &Make<Ondrel>},
    {Champion::GoldenClub, &Make<core::TowerBase>},
    {Champion::Belvorn, &Make<Belvorn>},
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
