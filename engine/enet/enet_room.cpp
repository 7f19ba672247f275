/*
 * Carries room messages over ENet for both ends. The client link opens a connection, holds
 * messages back until it is up, and makes progress only while its owner keeps calling Poll. The
 * server loop feeds ENet events to a RoomServer under a number per peer, then sends out what the
 * RoomServer has queued and closes the peers it names. Both hold a share in the library's
 * process-wide set-up for as long as their host exists.
 */
#include "engine/enet/enet_room.h"

#include <enet/enet.h>

#include <map>
#include <mutex>
#include <vector>

namespace engine::enet {

namespace {

constexpr size_t kChannels = 1;
constexpr size_t kMaxPeers = 4000;
// Milliseconds the server waits for traffic in one service call.
constexpr enet_uint32 kServiceWaitMs = 5;

// ENet's global set-up, once for the process while any host lives.
class EnetLibrary {
 public:
  static bool Acquire() {
    std::lock_guard<std::mutex> lock(Mutex());
    // A failed start leaves the count at zero, so the next Acquire tries again. The lock covers
    // the count and the set-up together, since a server and clients may run on different threads.
    if (Users() == 0 && enet_initialize() != 0) return false;
    ++Users();
    return true;
  }
  static void Release() {
    std::lock_guard<std::mutex> lock(Mutex());
    if (--Users() == 0) enet_deinitialize();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static int& Users() {
    static int n = 0;
    return n;
  }
};

void SendBytes(ENetPeer* peer, const std::string& bytes) {
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet owns the packet once the send succeeds; after a refused send it is still ours to destroy.
  if (p && enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
}

class EnetLink final : public RoomLink {
 public:
  ~EnetLink() override { Close(); }

  // Returning true means only that connecting has begun; Poll later moves the state on. Each
  // failure after the library is acquired goes through Close, which gives back whatever was taken
  // so far.
  bool Open(const std::string& host, uint16_t port) override {
    Close();
    if (!EnetLibrary::Acquire()) return false;
    library_ = true;
    ENetAddress address;
    if (enet_address_set_host(&address, host.c_str()) != 0) {
      Close();
      return false;
    }
    address.port = port;
    host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!host_) {
      Close();
      return false;
    }
    peer_ = enet_host_connect(host_, &address, kChannels, 0);
    if (!peer_) {
      Close();
      return false;
    }
    state_ = State::Connecting;
    return true;
  }

  void Send(const room::RoomMessage& m) override {
    if (state_ == State::Connecting)
      pending_.push_back(room::Encode(m));  // ENet sends only once connected
    else if (state_ == State::Open)
      SendBytes(peer_, room::Encode(m));
  }

  bool Poll(room::RoomMessage& out) override {
    while (host_) {
      ENetEvent ev;
      int r = enet_host_service(host_, &ev, 0);
      if (r <= 0) break;
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
          state_ = State::Open;
          // Messages held while connecting go out in the order they were given, ahead of later
          // ones.
          for (const std::string& b : pending_) SendBytes(peer_, b);
          pending_.clear();
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          state_ = state_ == State::Open ? State::Lost : State::Failed;
          peer_ = nullptr;
          break;
        case ENET_EVENT_TYPE_RECEIVE: {
          std::string_view bytes(reinterpret_cast<const char*>(ev.packet->data),
                                 ev.packet->dataLength);
          room::RoomMessage m;
          std::string why;
          // Decoding reads straight from the packet's memory, so the packet is destroyed only
          // afterwards. A message that fails to decode is dropped and the loop goes on.
          bool ok = room::Decode(bytes, m, why);
          enet_packet_destroy(ev.packet);
          if (ok) {
            out = std::move(m);
            return true;
          }
          break;
        }
        default:
          break;
      }
    }
    if (host_) enet_host_flush(host_);
    return false;
  }

  State state() const override { return state_; }

  void Close() override {
    if (peer_) {
      // Tells the other side at once without waiting for an answer. Peer, host and library go in
      // that order, as each relies on the next.
      enet_peer_disconnect_now(peer_, 0);
      peer_ = nullptr;
    }
    if (host_) {
      enet_host_flush(host_);
      enet_host_destroy(host_);
      host_ = nullptr;
    }
    if (library_) EnetLibrary::Release();
    library_ = false;
    pending_.clear();
    state_ = State::Closed;
  }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool library_ = false;
  std::vector<std::string> pending_;
  State state_ = State::Closed;
};

}  // namespace

std::unique_ptr<RoomLink> MakeEnetRoomLink() {
  return std::make_unique<EnetLink>();
}

bool RunRoomServer(const std::string& host, uint16_t port, const std::atomic<bool>& stop,
                   const std::function<void(uint16_t)>& onListening,
                   const std::function<void(const std::string&)>& log, std::string& error) {
  if (!EnetLibrary::Acquire()) {
    error = "cannot start the network library";
    return false;
  }
  ENetAddress address;
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    EnetLibrary::Release();
    error = "cannot resolve '" + host + "'";
    return false;
  }
  address.port = port;
  ENetHost* server = enet_host_create(&address, kMaxPeers, kChannels, 0, 0);
  if (!server) {
    EnetLibrary::Release();
    error = "cannot listen on " + host + ":" + std::to_string(port);
    return false;
  }
  // With port 0 the system picks the port, so the real one is read back from the socket.
  ENetAddress bound = address;
  enet_socket_get_address(server->socket, &bound);
  if (onListening) onListening(bound.port);

  room::RoomServer rooms(log);
  std::map<int, ENetPeer*> byNumber;
  // Messages go before closings, and disconnect_later lets a peer's queued packets leave first, so
  // a last message can still reach a peer being closed. Numbers of peers already gone are skipped.
  auto flush = [&] {
    for (auto& o : rooms.TakeOutbox())
      if (auto it = byNumber.find(o.peer); it != byNumber.end())
        SendBytes(it->second, room::Encode(o.message));
    for (int p : rooms.TakeClosing())
      if (auto it = byNumber.find(p); it != byNumber.end())
        enet_peer_disconnect_later(it->second, 0);
  };
  while (!stop.load()) {
    ENetEvent ev;
    // Waits up to 5 ms, which also bounds how long an idle server takes to notice stop; the inner
    // loop then drains events already received.
    int r = enet_host_service(server, &ev, kServiceWaitMs);
    while (r > 0) {
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          int n = rooms.Connect();
          byNumber[n] = ev.peer;
          ev.peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(n));
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
          int n = static_cast<int>(reinterpret_cast<intptr_t>(ev.peer->data));
          rooms.Receive(n, std::string_view(reinterpret_cast<const char*>(ev.packet->data),
                                            ev.packet->dataLength));
          enet_packet_destroy(ev.packet);
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
          int n = static_cast<int>(reinterpret_cast<intptr_t>(ev.peer->data));
          rooms.Disconnect(n);
          byNumber.erase(n);
          ev.peer->data = nullptr;
          break;
        }
        default:
          break;
      }
      flush();
      r = enet_host_check_events(server, &ev);
    }
    flush();
    enet_host_flush(server);
  }
  enet_host_destroy(server);
  EnetLibrary::Release();
  return true;
}

}  // namespace engine::enet
