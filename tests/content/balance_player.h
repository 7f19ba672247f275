// The balance test's players: one battle played headless at the fixed step with a simple
// player acting every third frame. A sensible one summons while it can, merges two equal pieces
// and places the waiting pieces on the free slots nearest the path; poor ones never place or
// place one champion only. Shared by the balance test and the whole-game benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/battle_scene.h"
#include "content/content.h"
#include "core/board_pieces.h"
#include "core/enemy_base.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "match/ingame_manager.h"

namespace balance {

enum class Policy {
  kSensible,   // summon, merge equal pieces, place on the free slots nearest the path
  kNoPlacing,  // summon and never place
  kOnePiece,   // place one champion and nothing else
};

struct Outcome {
  bool cleared = false;
  bool lost = false;
  int32_t level = 0;
  int frames = 0;
  int peak = 0;     // the most enemies on the field at once
  int mothers = 0;  // mothers and dividing enemies that came onto the field
  int dividers = 0;
};

// Ten picks, two per panel in the draft's order (skin-kind roster positions), every one a kind
// with skills: Hubbok, Buldar; Korvel, Grovek; Olvane, Vinthra; Serwen, Pelmi; Quiselle, Ondrel.
inline constexpr int32_t kDraft[10] = {0, 3, 11, 12, 4, 13, 5, 16, 6, 19};
// The six drafted kinds of the fourth and fifth rosters (Drevik, Faskel, Tobrin, Ludmi, Pimbo,
// Lirien) with Hubbok, Kestor, Grovek and Olvane.
inline constexpr int32_t kLaterDraft[10] = {0, 1, 8, 12, 17, 4, 7, 15, 2, 9};

inline core::TowerBase* PieceOf(engine::GameObject* o) {
  return o && !o->destroyed() ? o->GetComponent<core::TowerBase>() : nullptr;
}

class Player {
 public:
  // `speed` is the speed button's setting (the game's fastest is 2); `trace`, when given,
  // receives the run's trace from the scene load on.
  Player(uint64_t seed, Policy policy, const std::string& scene = "Ingame0", float speed = 2.0f,
         std::ostream* trace = nullptr, const int32_t (&draft)[10] = kDraft)
      : policy_(policy) {
    engine::EngineOptions o;
    o.seed = seed;
    engine_ = std::make_unique<engine::Engine>(o);
    engine::Engine& e = *engine_;
    e.trace().SetStream(trace);
    content::RegisterContent(e);
    content::RegisterBattleScenes(e);
    e.LoadSceneNow(scene);
    e.StepFixed(1);
    for (int32_t k : draft) m().PickChampion(k);
    // The start button releases the battle; the speed button sets the time scale.
    m().gameOver = false;
    m().tempSpeed = speed;
    e.SetTimeScale(speed);
    SortSlots();
  }

  match::IngameManager& m() { return *match::ManagerOf(*engine_); }
  engine::Engine& engine() { return *engine_; }

  Outcome Play(int maxFrames) {
    Outcome out;
    while (out.frames < maxFrames) {
      if (out.frames % 3 == 0) Act();
      engine_->StepFixed(1);
      ++out.frames;
      Count(out);
      if (m().clearMenu && m().clearMenu->activeSelf()) {
        out.cleared = true;
        break;
      }
      if (m().gameOver && m().gameOverMenu && m().gameOverMenu->activeSelf()) {
        out.lost = true;
        break;
      }
    }
    out.level = m().Level();
    return out;
  }

 private:
  void Count(Outcome& out) {
    const auto& enemies = m().Enemys();
    out.peak = std::max(out.peak, static_cast<int>(enemies.size()));
    for (const auto& o : enemies) {
      const auto* enemy = o ? o->GetComponent<core::EnemyBase>() : nullptr;
      if (!enemy || (!enemy->mother && !enemy->divide) || !seen_.insert(o->id()).second) continue;
      ++(enemy->mother ? out.mothers : out.dividers);
    }
  }

  // Slots by their distance to the nearest path point, nearest first.
  void SortSlots() {
    engine::Transform& slots = m().slotPositions->transform();
    engine::Transform& path = m().pathPositions->transform();
    std::vector<std::pair<float, size_t>> byDistance;
    for (int s = 0; s < slots.childCount(); ++s) {
      engine::Vec3 p = slots.GetChild(s)->transform().position();
      float best = std::numeric_limits<float>::max();
      for (int k = 0; k < path.childCount(); ++k) {
        engine::Vec3 q = path.GetChild(k)->transform().position();
        best = std::min(best, (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
      }
      byDistance.emplace_back(best, static_cast<size_t>(s));
    }
    std::sort(byDistance.begin(), byDistance.end());
    for (auto& [d, s] : byDistance) slotOrder_.push_back(s);
  }

  bool FreeWaitingPlace() {
    for (auto& h : m().wating)
      if (!h) return true;
    return false;
  }

  // On a card stage: takes the first dealt card that is not the gold-champion choice (whose
  // menu this player does not answer).
  void TakeCard() {
    match::IngameManager& mm = m();
    for (int32_t i = 0; i < 3; ++i) {
      const auto& card = mm.cardInventory[static_cast<size_t>(i)];
      const auto* s = card ? card->GetComponent<core::SkinItem>() : nullptr;
      if (!s || s->Kind() == 2) continue;
      mm.SelectCard(i);
      mm.SelectCard(i);
      if (!mm.randomCardMenu->activeSelf() || mm.SelectedCard() == -1) return;
    }
  }

  void Act() {
    match::IngameManager& mm = m();
    if (mm.randomCardMenu && mm.randomCardMenu->activeSelf()) TakeCard();
    while (mm.Gold() >= 10 && FreeWaitingPlace()) mm.SummonTower();
    if (policy_ == Policy::kNoPlacing) return;
    if (policy_ == Policy::kSensible) MergeOne();
    Place();
  }

  // Merges the first two equal pieces (waiting area, then board), below grade 5.
  void MergeOne() {
    match::IngameManager& mm = m();
    std::vector<core::TowerBase*> pieces;
    for (auto& h : mm.wating) pieces.push_back(PieceOf(h.get()));
    for (auto& t : mm.towers) pieces.push_back(t ? t.get() : nullptr);
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!pieces[i] || pieces[i]->Grade() >= 5) continue;
      for (size_t j = i + 1; j < pieces.size(); ++j) {
        if (pieces[j] && pieces[j]->champ == pieces[i]->champ &&
            pieces[j]->Grade() == pieces[i]->Grade()) {
          mm.UpgradeTower(&pieces[i]->gameObject(), &pieces[j]->gameObject());
          return;
        }
      }
    }
  }

  void Place() {
    match::IngameManager& mm = m();
    if (policy_ == Policy::kOnePiece && placed_ > 0) return;
    for (auto& h : mm.wating) {
      core::TowerBase* p = PieceOf(h.get());
      if (!p) continue;
      for (size_t s : slotOrder_) {
        if (mm.towers[s]) continue;
        auto* cell =
            mm.slotPositions->transform().GetChild(static_cast<int>(s))->GetComponent<core::Slot>();
        p->AssignTower(*cell);
        ++placed_;
        break;
      }
      if (policy_ == Policy::kOnePiece) return;
    }
  }

  Policy policy_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<size_t> slotOrder_;
  std::set<uint64_t> seen_;
  int placed_ = 0;
};

}  // namespace balance
