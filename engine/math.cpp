/*
 * Makes, combines, applies and compares rotations, and reads them back as degrees. Euler and
 * EulerAngles both rest on the product qy * qx * qz, so the order can change only in both
 * together.
 */
#include "engine/math.h"

namespace engine {

Quat Quat::AngleAxis(float deg, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float h = deg * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float ex, float ey, float ez) {
  // Rotation about z first, then x, then y: q = qy * qx * qz.
  Quat qx = AngleAxis(ex, {1, 0, 0});
  Quat qy = AngleAxis(ey, {0, 1, 0});
  Quat qz = AngleAxis(ez, {0, 0, 1});
  return qy * qx * qz;
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  // v' = v + 2w(q×v) + 2q×(q×v)
  Vec3 q{x, y, z};
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  Vec3 t = cross(q, v) * 2.0f;
  return v + t * w + cross(q, t);
}

namespace {
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Takes noise just below a full turn as 0: -0.0001 becomes 359.9999 and then 0.
  if (a >= 359.9995f) a = 0.0f;
  return a;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): q = qy * qx * qz.
  float sinx = 2.0f * (w * x - y * z);
  float ex, ey, ez;
  // Near a pitch of 90 degrees the turns about y and z share an axis, so z is set to 0 and y
  // carries both. The branch also keeps asin from an argument that rounding pushed past 1.
  if (std::fabs(sinx) > 0.9999f) {
    ex = std::copysign(90.0f, sinx);
    ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    ez = 0.0f;
  } else {
    ex = std::asin(sinx) * kRad2Deg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

bool Quat::SameAs(const Quat& o, float eps) const {
  float d = x * o.x + y * o.y + z * o.z + w * o.w;
  return std::fabs(std::fabs(d) - 1.0f) < eps;
}

}  // namespace engine
