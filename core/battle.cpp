/*
 * Publishes the battle manager's fields by name and keeps the counters in step with the HUD texts
 * that show them. Each setter that has a text stores its value first and then writes the text only
 * if the handle is set, so the stored value does not depend on the HUD being there. The per-index
 * accessors share one range test ahead of the masked arrays, so an index that does not fit reaches
 * neither `Get` nor `Set`.
 */
#include "core/battle.h"

#include <string>

#include "core/board_pieces.h"
#include "core/tower_base.h"
#include "engine/numbers.h"

namespace core {

// Pairs each name with a member pointer in one chain. The string is independent of the pointer:
// renaming a member compiles without changing the name it is described under, so the two must be
// changed together. Spellings such as `enemys`, `wating` and `reverageRule` are part of those
// names. Masked values such as `stage` and `gold`, and tables such as `levels` and `rankColor`,
// are not in this chain.
void Battle::Describe(engine::Describer<Battle>& d) {
  d.Field("noticeTexts", &Battle::noticeTexts)
      .Field("noticeTextAnimators", &Battle::noticeTextAnimators)
      .Field("noticeTransforms", &Battle::noticeTransforms)
      .Field("noticeTransformList", &Battle::noticeTransformList)
      .Field("specialNotices", &Battle::specialNotices)
      .Field("levelText", &Battle::levelText)
      .Field("enemyText", &Battle::enemyText)
      .Field("goldText", &Battle::goldText)
      .Field("timerText", &Battle::timerText)
      .Field("difficultyRenderer", &Battle::difficultyRenderer)
      .Field("difficultyMists", &Battle::difficultyMists)
      .Field("attackSounds", &Battle::attackSounds)
      .Field("buySound", &Battle::buySound)
      .Field("buttonSound", &Battle::buttonSound)
      .Field("failSound", &Battle::failSound)
      .Field("clockSound", &Battle::clockSound)
      .Field("successSound", &Battle::successSound)
      .Field("sellSound", &Battle::sellSound)
      .Field("gameoverSound", &Battle::gameoverSound)
      .Field("roundStartSound", &Battle::roundStartSound)
      .Field("dieSound", &Battle::dieSound)
      .Field("coinSound", &Battle::coinSound)
      .Field("crystalSound", &Battle::crystalSound)
      .Field("lootSound", &Battle::lootSound)
      .Field("dropSound", &Battle::dropSound)
      .Field("pangpangSound", &Battle::pangpangSound)
      .Field("soundObject", &Battle::soundObject)
      .Field("audioSlider", &Battle::audioSlider)
      .Field("jungles", &Battle::jungles)
      .Field("damageTexts", &Battle::damageTexts)
      .Field("questText", &Battle::questText)
      .Field("itemEffects", &Battle::itemEffects)
      .Field("items", &Battle::items)
      .Field("championObject", &Battle::championObject)
      .Field("skinSystem", &Battle::skinSystem)
      .Field("grade1", &Battle::grade1)
      .Field("grade2", &Battle::grade2)
      .Field("grade3", &Battle::grade3)
      .Field("grade4", &Battle::grade4)
      .Field("grade5", &Battle::grade5)
      .Field("spawnPosition", &Battle::spawnPosition)
      .Field("pathPositions", &Battle::pathPositions)
      .Field("jungleSpawnPosition", &Battle::jungleSpawnPosition)
      .Field("inventoryImages", &Battle::inventoryImages)
      .Field("watingPositions", &Battle::watingPositions)
      .Field("slotPositions", &Battle::slotPositions)
      .Field("towers", &Battle::towers)
      .Field("infoBox", &Battle::infoBox)
      .Field("infoTexts", &Battle::infoTexts)
      .Field("infoWeapon", &Battle::infoWeapon)
      .Field("infoPosition", &Battle::infoPosition)
      .Field("itemInfoBox", &Battle::itemInfoBox)
      .Field("itemInfoTexts", &Battle::itemInfoTexts)
      .Field("dragonCooldownText", &Battle::dragonCooldownText)
      .Field("iconContext", &Battle::iconContext)
      .Field("stoneInfoBox", &Battle::stoneInfoBox)
      .Field("skillText", &Battle::skillText)
      .Field("skillRenderers", &Battle::skillRenderers)
      .Field("gameOverMenu", &Battle::gameOverMenu)
      .Field("gameMenu", &Battle::gameMenu)
      .Field("clearMenu", &Battle::clearMenu)
      .Field("selectImageParent", &Battle::selectImageParent)
      .Field("selectImages", &Battle::selectImages)
      .Field("assignTexts", &Battle::assignTexts)
      .Field("dealMeterObject", &Battle::dealMeterObject)
      .Field("synergyIcons", &Battle::synergyIcons)
      .Field("soundButtonImage", &Battle::soundButtonImage)
      .Field("randomCardMenu", &Battle::randomCardMenu)
      .Field("randomCardEffectText", &Battle::randomCardEffectText)
      .Field("randomCards", &Battle::randomCards)
      .Field("cardIcon", &Battle::cardIcon)
      .Field("costText", &Battle::costText)
      .Field("cardInfoBox", &Battle::cardInfoBox)
      .Field("cardInfoText", &Battle::cardInfoText)
      .Field("selectGoldChampMenu", &Battle::selectGoldChampMenu)
      .Field("cardInventory", &Battle::cardInventory)
      .Field("reinforceTexts", &Battle::reinforceTexts)
      .Field("reinforceTransforms", &Battle::reinforceTransforms)
      .Field("tierChecks", &Battle::tierChecks)
      .Field("pickMenus", &Battle::pickMenus)
      .Field("towerScripts", &Battle::towerScripts)
      .Field("masteryIcons", &Battle::masteryIcons)
      .Field("slotsM", &Battle::slotsM)
      .Field("selectsM", &Battle::selectsM)
      .Field("waitingsM", &Battle::waitingsM)
      .Field("playerMarksM", &Battle::playerMarksM)
      .Field("jungleSpawnPositionsM", &Battle::jungleSpawnPositionsM)
      .Field("playerText", &Battle::playerText)
      .Field("waitMenu", &Battle::waitMenu)
      .Field("exitButton", &Battle::exitButton)
      .Field("multiKillText", &Battle::multiKillText)
      .Field("spawnPosition2P", &Battle::spawnPosition2P)
      .Field("newScoreImages", &Battle::newScoreImages)
      .Field("newScoreTexts", &Battle::newScoreTexts)
      .Field("enemys", &Battle::enemys)
      .Field("wating", &Battle::wating)
      .Field("startLevel", &Battle::startLevel)
      .Field("randomCard", &Battle::randomCard)
      .Field("reverageRule", &Battle::reverageRule)
      .Field("jungleBoxRule", &Battle::jungleBoxRule)
      .Field("multi", &Battle::multi)
      .Field("gameOver", &Battle::gameOver)
      .Field("tempSpeed", &Battle::tempSpeed);
  // The same describer goes on to the HUD's by-name methods, so one call of `Describe` covers both
  // fields and methods.
  DescribeHud(d);
}

// Reads the stage and the table's length at the moment of the call. Both must be in place before
// it, and a later change of either shows only after the next `SetLevel`.
void Battle::SetLevel(int32_t v) {
  level.Set(v);
  if (!levelText) return;
  std::string text = std::to_string(v);
  // With 60 entries in `levels`, level 7 shows as "7/60" on stage 39 and as "7" on stage 40.
  if (Stage() < 40) text += "/" + std::to_string(levels.size());
  levelText->SetText(std::move(text));
}

// Sets the total rather than adding to it, with no lower limit: a caller that spends gold passes
// the remainder and checks beforehand that there is enough.
void Battle::SetGold(int32_t v) {
  gold.Set(v);
  if (goldText) goldText->SetText(std::to_string(v));
}

// The clamp comes before both the store and the text, so a countdown that steps past its end, say
// from 0.5 to -0.5, leaves 0 and shows "00:00".
void Battle::SetDragonCooldown(float v) {
  dragonCooldown = v < 0.0f ? 0.0f : v;
  if (!dragonCooldownText) return;
  // 30 ticks make one second: 2700 ticks give 90 seconds, which the next lines split into 1 minute
  // and 30 seconds, "01:30". Only the text uses whole seconds; the field keeps the fraction of a
  // tick.
  int32_t seconds = engine::FloatToInt(dragonCooldown / 30.0f);
  dragonCooldownText->SetText(engine::FormatNumber(seconds / 60, "00") + ":" +
                              engine::FormatNumber(seconds % 60, "00"));
}

namespace {
// The sign is tested before the cast, so only a non-negative index is converted to `size_t`. With
// five elements, 0 to 4 pass while -1 and 5 fail; an empty array refuses every index.
bool InRange(const core::MaskedArray& a, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < a.size();
}
}  // namespace

// Replaces the element and touches no text. To accumulate, a caller reads `GetDealMeter`, adds and
// writes back; for an index that does not fit, the read gives 0 and the write is dropped, so the
// sum is simply lost.
void Battle::SetDealMeter(int32_t index, int32_t amount) {
  if (InRange(dealMeter, index)) dealMeter.Set(static_cast<size_t>(index), amount);
}
int32_t Battle::GetDealMeter(int32_t index) const {
  return InRange(dealMeter, index) ? dealMeter.Get(static_cast<size_t>(index)) : 0;
}
void Battle::SetChampReinforce(int32_t index, int32_t value) {
  if (InRange(championReinforce, index)) championReinforce.Set(static_cast<size_t>(index), value);
}
// A 0 can be a stored 0 or a refused index; a caller that must tell them apart has to check the
// index itself.
int32_t Battle::GetChampReinforce(int32_t index) const {
  return InRange(championReinforce, index) ? championReinforce.Get(static_cast<size_t>(index)) : 0;
}
void Battle::SetPicks(int32_t index, int32_t value) {
  if (InRange(picks, index)) picks.Set(static_cast<size_t>(index), value);
}
int32_t Battle::GetPicks(int32_t index) const {
  return InRange(picks, index) ? picks.Get(static_cast<size_t>(index)) : 0;
}
// Has no setter beside it, so code that fills `questOrder` goes to the array directly and without
// this range test.
int32_t Battle::GetQuestOrder(int32_t index) const {
  return InRange(questOrder, index) ? questOrder.Get(static_cast<size_t>(index)) : 0;
}

}  // namespace core
