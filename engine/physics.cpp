#include "engine/physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

#include "engine/engine.h"

namespace engine {

namespace {

float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

uint32_t LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? 1u << static_cast<uint32_t>(layer) : 0u;
}

bool InMask(const Collider2D& c, uint32_t mask) {
  return (LayerBit(c.gameObject().layer()) & mask) != 0;
}

// Squared distance from `p` to the box of centre `c` and half extents `h`.
float SqrDistanceToBox(Vec2 p, Vec2 c, Vec2 h) {
  float dx = std::max(std::fabs(p.x - c.x) - h.x, 0.0f);
  float dy = std::max(std::fabs(p.y - c.y) - h.y, 0.0f);
  return dx * dx + dy * dy;
}

}  // namespace

// ---- shapes ----

bool Shape2D::Contains(Vec2 p) const {
  if (kind == Kind::Circle) return (p - center).SqrLength() <= radius * radius;
  return std::fabs(p.x - center.x) <= half.x && std::fabs(p.y - center.y) <= half.y;
}

bool Shape2D::OverlapsCircle(Vec2 c, float r) const {
  if (kind == Kind::Circle) {
    float sum = radius + r;
    return (c - center).SqrLength() <= sum * sum;
  }
  return SqrDistanceToBox(c, center, half) <= r * r;
}

bool Shape2D::Overlaps(const Shape2D& o) const {
  if (kind == Kind::Circle) return o.OverlapsCircle(center, radius);
  if (o.kind == Kind::Circle) return OverlapsCircle(o.center, o.radius);
  return std::fabs(center.x - o.center.x) <= half.x + o.half.x &&
         std::fabs(center.y - o.center.y) <= half.y + o.half.y;
}

