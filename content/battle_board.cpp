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

  // The board of a two-player battle (see battle.json's "twoPlayer" notes).
  struct TwoPlayer {
    Vec2 halves[2], waiting[2];
    Vec2 spawn, spawn2P, jungleSpawns[2];
    std::vector<PathSpec> path;
    std::vector<Vec2> plantingPoints;
    std::string marks[2];
  } twoPlayer;
};

// One half of the board: its slots, their highlights and its waiting places.
struct Half {
  GameObject* slots;
  GameObject* highlights;
  GameObject* waiting;
};

Half BuildHalf(const Layout& l, GameObject& root, Vec2 slotOffset, Vec2 waitingOffset) {
  GameObject& slots = Child(root, "SlotPositions");
  GameObject& highlights = Child(root, "SelectImageParent");
  for (size_t i = 0; i < l.slots.size(); ++i) {
    const auto& s = l.slots[i];
    const Vec2 at = s.position + slotOffset;
    GameObject& slot = Child(slots, "Slot", at);
    AddSprite(slot, l.slotSprite);
    slot.AddComponent<engine::BoxCollider2D>().size = {0.92f, 0.92f};
    // Plain scene values; the slot masks them itself when it is created.
    auto& cell = slot.AddComponent<core::Slot>();
    cell.index.SetStored(static_cast<int32_t>(i));
    cell.topIndex.SetStored(s.top);
    cell.bottomIndex.SetStored(s.bottom);
    cell.leftIndex.SetStored(s.left);
    cell.rightIndex.SetStored(s.right);
    GameObject& highlight = Child(highlights, "selectImage", at);
    AddSprite(highlight, l.highlightSprite, 1);
    highlight.SetActive(false);
  }
  // The waiting area's own place is the middle of its places: field pickups land there.
  Vec2 low = l.waiting.front(), high = l.waiting.front();
  for (Vec2 p : l.waiting) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  const Vec2 middle = (low + high) / 2.0f + waitingOffset;
  GameObject& waiting = Child(root, "WatingPositions", {middle.x, middle.y, 0.0f});
  for (Vec2 p : l.waiting) {
    const Vec2 at = p + waitingOffset;
    AddSprite(Child(waiting, "watingPosition", {at.x - middle.x, at.y - middle.y, 0.0f}),
              l.waitingSprite);
  }
  return {&slots, &highlights, &waiting};
}

