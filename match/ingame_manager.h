// The battle manager: the one `core::Battle` of each battle scene. It registers itself as the
// shared state's `ingameManager` in Awake, before anything else of the scene runs, and sets the
// battle up in Start. Its data, counters and HUD services are the base's; the operations of the
// areas (summoning and merging, bag and crafting, room flow, advertisements, level loop, jungle,
// synergy pass, quests, cards and draft) are members of this class, each area in its own file
// with its own part of the description.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/battle.h"
#include "core/enums.h"
#include "core/item.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace core {
class TowerBase;
}  // namespace core

namespace engine {
class RewardedAd;
struct AdReward;
}  // namespace engine

namespace match {

class ChampionMarket;
class Carrier;

class IngameManager : public core::Battle {
  RANDEF_COMPONENT(IngameManager, core::Battle)
 public:
  // The fields of classes that are not built yet; their owners list them in Describe.
  static const std::array<std::string, 19> randomCardEffects;
  engine::Handle<ChampionMarket> championMarket;
  engine::Handle<Carrier> carrier;

  static void Describe(engine::Describer<IngameManager>& d);

  // ---- set-up ----
  void Awake() override;
  void Start() override;
  // Unregisters it from the shared state, so that no later scene keeps the battle in memory.
  void OnDestroy() override;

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
  void GameoverCall() override;
  void Gameover() override;
  void GameClear() override;
  // The player record's slot of this stage's best level: `Stage`, plus 50 under free
  // placement; -1 when that lies outside the record's 100 slots (two-player stages).
  int32_t RecordIndex() const;

  // ---- online room (room_flow.cpp) ----
  // Where a two-player battle stands in the room flow.
  enum class RoomPhase { Offline, Connecting, Matching, Creating, HostWaiting, Playing, Left };
  RoomPhase roomPhase = RoomPhase::Offline;
  // Set-up's last step online: checks the two halves against the default board, then
  // connects to the room server with the stored settings (the room client's callbacks run
  // the rest of the flow). A battle that cannot meet another player returns to "MainMenu".
  void ConnectRoom();
  // The room client's seven callbacks.
  void OnConnectedToMaster();
  void OnJoinRandomFailed(int code, const std::string& message);
  void OnCreatedRoom();
  void OnCreateRoomFailed(int code, const std::string& message);
  void OnJoinedRoom();
  void OnPlayerEntered(int actor);
  void OnPlayerLeft(int actor);
  // Leaves the room and disconnects from the room server (nothing when not connected).
  void LeaveRoom();
  // Play begins for both (the host: the other entered; the joiner: joined second), at the
  // chosen speed.
  void BeginPlay();
  // Loads the scene "MainMenu" at the end of the frame (refused and logged where there is none).
  void LoadMainMenu();
  // This player's half of the board: element `half` of the two-player holders becomes the
  // board, the highlights, the waiting area and the jungle spawn; the other half's slots and
  // highlights are hidden and this half's mark shown.
  void TakeHalf(size_t half);
  // The relay's events: through the relay on the host; without a relay (a two-player scene
  // played alone, or before the relay exists) they run here on the master client; on the
  // joiner they are logged and dropped.
  void RelayCall(void (Carrier::*send)(), void (IngameManager::*alone)(), const char* name);
  static void DescribeRoom(engine::Describer<IngameManager>& d);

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
  void RegenerationChampion(int32_t index, engine::GameObject* target1) override;
  void ResetTower(int32_t index, engine::GameObject* tower1, core::TowerBase* ts) override;
  void BiscuitEffect(int32_t index, engine::GameObject* target1) override;
  // Gold-champion card: `kind` is the card's roster position as stored (masked).
  void SelectGoldChampion(int32_t kind);
  // Wait once a second of game time until a waiting place is free, then summon.
  engine::Routine SummonGoldChampion(int32_t kind);
  engine::Routine SummonPlatinumChampion();
  void RemoveWating(const engine::GameObject* object) override;
  // By-name forms for input scripts: the merge of the pieces on waiting places `first` and
  // `second`, and a tap on the shown draft card of roster position `index`.
  void UpgradeWating(int32_t first, int32_t second);
  void PickChampion(int32_t index);

