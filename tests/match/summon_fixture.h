// A battle with the game's content registered (champion templates, the roster in
// `Global.champions`, the draft screen), the real battle scene, its set-up run, and helpers
// that put pieces in the waiting area or on the board and read what the player was told.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "content/battle_scene.h"
#include "content/content.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "match/ingame_manager.h"

namespace summon_test {

// Roster positions of some kinds (skin-kind order).
enum Roster : int32_t {
  kHubbok = 0,
  kKestor = 1,
  kPimbo = 2,
  kBuldar = 3,
  kOlvane = 4,
  kSerwen = 5,
  kQuiselle = 6,
  kTobrin = 7,
  kDrevik = 8,
  kLirien = 9,
  kMavo = 10,
  kKorvel = 11,
  kGrovek = 12,
  kVinthra = 13,
  kTolgar = 14,
  kLudmi = 15,
  kPelmi = 16,
  kFaskel = 17,
  kHadvel = 18,
  kOndrel = 19,
};

// Ten picks, two per panel (top, jungle, mid, bottom carry, support), in tap order.
inline constexpr std::array<int32_t, 10> kDraft = {kHubbok, kKestor, kKorvel, kGrovek, kOlvane,
                                                   kMavo,   kSerwen, kTobrin, kPimbo,  kQuiselle};

// What the player was told: notices and sounds, in order.
struct Told {
  std::vector<std::string> notices;
  std::vector<std::string> sounds;  // the sound objects' names ("failSound", ...)
};

class SummonBattle {
 public:
  // `before` runs on the shared state before the scene loads, `prepare` on the engine (the way
  // to a room server).
  explicit SummonBattle(content::BattleRules rules = battle_test::Rules(0), uint64_t seed = 7,
                        const std::function<void(core::Global&)>& before = {},
                        const std::function<void(engine::Engine&)>& prepare = {})
      : engine_(std::make_unique<engine::Engine>(Options(seed))) {
    engine::Engine& e = *engine_;
    e.trace().SetKeep(true);
    content::RegisterContent(e);
    if (before) before(core::G(e));
    if (prepare) prepare(e);
    e.RegisterScene(rules.scene,
                    [rules](engine::Engine& en) { content::BuildBattleScene(en, rules); });
    Load(rules.scene);
  }

  engine::Engine& e() { return *engine_; }
  match::IngameManager& m() { return *match::ManagerOf(e()); }
  core::Global& g() { return core::G(e()); }

  // Loads (or reloads) the battle scene and runs its set-up.
  void Load(const std::string& scene) {
    e().LoadSceneNow(scene);
    e().StepFixed(1);
  }

  // Drafts the ten positions in order, by taps on the shown cards.
  void Draft(const std::array<int32_t, 10>& picks = kDraft) {
    for (int32_t k : picks) m().PickChampion(k);
  }

  // A piece of the registered template `name` ("Hubbok1") on waiting place `k`.
  core::TowerBase& Wait(size_t k, const std::string& name) {
    engine::GameObject* place = m().watingPositions->transform().GetChild(static_cast<int>(k));
    auto piece =
        e().Instantiate(*Template(name), place->transform().position(), engine::Quat::Identity());
    m().wating[k] = piece;
    return *piece->GetComponent<core::TowerBase>();
  }
  // A piece of `name` placed on board slot `s`.
  core::TowerBase& Place(size_t s, const std::string& name) {
    size_t k = FreeWaitingPlace();
    core::TowerBase& t = Wait(k, name);
    auto* cell =
        m().slotPositions->transform().GetChild(static_cast<int>(s))->GetComponent<core::Slot>();
    t.AssignTower(*cell);
    return t;
  }
  // Fills every empty waiting place with pieces that merge with nothing else.
  void FillWaiting() {
    const char* fillers[] = {"Pelmi1",   "Faskel2", "Hadvel3", "Ludmi4", "Tolgar5",
                             "Vinthra1", "Drevik2", "Lirien3", "Mavo4"};
    for (size_t k = 0, n = 0; k < m().wating.size(); ++k)
      if (!m().wating[k]) Wait(k, fillers[n++ % 9]);
  }
  size_t FreeWaitingPlace() {
    for (size_t k = 0; k < m().wating.size(); ++k)
      if (!m().wating[k]) return k;
    ADD_FAILURE() << "the waiting area is full";
    return 0;
  }

  engine::GameObject* Template(const std::string& name) {
    engine::GameObject* t = e().GetTemplate(name);
    EXPECT_NE(t, nullptr) << name;
    return t;
  }
  // The pool template of roster position `k` at grade `g`.
  engine::GameObject* Roster(int32_t k, int32_t g) {
    return core::G(e()).champions[static_cast<size_t>(5 * k + g - 1)].get();
  }

  // The champion on waiting place `k`, or null.
  core::TowerBase* Waiting(size_t k) {
    auto& h = m().wating[k];
    return h ? h->GetComponent<core::TowerBase>() : nullptr;
  }
  // Every live piece in the waiting area, then on the board.
  std::vector<engine::GameObject*> Pieces() {
    std::vector<engine::GameObject*> all;
    for (auto& h : m().wating) all.push_back(h ? h.get() : nullptr);
    for (auto& t : m().towers) all.push_back(t ? &t->gameObject() : nullptr);
    return all;
  }

  // Runs `action` and returns the notices and sounds it gave.
  Told Tell(const std::function<void()>& action) {
    e().trace().ClearLines();
    action();
    Told told;
    for (const std::string& line : e().trace().lines()) {
      auto j = nlohmann::json::parse(line);
      const std::string kind = j.value("e", "");
      const std::string obj = j.value("obj", "");
      if (kind == "text" && obj.rfind("noticeText", 0) == 0) told.notices.push_back(j["text"]);
      if (kind == "sound") told.sounds.push_back(obj);
    }
    return told;
  }

 private:
  static engine::EngineOptions Options(uint64_t seed) {
    engine::EngineOptions o;
    o.seed = seed;
    return o;
  }
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace summon_test
