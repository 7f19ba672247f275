/*
 * Runs a game's side of the room protocol over a RoomLink, and supplies a link that talks to a
 * server in the same process. Requests go out at once, while answers wait in the link until Update
 * polls them, passes them to Handle and runs the callbacks. A nonzero actor_ marks being in a
 * room; for that time a RoomTransport is installed in the network and shares inbox_ with the
 * client. Connect has to come before the requests, because it opens the link and sends the Hello.
 */
#include "engine/room_client.h"

#include <algorithm>
#include <charconv>

#include "engine/prefs.h"

namespace engine {

using room::Op;
using room::RoomMessage;

// ---- settings ----

RoomSettings RoomSettings::Load(const Prefs& prefs) {
  RoomSettings s;
  std::string host = prefs.GetString("RoomHost", s.host);
  int port = prefs.GetInt("RoomPort", s.port);
  // Host and port are judged separately, so a bad value falls back alone: a stored port of 70000
  // leaves 7777 but still takes a good host.
  if (!host.empty() && host.size() <= 253) s.host = host;
  if (port >= 1 && port <= 65535) s.port = static_cast<uint16_t>(port);
  return s;
}

void RoomSettings::Save(Prefs& prefs) const {
  prefs.SetString("RoomHost", host);
  prefs.SetInt("RoomPort", port);
}

bool RoomSettings::Parse(const std::string& hostPort) {
  // The last colon splits the text, so "a:b:80" gives host "a:b" and port 80.
  size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon > 253) return false;
  std::string_view digits(hostPort.data() + colon + 1, hostPort.size() - colon - 1);
  int port = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // from_chars stops at the first character that is no digit, so "80x" is caught by the end check;
  // an overflowing number sets ec. Nothing is assigned until every check has passed.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port < 1 ||
      port > 65535)
    return false;
  host = hostPort.substr(0, colon);
  this->port = static_cast<uint16_t>(port);
  return true;
}

// ---- the client ----

// The network's transport while in a room: game messages through the link.
class RoomClient::RoomTransport final : public Transport {
 public:
  explicit RoomTransport(RoomClient& c) : client_(c), inbox_(c.inbox_) {}
  void Send(const NetMessage& m) override {
    RoomMessage r;
    r.op = Op::Game;
    r.game = m;
    // The stamp goes on the copy, since the network's own message is const.
    r.game.sender = client_.actor_;
    client_.link_->Send(r);
  }
  // Reads only what Handle has already queued; it never polls the link, so new game messages
  // appear after the client's Update.
  bool Receive(NetMessage& out) override {
    if (inbox_->empty()) return false;
    out = std::move(inbox_->front());
    inbox_->pop_front();
    return true;
  }
  int localActor() const override { return client_.actor_; }
  bool isMasterClient() const override { return client_.isMasterClient(); }
  int playerCount() const override { return client_.playerCount(); }
  int masterActor() const override { return client_.masterActor(); }

 private:
  RoomClient& client_;
  std::shared_ptr<std::deque<NetMessage>> inbox_;
};

RoomClient::RoomClient(Network& network, std::unique_ptr<RoomLink> link)
    : network_(network), link_(std::move(link)) {}

RoomClient::~RoomClient() {
  // The transport refers back to this client, so it is taken out of the network before the members
  // go. The network must therefore outlive a client that is in a room.
  EndRoom();
  if (link_) link_->Close();
}

void RoomClient::Log(const std::string& line) {
  if (log) log(line);
}

bool RoomClient::Connect(const RoomSettings& settings) {
  if (link_->state() == RoomLink::State::Connecting || link_->state() == RoomLink::State::Open)
    return true;
  welcomed_ = false;
  if (!link_->Open(settings.host, settings.port)) {
    Log("room: cannot connect to " + settings.host + ":" + std::to_string(settings.port));
    // Only noted here: the failure callback then runs from the next Update, not inside the
    // caller's Connect.
    failPending_ = true;
    return false;
  }
  RoomMessage h;
  h.op = Op::Hello;
  h.version = room::kProtocolVersion;
  link_->Send(h);
  return true;
}

bool RoomClient::active() const {
  const RoomLink::State s = link_ ? link_->state() : RoomLink::State::Closed;
  return s == RoomLink::State::Connecting || s == RoomLink::State::Open;
}

void RoomClient::JoinRandomRoom() {
  RoomMessage m;
  m.op = Op::JoinRandom;
  link_->Send(m);
}

void RoomClient::CreateRoom(const std::string& name, bool open, bool visible) {
  RoomMessage m;
  m.op = Op::CreateRoom;
  m.roomName = name;
  m.open = open;
  m.visible = visible;
  link_->Send(m);
}

void RoomClient::LeaveRoom() {
  if (!inRoom()) return;
  RoomMessage m;
  m.op = Op::Leave;
  link_->Send(m);
  // The room ends locally without waiting for the server's Left. News and game messages still on
  // their way are dropped by the inRoom checks in Handle, and the late Left finds nothing to end.
  EndRoom();
}

