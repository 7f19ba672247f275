/*
 * Exercises a room server and its byte codec in memory. Fixture connects peers, sends their
 * messages to the server as encoded bytes, and sorts the replies, encoded and decoded again, into
 * one inbox per peer. A test acts through Create, JoinRandom or Game and then takes an inbox to
 * check order and content. Welcomes and earlier notices stay there until taken, so tests that
 * count later replies empty the inbox first. The codec test calls Decode directly, and the last
 * test bypasses the inboxes to feed mutated bytes.
 */
#include "engine/room.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/random.h"

using namespace engine;
using namespace engine::room;

namespace {

// View ids are grouped by actor: in these tests kIds + 1 belongs to actor 1 and 2 * kIds + 1 to
// actor 2.
constexpr int kIds = Network::kViewIdsPerActor;

// A server and its peers; every message goes through the byte form both ways.
struct Fixture {
  std::vector<std::string> log;
  // The callback captures this, so a Fixture has to stay where it was built; log is declared
  // before server so that it exists first.
  RoomServer server{[this](const std::string& s) { log.push_back(s); }};
  std::map<int, std::vector<RoomMessage>> inbox;

  // Moves what the server has queued into the inboxes. A reply that the codec can't carry fails
  // whichever test caused it, and EXPECT lets that test go on.
  void Flush() {
    for (auto& o : server.TakeOutbox()) {
      RoomMessage back;
      std::string why;
      EXPECT_TRUE(Decode(Encode(o.message), back, why)) << why;
      inbox[o.peer].push_back(back);
    }
  }
  void Send(int peer, const RoomMessage& m) {
    server.Receive(peer, Encode(m));
    Flush();
  }
  int Player() {
    int p = server.Connect();
    RoomMessage h;
    h.op = Op::Hello;
    h.version = kProtocolVersion;
    Send(p, h);
    return p;
  }
  void Create(int peer, const std::string& name, bool open = true, bool visible = true) {
    RoomMessage m;
    m.op = Op::CreateRoom;
    m.roomName = name;
    m.open = open;
    m.visible = visible;
    Send(peer, m);
  }
  void JoinRandom(int peer) {
    RoomMessage m;
    m.op = Op::JoinRandom;
    Send(peer, m);
  }
  void Game(int peer, NetMessage::Kind kind, int viewId, std::string name = {}) {
    RoomMessage m;
    m.op = Op::Game;
    m.game.kind = kind;
    m.game.viewId = viewId;
    m.game.name = std::move(name);
    m.game.sender = 99;  // a lie the server must overwrite
    Send(peer, m);
  }
  std::vector<RoomMessage> Take(int peer) { return std::exchange(inbox[peer], {}); }
  std::vector<Op> Ops(int peer) {
    std::vector<Op> ops;
    for (auto& m : Take(peer)) ops.push_back(m.op);
    return ops;
  }
};

TEST(RoomServer, HelloGivesDistinctPlayerIdsAndAWrongVersionIsCut) {
  Fixture f;
  int a = f.Player(), b = f.Player();
  auto wa = f.Take(a), wb = f.Take(b);
  ASSERT_EQ(wa.size(), 1u);
  ASSERT_EQ(wb.size(), 1u);
  EXPECT_EQ(wa[0].op, Op::Welcome);
  EXPECT_NE(wa[0].playerId, wb[0].playerId);

  int c = f.server.Connect();
  f.JoinRandom(c);  // before the hello
  auto r = f.Take(c);
  ASSERT_EQ(r.size(), 1u);
  // The refusal leaves the peer connected: its hello below is still read and judged by its
  // version.
  EXPECT_EQ(r[0].code, kNoHello);
  RoomMessage h;
  h.op = Op::Hello;
  h.version = kProtocolVersion + 1;
  f.Send(c, h);
  EXPECT_EQ(f.Take(c)[0].code, kBadVersion);
  EXPECT_EQ(f.server.TakeClosing(), std::vector<int>{c});
}

// What a random join or a creation meets, given the rooms there are.
TEST(RoomServer, CreateAndRandomJoinTable) {
  struct Case {
    const char* what;
    bool open, visible;
    int playersIn;  // players already in room "7" (0: no such room)
    bool create;    // the newcomer creates "7" instead of joining at random
    Op expected;    // the newcomer's first answer
    int32_t code;   // of a failure
  };
  const Case cases[] = {
      {"no room: random join fails", true, true, 0, false, Op::JoinRandomFailed, kNoRoom},
      {"an open visible room with a place", true, true, 1, false, Op::Joined, 0},
      {"a full room", true, true, 2, false, Op::JoinRandomFailed, kNoRoom},
      {"a closed room", false, true, 1, false, Op::JoinRandomFailed, kNoRoom},
      {"an invisible room", true, false, 1, false, Op::JoinRandomFailed, kNoRoom},
      {"a new name", true, true, 0, true, Op::Created, 0},
      {"a name taken", true, true, 1, true, Op::CreateFailed, kNameTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    if (c.playersIn > 0) {
      int host = f.Player();
      // The room starts open and visible whatever the case says, since a second player could not
      // join it at random otherwise; the host sets the case's flags afterwards.
      f.Create(host, "7", true, true);
      // A room holds two players, so this one makes it full: with playersIn at 2 the newcomer is a
      // third and finds no place.
      if (c.playersIn > 1) f.JoinRandom(f.Player());
      RoomMessage flags;
      flags.op = Op::SetFlags;
      flags.open = c.open;
      flags.visible = c.visible;
      f.Send(host, flags);
    }
    int n = f.Player();
    // Drops the newcomer's Welcome, so that got[0] below is the answer to its create or join.
    f.Take(n);
    if (c.create)
      f.Create(n, "7");
    else
      f.JoinRandom(n);
    auto got = f.Take(n);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].op, c.expected);
    EXPECT_EQ(got[0].code, c.code);
  }
}

