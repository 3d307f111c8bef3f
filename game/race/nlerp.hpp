#pragma once
#include "engine/core/math.hpp"

namespace tilefall {

// Normalised linear interpolation of two rotations along the shorter arc; t is clamped to 0..1.
inline eng::Quat Nlerp(eng::Quat a, eng::Quat b, float t) {
  t = eng::clamp01(t);
  const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  const float s = d < 0 ? -1.0f : 1.0f;
  return eng::Quat{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                   a.w + (s * b.w - a.w) * t}
      .normalized();
}

}  // namespace tilefall
