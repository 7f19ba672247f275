// A small hand-built battle for the synergy tests: a battle manager over a grid of slots
// (index = row x columns + column, row 0 at the top), a few waiting places and the notice
// lines, with the real champion templates and synergy rules. Pieces are put on cells by
// hand, so a test controls exactly what stands where.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/champions.h"
#include "core/board_pieces.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace synergy_test {

struct Board {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  int columns, rows;

  explicit Board(int columns_ = 3, int rows_ = 3, int waiting = 4)
      : columns(columns_), rows(rows_) {
    engine::Engine& e = *engine;
    e.trace().SetKeep(true);
    content::RegisterChampions(e);
    e.RegisterScene("SynergyGrid", [this, waiting](engine::Engine& en) { Build(en, waiting); });
    e.LoadSceneNow("SynergyGrid");
    e.StepFixed(1);
  }

  engine::Engine& e() { return *engine; }
  match::IngameManager& m() { return *match::ManagerOf(*engine); }

  int Cell(int column, int row) const { return row * columns + column; }

  // A piece of template `name` ("Hubbok3"), standing nowhere yet.
  core::TowerBase& Make(const std::string& name) {
    auto o = e().network().Instantiate(name, {}, engine::Quat::Identity());
    EXPECT_TRUE(o) << name;
    return *o->GetComponent<core::TowerBase>();
  }
  // A piece put on cell `index` by hand (no pass runs).
  core::TowerBase& On(int index, const std::string& name) {
    core::TowerBase& t = Make(name);
    Put(t, index);
    return t;
  }
  void Put(core::TowerBase& t, int index) {
    engine::GameObject* place = m().slotPositions->transform().GetChild(index);
    t.slot = engine::Handle<core::Slot>(place->GetComponent<core::Slot>());
    t.assign = true;
    t.transform().SetPosition(place->transform().position());
    m().towers[static_cast<size_t>(index)] = engine::Handle<core::TowerBase>(&t);
  }
  // A piece on waiting place `place` by hand.
  core::TowerBase& Waiting(int place, const std::string& name) {
    core::TowerBase& t = Make(name);
    m().wating[static_cast<size_t>(place)] = t.gameObject().handle();
    return t;
  }
  // Removes the piece of cell `index` from the board (it stays in the scene).
  void Lift(int index) { m().towers[static_cast<size_t>(index)].reset(); }

  std::string LastNotice() {
    int k = m().noticeOrder == 0 ? 4 : m().noticeOrder - 1;
    return m().noticeTexts[static_cast<size_t>(k)]->text();
  }
  // Every notice shown so far, in order (the trace of the notice lines).
  std::vector<std::string> Notices() {
    std::vector<std::string> out;
    for (const std::string& line : e().trace().Lines("text")) {
      const auto j = nlohmann::json::parse(line);
      if (j.value("obj", "").rfind("notice", 0) == 0) out.push_back(j.value("text", ""));
    }
    return out;
  }

 private:
  void Build(engine::Engine& en, int waiting) {
    auto root = en.CreateObject("Battle");
    auto& m = root->AddComponent<match::IngameManager>();
    auto slots = en.CreateObject("SlotPositions", root.get());
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        auto slot = en.CreateObject("Slot", slots.get());
        slot->transform().SetPosition({static_cast<float>(c), static_cast<float>(-r), 0.0f});
        // Made in the scene, so its Awake has run: the values go in through the setters.
        auto& cell = slot->AddComponent<core::Slot>();
        cell.SetIndexValue(Cell(c, r));
        cell.SetTopIndexValue(r > 0 ? Cell(c, r - 1) : -1);
        cell.SetBottomIndexValue(r + 1 < rows ? Cell(c, r + 1) : -1);
        cell.SetLeftIndexValue(c > 0 ? Cell(c - 1, r) : -1);
        cell.SetRightIndexValue(c + 1 < columns ? Cell(c + 1, r) : -1);
      }
    m.slotPositions = slots;
    auto places = en.CreateObject("WatingPositions", root.get());
    for (int k = 0; k < waiting; ++k) en.CreateObject("watingPosition", places.get());
    m.watingPositions = places;
    for (int k = 0; k < 5; ++k) {
      auto line = en.CreateObject("notice" + std::to_string(k), root.get());
      m.noticeTexts.push_back(engine::Handle<engine::Text>(&line->AddComponent<engine::Text>()));
      m.noticeTransforms.push_back(line);
    }
  }
};

}  // namespace synergy_test