float Shape2D::RayEntry(Vec2 origin, Vec2 dir, float maxDistance) const {
  if (Contains(origin)) return 0.0f;
  if (kind == Kind::Circle) {
    // |origin + t dir - center| = radius, with |dir| = 1: t^2 + 2 b t + c = 0.
    Vec2 m = origin - center;
    float b = Dot(m, dir);
    float c = m.SqrLength() - radius * radius;
    if (b > 0.0f) return -1.0f;  // outside and heading away
    float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    float t = std::max(-b - std::sqrt(disc), 0.0f);
    return t <= maxDistance ? t : -1.0f;
  }
  // Slabs: the ray's parameter range inside each axis' band, intersected.
  float tMin = 0.0f, tMax = maxDistance;
  const float o[2] = {origin.x - center.x, origin.y - center.y};
  const float d[2] = {dir.x, dir.y};
  const float h[2] = {half.x, half.y};
  for (int i = 0; i < 2; ++i) {
    if (d[i] == 0.0f) {
      if (std::fabs(o[i]) > h[i]) return -1.0f;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return -1.0f;
  }
  return tMin;
}

// ---- colliders ----

Vec2 Collider2D::WorldCenter() const {
  return WorldShape().center;
}

float Collider2D::RayEntry(Vec2 origin, Vec2 dir, float maxDistance) const {
  Shape2D s = WorldShape();
  Vec2 unit = dir.Normalized();
  if (unit == Vec2{}) return s.Contains(origin) ? 0.0f : -1.0f;
  return s.RayEntry(origin, unit, std::max(maxDistance, 0.0f));
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (auto& c : gameObject().components())
    if (auto* b = ComponentCast<Rigidbody2D>(c.get()); b && b->registered()) return b;
  return nullptr;
}

void Collider2D::OnEnable() {
  if (Engine* e = engine()) e->physics().Register(*this);
}

void Collider2D::OnDisable() {
  if (Engine* e = engine()) e->physics().Unregister(*this);
}

namespace {
// The world centre and the absolute world scale of a collider's object.
void Placement(const Collider2D& c, Vec2& center, Vec2& scale) {
  const Transform& t = c.transform();
  Vec3 s = t.lossyScale();
  center = t.position().xy() + Vec2{c.offset.x * s.x, c.offset.y * s.y};
  scale = {std::fabs(s.x), std::fabs(s.y)};
}
}  // namespace

Shape2D CircleCollider2D::WorldShape() const {
  Shape2D s;
  Vec2 scale;
  Placement(*this, s.center, scale);
  s.kind = Shape2D::Kind::Circle;
  s.radius = std::fabs(radius) * std::max(scale.x, scale.y);
  s.half = {s.radius, s.radius};
  return s;
}

Shape2D BoxCollider2D::WorldShape() const {
  Shape2D s;
  Vec2 scale;
  Placement(*this, s.center, scale);
  s.kind = Shape2D::Kind::Box;
  s.half = {std::fabs(size.x) * scale.x * 0.5f, std::fabs(size.y) * scale.y * 0.5f};
  return s;
}

// ---- bodies ----

void Rigidbody2D::OnEnable() {
  if (Engine* e = engine()) e->physics().RegisterBody(*this);
}

void Rigidbody2D::OnDisable() {
  if (Engine* e = engine()) e->physics().UnregisterBody(*this);
}

// ---- registration ----

void Physics2D::Register(Collider2D& c) {
  if (c.registered_) return;
  c.registered_ = true;
  c.registration_ = nextRegistration_++;
  c.slot_ = static_cast<uint32_t>(colliders_.size());
  colliders_.push_back(&c);
  ++c.gameObject().registeredColliders_;
  c.fresh_ = true;
  fresh_.push_back(&c);
}

void Physics2D::Unregister(Collider2D& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  colliders_.erase(colliders_.begin() + c.slot_);
  for (size_t i = c.slot_; i < colliders_.size(); ++i)
    colliders_[i]->slot_ = static_cast<uint32_t>(i);
  --c.gameObject().registeredColliders_;
  TakeOut(c);
  Dequeue(c);
  // A contact keeps its gone side readable until the other side has had its exit; one with
  // no side left has nobody to tell. During the step the events still point into the list.
  if (stepping_) {
    unregisteredWhileStepping_ = true;
    return;
  }
  std::erase_if(contacts_,
                [](const Contact& k) { return !Live(*k.a, k.regA) && !Live(*k.b, k.regB); });
}

void Physics2D::ObjectMoved(GameObject& o) {
  for (auto& comp : o.components())
    if (auto* c = ComponentCast<Collider2D>(comp.get()); c && c->registered_ && !c->queued_) {
      c->queued_ = true;
      moved_.push_back(c);
    }
}

void Physics2D::Dequeue(Collider2D& c) {
  if (c.queued_) {
    c.queued_ = false;
    std::erase(moved_, &c);
  }
  if (c.fresh_) {
    c.fresh_ = false;
    std::erase(fresh_, &c);
  }
}

// ---- the grid ----

namespace {
constexpr int32_t kMaxCellsPerCollider = 64;  // more: it goes to the list of large ones
constexpr int64_t kMaxQueryCells = 256;       // more: the query scans every collider
constexpr float kCellLimit = 1e6f;            // cell coordinates stay well inside int32

bool CellCoord(float v, float cell, int32_t& out) {
  float c = std::floor(v / cell);
  if (!(c > -kCellLimit && c < kCellLimit)) return false;  // also NaN
  out = static_cast<int32_t>(c);
  return true;
}

uint64_t CellKey(int32_t x, int32_t y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}
}  // namespace

bool Physics2D::CellsOf(Vec2 min, Vec2 max, CellRange& r) const {
  return cellSize_ > 0.0f && CellCoord(min.x, cellSize_, r.x0) &&
         CellCoord(min.y, cellSize_, r.y0) && CellCoord(max.x, cellSize_, r.x1) &&
         CellCoord(max.y, cellSize_, r.y1) && r.x0 <= r.x1 && r.y0 <= r.y1;
}

uint32_t& Physics2D::CellAt(int32_t x, int32_t y) {
  auto [it, added] = cellIndex_.try_emplace(CellKey(x, y), static_cast<uint32_t>(cells_.size()));
  if (added) cells_.push_back(kNoCell);
  return cells_[it->second];
}

uint32_t Physics2D::FindCell(int32_t x, int32_t y) const {
  auto it = cellIndex_.find(CellKey(x, y));
  return it == cellIndex_.end() ? kNoCell : cells_[it->second];
}

void Physics2D::Link(uint32_t& head, Collider2D* c) {
  uint32_t e = freeEntry_;
  if (e != kNoCell) {
    freeEntry_ = entries_[e].next;
    entries_[e] = {c, head};
  } else {
    e = static_cast<uint32_t>(entries_.size());
    entries_.push_back({c, head});
  }
  head = e;
}

void Physics2D::Unlink(uint32_t& head, const Collider2D* c) {
  for (uint32_t* at = &head; *at != kNoCell; at = &entries_[*at].next) {
    const uint32_t e = *at;
    if (entries_[e].collider != c) continue;
    *at = entries_[e].next;
    entries_[e] = {nullptr, freeEntry_};
    freeEntry_ = e;
    return;
  }
}

void Physics2D::Place(Collider2D& c, const Shape2D& s) {
  if (cellSize_ <= 0.0f) return;
  CellRange r{};
  const bool fits =
      CellsOf(s.center - s.half, s.center + s.half, r) &&
      (static_cast<int64_t>(r.x1) - r.x0 + 1) * (static_cast<int64_t>(r.y1) - r.y0 + 1) <=
          kMaxCellsPerCollider;
  Collider2D::Cells& k = c.cells_;
  if (c.inGrid_) {
    const bool same =
        fits ? !k.large && k.x0 == r.x0 && k.y0 == r.y0 && k.x1 == r.x1 && k.y1 == r.y1 : k.large;
    if (same) return;
    TakeOut(c);
  }
  c.inGrid_ = true;
  if (!fits) {
    k = {};
    k.large = true;
    large_.push_back(&c);
    return;
  }
  k = {r.x0, r.y0, r.x1, r.y1, false};
  for (int32_t x = r.x0; x <= r.x1; ++x)
    for (int32_t y = r.y0; y <= r.y1; ++y) Link(CellAt(x, y), &c);
}

void Physics2D::TakeOut(Collider2D& c) {
  if (!c.inGrid_) return;
  c.inGrid_ = false;
  const Collider2D::Cells& k = c.cells_;
  if (k.large) {
    auto it = std::find(large_.begin(), large_.end(), &c);
    if (it != large_.end()) {
      *it = large_.back();
      large_.pop_back();
    }
    return;
  }
  for (int32_t x = k.x0; x <= k.x1; ++x)
    for (int32_t y = k.y0; y <= k.y1; ++y)
      if (auto it = cellIndex_.find(CellKey(x, y)); it != cellIndex_.end())
        Unlink(cells_[it->second], &c);
}

void Physics2D::PlaceMoved() {
  for (Collider2D* c : moved_) {
    c->queued_ = false;
    Place(*c, c->WorldShape());
  }
  moved_.clear();
  for (Collider2D* c : fresh_) Place(*c, c->WorldShape());
}

void Physics2D::Resize() {
  // The cell is twice the median collider extent, sized again when the number of colliders
  // has doubled or halved since.
  const size_t n = proxies_.size();
  if (cellSize_ > 0.0f && n <= 2 * sizedFor_ && 2 * n >= sizedFor_) return;
  if (n == 0) return;
  extents_.clear();
  for (const Proxy& p : proxies_) {
    float e = std::max(p.max.x - p.min.x, p.max.y - p.min.y);
    if (e >= 0.0f && e < kCellLimit) extents_.push_back(e);
  }
  sizedFor_ = n;
  float cell = 1.0f;
  if (!extents_.empty()) {
    auto mid = extents_.begin() + static_cast<std::ptrdiff_t>(extents_.size() / 2);
    std::nth_element(extents_.begin(), mid, extents_.end());
    cell = std::clamp(2.0f * *mid, 0.05f, 1000.0f);
  }
  if (cellSize_ > 0.0f && cell < 1.5f * cellSize_ && cell * 1.5f > cellSize_) return;
  cellSize_ = cell;
  for (Collider2D* c : colliders_) c->inGrid_ = false;
  cells_.clear();
  cellIndex_.clear();
  entries_.clear();
  freeEntry_ = kNoCell;
  large_.clear();
}

bool Physics2D::Candidates(Vec2 min, Vec2 max) {
  candidates_.clear();
  CellRange r{};
  if (!CellsOf(min, max, r) ||
      (static_cast<int64_t>(r.x1) - r.x0 + 1) * (static_cast<int64_t>(r.y1) - r.y0 + 1) >
          kMaxQueryCells)
    return false;
  // Candidates are marked by their place in the registration order and read back in it.
  marks_.resize((colliders_.size() + 63) / 64);
  size_t lo = marks_.size(), hi = 0;
  auto take = [&](const Collider2D* c) {
    const size_t w = c->slot_ / 64;
    marks_[w] |= uint64_t{1} << (c->slot_ % 64);
    lo = std::min(lo, w);
    hi = std::max(hi, w);
  };
  for (int32_t x = r.x0; x <= r.x1; ++x)
    for (int32_t y = r.y0; y <= r.y1; ++y)
      for (uint32_t e = FindCell(x, y); e != kNoCell; e = entries_[e].next)
        take(entries_[e].collider);
  for (const Collider2D* c : large_) take(c);
  for (size_t w = lo; w <= hi && w < marks_.size(); ++w) {
    for (uint64_t bits = marks_[w]; bits != 0; bits &= bits - 1)
      candidates_.push_back(colliders_[w * 64 + static_cast<size_t>(std::countr_zero(bits))]);
    marks_[w] = 0;
  }
  return true;
}

void Physics2D::RegisterBody(Rigidbody2D& b) {
  if (b.registered_) return;
  b.registered_ = true;
  bodies_.push_back(&b);
}

void Physics2D::UnregisterBody(Rigidbody2D& b) {
  if (!b.registered_) return;
  b.registered_ = false;
  bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &b));
}

