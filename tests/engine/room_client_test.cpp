/*
 * The tests run games, each an Engine with a RoomClient, over three kinds of link: an in-process
 * server, a scripted link that plays the server, and ENet on the local machine. A request such as
 * CreateRoom shows its result in a later frame, so tests step frames between asking and checking.
 * Callbacks are noted as strings, which Take hands over and clears. A small networked object,
 * Marker, shows whether creations, calls and streamed values reach the other game.
 */
#include "engine/room_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/enet/enet_room.h"
#include "engine/engine.h"
#include "engine/prefs.h"

using namespace engine;

namespace {

// A networked marker: counts its calls and streams one int.
class Marker : public Behaviour {
  RANDEF_COMPONENT(Marker, Behaviour)
 public:
  int pings = 0;
  int value = 0;
  // Registering the method under its name is what lets RPC("Ping") find it.
  static void Describe(Describer<Marker>& d) { d.Remote("Ping", &Marker::Ping); }
  void Ping() { ++pings; }
  // One function serves both directions, so sending and receiving must handle the same values in
  // the same order. The value is received into a local first, and a failed receive leaves the old
  // one in place.
  void Serialize(Stream& s) override {
    if (s.IsWriting()) {
      s.Send(value);
      return;
    }
    int v = 0;
    if (s.Receive(v)) value = v;
  }
};

// One game: an engine, its room client and what its callbacks saw.
struct Game {
  // The engine comes before the client because the client is built on the engine's network;
  // members are destroyed in reverse, so the client goes first.
  Engine e;
  RoomClient client;
  std::vector<std::string> events;
  std::vector<std::string> errors;

  // Other games create their copies by template name, so each game registers the same "Marker1".
  // The callbacks hold a pointer to this object, so a Game must stay at its address.
  explicit Game(std::unique_ptr<RoomLink> link) : client(e.network(), std::move(link)) {
    auto m = Engine::NewTemplate("Marker");
    m->AddComponent<Marker>();
    m->AddComponent<NetworkView>();
    e.RegisterTemplate("Marker1", m);
    auto& c = client.callbacks;
    c.connectedToMaster = [this] { events.push_back("connected"); };
    c.joinRandomFailed = [this](int, const std::string&) { events.push_back("joinRandomFailed"); };
    c.createRoomFailed = [this](int, const std::string&) { events.push_back("createRoomFailed"); };
    c.playerEntered = [this](int a) { events.push_back("entered " + std::to_string(a)); };
    c.playerLeft = [this](int a) { events.push_back("left " + std::to_string(a)); };
    // The count is read inside the callback, so "joined 2" also shows that the client's player
    // count is up to date by then.
    c.joinedRoom = [this] { events.push_back("joined " + std::to_string(client.playerCount())); };
    c.createdRoom = [this] { events.push_back("created"); };
    client.log = [this](const std::string& s) { errors.push_back(s); };
  }
  // These clients are not handed to the engine's network, so Update has to be called by hand; it
  // runs before the step, which then sees the news already applied.
  void Frame() {
    client.Update();
    e.StepFixed();
  }
  // Leaves the list empty, so the next check sees just what happened since.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using Strings = std::vector<std::string>;

TEST(RoomSettings, ParseAndStore) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  // A port must be a whole number from 1 to 65535 with nothing after it, and the host must not be
  // empty.
  const Case cases[] = {
      {"127.0.0.1:4000", true, "127.0.0.1", 4000},
      {"example.test:65535", true, "example.test", 65535},
      {"127.0.0.1", false, "", 0},
      {":4000", false, "", 0},
      {"h:0", false, "", 0},
      {"h:65536", false, "", 0},
      {"h:12x", false, "", 0},
      {"h:", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RoomSettings s;
    EXPECT_EQ(s.Parse(c.text), c.ok);
    if (c.ok) {
      EXPECT_EQ(s.host, c.host);
      EXPECT_EQ(s.port, c.port);
    } else {
      // A refused text leaves the settings as they were, here at their defaults.
      EXPECT_EQ(s.host, RoomSettings{}.host);
      EXPECT_EQ(s.port, RoomSettings{}.port);
    }
  }
  Prefs prefs;
  RoomSettings defaults = RoomSettings::Load(prefs);
  EXPECT_EQ(defaults.host, "127.0.0.1");
  RoomSettings s;
  ASSERT_TRUE(s.Parse("10.0.0.2:5000"));
  s.Save(prefs);
  RoomSettings back = RoomSettings::Load(prefs);
  EXPECT_EQ(back.host, "10.0.0.2");
  EXPECT_EQ(back.port, 5000);
  // Cut to 16 bits, 70000 would become 4464, a valid but wrong port.
  prefs.SetInt("RoomPort", 70000);  // a stored value out of range keeps the default
  EXPECT_EQ(RoomSettings::Load(prefs).port, RoomSettings{}.port);
}

// Two games on one in-process server, through the room flow: the first finds no room and
// creates one named by its hash code, the second joins it at random.
class LocalRoom : public ::testing::Test {
 protected:
  // Declared before the games, whose links come from it, so it is destroyed after them.
  LocalRoomServer server;
  Game host{server.MakeLink()}, guest{server.MakeLink()};