void RoomClient::Disconnect() {
  EndRoom();
  link_->Close();
  welcomed_ = false;
}

void RoomClient::SetOpen(bool open) {
  open_ = open;
  SendFlags();
}

void RoomClient::SetVisible(bool visible) {
  visible_ = visible;
  SendFlags();
}

// One message carries both flags, so changing one also sends the current value of the other.
void RoomClient::SendFlags() {
  RoomMessage m;
  m.op = Op::SetFlags;
  m.open = open_;
  m.visible = visible_;
  link_->Send(m);
}

void RoomClient::EndRoom() {
  // Makes repeated calls harmless, and leaves alone a transport that this client did not install.
  if (actor_ == 0) return;
  actor_ = 0;
  master_ = 0;
  actors_.clear();
  inbox_->clear();
  network_.SetTransport(nullptr);
}

// The actors of a message from the server: at most two, each from 1 up, no repeats, the
// local one among them.
static bool ActorsFit(const RoomMessage& m, int local) {
  if (m.actors.empty() || m.actors.size() > static_cast<size_t>(room::kMaxPlayers)) return false;
  // Sorting a copy puts repeats side by side and keeps the server's order in the message. With
  // local actor 2 and master 1, {2, 1} passes, while {2, 2} and {1} fail.
  std::vector<int32_t> a = m.actors;
  std::sort(a.begin(), a.end());
  if (std::adjacent_find(a.begin(), a.end()) != a.end()) return false;
  for (int32_t x : a)
    if (x < 1 || x > Network::kMaxActor) return false;
  return std::find(a.begin(), a.end(), local) != a.end() &&
         std::find(a.begin(), a.end(), m.master) != a.end();
}

void RoomClient::Update() {
  RoomMessage m;
  while (link_ && link_->Poll(m)) Handle(m);
  // Read after the queue is drained, because Poll itself can change the state and messages that
  // came before a loss should still be handled.
  RoomLink::State s = link_ ? link_->state() : RoomLink::State::Closed;
  if (failPending_ || (!welcomed_ && s == RoomLink::State::Failed)) {
    // Cleared before the callback, so that a Connect made from inside it can record a new failure.
    failPending_ = false;
    link_->Close();
    Log("room: the connection to the room server failed");
    if (callbacks.createRoomFailed) callbacks.createRoomFailed(0, "connection failed");
    return;
  }
  if (s == RoomLink::State::Lost || (welcomed_ && s == RoomLink::State::Failed)) {
    link_->Close();
    welcomed_ = false;
    Log("room: the connection to the room server was lost");
    // Copied first, since a playerLeft callback may call LeaveRoom, which empties actors_. With
    // actor_ 1 and actors_ {1, 2}, this reports 2 as gone; outside a room the list is empty.
    std::vector<int32_t> others;
    for (int32_t a : actors_)
      if (a != actor_) others.push_back(a);
    // Lost in a room with another player: as if every other player left, with the room as
    // it was. Lost before anyone else came (matching, or alone in a room): as a room that
    // could not be made, since no game can start on it.
    for (int32_t a : others)
      if (callbacks.playerLeft) callbacks.playerLeft(a);
    EndRoom();
    if (others.empty() && callbacks.createRoomFailed)
      callbacks.createRoomFailed(0, "connection lost");
  }
}

// In this switch, return means the message was dealt with or quietly ignored, and break means it
// was refused and reaches the log line at the end.
void RoomClient::Handle(RoomMessage& m) {
  switch (m.op) {
    case Op::Welcome:
      if (welcomed_) break;
      welcomed_ = true;
      playerId_ = m.playerId;
      if (callbacks.connectedToMaster) callbacks.connectedToMaster();
      return;
    case Op::Created:
      if (callbacks.createdRoom) callbacks.createdRoom();
      return;
    case Op::CreateFailed:
      if (callbacks.createRoomFailed) callbacks.createRoomFailed(m.code, m.text);
      return;
    case Op::JoinRandomFailed:
      if (callbacks.joinRandomFailed) callbacks.joinRandomFailed(m.code, m.text);
      return;
    case Op::Joined:
      // ActorsFit turns down actor 0, which keeps zero free to mean "in no room".
      if (inRoom() || !ActorsFit(m, m.actor)) break;
      actor_ = m.actor;
      master_ = m.master;
      actors_ = m.actors;
      open_ = visible_ = true;
      inbox_->clear();
      // Installed before joinedRoom runs, so the callback can already send through the network.
      network_.SetTransport(std::make_unique<RoomTransport>(*this));
      if (callbacks.joinedRoom) callbacks.joinedRoom();
      return;
    case Op::PlayerEntered:
    case Op::PlayerLeft: {
      if (!inRoom()) return;  // news of a room this player has left
      bool entered = m.op == Op::PlayerEntered;
      bool listed = std::find(m.actors.begin(), m.actors.end(), m.actor) != m.actors.end();
      // The list must agree with the news: an actor who entered is in it, one who left is not.
      // Actor 2 leaving {1, 2} must come with {1}.
      if (!ActorsFit(m, actor_) || m.actor == actor_ || listed != entered) break;
      // Updated before the callbacks, so playerCount already shows the new total inside them; on a
      // lost connection the old list stays until they have run.
      actors_ = m.actors;
      master_ = m.master;
      if (entered && callbacks.playerEntered) callbacks.playerEntered(m.actor);
      if (!entered && callbacks.playerLeft) callbacks.playerLeft(m.actor);
      return;
    }
    case Op::Left:
      EndRoom();
      return;
    case Op::Refused:
      Log("room: the server refused a message: " + m.text);
      return;
    case Op::Game:
      if (!inRoom()) return;  // in flight when this player left
      if (m.game.sender == actor_ ||
          std::find(actors_.begin(), actors_.end(), m.game.sender) == actors_.end())
        break;
      inbox_->push_back(std::move(m.game));
      return;
    default:
      break;
  }
  Log(std::string("room: refused a message of type ") + std::to_string(static_cast<int>(m.op)) +
      " from the server");
}