// ---- queries ----

std::span<Collider2D* const> Physics2D::OverlapPointAll(Vec2 p, uint32_t layerMask) {
  results_.clear();
  const std::vector<Collider2D*>* list = &colliders_;
  if (broadPhase_) {
    PlaceMoved();
    if (Candidates(p, p)) list = &candidates_;
  }
  for (Collider2D* c : *list)
    if (InMask(*c, layerMask) && c->ContainsPoint(p)) results_.push_back(c);
  return results_;
}

std::span<Collider2D* const> Physics2D::OverlapCircleAll(Vec2 center, float radius,
                                                         uint32_t layerMask) {
  results_.clear();
  const std::vector<Collider2D*>* list = &colliders_;
  if (broadPhase_) {
    PlaceMoved();
    // A shape that meets the circle meets the square around it (of either sign of radius).
    const float r = std::fabs(radius);
    if (Candidates(center - Vec2{r, r}, center + Vec2{r, r})) list = &candidates_;
  }
  for (Collider2D* c : *list)
    if (InMask(*c, layerMask) && c->OverlapsCircle(center, radius)) results_.push_back(c);
  return results_;
}

std::span<const RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                    uint32_t layerMask) {
  hits_.clear();
  Vec2 dir = direction.Normalized();
  float maxDistance = std::max(distance, 0.0f);
  const std::vector<Collider2D*>* list = &colliders_;
  if (broadPhase_) {
    PlaceMoved();
    // The box around the segment the ray can hit within (the order comes from the sort below).
    Vec2 end = origin + dir * maxDistance;
    if (Candidates({std::min(origin.x, end.x), std::min(origin.y, end.y)},
                   {std::max(origin.x, end.x), std::max(origin.y, end.y)}))
      list = &candidates_;
  }
  for (Collider2D* c : *list) {
    if (!InMask(*c, layerMask)) continue;
    Shape2D s = c->WorldShape();
    float t =
        dir == Vec2{} ? (s.Contains(origin) ? 0.0f : -1.0f) : s.RayEntry(origin, dir, maxDistance);
    if (t >= 0.0f) hits_.push_back({c, origin + dir * t, t});
  }
  // Registrations are unique, so this order is total and needs no stable sort.
  std::sort(hits_.begin(), hits_.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider->registration() < y.collider->registration();
  });
  return hits_;
}

