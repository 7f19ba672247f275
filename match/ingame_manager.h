// The battle manager: exactly one lives in each battle scene. It registers itself as the shared
// state's `ingameManager` in Awake, before anything else of the scene runs, and sets the battle
// up in Start. Nearly every class of the battle reads it: the board (`towers`), the waiting area
// (`wating`), the bag (`inventory`), the enemy list (`Enemys`), the rule flags, the masked
// counters, the sounds and the HUD objects.
//
// Fields are in their declared order. "Scene" fields are set by the scene builder and only read
// by code; masked fields hold value XOR the mask and are reached only through their accessors.
// The operations of the other areas (summoning and merging, bag and crafting, room flow,
// advertisements, level loop, jungle, synergy pass, quests, cards and draft) are members of this
// class too; their owners declare them below the HUD section.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/masked.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "match/battle_holders.h"
#include "match/level_design.h"

namespace core {
class TowerBase;
class SynergyIcons;
class Item;
}  // namespace core

namespace meta {
class SkinSystem;
}  // namespace meta

namespace engine {
class InterstitialAd;
class RewardedAd;
}  // namespace engine

namespace match {

class ChampionMarket;
class Carrier;

class IngameManager : public engine::Behaviour {
  RANDEF_COMPONENT(IngameManager, engine::Behaviour)
 public:
  using ObjectHandle = engine::Handle<engine::GameObject>;
  using Objects = std::vector<ObjectHandle>;
  using Texts = std::vector<engine::Handle<engine::Text>>;
  using Sound = engine::Handle<engine::AudioSource>;

  // ---- rule settings (scene, one set per battle scene) ----
  // Stage number; plain as the scene gives it, masked from set-up on. 1000 and above: a
  // two-player stage.
  core::MaskedInt stage;
  int32_t startLevel = 1;
  // Index of the last path point; plain as the scene gives it, masked from set-up on.
  core::MaskedInt lastPath;
  bool randomCard = false;    // card rule
  bool reverageRule = false;  // market rule
  bool jungleBoxRule = false;
  bool multi = false;  // two-player online battle
  float currectionValue1 = 0.1f;
  float currectionValue2 = 0.01f;
  float currectionValue3 = 0.05f;
  float currectionValue4 = 0.005f;

  // ---- HUD ----
  Texts noticeTexts;                                                  // 5
  std::vector<engine::Handle<engine::Animator>> noticeTextAnimators;  // 5
  Objects noticeTransforms;                                           // 5
  Objects noticeTransformList;  // the lines now showing, oldest first
  std::vector<engine::Handle<engine::Animator>> specialNotices;
  engine::Handle<engine::Text> levelText, enemyText, goldText, timerText;
  engine::Handle<engine::SpriteRenderer> difficultyRenderer;
  // Element 0: the difficulty in which placed champions may be moved again; 1: the other.
  std::vector<std::string> difficultyImages;
  Objects difficultyMists;  // 0 or 2

  // ---- sounds ----
  std::vector<Sound> attackSounds;  // exactly 15
  Sound buySound, buttonSound, failSound, clockSound, successSound, sellSound, gameoverSound,
      roundStartSound, dieSound, coinSound, crystalSound, lootSound, dropSound;
  Sound pangpangSound;  // may be absent
  engine::Handle<SoundObject> soundObject;
  engine::Handle<engine::Slider> audioSlider;
  int32_t attackSoundOrder = 0;
  std::vector<float> initialVolume;

  // ---- tables and templates ----
  std::vector<LevelDesign> levels;
  Objects jungles;
  Objects damageTexts;  // 0 normal, 1 critical, 2 poison, 3 card bonus
  std::vector<engine::Color> rankColor;
  Texts questText;                                     // 4
  std::array<std::array<bool, 4>, 5> questProgress{};  // by tier, then quest kind
  core::MaskedArray questOrder{4};
  Objects itemEffects;
  Objects items;  // by item index; set-up copies `championObject.items`
  engine::Handle<ChampionObject> championObject;
  Objects grade1, grade2, grade3, grade4, grade5;  // 10 templates each, set-up

