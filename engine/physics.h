// 2D physics: circle and box colliders (trigger or solid) with offsets, point, circle and ray
// queries, trigger contacts and simple bodies.
//
// Query results come in ascending collider registration order (the order in which colliders
// were enabled; a re-enabled collider goes to the end), into a buffer that the next query
// reuses, so a query allocates nothing in steady state. Boxes are axis-aligned: an object's
// rotation does not turn its box. Offsets and sizes are scaled by the object's world scale.
//
// Contacts: at the physics step (frame step 3), every pair of enabled colliders on active
// objects in which at least one is a trigger and at least one object has a Rigidbody2D
// (kinematic or not) is tested for overlap. A pair that starts to overlap gets
// OnTriggerEnter2D on every behaviour of both objects (first the behaviours of the object
// of the collider registered earlier), one that keeps overlapping OnTriggerStay2D, and one
// that stops (or whose collider is disabled or destroyed) OnTriggerExit2D. Pairs are
// reported in order of (earlier collider, later collider).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/object.h"

namespace engine {

class Rigidbody2D;

class Collider2D : public Behaviour {
  RANDEF_ABSTRACT_COMPONENT(Collider2D, Behaviour)
 public:
  Vec2 offset{};
  bool isTrigger = false;

  // World centre (position plus scaled offset).
  Vec2 WorldCenter() const;
  virtual bool ContainsPoint(Vec2 p) const = 0;
  virtual bool OverlapsCircle(Vec2 c, float r) const = 0;
  // Nearest entry distance along a ray, or a negative number when it misses.
  virtual float RayEntry(Vec2 origin, Vec2 dir, float maxDistance) const = 0;
  virtual bool Overlaps(const Collider2D& other) const = 0;
  Rigidbody2D* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  uint64_t registration() const { return registration_; }

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D& o) : Behaviour(o), offset(o.offset), isTrigger(o.isTrigger) {}

 private:
  friend class Physics2D;
  uint64_t registration_ = 0;
};

class CircleCollider2D : public Collider2D {
  RANDEF_COMPONENT(CircleCollider2D, Collider2D)
 public:
  float radius = 0.5f;
  float WorldRadius() const;
  bool ContainsPoint(Vec2 p) const override;
  bool OverlapsCircle(Vec2 c, float r) const override;
  float RayEntry(Vec2 origin, Vec2 dir, float maxDistance) const override;
  bool Overlaps(const Collider2D& other) const override;
};

class BoxCollider2D : public Collider2D {
  RANDEF_COMPONENT(BoxCollider2D, Collider2D)
 public:
  Vec2 size{1, 1};
  Vec2 WorldSize() const;
  bool ContainsPoint(Vec2 p) const override;
  bool OverlapsCircle(Vec2 c, float r) const override;
  float RayEntry(Vec2 origin, Vec2 dir, float maxDistance) const override;
  bool Overlaps(const Collider2D& other) const override;
};

// A simple body: velocity, force, drag and gravity, integrated at the physics step with the
// scaled frame time. A kinematic body is moved only by its transform.
class Rigidbody2D : public Behaviour {
  RANDEF_COMPONENT(Rigidbody2D, Behaviour)
 public:
  Vec2 velocity{};
  float mass = 1.0f;
  float drag = 0.0f;          // velocity falls by this fraction per second
  float gravityScale = 0.0f;  // times 9.81 units/s^2 downwards
  bool isKinematic = false;
  void AddForce(Vec2 f) { force_ += f; }
  // An impulse changes the velocity at once.
  void AddImpulse(Vec2 i) { velocity += i / (mass > 0 ? mass : 1.0f); }

 private:
  friend class Physics2D;
  Vec2 force_{};
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{};
  float distance = 0.0f;
};

class Physics2D {
 public:
  explicit Physics2D(Engine& e) : engine_(e) {}
  // Every collider containing `p` (zero-direction ray cast).
  std::span<Collider2D* const> OverlapPointAll(Vec2 p, uint32_t layerMask = ~0u);
  // Every collider within `radius` of `center` (zero-direction circle cast).
  std::span<Collider2D* const> OverlapCircleAll(Vec2 center, float radius,
                                                uint32_t layerMask = ~0u);
  // Colliders hit by the ray, nearest first (equal distances in registration order). A zero
  // direction gives the colliders containing the origin, at distance 0.
  std::span<const RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction,
                                           float distance = 1e9f, uint32_t layerMask = ~0u);
  // Frame step 3.
  void Step();
  size_t colliderCount() const { return colliders_.size(); }

  void Register(Collider2D& c);
  void Unregister(Collider2D& c);

 private:
  struct Contact {
    Collider2D* a;
    Collider2D* b;
    bool seen;
  };
  Engine& engine_;
  std::vector<Collider2D*> colliders_;  // registration order
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> results_;
  std::vector<RaycastHit2D> hits_;
  std::vector<Contact> contacts_;
  uint64_t nextRegistration_ = 1;
};

}  // namespace engine
