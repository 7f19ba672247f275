// Steps toward a point and unit vectors at the edges the moving effects meet: a zero vector
// (an effect created on its enemy's point) and a point already reached.
#include "engine/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec2;
using engine::Vec3;

TEST(Math, AZeroVectorNormalisesToZeroAndAReachedPointStays) {
  for (Vec3 v : {Vec3{}, Vec3{1e-7f, 0, 0}, Vec3{0, -1e-6f, 1e-6f}}) {
    EXPECT_EQ(v.Normalized(), Vec3{}) << v.x << " " << v.y << " " << v.z;
    EXPECT_EQ(v.xy().Normalized(), Vec2{});
  }
  EXPECT_EQ(Vec3(0, -2, 0).Normalized(), Vec3(0, -1, 0));

  struct Case {
    Vec3 from, to;
    float step;
    Vec3 want;
  };
  for (const Case& c : {Case{{1, 2, 0}, {1, 2, 0}, 0.5f, {1, 2, 0}},  // already there
                        Case{{1, 2, 0}, {1, 2, 0}, 0.0f, {1, 2, 0}},  // a paused frame
                        Case{{0, 0, 0}, {0, 1, 0}, 0.25f, {0, 0.25f, 0}},
                        Case{{0, 0, 0}, {0, 1, 0}, 5.0f, {0, 1, 0}}}) {  // never past it
    const Vec3 got = engine::MoveTowards(c.from, c.to, c.step);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(engine::MoveTowards(c.from.xy(), c.to.xy(), c.step), c.want.xy());
    EXPECT_TRUE(std::isfinite(got.x) && std::isfinite(got.y) && std::isfinite(got.z));
  }
}

}  // namespace
