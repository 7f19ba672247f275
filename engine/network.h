// The network model: objects with a network identity and an owner, networked creation by
// name, destruction for all players, remote calls by method name to all players (run on the
// sender at once too, in send order), and per-tick typed state streams written by the owner
// and read by the others in the same order.
//
// Offline (no transport), all of it is local: networked creation is local creation, a remote
// call is a local call, streams are idle, every view is the local player's. Transports sit
// behind one interface: an in-process loopback that joins two engines (two players in one
// test) and, later, a real connection to the room server.
//
// Identity. A `NetworkView` on an object gives it a view id and an owner actor. Views made
// by `Network::Instantiate` online are networked: their ids come from the owner's own range
// (actor x kViewIdsPerActor + 1 ...), so two players never pick the same id, and every copy
// of the object on every player carries the same id and owner. Any other view (a scene
// object, a plain `Engine::Instantiate`, offline creation) has a local identity: a negative
// id, owned by the local player, never sent and never addressed from outside. A template
// may carry several views (on the root and on children); they take consecutive ids in
// hierarchy pre-order, component order. The ids and the owner are in place before the copy's
// Awake runs, so every behaviour of the copy can ask `IsMine()` in its own Awake.
//
// Networked creation needs a template with a view: `Network::Instantiate` of a template that
// has none creates a local object only (and, online, logs an error, since the other players
// will not see it).
//
// Streams. On every network tick (`sendRate` a second of unscaled time, from the first Tick
// online) each behaviour of the object of every networked view the local player owns writes
// its `Serialize`, in component order (the view itself too, writing nothing). One State
// message per view carries the values with one count per behaviour; a view whose behaviours
// wrote nothing sends nothing. The receiver gives each behaviour exactly its own values.
//
// Ownership rules. Any player may send a remote call to any networked view (hits travel as
// the enemy's calls from the player who struck). Only the owner writes a view's stream and
// only the owner's Destroy reaches the others: `Network::Destroy` of another player's object
// destroys the local copy only. `RemoveView` drops the identity on this side only; the game
// removes it on every player from a remote call that runs everywhere (an enemy's death).
//
// Everything that arrives is checked before it acts; a message that fails a check is dropped
// and logged as an error: the sender is another actor; sizes are bounded (see the limits in
// `Network`); a creation names a template of the catalogue that carries a view (and, for a
// name kept for the master client, comes from it), with finite placement and free ids from
// the sender's own range; a call names a networked view and a
// method that its class lists as remote, with fitting argument types and finite floats (a
// method of any other kind is refused, whoever sends it); a state or a destruction names a
// networked view owned by its sender, and a state carries one count per behaviour of the
// object. Messages for a view that this side removed or destroyed a moment ago (still in
// flight when it went) are dropped quietly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/value.h"

namespace engine {

class Network;
class RoomClient;
class RoomLink;

class NetworkView : public Behaviour {
  RANDEF_COMPONENT(NetworkView, Behaviour)
 public:
  int viewId() const { return viewId_; }
  int ownerActor() const { return ownerActor_; }
  // Owned by the local player: always true offline and for local identities.
  bool IsMine() const;
  // Made by networked creation (false again once RemoveView dropped the identity).
  bool isNetworked() const { return networked_; }
  // Sends a remote call to all players; it runs here at once. False when it was refused
  // (see Network::RPC).
  bool RPC(std::string_view method, std::vector<Value> args = {});
  // The name the object was created under (empty for objects not made by Network::Instantiate).
  const std::string& networkName() const { return networkName_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Network;
  int viewId_ = 0;
  int ownerActor_ = 0;
  bool networked_ = false;
  // Set on a template's views for the length of one networked creation, so that the copy
  // takes its identity from them instead of a fresh local one.
  bool preset_ = false;
  std::string networkName_;
};

// A state stream for one behaviour and one tick. The owner writes with Send; the others read
// with Receive in the same order. Receive returns false (and the stream stays failed) when
// the next value is missing, of another type (no conversions: an int is not a float here),
// or holds a non-finite float: the reader then keeps its old state, so readers read every
// value into locals first and apply them only when `ok()`.
class Stream {
 public:
  explicit Stream(bool writing) : writing_(writing) {}
  Stream(std::vector<Value> values) : writing_(false), values_(std::move(values)) {}  // NOLINT
  bool IsWriting() const { return writing_; }
  bool IsReading() const { return !writing_; }
  void Send(Value v) { values_.push_back(std::move(v)); }
  template <class T>
  bool Receive(T& out) {
    const T* p = failed_ || next_ >= values_.size() ? nullptr : std::get_if<T>(&values_[next_]);
    if (!p || !Finite(values_[next_])) {
      failed_ = true;
      return false;
    }
    out = *p;
    ++next_;
    return true;
  }
  bool ok() const { return !failed_; }
  // Values not read yet.
  size_t remaining() const { return values_.size() - next_; }
  const std::vector<Value>& values() const { return values_; }
  std::vector<Value>& mutableValues() { return values_; }

