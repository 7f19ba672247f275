/*
 * Encodes and decodes room messages and runs the rooms of a server without touching a socket.
 * Receive decodes a peer's bytes and hands the message to Handle, which changes the shared tables
 * of peers and rooms and queues replies in an outbox; the caller collects these with TakeOutbox,
 * and the peers to close with TakeClosing. A peer has to say hello before its other messages are
 * accepted. A room keeps its live creations, which Enter replays to a newcomer and LeaveRoom turns
 * into destructions when their owner goes.
 */
#include "engine/room.h"

#include <algorithm>
#include <cstring>

namespace engine::room {

namespace {

// ---- the byte form: little-endian, strings and lists with a 32-bit count ----

class Writer {
 public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U32(uint32_t v) {
    // Shifting out the lowest byte first makes the form the same on machines of either byte order:
    // 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  void Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    out_ += s;
  }
  void Val(const Value& v) {
    // The tag is the index of the alternative in Value, and Reader::Val switches on the same
    // numbers. Reordering the alternatives changes the byte form and breaks that switch.
    U8(static_cast<uint8_t>(v.index()));
    std::visit(
        [this](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, int32_t>) {
            I32(x);
          } else if constexpr (std::is_same_v<T, float>) {
            F32(x);
          } else if constexpr (std::is_same_v<T, bool>) {
            U8(x ? 1 : 0);
          } else if constexpr (std::is_same_v<T, std::string>) {
            Str(x);
          } else if constexpr (std::is_same_v<T, Vec2>) {
            F32(x.x), F32(x.y);
          } else if constexpr (std::is_same_v<T, Vec3>) {
            F32(x.x), F32(x.y), F32(x.z);
          } else if constexpr (std::is_same_v<T, Quat>) {
            F32(x.x), F32(x.y), F32(x.z), F32(x.w);
          } else if constexpr (std::is_same_v<T, Color>) {
            F32(x.r), F32(x.g), F32(x.b), F32(x.a);
          } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
            U32(static_cast<uint32_t>(x.size()));
            for (int32_t i : x) I32(i);
          } else {
            U32(static_cast<uint32_t>(x.size()));
            for (float f : x) F32(f);
          }
        },
        v);
  }
  // Moves the buffer out, so it is the last call on a writer.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads what Writer wrote, with a failure that sticks: after the first one each read gives zero or
// empty and moves nothing. Callers can therefore read a whole row of fields and test ok() once at
// the end. It only views the bytes, which must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  bool AtEnd() const { return pos_ == in_.size(); }
  void Fail(std::string why) {
    // Only the first reason is kept; later failures usually follow from it.
    if (ok_) why_ = std::move(why);
    ok_ = false;
  }
  uint8_t U8() {
    if (!Need(1)) return 0;
    return static_cast<uint8_t>(in_[pos_++]);
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_++])) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    uint32_t bits = U32();
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  bool Bool() {
    uint8_t b = U8();
    if (b > 1) Fail("a flag of value " + std::to_string(b));
    return b == 1;
  }
  std::string Str(size_t limit) {
    uint32_t n = U32();
    if (!ok_) return {};
    if (n > limit) {
      Fail("a string of " + std::to_string(n) + " bytes (at most " + std::to_string(limit) + ")");
      return {};
    }
    if (!Need(n)) return {};
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // A list count, each element at least `elementBytes` long, within `limit`.
  size_t Count(size_t limit, size_t elementBytes) {
    uint32_t n = U32();
    if (!ok_) return 0;
    // Checking the count against the bytes that remain comes before the caller allocates: a count
    // of 1000 four-byte elements with 100 bytes left fails here. The product is taken in 64 bits
    // so that a large count cannot wrap round to a small one.
    if (n > limit || static_cast<uint64_t>(n) * elementBytes > in_.size() - pos_) {
      Fail("a list of " + std::to_string(n) + " elements");
      return 0;
    }
    return n;
  }
  Value Val() {
    uint8_t tag = U8();
    switch (tag) {
      case 0:
        return I32();
      case 1:
        return F32();
      case 2:
        return Bool();
      case 3:
        return Str(Network::kMaxStringBytes);
      case 4: {
        Vec2 v;
        v.x = F32(), v.y = F32();
        return v;
      }
      case 5: {
        Vec3 v;
        v.x = F32(), v.y = F32(), v.z = F32();
        return v;
      }
      case 6: {
        Quat q;
        q.x = F32(), q.y = F32(), q.z = F32(), q.w = F32();
        return q;
      }
      case 7: {
        Color c;
        c.r = F32(), c.g = F32(), c.b = F32(), c.a = F32();
        return c;
      }
      case 8: {
        // A failed count gives 0, so the list is empty and the loop does not run.
        std::vector<int32_t> a(Count(Network::kMaxValues, 4));
        for (auto& i : a) i = I32();
        return a;
      }
      case 9: {
        std::vector<float> a(Count(Network::kMaxValues, 4));
        for (auto& f : a) f = F32();
        return a;
      }
      default:
        Fail("a value of unknown type " + std::to_string(tag));
        // Only a placeholder, an int of 0; the reader has already failed, so Decode rejects the
        // message.
        return 0;
    }
  }

 private:
  bool Need(size_t n) {
    if (!ok_) return false;
    // pos_ never passes the end, so the subtraction cannot wrap. Comparing with what is left also
    // avoids overflow in pos_ + n.
    if (in_.size() - pos_ < n) {
      Fail("the message ends early");
      return false;
    }
    return true;
  }
  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
  std::string why_;
};

