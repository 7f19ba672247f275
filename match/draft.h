// The pre-battle draft. The draft screen holds five panels; the player picks two champion
// kinds on each (a second tap on the first pick takes it back), and the ten picks fill the
// battle's summon pools `grade1` .. `grade5`, pair r at entries 2r and 2r + 1. The battle
// manager keeps the draft's state (`ChampPick`, `PickOrder`, `picks`) and handles the taps
// (`IngameManager::ChampionPick`); when the fifth pair is complete the draft is kept in the
// shared state (`Global.pick`, `tempG1` .. `tempG5`, `picks`) so that a restart skips it.
//
// Roster positions: the 20 champion kinds that have skins, numbered by skin kind. Positions 0
// to 11 are champion indexes 0 to 11, positions 12 to 19 champion indexes 15 to 22.
// `Global.champions` holds five templates per position, grade g of position k at 5k + g - 1.
#pragma once

#include <cstdint>
#include <vector>

#include "core/battle_holders.h"
#include "core/champion_kinds.h"
#include "engine/object.h"

namespace match {

inline constexpr int32_t kRosterSize = 20;
static_assert(core::SkinKindCount() == kRosterSize, "every roster position is a kind's skin kind");

// The champion index of roster position `position` (0 to 19); -1 outside. The positions are
// the kinds' skin kinds (core/champion_kinds.h).
inline int32_t RosterChampionIndex(int32_t position) {
  if (position < 0 || position >= kRosterSize) return -1;
  const core::ChampionKind* k = core::KindOfSkinKind(position);
  return k ? core::ChampionIndex(k->champ) : -1;
}

// The roster position of champion index `championIndex`; -1 for a kind without skins.
inline int32_t RosterPosition(int32_t championIndex) {
  if (championIndex < 0 || championIndex >= core::kChampCount) return -1;
  return core::KindOf(core::ChampionFromIndex(championIndex)).skinKind;
}

// The script of the draft screen. `champs` lists the card objects by roster position; each
// card carries an `Index` with its roster position. When the screen starts, each card is
// replaced by a copy of the same entry of the main menu's draft screen (`Global.championPick`),
// whose cards wear the selected skins; without that screen (or without an entry) the scene's
// own card stays. Either way the cards are named "ChampionPick", the name taps look for.
class ChampPick : public core::DraftCards {
  RANDEF_COMPONENT(ChampPick, core::DraftCards)
 public:
  void Start() override;
};

}  // namespace match
