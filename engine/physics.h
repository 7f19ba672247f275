// 2D physics: circle and box colliders (trigger or solid) with offsets, point, circle and ray
// queries, trigger contacts and simple bodies.
//
// Registration: a collider (and a body) is registered while it is enabled on an object active
// in the scene, that is from its OnEnable to its OnDisable. Disabling it, deactivating its
// object, removing it or destroying its object unregisters it; enabling it again registers it
// anew, at the end of the order.
//
// Shapes: a collider's world centre is the object's world position plus its offset times the
// object's world scale (signed, so a mirrored object mirrors the offset). Sizes and radii are
// scaled by the absolute world scale; a circle takes the larger of |x| and |y|. Boxes are
// axis-aligned: an object's rotation turns neither its box nor its offset. Shapes are closed:
// a point on the edge is inside, shapes that touch overlap.
//
// Queries see only registered colliders, at their objects' positions at the time of the query.
// They are served from a uniform grid (its cell sized from the colliders, at the physics step):
// a moved object's colliders are placed again before the next query. The grid reads the
// offset, size and radius of a collider when it is registered, at every query of the frame it
// was registered in, and at every physics step: a collider registered in an earlier frame
// whose offset, size or radius changes is seen with its new shape from the next physics step.
// Layer masks test bit `layer()` of the collider's object; an object whose layer is outside
// 0..31 is in no mask. Results come in ascending collider registration order (ray hits: by
// distance, equal distances in registration order). Game results depend on this order: which
// enemies a burst strikes first, which collider a tap finds first. The results live in a
// buffer that the next query overwrites, so a query allocates nothing in steady state: copy
// them before calling anything that may query again. A collider in the results stays readable
// for the rest of the frame even when a call made while walking them removes it; test
// `gone()` before using one after such a call.
//
// Bodies: at the physics step (frame step 3), every registered non-kinematic Rigidbody2D is
// integrated with the scaled frame time dt: velocity += (force / mass + gravity) x dt, then
// velocity x= 1 / (1 + drag x dt), then position += velocity x dt (x and y; z is kept).
// The forces added since the last integration are then cleared. At dt = 0 (time scale 0)
// nothing moves and added forces wait for the next step with time. A kinematic body is moved
// only by its transform; forces added to it are dropped. A body counts for the colliders of
// its own object.
//
// Contacts: at the physics step, after the bodies have moved, every pair of registered
// colliders on two different objects in which at least one is a trigger and at least one
// object has a registered Rigidbody2D (kinematic or not) is tested for overlap. A pair that
// starts to overlap gets OnTriggerEnter2D, one that keeps overlapping OnTriggerStay2D, and one
// that stops overlapping, loses its last body, or one of whose colliders is unregistered gets
// OnTriggerExit2D. Contacts are tested every frame, whatever the time scale.
//  - Pairs are reported in order of (earlier collider, later collider) by registration;
//    within a pair, first every behaviour of the earlier collider's object, then every
//    behaviour of the later one's, in component order.
//  - A side gets the callback only while its collider is still registered (as the same
//    registration) and only on its behaviours that are enabled and not gone. So a collider
//    that is unregistered ends its contacts with OnTriggerExit2D, at the next physics step, to
//    the side that remains only; the argument is then the gone collider, still readable.
//  - Callbacks may destroy, disable or remove components and create objects. A change made
//    during the step counts at the next step; the argument of a callback may be a collider
//    that an earlier callback of the same step unregistered.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/object.h"

namespace engine {

class Rigidbody2D;

// A collider's shape in world space.
struct Shape2D {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  Vec2 center{};
  Vec2 half{};  // half extents (a circle: its radius on both axes)
  float radius = 0.0f;

  bool Contains(Vec2 p) const;
  bool OverlapsCircle(Vec2 c, float r) const;
  bool Overlaps(const Shape2D& o) const;
  // Entry distance along a ray of unit direction `dir` (0 when the origin is inside), or a
  // negative number when the ray misses within `maxDistance`.
  float RayEntry(Vec2 origin, Vec2 dir, float maxDistance) const;
};

class Collider2D : public Behaviour {
  RANDEF_ABSTRACT_COMPONENT(Collider2D, Behaviour)
 public:
  Vec2 offset{};
  bool isTrigger = false;

  static void Describe(Describer<Collider2D>& d) {
    d.Field("offset", &Collider2D::offset).Field("isTrigger", &Collider2D::isTrigger);
  }

