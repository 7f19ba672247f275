// The network model: objects with a network identity and an owner, networked creation by
// name, destruction for all players, remote calls by method name to all players (run on the
// sender at once too, in send order), and per-tick typed state streams written by the owner
// and read by the others in the same order.
//
// Offline (no transport), all of it is local: networked creation is local creation, a remote
// call is a local call, streams are idle. Transports sit behind one interface: an in-process
// loopback that joins two engines (two players in one test) and, later, a real connection to
// the room server. Everything that arrives is checked: a creation names a template of the
// catalogue, a call names a method with fitting arguments, a view id refers to a live view,
// a stream value has the type the reader asks for and floats are finite. A message that fails
// a check is dropped and logged.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/value.h"

namespace engine {

class Network;

class NetworkView : public Behaviour {
  RANDEF_COMPONENT(NetworkView, Behaviour)
 public:
  int viewId() const { return viewId_; }
  int ownerActor() const { return ownerActor_; }
  // Owned by the local player (always true offline).
  bool IsMine() const;
  // Sends a remote call to all players; it runs here at once.
  void RPC(std::string_view method, std::vector<Value> args = {});
  const std::string& networkName() const { return networkName_; }

  void OnDestroy() override;

 private:
  friend class Network;
  int viewId_ = 0;
  int ownerActor_ = 0;
  std::string networkName_;
};

// A state stream for one behaviour and one tick. The owner writes with Send; the others read
// with Receive in the same order. Receive returns false (and the stream stays failed) when
// the next value is missing, of another type, or a non-finite float: the reader then keeps
// its old state, so readers read every value into locals first and apply them only when
// `ok()`.
class Stream {
 public:
  explicit Stream(bool writing) : writing_(writing) {}
  Stream(std::vector<Value> values) : writing_(false), values_(std::move(values)) {}  // NOLINT
  bool IsWriting() const { return writing_; }
  bool IsReading() const { return !writing_; }
  void Send(Value v) { values_.push_back(std::move(v)); }
  template <class T>
  bool Receive(T& out) {
    if (failed_ || next_ >= values_.size() || !ValueAs(values_[next_], out) ||
        !Finite(values_[next_])) {
      failed_ = true;
      return false;
    }
    ++next_;
    return true;
  }
  bool ok() const { return !failed_; }
  const std::vector<Value>& values() const { return values_; }
  std::vector<Value>& mutableValues() { return values_; }

 private:
  static bool Finite(const Value& v);
  bool writing_;
  bool failed_ = false;
  size_t next_ = 0;
  std::vector<Value> values_;
};

struct NetMessage {
  enum class Kind { Create, Destroy, Call, State } kind = Kind::Call;
  int sender = 0;  // actor number
  int viewId = 0;
  std::string name;  // Create: network name; Call: method
  Vec3 position{};
  Quat rotation{};
  std::vector<Value> values;  // Call: arguments; State: the stream values of every behaviour
  std::vector<int> counts;    // State: how many values each behaviour wrote, in order
};

class Transport {
 public:
  virtual ~Transport() = default;
  virtual void Send(const NetMessage& m) = 0;
  // The next message that arrived, if any.
  virtual bool Receive(NetMessage& out) = 0;
  virtual int localActor() const = 0;
  virtual bool isMasterClient() const = 0;
  virtual int playerCount() const = 0;
};

// Two transports joined in memory: what one sends, the other receives (next Tick).
std::pair<std::unique_ptr<Transport>, std::unique_ptr<Transport>> MakeLoopbackPair();

class Network {
 public:
  explicit Network(Engine& e) : engine_(e) {}
  void SetTransport(std::unique_ptr<Transport> t);
  bool online() const { return transport_ != nullptr; }
  int localActor() const;
  bool isMasterClient() const;
  int playerCount() const;

  // Networked creation: `name` is a template name of the engine's template library (the
  // template's object name followed by a number, for most). Online the copy is owned by the
  // local player and created on every player; offline it is a local creation. An unknown
  // name logs an error and returns an empty handle.
  Handle<GameObject> Instantiate(std::string_view name, Vec3 position, Quat rotation);
  // Destroys for all players (locally when offline or not networked).
  void Destroy(GameObject* o);
  // Sends a remote call to all players; it runs here at once.
  void RPC(NetworkView& view, std::string_view method, std::vector<Value> args);
  // Drops the object's network identity (it stays as a local object).
  void RemoveView(NetworkView& view);

  // Frame step 7: receive and apply what arrived; on network ticks write the streams of
  // the local player's views.
  void Tick();
  int sendRate = 10;  // stream ticks per second of unscaled time

  // For tests playing the other player: handles a message as if it had arrived.
  void Deliver(const NetMessage& m);
  NetworkView* FindView(int viewId) const;
  void Register(NetworkView& v);
  void Unregister(NetworkView& v);

 private:
  void WriteStreams();
  Engine& engine_;
  std::unique_ptr<Transport> transport_;
  std::unordered_map<int, NetworkView*> views_;
  int nextViewId_ = 1;
  double nextSend_ = 0.0;
};

}  // namespace engine
