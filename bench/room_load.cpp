// A load run of the room server, by hand (scripts/room_load.sh starts the server and runs
// this): N rooms of two simulated clients on 127.0.0.1, each client streaming one state a
// network tick, the host also sending a call that the joiner answers, for a bounded time.
//
//   room_load --port P [--rooms N (1000)] [--seconds S (10)] [--rate R (10)]
//
// Prints the messages delivered per second, the round trip of the calls (mean and the
// slowest), and how many messages reached a room other than their own (must be 0).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/enet/enet_room.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// One simulated player. The first half of the client list holds the hosts and the second half the
// joiners; `pump` fills in the other fields as the server's replies arrive.
struct Client {
  std::unique_ptr<RoomLink> link;
  int room = -1;  // the room's number, from its name
  // Zero until a Joined message arrives; the setup waits test this to tell who is in a room.
  int actor = 0;
  bool welcomed = false;
  bool host = false;
};

// The mask keeps the count in 31 bits, so it fits the int32_t a message value carries and is never
// negative. It wraps after about 2147 s, far beyond the 60 s setup deadline plus at most 60 s of
// streaming.
int32_t MicrosSince(Clock::time_point t0) {
  return static_cast<int32_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count() &
      0x7fffffff);
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0, rooms = 1000, seconds = 10, rate = 10;
  // Options are read in pairs, so a last option without a value is ignored, and an unknown name is
  // skipped together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    int v = std::atoi(argv[i + 1]);
    if (a == "--port") port = v;
    // Text that is not a number reads as 0 and is raised to 1 here; a missing or unreadable port
    // stays 0 and is refused below.
    if (a == "--rooms") rooms = std::clamp(v, 1, 1900);
    if (a == "--seconds") seconds = std::clamp(v, 1, 60);
    if (a == "--rate") rate = std::clamp(v, 1, 60);
  }
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "room_load: --port P is needed\n");
    return 2;
  }
  const auto t0 = Clock::now();
  // One deadline for all three waits, counted from the start, so time spent opening connections
  // uses it up too.
  const auto setupDeadline = t0 + std::chrono::seconds(60);
  std::vector<Client> clients(2 * static_cast<size_t>(rooms));
  for (size_t i = 0; i < clients.size(); ++i) {
    clients[i].link = enet::MakeEnetRoomLink();
    // With 1000 rooms, clients 0 to 999 are hosts and 1000 to 1999 are joiners.
    clients[i].host = i < static_cast<size_t>(rooms);
    if (!clients[i].link->Open("127.0.0.1", static_cast<uint16_t>(port))) {
      std::fprintf(stderr, "room_load: cannot open client %zu\n", i);
      return 1;
    }
    room::RoomMessage h;
    h.op = room::Op::Hello;
    h.version = room::kProtocolVersion;
    clients[i].link->Send(h);
  }
  long long delivered = 0, foreign = 0, echoes = 0;
  double rttSum = 0, rttMax = 0;
  // Drains everything waiting on one link. During setup `counting` is false, so game messages are
  // taken off the link but neither counted nor answered.
  auto pump = [&](Client& c, bool counting) {
    room::RoomMessage m;
    while (c.link->Poll(m)) {
      if (m.op == room::Op::Welcome) {
        c.welcomed = true;
      } else if (m.op == room::Op::Joined) {
        // Skips the leading letter of the name given at creation: "r17" gives 17.
        c.room = std::atoi(m.roomName.c_str() + 1);
        c.actor = m.actor;
      } else if (m.op == room::Op::Game && counting) {
        ++delivered;
        // The first value of each game message is its sender's room number. The tests run in this
        // order so that an empty list is never indexed and the type is known before the value is
        // read.
        if (m.game.values.empty() || !std::holds_alternative<int32_t>(m.game.values[0]) ||
            std::get<int32_t>(m.game.values[0]) != c.room)
          ++foreign;
        if (m.game.kind == NetMessage::Kind::Call && m.game.name == "Echo") {
          // The reply copies the call, so the room number and send time come back unchanged; only
          // the name and view id differ.
          room::RoomMessage back = m;
          back.game.name = "EchoBack";
          back.game.viewId = Network::kViewIdsPerActor + 1;
          c.link->Send(back);
        } else if (m.game.kind == NetMessage::Kind::Call && m.game.name == "EchoBack" &&
                   m.game.values.size() == 2) {
          // Both times count from the same t0 in the same process. Sent at 5,000,000 and back at
          // 5,002,500 microseconds gives 2.5 ms, including the wait until each side's link is
          // polled.
          double rtt = (MicrosSince(t0) - std::get<int32_t>(m.game.values[1])) / 1000.0;
          rttSum += rtt;
          rttMax = std::max(rttMax, rtt);
          ++echoes;
        }
      }
    }
  };
  // Hosts create their rooms, then the joiners join at random.
  auto waitAll = [&](auto done) {
    while (Clock::now() < setupDeadline) {
      bool all = true;
      // Every client is pumped on each pass, even after one is found not ready, so no link's
      // messages pile up while others lag.
      for (auto& c : clients) {
        pump(c, false);
        all = all && done(c);
      }
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  if (!waitAll([](const Client& c) { return c.welcomed; })) {
    std::fprintf(stderr, "room_load: not every client was welcomed\n");
    return 1;
  }
  for (int r = 0; r < rooms; ++r) {
    room::RoomMessage m;
    m.op = room::Op::CreateRoom;
    m.roomName = "r" + std::to_string(r);
    clients[static_cast<size_t>(r)].link->Send(m);
  }
  // Joiners pass at once. A host is ready when it holds actor number 1, which the view id of the
  // echo reply relies on.
  if (!waitAll([](const Client& c) { return !c.host || c.actor == 1; })) {
    std::fprintf(stderr, "room_load: not every room was created\n");
    return 1;
  }
  for (size_t i = static_cast<size_t>(rooms); i < clients.size(); ++i) {
    room::RoomMessage m;
    m.op = room::Op::JoinRandom;
    clients[i].link->Send(m);
  }
  if (!waitAll([](const Client& c) { return c.actor != 0; })) {
    std::fprintf(stderr, "room_load: not every joiner found a room\n");
    return 1;
  }
  std::printf("room_load: %d rooms of two set up in %.1f s\n", rooms,
              std::chrono::duration<double>(Clock::now() - t0).count());

  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  // Whole microseconds: rate 10 gives 100000, rate 60 gives 16666.
  const auto tick = std::chrono::microseconds(1000000 / rate);
  auto nextTick = start;
  long long sent = 0;
  while (Clock::now() < end) {
    if (Clock::now() >= nextTick) {
      // Advancing from the planned time, not from now, keeps the average rate: after a slow pass
      // the missed ticks are made up one per pass, with a pump between them.
      nextTick += tick;
      for (auto& c : clients) {
        room::RoomMessage s;
        s.op = room::Op::Game;
        s.game.kind = NetMessage::Kind::State;
        s.game.viewId = c.actor * Network::kViewIdsPerActor + 1;
        s.game.values = {int32_t{c.room}, 1.5f, std::string("12:34")};
        s.game.counts = {0, 3};
        c.link->Send(s);
        ++sent;
        if (c.host) {
          room::RoomMessage e;
          e.op = room::Op::Game;
          e.game.kind = NetMessage::Kind::Call;
          // Addressed by the view id of actor 2, the joiner, by the same formula as the states
          // above.
          e.game.viewId = 2 * Network::kViewIdsPerActor + 1;
          e.game.name = "Echo";
          e.game.values = {int32_t{c.room}, MicrosSince(t0)};
          c.link->Send(e);
          ++sent;
        }
      }
    }
    // Runs on every pass without sleeping, so that polling adds little to the measured round
    // trips.
    for (auto& c : clients) pump(c, true);
  }
  // The real elapsed time, since the last pass can run past `end`. Messages still under way at
  // that point are not counted as delivered.
  double secs = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("room_load: %lld messages sent, %lld delivered in %.1f s: %.0f delivered/s\n", sent,
              delivered, secs, delivered / secs);
  std::printf("room_load: round trip of %lld calls: mean %.2f ms, slowest %.2f ms\n", echoes,
              echoes ? rttSum / static_cast<double>(echoes) : 0.0, rttMax);
  std::printf("room_load: messages that reached another room: %lld\n", foreign);
  for (auto& c : clients) c.link->Close();
  return foreign == 0 ? 0 : 1;
}