// ---- the step ----

void Physics2D::Step() {
  if (stepping_) return;  // a callback may not run the step again
  stepping_ = true;
  Integrate(engine_.deltaTime());
  BuildProxies();
  FindPairs();
  UpdateContacts();
  // Callbacks may register and unregister colliders and bodies; none of that touches the
  // event list, and every event holds its colliders' memory.
  for (const Event& e : events_) Deliver(e);
  events_.clear();
  nextContacts_.clear();
  stepping_ = false;
  if (unregisteredWhileStepping_) {
    unregisteredWhileStepping_ = false;
    std::erase_if(contacts_,
                  [](const Contact& k) { return !Live(*k.a, k.regA) && !Live(*k.b, k.regB); });
  }
}

void Physics2D::Integrate(float dt) {
  if (dt <= 0.0f) return;
  const Vec2 gravity{0.0f, -kGravity};
  for (Rigidbody2D* b : bodies_) {
    if (b->isKinematic) {
      b->force_ = {};
      continue;
    }
    b->velocity += (b->force_ / b->EffectiveMass() + gravity * b->gravityScale) * dt;
    if (b->drag > 0.0f) b->velocity = b->velocity * (1.0f / (1.0f + b->drag * dt));
    b->force_ = {};
    Transform& t = b->transform();
    Vec3 p = t.position();
    t.SetPosition({p.x + b->velocity.x * dt, p.y + b->velocity.y * dt, p.z});
  }
}