  // Every float the value holds is finite.
  static bool Finite(const Value& v);

 private:
  bool writing_;
  bool failed_ = false;
  size_t next_ = 0;
  std::vector<Value> values_;
};

struct NetMessage {
  enum class Kind { Create, Destroy, Call, State } kind = Kind::Call;
  int sender = 0;    // actor number; the transport stamps it
  int viewId = 0;    // Create: the first view's id
  std::string name;  // Create: network name; Call: method
  Vec3 position{};
  Quat rotation{};
  std::vector<Value> values;  // Call: arguments; State: the stream values of every behaviour
  std::vector<int> counts;    // State: how many values each behaviour wrote, in order
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Sends to every other player; the transport stamps `sender` with the local actor.
  virtual void Send(const NetMessage& m) = 0;
  // The next message that arrived, if any, with `sender` set by the transport.
  virtual bool Receive(NetMessage& out) = 0;
  virtual int localActor() const = 0;
  virtual bool isMasterClient() const = 0;
  virtual int playerCount() const = 0;
  // The actor number of the master client (the lowest actor present; 1 unless it left).
  virtual int masterActor() const { return 1; }
};

// Two transports joined in memory: actor 1 (the master client) and actor 2, player count 2.
// What one sends in a frame, the other receives at its next Tick, in send order. Either end
// may go first; sending to an end that is gone drops the message.
std::pair<std::unique_ptr<Transport>, std::unique_ptr<Transport>> MakeLoopbackPair();

class Network {
 public:
  // Networked view ids of actor a are a x kViewIdsPerActor + 1 to + kViewIdsPerActor - 1.
  static constexpr int kViewIdsPerActor = 1000000;
  static constexpr int kMaxActor = 2000;
  // Limits of one message, both ways: values plus the elements of array values; bytes of one
  // string value; bytes of all string values; bytes of a method or network name.
  static constexpr size_t kMaxValues = 4096;
  static constexpr size_t kMaxStringBytes = 4096;
  static constexpr size_t kMaxTotalStringBytes = 65536;
  static constexpr size_t kMaxNameBytes = 256;
  // How many removed view ids are remembered, to drop their late messages quietly.
  static constexpr size_t kRetiredKept = 4096;

  explicit Network(Engine& e);
  ~Network();
  // Goes online with `t`, or offline with null. The first Tick online writes the streams.
  void SetTransport(std::unique_ptr<Transport> t);
  bool online() const { return transport_ != nullptr; }
  // Offline: actor 1, the master client, one player.
  int localActor() const;
  bool isMasterClient() const;
  int playerCount() const;
  // The master client's actor (offline: 1).
  int masterActor() const;
  // The actor whose remote call is running now: the sender for a call that arrived, the
  // local actor for one sent from here (and for calls run offline); 0 outside remote calls.
  int callSender() const { return callSender_; }

