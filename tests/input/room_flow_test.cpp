// Two games meeting in a room of an in-process room server, through the real two-player
// battle scene: the room flow, the halves, the relay and the departures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/enemy_base.h"
#include "core/global.h"
#include "core/text_sync.h"
#include "core/tower_base.h"
#include "engine/network.h"
#include "engine/room_client.h"
#include "match/carrier.h"
#include "touch_fixture.h"

namespace {

using match::IngameManager;
using Phase = match::IngameManager::RoomPhase;
using touch_test::Touch;

content::BattleRules TwoPlayerRules(bool cards = false) {
  content::BattleRules r;
  r.scene = "Ingame1000";
  r.stage = 1000;
  r.multi = true;
  r.randomCard = cards;
  return r;
}

// A link that lets `pass` messages from the server through, then holds the rest back, and
// what the player sends after them: a player stuck connecting (0) or matching (1).
class HeldLink final : public engine::RoomLink {
 public:
  HeldLink(std::unique_ptr<engine::RoomLink> inner, int pass)
      : inner_(std::move(inner)), pass_(pass) {}
  bool Open(const std::string& host, uint16_t port) override { return inner_->Open(host, port); }
  // Once the answers are held, what this player sends is held too.
  void Send(const engine::room::RoomMessage& m) override {
    if (pass_ > 0 || !opened_) inner_->Send(m);
    opened_ = true;
  }
  bool Poll(engine::room::RoomMessage& out) override {
    if (pass_ == 0) return false;
    if (!inner_->Poll(out)) return false;
    --pass_;
    return true;
  }
  State state() const override { return inner_->state(); }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<engine::RoomLink> inner_;
  int pass_;
  bool opened_ = false;  // the hello went
};

std::vector<std::string> Logs(engine::Engine& e, bool errors = false) {
  std::vector<std::string> out;
  for (const std::string& line : e.trace().Lines("log")) {
    if ((line.find("\"error\":true") != std::string::npos) != errors) continue;
    const size_t at = line.find("\"text\":\"") + 8;
    const size_t end = errors ? line.rfind("\",\"error\"") : line.rfind("\"}");
    out.push_back(line.substr(at, end - at));
  }
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// The road led back to the main menu: its scene is the active one.
bool OnMainMenu(engine::Engine& e) {
  return e.activeScene() == content::kMainMenuScene;
}

bool InterstitialShown(engine::Engine& e) {
  for (const std::string& line : e.trace().Lines("ad"))
    if (line.find("\"call\":\"show\"") != std::string::npos &&
        line.find("interstitial") != std::string::npos)
      return true;
  return false;
}

std::vector<core::EnemyBase*> Enemies(engine::Engine& e) {
  std::vector<core::EnemyBase*> out;
  for (engine::GameObject* o : e.FindAll("Enemy"))
    if (auto* enemy = o->GetComponent<core::EnemyBase>()) out.push_back(enemy);
  return out;
}

// A remote call as if actor `sender` had sent it.
engine::NetMessage RemoteCall(int sender, int viewId, std::string method,
                              std::vector<engine::Value> args) {
  engine::NetMessage m;
  m.kind = engine::NetMessage::Kind::Call;
  m.sender = sender;
  m.viewId = viewId;
  m.name = std::move(method);
  m.values = std::move(args);
  return m;
}

class Room : public ::testing::Test {
 protected:
  std::unique_ptr<engine::LocalRoomServer> server = std::make_unique<engine::LocalRoomServer>();
  std::unique_ptr<Touch> host, guest;

  // A game that enters the two-player battle; `pass` >= 0 holds the server's answers back
  // after that many.
  std::unique_ptr<Touch> Enter(uint64_t seed, int pass = -1, bool cards = false) {
    return std::make_unique<Touch>(
        TwoPlayerRules(cards), Touch::Options(seed), [this, pass](engine::Engine& e) {
          e.network().roomLinks = [this, pass]() -> std::unique_ptr<engine::RoomLink> {
            if (pass < 0) return server->MakeLink();
            return std::make_unique<HeldLink>(server->MakeLink(), pass);
          };
        });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      for (Touch* p : {host.get(), guest.get()})
        if (p) p->e().StepFixed(1);
  }
  void Meet(bool cards = false) {
    host = Enter(11, -1, cards);
    guest = Enter(12, -1, cards);
    Frames(2);
    ASSERT_EQ(host->m().roomPhase, Phase::Playing);
    ASSERT_EQ(guest->m().roomPhase, Phase::Playing);
  }
  // Runs both games for `seconds` of the host's game time.
  void Play(float seconds) {
    Frames(static_cast<int>(seconds / host->m().tempSpeed * 30.0f + 0.5f));
  }
};

TEST_F(Room, TheCreatorHostsOnItsHalfAndWaitsThenBothPlayAtTheChosenSpeed) {
  host = Enter(11);
  IngameManager& h = host->m();
  EXPECT_EQ(Logs(host->e()), (std::vector<std::string>{"마스터 접속", "무작위 방 입장 실패",
                                                       "방 생성 성공", "입장 성공"}));
  EXPECT_EQ(h.roomPhase, Phase::HostWaiting);
  EXPECT_TRUE(h.gameOver);
  EXPECT_EQ(host->e().timeScale(), 0.0f);
  EXPECT_TRUE(h.waitMenu->activeSelf());
  EXPECT_EQ(h.playerText->text(), "1P");
  EXPECT_EQ(h.slotPositions.get(), h.slotsM[0].get());
  EXPECT_EQ(h.watingPositions.get(), h.waitingsM[0].get());
  EXPECT_EQ(h.jungleSpawnPosition.get(), h.jungleSpawnPositionsM[0].get());
  EXPECT_FALSE(h.slotsM[1]->activeSelf());
  EXPECT_FALSE(h.selectsM[1]->activeSelf());
  EXPECT_TRUE(h.playerMarksM[0]->activeSelf());
  EXPECT_FALSE(h.playerMarksM[1]->activeSelf());
  EXPECT_EQ(h.Level(), 0);  // no level loop while alone

  // Both halves are as large as the board the battle was sized by.
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(h.slotsM[k]->transform().childCount(), 24);
    EXPECT_EQ(h.selectsM[k]->transform().childCount(), 24);
    EXPECT_EQ(h.waitingsM[k]->transform().childCount(), 7);
  }
  EXPECT_EQ(h.towers.size(), 24u);
  EXPECT_EQ(h.wating.size(), 7u);

  core::G(host->e()).selectedSkin.Set(3, 5);
  guest = Enter(12);
  core::G(guest->e()).selectedSkin.Set(3, 7);
  Frames(1);
  IngameManager& g = guest->m();
  EXPECT_EQ(Logs(guest->e()), (std::vector<std::string>{"마스터 접속", "입장 성공"}));
  // The joiner plays on the other half without the wait button, at the battle's speed.
  EXPECT_EQ(g.roomPhase, Phase::Playing);
  EXPECT_FALSE(g.gameOver);
  EXPECT_EQ(guest->e().timeScale(), 1.5f);
  EXPECT_FALSE(g.waitMenu->activeSelf());
  EXPECT_EQ(g.playerText->text(), "2P");
  EXPECT_EQ(g.slotPositions.get(), g.slotsM[1].get());
  EXPECT_EQ(g.watingPositions.get(), g.waitingsM[1].get());
  EXPECT_EQ(g.jungleSpawnPosition.get(), g.jungleSpawnPositionsM[1].get());
  EXPECT_EQ(g.selectImages[0].get(), g.selectsM[1]->transform().GetChild(0));
  EXPECT_FALSE(g.slotsM[0]->activeSelf());
  EXPECT_TRUE(g.playerMarksM[1]->activeSelf());
  EXPECT_TRUE(Has(guest->Notices(), "다른 유저와 매칭 성공!"));
  // The host starts when the other enters: no tap on the wait button either.
  EXPECT_EQ(h.roomPhase, Phase::Playing);
  EXPECT_FALSE(h.gameOver);
  EXPECT_EQ(host->e().timeScale(), 1.5f);
  EXPECT_FALSE(h.waitMenu->activeSelf());
  EXPECT_TRUE(Has(host->Notices(), "다른 플레이어가 입장했습니다."));
  EXPECT_FALSE(host->e().network().roomClient()->open());
  EXPECT_FALSE(host->e().network().roomClient()->visible());
  // The relay is the host's; the joiner has a copy but keeps none.
  ASSERT_TRUE(h.carrier);
  EXPECT_TRUE(h.carrier->gameObject().GetComponent<engine::NetworkView>()->IsMine());
  EXPECT_FALSE(g.carrier);
  EXPECT_EQ(guest->e().FindAll("Carrier").size(), 1u);

  // The skins went both ways: the host's at index 0, the joiner's at index 1.
  Frames(2);
  for (Touch* p : {host.get(), guest.get()}) {
    ASSERT_EQ(p->m().selectedSkin[0].size(), 100u);
    ASSERT_EQ(p->m().selectedSkin[1].size(), 100u);
    EXPECT_EQ(p->m().selectedSkin[0].Get(3), 5);
    EXPECT_EQ(p->m().selectedSkin[1].Get(3), 7);
  }
}

TEST_F(Room, OnlyTheHostRunsTheLoopAndTheJoinersLevelAndTextsFollow) {
  Meet();
  // The level reaches the joiner with the call, before its effects run, even with no stream.
  server->DropStates(2, true);
  Play(0.2f);
  EXPECT_EQ(host->m().Level(), 1);
  EXPECT_EQ(guest->m().Level(), 1);
  EXPECT_EQ(guest->m().levelText->text(), host->m().levelText->text());
  server->DropStates(2, false);

  // Into the spawning: the joiner's timer and enemy texts follow the host's stream.
  Play(12.0f);
  const auto hostEnemies = Enemies(host->e());
  const auto guestEnemies = Enemies(guest->e());
  ASSERT_FALSE(hostEnemies.empty());
  EXPECT_EQ(guestEnemies.size(), hostEnemies.size());
  for (core::EnemyBase* enemy : guestEnemies)
    EXPECT_FALSE(enemy->gameObject().GetComponent<engine::NetworkView>()->IsMine());
  for (core::EnemyBase* enemy : hostEnemies)
    EXPECT_TRUE(enemy->gameObject().GetComponent<engine::NetworkView>()->IsMine());
  Frames(4);  // a stream tick
  EXPECT_EQ(guest->m().enemyText->text(), host->m().enemyText->text());
  EXPECT_EQ(guest->m().timerText->text(), host->m().timerText->text());
  // The joiner sent no relay call and wrote no stream of the relay.
  EXPECT_FALSE(Has(Logs(guest->e(), true),
                   "relay: LevelStart is sent by the host alone; dropped "
                   "on this player"));

  // Both got the level's gold at its end, through the relay.
  const int32_t hostGold = host->m().Gold(), guestGold = guest->m().Gold();
  Play(25.0f);
  EXPECT_EQ(host->m().Level(), 2);
  EXPECT_EQ(guest->m().Level(), 2);
  EXPECT_GT(host->m().Gold(), hostGold);
  EXPECT_GT(guest->m().Gold(), guestGold);
}

TEST_F(Room, SpawnPointsAlternateByLevel) {
  Meet();
  // Far apart, to tell them apart.
  host->m().spawnPosition->transform().SetPosition({-3.0f, 7.6f, 0.0f});
  host->m().spawnPosition2P->transform().SetPosition({3.0f, 7.6f, 0.0f});
  std::vector<std::pair<int32_t, float>> firstSeen;  // level, x on the joiner
  std::vector<int> seen;
  for (int frame = 0; frame < 60 * 30 && host->m().Level() < 3; ++frame) {
    Frames(1);
    for (core::EnemyBase* enemy : Enemies(guest->e())) {
      const int id = enemy->gameObject().GetComponent<engine::NetworkView>()->viewId();
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
      firstSeen.emplace_back(guest->m().Level(), enemy->transform().position().x);
    }
  }
  ASSERT_FALSE(firstSeen.empty());
  bool sawLevel2 = false;
  for (auto [level, x] : firstSeen) {
    SCOPED_TRACE(level);
    EXPECT_NEAR(x, level % 2 != 0 ? -3.0f : 3.0f, 1.1f);
    sawLevel2 = sawLevel2 || level == 2;
  }
  EXPECT_TRUE(sawLevel2);
}

TEST_F(Room, AJoinersHitLowersHpOnBothAndItsKillCountsFor2P) {
  Meet();
  Play(11.0f);
  auto guestEnemies = Enemies(guest->e());
  ASSERT_FALSE(guestEnemies.empty());
  core::EnemyBase& theirs = *guestEnemies[0];
  const int id = theirs.gameObject().GetComponent<engine::NetworkView>()->viewId();
  auto hostCopy = [&]() -> core::EnemyBase* {
    engine::NetworkView* v = host->e().network().FindView(id);
    return v ? v->gameObject().GetComponent<core::EnemyBase>() : nullptr;
  };
  ASSERT_NE(hostCopy(), nullptr);
  const int32_t full = hostCopy()->HP();
  core::TowerBase& champion = guest->Wait(0, "Kestor1");
  engine::Handle<core::TowerBase> striker(&champion);
  theirs.Hit(striker, 1.0f);
  Frames(1);
  ASSERT_NE(hostCopy(), nullptr);
  EXPECT_LT(theirs.HP(), full);
  EXPECT_EQ(hostCopy()->HP(), theirs.HP());

  theirs.Hit(striker, 1000.0f);
  Frames(1);
  for (Touch* p : {host.get(), guest.get()}) {
    EXPECT_EQ(p->m().kill[1], 1);
    EXPECT_EQ(p->m().kill[0], 0);
    EXPECT_EQ(p->m().multiKillText[1]->text(), "2P: 1");
  }
}

// Each player's champions, summoned and placed on its own half, stand on the other's board too.
TEST_F(Room, EachPlayersChampionsShowOnTheOthersBoard) {
  Meet();
  for (Touch* p : {host.get(), guest.get()})
    for (int32_t kind : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) p->m().PickChampion(kind);
  std::vector<engine::Vec3> placed;
  for (Touch* p : {host.get(), guest.get()}) {
    p->m().SummonTower();
    ASSERT_TRUE(p->m().wating[0]) << "summoned";
    auto* tower = p->m().wating[0]->GetComponent<core::TowerBase>();
    tower->AssignTower(*p->Slot(7).GetComponent<core::Slot>());
    EXPECT_FALSE(p->m().wating[0]) << "placed";
    placed.push_back(tower->transform().position());
  }
  // On their own halves: the host's above the joiner's.
  EXPECT_GT(placed[0].y, placed[1].y + 2.0f);
  Frames(6);
  for (Touch* p : {host.get(), guest.get()}) {
    std::vector<engine::Vec3> seen;
    for (engine::GameObject* o : p->e().FindAll("Tower")) seen.push_back(o->transform().position());
    ASSERT_EQ(seen.size(), 2u);
    for (const engine::Vec3& at : placed)
      EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const engine::Vec3& s) {
        return std::abs(s.x - at.x) < 0.01f && std::abs(s.y - at.y) < 0.01f;
      }));
  }
}