// The field order here is the format; ReadGame has to read the same fields in the same order.
void WriteGame(Writer& w, const NetMessage& g) {
  w.U8(static_cast<uint8_t>(g.kind));
  w.I32(g.sender);
  w.I32(g.viewId);
  w.Str(g.name);
  w.F32(g.position.x), w.F32(g.position.y), w.F32(g.position.z);
  w.F32(g.rotation.x), w.F32(g.rotation.y), w.F32(g.rotation.z), w.F32(g.rotation.w);
  w.U32(static_cast<uint32_t>(g.values.size()));
  for (const Value& v : g.values) w.Val(v);
  w.U32(static_cast<uint32_t>(g.counts.size()));
  for (int c : g.counts) w.I32(c);
}

void ReadGame(Reader& r, NetMessage& g) {
  uint8_t kind = r.U8();
  // The range is tested on the raw byte, before it becomes an enum. Reading goes on after a
  // failure, which is harmless because the reader then returns zeros.
  if (kind > static_cast<uint8_t>(NetMessage::Kind::State))
    r.Fail("a game message of kind " + std::to_string(kind));
  g.kind = static_cast<NetMessage::Kind>(kind);
  g.sender = r.I32();
  g.viewId = r.I32();
  g.name = r.Str(Network::kMaxNameBytes);
  g.position.x = r.F32(), g.position.y = r.F32(), g.position.z = r.F32();
  g.rotation.x = r.F32(), g.rotation.y = r.F32(), g.rotation.z = r.F32(), g.rotation.w = r.F32();
  // One byte is the least a value can take, its tag, so this bounds the count only loosely; the
  // totals below do the finer check.
  size_t n = r.Count(Network::kMaxValues, 1);
  size_t units = 0, stringBytes = 0;
  for (size_t i = 0; i < n && r.ok(); ++i) {
    g.values.push_back(r.Val());
    const Value& v = g.values.back();
    // A value costs one unit and a list one more per element, so an int list of 3 costs 4. This
    // stops many lists, each within its own limit, from adding up to far more than kMaxValues.
    units += 1;
    if (auto* a = std::get_if<std::vector<int32_t>>(&v)) units += a->size();
    if (auto* a = std::get_if<std::vector<float>>(&v)) units += a->size();
    if (auto* s = std::get_if<std::string>(&v)) stringBytes += s->size();
  }
  if (units > Network::kMaxValues)
    r.Fail("more than " + std::to_string(Network::kMaxValues) + " values");
  if (stringBytes > Network::kMaxTotalStringBytes)
    r.Fail(std::to_string(stringBytes) + " bytes of strings");
  size_t c = r.Count(Network::kMaxValues, 4);
  for (size_t i = 0; i < c && r.ok(); ++i) {
    int32_t k = r.I32();
    if (k < 0) r.Fail("a negative value count");
    g.counts.push_back(k);
  }
}

void WriteActors(Writer& w, const std::vector<int32_t>& a) {
  w.U32(static_cast<uint32_t>(a.size()));
  for (int32_t x : a) w.I32(x);
}

std::vector<int32_t> ReadActors(Reader& r) {
  std::vector<int32_t> a(r.Count(kMaxPlayers, 4));
  for (auto& x : a) x = r.I32();
  return a;
}

