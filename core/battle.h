// The battle's data and the services its units call: exactly one battle manager lives in each
// battle scene, and it registers itself as the shared state's `ingameManager` before anything
// else of the scene runs. Nearly every class of the battle reads it: the board (`towers`), the
// waiting area (`wating`), the bag (`inventory`), the enemy list (`Enemys`), the rule flags, the
// masked counters, the sounds and the HUD objects.
//
// This class holds that data, the masked counters with the texts their setters write, and the
// HUD services (notices, floating texts, hit sounds, mute and volume, free-slot highlights and
// the deal meter). The flow of the battle (summoning, the level loop, the end of a run and the
// rest) belongs to the battle manager that derives from it; the few flow operations that units
// start are virtual here.
//
// Fields are in their declared order. "Scene" fields are set by the scene builder and only read
// by code; masked fields hold value XOR the mask and are reached only through their accessors.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/battle_holders.h"
#include "core/level_design.h"
#include "core/masked.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/routine.h"

namespace engine {
class InterstitialAd;
class RewardedAd;
}  // namespace engine

namespace core {

class SkinSystem;
class TowerBase;
class SynergyIcons;
class Item;

class Battle : public engine::Behaviour {
  RANDEF_ABSTRACT_COMPONENT(Battle, engine::Behaviour)
 public:
  using ObjectHandle = engine::Handle<engine::GameObject>;
  using Objects = std::vector<ObjectHandle>;
  using Texts = std::vector<engine::Handle<engine::Text>>;
  using Sound = engine::Handle<engine::AudioSource>;

  // ---- rule settings (scene, one set per battle scene) ----
  // Stage number; plain as the scene gives it, masked from set-up on. 1000 and above: a
  // two-player stage.
  MaskedInt stage;
  int32_t startLevel = 1;
  // Index of the last path point; plain as the scene gives it, masked from set-up on.
  MaskedInt lastPath;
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
  MaskedArray questOrder{4};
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
  std::vector<engine::Handle<TowerBase>> towers;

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
  MaskedArray dealMeter;  // by champion index; set-up: `ChampCount` elements
  engine::Handle<SynergyIcons> synergyIcons;
  engine::Handle<engine::SpriteRenderer> soundButtonImage;
  std::vector<std::string> onOffImages;  // 0 on, 1 off

  // ---- cards ----
  ObjectHandle randomCardMenu;
  engine::Handle<engine::Text> randomCardEffectText;
  Objects randomCards;
  engine::Handle<engine::SpriteRenderer> cardIcon;
  std::vector<std::string> cardIcons;
  engine::Handle<engine::Text> costText;
  ObjectHandle cardInfoBox;
  engine::Handle<engine::Text> cardInfoText;
  ObjectHandle selectGoldChampMenu;
  MaskedInt selectedCard;  // -1 none
  MaskedInt currentCard;   // -1 none
  Objects cardInventory = Objects(3);

  // ---- lanes ----
  MaskedArray championReinforce;  // set-up: 5 elements, each masked 0
  Texts reinforceTexts;
  Objects reinforceTransforms;
  std::vector<engine::Color> decoColors;

  // ---- auto-merge ----
  Objects tierChecks;  // 2
  MaskedInt autoTier;

  // ---- draft and market ----
  Objects pickMenus;
  std::vector<std::string> pickImages;  // 0 a card not picked, 1 the card picked first
  std::vector<engine::Handle<TowerBase>> towerScripts = std::vector<engine::Handle<TowerBase>>(10);
  engine::Handle<MasteryIcons> masteryIcons;

  // ---- two-player room (element 0 the host's half, 1 the joiner's) ----
  Objects slotsM, selectsM, waitingsM, playerMarksM, jungleSpawnPositionsM;
  engine::Handle<engine::Text> playerText;
  ObjectHandle waitMenu;
  ObjectHandle exitButton;
  Texts multiKillText;
  ObjectHandle spawnPosition2P;
  std::array<int32_t, 2> kill{};
  // Both players' skin choices as received, masked per element.
  std::array<MaskedArray, 2> selectedSkin;
  // The battle scene's skin table: the other player's pieces are dressed from it.
  engine::Handle<SkinSystem> skinSystem;

  // ---- records ----
  Objects newScoreImages;
  Texts newScoreTexts;
  int32_t preScore = 0;  // plain: the stored clear level of this stage, read at set-up

  // ---- live battle state ----
  Objects enemys;
  Objects wating;  // element k: the champion on waiting place k, or empty
  std::array<std::shared_ptr<Item>, 6> inventory;
  std::array<bool, 20> hiddenAchievement{};
  MaskedInt level;
  MaskedInt gold;
  float dragonCooldown = 0.0f;  // ticks
  MaskedInt combineCount;
  MaskedInt jungleKill;
  MaskedInt champCount;
  MaskedInt champPick;  // -1 none
  MaskedInt pickOrder;
  MaskedArray picks{10};
  bool gameOver = false;
  bool resume = false;
  int32_t noticeOrder = 0;
  std::shared_ptr<engine::InterstitialAd> interstitialAd;
  std::shared_ptr<engine::RewardedAd> rewardAd;
  bool alreadyShownAd = false;
  float tempSpeed = 1.0f;

  // The fields and the HUD's by-name methods.
  static void Describe(engine::Describer<Battle>& d);

  // ---- flow operations that units start (the battle manager's) ----
  // Defeat for both players of a two-player battle.
  virtual void GameoverCall() = 0;
  virtual void Gameover() = 0;
  virtual void GameClear() = 0;
  // Empties every waiting element that holds `object`.
  virtual void RemoveWating(const engine::GameObject* object) = 0;
  // The whole-board synergy pass, after any change of the board, the waiting area, the items
  // or the active card.
  virtual void SynergyOperation() = 0;
  // The bag: `item` goes back onto the field as a pickup (no item: nothing), and bag place
  // `index1` combines onto `item`, the item a piece holds.
  virtual void DropItem(std::shared_ptr<Item> item) = 0;
  virtual void CombineItem(int32_t index1, std::shared_ptr<Item> item) = 0;
  // The consumables used on a piece, with the bag place of the item used.
  virtual void RegenerationChampion(int32_t index, engine::GameObject* target1) = 0;
  virtual void ResetTower(int32_t index, engine::GameObject* tower1, TowerBase* ts) = 0;
  virtual void BiscuitEffect(int32_t index, engine::GameObject* target1) = 0;
  // The next jungle monster at `pos` (a jungle box whose count ran out).
  virtual void SummonJungle(engine::Vec3 pos) = 0;
  // A jungle monster died: one more jungle kill, and its achievement.
  virtual void AddJungleKill() = 0;
  // Quests and feats: a quest event of tier `tier` (1 to 5) for quest kind `kind` (0 to 3),
  // and the placing feat `index` (8 to 12). Events that do not fit are ignored.
  virtual void CheckQuestClear(int32_t tier, int32_t kind) = 0;
  virtual void CheckAchievement(int32_t index) = 0;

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
  std::array<std::shared_ptr<Item>, 6>& Inventory() { return inventory; }
  void SetInventory(const std::array<std::shared_ptr<Item>, 6>& v) { inventory = v; }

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

 protected:
  // Appends the volume of every sound to the initial volumes, in the fixed order.
  void RecordInitialVolumes();

 private:
  // The HUD's by-name methods (called from Describe).
  static void DescribeHud(engine::Describer<Battle>& d);
  void SetMuteAll(bool mute);
};

}  // namespace core