  // ---- places and board ----
  ObjectHandle spawnPosition;
  ObjectHandle pathPositions;
  ObjectHandle jungleSpawnPosition;
  std::vector<engine::Handle<engine::SpriteRenderer>> inventoryImages;  // 6
  ObjectHandle watingPositions;                                         // child k: waiting place k
  ObjectHandle slotPositions;                                           // child k: slot k
  // Element k: the champion on slot k, or empty (set-up: one per child of `slotPositions`).
  std::vector<engine::Handle<core::TowerBase>> towers;

  // ---- panels ----
  ObjectHandle infoBox;
  Texts infoTexts;
  engine::Handle<engine::SpriteRenderer> infoWeapon;
  engine::Handle<engine::SpriteRenderer> infoPosition;
  std::vector<std::string> positionImages;
  ObjectHandle itemInfoBox;
  Texts itemInfoTexts;
  engine::Handle<engine::Text> dragonCooldownText;
  ObjectHandle iconContext;
  ObjectHandle stoneInfoBox;
  engine::Handle<engine::Text> skillText;
  std::vector<engine::Handle<engine::SpriteRenderer>> skillRenderers;
  ObjectHandle gameOverMenu, gameMenu, clearMenu;
  ObjectHandle selectImageParent;
  Objects selectImages;  // set-up: child k of `selectImageParent`, the highlight of slot k
  Objects assignTexts;   // by grade - 1
  engine::Handle<DealMeter> dealMeterObject;
  core::MaskedArray dealMeter;  // by champion index; set-up: `ChampCount` elements
  engine::Handle<core::SynergyIcons> synergyIcons;
  engine::Handle<engine::SpriteRenderer> soundButtonImage;
  std::vector<std::string> onOffImages;  // 0 on, 1 off

  // ---- cards ----
  ObjectHandle randomCardMenu;
  engine::Handle<engine::Text> randomCardEffectText;
  Objects randomCards;
  static const std::array<std::string, 19> randomCardEffects;
  engine::Handle<engine::SpriteRenderer> cardIcon;
  std::vector<std::string> cardIcons;
  engine::Handle<engine::Text> costText;
  ObjectHandle cardInfoBox;
  engine::Handle<engine::Text> cardInfoText;
  ObjectHandle selectGoldChampMenu;
  core::MaskedInt selectedCard;  // -1 none
  core::MaskedInt currentCard;   // -1 none
  Objects cardInventory = Objects(3);

  // ---- lanes ----
  core::MaskedArray championReinforce;  // set-up: 5 elements, each masked 0
  Texts reinforceTexts;
  Objects reinforceTransforms;
  std::vector<engine::Color> decoColors;

  // ---- auto-merge ----
  Objects tierChecks;  // 2
  core::MaskedInt autoTier;

  // ---- draft and market ----
  Objects pickMenus;
  std::vector<std::string> pickImages;  // 0 a card not picked, 1 the card picked first
  std::vector<engine::Handle<core::TowerBase>> towerScripts =
      std::vector<engine::Handle<core::TowerBase>>(10);
  engine::Handle<MasteryIcons> masteryIcons;
  engine::Handle<ChampionMarket> championMarket;

  // ---- two-player room (element 0 the host's half, 1 the joiner's) ----
  Objects slotsM, selectsM, waitingsM, playerMarksM, jungleSpawnPositionsM;
  engine::Handle<engine::Text> playerText;
  ObjectHandle waitMenu;
  ObjectHandle exitButton;
  Texts multiKillText;
  ObjectHandle spawnPosition2P;
  engine::Handle<meta::SkinSystem> skinSystem;
  std::array<int32_t, 2> kill{};
  engine::Handle<Carrier> carrier;
  // Both players' skin choices as received, masked per element.
  std::array<core::MaskedArray, 2> selectedSkin;

  // ---- records ----
  Objects newScoreImages;
  Texts newScoreTexts;
  int32_t preScore = 0;  // plain: the stored clear level of this stage, read at set-up

  // ---- live battle state ----
  Objects enemys;
  Objects wating;  // element k: the champion on waiting place k, or empty
  std::array<std::shared_ptr<core::Item>, 6> inventory;
  std::array<bool, 20> hiddenAchievement{};
  core::MaskedInt level;
  core::MaskedInt gold;
  float dragonCooldown = 0.0f;  // ticks
  core::MaskedInt combineCount;
  core::MaskedInt jungleKill;
  core::MaskedInt champCount;
  core::MaskedInt champPick;  // -1 none
  core::MaskedInt pickOrder;
  core::MaskedArray picks{10};
  bool gameOver = false;
  bool resume = false;
  int32_t noticeOrder = 0;
  std::shared_ptr<engine::InterstitialAd> interstitialAd;
  std::shared_ptr<engine::RewardedAd> rewardAd;
  bool alreadyShownAd = false;
  float tempSpeed = 1.0f;