  virtual Shape2D WorldShape() const = 0;
  // World centre (position plus scaled offset).
  Vec2 WorldCenter() const;
  bool ContainsPoint(Vec2 p) const { return WorldShape().Contains(p); }
  bool OverlapsCircle(Vec2 c, float r) const { return WorldShape().OverlapsCircle(c, r); }
  // Nearest entry distance along a ray (in units of distance, whatever the length of `dir`),
  // 0 when the origin is inside, or a negative number when it misses. A zero direction tests
  // the origin alone.
  float RayEntry(Vec2 origin, Vec2 dir, float maxDistance) const;
  bool Overlaps(const Collider2D& other) const { return WorldShape().Overlaps(other.WorldShape()); }
  // The enabled body of the collider's own object, or null.
  Rigidbody2D* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  bool registered() const { return registered_; }
  // The collider's place in the order (see above); it changes each time it is registered.
  uint64_t registration() const { return registration_; }

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D& o) : Behaviour(o), offset(o.offset), isTrigger(o.isTrigger) {}

 private:
  friend class Physics2D;
  uint64_t registration_ = 0;
  bool registered_ = false;
  uint32_t proxy_ = 0;  // index in the physics step's shape list, valid during the step
  // The grid cells it is in (inclusive); `large` when it is in the list of large ones instead.
  struct Cells {
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool large = false;
  } cells_;
  bool inGrid_ = false;
  bool queued_ = false;  // in the list of colliders to place again
  bool fresh_ = false;   // registered since the last physics step
  uint32_t slot_ = 0;    // its place in the registration order while registered
};

class CircleCollider2D : public Collider2D {
  RANDEF_COMPONENT(CircleCollider2D, Collider2D)
 public:
  float radius = 0.5f;
  static void Describe(Describer<CircleCollider2D>& d) {
    d.Field("radius", &CircleCollider2D::radius);
  }
  float WorldRadius() const { return WorldShape().radius; }
  Shape2D WorldShape() const override;
};

class BoxCollider2D : public Collider2D {
  RANDEF_COMPONENT(BoxCollider2D, Collider2D)
 public:
  Vec2 size{1, 1};
  static void Describe(Describer<BoxCollider2D>& d) { d.Field("size", &BoxCollider2D::size); }
  Vec2 WorldSize() const { return WorldShape().half * 2.0f; }
  Shape2D WorldShape() const override;
};

// A simple body: velocity, force, drag and gravity, integrated at the physics step with the
// scaled frame time (see above). A kinematic body is moved only by its transform.
class Rigidbody2D : public Behaviour {
  RANDEF_COMPONENT(Rigidbody2D, Behaviour)
 public:
  Vec2 velocity{};
  float mass = 1.0f;          // a mass of 0 or less counts as 1
  float drag = 0.0f;          // velocity falls by this fraction per second; 0 or less: none
  float gravityScale = 0.0f;  // times 9.81 units/s^2 downwards
  bool isKinematic = false;

  static void Describe(Describer<Rigidbody2D>& d) {
    d.Field("velocity", &Rigidbody2D::velocity)
        .Field("mass", &Rigidbody2D::mass)
        .Field("drag", &Rigidbody2D::drag)
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Field("isKinematic", &Rigidbody2D::isKinematic);
  }

  Rigidbody2D() = default;
  // A copy starts with no pending force and unregistered.
  Rigidbody2D(const Rigidbody2D& o)
      : Behaviour(o),
        velocity(o.velocity),
        mass(o.mass),
        drag(o.drag),
        gravityScale(o.gravityScale),
        isKinematic(o.isKinematic) {}

  // Applied over the next integration (a push of force x dt / mass).
  void AddForce(Vec2 f) { force_ += f; }
  // An impulse changes the velocity at once.
  void AddImpulse(Vec2 i) { velocity += i / EffectiveMass(); }
  Vec2 pendingForce() const { return force_; }
  bool registered() const { return registered_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics2D;
  float EffectiveMass() const { return mass > 0.0f ? mass : 1.0f; }
  Vec2 force_{};
  bool registered_ = false;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{};
  float distance = 0.0f;
};

class Physics2D {
 public:
  static constexpr float kGravity = 9.81f;

  explicit Physics2D(Engine& e) : engine_(e) {}
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // Every collider containing `p` (zero-direction ray cast).
  std::span<Collider2D* const> OverlapPointAll(Vec2 p, uint32_t layerMask = ~0u);
  // Every collider within `radius` of `center` (zero-direction circle cast).
  std::span<Collider2D* const> OverlapCircleAll(Vec2 center, float radius,
                                                uint32_t layerMask = ~0u);
  // Colliders hit by the ray within `distance` (a negative distance counts as 0), nearest
  // first (equal distances in registration order); one that contains the origin is hit at
  // distance 0 at the origin. A zero direction gives the colliders containing the origin.
  std::span<const RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = 1e9f,
                                           uint32_t layerMask = ~0u);
  // Frame step 3: bodies, then contacts.
  void Step();