void BuildBoard(const Layout& l, GameObject& root, match::IngameManager& m) {
  const bool two = m.multi;
  const Layout::TwoPlayer& tp = l.twoPlayer;
  // Alone, one board; two players, two halves, the host's being the board the set-up sizes
  // the battle by.
  const Half first = BuildHalf(l, root, two ? tp.halves[0] : Vec2{}, two ? tp.waiting[0] : Vec2{});
  m.slotPositions = first.slots->handle();
  m.selectImageParent = first.highlights->handle();
  m.watingPositions = first.waiting->handle();
  const std::vector<Layout::PathSpec>& pathPoints = two ? tp.path : l.path;
  const Vec2 spawn = two ? tp.spawn : l.spawn;

  // The lane: a strip from the spawn point to the entry, then one per stretch of the loop
  // (the last point leads back to point 1).
  GameObject& lane = Child(root, "Lane");
  auto strip = [&](Vec2 a, Vec2 b) {
    GameObject& s = Child(lane, "laneStrip", (a + b) / 2.0f);
    s.transform().SetLocalScale({std::abs(b.x - a.x) + 0.6f, std::abs(b.y - a.y) + 0.6f, 1.0f});
    AddSprite(s, l.laneSprite, -10);
  };
  strip(spawn, pathPoints[0].position);
  if (two) strip(tp.spawn2P, pathPoints[0].position);
  for (size_t i = 1; i < pathPoints.size(); ++i)
    strip(pathPoints[i].position, pathPoints[i + 1 < pathPoints.size() ? i + 1 : 1].position);

  // A point's trigger is thin along the way enemies arrive at it (from the spawn for point 0,
  // from the point before for the others) and wide across it.
  GameObject& path = Child(root, "PathPositions");
  for (size_t i = 0; i < pathPoints.size(); ++i) {
    GameObject& point = Child(path, "Path", pathPoints[i].position);
    auto& box = point.AddComponent<engine::BoxCollider2D>();
    auto horizontal = [&](Vec2 from) {
      const Vec2 way = pathPoints[i].position - from;
      return std::abs(way.x) >= std::abs(way.y);
    };
    const bool along = horizontal(i == 0 ? spawn : pathPoints[i - 1].position);
    box.size = along ? Vec2{l.pathPointSize.x, l.pathPointSize.y}
                     : Vec2{l.pathPointSize.y, l.pathPointSize.x};
    // Point 1 is also reached from the last point, closing the loop: when that way crosses
    // the first, the point is wide both ways.
    if (i == 1 && pathPoints.size() > 2 && horizontal(pathPoints.back().position) != along)
      box.size = {l.pathPointSize.y, l.pathPointSize.y};
    box.isTrigger = true;
    auto& p = point.AddComponent<core::Path>();
    p.index.SetStored(static_cast<int32_t>(i));
    p.look = pathPoints[i].look;
    p.direction = pathPoints[i].direction;
  }
  // The places on the lanes where the enemies walk (Pimbo plants his mushrooms there): the
  // turning points lie just outside the way they walk.
  GameObject& planting = Child(root, "PathPositions");
  for (const Vec2& p : two ? tp.plantingPoints : l.plantingPoints)
    Child(planting, "PathPosition", p);
  m.pathPositions = planting.handle();
  m.lastPath.SetStored(static_cast<int32_t>(pathPoints.size()) - 1);
  m.spawnPosition = Child(root, "spawnPosition", spawn).handle();
  GameObject& jungleSpawn =
      Child(root, "jungleSpawnPosition", two ? tp.jungleSpawns[0] : l.jungleSpawn);
  m.jungleSpawnPosition = jungleSpawn.handle();
  if (!two) return;

  // The joiner's half, its spawn points and both players' marks.
  const Half second = BuildHalf(l, root, tp.halves[1], tp.waiting[1]);
  m.slotsM = {first.slots->handle(), second.slots->handle()};
  m.selectsM = {first.highlights->handle(), second.highlights->handle()};
  m.waitingsM = {first.waiting->handle(), second.waiting->handle()};
  m.jungleSpawnPositionsM = {jungleSpawn.handle(),
                             Child(root, "jungleSpawnPosition", tp.jungleSpawns[1]).handle()};
  m.spawnPosition2P = Child(root, "spawnPosition2P", tp.spawn2P).handle();
  m.playerMarksM.clear();
  for (size_t k = 0; k < 2; ++k) {
    // Over the middle of its half, hidden until the room flow shows this player's.
    Vec2 centre = tp.halves[k];
    for (const auto& slot : l.slots) centre += slot.position / static_cast<float>(l.slots.size());
    GameObject& mark = Child(root, "playerMark", centre);
    AddSprite(mark, tp.marks[k], 5);
    mark.SetActive(false);
    m.playerMarksM.push_back(mark.handle());
  }
}

// The path points: the entry point and at least two loop points.
std::vector<Layout::PathSpec> ReadPath(const Reader& list) {
  std::vector<Layout::PathSpec> path;
  for (const Reader& p : list.Items(3)) {
    p.Only({"position", "look", "direction"});
    path.push_back({p.Vec2("position"), p.Enum("look", kLooks), p.Enum("direction", kDirections)});
  }
  return path;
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
  l.path = ReadPath(doc.At("path"));
  l.pathPointSize = doc.Vec2("pathPointSize");
  l.laneSprite = doc.Text("laneSprite");
  for (const Reader& p : doc.At("pathPositions").Items(1)) l.plantingPoints.push_back(p.Vec2());

  const Reader two = doc.At("twoPlayer");
  two.Only({"notes", "cameraPosition", "halves", "waiting", "spawn", "spawn2P", "jungleSpawns",
            "path", "pathPositions", "marks"});
  Layout::TwoPlayer& tp = l.twoPlayer;
  auto pair = [&](const char* key, Vec2(&out)[2]) {
    const std::vector<Reader> items = two.At(key).Items(2, 2);
    for (size_t k = 0; k < 2; ++k) out[k] = items[k].Vec2();
  };
  pair("halves", tp.halves);
  pair("waiting", tp.waiting);
  pair("jungleSpawns", tp.jungleSpawns);
  tp.spawn = two.Vec2("spawn");
  tp.spawn2P = two.Vec2("spawn2P");
  tp.path = ReadPath(two.At("path"));
  for (const Reader& p : two.At("pathPositions").Items(1)) tp.plantingPoints.push_back(p.Vec2());
  const std::vector<std::string> marks = two.Strings("marks", 2, 2);
  tp.marks[0] = marks[0];
  tp.marks[1] = marks[1];
  return [l = std::move(l)](Scene& s) { BuildBoard(l, s.board, s.m); };
}

}  // namespace content::battle
