/*
 * Publishes the holders' scene lists by name, so that the object handles they carry can be reached
 * through a describer; nothing here reads or changes the lists.
 */
#include "core/battle_holders.h"

namespace core {

// `skillImages`, a list of plain structs rather than handles, is not described.
void ChampionObject::Describe(engine::Describer<ChampionObject>& d) {
  d.Field("hiddenTowers", &ChampionObject::hiddenTowers)
      .Field("goldChampCards", &ChampionObject::goldChampCards)
      .Field("items", &ChampionObject::items)
      .Field("jungleBox", &ChampionObject::jungleBox);
}

void DraftCards::Describe(engine::Describer<DraftCards>& d) {
  d.Field("champs", &DraftCards::champs);
}

// Only the sound handles are described; the two initial volume lists are not.
void SoundObject::Describe(engine::Describer<SoundObject>& d) {
  d.Field("championSounds", &SoundObject::championSounds)
      .Field("jungleSounds", &SoundObject::jungleSounds);
}

void DealMeter::Describe(engine::Describer<DealMeter>& d) {
  d.Field("dealTexts", &DealMeter::dealTexts)
      .Field("dealTransforms", &DealMeter::dealTransforms)
      .Field("dealBG", &DealMeter::dealBG);
}

void MasteryIcons::Describe(engine::Describer<MasteryIcons>& d) {
  d.Field("icons", &MasteryIcons::icons);
}

}  // namespace core
