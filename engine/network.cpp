// PLACEHOLDER: being written (network helper replaces this file).
#include "engine/network.h"
#include "engine/engine.h"
#include <cmath>
namespace engine {
bool NetworkView::IsMine() const { return true; }
void NetworkView::RPC(std::string_view m, std::vector<Value> a) { engine()->network().RPC(*this, m, std::move(a)); }
void NetworkView::OnDestroy() {}
bool Stream::Finite(const Value& v) { if (auto* f = std::get_if<float>(&v)) return std::isfinite(*f); return true; }
std::pair<std::unique_ptr<Transport>, std::unique_ptr<Transport>> MakeLoopbackPair() { return {}; }
void Network::SetTransport(std::unique_ptr<Transport> t) { transport_ = std::move(t); }
int Network::localActor() const { return 1; }
bool Network::isMasterClient() const { return true; }
int Network::playerCount() const { return 1; }
Handle<GameObject> Network::Instantiate(std::string_view name, Vec3 p, Quat r) {
  GameObject* t = engine_.GetTemplate(name);
  if (!t) { engine_.LogError("no template " + std::string(name)); return {}; }
  return engine_.Instantiate(*t, p, r);
}
void Network::Destroy(GameObject* o) { engine_.Destroy(o); }
void Network::RPC(NetworkView& v, std::string_view m, std::vector<Value> a) { engine_.CallMethod(v.gameObject(), m, a, "rpc"); }
void Network::RemoveView(NetworkView&) {}
void Network::Tick() {}
void Network::Deliver(const NetMessage&) {}
NetworkView* Network::FindView(int) const { return nullptr; }
void Network::Register(NetworkView&) {}
void Network::Unregister(NetworkView&) {}
void Network::WriteStreams() {}
}  // namespace engine