  // The host goes first in a round, so what the guest sends during its own frame can reach the
  // host in the next round at the earliest.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      host.Frame();
      guest.Frame();
    }
  }
  // Brings both games into one room and leaves their event lists empty, so a test can check what
  // follows from a known state. The host becomes actor 1 and the guest actor 2.
  void Meet() {
    host.client.Connect({});
    Frames(1);
    ASSERT_EQ(host.Take(), Strings{"connected"});
    host.client.JoinRandomRoom();
    Frames(1);
    ASSERT_EQ(host.Take(), Strings{"joinRandomFailed"});
    host.client.CreateRoom(std::to_string(host.client.hashCode()));
    Frames(1);
    ASSERT_EQ(host.Take(), (Strings{"created", "joined 1"}));
    guest.client.Connect({});
    Frames(1);
    guest.client.JoinRandomRoom();
    Frames(1);
    // The guest's events were not taken after Connect, so both are checked together. The 2 in
    // "joined 2" is a count, while in "entered 2" it is an actor number.
    ASSERT_EQ(guest.Take(), (Strings{"connected", "joined 2"}));
    ASSERT_EQ(host.Take(), Strings{"entered 2"});
  }
};

TEST_F(LocalRoom, RolesAndFlagsAndAClosedRoomTurnsAThirdAway) {
  Meet();
  EXPECT_TRUE(host.client.isMasterClient());
  EXPECT_EQ(host.client.localActor(), 1);
  EXPECT_FALSE(guest.client.isMasterClient());
  EXPECT_EQ(guest.client.localActor(), 2);
  EXPECT_EQ(guest.client.masterActor(), 1);
  EXPECT_NE(host.client.hashCode(), guest.client.hashCode());
  EXPECT_TRUE(host.e.network().online());
  EXPECT_EQ(guest.e.network().playerCount(), 2);
  EXPECT_TRUE(host.e.network().isMasterClient());

  // Closed while two; once the guest leaves, a third still cannot join at random.
  host.client.SetOpen(false);
  host.client.SetVisible(false);
  guest.client.LeaveRoom();
  // With the guest gone there is a free place, so it must be the cleared flags, not a full room,
  // that turn the third away.
  Frames(1);
  EXPECT_EQ(host.Take(), Strings{"left 2"});
  EXPECT_FALSE(guest.e.network().online());
  Game third{server.MakeLink()};
  third.client.Connect({});
  third.Frame();
  third.client.JoinRandomRoom();
  third.Frame();
  EXPECT_EQ(third.Take(), (Strings{"connected", "joinRandomFailed"}));
}

