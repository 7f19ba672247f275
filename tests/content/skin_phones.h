// Two phones over the loopback transport in a two-player battle, each with the content and the
// battle scene's skin table, and the players' skin choices set as the relay delivers them.
#pragma once

#include <utility>
#include <vector>

#include "content/content.h"
#include "content/skins.h"
#include "core/masked.h"
#include "core/skin_system.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "tests/core/enemy_fixture.h"

struct SkinPhones {
  enemy_test::Player host, guest;

  SkinPhones() {
    auto [a, b] = engine::MakeLoopbackPair();
    host.e.network().SetTransport(std::move(a));
    guest.e.network().SetTransport(std::move(b));
    for (enemy_test::Player* p : {&host, &guest}) {
      p->m->multi = true;
      content::RegisterContent(p->e);
      auto holder = engine::Engine::NewTemplate("SkinSystem");
      core::SkinSystem& s = content::AddSkinSystem(p->e, *holder);
      p->e.Adopt(holder);
      p->m->skinSystem = engine::Handle<core::SkinSystem>(&s);
    }
  }
  // Both phones hold `player`'s choices (skin kind, index; the rest 0) in a row of `size`.
  void Choose(int player, std::vector<std::pair<int32_t, int32_t>> choices, size_t size = 100) {
    for (enemy_test::Player* p : {&host, &guest}) {
      core::MaskedArray row(size);
      row.ClearAll();
      for (auto [kind, index] : choices) row.Set(static_cast<size_t>(kind), index);
      p->m->selectedSkin[static_cast<size_t>(player)] = row;
    }
  }
};
