// Quests and achievements: the four quest lines climbing their five tiers, the placing feats
// paid once a battle, and the game-services milestones of new silver, gold and platinum
// champions of the first ten kinds.
#include <array>
#include <cstdint>
#include <string>

#include "core/global.h"
#include "core/services.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace match {

namespace {

constexpr int32_t kQuestKinds = 4;
constexpr int32_t kQuestTiers = 5;
constexpr int32_t kCollectionQuest = 3;

// The title a line's label takes once tier t is completed, by quest kind and t - 1.
constexpr std::array<std::array<const char*, kQuestTiers>, kQuestKinds> kQuestTitles = {{
    {"영향력있는 실버 탑라이너", "영향력있는 골드 탑라이너", "영향력있는 플레티넘 탑라이너",
     "영향력있는 다이아 탑라이너", "-모든 퀘스트 완수-"},
    {"영향력있는 실버 원딜러", "영향력있는 골드 원딜러", "영향력있는 플레티넘 원딜러",
     "영향력있는 다이아 원딜러", "-모든 퀘스트 완수-"},
    {"영향력있는 실버 미드라이너", "영향력있는 골드 미드라이너", "영향력있는 플레티넘 미드라이너",
     "영향력있는 다이아 미드라이너", "-모든 퀘스트 완수-"},
    {"실버랭커 컬렉션", "골드랭커 컬렉션", "플래티넘랭커 컬렉션", "다이아랭커 컬렉션",
     "-모든 퀘스트 완수-"},
}};

// The placing feats: entry 8 + k.
constexpr int32_t kFirstPlacingFeat = 8;
constexpr int32_t kPlacingFeatGold = 20;
constexpr std::array<const char*, 5> kPlacingFeats = {
    "<color=#f8f>[핌보의 안식처] - 20골드 획득!</color>",
    "<color=#f8f>[진혼곡] - 20골드 획득!</color>",
    "<color=#f8f>[근접 전투 지휘] - 20골드 획득!</color>",
    "<color=#f8f>[보르칸의 검] - 20골드 획득!</color>",
    "<color=#f8f>[정글 전투 지휘] - 20골드 획득!</color>",
};

// The milestones count the first ten champion kinds at grade values 1 to 3.
constexpr int32_t kMilestoneKinds = 10;
constexpr int32_t kMilestoneLowGrade = 1;
constexpr int32_t kMilestoneHighGrade = 3;

}  // namespace

void IngameManager::CheckQuestClear(int32_t tier, int32_t kind) {
  // 1. Only the next tier of a known line, once.
  if (kind < 0 || kind >= kQuestKinds || tier < 1 || tier > kQuestTiers) return;
  if (tier != GetQuestOrder(kind)) return;
  bool& done = questProgress[static_cast<size_t>(tier - 1)][static_cast<size_t>(kind)];
  if (done) return;
  // 2.
  const int32_t reward = (kind == kCollectionQuest ? 40 : 10) * tier;
  SetGold(Gold() + reward);
  // 3.
  done = true;
  questOrder.Set(static_cast<size_t>(kind), tier + 1);
  // 4.-6. The label may be missing from a scene that has no quest menu.
  engine::Text* label = static_cast<size_t>(kind) < questText.size()
                            ? questText[static_cast<size_t>(kind)].get()
                            : nullptr;
  if (label && static_cast<size_t>(tier) < rankColor.size())
    label->color = rankColor[static_cast<size_t>(tier)];
  const std::string old = label ? label->text() : std::string();
  ShowNotice("<color=#f8f>[" + old + "] 완료! 골드+" + std::to_string(reward) + "</color>");
  if (label) label->SetText(kQuestTitles[static_cast<size_t>(kind)][static_cast<size_t>(tier - 1)]);
}

void IngameManager::CheckAchievement(int32_t index) {
  if (index < kFirstPlacingFeat ||
      index >= kFirstPlacingFeat + static_cast<int32_t>(kPlacingFeats.size()))
    return;
  if (hiddenAchievement[static_cast<size_t>(index)]) return;
  AwardHidden(index, kPlacingFeatGold,
              kPlacingFeats[static_cast<size_t>(index - kFirstPlacingFeat)]);
}

std::string IngameManager::GradeAchievementKey(int32_t index, int32_t grade) {
  if (index < 0 || index >= kMilestoneKinds || grade < kMilestoneLowGrade ||
      grade > kMilestoneHighGrade)
    return "";
  return "achievement.champion." + std::to_string(index) + "." + std::to_string(grade);
}

void IngameManager::CheckAchievement(int32_t grade, core::Champion champ) {
  engine::Engine& e = *engine();
  if (!core::G(e).authenticated) return;
  const std::string key = GradeAchievementKey(core::ChampionIndex(champ), grade);
  if (key.empty()) return;
  core::ReportAchievement(e, key);
}

}  // namespace match