TEST_F(LocalRoom, ObjectsCallsAndStreamsCrossAndALeaversObjectsGo) {
  Meet();
  auto mine = host.e.network().Instantiate("Marker1", {}, {});
  auto theirs = guest.e.network().Instantiate("Marker1", {}, {});
  // Two rounds, because the guest's creation may have to wait for the host's next frame.
  Frames(2);
  // An object has the same view id in both games, so the id of one leads to its copy in the other.
  // hostCopy is the host's object as the guest has it, and guestCopy the reverse.
  NetworkView* hostCopy = guest.e.network().FindView(mine->GetComponent<NetworkView>()->viewId());
  NetworkView* guestCopy = host.e.network().FindView(theirs->GetComponent<NetworkView>()->viewId());
  ASSERT_NE(hostCopy, nullptr);
  ASSERT_NE(guestCopy, nullptr);
  // The handle can still be asked whether the object is alive after it was destroyed; the plain
  // view pointer can't be used then.
  auto guestCopyObject = guestCopy->gameObject().handle();

  // A call from the guest to the host's object runs on both.
  EXPECT_TRUE(hostCopy->RPC("Ping"));
  Frames(1);
  EXPECT_EQ(mine->GetComponent<Marker>()->pings, 1);
  EXPECT_EQ(hostCopy->GetComponent<Marker>()->pings, 1);

  // The host's stream reaches the guest; dropped ticks leave the old value.
  mine->GetComponent<Marker>()->value = 5;
  // Ten steps are enough for the host's object to stream its value at least once.
  host.e.StepFixed(10);
  Frames(2);
  EXPECT_EQ(hostCopy->GetComponent<Marker>()->value, 5);
  server.DropStates(2, true);
  mine->GetComponent<Marker>()->value = 6;
  host.e.StepFixed(10);
  Frames(2);
  EXPECT_EQ(hostCopy->GetComponent<Marker>()->value, 5);
  server.DropStates(2, false);
  // The value isn't set again, so it takes a later tick to bring the 6 that was dropped before.
  host.e.StepFixed(10);
  Frames(2);
  EXPECT_EQ(hostCopy->GetComponent<Marker>()->value, 6);

  // A delayed guest still gets everything, in order.
  server.Delay(2, 3);
  EXPECT_TRUE(mine->GetComponent<NetworkView>()->RPC("Ping"));
  // After one round the call is still held back; four more let it through.
  Frames(1);
  EXPECT_EQ(hostCopy->GetComponent<Marker>()->pings, 1);
  Frames(4);
  EXPECT_EQ(hostCopy->GetComponent<Marker>()->pings, 2);

  // The guest's connection is cut: the host sees it leave and its object go.
  server.Cut(2);
  // Both sides are told: the host hears that actor 2 left, and the guest that actor 1 did.
  Frames(2);
  EXPECT_EQ(host.Take(), Strings{"left 2"});
  EXPECT_FALSE(guestCopyObject.alive());
  EXPECT_EQ(guest.Take(), Strings{"left 1"});  // lost: as if the other left
  EXPECT_FALSE(guest.e.network().online());
  EXPECT_FALSE(guest.client.connected());
}

