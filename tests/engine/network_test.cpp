#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/network.h"

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kHostFirstId = Network::kViewIdsPerActor + 1;  // actor 1's first networked id

// A networked unit: logs its calls, streams its position and hp, reads them into locals
// first and applies them only when the whole stream was read.
class Unit : public Behaviour {
  RANDEF_COMPONENT(Unit, Behaviour)
 public:
  std::vector<std::string>* log = nullptr;
  int hp = 10;
  int writes = 0;
  bool mineAtAwake = false;

  static void Describe(Describer<Unit>& d) {
    d.Remote("Ping", &Unit::Ping)
        .Remote("Hit", &Unit::Hit)
        .Remote("Die", &Unit::Die)
        .Remote("Skins", &Unit::Skins)
        .Method("Heal", &Unit::Heal);  // for scripts and buttons, not for the other player
  }
  void Awake() override {
    if (auto* v = GetComponent<NetworkView>()) mineAtAwake = v->IsMine();
  }
  void Ping(int n) { log->push_back(std::to_string(n)); }
  void Hit(float d) { hp -= static_cast<int>(d); }
  void Heal(int n) { hp += n; }
  void Skins(int index, std::vector<int32_t> skins) {
    log->push_back(std::to_string(index) + ":" + std::to_string(skins.size()));
  }
  // As an enemy's death: the identity goes, the object stays.
  void Die() { engine()->network().RemoveView(*GetComponent<NetworkView>()); }
  void Serialize(Stream& s) override {
    if (s.IsWriting()) {
      ++writes;
      s.Send(transform().position());
      s.Send(hp);
      return;
    }
    Vec3 p;
    int h = 0;
    s.Receive(p);
    s.Receive(h);
    if (!s.ok()) return;
    transform().SetPosition(p);
    hp = h;
  }
};

// A local behaviour that happens to share a remote method's name.
class Echo : public Behaviour {
  RANDEF_COMPONENT(Echo, Behaviour)
 public:
  std::vector<std::string>* log = nullptr;
  static void Describe(Describer<Echo>& d) { d.Method("Ping", &Echo::Ping); }
  void Ping(int n) { log->push_back("echo " + std::to_string(n)); }
};

// Tells who sent the call it runs.
class Witness : public Behaviour {
  RANDEF_COMPONENT(Witness, Behaviour)
 public:
  std::vector<int> senders;
  static void Describe(Describer<Witness>& d) { d.Remote("Who", &Witness::Who); }
  void Who() { senders.push_back(engine()->network().callSender()); }
};

// One player: an engine with the catalogue of templates.
struct Player {
  Engine e;
  std::vector<std::string> log;

  Player() {
    e.trace().SetKeep(true);
    // The unit comes before its view, so its Awake runs before the view's own.
    auto unit = Engine::NewTemplate("Unit");
    unit->AddComponent<Unit>().log = &log;
    unit->AddComponent<NetworkView>();
    e.RegisterTemplate("Unit1", unit);
    // Two views: the root's and a child's.
    auto pair = Engine::NewTemplate("Pair");
    pair->AddComponent<NetworkView>();
    auto part = Engine::NewTemplate("Part");
    part->AddComponent<Unit>().log = &log;
    part->AddComponent<NetworkView>();
    part->transform().SetParent(pair.get(), false);
    e.RegisterTemplate("Pair", pair);
    auto plain = Engine::NewTemplate("Plain");
    plain->AddComponent<Unit>().log = &log;
    e.RegisterTemplate("Plain", plain);
    // A unit beside a behaviour whose "Ping" is not remote.
    auto mixed = Engine::NewTemplate("Mixed");
    mixed->AddComponent<Unit>().log = &log;
    mixed->AddComponent<Echo>().log = &log;
    mixed->AddComponent<NetworkView>();
    e.RegisterTemplate("Mixed1", mixed);
    auto witness = Engine::NewTemplate("Witness");
    witness->AddComponent<Witness>();
    witness->AddComponent<NetworkView>();
    e.RegisterTemplate("Witness1", witness);
  }
  Network& net() { return e.network(); }
  NetworkView* View(int id) { return net().FindView(id); }
  Unit* UnitOf(int id) {
    NetworkView* v = View(id);
    return v ? v->GetComponent<Unit>() : nullptr;
  }
  size_t Errors() {
    size_t n = 0;
    for (const auto& l : e.trace().Lines("log"))
      if (l.find("\"error\":true") != std::string::npos) ++n;
    return n;
  }
};

