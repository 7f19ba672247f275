// The battle board: the slots with their highlights, the waiting places, the lane from the
// spawn point around the loop, and the path points that turn the enemies.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/battle_areas.h"
#include "content/scene_parts.h"
#include "core/board_pieces.h"
#include "core/enums.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "match/ingame_manager.h"

namespace content::battle {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::table::Name;
using engine::table::Reader;
using parts::AddSprite;
using parts::Child;

constexpr Name<core::Look> kLooks[] = {{"Left", core::Look::Left}, {"Right", core::Look::Right}};
constexpr Name<core::Direction> kDirections[] = {{"Top", core::Direction::Top},
                                                 {"Bottom", core::Direction::Bottom},
                                                 {"Left", core::Direction::Left},
                                                 {"Right", core::Direction::Right}};

struct Layout {
  struct SlotSpec {
    Vec2 position;
    int32_t top, bottom, left, right;
  };
  std::vector<SlotSpec> slots;
  std::string slotSprite, highlightSprite;
  std::vector<Vec2> waiting;
  std::string waitingSprite;
  Vec2 spawn, jungleSpawn;

  struct PathSpec {
    Vec2 position;
    core::Look look;
    core::Direction direction;
  };
  std::vector<PathSpec> path;
  Vec2 pathPointSize;
  std::string laneSprite;
  std::vector<Vec2> plantingPoints;  // the children of `pathPositions`
};

void BuildBoard(const Layout& l, GameObject& root, match::IngameManager& m) {
  GameObject& slots = Child(root, "SlotPositions");
  GameObject& highlights = Child(root, "SelectImageParent");
  for (size_t i = 0; i < l.slots.size(); ++i) {
    const auto& s = l.slots[i];
    GameObject& slot = Child(slots, "Slot", s.position);
    AddSprite(slot, l.slotSprite);
    slot.AddComponent<engine::BoxCollider2D>().size = {0.92f, 0.92f};
    // Plain scene values; the slot masks them itself when it is created.
    auto& cell = slot.AddComponent<core::Slot>();
    cell.index.SetStored(static_cast<int32_t>(i));
    cell.topIndex.SetStored(s.top);
    cell.bottomIndex.SetStored(s.bottom);
    cell.leftIndex.SetStored(s.left);
    cell.rightIndex.SetStored(s.right);
    GameObject& highlight = Child(highlights, "selectImage", s.position);
    AddSprite(highlight, l.highlightSprite, 1);
    highlight.SetActive(false);
  }
  m.slotPositions = slots.handle();
  m.selectImageParent = highlights.handle();

  // The waiting area's own place is the middle of its places: field pickups land there.
  Vec2 low = l.waiting.front(), high = l.waiting.front();
  for (Vec2 p : l.waiting) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  const Vec2 middle = (low + high) / 2.0f;
  GameObject& waiting = Child(root, "WatingPositions", {middle.x, middle.y, 0.0f});
  for (Vec2 p : l.waiting)
    AddSprite(Child(waiting, "watingPosition", {p.x - middle.x, p.y - middle.y, 0.0f}),
              l.waitingSprite);
  m.watingPositions = waiting.handle();

  // The lane: a strip from the spawn point to the entry, then one per stretch of the loop
  // (the last point leads back to point 1).
  GameObject& lane = Child(root, "Lane");
  auto strip = [&](Vec2 a, Vec2 b) {
    GameObject& s = Child(lane, "laneStrip", (a + b) / 2.0f);
    s.transform().SetLocalScale({std::abs(b.x - a.x) + 0.6f, std::abs(b.y - a.y) + 0.6f, 1.0f});
    AddSprite(s, l.laneSprite, -10);
  };
  strip(l.spawn, l.path[0].position);
  for (size_t i = 1; i < l.path.size(); ++i)
    strip(l.path[i].position, l.path[i + 1 < l.path.size() ? i + 1 : 1].position);

  // A point's trigger is thin along the way enemies arrive at it (from the spawn for point 0,
  // from the point before for the others) and wide across it.
  GameObject& path = Child(root, "PathPositions");
  for (size_t i = 0; i < l.path.size(); ++i) {
    GameObject& point = Child(path, "Path", l.path[i].position);
    auto& box = point.AddComponent<engine::BoxCollider2D>();
    auto horizontal = [&](Vec2 from) {
      const Vec2 way = l.path[i].position - from;
      return std::abs(way.x) >= std::abs(way.y);
    };
    const bool along = horizontal(i == 0 ? l.spawn : l.path[i - 1].position);
    box.size = along ? Vec2{l.pathPointSize.x, l.pathPointSize.y}
                     : Vec2{l.pathPointSize.y, l.pathPointSize.x};
    // Point 1 is also reached from the last point, closing the loop: when that way crosses
    // the first, the point is wide both ways.
    if (i == 1 && l.path.size() > 2 && horizontal(l.path.back().position) != along)
      box.size = {l.pathPointSize.y, l.pathPointSize.y};
    box.isTrigger = true;
    auto& p = point.AddComponent<core::Path>();
    p.index.SetStored(static_cast<int32_t>(i));
    p.look = l.path[i].look;
    p.direction = l.path[i].direction;
  }
  // The places on the lanes where the enemies walk (Pimbo plants his mushrooms there): the
  // turning points lie just outside the way they walk.
  GameObject& planting = Child(root, "PathPositions");
  for (const Vec2& p : l.plantingPoints) Child(planting, "PathPosition", p);
  m.pathPositions = planting.handle();
  m.lastPath.SetStored(static_cast<int32_t>(l.path.size()) - 1);
  m.spawnPosition = Child(root, "spawnPosition", l.spawn).handle();
  m.jungleSpawnPosition = Child(root, "jungleSpawnPosition", l.jungleSpawn).handle();
}

}  // namespace

Area ReadBoard(const Reader& doc) {
  Layout l;
  const std::vector<Reader> slots = doc.At("slots").Items(1);
  const int64_t n = static_cast<int64_t>(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    const Reader& slot = slots[i];
    slot.Only({"position", "top", "bottom", "left", "right"});
    Layout::SlotSpec s{slot.Vec2("position"), 0, 0, 0, 0};
    // A neighbour is -1 (none) or another slot.
    for (auto [key, v] : {std::pair{"top", &s.top}, std::pair{"bottom", &s.bottom},
                          std::pair{"left", &s.left}, std::pair{"right", &s.right}}) {
      *v = slot.Int(key, -1, n - 1);
      if (*v == static_cast<int32_t>(i)) slot.At(key).Fail("expected another slot's index");
    }
    l.slots.push_back(s);
  }
  l.slotSprite = doc.Text("slotSprite");
  l.highlightSprite = doc.Text("highlightSprite");
  for (const Reader& w : doc.At("waiting").Items(1)) l.waiting.push_back(w.Vec2());
  l.waitingSprite = doc.Text("waitingSprite");
  l.spawn = doc.Vec2("spawn");
  l.jungleSpawn = doc.Vec2("jungleSpawn");
  // The entry point and at least two loop points.
  for (const Reader& p : doc.At("path").Items(3)) {
    p.Only({"position", "look", "direction"});
    l.path.push_back(
        {p.Vec2("position"), p.Enum("look", kLooks), p.Enum("direction", kDirections)});
  }
  l.pathPointSize = doc.Vec2("pathPointSize");
  l.laneSprite = doc.Text("laneSprite");
  for (const Reader& p : doc.At("pathPositions").Items(1)) l.plantingPoints.push_back(p.Vec2());
  return [l = std::move(l)](Scene& s) { BuildBoard(l, s.board, s.m); };
}

}  // namespace content::battle