void Physics2D::BuildProxies() {
  proxies_.clear();
  for (Collider2D* c : colliders_) {
    Shape2D s = c->WorldShape();
    c->proxy_ = static_cast<uint32_t>(proxies_.size());
    proxies_.push_back({c, s, s.center - s.half, s.center + s.half, false});
  }
  for (Rigidbody2D* b : bodies_)
    for (auto& comp : b->gameObject().components())
      if (auto* c = ComponentCast<Collider2D>(comp.get()); c && c->registered_)
        proxies_[c->proxy_].hasBody = true;
  // Every collider is placed again with its shape of now (its fields may have changed).
  Resize();
  for (const Proxy& p : proxies_) {
    Place(*p.collider, p.shape);
    p.collider->queued_ = false;
    p.collider->fresh_ = false;
  }
  moved_.clear();
  fresh_.clear();
}

void Physics2D::FindPairs() {
  // Only pairs with a body can touch, so each body's colliders are tested against the others
  // it may meet; a pair of two body colliders is taken from its earlier side only.
  pairs_.clear();
  laterPairs_.clear();
  const auto n = static_cast<uint32_t>(proxies_.size());
  for (uint32_t i = 0; i < n; ++i) {
    const Proxy& p = proxies_[i];
    if (!p.hasBody) continue;
    const bool all = !broadPhase_ || !Candidates(p.min, p.max);
    const auto m = static_cast<uint32_t>(all ? n : candidates_.size());
    for (uint32_t k = 0; k < m; ++k) {
      const uint32_t j = all ? k : candidates_[k]->proxy_;
      const Proxy& q = proxies_[j];
      if (j == i || (q.hasBody && j < i)) continue;
      if (!p.collider->isTrigger && !q.collider->isTrigger) continue;
      if (p.max.x < q.min.x || q.max.x < p.min.x || p.max.y < q.min.y || q.max.y < p.min.y)
        continue;
      if (&p.collider->gameObject() == &q.collider->gameObject()) continue;
      if (!p.shape.Overlaps(q.shape)) continue;
      if (i < j)
        pairs_.emplace_back(i, j);
      else
        laterPairs_.emplace_back(j, i);
    }
  }
  // The pairs taken from their earlier side come in order already (both indices rise); those
  // taken from the later side are sorted and merged in.
  if (laterPairs_.empty()) return;
  std::sort(laterPairs_.begin(), laterPairs_.end());
  mergedPairs_.clear();
  std::merge(pairs_.begin(), pairs_.end(), laterPairs_.begin(), laterPairs_.end(),
             std::back_inserter(mergedPairs_));
  pairs_.swap(mergedPairs_);
  laterPairs_.clear();
}

