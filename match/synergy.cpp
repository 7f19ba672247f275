// The whole-board synergy pass: every piece's bonuses rebuilt from nothing by the rules of the
// board, then the waiting area; the board's feats (rows of five, growth, jungle, melee), the
// skin reward and the collection quest from the tallies the pass makes. Also the card-buff
// markers on the pieces and the lane reinforcement panel.
#include <array>
#include <cstdint>
#include <string>

#include "core/board_pieces.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/random.h"
#include "match/ingame_manager.h"
#include "meta/data_set.h"

namespace match {

namespace {

using core::TowerBase;

constexpr int kGrades = 5;
constexpr int kLanes = 5;
// The lane index of the jungle in the tallies (Position - 6800).
constexpr int kJungleLane = 1;
// Reach strictly between these is melee.
constexpr float kMeleeLow = 1.1f;
constexpr float kMeleeHigh = 2.1f;
// The skin reward: two grade-5 pieces of this champion index give skin `kRewardSkin` of
// skin kind `kRewardSkinKind` once per player record.
constexpr int kRewardChampion = 1;
constexpr int32_t kRewardSkinKind = 1;
constexpr int32_t kRewardSkin = 3;
// The card-buff markers: children of each piece's child 1 (the grade tile).
constexpr int kRedMarker = 1;
constexpr int kBlueMarker = 2;
constexpr int32_t kRedBuffCard = 17;
constexpr int32_t kBlueBuffCard = 18;
// The reinforcement labels: the first at this height, each next one lower.
constexpr float kReinforceX = -7.6f;
constexpr float kReinforceTop = 6.3f;
constexpr float kReinforceStep = 0.75f;

// The tallies of one pass, by grade (1 to 5) and champion index or lane index.
struct Tallies {
  std::array<std::array<int32_t, core::kChampCount>, kGrades + 1> K{};
  std::array<std::array<bool, core::kChampCount>, kGrades + 1> P{};
  std::array<std::array<int32_t, kLanes>, kGrades + 1> L{};
  std::array<int32_t, kGrades + 1> M{};

  // Counts a piece for K and P; false when its grade or kind lies outside the tallies.
  bool Count(const TowerBase& t) {
    const int32_t g = t.Grade();
    const int c = core::ChampionIndex(t.champ);
    if (g < 1 || g > kGrades || c < 0 || c >= core::kChampCount) return false;
    K[static_cast<size_t>(g)][static_cast<size_t>(c)] += 1;
    P[static_cast<size_t>(g)][static_cast<size_t>(c)] = true;
    return true;
  }
};

TowerBase* WaitingPiece(const IngameManager::ObjectHandle& h) {
  return h ? h->GetComponent<TowerBase>() : nullptr;
}

// The board piece on slot `index`, or null.
TowerBase* BoardPiece(const IngameManager& m, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m.towers.size()) return nullptr;
  const auto& h = m.towers[static_cast<size_t>(index)];
  return h ? h.get() : nullptr;
}

// Shows or hides child `k` of `parent`, when it has one.
void ShowChild(engine::GameObject* parent, int k, bool show) {
  if (parent && k < parent->transform().childCount())
    parent->transform().GetChild(k)->SetActive(show);
}

// Whether the four slots after `t`'s slot along `next` hold pieces of its kind and grade.
template <class Next>
bool RowOfFive(const IngameManager& m, const TowerBase& t, Next next) {
  int32_t index = next(*t.Slot());
  for (int k = 0; index != -1; ++k) {
    const TowerBase* n = BoardPiece(m, index);
    if (!n || n->Grade() != t.Grade() || n->champ != t.champ) return false;
    if (k == 3) return true;
    if (!n->Slot()) return false;
    index = next(*n->Slot());
  }
  return false;
}

}  // namespace

void IngameManager::AwardHidden(int32_t entry, int32_t goldAmount, const std::string& notice) {
  if (entry < 0 || static_cast<size_t>(entry) >= hiddenAchievement.size()) return;
  ShowNotice(notice);
  SetGold(Gold() + goldAmount);
  hiddenAchievement[static_cast<size_t>(entry)] = true;
}