  static void Describe(engine::Describer<IngameManager>& d);

  // ---- set-up ----
  void Awake() override;
  void Start() override;

  // ---- masked properties ----
  int32_t Stage() const { return stage.Get(); }
  void SetStage(int32_t v) { stage.Set(v); }
  int32_t Level() const { return level.Get(); }
  // Writes `levelText`: the level, followed by "/" and the table's length below stage 40.
  void SetLevel(int32_t v);
  int32_t Gold() const { return gold.Get(); }
  // Writes `goldText`: the gold in decimal.
  void SetGold(int32_t v);
  int32_t CombineCount() const { return combineCount.Get(); }
  void SetCombineCount(int32_t v) { combineCount.Set(v); }
  int32_t JungleKill() const { return jungleKill.Get(); }
  void SetJungleKill(int32_t v) { jungleKill.Set(v); }
  int32_t LastPath() const { return lastPath.Get(); }
  void SetLastPath(int32_t v) { lastPath.Set(v); }
  int32_t CurrentCard() const { return currentCard.Get(); }
  void SetCurrentCard(int32_t v) { currentCard.Set(v); }
  int32_t SelectedCard() const { return selectedCard.Get(); }
  void SetSelectedCard(int32_t v) { selectedCard.Set(v); }
  int32_t AutoTier() const { return autoTier.Get(); }
  void SetAutoTier(int32_t v) { autoTier.Set(v); }
  int32_t ChampCount() const { return champCount.Get(); }
  void SetChampCount(int32_t v) { champCount.Set(v); }
  int32_t ChampPick() const { return champPick.Get(); }
  void SetChampPick(int32_t v) { champPick.Set(v); }
  int32_t PickOrder() const { return pickOrder.Get(); }
  void SetPickOrder(int32_t v) { pickOrder.Set(v); }
  // Plain float, in ticks. The setter clamps at 0 and writes `dragonCooldownText` as "mm:ss".
  float DragonCooldown() const { return dragonCooldown; }
  void SetDragonCooldown(float v);

  // ---- masked array accessors (an index outside the array reads 0 and writes nothing) ----
  void SetDealMeter(int32_t index, int32_t amount);
  int32_t GetDealMeter(int32_t index) const;
  void SetChampReinforce(int32_t index, int32_t value);
  int32_t GetChampReinforce(int32_t index) const;
  void SetPicks(int32_t index, int32_t value);
  int32_t GetPicks(int32_t index) const;
  int32_t GetQuestOrder(int32_t index) const;

  // ---- plain accessors ----
  Objects& Enemys() { return enemys; }
  std::array<std::shared_ptr<core::Item>, 6>& Inventory() { return inventory; }
  void SetInventory(const std::array<std::shared_ptr<core::Item>, 6>& v) { inventory = v; }

  // ---- HUD: notices, floating texts, deal meter and sound ----
  void ShowNotice(std::string text);
  // Takes a notice line's node out of `noticeTransformList`.
  void RemoveNotice(engine::GameObject& line);
  // kind: 0 normal, 1 critical, 2 poison, 3 card bonus.
  void ShowDamageText(std::string text, int32_t kind, engine::Vec3 position);
  // grade: the placed champion's grade - 1.
  void ShowAssignText(engine::Vec3 position, int32_t grade);
  void PlayAttackSound();
  void SoundOn();
  void SoundOff();
  // Applies `audioSlider`'s value to every sound and stores it as "Volume".
  void ChangeVolume();
  void ShowEnabledSpot();
  void HideEnabledSpot();
  void ResetDealMeter();
  // Every half second of game time for the rest of the scene.
  engine::Routine RefreshDealMeter();

  // The battle sounds in their fixed order (15 attack sounds, then the named ones, then
  // `pangpangSound`); absent ones are empty handles.
  std::vector<Sound> BattleSounds() const;

