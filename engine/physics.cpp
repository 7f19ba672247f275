// PLACEHOLDER: being written (physics helper replaces this file).
#include "engine/physics.h"
#include "engine/engine.h"
namespace engine {
Vec2 Collider2D::WorldCenter() const { return transform().position().xy() + offset; }
Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }
void Collider2D::OnEnable() { engine()->physics().Register(*this); }
void Collider2D::OnDisable() { engine()->physics().Unregister(*this); }
float CircleCollider2D::WorldRadius() const { return radius; }
bool CircleCollider2D::ContainsPoint(Vec2 p) const { return Distance(p, WorldCenter()) <= radius; }
bool CircleCollider2D::OverlapsCircle(Vec2 c, float r) const { return Distance(c, WorldCenter()) <= radius + r; }
float CircleCollider2D::RayEntry(Vec2, Vec2, float) const { return -1; }
bool CircleCollider2D::Overlaps(const Collider2D&) const { return false; }
Vec2 BoxCollider2D::WorldSize() const { return size; }
bool BoxCollider2D::ContainsPoint(Vec2) const { return false; }
bool BoxCollider2D::OverlapsCircle(Vec2, float) const { return false; }
float BoxCollider2D::RayEntry(Vec2, Vec2, float) const { return -1; }
bool BoxCollider2D::Overlaps(const Collider2D&) const { return false; }
std::span<Collider2D* const> Physics2D::OverlapPointAll(Vec2, uint32_t) { results_.clear(); return results_; }
std::span<Collider2D* const> Physics2D::OverlapCircleAll(Vec2, float, uint32_t) { results_.clear(); return results_; }
std::span<const RaycastHit2D> Physics2D::RaycastAll(Vec2, Vec2, float, uint32_t) { hits_.clear(); return hits_; }
void Physics2D::Step() {}
void Physics2D::Register(Collider2D& c) { colliders_.push_back(&c); }
void Physics2D::Unregister(Collider2D& c) { std::erase(colliders_, &c); }
}  // namespace engine