// News from the server that does not fit the room as the client knows it is refused and
// logged, and changes nothing.
TEST(RoomClient, ServerNewsThatDoesNotFitIsRefused) {
  // A link that plays the server.
  struct Forger final : RoomLink {
    // The script: a test fills it, and Poll hands the messages out one at a time until it is
    // empty.
    std::deque<room::RoomMessage> q;
    bool Open(const std::string&, uint16_t) override { return true; }
    void Send(const room::RoomMessage&) override {}
    bool Poll(room::RoomMessage& out) override {
      if (q.empty()) return false;
      out = q.front();
      q.pop_front();
      return true;
    }
    // Open at once and for good, so the client goes straight on to the scripted messages.
    State state() const override { return State::Open; }
    void Close() override {}
  };
  auto link = std::make_unique<Forger>();
  // Taken before the link moves into the game. The game's client owns the link from then on, so
  // the pointer is good while the game lives.
  Forger* f = link.get();
  Game g{std::move(link)};
  room::RoomMessage w;
  w.op = room::Op::Welcome;
  w.playerId = 9;
  room::RoomMessage j;
  j.op = room::Op::Joined;
  j.roomName = "9";
  j.actor = 1;
  j.actors = {1};
  j.master = 1;
  // Both messages are handled in a single frame, which puts the client in a room as its one
  // player, actor 1.
  f->q = {w, j};
  g.client.Connect({});
  g.Frame();
  ASSERT_EQ(g.Take(), (Strings{"connected", "joined 1"}));
  struct Case {
    const char* what;
    room::RoomMessage m;
  };
  room::RoomMessage self;
  self.op = room::Op::PlayerEntered;
  self.actor = 1;
  // The list looks like a valid room of two; what doesn't fit is that the entering actor is the
  // client itself.
  self.actors = {1, 2};
  self.master = 1;
  room::RoomMessage three;
  three.op = room::Op::PlayerEntered;
  three.actor = 3;
  three.actors = {1, 2, 3};
  three.master = 1;
  room::RoomMessage fromSelf;
  fromSelf.op = room::Op::Game;
  fromSelf.game.kind = NetMessage::Kind::Call;
  fromSelf.game.sender = 1;
  room::RoomMessage fromStranger = fromSelf;
  // The room holds actor 1 alone, so 7 belongs to nobody.
  fromStranger.game.sender = 7;
  room::RoomMessage secondJoin = j;
  const Case cases[] = {{"the local actor entered", self},
                        {"three players", three},
                        {"a game message from the local actor", fromSelf},
                        {"a game message from no actor of the room", fromStranger},
                        {"joined again", secondJoin}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so that the count below belongs to this case.
    g.errors.clear();
    f->q = {c.m};
    g.Frame();
    EXPECT_TRUE(g.Take().empty());
    EXPECT_EQ(g.errors.size(), 1u);
    // The cases share one game, so each must leave the room unchanged for the next.
    EXPECT_EQ(g.client.playerCount(), 1);
  }
}

TEST(RoomClient, AFailedConnectionCountsAsAFailedCreation) {
  Game g{enet::MakeEnetRoomLink()};
  RoomSettings s;
  // A name with spaces under the reserved "invalid" domain can't be resolved, so Connect fails at
  // once.
  s.host = "no such host.invalid";
  EXPECT_FALSE(g.client.Connect(s));
  EXPECT_TRUE(g.Take().empty());  // told on the main loop, not inside Connect
  g.Frame();
  EXPECT_EQ(g.Take(), Strings{"createRoomFailed"});
}