bool KnownOp(uint8_t op) {
  // Known types lie in two ranges, what a game sends and what the server sends, and numbers
  // between them are refused. A new type has to fall inside one of the ranges to be decoded.
  return (op >= static_cast<uint8_t>(Op::Hello) && op <= static_cast<uint8_t>(Op::Game)) ||
         (op >= static_cast<uint8_t>(Op::Welcome) && op <= static_cast<uint8_t>(Op::Refused));
}

// The actor whose id range holds a networked view id; 0 for an id of no actor.
int OwnerOf(int viewId) {
  // With N ids per actor, actor 2 owns 2N + 1 to 3N - 1. Multiples of N belong to nobody, and ids
  // from 1 to N - 1 give 0 by the division below.
  if (viewId <= 0 || viewId % Network::kViewIdsPerActor == 0) return 0;
  return viewId / Network::kViewIdsPerActor;
}

const char* OpName(Op op) {
  switch (op) {
    case Op::Hello:
      return "hello";
    case Op::CreateRoom:
      return "room creation";
    case Op::JoinRandom:
      return "random join";
    case Op::Leave:
      return "leave";
    case Op::SetFlags:
      return "room flags";
    case Op::Game:
      return "game message";
    default:
      return "server message";
  }
}

}  // namespace

// Writes the type byte and then only the fields that type uses; Decode mirrors it case by case, so
// a change to one needs the same change in the other. Size limits are not applied here but in
// Decode.
std::string Encode(const RoomMessage& m) {
  Writer w;
  w.U8(static_cast<uint8_t>(m.op));
  switch (m.op) {
    case Op::Hello:
      w.U32(m.version);
      break;
    case Op::CreateRoom:
      w.Str(m.roomName), w.U8(m.open ? 1 : 0), w.U8(m.visible ? 1 : 0);
      break;
    case Op::JoinRandom:
    case Op::Leave:
    case Op::Left:
      break;
    case Op::SetFlags:
      w.U8(m.open ? 1 : 0), w.U8(m.visible ? 1 : 0);
      break;
    case Op::Game:
      WriteGame(w, m.game);
      break;
    case Op::Welcome:
      w.I32(m.playerId);
      break;
    case Op::Created:
      w.Str(m.roomName);
      break;
    case Op::CreateFailed:
    case Op::JoinRandomFailed:
    case Op::Refused:
      w.I32(m.code), w.Str(m.text);
      break;
    case Op::Joined:
      w.Str(m.roomName), w.I32(m.actor), WriteActors(w, m.actors), w.I32(m.master);
      break;
    case Op::PlayerEntered:
    case Op::PlayerLeft:
      w.I32(m.actor), WriteActors(w, m.actors), w.I32(m.master);
      break;
  }
  return w.Take();
}

