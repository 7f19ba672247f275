// The one seedable random generator. Every random choice of a run goes through an engine's
// instance of it, so a run with the same seed and the same input repeats exactly.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  // Float in [minInclusive, maxInclusive], both ends reachable.
  float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float Value();
  uint32_t NextU32();

 private:
  uint64_t seed_ = 1;
  uint32_t s_[4] = {};
};

}  // namespace engine
