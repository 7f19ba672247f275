// randef-room: the room server two games meet in.
//
//   randef-room [--host ADDRESS] [--port N]
//
// Listens on ADDRESS (127.0.0.1 by default) and port N (7777 by default; 0 takes a free one)
// and prints "randef-room: listening on ADDRESS:PORT" once it does. Refused messages are
// logged on standard error. SIGINT or SIGTERM stops it.
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/enet/enet_room.h"

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) {
  stopRequested.store(true);
}

int Usage(const char* why) {
  std::fprintf(stderr, "randef-room: %s\nusage: randef-room [--host ADDRESS] [--port N]\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 7777;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--host" || a == "--port") && i + 1 >= argc) return Usage("a value is missing");
    if (a == "--host") {
      host = argv[++i];
    } else if (a == "--port") {
      const char* v = argv[++i];
      auto [end, ec] = std::from_chars(v, v + std::strlen(v), port);
      if (ec != std::errc() || *end != '\0' || port < 0 || port > 65535)
        return Usage("the port must be 0 to 65535");
    } else {
      return Usage(("unknown argument '" + a + "'").c_str());
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::string error;
  bool ok = engine::enet::RunRoomServer(
      host, static_cast<uint16_t>(port), stopRequested,
      [&](uint16_t bound) {
        std::printf("randef-room: listening on %s:%u\n", host.c_str(),
                    static_cast<unsigned>(bound));
        std::fflush(stdout);
      },
      [](const std::string& line) { std::fprintf(stderr, "randef-room: %s\n", line.c_str()); },
      error);
  if (!ok) {
    std::fprintf(stderr, "randef-room: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