Quat Turn(float deg) {
  return Quat::Euler(0.0f, 0.0f, deg);
}

TEST(NetworkOffline, CreationCallsAndDestructionStayLocalAndStreamsIdle) {
  Player p;
  EXPECT_FALSE(p.net().online());
  EXPECT_EQ(p.net().localActor(), 1);
  EXPECT_TRUE(p.net().isMasterClient());
  EXPECT_EQ(p.net().playerCount(), 1);

  auto o = p.net().Instantiate("Unit1", {1, 2, 0}, Turn(90));
  ASSERT_TRUE(o.alive());
  auto* view = o->GetComponent<NetworkView>();
  auto* unit = o->GetComponent<Unit>();
  EXPECT_TRUE(view->IsMine());
  EXPECT_TRUE(unit->mineAtAwake);
  EXPECT_FALSE(view->isNetworked());
  EXPECT_EQ(view->networkName(), "Unit1");
  EXPECT_EQ(o->name(), "Unit");
  EXPECT_EQ(o->transform().position(), Vec3(1, 2, 0));
  EXPECT_EQ(p.View(view->viewId()), view);

  EXPECT_TRUE(view->RPC("Ping", {7}));
  EXPECT_EQ(p.log, std::vector<std::string>{"7"});
  // A method outside the remote list is refused offline too; by name it still runs.
  EXPECT_FALSE(view->RPC("Heal", {5}));
  EXPECT_EQ(unit->hp, 10);
  EXPECT_EQ(p.Errors(), 1u);
  EXPECT_TRUE(p.e.CallMethod(*o, "Heal", std::vector<Value>{5}, "script"));
  EXPECT_EQ(unit->hp, 15);
  p.e.StepFixed(30);
  EXPECT_EQ(p.log, std::vector<std::string>{"7"});
  EXPECT_EQ(unit->writes, 0);

  int id = view->viewId();
  p.net().Destroy(o.get());
  EXPECT_TRUE(o.alive());  // at the end of the frame
  p.e.StepFixed();
  EXPECT_FALSE(o.alive());
  EXPECT_EQ(p.View(id), nullptr);

  EXPECT_TRUE(p.net().Instantiate("Nope", {}, {}).empty());
  EXPECT_EQ(p.Errors(), 2u);
}

TEST(NetworkOffline, ViewsOutsideNetworkedCreationHaveLocalIdentities) {
  Player p;
  auto a = p.e.Instantiate(*p.e.GetTemplate("Unit1"), {}, {});
  auto b = p.e.Instantiate(*a, {}, {});  // a copy of a live view takes its own identity
  auto* va = a->GetComponent<NetworkView>();
  auto* vb = b->GetComponent<NetworkView>();
  EXPECT_LT(va->viewId(), 0);
  EXPECT_NE(va->viewId(), vb->viewId());
  EXPECT_EQ(p.View(va->viewId()), va);
  EXPECT_EQ(p.View(vb->viewId()), vb);
  EXPECT_TRUE(va->IsMine() && vb->IsMine());
}

// Two players joined in memory: the host (actor 1) and the guest (actor 2). A round steps
// the host, then the guest.
class Room : public ::testing::Test {
 protected:
  Player host, guest;
  void SetUp() override {
    auto [a, b] = MakeLoopbackPair();
    host.net().SetTransport(std::move(a));
    guest.net().SetTransport(std::move(b));
  }
  void Rounds(int n) {
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  }
};

TEST_F(Room, RolesOfTheLoopbackPair) {
  EXPECT_EQ(host.net().localActor(), 1);
  EXPECT_TRUE(host.net().isMasterClient());
  EXPECT_EQ(guest.net().localActor(), 2);
  EXPECT_FALSE(guest.net().isMasterClient());
  EXPECT_EQ(host.net().playerCount(), 2);
  EXPECT_EQ(guest.net().playerCount(), 2);
}

