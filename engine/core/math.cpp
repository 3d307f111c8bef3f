/*
 * Implements the longer rotation, matrix and colour routines of the value types. Quaternions are
 * built from axes, angles or directions, read back as Euler angles, compared and blended; trs()
 * turns one into a matrix that can be multiplied, inverted and applied. Zero-length directions in
 * lookRotation() and fromTo(), and singular matrices in inverse(), yield an identity value instead
 * of a division by zero. No routine keeps state between calls.
 */
#include "engine/core/math.hpp"

#include <algorithm>

namespace eng {

Quat Quat::axisAngle(Vec3 axis, float degrees) {
  const Vec3 a = axis.normalized();
  // A quaternion stores half the turn: 90 degrees about Y gives y = sin(45) = 0.707 and w =
  // cos(45) = 0.707.
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
  return axisAngle(Vec3::up(), d.y) * axisAngle(Vec3::right(), d.x) * axisAngle(Vec3::forward(), d.z);
}

Quat Quat::normalized() const {
  const float l = std::sqrt(x * x + y * y + z * z + w * w);
  return l > 1e-8f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
}

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder such as -0.000001 rounds to exactly 360 after the addition, which
  // would fall outside [0, 360).
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

// Quaternion from an orthonormal basis given as columns.
Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times one quaternion component, chosen so that it is not near
  // zero. A half turn about Y has diagonal -1, 1, -1 and trace -1, so w is 0; the m11 branch then
  // gets s = 4 and y = 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}
}  // namespace

Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): R = Ry * Rx * Rz, so the forward axis has y = -sin(x).
  // Worked in double on the normalised quaternion: in float, asin near +-1 and
  // the tiny axis components near straight up or down cost over a degree.
  const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (n < 1e-12) return {};
  const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
  // These are the rotated right, up and forward axes, limited to the components the angles need.
  const double rx = 1 - 2 * (qy * qy + qz * qz), ry = 2 * (qx * qy + qw * qz), rz = 2 * (qx * qz - qw * qy);
  const double uy = 1 - 2 * (qx * qx + qz * qz);
  const double fx = 2 * (qx * qz + qw * qy), fy = 2 * (qy * qz - qw * qx), fz = 1 - 2 * (qx * qx + qy * qy);
  const double cx = std::sqrt(fx * fx + fz * fz);
  // cx is never negative, so X stays within -90 to 90 degrees before wrapping. A forward axis
  // raised by 30 degrees has fy = 0.5 and cx = 0.866, giving -30, returned as 330.
  const double ex = std::atan2(-fy, cx);
  double ey, ez;
  if (cx > 1e-9) {
    ey = std::atan2(fx, fz);
    ez = std::atan2(ry, uy);
  } else {
    // Gimbal lock: put all of the remaining turn into Y.
    ez = 0;
    // With Z taken as 0, the right axis is (cos y, 0, -sin y), so Y can still be read from it when
    // forward is vertical.
    ey = std::atan2(-rz, rx);
  }
  constexpr double kToDeg = 180.0 / 3.14159265358979323846;
  return {wrap360(static_cast<float>(ex * kToDeg)), wrap360(static_cast<float>(ey * kToDeg)),
          wrap360(static_cast<float>(ez * kToDeg))};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqrLength() < 1e-10f) return {};
  Vec3 r = cross(up, f);
  // An up vector parallel to forward, or a zero one, leaves no right axis. World up replaces it
  // unless forward is within about 8 degrees of vertical, where world right is used.
  if (r.sqrLength() < 1e-10f) r = cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::right(), f);
  r = r.normalized();
  const Vec3 u = cross(f, r);
  return fromBasis(r, u, f);
}

