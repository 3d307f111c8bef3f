#pragma once
// The one seedable random generator (PCG32). The range rules are fixed and
// portable so that a seed replays the same run on every platform:
//   range(int a, int b)     a <= n < b   (b exclusive; returns a when b <= a)
//   range(float a, float b) a <= x <= b  (both ends inclusive)
#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { setSeed(seed); }
  void setSeed(std::uint64_t seed);
  std::uint32_t next();
  // Uniform in [0, 1], both ends reachable.
  float value();
  int range(int minInclusive, int maxExclusive);
  float range(float minInclusive, float maxInclusive);

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace eng
