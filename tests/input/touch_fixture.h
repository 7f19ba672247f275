// A battle with the game's content, the real battle scene with its buttons and menus, and a
// finger: taps, presses, moves and releases at screen points go through engine.input() and
// the engine steps at 1/30 s, as a player's touches would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/battle_scene.h"
#include "content/content.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/room_client.h"
#include "input/controller.h"
#include "match/ingame_manager.h"
#include "script_fixture.h"

namespace touch_test {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

inline content::BattleRules Rules(bool multi = false) {
  content::BattleRules r;
  r.scene = "Ingame0";
  r.stage = 0;
  r.multi = multi;
  return r;
}

class Touch {
 public:
  static engine::EngineOptions Options(uint64_t seed) {
    engine::EngineOptions o;
    o.seed = seed;
    return o;
  }

  explicit Touch(content::BattleRules rules = Rules(), uint64_t seed = 7)
      : Touch(rules, Options(seed)) {}

  // `prepare` runs on the engine before the scene loads (the way to a room server).
  Touch(content::BattleRules rules, const engine::EngineOptions& options,
        const std::function<void(engine::Engine&)>& prepare = {})
      : engine_(std::make_unique<engine::Engine>(options)) {
    engine::Engine& e = *engine_;
    e.trace().SetKeep(true);
    content::RegisterContent(e);
    if (prepare) prepare(e);
    e.RegisterScene(rules.scene,
                    [rules](engine::Engine& en) { content::BuildBattleScene(en, rules); });
    e.LoadSceneNow(rules.scene);
    battle_ = engine::Handle<match::IngameManager>(match::ManagerOf(e));
    e.StepFixed(1);
  }

  engine::Engine& e() { return *engine_; }
  match::IngameManager& m() { return *match::ManagerOf(e()); }
  input::Controller& c() { return *e().FindComponent<input::Controller>(); }
  // The battle's manager as the scene was built; its last values stay readable after a road
  // out of the battle (the main menu) took it away.
  const engine::Handle<match::IngameManager>& battle() const { return battle_; }

  // Drafts ten kinds and taps the wait screen's start button: the battle runs.
  void Start() {
    for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) m().PickChampion(k);
    Tap(c().waitButton.get());
  }

  // ---- the finger ----
  void Press(Vec2 p, int finger = 0) {
    e().input().Press(finger, p);
    e().StepFixed(1);
  }
  void Move(Vec2 p, int finger = 0) {
    e().input().Move(finger, p);
    e().StepFixed(1);
  }
  void Release(Vec2 p, int finger = 0) {
    e().input().Release(finger, p);
    e().StepFixed(1);
  }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }
  void Tap(const GameObject* o) {
    ASSERT_TRUE(o && o->activeInHierarchy()) << "not on screen";
    Tap(OnScreen(*o));
  }
  void Tap(const input::Button& b) { Tap(b.obj.get()); }
  void Escape() {
    e().input().KeyPress(engine::Key::Back);
    e().StepFixed(1);
  }

  // ---- where things are ----
  // A screen-space object's centre on the screen.
  Vec2 OnScreen(const GameObject& o) {
    const engine::Camera& cam = o.layer() == engine::kLayerScreen ? *c().UICamera : *c().gameCamera;
    return cam.WorldToScreenPoint(o.transform().position());
  }
  GameObject& Slot(int k) { return *m().slotPositions->transform().GetChild(k); }
  Vec2 WaitingPlace(int k) { return OnScreen(*m().watingPositions->transform().GetChild(k)); }
  Vec3 CameraPosition() { return c().gameCameraTransform->transform().position(); }

  // A piece of the registered template `name` ("Kestor1") on waiting place `k`.
  core::TowerBase& Wait(int k, const std::string& name) {
    GameObject* place = m().watingPositions->transform().GetChild(k);
    GameObject* t = e().GetTemplate(name);
    EXPECT_NE(t, nullptr) << name;
    auto piece = e().Instantiate(*t, place->transform().position(), engine::Quat::Identity());
    m().wating[static_cast<size_t>(k)] = piece;
    return *piece->GetComponent<core::TowerBase>();
  }
  // A piece placed on slot `s` (from waiting place 6).
  core::TowerBase& Place(int s, const std::string& name) {
    core::TowerBase& t = Wait(6, name);
    t.AssignTower(*Slot(s).GetComponent<core::Slot>());
    return t;
  }

  // ---- what the player was told ----
  // Notices shown since the trace was last cleared.
  std::vector<std::string> Notices() { return script_test::Notices(e()); }
  // The names of the sound objects played.
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const std::string& line : e().trace().lines())
      if (line.find("\"e\":\"sound\"") != std::string::npos) {
        const size_t at = line.find("\"obj\":\"") + 7;
        out.push_back(line.substr(at, line.find('"', at) - at));
      }
    return out;
  }
  void ClearTold() { e().trace().ClearLines(); }

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::Handle<match::IngameManager> battle_;
};

// A `prepare` that gives the game its way to the in-process room server `server`: an online
// battle connects there, so it stays up instead of returning to the main menu.
inline std::function<void(engine::Engine&)> ThroughRoom(engine::LocalRoomServer& server) {
  return [&server](engine::Engine& e) {
    e.network().roomLinks = [&server] { return server.MakeLink(); };
  };
}

// An online battle alone in a room of its own server: the host waiting on the wait screen.
struct AloneInRoom {
  std::unique_ptr<engine::LocalRoomServer> server = std::make_unique<engine::LocalRoomServer>();
  Touch t;
  explicit AloneInRoom(content::BattleRules rules = Rules(true), uint64_t seed = 7)
      : t(rules, Touch::Options(seed), ThroughRoom(*server)) {}
};

// Two online battles met in a room: the host (1P) and the joiner (2P), both playing.
struct MetInRoom {
  std::unique_ptr<engine::LocalRoomServer> server = std::make_unique<engine::LocalRoomServer>();
  Touch host;
  Touch guest;
  explicit MetInRoom(content::BattleRules rules = Rules(true))
      : host(rules, Touch::Options(11), ThroughRoom(*server)),
        guest(rules, Touch::Options(12), ThroughRoom(*server)) {
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      for (Touch* p : {&host, &guest}) p->e().StepFixed(1);
  }
};

}  // namespace touch_test