Quat Quat::fromTo(Vec3 from, Vec3 to) {
  const Vec3 a = from.normalized(), b = to.normalized();
  const float d = dot(a, b);
  if (d > 0.999999f) return {};
  // Opposite vectors have a zero cross product and 1 + d near 0, so the general formula has no
  // axis to work with. Any axis perpendicular to a will do for a half turn; the second choice
  // covers a lying along X.
  if (d < -0.999999f) {
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
    return axisAngle(axis, 180.0f);
  }
  const Vec3 c = cross(a, b);
  // Adding 1 to the dot product halves the angle without trigonometry. For perpendicular vectors
  // this is (c, 1) with c of length 1, which normalises to sin 45 and cos 45, a 90 degree turn.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float angleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value. Rounding can push the dot product of
  // unit quaternions just past 1, where acos would return NaN.
  const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Quat slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Flipping one end keeps its rotation but makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Below roughly 3.6 degrees of rotation sin(th) nears 0 and the division loses precision, so a
  // straight blend is renormalised instead.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  const float th = std::acos(d);
  const float s = std::sin(th);
  const float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// The columns are the scaled axes after rotation, followed by the translation, so a point is
// scaled first, then rotated, then moved.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r;
  const Vec3 cx = q * Vec3{s.x, 0, 0};
  const Vec3 cy = q * Vec3{0, s.y, 0};
  const Vec3 cz = q * Vec3{0, 0, s.z};
  r.m[0] = cx.x; r.m[1] = cx.y; r.m[2] = cx.z; r.m[3] = 0;
  r.m[4] = cy.x; r.m[5] = cy.y; r.m[6] = cy.z; r.m[7] = 0;
  r.m[8] = cz.x; r.m[9] = cz.y; r.m[10] = cz.z; r.m[11] = 0;
  r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z; r.m[15] = 1;
  return r;
}

// Left-handed view space (camera looks along +Z) into OpenGL clip space.
Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
  Mat4 r;
  const float t = 1.0f / std::tan(fovY * kDegToRad * 0.5f);
  // The default matrix is the identity, whose last diagonal 1 would otherwise be added to w.
  for (float& v : r.m) v = 0;
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  // Depth maps to -1 at the near plane and 1 at the far plane after the divide by w, which at(3,
  // 2) sets to the view-space z. With n = 1 and f = 3 the terms are 2 and -3: z = 1 gives -1 / 1 =
  // -1, and z = 3 gives 3 / 3 = 1.
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2.0f * f * n / (f - n);
  r.at(3, 2) = 1.0f;
  return r;
}

Mat4 Mat4::orthographic(float l, float rgt, float b, float t, float n, float f) {
  Mat4 r;
  // Each axis is scaled and shifted onto -1 to 1. For l = 0 and rgt = 800, x = 800 gives 2 - 1 =
  // 1. The entries not set here keep their identity values, so w stays 1.
  r.at(0, 0) = 2.0f / (rgt - l);
  r.at(1, 1) = 2.0f / (t - b);
  r.at(2, 2) = 2.0f / (f - n);
  r.at(0, 3) = -(rgt + l) / (rgt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

// The product applies o first and this matrix second, so a parent matrix goes on the left of its
// child's.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}


Vec4 Mat4::transform(Vec4 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Mat4 Mat4::inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // inv holds the transposed cofactors; the first column of the source times the first row of inv
  // gives the determinant.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A singular matrix returns the identity. The determinant of a uniform scale is its cube, so a
  // scale of 0.001 gives 1e-9 and still inverts.
  if (std::fabs(det) < 1e-12f) return r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

std::optional<Color> Color::parseHtml(std::string_view t) {
  if (!t.empty() && t.front() == '#') t.remove_prefix(1);
  if (t.size() != 6 && t.size() != 8) return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts at 1 because the six-digit form never writes the fourth channel.
  float ch[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < t.size() / 2; ++i) {
    const int hi = hex(t[2 * i]), lo = hex(t[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "#FF8000" the pairs are 255, 128 and 0, giving 1, 0.502 and 0.
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

Color32 Color32::from(Color c) {
  // Clamping first keeps the result within a byte, and rounding to nearest returns a channel read
  // by parseHtml() to its original byte.
  auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace eng
