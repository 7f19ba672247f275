/*
 * Keeps objects in step between players by sending creations, destructions, method calls and
 * owner-written state as NetMessages through a Transport. Local actions are checked, sent and then
 * carried out here; received ones pass through Apply, which checks them again before they touch an
 * object. Both directions meet in views_, the map from view id to view that Register and
 * Unregister maintain, and in Spawn, which gives a copied template its ids. Tick drives the
 * session: it applies what arrived, then sends the streams of the views owned here when the send
 * interval has passed.
 */
#include "engine/network.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/engine.h"
#include "engine/room_client.h"

namespace engine {

namespace {

bool FiniteVec3(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool FiniteQuat(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A value fits a parameter as Engine::CallMethod converts it: the same type, or an int where
// a float is wanted.
bool Fits(const Value& v, const std::string& param) {
  return param == ValueTypeName(v) || (param == "float" && std::holds_alternative<int32_t>(v));
}

size_t ArrayLength(const Value& v) {
  if (auto* a = std::get_if<std::vector<int32_t>>(&v)) return a->size();
  if (auto* a = std::get_if<std::vector<float>>(&v)) return a->size();
  return 0;
}

const char* KindName(NetMessage::Kind k) {
  switch (k) {
    case NetMessage::Kind::Create:
      return "creation";
    case NetMessage::Kind::Destroy:
      return "destruction";
    case NetMessage::Kind::Call:
      return "call";
    case NetMessage::Kind::State:
      return "state";
  }
  return "message";
}

// The bounds every message keeps, both ways.
bool CheckSize(const NetMessage& m, std::string& why) {
  if (m.name.size() > Network::kMaxNameBytes) {
    why = "a name of " + std::to_string(m.name.size()) + " bytes";
    return false;
  }
  size_t units = 0, stringBytes = 0;
  for (const Value& v : m.values) {
    // A value costs one unit plus one for each array element, so a few huge arrays can't slip
    // under the limit: a float and an array of 3 ints make 1 + 4 = 5 units.
    units += 1 + ArrayLength(v);
    if (auto* s = std::get_if<std::string>(&v)) {
      if (s->size() > Network::kMaxStringBytes) {
        why = "a string of " + std::to_string(s->size()) + " bytes";
        return false;
      }
      stringBytes += s->size();
    }
  }
  if (units > Network::kMaxValues || m.counts.size() > Network::kMaxValues) {
    why = "more than " + std::to_string(Network::kMaxValues) + " values";
    return false;
  }
  if (stringBytes > Network::kMaxTotalStringBytes) {
    why = std::to_string(stringBytes) + " bytes of strings";
    return false;
  }
  return true;
}

// A method of `o` by that name that its class does not list as remote: "Class.method", else
// empty.
std::string NotRemote(const GameObject& o, std::string_view method) {
  for (const auto& c : o.components())
    if (const MethodInfo* mi = c->Type().FindMethod(method); mi && !mi->remote)
      return c->Type().name + "." + std::string(method);
  return {};
}

// A call that Engine::CallMethod would run on `o` without an error, with finite floats, of a
// method that every behaviour having it lists as remote.
bool CheckCall(const GameObject& o, std::string_view method, const std::vector<Value>& args,
               std::string& why) {
  bool found = false;
  for (const auto& c : o.components()) {
    const MethodInfo* mi = c->Type().FindMethod(method);
    if (!mi) continue;
    found = true;
    std::string where = c->Type().name + "." + std::string(method);
    if (!mi->remote) {
      why = where + " is not a remote call";
      return false;
    }
    if (mi->params.size() != args.size()) {
      why = where + " takes " + std::to_string(mi->params.size()) + " argument(s), got " +
            std::to_string(args.size());
      return false;
    }
    for (size_t i = 0; i < args.size(); ++i)
      if (!Fits(args[i], mi->params[i])) {
        why = "argument " + std::to_string(i + 1) + " of " + where + " must be " + mi->params[i] +
              ", got " + ValueTypeName(args[i]);
        return false;
      }
  }
  if (!found) {
    why = "no method '" + std::string(method) + "' on '" + o.name() + "'";
    return false;
  }
  for (size_t i = 0; i < args.size(); ++i)
    if (!Stream::Finite(args[i])) {
      why = "argument " + std::to_string(i + 1) + " is not a finite number";
      return false;
    }
  return true;
}

// ---- the loopback pair ----

struct LoopbackLink {
  std::deque<NetMessage> inbox[2];
  bool open[2] = {true, true};
};

class LoopbackTransport final : public Transport {
 public:
  LoopbackTransport(std::shared_ptr<LoopbackLink> link, int side)
      : link_(std::move(link)), side_(side) {}
  ~LoopbackTransport() override {
    // Closing drops what this side had not read and makes later sends to it do nothing. The other
    // inbox stays, so messages sent before the close can still be received.
    link_->open[side_] = false;
    link_->inbox[side_].clear();
  }
  void Send(const NetMessage& m) override {
    int other = 1 - side_;
    if (!link_->open[other]) return;
    link_->inbox[other].push_back(m);
    // The sender is stamped on the queued copy, whatever `m` says, because Network leaves it unset
    // and Apply judges ownership by it.
    link_->inbox[other].back().sender = localActor();
  }
  bool Receive(NetMessage& out) override {
    auto& q = link_->inbox[side_];
    if (q.empty()) return false;
    out = std::move(q.front());
    q.pop_front();
    return true;
  }
  int localActor() const override { return side_ + 1; }
  bool isMasterClient() const override { return side_ == 0; }
  int playerCount() const override { return 2; }

 private:
  std::shared_ptr<LoopbackLink> link_;
  int side_;
};

}  // namespace

std::pair<std::unique_ptr<Transport>, std::unique_ptr<Transport>> MakeLoopbackPair() {
  auto link = std::make_shared<LoopbackLink>();
  return {std::make_unique<LoopbackTransport>(link, 0),
          std::make_unique<LoopbackTransport>(link, 1)};
}

// ---- views and streams ----

bool NetworkView::IsMine() const {
  // A view without a networked identity, or any view while offline, counts as the local player's,
  // so code guarded by IsMine also runs in a solo game.
  if (!networked_) return true;
  Engine* e = engine();
  if (!e || !e->network().online()) return true;
  return ownerActor_ == e->network().localActor();
}

bool NetworkView::RPC(std::string_view method, std::vector<Value> args) {
  Engine* e = engine();
  if (!e) return false;
  return e->network().RPC(*this, method, std::move(args));
}

void NetworkView::Awake() {
  if (Engine* e = engine()) e->network().Register(*this);
}

void NetworkView::OnDestroy() {
  if (Engine* e = engine()) e->network().Unregister(*this);
}

bool Stream::Finite(const Value& v) {
  return std::visit(
      [](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, float>) {
          return std::isfinite(x);
        } else if constexpr (std::is_same_v<T, Vec2>) {
          return std::isfinite(x.x) && std::isfinite(x.y);
        } else if constexpr (std::is_same_v<T, Vec3>) {
          return FiniteVec3(x);
        } else if constexpr (std::is_same_v<T, Quat>) {
          return FiniteQuat(x);
        } else if constexpr (std::is_same_v<T, Color>) {
          return std::isfinite(x.r) && std::isfinite(x.g) && std::isfinite(x.b) &&
                 std::isfinite(x.a);
        } else if constexpr (std::is_same_v<T, std::vector<float>>) {
          for (float f : x)
            if (!std::isfinite(f)) return false;
          return true;
        } else {
          return true;
        }
      },
      v);
}

// ---- the session ----

void Network::SetTransport(std::unique_ptr<Transport> t) {
  transport_ = std::move(t);
  // Starts with a full interval on the clock, so the next Tick can send streams at once: a rate of
  // 20 starts it at 0.05 s.
  sinceSend_ = sendRate > 0 ? 1.0 / sendRate : 0.0;
}

int Network::localActor() const {
  return transport_ ? transport_->localActor() : 1;
}
bool Network::isMasterClient() const {
  return transport_ ? transport_->isMasterClient() : true;
}
int Network::playerCount() const {
  return transport_ ? transport_->playerCount() : 1;
}
void Network::AddMasterOnlyName(std::string name) {
  if (std::find(masterOnly_.begin(), masterOnly_.end(), name) == masterOnly_.end())
    masterOnly_.push_back(std::move(name));
}

int Network::masterActor() const {
  return transport_ ? transport_->masterActor() : 1;
}

namespace {

// Sets the running call's sender for the length of one call (calls nest).
class SenderScope {
 public:
  // The old sender is kept because a call may make another: while a call from actor 2 runs, an RPC
  // made in it by actor 1 sets the slot to 1, and its end puts back 2.
  SenderScope(int& slot, int sender) : slot_(slot), old_(slot) { slot_ = sender; }
  ~SenderScope() { slot_ = old_; }
  SenderScope(const SenderScope&) = delete;
  SenderScope& operator=(const SenderScope&) = delete;

