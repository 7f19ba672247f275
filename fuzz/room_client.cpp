// A game's room client fed what a room server could send it: any bytes as a message, a link
// that fails or is lost, and the game's own requests in between, with the engine's frames
// running. Besides "no crash": the client's view of its room stays whole (at most two actors,
// itself and the master among them) and a client outside a room is no transport.
//
// The input is a list of steps: a control byte, then for a message a two-byte length
// (little-endian) and that many bytes. Control 0: a message from the server; 1: the link is
// lost; 2: the link fails; 3 to 7: the game creates a room, joins a random one, leaves, sets
// the room closed, disconnects.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/network.h"
#include "engine/room.h"
#include "engine/room_client.h"
#include "fuzz_input.h"

namespace {

namespace room = engine::room;

void Check(bool ok) {
  if (!ok) std::abort();
}

class FuzzLink final : public engine::RoomLink {
 public:
  std::deque<room::RoomMessage> arriving;
  State linkState = State::Closed;

  bool Open(const std::string&, uint16_t) override {
    linkState = State::Open;
    return true;
  }
  void Send(const room::RoomMessage& m) override {
    room::RoomMessage back;
    std::string why;
    Check(room::Decode(room::Encode(m), back, why));  // whatever the client sends is readable
  }
  bool Poll(room::RoomMessage& out) override {
    if (arriving.empty()) return false;
    out = std::move(arriving.front());
    arriving.pop_front();
    return true;
  }
  State state() const override { return linkState; }
  void Close() override { linkState = State::Closed; }
};

void CheckView(const engine::RoomClient& c) {
  if (!c.inRoom()) {
    Check(c.playerCount() == 0);
    return;
  }
  const auto& a = c.actors();
  Check(!a.empty() && a.size() <= room::kMaxPlayers);
  Check(std::find(a.begin(), a.end(), c.localActor()) != a.end());
  Check(std::find(a.begin(), a.end(), c.masterActor()) != a.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  engine::Engine e;
  auto owned = std::make_unique<FuzzLink>();
  FuzzLink& link = *owned;
  engine::RoomClient client(e.network(), std::move(owned));
  client.Connect(engine::RoomSettings{});
  size_t at = 0;
  while (at < size) {
    const uint8_t control = data[at++] % 8;
    switch (control) {
      case 0: {
        std::string_view bytes;
        if (!fuzz::NextMessage(data, size, at, bytes)) return 0;
        room::RoomMessage m;
        std::string why;
        if (room::Decode(bytes, m, why)) link.arriving.push_back(std::move(m));
        break;
      }
      case 1:
        link.linkState = engine::RoomLink::State::Lost;
        break;
      case 2:
        link.linkState = engine::RoomLink::State::Failed;
        break;
      case 3:
        client.CreateRoom("room");
        break;
      case 4:
        client.JoinRandomRoom();
        break;
      case 5:
        client.LeaveRoom();
        break;
      case 6:
        client.SetOpen(false);
        break;
      default:
        client.Disconnect();
        client.Connect(engine::RoomSettings{});
        break;
    }
    client.Update();
    e.Step(1.0f / 30.0f);
    CheckView(client);
    if (!client.inRoom()) Check(e.network().playerCount() == 1);
  }
  return 0;
}
