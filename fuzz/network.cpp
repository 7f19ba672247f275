// A live two-player battle fed as the other player would feed it: creations by template name,
// destructions, calls of every method of the addressed object's classes (with fitting
// arguments most of the time) and state streams, mixed with frames and the local player's own
// summons. Whatever arrives is refused or applied; nothing may break the battle.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/battle_scene.h"
#include "content/content.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/room_client.h"
#include "fuzz_input.h"
#include "match/ingame_manager.h"

namespace {

using engine::NetMessage;
using engine::Value;

constexpr int kOther = 2;  // the other player's actor; the local one is 1, the master client

float AnyFloat(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return in.ConsumeFloatingPointInRange(-10.0f, 10.0f);
    case 1:
      return static_cast<float>(in.ConsumeIntegralInRange(-3, 30));
    case 2:
      return in.ConsumeFloatingPoint<float>();
    default:
      return 0.0f;
  }
}

int32_t AnyInt(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(-2, 40)
                          : in.ConsumeIntegral<int32_t>();
}

Value Of(const std::string& type, FuzzedDataProvider& in) {
  if (type == "int") return AnyInt(in);
  if (type == "float") return AnyFloat(in);
  if (type == "bool") return in.ConsumeBool();
  if (type == "string") return in.ConsumeRandomLengthString(64);
  if (type == "vector2") return engine::Vec2(AnyFloat(in), AnyFloat(in));
  if (type == "vector3") return engine::Vec3(AnyFloat(in), AnyFloat(in), AnyFloat(in));
  if (type == "rotation")
    return engine::Quat{AnyFloat(in), AnyFloat(in), AnyFloat(in), AnyFloat(in)};
  if (type == "color") return engine::Color{AnyFloat(in), AnyFloat(in), AnyFloat(in), AnyFloat(in)};
  if (type == "int[]") {
    std::vector<int32_t> v(in.ConsumeIntegralInRange<size_t>(0, 8));
    for (auto& x : v) x = AnyInt(in);
    return v;
  }
  std::vector<float> v(in.ConsumeIntegralInRange<size_t>(0, 8));
  for (auto& x : v) x = AnyFloat(in);
  return v;
}

const char* const kTypes[] = {"int",     "float",    "bool",  "string", "vector2",
                              "vector3", "rotation", "color", "int[]",  "float[]"};

Value AnyValue(FuzzedDataProvider& in) {
  return Of(kTypes[in.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)], in);
}

template <class T>
const T& Pick(const std::vector<T>& v, FuzzedDataProvider& in) {
  return v[in.ConsumeIntegralInRange<size_t>(0, v.size() - 1)];
}

// The local player's battle, met in an in-process room with a second game that then stands
// still: the fuzzer speaks for that second game, delivering every message itself as the other
// actor.
struct Battle {
  engine::LocalRoomServer server;
  engine::Engine e;
  engine::Engine other;
  std::vector<std::string> templates;
  int nextOther = 1;

  Battle() : e(Options(5)), other(Options(6)) {
    content::BattleRules rules = content::LoadBattleStages().at(0);
    rules.multi = true;
    using Phase = match::IngameManager::RoomPhase;
    // The host first, until it waits in its room; then the other joins it.
    for (engine::Engine* en : {&e, &other}) {
      content::RegisterContent(*en);
      en->RegisterScene(rules.scene,
                        [rules](engine::Engine& g) { content::BuildBattleScene(g, rules); });
      en->network().roomLinks = [this] { return server.MakeLink(); };
      en->LoadSceneNow(rules.scene);
      const Phase until = en == &e ? Phase::HostWaiting : Phase::Playing;
      for (int i = 0; i < 10 && alive() && m().roomPhase != until; ++i) {
        e.StepFixed(1);
        if (en == &other) other.StepFixed(1);
      }
    }
    if (!alive() || m().roomPhase != Phase::Playing) std::abort();  // the set-up itself broke
    for (int32_t k : {0, 1, 11, 12, 4, 10, 5, 7, 2, 6}) m().PickChampion(k);
    for (const auto& [name, t] : e.templates()) templates.push_back(name);
    RefreshIds();
  }
  static engine::EngineOptions Options(uint64_t seed) {
    engine::EngineOptions o;
    o.seed = seed;
    return o;
  }
  bool alive() { return match::ManagerOf(e) != nullptr; }
  match::IngameManager& m() { return *match::ManagerOf(e); }