TEST(RoomServer, ActorsFromOneMasterIsLowestAndTheOtherIsTold) {
  Fixture f;
  int a = f.Player(), b = f.Player(), c = f.Player();
  f.Take(a), f.Take(b), f.Take(c);
  f.Create(a, "room");
  EXPECT_EQ(f.Ops(a), (std::vector<Op>{Op::Created, Op::Joined}));
  f.JoinRandom(b);
  auto jb = f.Take(b);
  ASSERT_EQ(jb.size(), 1u);
  // The joiner learns the state of the room from one message: its own number 2, the master 1, and
  // a list of actors that already includes itself.
  EXPECT_EQ(jb[0].actor, 2);
  EXPECT_EQ(jb[0].master, 1);
  EXPECT_EQ(jb[0].actors, (std::vector<int32_t>{1, 2}));
  auto ea = f.Take(a);
  ASSERT_EQ(ea.size(), 1u);
  EXPECT_EQ(ea[0].op, Op::PlayerEntered);
  EXPECT_EQ(ea[0].actor, 2);

  // Flags only from the master client.
  RoomMessage flags;
  flags.op = Op::SetFlags;
  flags.open = false;
  f.Send(b, flags);
  // The refused flags must change nothing: were the room closed now, the random join of c further
  // down would fail.
  EXPECT_EQ(f.Take(b)[0].code, kNotMaster);

  // The host goes: the joiner is told and becomes master; a newcomer gets actor 3, never 1.
  f.server.Disconnect(a);
  f.Flush();
  auto lb = f.Take(b);
  ASSERT_EQ(lb.size(), 1u);
  EXPECT_EQ(lb[0].op, Op::PlayerLeft);
  EXPECT_EQ(lb[0].actor, 1);
  EXPECT_EQ(lb[0].master, 2);
  f.JoinRandom(c);
  auto jc = f.Take(c);
  EXPECT_EQ(jc[0].actor, 3);
  EXPECT_EQ(jc[0].master, 2);

  // The last one out ends the room.
  RoomMessage leave;
  leave.op = Op::Leave;
  f.Send(b, leave);
  f.Send(c, leave);
  EXPECT_EQ(f.server.roomCount(), 0u);
}

TEST(RoomServer, GameMessagesStampedInOrderAndOnlyFromTheOwner) {
  Fixture f;
  int a = f.Player(), b = f.Player();
  f.Create(a, "r");
  f.JoinRandom(b);
  f.Take(a), f.Take(b);
  // Calls from either to anyone's view; states and destruction of one's own views only.
  f.Game(b, NetMessage::Kind::Call, kIds + 5, "SetHP");
  // Neither this view nor the one called above was created in this test, yet both messages go
  // through: the check rests on the range of the id, not on an existing object.
  f.Game(b, NetMessage::Kind::State, 2 * kIds + 1);
  f.Game(b, NetMessage::Kind::State, kIds + 1);             // the host's view: dropped
  f.Game(b, NetMessage::Kind::Destroy, kIds + 1);           // likewise
  f.Game(b, NetMessage::Kind::Create, kIds + 9, "Enemy1");  // ids of another actor
  f.Game(b, NetMessage::Kind::Call, 0, "SetHP");            // no networked view
  auto got = f.Take(a);
  // Of six messages two reach a, in the order sent, and the false sender 99 has become 2, the
  // actor number of b.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].game.kind, NetMessage::Kind::Call);
  EXPECT_EQ(got[0].game.name, "SetHP");
  EXPECT_EQ(got[0].game.sender, 2);
  EXPECT_EQ(got[1].game.kind, NetMessage::Kind::State);
  EXPECT_EQ(got[1].game.sender, 2);
  auto refused = f.Take(b);
  // Refusals go back to the sender alone, one each, and each also adds a log line and a count.
  ASSERT_EQ(refused.size(), 4u);
  for (auto& r : refused) EXPECT_EQ(r.op, Op::Refused);
  EXPECT_EQ(f.log.size(), 4u);
  EXPECT_EQ(f.server.refusedCount(), 4u);
}