void IngameManager::SynergyOperation() {
  // 1.
  BuffOperation();
  // 2.
  for (const auto& h : towers)
    if (h) h->RemoveSynergy();
  for (const auto& h : wating)
    if (TowerBase* w = WaitingPiece(h)) w->RemoveSynergy();
  // 3.
  Tallies tally;
  // 4. The board in slot order.
  for (const auto& h : towers) {
    if (!h) continue;
    TowerBase& t = *h;
    t.ApplySynergy();
    if (!tally.Count(t)) continue;
    const auto g = static_cast<size_t>(t.Grade());
    const int lane = core::PositionIndex(t.champPosiiton);
    if (lane >= 0 && lane < kLanes) tally.L[g][static_cast<size_t>(lane)] += 1;
    if (t.attackRange > kMeleeLow && t.attackRange < kMeleeHigh) tally.M[g] += 1;
    if (!t.Slot()) continue;
    const int32_t entry = t.Grade() - 1;
    const std::string name = core::GradeName(t.Grade());
    const std::string reward = std::to_string(10 * t.Grade()) + "골드 획득!</color>";
    if (!hiddenAchievement[static_cast<size_t>(entry)] &&
        RowOfFive(*this, t, [](const core::Slot& s) { return s.RightIndexValue(); }))
      AwardHidden(entry, 10 * t.Grade(), "<color=#f8f>[" + name + "오목] - " + reward);
    if (!hiddenAchievement[static_cast<size_t>(entry)] &&
        RowOfFive(*this, t, [](const core::Slot& s) { return s.BottomIndexValue(); }))
      AwardHidden(entry, 10 * t.Grade(), "<color=#f8f>[" + name + " 오목] - " + reward);
  }
  // 5.
  for (const auto& h : towers)
    if (h) h->AfterSynergy();
  // 6. The waiting area: the rules after the board's after-step; K and P only.
  for (const auto& h : wating) {
    TowerBase* w = WaitingPiece(h);
    if (!w) continue;
    w->ApplySynergy();
    tally.Count(*w);
  }
  // 7. The skin reward, once per player record.
  core::Global& global = core::G(*this);
  if (tally.K[kGrades][kRewardChampion] >= 2 && global.data &&
      global.data->HoldsSkin(kRewardSkinKind, kRewardSkin) &&
      global.data->GetSkin(kRewardSkinKind, kRewardSkin) == 0) {
    ShowNotice("<color=#f8f>[퓌르덴 강림] - 퓌르덴 스킨 획득!</color>");
    global.data->SetSkin(kRewardSkinKind, kRewardSkin, engine()->random().Range(1, 10000));
    // A failed save is logged and the pass runs on: the skin stays owned for the next save.
    global.data->SaveData(*engine());
  }
  // 8. Growth: one drafted kind at grades 1 to 4 at once.
  if (!hiddenAchievement[5]) {
    for (const auto& script : towerScripts) {
      if (!script) continue;
      const int c = core::ChampionIndex(script->champ);
      if (c < 0 || c >= core::kChampCount) continue;
      const auto ci = static_cast<size_t>(c);
      if (tally.K[1][ci] >= 1 && tally.K[2][ci] >= 1 && tally.K[3][ci] >= 1 &&
          tally.K[4][ci] >= 1) {
        AwardHidden(5, 30, "<color=#f8f>[챔피언 성장 일지] - 30골드 획득!</color>");
        break;
      }
    }
  }
  // 9. Six jungle pieces of one grade on the board.
  if (!hiddenAchievement[6])
    for (size_t g = 1; g <= kGrades; ++g)
      if (tally.L[g][kJungleLane] >= 6) {
        AwardHidden(6, 20, "<color=#f8f>[정글링 블러드] - 20골드 획득!</color>");
        break;
      }
  // 10. Ten melee pieces of one grade on the board.
  if (!hiddenAchievement[7])
    for (size_t g = 1; g <= kGrades; ++g)
      if (tally.M[g] >= 10) {
        AwardHidden(7, 30, "<color=#f8f>[근접 전투 태세] - 30골드 획득!</color>");
        break;
      }
  // 11. The collection quest: every drafted kind present at one grade.
  for (size_t g = 1; g <= kGrades; ++g) {
    bool all = true;
    for (const auto& script : towerScripts) {
      const int c = script ? core::ChampionIndex(script->champ) : -1;
      all = all && c >= 0 && c < core::kChampCount && tally.P[g][static_cast<size_t>(c)];
    }
    if (all) CheckQuestClear(static_cast<int32_t>(g), 3);
  }
}

void IngameManager::BuffOperation() {
  const int32_t card = CurrentCard();
  auto mark = [card](TowerBase& t) {
    if (t.transform().childCount() < 2) return;
    engine::GameObject* tile = t.transform().GetChild(1);
    ShowChild(tile, kBlueMarker, t.champPosiiton == core::Position::Mid && card == kBlueBuffCard);
    ShowChild(tile, kRedMarker, card == kRedBuffCard);
  };
  for (const auto& h : towers)
    if (h) mark(*h);
  for (const auto& h : wating)
    if (TowerBase* w = WaitingPiece(h)) mark(*w);
}

void IngameManager::SetReinforcePosition() {
  const core::Global& g = core::G(*this);
  int a = 0;
  for (int32_t index = 0; index < kLanes; ++index) {
    const int32_t value = GetChampReinforce(index);
    if (value <= 0) continue;
    const auto i = static_cast<size_t>(index);
    if (i < reinforceTransforms.size() && reinforceTransforms[i]) {
      reinforceTransforms[i]->SetActive(true);
      reinforceTransforms[i]->transform().SetLocalPosition(
          {kReinforceX, kReinforceTop - kReinforceStep * static_cast<float>(a), 0.0f});
    }
    if (i < reinforceTexts.size() && reinforceTexts[i]) {
      engine::Text& text = *reinforceTexts[i];
      text.SetText("+" + std::to_string(value));
      text.color = value >= 14   ? g.redColor
                   : value >= 10 ? g.orangeColor
                   : value >= 6  ? g.yellowColor
                                 : g.whiteColor;
    }
    ++a;
  }
}

}  // namespace match