// Starts from a fresh message, so no field of an earlier one survives in `out`. On failure `out`
// may be partly filled and only `why` is of use.
bool Decode(std::string_view bytes, RoomMessage& out, std::string& why) {
  out = RoomMessage{};
  if (bytes.size() > kMaxMessageBytes) {
    why = "a message of " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  Reader r(bytes);
  uint8_t op = r.U8();
  // Testing ok() first lets an empty message be reported as ending early, not as unknown type 0.
  if (r.ok() && !KnownOp(op)) {
    why = "unknown message type " + std::to_string(op);
    return false;
  }
  out.op = static_cast<Op>(op);
  switch (out.op) {
    case Op::Hello:
      out.version = r.U32();
      break;
    case Op::CreateRoom:
      // The comma operator evaluates from left to right, so the fields are read in the order they
      // were written.
      out.roomName = r.Str(kMaxRoomNameBytes), out.open = r.Bool(), out.visible = r.Bool();
      break;
    case Op::JoinRandom:
    case Op::Leave:
    case Op::Left:
      break;
    case Op::SetFlags:
      out.open = r.Bool(), out.visible = r.Bool();
      break;
    case Op::Game:
      ReadGame(r, out.game);
      break;
    case Op::Welcome:
      out.playerId = r.I32();
      break;
    case Op::Created:
      out.roomName = r.Str(kMaxRoomNameBytes);
      break;
    case Op::CreateFailed:
    case Op::JoinRandomFailed:
    case Op::Refused:
      out.code = r.I32(), out.text = r.Str(Network::kMaxStringBytes);
      break;
    case Op::Joined:
      out.roomName = r.Str(kMaxRoomNameBytes), out.actor = r.I32(), out.actors = ReadActors(r),
      out.master = r.I32();
      break;
    case Op::PlayerEntered:
    case Op::PlayerLeft:
      out.actor = r.I32(), out.actors = ReadActors(r), out.master = r.I32();
      break;
  }
  // A message has to be used up exactly; extra bytes mean the two sides disagree about the format.
  if (r.ok() && !r.AtEnd()) r.Fail("bytes left over");
  if (!r.ok()) {
    why = r.why();
    return false;
  }
  return true;
}

// ---- the rooms ----

int RoomServer::Connect() {
  // The new peer is not welcomed yet; until its hello Handle refuses everything else. The id is
  // what the caller passes to Receive and Disconnect.
  int id = nextPeer_++;
  peers_[id] = Peer{};
  return id;
}

void RoomServer::Send(int peer, RoomMessage m) {
  outbox_.push_back({peer, std::move(m)});
}

// Answers a message that breaks the protocol or the rules of a room, and counts it in refused_.
// The peer stays connected unless the caller of this method also puts it in closing_.
void RoomServer::Refuse(int peer, int32_t code, const std::string& why) {
  ++refused_;
  if (log_) log_("peer " + std::to_string(peer) + ": refused: " + why);
  RoomMessage m;
  m.op = Op::Refused;
  m.code = code;
  m.text = why;
  Send(peer, std::move(m));
}

void RoomServer::Fail(int peer, Op op, int32_t code, const std::string& why) {
  if (log_) log_("peer " + std::to_string(peer) + ": " + OpName(op) + " failed: " + why);
  RoomMessage m;
  // Only room creation and random join have a failure reply of their own, so this is called for
  // those two. Unlike Refuse it does not raise refused_, as a taken name or a lack of rooms is an
  // ordinary outcome.
  m.op = op == Op::CreateRoom ? Op::CreateFailed : Op::JoinRandomFailed;
  m.code = code;
  m.text = why;
  Send(peer, std::move(m));
}

std::vector<int32_t> RoomServer::Actors(const Room& r) {
  std::vector<int32_t> a;
  for (const auto& [actor, peer] : r.actors) a.push_back(actor);
  return a;
}

int32_t RoomServer::Master(const Room& r) {
  // The master is not stored but is the first actor in the room's map, so once a leaving master is
  // erased the next first actor holds the role. An empty room gives 0.
  return r.actors.empty() ? 0 : r.actors.begin()->first;
}

void RoomServer::Receive(int peer, std::string_view bytes) {
  // Bytes from a peer that was already disconnected are dropped without a reply.
  if (!peers_.count(peer)) return;
  RoomMessage m;
  std::string why;
  if (!Decode(bytes, m, why)) {
    Refuse(peer, kBadMessage, why);
    return;
  }
  Handle(peer, m);
}

void RoomServer::Handle(int peer, const RoomMessage& m) {
  auto pit = peers_.find(peer);
  if (pit == peers_.end()) return;
  Peer& p = pit->second;
  // The hello is handled before the welcome test because it is the one message a new peer may
  // send.
  if (m.op == Op::Hello) {
    if (p.welcomed) {
      Refuse(peer, kBadMessage, "a second hello");
      return;
    }
    if (m.version != kProtocolVersion) {
      Refuse(peer, kBadVersion,
             "protocol version " + std::to_string(m.version) + ", this server speaks " +
                 std::to_string(kProtocolVersion));
      // The refusal is queued before the peer is listed for closing, so the caller can deliver the
      // reason first. The peer's entry stays until Disconnect.
      closing_.push_back(peer);
      return;
    }
    p.welcomed = true;
    p.playerId = nextPlayerId_++;
    RoomMessage w;
    w.op = Op::Welcome;
    w.playerId = p.playerId;
    Send(peer, std::move(w));
    return;
  }
  if (!p.welcomed) {
    Refuse(peer, kNoHello, std::string("a ") + OpName(m.op) + " before the hello");
    return;
  }
  switch (m.op) {
    case Op::CreateRoom: {
      if (!p.room.empty()) return Fail(peer, m.op, kInRoom, "already in room '" + p.room + "'");
      if (m.roomName.empty() || m.roomName.size() > kMaxRoomNameBytes)
        return Fail(peer, m.op, kBadName,
                    "a room name of " + std::to_string(m.roomName.size()) + " bytes");
      if (rooms_.count(m.roomName))
        return Fail(peer, m.op, kNameTaken, "room '" + m.roomName + "' exists");
      if (rooms_.size() >= kMaxRooms)
        return Fail(peer, m.op, kFull, "the server holds its most rooms");
      // Indexing inserts the room, so this comes after all the checks; a failed creation leaves no
      // empty room behind.
      Room& r = rooms_[m.roomName];
      r.name = m.roomName;
      r.open = m.open;
      r.visible = m.visible;
      roomOrder_.push_back(m.roomName);
      RoomMessage c;
      c.op = Op::Created;
      c.roomName = m.roomName;
      // Created goes out before Enter queues Joined, so the creator hears of the two steps in that
      // order.
      Send(peer, std::move(c));
      Enter(peer, r);
      return;
    }
    case Op::JoinRandom: {
      if (!p.room.empty()) return Fail(peer, m.op, kInRoom, "already in room '" + p.room + "'");
      // Takes the first fitting room in creation order, so older rooms fill up first. A room whose
      // actor numbers have run past kMaxActor is passed over even when it has free places.
      for (const std::string& name : roomOrder_) {
        Room& r = rooms_.at(name);
        if (r.open && r.visible && static_cast<int>(r.actors.size()) < kMaxPlayers &&
            r.nextActor <= Network::kMaxActor)
          return Enter(peer, r);
      }
      return Fail(peer, m.op, kNoRoom, "no open room with a free place");
    }
    case Op::Leave:
      if (p.room.empty()) return Refuse(peer, kNotInRoom, "a leave outside a room");
      return LeaveRoom(peer);
    case Op::SetFlags: {
      if (p.room.empty()) return Refuse(peer, kNotInRoom, "room flags outside a room");
      Room& r = rooms_.at(p.room);
      // Master is worked out from the room now, so a player who became master through another's
      // leaving may set the flags at once.
      if (Master(r) != p.actor)
        return Refuse(
            peer, kNotMaster,
            "room flags from actor " + std::to_string(p.actor) + ", not the master client");
      r.open = m.open;
      r.visible = m.visible;
      return;
    }
    case Op::Game:
      if (p.room.empty()) return Refuse(peer, kNotInRoom, "a game message outside a room");
      return HandleGame(peer, p, rooms_.at(p.room), m.game);
    default:
      return Refuse(peer, kBadMessage, "a server message from a game");
  }
}

void RoomServer::Enter(int peer, Room& r) {
  Peer& p = peers_.at(peer);
  // Numbers go up and are not handed out again when someone leaves, so a newcomer does not take
  // over the view id range of a former actor.
  int actor = r.nextActor++;
  r.actors[actor] = peer;
  p.room = r.name;
  p.actor = actor;
  RoomMessage j;
  j.op = Op::Joined;
  j.roomName = r.name;
  j.actor = actor;
  j.actors = Actors(r);
  j.master = Master(r);
  // Sent as a copy, since j's actor list and master are used again for the others below.
  Send(peer, j);
  // The replay follows Joined, so the newcomer knows the room before its objects appear. Creations
  // keep the order in which they were made and their first sender.
  for (const NetMessage& c : r.replay) {
    RoomMessage g;
    g.op = Op::Game;
    g.game = c;
    Send(peer, std::move(g));
  }
  for (const auto& [other, otherPeer] : r.actors) {
    if (other == actor) continue;
    RoomMessage e;
    e.op = Op::PlayerEntered;
    e.actor = actor;
    e.actors = j.actors;
    e.master = j.master;
    Send(otherPeer, std::move(e));
  }
}

void RoomServer::LeaveRoom(int peer) {
  Peer& p = peers_.at(peer);
  // The room is looked up before p.room is cleared, because that name is the key.
  auto rit = rooms_.find(p.room);
  int actor = p.actor;
  p.room.clear();
  p.actor = 0;
  RoomMessage left;
  left.op = Op::Left;
  Send(peer, std::move(left));
  if (rit == rooms_.end()) return;
  Room& r = rit->second;
  r.actors.erase(actor);
  // The leaver's objects go, on the server and on every other player.
  std::vector<NetMessage> gone;
  // The stable form keeps the remaining creations in order for later replays. The leaver's are
  // copied to `gone` before they are erased, as their view ids are needed for the destructions.
  auto keep = std::stable_partition(r.replay.begin(), r.replay.end(),
                                    [&](const NetMessage& c) { return c.sender != actor; });
  gone.assign(keep, r.replay.end());
  r.replay.erase(keep, r.replay.end());
  if (r.actors.empty()) {
    // The name is removed from roomOrder_ first, because r.name lives in the room that the next
    // line destroys.
    roomOrder_.erase(std::find(roomOrder_.begin(), roomOrder_.end(), r.name));
    rooms_.erase(rit);
    return;
  }
  // The destructions come first, while the leaver is still an actor of the room for the
  // receivers.
  for (const auto& [other, otherPeer] : r.actors) {
    for (const NetMessage& c : gone) {
      RoomMessage d;
      d.op = Op::Game;
      d.game.kind = NetMessage::Kind::Destroy;
      d.game.sender = actor;
      d.game.viewId = c.viewId;
      Send(otherPeer, std::move(d));
    }
    RoomMessage l;
    l.op = Op::PlayerLeft;
    l.actor = actor;
    l.actors = Actors(r);
    // The leaver is already erased, so this names the new master if the old one left.
    l.master = Master(r);
    Send(otherPeer, std::move(l));
  }
}

void RoomServer::HandleGame(int peer, Peer& p, Room& r, NetMessage g) {
  // The sender is set from the peer's own actor number, whatever the message claimed, so the
  // receivers can rely on it. The message is taken by value for this.
  g.sender = p.actor;
  int owner = OwnerOf(g.viewId);
  switch (g.kind) {
    case NetMessage::Kind::Create: {
      if (owner != p.actor)
        return Refuse(peer, kNotOwner,
                      "a creation with view id " + std::to_string(g.viewId) +
                          ", outside the range of actor " + std::to_string(p.actor));
      if (g.name.empty()) return Refuse(peer, kBadMessage, "a creation without a name");
      for (const NetMessage& c : r.replay)
        if (c.viewId == g.viewId)
          return Refuse(peer, kBadMessage,
                        "a creation with view id " + std::to_string(g.viewId) + " again");
      if (r.replay.size() >= kMaxReplayed)
        return Refuse(peer, kFull, "more than " + std::to_string(kMaxReplayed) + " live creations");
      // Only creations are stored. Calls and states are passed on to those present and are not
      // replayed to players who enter later.
      r.replay.push_back(g);
      break;
    }
    case NetMessage::Kind::Destroy:
    case NetMessage::Kind::State:
      if (owner != p.actor)
        return Refuse(peer, kNotOwner,
                      std::string(g.kind == NetMessage::Kind::State ? "a state" : "a destruction") +
                          " of view " + std::to_string(g.viewId) + ", not of actor " +
                          std::to_string(p.actor));
      // Dropping the creation keeps a later newcomer from being shown an object that is gone, and
      // frees its place under kMaxReplayed and its view id.
      if (g.kind == NetMessage::Kind::Destroy)
        r.replay.erase(std::remove_if(r.replay.begin(), r.replay.end(),
                                      [&](const NetMessage& c) { return c.viewId == g.viewId; }),
                       r.replay.end());
      break;
    case NetMessage::Kind::Call:
      // A call may go to another actor's view, so only an id that belongs to no actor is refused.
      if (owner == 0)
        return Refuse(peer, kBadMessage, "a call to view " + std::to_string(g.viewId));
      break;
  }
  for (const auto& [other, otherPeer] : r.actors) {
    // The sender gets no echo of its own message.
    if (other == p.actor) continue;
    RoomMessage out;
    out.op = Op::Game;
    out.game = g;
    Send(otherPeer, std::move(out));
  }
}

void RoomServer::Disconnect(int peer) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  // Leaving comes before the peer is erased, because LeaveRoom looks the peer up and tells the
  // others. It also queues a Left for the peer itself, which the clean-up of the outbox below
  // removes.
  if (!it->second.room.empty()) LeaveRoom(peer);
  peers_.erase(peer);
  // Nothing more goes to a peer that is gone.
  outbox_.erase(std::remove_if(outbox_.begin(), outbox_.end(),
                               [&](const Outgoing& o) { return o.peer == peer; }),
                outbox_.end());
}

std::vector<RoomServer::Outgoing> RoomServer::TakeOutbox() {
  // Hands over the queue in sending order and leaves an empty one, so a message is given out once.
  return std::exchange(outbox_, {});
}

std::vector<int> RoomServer::TakeClosing() {
  return std::exchange(closing_, {});
}

}  // namespace engine::room
