// The state that outlives a scene. It hangs off the engine instance (two game instances in
// one process each have their own) and is filled with its defaults on first use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/masked.h"
#include "engine/engine.h"

namespace meta {
class DataSet;
}  // namespace meta

namespace core {

class Battle;
struct SynergyRules;

// The levels of the mastery record, as the battle reads them: one masked level per mastery
// index. The record itself (free points, caps, their checks and its file) extends this.
class MasteryLevels {
 public:
  virtual ~MasteryLevels() = default;

  MaskedArray mastery;  // level of each index

  // The level of `index`; 0 for an index the record does not hold.
  int32_t GetMastery(int32_t index) const {
    return Holds(index) ? mastery.Get(static_cast<size_t>(index)) : 0;
  }
  // An index the record does not hold is ignored.
  void SetMastery(int32_t index, int32_t value) {
    if (Holds(index)) mastery.Set(static_cast<size_t>(index), value);
  }

 private:
  bool Holds(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < mastery.size();
  }
};

struct Global {
  bool initializedGame = false;
  const int32_t keyValue = kKeyValue;
  engine::Vec2 zeroVector{0, 0};
  engine::Vec3 screenCoverVector{0, 0, 10};
  engine::Vec3 towerVector{0, 0, -0.05f};
  engine::Vec3 itemVector{0, 0, -1.6f};
  engine::Quat zeroRotation = engine::Quat::Identity();
  engine::Quat reverseRotation = engine::Quat::Euler(0, 180, 0);
  engine::Handle<Battle> ingameManager;
  bool pick = false;
  std::vector<engine::Handle<engine::GameObject>> tempG1, tempG2, tempG3, tempG4, tempG5;
  MaskedArray picks;  // the drafted roster positions, masked per element
  bool multi = true;
  MaskedArray selectedSkin{100};
  engine::WaitForSeconds fortySec{40.0f}, tenSec{10.0f}, fiveSec{5.0f}, fourPointFiveSec{4.5f},
      twoSec{2.0f}, onePointFiveSec{1.5f}, oneSec{1.0f}, sevenHundredMiliSec{0.7f},
      fiveHundredMiliSec{0.5f}, twoHundredMiliSec{0.2f}, oneHundredMiliSec{0.1f};
  engine::Color normalColor{1, 1, 1, 1};
  engine::Color stunColor{1, 1, 0, 1};
  engine::Color slowColor{0, 0, 1, 1};
  engine::Color poisonColor{1, 0, 1, 1};
  std::shared_ptr<meta::DataSet> data;
  std::shared_ptr<MasteryLevels> mastery;
  bool authenticated = false;
  bool offline = false;
  bool assignFree = true;
  MaskedInt tempStage;  // 0 as stored
  std::string adType = "이어";
  std::vector<engine::Handle<engine::GameObject>> champions;
  std::vector<engine::Handle<engine::GameObject>> championMenus;
  engine::Handle<engine::GameObject> championPick;
  engine::Handle<engine::GameObject> soundObject;
  engine::Vec3 doubleSize{2, 2, 0};
  engine::Vec3 tripleSize{3, 3, 0};
  engine::Color whiteColor{0.8867f, 0.8867f, 0.8867f, 1};
  engine::Color redColor{1, 0.2f, 0.2f, 1};
  engine::Color orangeColor{1, 0.6f, 0.2f, 1};
  engine::Color yellowColor{1, 1, 0.2f, 1};
  engine::Color iconOffColor{1, 1, 1, 0.25f};
  // The synergy rule of every champion kind (content data, read once at start-up).
  std::shared_ptr<const SynergyRules> synergyRules;

  int32_t TempStage() const { return tempStage.Get(); }
  // The level of mastery `index`; 0 without a mastery record.
  int32_t MasteryLevel(int32_t index) const { return mastery ? mastery->GetMastery(index) : 0; }
  void SetTempStage(int32_t v) { tempStage.Set(v); }
};

// The shared state of the engine instance `e`.
inline Global& G(engine::Engine& e) {
  return e.Ext<Global>();
}
// The shared state of the engine whose scene holds `c`.
inline Global& G(const engine::Component& c) {
  return c.engine()->Ext<Global>();
}

}  // namespace core