// The real thing on 127.0.0.1: a server on a free port and two games over ENet.
TEST(EnetRoom, TwoGamesMeetTalkAndPart) {
  // Shared with the server's thread: the test sets stop, and the server's callback sets port once
  // it listens.
  std::atomic<bool> stop{false};
  std::atomic<int> port{0};
  std::string error;
  std::thread thread([&] {
    // Port 0 lets the system pick a free one, which the callback reports.
    enet::RunRoomServer(
        "127.0.0.1", 0, stop, [&](uint16_t p) { port.store(p); }, {}, error);
  });
  // Stops the server and joins its thread however the test is left, a failed ASSERT included;
  // destroying a thread that was not joined would end the program. As the last one declared it
  // goes first, while the variables the thread uses still exist.
  struct Joiner {
    std::atomic<bool>& stop;
    std::thread& t;
    ~Joiner() {
      stop.store(true);
      t.join();
    }
  } joiner{stop, thread};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Steps the given games until the condition holds or the time is up, then tells whether it
  // holds. The ten seconds are shared by the waits of the whole test, so one that hangs leaves
  // nothing for the rest.
  auto until = [&](const std::function<bool()>& done, std::vector<Game*> games) {
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      for (Game* g : games) g->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  while (port.load() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_NE(port.load(), 0) << error;
  {
    RoomSettings s;
    s.port = static_cast<uint16_t>(port.load());
    // The games live in an inner scope, so they are gone before the server is stopped.
    Game host{enet::MakeEnetRoomLink()}, guest{enet::MakeEnetRoomLink()};
    host.client.Connect(s);
    EXPECT_TRUE(until([&] { return host.client.connected(); }, {&host}));
    host.client.CreateRoom(std::to_string(host.client.hashCode()));
    EXPECT_TRUE(until([&] { return host.client.inRoom(); }, {&host}));
    guest.client.Connect(s);
    EXPECT_TRUE(until([&] { return guest.client.connected(); }, {&host, &guest}));
    guest.client.JoinRandomRoom();
    // Waits for both sides, as the host and the guest hear of the join separately.
    EXPECT_TRUE(until([&] { return host.client.playerCount() == 2 && guest.client.inRoom(); },
                      {&host, &guest}));
    EXPECT_EQ(guest.client.localActor(), 2);

    // A creation, then a call sent after a stream tick: both land, the call last.
    auto mine = host.e.network().Instantiate("Marker1", {}, {});
    mine->GetComponent<Marker>()->value = 3;
    host.e.StepFixed(4);
    mine->GetComponent<NetworkView>()->RPC("Ping");
    int id = mine->GetComponent<NetworkView>()->viewId();
    EXPECT_TRUE(until(
        [&] {
          NetworkView* v = guest.e.network().FindView(id);
          // The copy may not have arrived yet, so the view is checked before use.
          return v && v->GetComponent<Marker>()->pings == 1;
        },
        {&host, &guest}));
    NetworkView* copy = guest.e.network().FindView(id);
    ASSERT_NE(copy, nullptr);
    // The wait was for the call alone; the value streamed before it has to be there by then.
    EXPECT_EQ(copy->GetComponent<Marker>()->value, 3);

    guest.client.Disconnect();
    // The guest has disconnected, so just the host is stepped.
    EXPECT_TRUE(until([&] { return host.client.playerCount() == 1; }, {&host}));
    // The host's earlier events were not taken, so the last one is checked.
    EXPECT_EQ(host.Take().back(), "left 2");
  }
}

}  // namespace

namespace {

// Handed to the engine's network, the client runs its callbacks in the engine's frame.
TEST(RoomClient, TheEnginesFrameRunsItsCallbacks) {
  // Declared before the engine, which comes to own the client and its link, so the server outlives
  // both.
  LocalRoomServer server;
  Engine e;
  auto owned = std::make_unique<RoomClient>(e.network(), server.MakeLink());
  // Taken before ownership moves; the client itself stays where it is, so the reference remains
  // good.
  RoomClient& c = *owned;
  e.network().SetRoomClient(std::move(owned));
  std::vector<std::string> events;
  c.callbacks.connectedToMaster = [&] { events.push_back("connected"); };
  c.callbacks.createdRoom = [&] { events.push_back("created"); };
  c.callbacks.joinedRoom = [&] { events.push_back("joined"); };
  c.Connect({});
  EXPECT_TRUE(events.empty());
  // No Update is called here: the engine's own step does it.
  e.StepFixed();
  EXPECT_EQ(events, Strings{"connected"});
  c.CreateRoom("1");
  e.StepFixed();
  EXPECT_EQ(events, (Strings{"connected", "created", "joined"}));
  EXPECT_TRUE(e.network().online());
  EXPECT_EQ(e.network().localActor(), 1);
  c.LeaveRoom();
  // Leaving takes effect at once, without another step.
  EXPECT_FALSE(e.network().online());
}

}  // namespace