// A card stage's deal of level 10 comes to both through the relay and stops neither.
TEST_F(Room, ACardDealReachesBothAndPausesNeither) {
  Meet(true);
  host->m().SetLevel(10);
  host->m().carrier->LevelStartCall();
  Frames(1);
  for (Touch* p : {host.get(), guest.get()}) {
    EXPECT_EQ(p->m().Level(), 10);
    EXPECT_TRUE(p->m().randomCardMenu->activeSelf());
    EXPECT_EQ(p->e().FindAll("Card").size(), 3u);
    EXPECT_FALSE(p->m().gameOver);
    EXPECT_EQ(p->e().timeScale(), 1.5f);
  }
}

// The joiner's dragon monster is the joiner's object; a host's kill of it is still the host's.
TEST_F(Room, AKillOfTheJoinersDragonMonsterCountsForWhoStruck) {
  Meet();
  guest->m().SetDragonCooldown(0.0f);
  guest->m().SummonDragon();
  Frames(2);
  std::vector<core::EnemyBase*> monsters;
  for (core::EnemyBase* enemy : Enemies(host->e()))
    if (enemy->jungle) monsters.push_back(enemy);
  ASSERT_EQ(monsters.size(), 1u);
  EXPECT_FALSE(monsters[0]->gameObject().GetComponent<engine::NetworkView>()->IsMine());
  core::TowerBase& champion = host->Wait(0, "Kestor1");
  monsters[0]->Hit(engine::Handle<core::TowerBase>(&champion), 1000.0f);
  Frames(1);
  for (Touch* p : {host.get(), guest.get()}) {
    EXPECT_EQ(p->m().kill[0], 1);
    EXPECT_EQ(p->m().kill[1], 0);
    EXPECT_EQ(p->m().multiKillText[0]->text(), "1P: 1");
  }
}