// ---- the in-process server ----

class LocalRoomServer::Link final : public RoomLink {
 public:
  explicit Link(LocalRoomServer& s) : server_(s) {}
  ~Link() override { Close(); }
  bool Open(const std::string&, uint16_t) override {
    // Reopening drops the former peer first; each opening then gets a new peer number and an empty
    // queue.
    Close();
    peer_ = server_.server_.Connect();
    server_.peers_[peer_] = {};
    state_ = State::Open;
    return true;
  }
  void Send(const RoomMessage& m) override {
    if (state_ != State::Open) return;
    server_.server_.Receive(peer_, room::Encode(m));
    // Moves the answers into the queues of their receivers, who see them only when they poll.
    server_.Pump();
  }
  bool Poll(RoomMessage& out) override {
    if (state_ != State::Open) return false;
    server_.Pump();
    auto it = server_.peers_.find(peer_);
    if (it == server_.peers_.end()) return false;
    PeerQueue& q = it->second;
    // Tested before the queue, so nothing is delivered after a cut.
    if (q.cut) {
      state_ = State::Lost;
      return false;
    }
    // Update stops polling at the first false, so each update uses up one count: a delay of 2
    // keeps two updates empty and the third gets everything in order.
    if (q.delay > 0) {
      --q.delay;
      return false;
    }
    if (q.queue.empty()) return false;
    out = std::move(q.queue.front());
    q.queue.pop_front();
    return true;
  }
  State state() const override { return state_; }
  void Close() override {
    if (state_ == State::Closed) return;
    if (peer_) {
      // The server hears of the leaving first, Pump passes the news to the other peers, and only
      // then does this queue go. A Lost link comes through here too, which removes its cut entry.
      server_.server_.Disconnect(peer_);
      server_.Pump();
      server_.peers_.erase(peer_);
    }
    peer_ = 0;
    state_ = State::Closed;
  }
  int peer() const { return peer_; }

 private:
  LocalRoomServer& server_;
  int peer_ = 0;
  State state_ = State::Closed;
};

LocalRoomServer::LocalRoomServer() = default;

std::unique_ptr<RoomLink> LocalRoomServer::MakeLink() {
  return std::make_unique<Link>(*this);
}

void LocalRoomServer::Pump() {
  for (auto& o : server_.TakeOutbox()) {
    auto it = peers_.find(o.peer);
    if (it == peers_.end() || it->second.cut) continue;
    if (it->second.dropStates && o.message.op == Op::Game &&
        o.message.game.kind == NetMessage::Kind::State)
      continue;
    // Through the byte form, as over a socket.
    RoomMessage back;
    std::string why;
    if (room::Decode(room::Encode(o.message), back, why))
      it->second.queue.push_back(std::move(back));
  }
  // Handled after the outbox, so whatever this Disconnect adds to it waits for the next Pump.
  for (int p : server_.TakeClosing()) {
    server_.Disconnect(p);
    if (auto it = peers_.find(p); it != peers_.end()) it->second.cut = true;
  }
}

void LocalRoomServer::Delay(int peer, int updates) {
  if (auto it = peers_.find(peer); it != peers_.end()) it->second.delay = updates;
}

void LocalRoomServer::DropStates(int peer, bool drop) {
  if (auto it = peers_.find(peer); it != peers_.end()) it->second.dropStates = drop;
}

void LocalRoomServer::Cut(int peer) {
  auto it = peers_.find(peer);
  if (it == peers_.end() || it->second.cut) return;
  // Set before Disconnect and Pump, so that Pump skips this peer. The entry itself stays, because
  // the link learns of the cut from it at its next Poll.
  it->second.cut = true;
  it->second.queue.clear();
  server_.Disconnect(peer);
  Pump();
}

}  // namespace engine