  // ---- bag and crafting (bag.cpp) ----
  // The bag's six places are `inventory`, shown by `inventoryImages`. An item record moves by
  // reference between a pickup, the bag and a piece; crafting rewrites the target record in
  // place and drops the source. A refused operation changes nothing.
  // The recipe table: each row matches its two ingredients in either order (set by the scene
  // builder from the items' data file).
  std::vector<core::Recipe> recipes;
  // A tap on the field item `obj` carrying `item`: into the lowest empty place; with the bag
  // full, refused and the item stays on the field.
  void LootItem(std::shared_ptr<core::Item> item, engine::GameObject* obj);
  // The item of a retired or sold piece goes back onto the field (no item: nothing).
  void DropItem(std::shared_ptr<core::Item> item) override;
  // Bag place `index` is thrown onto the field (an empty place: nothing).
  void DropItem(int32_t index);
  // Moves place `index1` into place `index2`.
  void SwapItem(int32_t index1, int32_t index2);
  // Place `index1` onto place `index2`: nothing for the same or an empty source place, a move
  // into an empty target place, else the recipe of the two or a refusal.
  void CombineItem(int32_t index1, int32_t index2);
  // Place `index1` onto `item`, the item a piece holds.
  void CombineItem(int32_t index1, std::shared_ptr<core::Item> item) override;
  // Turns the target (the piece's `item`, or the item of place `index2`) into the result
  // template `items`[value] in place, using up place `index1`; `core` marks a final item.
  void CraftItem(int32_t index1, const std::shared_ptr<core::Item>& item, int32_t value, bool core);
  void CraftItem(int32_t index1, int32_t index2, int32_t value, bool core);
  // The crafting event of result `value` when it is a final item (signed in only).
  void reportItem(int32_t value);
  // By-name form for input scripts: a pickup of the template `items`[index] beside the
  // waiting area, as a drop or a gift makes it.
  void SpawnItem(int32_t index);
  // The by-name methods of the bag (called from Describe).
  static void DescribeBag(engine::Describer<IngameManager>& d);
  // ---- advertisements and continue (advertisements.cpp) ----
  // Set-up step 4, on the phone only: starts the advertising client unless it runs, loads the
  // battle's interstitial, registers AdReward with the shared rewarded client and loads the
  // continue's video.
  void SetUpAdvertisements();
  // When the battle scene ends: AdReward leaves the shared client's handlers.
  void TearDownAdvertisements();
  // At most once a battle, on the phone only.
  void ShowInterstitialAd();
  // True when a rewarded video is being shown; otherwise (not on the phone, no video loaded)
  // false, after asking for a new video when there is a client.
  bool ShowRewardAd();
  // The rewarded client's reward: the continue.
  void AdReward(const engine::RewardedAd& sender, const engine::AdReward& reward);
  // The continue: every enemy but the bosses leaves, and the battle goes on at `tempSpeed`.
  void ResumeGame();
  static void DescribeAdvertisements(engine::Describer<IngameManager>& d);
  // The market's field (champion_market.cpp).
  static void DescribeMarket(engine::Describer<IngameManager>& d);

  // ---- pre-battle draft (draft.cpp) ----
  // A tap on a draft card: `index` is the card's roster position.
  void ChampionPick(int32_t index, engine::GameObject* card);
  // The mastery start bonuses (regeneration elixir, start gold, biscuit), given when a fresh
  // draft ends and at the set-up of a restart.
  void GiveMasteryStartBonuses();
  // The by-name methods of summoning, merging and the draft (called from Describe).
  static void DescribeSummon(engine::Describer<IngameManager>& d);

  // ---- jungle monsters and the dragon (jungle.cpp) ----
  // The jungle table index of the next monster: `JungleKill` within the table, past it
  // 15 + (`JungleKill` mod 5), so entries 15 to 19 come round again.
  int32_t JungleIndex() const;
  // The per-frame step (not while `gameOver`): the cooldown falls by the frame's ticks and,
  // on stages with automatic boxes, the host places a box whenever it has run out.
  void Update() override;
  // A box on a random path point, networked under the template's name online; the cooldown
  // goes to 5400 ticks (180 s).
  void SummonJungleBox();
  void SummonJungle(engine::Vec3 pos) override;
  // The dragon button: refused (notice and fail sound, nothing changed) while the cooldown
  // runs or while any waiting place holds an object; else the next monster at
  // `jungleSpawnPosition` blocks the whole waiting area, and the cooldown goes to 4500 ticks
  // alone, 9000 online.
  void SummonDragon();
  void AddJungleKill() override;
  static void DescribeJungle(engine::Describer<IngameManager>& d);

  // ---- whole-board synergy pass (synergy.cpp) ----
  // Rebuilds every piece's bonuses (board, then waiting area) and pays the board's feats.
  void SynergyOperation() override;
  // Shows each piece's red-buff marker under card 17, its blue one under card 18 in the mid
  // lane; hides them otherwise.
  void BuffOperation();
  // Lays out the labels of the lanes whose reinforcement is above 0, top down.
  void SetReinforcePosition();

  // ---- cards (cards.cpp) ----
  // Deals three different cards, never the current one; alone the battle pauses meanwhile.
  // An open deal's cards are destroyed first.
  void StartCardSelect();
  // A tap on the dealt card at deal position `index`: a first tap reads it, a second takes it.
  void SelectCard(int32_t index);
  // A tap on the card icon: the current card's text in the information box.
  void ShowCardInfo();
  // The text shown for card kind `kind` (card 17's live one at the current level).
  std::string CardText(int32_t kind) const;
  static void DescribeCards(engine::Describer<IngameManager>& d);

  // ---- quests and achievements (quests.cpp) ----
  // A quest line advances one tier at a time, in order: the event of its next tier pays
  // 10 x tier gold (the collection line, kind 3: 40 x tier), recolours the line's label by
  // `rankColor`[tier], shows a notice with the label's old title and retitles the label.
  void CheckQuestClear(int32_t tier, int32_t kind) override;
  // The placing feats 8 to 12: 20 gold and a notice, once a battle.
  void CheckAchievement(int32_t index) override;
  // The game-services milestone of a new champion: `grade` is its grade - 1 (1 to 3 count),
  // `champ` one of the first ten kinds; reported only when signed in.
  void CheckAchievement(int32_t grade, core::Champion champ);
  // The configuration key of the milestone of champion index `index` at `grade`; "" outside
  // the table.
  static std::string GradeAchievementKey(int32_t index, int32_t grade);

 private:
  // Hidden achievement `entry`: the notice, the gold, and the entry set.
  void AwardHidden(int32_t entry, int32_t goldAmount, const std::string& notice);
  // The gold-champion choice cards of the kept draft, under child 2 of `selectGoldChampMenu`,
  // at depth `z`.
  void BuildGoldChampionCards(float z);
};

// The battle manager of the battle scene of `e`; null when there is none (or it is gone).
IngameManager* ManagerOf(engine::Engine& e);

}  // namespace match