TEST_F(Room, NetworkedCreationAppearsOnTheOtherWithItsOwner) {
  auto o = host.net().Instantiate("Unit1", {3, 4, 0}, Turn(90));
  auto* hv = o->GetComponent<NetworkView>();
  EXPECT_TRUE(hv->isNetworked());
  EXPECT_EQ(hv->viewId(), kHostFirstId);
  EXPECT_EQ(hv->ownerActor(), 1);
  EXPECT_TRUE(hv->IsMine());
  EXPECT_TRUE(o->GetComponent<Unit>()->mineAtAwake);
  EXPECT_EQ(guest.View(kHostFirstId), nullptr);

  Rounds(1);
  NetworkView* gv = guest.View(kHostFirstId);
  ASSERT_NE(gv, nullptr);
  EXPECT_TRUE(gv->isNetworked());
  EXPECT_EQ(gv->ownerActor(), 1);
  EXPECT_FALSE(gv->IsMine());
  EXPECT_FALSE(gv->GetComponent<Unit>()->mineAtAwake);  // the owner was known in Awake
  EXPECT_EQ(gv->networkName(), "Unit1");
  EXPECT_EQ(gv->gameObject().name(), "Unit");
  EXPECT_EQ(gv->transform().position(), Vec3(3, 4, 0));
  EXPECT_EQ(gv->transform().rotation(), Turn(90));

  // The guest's creations come from its own range and are the guest's.
  auto g = guest.net().Instantiate("Unit1", {}, {});
  int gid = g->GetComponent<NetworkView>()->viewId();
  EXPECT_EQ(gid / Network::kViewIdsPerActor, 2);
  Rounds(1);
  ASSERT_NE(host.View(gid), nullptr);
  EXPECT_FALSE(host.View(gid)->IsMine());
  EXPECT_TRUE(guest.View(gid)->IsMine());
  EXPECT_EQ(host.Errors() + guest.Errors(), 0u);
}

// A call's target knows who sent it: the sender itself where it is sent, the other actor
// where it arrives, the local actor offline, nobody outside calls.
TEST_F(Room, ACallsTargetKnowsWhoSentIt) {
  auto o = host.net().Instantiate("Witness1", {}, {});
  Rounds(1);
  NetworkView* theirs = guest.View(kHostFirstId);
  ASSERT_NE(theirs, nullptr);
  o->GetComponent<NetworkView>()->RPC("Who");
  theirs->RPC("Who");
  Rounds(1);
  EXPECT_EQ(o->GetComponent<Witness>()->senders, (std::vector<int>{1, 2}));
  EXPECT_EQ(theirs->GetComponent<Witness>()->senders, (std::vector<int>{2, 1}));
  EXPECT_EQ(host.net().callSender(), 0);
  Player alone;
  auto local = alone.net().Instantiate("Witness1", {}, {});
  local->GetComponent<NetworkView>()->RPC("Who");
  EXPECT_EQ(local->GetComponent<Witness>()->senders, std::vector<int>{1});
}

// A name kept for the master client is created by it alone.
TEST_F(Room, MasterOnlyNamesComeFromTheMasterAlone) {
  for (Player* p : {&host, &guest}) p->net().AddMasterOnlyName("Witness1");
  EXPECT_EQ(host.net().masterActor(), 1);
  EXPECT_EQ(guest.net().masterActor(), 1);
  auto mine = host.net().Instantiate("Witness1", {}, {});
  auto refused = guest.net().Instantiate("Witness1", {}, {});
  const int refusedId = refused->GetComponent<NetworkView>()->viewId();
  const size_t errors = host.Errors();
  Rounds(1);
  EXPECT_NE(guest.View(kHostFirstId), nullptr);
  EXPECT_EQ(host.View(refusedId), nullptr);
  EXPECT_EQ(host.Errors(), errors + 1);
}