TEST(RoomServer, CreationsReplayedToALaterJoinerWhileTheyLive) {
  Fixture f;
  int a = f.Player(), b = f.Player(), c = f.Player();
  f.Create(a, "r");
  f.Game(a, NetMessage::Kind::Create, kIds + 1, "Carrier");
  f.Game(a, NetMessage::Kind::Create, kIds + 2, "Tower1");
  f.Game(a, NetMessage::Kind::Create, kIds + 3, "Tower2");
  f.Game(a, NetMessage::Kind::Destroy, kIds + 2);
  f.Take(b);
  f.JoinRandom(b);
  auto jb = f.Take(b);
  // Three creations less one destruction leave two to replay, after Joined and in their order of
  // creation. The replay keeps the creator's number as sender, although b was not in the room
  // then.
  ASSERT_EQ(jb.size(), 3u);
  EXPECT_EQ(jb[0].op, Op::Joined);
  EXPECT_EQ(jb[1].game.name, "Carrier");
  EXPECT_EQ(jb[1].game.sender, 1);
  EXPECT_EQ(jb[2].game.name, "Tower2");

  // The joiner creates; then the host leaves: the joiner gets a destruction of each of the
  // host's objects, and a later joiner sees only the joiner's object.
  f.Game(b, NetMessage::Kind::Create, 2 * kIds + 1, "Tower3");
  f.Take(a);
  f.server.Disconnect(a);
  f.Flush();
  auto lb = f.Take(b);
  // Two destructions and one PlayerLeft, in that order, so the objects are gone before their owner
  // is.
  ASSERT_EQ(lb.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lb[i].game.kind, NetMessage::Kind::Destroy);
    EXPECT_EQ(lb[i].game.sender, 1);
  }
  EXPECT_EQ(lb[0].game.viewId, kIds + 1);
  EXPECT_EQ(lb[1].game.viewId, kIds + 3);
  EXPECT_EQ(lb[2].op, Op::PlayerLeft);
  f.Take(c);
  f.JoinRandom(c);
  auto jc = f.Take(c);
  ASSERT_EQ(jc.size(), 2u);
  EXPECT_EQ(jc[1].game.name, "Tower3");
}

TEST(RoomServer, RoomsDoNotSeeEachOther) {
  Fixture f;
  int a = f.Player(), b = f.Player(), c = f.Player(), d = f.Player();
  f.Create(a, "1");
  f.JoinRandom(b);
  f.Create(c, "2");
  // Room "1" is already full with a and b, so the random join of d can only land in room "2".
  f.JoinRandom(d);
  for (int p : {a, b, c, d}) f.Take(p);
  f.Game(a, NetMessage::Kind::Call, kIds + 1, "X");
  // The same view id is used in both rooms, so only the room can keep the two calls apart.
  f.Game(c, NetMessage::Kind::Call, kIds + 1, "Y");
  ASSERT_EQ(f.inbox[b].size(), 1u);
  EXPECT_EQ(f.inbox[b][0].game.name, "X");
  ASSERT_EQ(f.inbox[d].size(), 1u);
  EXPECT_EQ(f.inbox[d][0].game.name, "Y");
}