  // Network names that only the master client may create: another player's creation under
  // one of them is refused and logged.
  void AddMasterOnlyName(std::string name);

  // How the game reaches the room server: makes a fresh link for a room client (ENet in the
  // game, an in-process server in tests). Unset, the game cannot meet another player.
  std::function<std::unique_ptr<RoomLink>()> roomLinks;

  // Networked creation: `name` is a template name of the engine's template library (the
  // template's object name followed by a number, for most). Online the copy is owned by the
  // local player and created on every player; offline it is a local creation. An unknown
  // name logs an error and returns an empty handle.
  Handle<GameObject> Instantiate(std::string_view name, Vec3 position, Quat rotation);
  // Destroys at the end of the frame, for all players when `o` carries a networked view of
  // the local player; otherwise locally only.
  void Destroy(GameObject* o);
  // Sends a remote call to all players; it runs here at once, then on the others at their
  // frame step 7, in send order. Offline, or for a local identity, it is a local call. Only
  // methods that their class lists as remote (`Describer::Remote`) may be called so, offline
  // too. Online a call that could not cross (no such method, one not listed as remote,
  // arguments that don't fit, a non-finite float, too large) is refused as a whole: logged,
  // run nowhere, false.
  bool RPC(NetworkView& view, std::string_view method, std::vector<Value> args);
  // Drops the object's network identity on this side: it becomes a local object (the view
  // component goes at the end of the frame), streams nothing and takes no more messages.
  void RemoveView(NetworkView& view);

  // The room client, if any: its Update (its callbacks) runs first in every Tick, on the main
  // loop. It logs its refusals as errors of the engine unless it has a log of its own.
  void SetRoomClient(std::unique_ptr<RoomClient> client);
  RoomClient* roomClient() const { return room_.get(); }

  // Frame step 7: update the room client; receive and apply what arrived; on network ticks
  // write the streams of the local player's views.
  void Tick();
  int sendRate = 10;  // stream ticks per second of unscaled time; 0 or less: none

  // For tests playing the other player: handles a message (with the sender as given) as if
  // it had arrived. False when it was refused, or when a reader refused its stream.
  bool Deliver(const NetMessage& m);
  // A live view by id (local identities included); null when there is none.
  NetworkView* FindView(int viewId) const;
  // Called by the view's Awake and OnDestroy.
  void Register(NetworkView& v);
  void Unregister(NetworkView& v);

 private:
  Handle<GameObject> Spawn(GameObject& tmpl, std::string_view name, Vec3 position, Quat rotation,
                           int firstId, int owner);
  int AllocateViewIds(int count);
  int NextLocalId();
  bool IdFree(int64_t id) const;
  void Retire(int id);
  bool Apply(const NetMessage& m);
  bool ApplyCreate(const NetMessage& m, std::string& why);
  bool ApplyState(NetworkView& v, const NetMessage& m, std::string& why);
  // The networked view a message addresses; null (with `retired` telling whether it was
  // removed here a moment ago) when there is none.
  NetworkView* Addressed(int viewId, bool& retired) const;
  void WriteStreams();
  void Refuse(const NetMessage& m, const std::string& why);

  Engine& engine_;
  std::unique_ptr<Transport> transport_;
  std::map<int, Handle<NetworkView>> views_;  // by id; ordered, so streams go in id order
  std::map<int, uint64_t> retired_;           // id -> when it was retired
  std::deque<std::pair<int, uint64_t>> retiredOrder_;
  uint64_t retireCount_ = 0;
  std::vector<std::string> masterOnly_;
  int callSender_ = 0;
  int nextSerial_ = 1;    // next networked id within the local actor's range
  int nextLocalId_ = -1;  // next local identity
  double sinceSend_ = 0.0;
  std::unique_ptr<RoomClient> room_;  // after the transport: it goes first, taking it offline
};

}  // namespace engine