// Who leaves, when, and what the other sees: waiting on, or told and sent to the main menu,
// with the interstitial only from level 10.
TEST_F(Room, DeparturesAtEveryStage) {
  enum class When { Connecting, Matching, HostWaiting, Playing, DealOpen, DefeatScreen };
  enum class How { ExitButton, MainMenuDialog, Cut };
  struct Case {
    const char* name;
    When when;
    bool hostLeaves;
    How how;
    int32_t level;
    bool otherEnds;  // told and sent to the main menu; else waiting on
  };
  const Case cases[] = {
      {"joiner leaves while connecting", When::Connecting, false, How::ExitButton, 1, false},
      {"joiner leaves while matching", When::Matching, false, How::ExitButton, 1, false},
      {"host leaves while waiting", When::HostWaiting, true, How::ExitButton, 1, false},
      {"host leaves while playing", When::Playing, true, How::MainMenuDialog, 3, true},
      {"joiner leaves while playing", When::Playing, false, How::MainMenuDialog, 3, true},
      {"joiner's connection goes while playing", When::Playing, false, How::Cut, 12, true},
      {"host's connection goes while playing", When::Playing, true, How::Cut, 10, true},
      {"host leaves with a deal open", When::DealOpen, true, How::MainMenuDialog, 10, true},
      {"joiner leaves on the defeat screen", When::DefeatScreen, false, How::MainMenuDialog, 2,
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    host.reset();
    guest.reset();
    server = std::make_unique<engine::LocalRoomServer>();
    const bool cards = k.when == When::DealOpen;
    host = Enter(11, -1, cards);
    if (k.when == When::HostWaiting) {
      guest.reset();
    } else {
      guest = Enter(12, k.when == When::Connecting ? 0 : k.when == When::Matching ? 1 : -1, cards);
    }
    Frames(2);
    Touch& leaver = k.hostLeaves ? *host : *guest;
    Touch* other = k.hostLeaves ? guest.get() : host.get();
    for (Touch* p : {host.get(), guest.get()})
      if (p && p->m().roomPhase == Phase::Playing) p->m().SetLevel(k.level);
    if (k.when == When::DealOpen) other->m().StartCardSelect();
    if (k.when == When::DefeatScreen) {
      // Both lost together, through the relay.
      host->m().GameoverCall();
      Frames(1);
      ASSERT_TRUE(other->m().gameOverMenu->activeSelf());
    }
    if (other) other->ClearTold();
    // Read through its handle: a road to the main menu takes the other's battle away.
    const engine::Handle<IngameManager> otherBattle =
        other ? other->battle() : engine::Handle<IngameManager>();

    switch (k.how) {
      case How::ExitButton:
        // The draft first: its cards cover the wait screen.
        for (int32_t kind : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) leaver.m().PickChampion(kind);
        leaver.Tap(leaver.m().exitButton.get());
        EXPECT_TRUE(OnMainMenu(leaver.e()));
        break;
      case How::MainMenuDialog:
        leaver.m().LeaveRoom();  // what the main-menu dialog's "yes" does first
        break;
      case How::Cut:
        server->Cut(k.hostLeaves ? 1 : 2);
        break;
    }
    Frames(3);
    EXPECT_FALSE(leaver.e().network().online());
    if (k.when == When::HostWaiting) {
      // The room went with its host: the next player makes a room of its own.
      guest = Enter(12);
      Frames(1);
      EXPECT_EQ(guest->m().roomPhase, Phase::HostWaiting);
      continue;
    }
    ASSERT_NE(other, nullptr);
    if (k.otherEnds) {
      EXPECT_TRUE(Has(other->Notices(), "다른 플레이어가 종료했습니다."));
      EXPECT_TRUE(Has(Logs(other->e()), "플레이어 나감"));
      EXPECT_TRUE(OnMainMenu(other->e()));
      EXPECT_FALSE(otherBattle.alive());
      EXPECT_FALSE(other->e().network().online());
      EXPECT_EQ(InterstitialShown(other->e()), k.level >= 10);
      EXPECT_EQ(otherBattle->roomPhase, Phase::Left);
    } else {
      EXPECT_EQ(other->m().roomPhase, Phase::HostWaiting);
      EXPECT_TRUE(other->Notices().empty());
      EXPECT_FALSE(OnMainMenu(other->e()));
      EXPECT_TRUE(otherBattle.alive());
      EXPECT_TRUE(other->e().network().online());
    }
  }
}

// Both lose together; neither can continue a shared run alone.
TEST_F(Room, BothLoseTogetherAndTheContinueOnlySaysItIsUsedUp) {
  Meet();
  Play(11.0f);
  host->m().GameoverCall();
  Frames(1);
  for (Touch* p : {host.get(), guest.get()}) {
    IngameManager& m = p->m();
    ASSERT_TRUE(m.gameOverMenu->activeSelf());
    const size_t enemies = Enemies(p->e()).size();
    p->ClearTold();
    p->Tap(p->c().gameOverButtons[0].get());
    EXPECT_TRUE(p->c().resumeText[0]->activeSelf());
    EXPECT_FALSE(p->c().resumeText[1]->activeSelf());
    EXPECT_TRUE(m.gameOver);
    EXPECT_FALSE(m.resume);
    EXPECT_EQ(Enemies(p->e()).size(), enemies);
    EXPECT_FALSE(InterstitialShown(p->e()));
  }
}

// The deal meter runs from the moment a player is in the room (set-up does not start it in a
// two-player battle).
TEST_F(Room, TheDealMeterRunsOnceInTheRoom) {
  host = Enter(11, 0);  // held: still connecting
  guest = Enter(12);    // alone: it hosts
  ASSERT_EQ(host->m().roomPhase, Phase::Connecting);
  ASSERT_EQ(guest->m().roomPhase, Phase::HostWaiting);
  for (Touch* p : {host.get(), guest.get()}) {
    p->m().dealMeter.Set(0, 50);
    p->e().SetTimeScale(1.0f);
  }
  Frames(60);
  EXPECT_FALSE(host->m().dealMeterObject->dealTransforms[0]->activeSelf());
  EXPECT_TRUE(guest->m().dealMeterObject->dealTransforms[0]->activeSelf());
}

// The restart, main-menu and wait-screen exit rows leave the room and disconnect before they
// load their scene; the other player is told.
TEST_F(Room, TheMenuRowsLeaveTheRoomBeforeTheyLoad) {
  enum class Row { Restart, MainMenu, Exit };
  struct Case {
    const char* name;
    Row row;
    const char* scene;
  };
  const Case cases[] = {{"restart", Row::Restart, "Ingame1000"},
                        {"main menu", Row::MainMenu, "MainMenu"},
                        {"wait screen's exit", Row::Exit, "MainMenu"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    host.reset();
    guest.reset();
    server = std::make_unique<engine::LocalRoomServer>();
    host = Enter(11);
    if (k.row != Row::Exit) {
      guest = Enter(12);
      Frames(2);
      ASSERT_EQ(guest->m().roomPhase, Phase::Playing);
    }
    Touch& leaver = *host;
    input::Controller& c = leaver.c();
    for (int32_t kind : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) leaver.m().PickChampion(kind);
    if (k.row == Row::Exit) {
      leaver.Tap(leaver.m().exitButton.get());
    } else {
      const size_t dialog = k.row == Row::Restart ? 1 : 2;
      c.dialogs[dialog]->SetActive(true);
      leaver.e().input().Press(0, leaver.OnScreen(*c.dialogButtons[dialog * 2].get()));
      leaver.e().StepFixed(1);
      leaver.e().input().Release(0, leaver.OnScreen(*c.dialogButtons[dialog * 2].get()));
      // The release's frame: the room is left before the scene goes.
      leaver.e().StepFixed(1);
      EXPECT_FALSE(leaver.e().network().online());
    }
    Frames(2);
    EXPECT_EQ(leaver.e().activeScene(), k.scene);
    if (guest) {
      EXPECT_TRUE(Has(guest->Notices(), "다른 플레이어가 종료했습니다."));
      EXPECT_EQ(guest->e().activeScene(), "MainMenu");
    }
    if (k.row == Row::Restart) {
      // The new battle meets afresh: the other went back to its menu, so it hosts a room.
      EXPECT_EQ(match::ManagerOf(leaver.e())->roomPhase, Phase::HostWaiting);
    } else {
      EXPECT_FALSE(leaver.e().network().roomClient()->active());
    }
  }
}

// What a player of the room sends is checked: relay calls from the joiner and bad skin
// exchanges are refused and logged, and change nothing.
TEST_F(Room, TheRelayRefusesWhatItsOwnerDidNotSend) {
  Meet();
  IngameManager& h = host->m();
  IngameManager& g = guest->m();
  engine::GameObject& relay = *guest->e().FindAll("Carrier")[0];
  auto* guestRelay = relay.GetComponent<match::Carrier>();
  const int relayId = relay.GetComponent<engine::NetworkView>()->viewId();

  // The joiner's senders are dropped on its side.
  guestRelay->RoundGoldCall();
  EXPECT_TRUE(Has(Logs(guest->e(), true),
                  "relay: RoundGold is sent by the host alone; dropped on this player"));
  // A forged call of the joiner's reaches the host as a remote call and is refused there.
  struct Forged {
    const char* method;
    std::vector<engine::Value> args;
    const char* refusal;
  };
  const std::vector<int32_t> skins(100, 0);
  const Forged forged[] = {
      {"RoundGold", {}, "relay: refused RoundGold from actor 2: only the relay's owner sends it"},
      {"GameOver", {}, "relay: refused GameOver from actor 2: only the relay's owner sends it"},
      {"LevelStart",
       {5},
       "relay: refused LevelStart from actor 2: only the relay's owner sends it"},
      {"SelectedSkin",
       {0, skins},
       "relay: refused SelectedSkin from actor 2: index 0 (its own is 1), 100 skin(s) (100 "
       "expected)"},
      {"SelectedSkin",
       {1, std::vector<int32_t>(99, 0)},
       "relay: refused SelectedSkin from actor 2: index 1 (its own is 1), 99 skin(s) (100 "
       "expected)"},
      {"SelectedSkin",
       {1, std::vector<int32_t>(101, 0)},
       "relay: refused SelectedSkin from actor 2: index 1 (its own is 1), 101 skin(s) (100 "
       "expected)"},
  };
  h.selectedSkin[0] = core::MaskedArray::FromStored(std::vector<int32_t>(100, 9));
  for (const Forged& f : forged) {
    SCOPED_TRACE(f.refusal);
    const int32_t gold = h.Gold(), level = h.Level();
    host->e().network().Deliver(RemoteCall(2, relayId, f.method, f.args));
    EXPECT_TRUE(Has(Logs(host->e(), true), f.refusal));
    EXPECT_EQ(h.Gold(), gold);
    EXPECT_EQ(h.Level(), level);
    EXPECT_FALSE(h.gameOver);
    EXPECT_EQ(h.selectedSkin[0].stored()[0], 9);
  }
  // A level below 1, even from the host, is refused.
  guest->ClearTold();
  const int32_t level = g.Level();
  guest->e().network().Deliver(RemoteCall(1, relayId, "LevelStart", {0}));
  EXPECT_TRUE(Has(Logs(guest->e(), true), "relay: refused LevelStart with level 0"));
  EXPECT_EQ(g.Level(), level);
  // The relay's stream: a level below 0 or an overlong text changes nothing.
  const std::string timer = g.timerText->text(), enemies = g.enemyText->text();
  const std::string longText(match::Carrier::kMaxTextBytes + 1, '9');
  const std::vector<std::vector<engine::Value>> badStreams = {
      {-1, std::string("9"), std::string("1/40")},
      {3, longText, std::string("1/40")},
      {3, std::string("9"), longText},
  };
  for (const auto& values : badStreams) {
    engine::Stream in(values);
    guestRelay->Serialize(in);
    EXPECT_EQ(g.Level(), level);
    EXPECT_EQ(g.timerText->text(), timer);
    EXPECT_EQ(g.enemyText->text(), enemies);
  }
  // A floating text's stream likewise.
  h.ShowDamageText("12", 0, {0.0f, 0.0f, 0.0f});
  Frames(1);
  engine::GameObject* copy = nullptr;
  for (engine::GameObject* o : guest->e().FindAll(h.damageTexts[0]->name())) copy = o;
  ASSERT_NE(copy, nullptr);
  auto* sync = copy->GetComponent<core::TextSync>();
  ASSERT_NE(sync, nullptr);
  Frames(4);
  EXPECT_EQ(sync->selfText->text(), "12");
  engine::Stream in(
      std::vector<engine::Value>{std::string(core::TextSync::kMaxTextBytes + 1, '1')});
  sync->Serialize(in);
  EXPECT_EQ(sync->selfText->text(), "12");
  // Only the master client creates a relay.
  engine::NetMessage create;
  create.kind = engine::NetMessage::Kind::Create;
  create.sender = 2;
  create.viewId = 2 * engine::Network::kViewIdsPerActor + 900;
  create.name = "Carrier";
  EXPECT_FALSE(host->e().network().Deliver(create));
  EXPECT_EQ(host->e().FindAll("Carrier").size(), 1u);
}

// A battle that cannot reach a room returns to the main menu: no way to the server, a failed
// connection, or one lost before anyone came.
TEST_F(Room, ABattleThatCannotMeetReturnsToTheMainMenu) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<engine::RoomLink>()> links;
  };
  struct Refusing final : engine::RoomLink {
    bool Open(const std::string&, uint16_t) override { return false; }
    void Send(const engine::room::RoomMessage&) override {}
    bool Poll(engine::room::RoomMessage&) override { return false; }
    State state() const override { return State::Closed; }
    void Close() override {}
  };
  const Case cases[] = {
      {"no way to the server", {}},
      {"a connection that fails", [] { return std::make_unique<Refusing>(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Touch t(TwoPlayerRules(), Touch::Options(5),
            [&](engine::Engine& e) { e.network().roomLinks = k.links; });
    t.e().StepFixed(1);
    EXPECT_TRUE(OnMainMenu(t.e()));
    EXPECT_FALSE(t.battle().alive());
    EXPECT_EQ(t.battle()->roomPhase, Phase::Left);
    EXPECT_FALSE(t.e().network().online());
  }
  // Alone in its room, the host's connection goes: nobody came, so it is a failed creation.
  host = Enter(11);
  ASSERT_EQ(host->m().roomPhase, Phase::HostWaiting);
  server->Cut(1);
  Frames(2);
  EXPECT_TRUE(OnMainMenu(host->e()));
  EXPECT_FALSE(host->battle().alive());
  EXPECT_EQ(host->battle()->roomPhase, Phase::Left);
  EXPECT_FALSE(host->e().network().online());
}

}  // namespace
