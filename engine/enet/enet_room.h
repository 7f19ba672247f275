// The room server and the room client over ENet. Every message travels reliable on one
// channel, so a peer receives what another sent in send order (no stream tick lands after a
// call sent after it).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/room_client.h"

namespace engine::enet {

// Serves rooms on `host`:`port` (port 0: a free one) until `stop` is set; `onListening`
// gets the bound port once. `log` gets one line per event worth a maintainer's eye.
// Returns false (with `error`) when the server could not start.
bool RunRoomServer(const std::string& host, uint16_t port, const std::atomic<bool>& stop,
                   const std::function<void(uint16_t)>& onListening,
                   const std::function<void(const std::string&)>& log, std::string& error);

// A room link over ENet to host:port.
std::unique_ptr<RoomLink> MakeEnetRoomLink();

}  // namespace engine::enet