  size_t colliderCount() const { return colliders_.size(); }
  size_t bodyCount() const { return bodies_.size(); }
  size_t contactCount() const { return contacts_.size(); }

  // Off: queries and contacts scan every registered collider (the reference the grid is
  // tested against). The results are the same.
  void SetBroadPhase(bool on) { broadPhase_ = on; }
  bool broadPhase() const { return broadPhase_; }

  // Called by the colliders' and bodies' OnEnable and OnDisable.
  void Register(Collider2D& c);
  void Unregister(Collider2D& c);
  void RegisterBody(Rigidbody2D& b);
  void UnregisterBody(Rigidbody2D& b);
  // Called when the world placement of an object with registered colliders may have changed.
  void ObjectMoved(GameObject& o);

 private:
  enum class Phase { Enter, Stay, Exit };
  struct Proxy {
    Collider2D* collider;
    Shape2D shape;
    Vec2 min, max;
    bool hasBody;
  };
  struct Contact {
    Handle<Collider2D> a, b;  // a registered before b
    uint64_t regA, regB;
  };
  // The colliders' memory is held by the contact lists, old and new, which are not changed
  // while the events are delivered.
  struct Event {
    Phase phase;
    Collider2D* a;
    Collider2D* b;
    uint64_t regA, regB;
  };

  // The grid: cells by their (x, y) coordinates, and the colliders too large for it.
  struct CellRange {
    int32_t x0, y0, x1, y1;
  };
  bool CellsOf(Vec2 min, Vec2 max, CellRange& r) const;
  // The head of a cell's list of entries (made on first use); kNoCell when there is none.
  uint32_t& CellAt(int32_t x, int32_t y);
  uint32_t FindCell(int32_t x, int32_t y) const;
  void Link(uint32_t& head, Collider2D* c);
  void Unlink(uint32_t& head, const Collider2D* c);
  void Place(Collider2D& c, const Shape2D& s);
  void TakeOut(Collider2D& c);
  void Dequeue(Collider2D& c);
  void PlaceMoved();
  void Resize();
  // Fills candidates_ with the colliders that may meet the area, in registration order; false
  // when the area is too large for the grid to help (every collider is then a candidate).
  bool Candidates(Vec2 min, Vec2 max);
  void Integrate(float dt);
  void BuildProxies();
  void FindPairs();
  void UpdateContacts();
  void Deliver(const Event& e);
  void DeliverSide(Phase phase, Collider2D& self, uint64_t reg, Collider2D& other);
  static bool Live(const Collider2D& c, uint64_t reg) {
    return c.registered_ && c.registration_ == reg;
  }

  Engine& engine_;
  std::vector<Collider2D*> colliders_;  // registration order
  std::vector<Rigidbody2D*> bodies_;    // registration order
  std::vector<Collider2D*> results_;
  std::vector<RaycastHit2D> hits_;
  // Step buffers, reused from frame to frame.
  std::vector<Proxy> proxies_;
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;  // proxy indices, first < second
  std::vector<std::pair<uint32_t, uint32_t>> laterPairs_, mergedPairs_;
  std::vector<Contact> contacts_;  // by (regA, regB)
  std::vector<Contact> nextContacts_;
  std::vector<Event> events_;
  std::vector<Behaviour*> receivers_;
  uint64_t nextRegistration_ = 1;
  bool stepping_ = false;
  bool broadPhase_ = true;
  bool unregisteredWhileStepping_ = false;

  float cellSize_ = 0.0f;  // 0: not sized yet
  size_t sizedFor_ = 0;    // the collider count the cell was sized for
  // A cell is a list of entries in one pool, so that colliders moving from cell to cell
  // reuse the pool's entries instead of growing per-cell storage.
  static constexpr uint32_t kNoCell = ~0u;
  struct Entry {
    Collider2D* collider;
    uint32_t next;
  };
  std::unordered_map<uint64_t, uint32_t> cellIndex_;
  std::vector<uint32_t> cells_;  // heads
  std::vector<Entry> entries_;
  uint32_t freeEntry_ = kNoCell;
  std::vector<Collider2D*> large_;
  std::vector<Collider2D*> moved_;  // to place again before the next query
  std::vector<Collider2D*> fresh_;  // registered since the last step
  std::vector<Collider2D*> candidates_;
  std::vector<float> extents_;
  std::vector<uint64_t> marks_;  // candidates by slot
};

}  // namespace engine
