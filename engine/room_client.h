// The room client: a game's side of the room server. It connects with the stored settings,
// creates a named room or joins a random one, leaves and disconnects, sets the room's flags,
// and tells the game what happened through seven callbacks, all run from `Update` on the main
// loop. While in a room it is the network's transport (`Network::SetTransport`): game
// messages go to the other players through the server, stamped by it with their sender.
//
// Links carry the room messages: over ENet to a `randef-room` (engine/enet), or in process to
// a `RoomServer` shared by several engines (`LocalRoomServer`), which can also delay messages,
// drop stream ticks or cut a player, for tests.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/network.h"
#include "engine/room.h"

namespace engine {

class Prefs;

// A connection to a room server that carries whole room messages in order.
class RoomLink {
 public:
  virtual ~RoomLink() = default;
  // Starts connecting; false when it cannot even start (a bad address).
  virtual bool Open(const std::string& host, uint16_t port) = 0;
  virtual void Send(const room::RoomMessage& m) = 0;
  // Services the connection; the next message that arrived, if any.
  virtual bool Poll(room::RoomMessage& out) = 0;
  enum class State { Closed, Connecting, Open, Failed, Lost };
  virtual State state() const = 0;
  virtual void Close() = 0;
};

// The address of the room server: a game's stored settings (prefs "RoomHost", "RoomPort"),
// 127.0.0.1:7777 by default; `--room HOST:PORT` sets them for one run.
struct RoomSettings {
  std::string host = "127.0.0.1";
  uint16_t port = 7777;
  static RoomSettings Load(const Prefs& prefs);
  void Save(Prefs& prefs) const;
  // "HOST:PORT" with a port of 1 to 65535; false (and unchanged) otherwise.
  bool Parse(const std::string& hostPort);
};

class RoomClient {
 public:
  struct Callbacks {
    std::function<void()> connectedToMaster;
    std::function<void(int code, const std::string& message)> joinRandomFailed;
    std::function<void(int code, const std::string& message)> createRoomFailed;
    std::function<void(int actor)> playerEntered;
    std::function<void(int actor)> playerLeft;
    std::function<void()> joinedRoom;
    std::function<void()> createdRoom;
  };

  RoomClient(Network& network, std::unique_ptr<RoomLink> link);
  ~RoomClient();
  Callbacks callbacks;
  // Where the client writes what it refused or lost (the engine's error log, in a game).
  std::function<void(const std::string&)> log;

  // Connects to the server; `connectedToMaster` follows. A connection that fails counts as a
  // failed room creation (`createRoomFailed`); one lost in a room, as the others leaving.
  bool Connect(const RoomSettings& settings);
  void JoinRandomRoom();
  void CreateRoom(const std::string& name, bool open = true, bool visible = true);
  void LeaveRoom();
  void Disconnect();
  void SetOpen(bool open);
  void SetVisible(bool visible);

  bool connected() const { return welcomed_; }
  // Connecting to the server or connected to it.
  bool active() const;
  bool inRoom() const { return actor_ != 0; }
  int playerCount() const { return static_cast<int>(actors_.size()); }
  int localActor() const { return actor_; }
  int masterActor() const { return master_; }
  bool isMasterClient() const { return actor_ != 0 && actor_ == master_; }
  // The player id the server gave: the hash code that names a room this player creates.
  int32_t hashCode() const { return playerId_; }
  const std::vector<int32_t>& actors() const { return actors_; }
  bool open() const { return open_; }
  bool visible() const { return visible_; }

  // Main loop: takes what arrived and runs the callbacks, in arrival order.
  void Update();

 private:
  class RoomTransport;
  void Handle(room::RoomMessage& m);
  void EndRoom();
  void SendFlags();
  void Log(const std::string& line);

  Network& network_;
  std::unique_ptr<RoomLink> link_;
  std::shared_ptr<std::deque<NetMessage>> inbox_ = std::make_shared<std::deque<NetMessage>>();
  bool welcomed_ = false;
  bool failPending_ = false;
  int32_t playerId_ = 0;
  int actor_ = 0;
  int master_ = 0;
  std::vector<int32_t> actors_;
  bool open_ = true;
  bool visible_ = true;
};

// A room server in the same process, for engines joined in one test or run. Messages sent in
// a frame arrive at the receiver's next Poll, unless held back by the faults below.
class LocalRoomServer {
 public:
  LocalRoomServer();
  std::unique_ptr<RoomLink> MakeLink();
  room::RoomServer& server() { return server_; }

  // Faults, for tests; a peer is a link's number, given from 1 in the order links open.
  // Messages to `peer` wait `updates` more updates of its client (order kept).
  void Delay(int peer, int updates);
  // Stream ticks (game states) to `peer` are dropped while set.
  void DropStates(int peer, bool drop);
  // The connection of `peer` goes at once: the server sees it leave, its link is Lost.
  void Cut(int peer);

 private:
  class Link;
  friend class Link;
  void Pump();
  struct PeerQueue {
    std::deque<room::RoomMessage> queue;
    int delay = 0;
    bool dropStates = false;
    bool cut = false;
  };
  room::RoomServer server_;
  std::map<int, PeerQueue> peers_;
};

}  // namespace engine
