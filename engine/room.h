// The room server's logic, free of sockets: the messages between a game and the room server,
// their byte form, and the rooms themselves. The server executable feeds it the bytes each
// peer sends and writes back what it answers; tests and the in-process transport drive it
// directly.
//
// A peer first says Hello with the protocol version; the server answers Welcome with the
// player id (the hash code that names a room the player creates). Then it creates a named
// room or joins a random open, visible one with a free place. Rooms hold two players at most;
// actor numbers start at 1 and are never reused in a room; the master client is the lowest
// actor present. Game messages (creation, destruction, calls, states) go to every other
// player of the room in the order they came, stamped with their sender. The server keeps the
// room's live networked creations and replays them, in order, to a player who joins later;
// a destruction by the owner ends that. Destruction and states are taken only from the owner
// of the view (the actor whose id range holds it); a creation only with ids from the sender's
// own range. When a player leaves (or its connection goes) the others are told, and get a
// destruction of each object the leaver still owned.
//
// Everything that arrives is checked: the byte form (sizes, string lengths, kinds, nothing
// left over) by Decode, the rest by the room logic. A bad message is refused and logged,
// never forwarded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network.h"

namespace engine::room {

constexpr uint32_t kProtocolVersion = 1;
constexpr int kMaxPlayers = 2;
constexpr size_t kMaxRoomNameBytes = 64;
// Live creations kept for replay in one room, and rooms on one server.
constexpr size_t kMaxReplayed = 4096;
constexpr size_t kMaxRooms = 100000;
// The byte form of one message is never longer.
constexpr size_t kMaxMessageBytes = 512 * 1024;

enum class Op : uint8_t {
  // From a game.
  Hello = 1,       // version
  CreateRoom = 2,  // roomName, open, visible
  JoinRandom = 3,
  Leave = 4,
  SetFlags = 5,  // open, visible (the master client only)
  Game = 6,      // game
  // From the server.
  Welcome = 32,           // playerId
  Created = 33,           // roomName
  CreateFailed = 34,      // code, text
  Joined = 35,            // roomName, actor (the local one), actors, master
  JoinRandomFailed = 36,  // code, text
  PlayerEntered = 37,     // actor, actors, master
  PlayerLeft = 38,        // actor, actors, master
  Left = 39,
  Refused = 40,  // code, text: a message of this peer was refused
};

// Failure codes of CreateFailed, JoinRandomFailed and Refused.
enum Code : int32_t {
  kNoRoom = 1,
  kNameTaken = 2,
  kBadName = 3,
  kInRoom = 4,
  kNotInRoom = 5,
  kNotMaster = 6,
  kNotOwner = 7,
  kBadMessage = 8,
  kNoHello = 9,
  kBadVersion = 10,
  kFull = 11,
};

struct RoomMessage {
  Op op = Op::Hello;
  uint32_t version = 0;
  int32_t playerId = 0;
  std::string roomName;
  bool open = true;
  bool visible = true;
  int32_t actor = 0;
  int32_t master = 0;
  std::vector<int32_t> actors;
  int32_t code = 0;
  std::string text;
  NetMessage game;
};

// The byte form. Decode refuses (false, with the reason) anything that Encode would not
// write or that breaks a bound: an unknown op or kind, a string or list over its limit, bytes
// left over or missing.
std::string Encode(const RoomMessage& m);
bool Decode(std::string_view bytes, RoomMessage& out, std::string& why);

class RoomServer {
 public:
  struct Outgoing {
    int peer = 0;
    RoomMessage message;
  };
  using Log = std::function<void(const std::string&)>;

  explicit RoomServer(Log log = {}) : log_(std::move(log)) {}

  // A new connection; returns its peer number (from 1).
  int Connect();
  // The bytes of one message from `peer`; decoded, checked and handled.
  void Receive(int peer, std::string_view bytes);
  void Handle(int peer, const RoomMessage& m);
  // The connection went: as a Leave, then the peer is forgotten.
  void Disconnect(int peer);
  // What to send since the last call, in order.
  std::vector<Outgoing> TakeOutbox();
  // Peers to cut (a wrong protocol version), since the last call.
  std::vector<int> TakeClosing();

  size_t roomCount() const { return rooms_.size(); }
  size_t peerCount() const { return peers_.size(); }
  size_t refusedCount() const { return refused_; }

 private:
  struct Room {
    std::string name;
    bool open = true;
    bool visible = true;
    int nextActor = 1;
    std::map<int, int> actors;  // actor -> peer
    std::vector<NetMessage> replay;
  };
  struct Peer {
    bool welcomed = false;
    int32_t playerId = 0;
    std::string room;  // empty: in no room
    int actor = 0;
  };

  void Send(int peer, RoomMessage m);
  void Refuse(int peer, int32_t code, const std::string& why);
  void Fail(int peer, Op op, int32_t code, const std::string& why);
  void Enter(int peer, Room& room);
  void LeaveRoom(int peer);
  void HandleGame(int peer, Peer& p, Room& room, NetMessage m);
  static std::vector<int32_t> Actors(const Room& r);
  static int32_t Master(const Room& r);

  Log log_;
  std::map<int, Peer> peers_;
  std::map<std::string, Room> rooms_;   // by name
  std::vector<std::string> roomOrder_;  // names in creation order: a random join takes the oldest
  std::vector<Outgoing> outbox_;
  std::vector<int> closing_;
  int nextPeer_ = 1;
  int32_t nextPlayerId_ = 1;
  size_t refused_ = 0;
};

}  // namespace engine::room
