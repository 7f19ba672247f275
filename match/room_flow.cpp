// The room flow of a two-player battle. Set-up connects to the room server; the room client's
// callbacks then carry the battle through matching: a random join, else a room of its own
// named by the player's hash code. The creator is the host ("1P"): alone in its room it waits
// on the wait screen; when the second player enters it starts the level loop, creates the
// relay, closes the room and starts play. The joiner ("2P") starts play when it joins as the
// second player. Play starts at `tempSpeed` on both. A player who leaves after the start (or
// whose connection goes) ends the battle for the other, who returns to "MainMenu".
#include <memory>
#include <string>

#include "core/global.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/null_safe.h"
#include "engine/prefs.h"
#include "engine/room_client.h"
#include "match/carrier.h"
#include "match/ingame_manager.h"

namespace match {

namespace {

using engine::SetActive;

constexpr const char* kMainMenu = "MainMenu";
// The interstitial before leaving is shown from this level on.
constexpr int32_t kInterstitialLevel = 10;

size_t ChildCount(const IngameManager::ObjectHandle& o) {
  return o ? static_cast<size_t>(o->transform().childCount()) : 0;
}

// Both halves exist and each holds as many slots, highlights and waiting places as the default
// board; "" when they do, else what is wrong.
std::string HalvesProblem(const IngameManager& m) {
  const std::pair<const IngameManager::Objects*, const char*> lists[] = {
      {&m.slotsM, "slotsM"},
      {&m.selectsM, "selectsM"},
      {&m.waitingsM, "waitingsM"},
      {&m.jungleSpawnPositionsM, "jungleSpawnPositionsM"},
      {&m.playerMarksM, "playerMarksM"}};
  for (const auto& [list, name] : lists) {
    if (list->size() != 2) return std::string(name) + " holds " + std::to_string(list->size());
    for (const auto& o : *list)
      if (!o) return std::string(name) + " has an empty element";
  }
  const std::pair<const IngameManager::Objects*, const IngameManager::ObjectHandle*> counted[] = {
      {&m.slotsM, &m.slotPositions},
      {&m.selectsM, &m.selectImageParent},
      {&m.waitingsM, &m.watingPositions}};
  for (const auto& [halves, original] : counted)
    for (size_t k = 0; k < 2; ++k)
      if (ChildCount((*halves)[k]) != ChildCount(*original))
        return "half " + std::to_string(k) + " of " + (*original ? (*original)->name() : "?") +
               " has " + std::to_string(ChildCount((*halves)[k])) + " places, the board " +
               std::to_string(ChildCount(*original));
  return "";
}

}  // namespace

void IngameManager::DescribeRoom(engine::Describer<IngameManager>& d) {
  d.Field("carrier", &IngameManager::carrier);
}

void IngameManager::ConnectRoom() {
  engine::Engine& e = *engine();
  engine::Network& network = e.network();
  roomPhase = RoomPhase::Connecting;
  if (std::string problem = HalvesProblem(*this); !problem.empty()) {
    e.LogError("room: the two-player board does not fit: " + problem);
    OnCreateRoomFailed(0, problem);
    return;
  }
  if (!network.roomClient()) {
    if (!network.roomLinks) {
      e.LogError("room: this game has no way to the room server");
      OnCreateRoomFailed(0, "no room server");
      return;
    }
    network.SetRoomClient(std::make_unique<engine::RoomClient>(network, network.roomLinks()));
  }
  engine::RoomClient& client = *network.roomClient();
  // A client still connecting or connected from an earlier battle starts afresh.
  if (client.active()) client.Disconnect();
  // The room client outlives the battle's scene: its callbacks keep no hold on this manager.
  const std::weak_ptr<IngameManager> weak = handle<IngameManager>().shared();
  auto live = [weak]() -> IngameManager* {
    const engine::Handle<IngameManager> m(weak.lock());
    return m ? m.get() : nullptr;
  };
  auto& c = client.callbacks;
  c.connectedToMaster = [live] {
    if (IngameManager* m = live()) m->OnConnectedToMaster();
  };
  c.joinRandomFailed = [live](int code, const std::string& message) {
    if (IngameManager* m = live()) m->OnJoinRandomFailed(code, message);
  };
  c.createRoomFailed = [live](int code, const std::string& message) {
    if (IngameManager* m = live()) m->OnCreateRoomFailed(code, message);
  };
  c.playerEntered = [live](int actor) {
    if (IngameManager* m = live()) m->OnPlayerEntered(actor);
  };
  c.playerLeft = [live](int actor) {
    if (IngameManager* m = live()) m->OnPlayerLeft(actor);
  };
  c.joinedRoom = [live] {
    if (IngameManager* m = live()) m->OnJoinedRoom();
  };
  c.createdRoom = [live] {
    if (IngameManager* m = live()) m->OnCreatedRoom();
  };
  client.Connect(engine::RoomSettings::Load(e.prefs()));
}

void IngameManager::OnConnectedToMaster() {
  engine::Engine& e = *engine();
  e.Log("마스터 접속");
  roomPhase = RoomPhase::Matching;
  ShowNotice("다른 플레이어와 매칭중 ...");
  if (engine::RoomClient* client = e.network().roomClient()) client->JoinRandomRoom();
}

void IngameManager::OnJoinRandomFailed(int, const std::string&) {
  engine::Engine& e = *engine();
  e.Log("무작위 방 입장 실패");
  roomPhase = RoomPhase::Creating;
  if (engine::RoomClient* client = e.network().roomClient())
    client->CreateRoom(std::to_string(client->hashCode()), true, true);
}

void IngameManager::OnCreatedRoom() {
  engine()->Log("방 생성 성공");
  ShowNotice("다른 플레이어의 입장을 기다리는 중...");
}

void IngameManager::OnCreateRoomFailed(int, const std::string&) {
  roomPhase = RoomPhase::Left;
  LeaveRoom();
  LoadMainMenu();
}

void IngameManager::OnJoinedRoom() {
  engine::Engine& e = *engine();
  e.Log("입장 성공");
  StartRoutine(RefreshDealMeter());
  const engine::RoomClient* client = e.network().roomClient();
  if (!client || client->playerCount() <= 1) {
    // The host, alone: it waits on the wait screen, the battle stopped.
    TakeHalf(0);
    engine::SetText(playerText, "1P");
    roomPhase = RoomPhase::HostWaiting;
    gameOver = true;
    return;
  }
  TakeHalf(1);
  engine::SetText(playerText, "2P");
  ShowNotice("다른 유저와 매칭 성공!");
  ShowNotice("게임이 곧 시작됩니다!");
  BeginPlay();
}

void IngameManager::BeginPlay() {
  SetActive(waitMenu, false);
  gameOver = false;
  engine()->SetTimeScale(tempSpeed);
  roomPhase = RoomPhase::Playing;
}

void IngameManager::OnPlayerEntered(int) {
  engine::Engine& e = *engine();
  engine::RoomClient* client = e.network().roomClient();
  // Only the host waits for a second player.
  if (roomPhase != RoomPhase::HostWaiting || !client || !client->isMasterClient()) {
    e.LogError("room: a player entered a room this player does not host; ignored");
    return;
  }
  ShowNotice("다른 플레이어가 입장했습니다.");
  ShowNotice("게임이 곧 시작됩니다!");
  StartRoutine(StartLevel());
  auto relay =
      e.network().Instantiate(Carrier::kNetworkName, engine::Vec3{}, core::G(e).zeroRotation);
  carrier =
      relay ? engine::Handle<Carrier>(relay->GetComponent<Carrier>()) : engine::Handle<Carrier>();
  if (!carrier) e.LogError("room: the relay could not be created");
  client->SetOpen(false);
  client->SetVisible(false);
  BeginPlay();
  if (carrier) carrier->SelectedSkinCall();
}

void IngameManager::OnPlayerLeft(int actor) {
  engine::Engine& e = *engine();
  e.Log("플레이어 나감");
  ShowNotice("다른 플레이어가 종료했습니다.");
  if (Level() >= kInterstitialLevel) ShowInterstitialAd();
  const engine::RoomClient* client = e.network().roomClient();
  const bool closed = !client || !client->open();
  if (actor == 1 || closed) {
    roomPhase = RoomPhase::Left;
    LeaveRoom();
    LoadMainMenu();
  }
}

void IngameManager::LeaveRoom() {
  engine::Network& network = engine()->network();
  if (engine::RoomClient* client = network.roomClient()) {
    client->LeaveRoom();
    client->Disconnect();
  }
  // A transport of its own (two games joined in memory) goes too.
  network.SetTransport(nullptr);
}

void IngameManager::LoadMainMenu() {
  engine::Engine& e = *engine();
  e.Log("load MainMenu");
  e.LoadScene(kMainMenu);
}

void IngameManager::TakeHalf(size_t half) {
  if (half >= slotsM.size()) return;
  const size_t other = 1 - half;
  const engine::GameObject* highlights =
      half < selectsM.size() && selectsM[half] ? selectsM[half].get() : nullptr;
  for (size_t k = 0; k < selectImages.size(); ++k) {
    engine::GameObject* child =
        highlights ? highlights->transform().GetChild(static_cast<int>(k)) : nullptr;
    selectImages[k] = child ? child->handle() : ObjectHandle();
  }
  slotPositions = slotsM[half];
  if (half < waitingsM.size()) watingPositions = waitingsM[half];
  if (half < jungleSpawnPositionsM.size()) jungleSpawnPosition = jungleSpawnPositionsM[half];
  if (other < slotsM.size()) SetActive(slotsM[other], false);
  if (other < selectsM.size()) SetActive(selectsM[other], false);
  if (half < playerMarksM.size()) SetActive(playerMarksM[half], true);
}

void IngameManager::RelayCall(void (Carrier::*send)(), void (IngameManager::*alone)(),
                              const char* name) {
  engine::Engine& e = *engine();
  if (carrier) {
    (carrier.get()->*send)();
  } else if (e.network().online() && !e.network().isMasterClient()) {
    e.LogError(std::string("relay: ") + name +
               " is sent by the host alone; dropped on this player");
  } else {
    (this->*alone)();
  }
}

}  // namespace match