TEST_F(Room, ViewsOfATemplateTakeTheSameConsecutiveIdsOnBoth) {
  auto o = host.net().Instantiate("Pair", {}, {});
  GameObject* part = o->transform().GetChild(0);
  EXPECT_EQ(o->GetComponent<NetworkView>()->viewId(), kHostFirstId);
  EXPECT_EQ(part->GetComponent<NetworkView>()->viewId(), kHostFirstId + 1);
  Rounds(1);
  ASSERT_NE(guest.View(kHostFirstId + 1), nullptr);
  EXPECT_EQ(guest.View(kHostFirstId + 1)->gameObject().name(), "Part");
  // A call on the child's copy reaches the child on the owner.
  guest.View(kHostFirstId + 1)->RPC("Ping", {5});
  Rounds(1);
  EXPECT_EQ(host.log, std::vector<std::string>{"5"});
  // The next creation does not reuse the pair's ids.
  auto next = host.net().Instantiate("Unit1", {}, {});
  EXPECT_EQ(next->GetComponent<NetworkView>()->viewId(), kHostFirstId + 2);
}

TEST_F(Room, RemoteCallRunsOnEveryPlayerOnceInSendOrder) {
  auto o = host.net().Instantiate("Unit1", {}, {});
  Rounds(1);
  NetworkView* hv = host.View(kHostFirstId);
  NetworkView* gv = guest.View(kHostFirstId);
  ASSERT_NE(gv, nullptr);

  EXPECT_TRUE(hv->RPC("Ping", {1}));
  EXPECT_TRUE(hv->RPC("Ping", {2}));
  EXPECT_TRUE(gv->RPC("Ping", {3}));                          // any player may call any view
  EXPECT_EQ(host.log, (std::vector<std::string>{"1", "2"}));  // the sender runs it at once
  EXPECT_EQ(guest.log, (std::vector<std::string>{"3"}));
  Rounds(1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(guest.log, (std::vector<std::string>{"3", "1", "2"}));
  Rounds(5);
  EXPECT_EQ(host.log.size(), 3u);
  EXPECT_EQ(guest.log.size(), 3u);

  // An int where a float is wanted converts, as for any call by name.
  EXPECT_TRUE(hv->RPC("Hit", {3}));
  Rounds(1);
  EXPECT_EQ(o->GetComponent<Unit>()->hp, 7);
  EXPECT_EQ(gv->GetComponent<Unit>()->hp, 7);
}

TEST_F(Room, CallThatCannotCrossIsRefusedEverywhere) {
  host.net().Instantiate("Unit1", {}, {});
  Rounds(1);
  NetworkView* hv = host.View(kHostFirstId);
  struct Case {
    const char* what;
    const char* method;
    std::vector<Value> args;
  } cases[] = {
      {"unknown method", "Nope", {}},
      {"not a remote call", "Heal", {1}},
      {"wrong type", "Ping", {std::string("x")}},
      {"wrong count", "Ping", {1, 2}},
      {"NaN", "Hit", {kNaN}},
      // Two values and the array's elements: one more than a message may hold.
      {"too large", "Skins", {0, std::vector<int32_t>(Network::kMaxValues - 1, 1)}},
  };
  size_t errors = host.Errors();
  for (auto& c : cases) {
    EXPECT_FALSE(hv->RPC(c.method, c.args)) << c.what;
    EXPECT_EQ(host.Errors(), ++errors) << c.what;
  }
  Rounds(2);
  EXPECT_TRUE(host.log.empty());
  EXPECT_TRUE(guest.log.empty());
  EXPECT_EQ(guest.UnitOf(kHostFirstId)->hp, 10);
  EXPECT_EQ(host.UnitOf(kHostFirstId)->hp, 10);
  EXPECT_EQ(guest.Errors(), 0u);  // nothing was sent
}

// The host's end of the pair, through which the test also sends what the host's network
// would refuse to send (a peer that does not keep the rules).
class TappedTransport final : public Transport {
 public:
  explicit TappedTransport(std::unique_ptr<Transport> inner) : inner_(std::move(inner)) {}
  void Send(const NetMessage& m) override { inner_->Send(m); }
  bool Receive(NetMessage& out) override { return inner_->Receive(out); }
  int localActor() const override { return inner_->localActor(); }
  bool isMasterClient() const override { return inner_->isMasterClient(); }
  int playerCount() const override { return inner_->playerCount(); }

 private:
  std::unique_ptr<Transport> inner_;
};

TEST(NetworkRemoteList, ReceiverRunsOnlyTheMethodsListedAsRemote) {
  Player host, guest;
  auto [a, b] = MakeLoopbackPair();
  auto tapped = std::make_unique<TappedTransport>(std::move(a));
  TappedTransport* tap = tapped.get();
  host.net().SetTransport(std::move(tapped));
  guest.net().SetTransport(std::move(b));
  auto rounds = [&](int n) {
    for (int i = 0; i < n; ++i) {
      host.e.StepFixed();
      guest.e.StepFixed();
    }
  };
  host.net().Instantiate("Unit1", {}, {});
  host.net().Instantiate("Mixed1", {}, {});
  rounds(1);
  ASSERT_NE(guest.UnitOf(kHostFirstId), nullptr);
  ASSERT_NE(guest.UnitOf(kHostFirstId + 1), nullptr);

  struct Case {
    const char* what;
    int viewId;
    const char* method;
    std::vector<Value> args;
    bool runs;
  } cases[] = {
      {"listed as remote", kHostFirstId, "Ping", {1}, true},
      {"a method for scripts only", kHostFirstId, "Heal", {5}, false},
      {"remote on one behaviour, local on another", kHostFirstId + 1, "Ping", {2}, false},
  };
  for (const Case& c : cases) {
    NetMessage m;
    m.kind = NetMessage::Kind::Call;
    m.viewId = c.viewId;
    m.name = c.method;
    m.values = c.args;
    tap->Send(m);
    size_t errors = guest.Errors();
    size_t calls = guest.e.trace().Lines("call").size();
    rounds(1);
    EXPECT_EQ(guest.Errors(), errors + (c.runs ? 0 : 1)) << c.what;
    EXPECT_EQ(guest.e.trace().Lines("call").size(), calls + (c.runs ? 1 : 0)) << c.what;
    if (!c.runs) {
      const std::string last = guest.e.trace().Lines("log").back();
      EXPECT_NE(last.find("is not a remote call"), std::string::npos) << last;
    }
  }
  EXPECT_EQ(guest.log, std::vector<std::string>{"1"});
  EXPECT_EQ(guest.UnitOf(kHostFirstId)->hp, 10);
  EXPECT_TRUE(host.log.empty());  // none of it ran on the host: it was sent past its network
  EXPECT_EQ(host.Errors(), 0u);
}

TEST_F(Room, OwnerStreamMovesTheOtherCopyOnNetworkTicks) {
  auto o = host.net().Instantiate("Unit1", {}, {});
  Rounds(1);
  Unit* mine = o->GetComponent<Unit>();
  Unit* copy = guest.UnitOf(kHostFirstId);
  o->transform().SetPosition({5, 6, 0});
  mine->hp = 4;
  Rounds(3);
  EXPECT_EQ(copy->transform().position(), Vec3(5, 6, 0));
  EXPECT_EQ(copy->hp, 4);

  // 10 ticks a second of unscaled time, paused game or not; the copy never writes.
  host.e.SetTimeScale(0.0f);
  mine->writes = 0;
  Rounds(30);
  EXPECT_EQ(mine->writes, 10);
  EXPECT_EQ(copy->writes, 0);
  EXPECT_EQ(host.Errors() + guest.Errors(), 0u);
}

TEST_F(Room, DestroyReachesEveryPlayerOnlyFromTheOwner) {
  auto a = host.net().Instantiate("Unit1", {}, {});
  auto b = host.net().Instantiate("Unit1", {}, {});
  int ida = a->GetComponent<NetworkView>()->viewId();
  int idb = b->GetComponent<NetworkView>()->viewId();
  Rounds(1);
  Handle<GameObject> ga(&guest.View(ida)->gameObject());
  Handle<GameObject> gb(&guest.View(idb)->gameObject());

  host.net().Destroy(a.get());    // the owner: for all
  guest.net().Destroy(gb.get());  // not the owner: its own copy only
  Rounds(1);
  EXPECT_FALSE(a.alive());
  EXPECT_FALSE(ga.alive());
  EXPECT_FALSE(gb.alive());
  Rounds(2);
  EXPECT_TRUE(b.alive());
  EXPECT_EQ(host.View(ida), nullptr);
  EXPECT_EQ(guest.View(ida), nullptr);
  // The host's stream for b still flies to the guest, who dropped its copy: quietly.
  EXPECT_EQ(host.Errors() + guest.Errors(), 0u);
}

TEST_F(Room, CallThatRemovesTheIdentityStillReachesTheOthers) {
  auto o = host.net().Instantiate("Unit1", {}, {});
  Rounds(1);
  Handle<GameObject> copy(&guest.View(kHostFirstId)->gameObject());
  host.View(kHostFirstId)->RPC("Die");
  Rounds(2);
  EXPECT_TRUE(o.alive());
  EXPECT_TRUE(copy.alive());
  EXPECT_EQ(o->GetComponent<NetworkView>(), nullptr);
  EXPECT_EQ(copy->GetComponent<NetworkView>(), nullptr);
  EXPECT_EQ(host.View(kHostFirstId), nullptr);
  EXPECT_EQ(guest.View(kHostFirstId), nullptr);
  // The stream has stopped, and a late call for the old id is dropped without a fuss.
  o->transform().SetPosition({9, 9, 0});
  Rounds(6);
  EXPECT_EQ(copy->transform().position(), Vec3());
  NetMessage late;
  late.kind = NetMessage::Kind::Call;
  late.sender = 2;
  late.viewId = kHostFirstId;
  late.name = "Ping";
  late.values = {1};
  EXPECT_FALSE(host.net().Deliver(late));
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(host.Errors() + guest.Errors(), 0u);
}

// The test plays the host (actor 1) by hand against a guest engine (actor 2).
class Refusals : public ::testing::Test {
 protected:
  Player me;
  std::unique_ptr<Transport> peer;  // the host's end of the pair
  Unit* copy = nullptr;             // the guest's copy of the host's unit

  void SetUp() override {
    auto [a, b] = MakeLoopbackPair();
    peer = std::move(a);
    me.net().SetTransport(std::move(b));
    ASSERT_TRUE(me.net().Deliver(Create("Unit1", kHostFirstId)));
    copy = me.UnitOf(kHostFirstId);
    ASSERT_NE(copy, nullptr);
  }
  static NetMessage Create(std::string name, int id, Vec3 pos = {}, Quat rot = {}) {
    NetMessage m;
    m.kind = NetMessage::Kind::Create;
    m.sender = 1;
    m.name = std::move(name);
    m.viewId = id;
    m.position = pos;
    m.rotation = rot;
    return m;
  }
  static NetMessage Call(int id, std::string method, std::vector<Value> args) {
    NetMessage m;
    m.kind = NetMessage::Kind::Call;
    m.sender = 1;
    m.viewId = id;
    m.name = std::move(method);
    m.values = std::move(args);
    return m;
  }
  // A state for the unit's object: the unit's values, then none for its view.
  static NetMessage State(int id, std::vector<Value> values, std::vector<int> counts = {}) {
    NetMessage m;
    m.kind = NetMessage::Kind::State;
    m.sender = 1;
    m.viewId = id;
    if (counts.empty()) counts = {static_cast<int>(values.size()), 0};
    m.values = std::move(values);
    m.counts = std::move(counts);
    return m;
  }
};

TEST_F(Refusals, CreationMustNameACatalogueTemplateWithFreeIdsOfTheSender) {
  NetMessage fromMe = Create("Unit1", kHostFirstId + 5);
  fromMe.sender = 2;
  NetMessage fromNobody = Create("Unit1", kHostFirstId + 6);
  fromNobody.sender = 0;
  struct Case {
    const char* what;
    NetMessage m;
  } cases[] = {
      {"unknown template", Create("Nope", kHostFirstId + 1)},
      {"template without a view", Create("Plain", kHostFirstId + 1)},
      {"NaN position", Create("Unit1", kHostFirstId + 1, {kNaN, 0, 0})},
      {"infinite rotation", Create("Unit1", kHostFirstId + 1, {}, {0, 0, kInf, 1})},
      {"id of another actor", Create("Unit1", 2 * Network::kViewIdsPerActor + 1)},
      {"id zero of the range", Create("Unit1", Network::kViewIdsPerActor)},
      {"negative id", Create("Unit1", -3)},
      {"id in use", Create("Unit1", kHostFirstId)},
      {"second view outside the range", Create("Pair", 2 * Network::kViewIdsPerActor - 1)},
      {"from myself", fromMe},
      {"from no actor", fromNobody},
      {"long name", Create(std::string(Network::kMaxNameBytes + 1, 'U'), kHostFirstId + 1)},
  };
  size_t objects = me.e.objects().size();
  size_t errors = me.Errors();
  for (auto& c : cases) {
    EXPECT_FALSE(me.net().Deliver(c.m)) << c.what;
    EXPECT_EQ(me.e.objects().size(), objects) << c.what;
    EXPECT_EQ(me.Errors(), ++errors) << c.what;
  }
}

TEST_F(Refusals, CallMustNameAViewAndAMethodWithFittingArguments) {
  auto local = me.e.Instantiate(*me.e.GetTemplate("Unit1"), {}, {});  // a local identity
  int localId = local->GetComponent<NetworkView>()->viewId();
  struct Case {
    const char* what;
    NetMessage m;
  } cases[] = {
      {"unknown view", Call(kHostFirstId + 99, "Ping", {1})},
      {"local identity", Call(localId, "Ping", {1})},
      {"unknown method", Call(kHostFirstId, "Nope", {})},
      {"wrong type", Call(kHostFirstId, "Ping", {1.5f})},
      {"too few", Call(kHostFirstId, "Ping", {})},
      {"too many", Call(kHostFirstId, "Ping", {1, 2})},
      {"NaN", Call(kHostFirstId, "Hit", {kNaN})},
      {"too many values", Call(kHostFirstId, "Ping", std::vector<Value>(5000, 1))},
      {"long string", Call(kHostFirstId, "Ping", {std::string(Network::kMaxStringBytes + 1, 'x')})},
  };
  size_t errors = me.Errors();
  for (auto& c : cases) {
    EXPECT_FALSE(me.net().Deliver(c.m)) << c.what;
    EXPECT_EQ(me.Errors(), ++errors) << c.what;
  }
  EXPECT_TRUE(me.log.empty());
  EXPECT_EQ(copy->hp, 10);
  EXPECT_TRUE(me.net().Deliver(Call(kHostFirstId, "Ping", {4})));
  // The largest call a message may hold.
  EXPECT_TRUE(me.net().Deliver(
      Call(kHostFirstId, "Skins", {1, std::vector<int32_t>(Network::kMaxValues - 2, 1)})));
  EXPECT_FALSE(me.net().Deliver(
      Call(kHostFirstId, "Skins", {1, std::vector<int32_t>(Network::kMaxValues - 1, 1)})));
  EXPECT_EQ(me.log, (std::vector<std::string>{"4", "1:4094"}));
}

TEST_F(Refusals, StateThatDoesNotReadWholeKeepsTheOldState) {
  auto mine = me.net().Instantiate("Unit1", {}, {});
  int myId = mine->GetComponent<NetworkView>()->viewId();
  struct Case {
    const char* what;
    NetMessage m;
  } cases[] = {
      {"wrong type", State(kHostFirstId, {Vec3(1, 1, 0), std::string("x")})},
      {"float for int", State(kHostFirstId, {Vec3(1, 1, 0), 3.0f})},
      {"missing value", State(kHostFirstId, {Vec3(1, 1, 0)})},
      {"NaN", State(kHostFirstId, {Vec3(kNaN, 1, 0), 3})},
      {"one count for two behaviours", State(kHostFirstId, {Vec3(1, 1, 0), 3}, {2})},
      {"counts that don't add up", State(kHostFirstId, {Vec3(1, 1, 0), 3}, {3, 0})},
      {"negative count", State(kHostFirstId, {Vec3(1, 1, 0), 3}, {3, -1})},
      {"unknown view", State(kHostFirstId + 99, {Vec3(1, 1, 0), 3})},
      {"my own view", State(myId, {Vec3(1, 1, 0), 3})},
  };
  size_t errors = me.Errors();
  for (auto& c : cases) {
    EXPECT_FALSE(me.net().Deliver(c.m)) << c.what;
    EXPECT_EQ(me.Errors(), ++errors) << c.what;
    EXPECT_EQ(copy->transform().position(), Vec3()) << c.what;
    EXPECT_EQ(copy->hp, 10) << c.what;
  }
  EXPECT_EQ(mine->transform().position(), Vec3());
  EXPECT_EQ(mine->GetComponent<Unit>()->hp, 10);

  EXPECT_TRUE(me.net().Deliver(State(kHostFirstId, {Vec3(1, 1, 0), 3})));
  EXPECT_EQ(copy->transform().position(), Vec3(1, 1, 0));
  EXPECT_EQ(copy->hp, 3);
}

TEST_F(Refusals, DestructionOnlyFromTheOwner) {
  auto mine = me.net().Instantiate("Unit1", {}, {});
  NetMessage m;
  m.kind = NetMessage::Kind::Destroy;
  m.sender = 1;
  m.viewId = mine->GetComponent<NetworkView>()->viewId();
  EXPECT_FALSE(me.net().Deliver(m));
  m.viewId = kHostFirstId;
  EXPECT_TRUE(me.net().Deliver(m));
  me.e.StepFixed();
  EXPECT_TRUE(mine.alive());
  EXPECT_EQ(me.View(kHostFirstId), nullptr);
}

TEST_F(Refusals, TheTransportStampsTheSender) {
  // What the guest sends carries its actor number.
  me.net().Instantiate("Unit1", {}, {});
  NetMessage out;
  ASSERT_TRUE(peer->Receive(out));
  EXPECT_EQ(out.kind, NetMessage::Kind::Create);
  EXPECT_EQ(out.sender, 2);
  int myId = out.viewId;
  // A forged sender does not make the host the guest: its state for the guest's view is
  // refused, and its call arrives at the next step.
  NetMessage forged = State(myId, {Vec3(1, 1, 0), 3});
  forged.sender = 2;
  peer->Send(forged);
  peer->Send(Call(kHostFirstId, "Ping", {8}));
  EXPECT_TRUE(me.log.empty());
  size_t errors = me.Errors();
  me.e.StepFixed();
  EXPECT_EQ(me.Errors(), errors + 1);
  EXPECT_EQ(me.View(myId)->transform().position(), Vec3());
  EXPECT_EQ(me.log, std::vector<std::string>{"8"});
}

TEST(NetworkOfflineDeliver, NothingArrivesOffline) {
  Player p;
  NetMessage m;
  m.kind = NetMessage::Kind::Create;
  m.sender = 2;
  m.name = "Unit1";
  m.viewId = 2 * Network::kViewIdsPerActor + 1;
  size_t objects = p.e.objects().size();
  EXPECT_FALSE(p.net().Deliver(m));
  EXPECT_EQ(p.e.objects().size(), objects);
}

TEST(NetworkStream, ReceiveWantsTheExactTypeAndFiniteFloats) {
  struct Case {
    const char* what;
    Value v;
    bool asFloat;  // read as a float, else as what it holds
    bool ok;
  } cases[] = {
      {"int as float", int32_t{3}, true, false},
      {"float", 1.5f, true, true},
      {"NaN float", kNaN, true, false},
      {"infinite float", kInf, true, false},
      {"vector with NaN", Vec3(0, kNaN, 0), false, false},
      {"rotation with infinity", Quat(0, 0, 0, kInf), false, false},
      {"colour with NaN", Color(1, 1, kNaN), false, false},
      {"float array with NaN", std::vector<float>{1, kNaN}, false, false},
      {"int array", std::vector<int32_t>{1, 2}, false, true},
  };
  for (auto& c : cases) {
    Stream s(std::vector<Value>{c.v, int32_t{7}});
    bool got;
    if (c.asFloat) {
      float f;
      got = s.Receive(f);
    } else {
      got = std::visit(
          [&](const auto& x) {
            std::decay_t<decltype(x)> out;
            return s.Receive(out);
          },
          c.v);
    }
    EXPECT_EQ(got, c.ok) << c.what;
    // A failure sticks: the good value after it is not read either.
    int32_t next = 0;
    EXPECT_EQ(s.Receive(next), c.ok) << c.what;
    EXPECT_EQ(s.ok(), c.ok) << c.what;
  }
  Stream s(std::vector<Value>{int32_t{1}});
  int32_t a = 0, b = 0;
  EXPECT_TRUE(s.Receive(a));
  EXPECT_FALSE(s.Receive(b));  // missing
  EXPECT_EQ(a, 1);
}

}  // namespace