TEST(RoomCodec, RefusesWhatBreaksABound) {
  RoomMessage g;
  g.op = Op::Game;
  g.game.kind = NetMessage::Kind::State;
  g.game.viewId = kIds + 1;
  // One value of each of ten types, so that one round trip checks them together; its bytes are
  // also the base of the cut and overlong cases below.
  g.game.values = {
      int32_t{3},    1.5f,   true,    std::string("hi"),          Vec2{1, 2},
      Vec3{1, 2, 3}, Quat{}, Color{}, std::vector<int32_t>{1, 2}, std::vector<float>{0.5f}};
  g.game.counts = {0, 10};
  std::string bytes = Encode(g);
  RoomMessage back;
  std::string why;
  ASSERT_TRUE(Decode(bytes, back, why)) << why;
  EXPECT_EQ(back.game.values, g.game.values);
  EXPECT_EQ(back.game.counts, g.game.counts);

  RoomMessage longName;
  longName.op = Op::CreateRoom;
  longName.roomName = std::string(kMaxRoomNameBytes + 1, 'x');
  RoomMessage longString = g;
  longString.game.values = {std::string(Network::kMaxStringBytes + 1, 'x')};
  RoomMessage manyValues = g;
  // A single value, but its list holds kMaxValues elements: the elements of a list count towards
  // the limit too.
  manyValues.game.values = {std::vector<int32_t>(Network::kMaxValues, 1)};
  RoomMessage manyStrings = g;
  // Each string is exactly at the limit for one string, so here it is their sum, twenty times that
  // length, that must be refused.
  manyStrings.game.values.assign(20, std::string(Network::kMaxStringBytes, 'x'));
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Byte strings that contain zeros are built with an explicit length, since std::string would
  // otherwise stop at the first zero.
  const Case cases[] = {
      {"empty", ""},
      {"unknown op", std::string(1, '\x7f')},
      {"cut short", bytes.substr(0, bytes.size() - 1)},
      {"left over", bytes + "x"},
      {"a room name too long", Encode(longName)},
      {"a string too long", Encode(longString)},
      {"too many values", Encode(manyValues)},
      {"too many string bytes", Encode(manyStrings)},
      {"a flag neither 0 nor 1", std::string("\x05\x02\x00", 3)},
      {"a list longer than the bytes", std::string("\x06\x03\x00\x00\x00\x00\x00\x00\x00\x00", 10) +
                                           std::string(32, '\0') +
                                           std::string("\x64\x00\x00\x00", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Decode(c.bytes, back, why));
    EXPECT_FALSE(why.empty());
  }
}

// Seeded mutations of well-formed messages (bytes flipped, cut, repeated) neither crash the
// server nor slip through unchecked: every forwarded message is stamped and well-formed.
TEST(RoomServer, SeededMutatedMessagesAreRefusedOrHandled) {
  Fixture f;
  int a = f.Player(), b = f.Player();
  f.Create(a, "r");
  f.JoinRandom(b);
  f.Take(a), f.Take(b);
  // Four well-formed starting points. The Call may come from either player, but the State carries
  // a view of actor 2, so it is refused even without a mutation when a sends it.
  std::vector<std::string> seeds;
  RoomMessage g;
  g.op = Op::Game;
  g.game.kind = NetMessage::Kind::Call;
  g.game.viewId = kIds + 1;
  g.game.name = "SetHP";
  g.game.values = {int32_t{4}, std::string("abc"), std::vector<float>{1, 2}};
  seeds.push_back(Encode(g));
  g.game.kind = NetMessage::Kind::State;
  g.game.viewId = 2 * kIds + 1;
  g.game.counts = {1, 2};
  seeds.push_back(Encode(g));
  RoomMessage c;
  c.op = Op::CreateRoom;
  c.roomName = "x";
  seeds.push_back(Encode(c));
  RoomMessage s;
  s.op = Op::SetFlags;
  seeds.push_back(Encode(s));

  // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
  Random rng(20261227);
  for (int i = 0; i < 20000; ++i) {
    // Range leaves out its upper bound, as its use as an index requires: edits is 1 to 3, and the
    // switch below sees 0, 1 or 2.
    std::string m = seeds[rng.Range(0, static_cast<int>(seeds.size()))];
    int edits = rng.Range(1, 4);
    // A cut at position 0 leaves nothing to edit, so the loop also ends on an empty message.
    for (int e = 0; e < edits && !m.empty(); ++e) {
      size_t at = static_cast<size_t>(rng.Range(0, static_cast<int>(m.size())));
      switch (rng.Range(0, 3)) {
        case 0:
          m[at] = static_cast<char>(rng.Range(0, 256));
          break;
        case 1:
          m.resize(at);
          break;
        default:
          // Repeats up to four bytes in place: "abcdef" at 2 becomes "abcdefcdef".
          m.insert(at, m.substr(at, 4));
      }
    }
    f.server.Receive(rng.Range(0, 2) == 0 ? a : b, m);
    for (auto& o : f.server.TakeOutbox()) {
      if (o.message.op != Op::Game) continue;
      EXPECT_TRUE(o.message.game.sender == 1 || o.message.game.sender == 2);
      RoomMessage back;
      std::string why;
      EXPECT_TRUE(Decode(Encode(o.message), back, why)) << why;
    }
  }
  // Guards the test itself: without a single refusal the mutations would have proved nothing.
  EXPECT_GT(f.server.refusedCount(), 0u);
}

}  // namespace