 private:
  int& slot_;
  int old_;
};

}  // namespace

// Takes 64 bits so that an id outside int's range is refused rather than cut down to some other
// id. An entry whose view is dead counts as free.
bool Network::IdFree(int64_t id) const {
  if (id < INT_MIN || id > INT_MAX) return false;
  auto it = views_.find(static_cast<int>(id));
  return it == views_.end() || !it->second.alive();
}

int Network::NextLocalId() {
  for (;;) {
    int id = nextLocalId_;
    // Counts down and wraps from INT_MIN + 1 to -1, not to 0 or above: 0 means no id in Spawn and
    // Register, and positive ids are the networked ones.
    nextLocalId_ = id == INT_MIN + 1 ? -1 : id - 1;
    if (IdFree(id)) return id;
  }
}

// Finds `count` consecutive free ids in the local actor's block and returns the first, or 0 when
// there is none. If a block were 1000 ids, actor 2 would take from 2001 to 2999; serial 0 is left
// out, and ApplyCreate on the other side refuses ids outside the sender's block.
int Network::AllocateViewIds(int count) {
  int actor = localActor();
  if (actor < 1 || actor > kMaxActor || count < 1 || count >= kViewIdsPerActor) return 0;
  int base = actor * kViewIdsPerActor;
  for (int tries = 0; tries < kViewIdsPerActor; ++tries) {
    // A run must end inside the block, so one that would cross its end starts over at serial 1.
    // With a block of 1000 and 3 views, serial 997 still fits (997 to 999) and 998 does not.
    if (nextSerial_ + count > kViewIdsPerActor) nextSerial_ = 1;
    int first = base + nextSerial_;
    bool free = true;
    for (int i = 0; i < count && free; ++i) free = IdFree(first + i);
    if (free) {
      nextSerial_ += count;
      return first;
    }
    ++nextSerial_;
  }
  return 0;
}

void Network::Retire(int id) {
  // The stamp ties the map entry to its place in the queue. An id retired twice has two queue
  // entries, and dropping the older one must not forget the newer retirement, so the entry is
  // erased only when the stamps match.
  retired_[id] = ++retireCount_;
  retiredOrder_.emplace_back(id, retireCount_);
  while (retiredOrder_.size() > kRetiredKept) {
    auto [old, when] = retiredOrder_.front();
    retiredOrder_.pop_front();
    auto it = retired_.find(old);
    if (it != retired_.end() && it->second == when) retired_.erase(it);
  }
}

void Network::Register(NetworkView& v) {
  if (v.preset_) {
    v.preset_ = false;
    if (v.viewId_ != 0) {
      if (IdFree(v.viewId_)) {
        views_[v.viewId_] = Handle<NetworkView>(&v);
        return;
      }
      engine_.LogError("network: view id " + std::to_string(v.viewId_) + " of '" +
                       v.gameObject().name() + "' is taken; it becomes a local object");
    }
  } else {
    auto it = views_.find(v.viewId_);
    if (it != views_.end() && it->second.get() == &v) return;
  }
  // A view made outside networked creation (or a copy of a live one): a local identity.
  v.viewId_ = NextLocalId();
  v.ownerActor_ = localActor();
  v.networked_ = false;
  views_[v.viewId_] = Handle<NetworkView>(&v);
}

void Network::Unregister(NetworkView& v) {
  auto it = views_.find(v.viewId_);
  // The id may have passed to another view, or this one may be out of the map already, as when
  // Destroy or RemoveView ran before OnDestroy; both cases leave the map alone.
  if (it == views_.end() || it->second.get() != &v) return;
  views_.erase(it);
  if (v.networked_) Retire(v.viewId_);
}

NetworkView* Network::FindView(int viewId) const {
  auto it = views_.find(viewId);
  return it != views_.end() && it->second.alive() ? it->second.get() : nullptr;
}

// Finds the view a message is meant for. A null result comes with `retired` set when the id
// belonged to a view that is gone, which Apply drops without a log; a live but local view gives
// null with `retired` false and is reported.
NetworkView* Network::Addressed(int viewId, bool& retired) const {
  retired = false;
  auto it = views_.find(viewId);
  if (it != views_.end()) {
    if (it->second.alive() && it->second->networked_) return it->second.get();
    retired = !it->second.alive();
    return nullptr;
  }
  retired = retired_.count(viewId) != 0;
  return nullptr;
}

// ---- creation, destruction, calls ----

Handle<GameObject> Network::Spawn(GameObject& tmpl, std::string_view name, Vec3 position,
                                  Quat rotation, int firstId, int owner) {
  // The template's views carry the identity into the copy for the length of the call; the
  // copy's views take it in their Awake (or just below, for views on inactive children).
  struct Saved {
    int viewId, owner;
    bool networked, preset;
    std::string name;
  };
  // Inactive children are included, and the i-th view gets firstId + i: three views from 2001
  // become 2001, 2002 and 2003. The ids agree between players only if their templates hold the
  // same views in the same order.
  std::vector<NetworkView*> tv = tmpl.GetComponentsInChildren<NetworkView>(true);
  std::vector<Saved> saved;
  for (size_t i = 0; i < tv.size(); ++i) {
    NetworkView& v = *tv[i];
    saved.push_back({v.viewId_, v.ownerActor_, v.networked_, v.preset_, v.networkName_});
    v.viewId_ = firstId == 0 ? 0 : firstId + static_cast<int>(i);
    v.ownerActor_ = owner;
    v.networked_ = firstId != 0;
    v.preset_ = true;
    v.networkName_ = std::string(name);
  }
  Handle<GameObject> copy = engine_.Instantiate(tmpl, position, rotation);
  for (size_t i = 0; i < tv.size(); ++i) {
    NetworkView& v = *tv[i];
    // The template gets its own identity back, otherwise its views would stay marked preset and a
    // later plain copy would claim ids already in use.
    v.viewId_ = saved[i].viewId;
    v.ownerActor_ = saved[i].owner;
    v.networked_ = saved[i].networked;
    v.preset_ = saved[i].preset;
    v.networkName_ = std::move(saved[i].name);
  }
  // Views still marked preset had no Awake during the copy; registering them now lets messages
  // reach them while inactive.
  for (NetworkView* v : copy->GetComponentsInChildren<NetworkView>(true))
    if (v->preset_) Register(*v);
  return copy;
}

Handle<GameObject> Network::Instantiate(std::string_view name, Vec3 position, Quat rotation) {
  GameObject* t = engine_.GetTemplate(name);
  if (!t) {
    engine_.LogError("network: no template named '" + std::string(name) + "'");
    return {};
  }
  if (!online()) return Spawn(*t, name, position, rotation, 0, localActor());
  int count = static_cast<int>(t->GetComponentsInChildren<NetworkView>(true).size());
  if (count == 0) {
    engine_.LogError("network: template '" + std::string(name) +
                     "' has no NetworkView: created here only");
    return engine_.Instantiate(*t, position, rotation);
  }
  NetMessage m;
  m.kind = NetMessage::Kind::Create;
  m.name = std::string(name);
  m.position = position;
  m.rotation = rotation;
  std::string why;
  if (!FiniteVec3(position) || !FiniteQuat(rotation))
    why = "placement is not finite";
  else if (!CheckSize(m, why)) {
  } else if ((m.viewId = AllocateViewIds(count)) == 0) {
    why = "no free view ids for actor " + std::to_string(localActor());
  }
  if (!why.empty()) {
    engine_.LogError("network: creation of '" + std::string(name) + "' refused: " + why);
    return {};
  }
  // Sent before the copy is made, so that calls its Awake sends arrive after it.
  transport_->Send(m);
  return Spawn(*t, name, position, rotation, m.viewId, localActor());
}

void Network::Destroy(GameObject* o) {
  if (!o || o->destroyed()) return;
  NetworkView* v = o->GetComponent<NetworkView>();
  // Only the owner tells the others, since Apply refuses a destruction from anyone else; an object
  // whose view is owned elsewhere is destroyed here only.
  if (v && online() && v->networked_ && FindView(v->viewId_) == v &&
      v->ownerActor_ == localActor()) {
    NetMessage m;
    m.kind = NetMessage::Kind::Destroy;
    m.viewId = v->viewId_;
    transport_->Send(m);
    // Leaving the map now, not at OnDestroy, retires the id at once, so a message still on its way
    // is dropped quietly instead of reaching an object being destroyed.
    Unregister(*v);
  }
  engine_.Destroy(o);
}

void Network::RemoveView(NetworkView& view) {
  if (view.gone()) return;
  // Unregister comes first because it retires an id only while networked_ is still true; in the
  // other order late messages for the view would be logged as errors.
  Unregister(view);
  view.networked_ = false;
  engine_.Destroy(&view);
}

bool Network::RPC(NetworkView& view, std::string_view method, std::vector<Value> args) {
  GameObject& o = view.gameObject();
  if (o.destroyed()) {
    engine_.LogError("network: call " + std::string(method) + " on the destroyed '" + o.name() +
                     "'");
    return false;
  }
  if (!online() || !view.networked_ || FindView(view.viewId_) != &view) {
    // Offline too: a call that the other player would refuse is refused here.
    if (std::string where = NotRemote(o, method); !where.empty()) {
      engine_.LogError("network: call " + std::string(method) + " on '" + o.name() +
                       "' refused: " + where + " is not a remote call");
      return false;
    }
    SenderScope scope(callSender_, localActor());
    return engine_.CallMethod(o, method, args, "rpc");
  }
  NetMessage m;
  m.kind = NetMessage::Kind::Call;
  m.viewId = view.viewId_;
  m.name = std::string(method);
  m.values = std::move(args);
  std::string why;
  if (!CheckSize(m, why) || !CheckCall(o, method, m.values, why)) {
    engine_.LogError("network: call " + std::string(method) + " on '" + o.name() +
                     "' refused: " + why);
    return false;
  }
  // Sent first: calls that this one sends in turn arrive after it, as they run after it.
  // The id was taken above, so a call that drops the view (a death) still reaches the others.
  transport_->Send(m);
  SenderScope scope(callSender_, localActor());
  return engine_.CallMethod(o, method, m.values, "rpc");
}

// ---- the frame step ----

Network::Network(Engine& e) : engine_(e) {}

Network::~Network() = default;

void Network::SetRoomClient(std::unique_ptr<RoomClient> client) {
  room_ = std::move(client);
  if (room_ && !room_->log) room_->log = [this](const std::string& s) { engine_.LogError(s); };
}

void Network::Tick() {
  if (room_) room_->Update();
  if (!transport_) return;
  NetMessage m;
  while (transport_ && transport_->Receive(m)) Apply(m);
  // The transport is tested before each Receive and again here, because code run by a message may
  // have dropped it.
  if (!transport_ || sendRate <= 0) return;
  double interval = 1.0 / sendRate;
  if (sinceSend_ + 1e-6 >= interval) {
    // The interval is subtracted, not the clock zeroed, so the rate holds on average. At 10 a
    // second with 0.06 s frames, a clock at 0.12 sends, keeps 0.02 and goes on to 0.08 with this
    // frame's time.
    sinceSend_ -= interval;
    if (sinceSend_ >= interval) sinceSend_ = 0.0;  // after a long frame: no burst of ticks
    WriteStreams();
  }
  sinceSend_ += static_cast<double>(engine_.unscaledDeltaTime());
}

void Network::WriteStreams() {
  int me = localActor();
  // The views to write are collected first because Serialize runs behaviour code that may add or
  // remove views, which would upset a loop over views_. For the same reason the second loop checks
  // each one again before writing.
  std::vector<Handle<NetworkView>> mine;
  for (auto it = views_.begin(); it != views_.end();) {
    if (!it->second.alive()) {  // gone without its OnDestroy (never awoken)
      if (it->second->networked_) Retire(it->first);
      it = views_.erase(it);
      continue;
    }
    if (it->second->networked_ && it->second->ownerActor_ == me) mine.push_back(it->second);
    ++it;
  }
  for (auto& h : mine) {
    if (!transport_) return;
    NetworkView& v = *h;
    if (!h.alive() || FindView(v.viewId_) != &v || !v.networked_) continue;
    NetMessage m;
    m.kind = NetMessage::Kind::State;
    m.viewId = v.viewId_;
    Stream s(true);
    for (Behaviour* b : v.gameObject().GetComponents<Behaviour>()) {
      size_t before = s.values().size();
      b->Serialize(s);
      // One count per behaviour, zeros included, so the receiver can cut the flat value list
      // apart: behaviours writing 2, 0 and 3 values give counts {2, 0, 3} and 5 values.
      m.counts.push_back(static_cast<int>(s.values().size() - before));
    }
    if (s.values().empty()) continue;
    m.values = std::move(s.mutableValues());
    std::string why;
    if (!CheckSize(m, why)) {
      engine_.LogError("network: stream of view " + std::to_string(m.viewId) + " ('" +
                       v.gameObject().name() + "') not sent: " + why);
      continue;
    }
    transport_->Send(m);
  }
}

bool Network::Deliver(const NetMessage& m) {
  return Apply(m);
}

void Network::Refuse(const NetMessage& m, const std::string& why) {
  std::string what = std::string("network: refused ") + KindName(m.kind) + " from actor " +
                     std::to_string(m.sender);
  if (m.kind != NetMessage::Kind::Create) what += " for view " + std::to_string(m.viewId);
  engine_.LogError(what + ": " + why);
}

// Checks what must hold for every kind first, then the kind's own rules. True means the message
// was carried out; for a call, the result of CallMethod itself is not looked at.
bool Network::Apply(const NetMessage& m) {
  std::string why;
  if (!online()) {
    why = "offline";
  } else if (m.sender < 1 || m.sender > kMaxActor || m.sender == localActor()) {
    why = "not from another player";
  } else {
    CheckSize(m, why);
  }
  if (!why.empty()) {
    Refuse(m, why);
    return false;
  }
  if (m.kind == NetMessage::Kind::Create) {
    if (ApplyCreate(m, why)) return true;
    Refuse(m, why);
    return false;
  }
  bool retired = false;
  NetworkView* v = Addressed(m.viewId, retired);
  if (!v) {
    if (!retired) Refuse(m, "no such view");
    return false;  // a late message for a view removed here: dropped quietly
  }
  GameObject& o = v->gameObject();
  switch (m.kind) {
    case NetMessage::Kind::Destroy:
      if (v->ownerActor_ != m.sender) {
        why = "the view belongs to actor " + std::to_string(v->ownerActor_);
        break;
      }
      Unregister(*v);
      engine_.Destroy(&o);
      return true;
    case NetMessage::Kind::Call:
      // A call may come from an actor that doesn't own the view; destruction and state may not.
      // callSender_ holds the sending actor while the method runs.
      if (!CheckCall(o, m.name, m.values, why)) break;
      {
        SenderScope scope(callSender_, m.sender);
        engine_.CallMethod(o, m.name, m.values, "rpc");
      }
      return true;
    case NetMessage::Kind::State:
      if (v->ownerActor_ != m.sender) {
        why = "the view belongs to actor " + std::to_string(v->ownerActor_);
        break;
      }
      if (ApplyState(*v, m, why)) return true;
      // An empty `why` with false means that ApplyState has logged each behaviour's refusal
      // itself, so a second report is left out.
      if (why.empty()) return false;  // a reader refused its values (logged)
      break;
    default:
      why = "unknown kind";
      break;
  }
  Refuse(m, why);
  return false;
}

bool Network::ApplyCreate(const NetMessage& m, std::string& why) {
  GameObject* t = engine_.GetTemplate(m.name);
  if (!t) {
    why = "no template named '" + m.name + "'";
    return false;
  }
  if (m.sender != masterActor() &&
      std::find(masterOnly_.begin(), masterOnly_.end(), m.name) != masterOnly_.end()) {
    why = "only the master client creates '" + m.name + "'";
    return false;
  }
  if (!FiniteVec3(m.position) || !FiniteQuat(m.rotation)) {
    why = "placement is not finite";
    return false;
  }
  auto count = static_cast<int64_t>(t->GetComponentsInChildren<NetworkView>(true).size());
  if (count == 0) {
    why = "template '" + m.name + "' has no NetworkView";
    return false;
  }
  // 64-bit arithmetic keeps first + count - 1 from overflowing for an id near INT_MAX. With a
  // block of 1000, sender 2 may use 2001 to 2999: 2000 fails the remainder test, and two views
  // starting at 2999 fail because 3000 / 1000 is 3.
  int64_t first = m.viewId, last = first + count - 1;
  if (first <= 0 || first / kViewIdsPerActor != m.sender || first % kViewIdsPerActor == 0 ||
      last / kViewIdsPerActor != m.sender) {
    why = "view id " + std::to_string(first) + " is not in the sender's range";
    return false;
  }
  for (int64_t id = first; id <= last; ++id)
    if (!IdFree(id)) {
      why = "view id " + std::to_string(id) + " exists";
      return false;
    }
  // Ids of the sender's range come back only after it went round its whole range.
  for (int64_t id = first; id <= last; ++id) retired_.erase(static_cast<int>(id));
  Spawn(*t, m.name, m.position, m.rotation, static_cast<int>(first), m.sender);
  return true;
}

bool Network::ApplyState(NetworkView& v, const NetMessage& m, std::string& why) {
  std::vector<Behaviour*> bs = v.gameObject().GetComponents<Behaviour>();
  // Behaviours are matched by position, so both sides need the same ones in the same order; a
  // difference in number is refused before any is read.
  if (m.counts.size() != bs.size()) {
    why = std::to_string(m.counts.size()) + " stream count(s) for " + std::to_string(bs.size()) +
          " behaviour(s)";
    return false;
  }
  size_t total = 0;
  for (int c : m.counts) {
    if (c < 0) {
      why = "a negative count";
      return false;
    }
    total += static_cast<size_t>(c);
  }
  // This test keeps the slices below inside m.values; without it `at + m.counts[i]` could run past
  // the end.
  if (total != m.values.size()) {
    why = "counts add up to " + std::to_string(total) + ", got " + std::to_string(m.values.size()) +
          " value(s)";
    return false;
  }
  bool allRead = true;
  auto at = m.values.begin();
  for (size_t i = 0; i < bs.size(); ++i) {
    auto end = at + m.counts[i];
    Stream s(std::vector<Value>(at, end));
    // Moved on before the skip, so that a behaviour destroyed by an earlier one's Serialize still
    // has its values passed over and the next reads from the right place.
    at = end;
    if (bs[i]->gone()) continue;
    bs[i]->Serialize(s);
    size_t n = s.values().size();
    if (!s.ok()) {
      // A refusal doesn't stop the loop: the other behaviours still get their own slices, and the
      // false result only tells Apply that something failed. Values left unread are logged but
      // don't count as a failure.
      allRead = false;
      engine_.LogError("network: stream of view " + std::to_string(m.viewId) + " (" +
                       bs[i]->Type().name + ") refused at value " +
                       std::to_string(n - s.remaining() + 1) + " of " + std::to_string(n) +
                       ": missing, of another type or not finite");
    } else if (s.remaining() != 0) {
      engine_.LogError("network: stream of view " + std::to_string(m.viewId) + " (" +
                       bs[i]->Type().name + ") left " + std::to_string(s.remaining()) + " of " +
                       std::to_string(n) + " value(s) unread");
    }
  }
  return allRead;
}

}  // namespace engine