  // The live view ids of both players (the battle's first few thousand of each).
  std::vector<int> ids;
  void RefreshIds() {
    ids.clear();
    for (int actor : {1, kOther})
      for (int k = 1; k < 4000; ++k)
        if (e.network().FindView(actor * engine::Network::kViewIdsPerActor + k))
          ids.push_back(actor * engine::Network::kViewIdsPerActor + k);
  }

  int AnyView(FuzzedDataProvider& in) {
    if (!ids.empty() && in.ConsumeIntegralInRange(0, 7) != 0) return Pick(ids, in);
    return in.ConsumeIntegral<int>();
  }

  void Message(FuzzedDataProvider& in) {
    NetMessage msg;
    msg.sender = in.ConsumeIntegralInRange(0, 15) != 0 ? kOther : in.ConsumeIntegral<int>();
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0: {
        msg.kind = NetMessage::Kind::Create;
        if (in.ConsumeIntegralInRange(0, 7) != 0 && !templates.empty())
          msg.name = Pick(templates, in);
        else
          msg.name = in.ConsumeRandomLengthString(32);
        msg.viewId = in.ConsumeIntegralInRange(0, 7) != 0
                         ? kOther * engine::Network::kViewIdsPerActor + nextOther
                         : in.ConsumeIntegral<int>();
        msg.position = engine::Vec3(AnyFloat(in), AnyFloat(in), AnyFloat(in));
        msg.rotation = engine::Quat{0, 0, 0, 1};
        if (e.network().Deliver(msg)) {
          nextOther += 4;
          RefreshIds();
        }
        return;
      }
      case 1:
        msg.kind = NetMessage::Kind::Destroy;
        msg.viewId = AnyView(in);
        break;
      case 2: {
        msg.kind = NetMessage::Kind::Call;
        msg.viewId = AnyView(in);
        // A method of the addressed object, with arguments of its types unless the input
        // says otherwise.
        std::vector<const engine::MethodInfo*> methods;
        if (engine::NetworkView* v = e.network().FindView(msg.viewId))
          for (const auto& c : v->gameObject().components())
            for (const engine::TypeInfo* t = &c->Type(); t; t = t->base)
              for (const engine::MethodInfo& mi : t->methods) methods.push_back(&mi);
        if (!methods.empty() && in.ConsumeIntegralInRange(0, 7) != 0) {
          const engine::MethodInfo& mi = *Pick(methods, in);
          msg.name = mi.name;
          for (const std::string& p : mi.params)
            msg.values.push_back(in.ConsumeIntegralInRange(0, 15) != 0 ? Of(p, in) : AnyValue(in));
        } else {
          msg.name = in.ConsumeRandomLengthString(32);
          for (size_t n = in.ConsumeIntegralInRange<size_t>(0, 4); n > 0; --n)
            msg.values.push_back(AnyValue(in));
        }
        break;
      }
      default: {
        msg.kind = NetMessage::Kind::State;
        msg.viewId = AnyView(in);
        size_t behaviours = in.ConsumeIntegralInRange<size_t>(0, 6);
        if (engine::NetworkView* v = e.network().FindView(msg.viewId);
            v && in.ConsumeIntegralInRange(0, 7) != 0)
          behaviours = v->gameObject().GetComponents<engine::Behaviour>().size();
        for (size_t b = 0; b < behaviours; ++b) {
          int count = in.ConsumeIntegralInRange(0, 6);
          msg.counts.push_back(count);
          for (int k = 0; k < count; ++k) msg.values.push_back(AnyValue(in));
        }
        break;
      }
    }
    e.network().Deliver(msg);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  FuzzedDataProvider in(data, size);
  Battle b;
  int frames = 0;
  while (in.remaining_bytes() > 0 && frames < 150 && b.alive()) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
      case 0: {
        int n = in.ConsumeIntegralInRange(1, 30);
        b.e.StepFixed(n);
        frames += n;
        if (b.alive()) b.RefreshIds();
        break;
      }
      case 1:
        b.m().SetGold(100);
        b.m().SummonTower();
        break;
      default:
        b.Message(in);
    }
  }
  b.e.StepFixed(2);
  return 0;
}
