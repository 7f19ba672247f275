// The room server fed what its peers could send: up to three connections, each giving any
// bytes as a message, going and coming back. Besides "no crash", what the server promises:
// a message it reads is in the byte form Encode writes (nothing else reads), everything it
// sends reads back, goes only to a connected peer, and a game message reaches only the other
// players of the sender's room, stamped with the sender, its creations, destructions and
// states only from the view's owner.
//
// The input is a list of steps: a control byte, then for a message a two-byte length
// (little-endian) and that many bytes. The control byte's low two bits pick the connection
// (3: none, the step closes and reopens connection `(control >> 2) % 3`).
#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/room.h"
#include "fuzz_input.h"

namespace {

using engine::NetMessage;
using engine::Network;
namespace room = engine::room;

constexpr int kConnections = 3;

// What a peer was told: in a room as `actor`, or not.
struct Seen {
  int actor = 0;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

int OwnerOf(int viewId) {
  if (viewId <= 0 || viewId % Network::kViewIdsPerActor == 0) return 0;
  return viewId / Network::kViewIdsPerActor;
}

void Deliver(room::RoomServer& server, std::map<int, Seen>& seen) {
  for (auto& o : server.TakeOutbox()) {
    auto it = seen.find(o.peer);
    Check(it != seen.end());  // only to a connected peer
    const room::RoomMessage& m = o.message;
    const std::string bytes = room::Encode(m);
    room::RoomMessage back;
    std::string why;
    Check(bytes.size() <= room::kMaxMessageBytes && room::Decode(bytes, back, why));
    Check(room::Encode(back) == bytes);
    Seen& s = it->second;
    switch (m.op) {
      case room::Op::Joined:
        Check(s.actor == 0 && m.actor > 0);
        Check(!m.actors.empty() && m.actors.size() <= room::kMaxPlayers);
        s.actor = m.actor;
        break;
      case room::Op::Left:
        Check(s.actor != 0);
        s.actor = 0;
        break;
      case room::Op::PlayerEntered:
      case room::Op::PlayerLeft:
        Check(s.actor != 0 && m.actor != s.actor && m.actors.size() <= room::kMaxPlayers);
        break;
      case room::Op::Game: {
        const NetMessage& g = m.game;
        Check(s.actor != 0 && g.sender > 0 && g.sender != s.actor);
        if (g.kind != NetMessage::Kind::Call) Check(OwnerOf(g.viewId) == g.sender);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  room::RoomServer server;
  std::map<int, Seen> seen;
  std::array<int, kConnections> peer{};
  for (int& p : peer) seen[p = server.Connect()] = {};
  size_t at = 0;
  while (at < size) {
    const uint8_t control = data[at++];
    const int slot = control & 3;
    if (slot == 3) {
      int& p = peer[(control >> 2) % kConnections];
      server.Disconnect(p);
      seen.erase(p);
      seen[p = server.Connect()] = {};
      Deliver(server, seen);
      continue;
    }
    std::string_view bytes;
    if (!fuzz::NextMessage(data, size, at, bytes)) break;
    room::RoomMessage m;
    std::string why;
    if (room::Decode(bytes, m, why)) {
      Check(room::Encode(m) == bytes);  // one byte form for each message
    } else {
      Check(!why.empty());  // a refusal says why
    }
    server.Receive(peer[slot], bytes);
    Deliver(server, seen);
    // A peer cut for its protocol version is closed by the transport.
    for (int closed : server.TakeClosing()) {
      for (int& p : peer)
        if (p == closed) {
          server.Disconnect(p);
          seen.erase(p);
          seen[p = server.Connect()] = {};
        }
      Deliver(server, seen);
    }
    Check(server.roomCount() <= server.peerCount());
  }
  return 0;
}
