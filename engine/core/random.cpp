#include "engine/core/random.hpp"

#include <algorithm>

namespace eng {

void Random::setSeed(std::uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  next();
  state_ += seed ^ 0xda3e39cb94b95bdbULL;
  next();
}

std::uint32_t Random::next() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
  // 24 bits over [0, 2^24 - 1] so that 1.0 is reachable.
  return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1);
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection keeps the distribution exactly uniform.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t r;
  do {
    r = next();
  } while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::range(float lo, float hi) {
  // lo + (hi - lo) can round past hi; the ends are part of the contract, so clamp.
  const float x = lo + (hi - lo) * value();
  return lo <= hi ? std::clamp(x, lo, hi) : std::clamp(x, hi, lo);
}

}  // namespace eng