  // ---- level loop and end of run (level_loop.cpp) ----
  // One level: raises `Level`, counts down ten seconds, spawns the level's row, waits for the
  // field, records the best level, pays the end-of-level gold, then starts a fresh run of
  // itself. Past the end of `levels` it repeats rows with scaled HP. It never runs on while the
  // battle is paused or over (`gameOver`): after every wait it waits for the battle to go on.
  engine::Routine StartLevel();
  // Targets of the relay's "LevelStart", "AfterCount", "RoundGold" and "ReportScore", run on
  // every player of a two-player battle (LevelStart and RoundGold also run alone, in place).
  void LevelStart();
  void AfterCount();
  void RoundGold();
  void ReportScoreMulti();
  // Defeat for both players of a two-player battle (through the relay's "GameOver").
  void GameoverCall();
  void Gameover();
  void GameClear();
  // The player record's slot of this stage's best level: `Stage`, plus 50 under free
  // placement; -1 when that lies outside the record's 100 slots (two-player stages).
  int32_t RecordIndex() const;

  // ---- summoning and merging (summon.cpp) ----
  // Every piece is created at a waiting place: the first free place is the lowest waiting
  // index whose element is empty; the first usable place for some pieces is the lowest one
  // that is empty or holds one of them. In a two-player battle pieces are created for all
  // players under their network name (template object name + grade digit) and destroyed for
  // all. A refused operation changes nothing (gold, pieces and bag stay as they were).
  // Summon button: 10 gold for a grade-1 champion (20 for grade 2 under card 4).
  void SummonTower();
  // Market: a free local champion of roster position `kind` at 0-based grade `grade`; true
  // when it was created.
  bool SpawnTower(int32_t grade, int32_t kind);
  // Merge command: a hidden recipe, else two equal pieces into a random next-grade piece.
  void UpgradeTower(engine::GameObject* target1, engine::GameObject* target2);
  // Hidden recipe `index` (element of `championObject.hiddenTowers`) from the two pieces.
  void SummonSpecialChamp(int32_t index, core::TowerBase& ts1, core::TowerBase& ts2,
                          engine::GameObject& target1, engine::GameObject& target2);
  // Automatic merge of the grades chosen in `AutoTier`: waiting pass, then board pass.
  void AutoUpgradeTower();
  // One automatic merge; 1 when merged, else 0. No notice, no gold-bar bonus.
  int32_t AutoUpgrade(engine::GameObject* target1, engine::GameObject* target2);
  // Toggles grade bit `value` (1 or 2) of the automatic merge and its check mark.
  void CheckAutoTier(int32_t value);
  // Item effects on a piece, with the bag place of the item used.
  void RegenerationChampion(int32_t index, engine::GameObject* target1);
  void ResetTower(int32_t index, engine::GameObject* tower1, core::TowerBase* ts);
  void BiscuitEffect(int32_t index, engine::GameObject* target1);
  // Gold-champion card: `kind` is the card's roster position as stored (masked).
  void SelectGoldChampion(int32_t kind);
  // Wait once a second of game time until a waiting place is free, then summon.
  engine::Routine SummonGoldChampion(int32_t kind);
  engine::Routine SummonPlatinumChampion();
  // Empties every waiting element that holds `object`.
  void RemoveWating(const engine::GameObject* object);
  // By-name forms for input scripts: the merge of the pieces on waiting places `first` and
  // `second`, and a tap on the shown draft card of roster position `index`.
  void UpgradeWating(int32_t first, int32_t second);
  void PickChampion(int32_t index);

  // ---- pre-battle draft (draft.cpp) ----
  // A tap on a draft card: `index` is the card's roster position.
  void ChampionPick(int32_t index, engine::GameObject* card);
  // The mastery start bonuses (regeneration elixir, start gold, biscuit), given when a fresh
  // draft ends and at the set-up of a restart.
  void GiveMasteryStartBonuses();
  // The by-name methods of summoning, merging and the draft (called from Describe).
  static void DescribeSummon(engine::Describer<IngameManager>& d);

 private:
  // The gold-champion choice cards of the kept draft, under child 2 of `selectGoldChampMenu`,
  // at depth `z`.
  void BuildGoldChampionCards(float z);
  void SetMuteAll(bool mute);
  void RecordInitialVolumes();
};

}  // namespace match