void Physics2D::UpdateContacts() {
  // Both lists are in (earlier, later) registration order; proxy indices follow registration,
  // so a walk over both gives every event in pair order.
  nextContacts_.clear();
  events_.clear();
  size_t i = 0, j = 0;
  while (i < contacts_.size() || j < pairs_.size()) {
    uint64_t ra = 0, rb = 0;
    Collider2D* ca = nullptr;
    Collider2D* cb = nullptr;
    if (j < pairs_.size()) {
      ca = proxies_[pairs_[j].first].collider;
      cb = proxies_[pairs_[j].second].collider;
      ra = ca->registration_;
      rb = cb->registration_;
    }
    bool takeOld = i < contacts_.size() &&
                   (j == pairs_.size() ||
                    std::pair(contacts_[i].regA, contacts_[i].regB) <= std::pair(ra, rb));
    bool takeNew =
        j < pairs_.size() && (i == contacts_.size() ||
                              std::pair(ra, rb) <= std::pair(contacts_[i].regA, contacts_[i].regB));
    if (takeOld && takeNew) {
      Contact& k = contacts_[i];
      events_.push_back({Phase::Stay, k.a.get(), k.b.get(), k.regA, k.regB});
      nextContacts_.push_back(std::move(k));
      ++i;
      ++j;
    } else if (takeOld) {
      Contact& k = contacts_[i];
      if (Live(*k.a, k.regA) || Live(*k.b, k.regB))
        events_.push_back({Phase::Exit, k.a.get(), k.b.get(), k.regA, k.regB});
      ++i;
    } else {
      Contact k{Handle<Collider2D>(ca), Handle<Collider2D>(cb), ra, rb};
      events_.push_back({Phase::Enter, ca, cb, ra, rb});
      nextContacts_.push_back(std::move(k));
      ++j;
    }
  }
  // The old list keeps the ended contacts' colliders until their exits are delivered.
  contacts_.swap(nextContacts_);
}

void Physics2D::Deliver(const Event& e) {
  DeliverSide(e.phase, *e.a, e.regA, *e.b);
  DeliverSide(e.phase, *e.b, e.regB, *e.a);
}

void Physics2D::DeliverSide(Phase phase, Collider2D& self, uint64_t reg, Collider2D& other) {
  if (!Live(self, reg)) return;
  // The object's component list may change under the callbacks: walk a copy. Removed and
  // destroyed components keep their memory while their object lives, which `self` ensures.
  const size_t first = receivers_.size();
  // Only behaviours whose class takes trigger callbacks; the others' callbacks do nothing.
  for (auto& comp : self.gameObject().components())
    if (comp->Type().takesContacts) receivers_.push_back(static_cast<Behaviour*>(comp.get()));
  const size_t last = receivers_.size();
  for (size_t k = first; k < last && Live(self, reg); ++k) {
    Behaviour* b = receivers_[k];
    if (!b->isActiveAndEnabled()) continue;
    switch (phase) {
      case Phase::Enter:
        b->OnTriggerEnter2D(other);
        break;
      case Phase::Stay:
        b->OnTriggerStay2D(other);
        break;
      case Phase::Exit:
        b->OnTriggerExit2D(other);
        break;
    }
  }
  receivers_.resize(first);
}

}  // namespace engine
