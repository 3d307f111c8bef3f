/*
 * Defines the vector, quaternion, matrix and colour types by value, with the short operations
 * inline so that many of them also work in constant expressions. Vectors feed the quaternion
 * builders, a quaternion rotates vectors directly or goes into Mat4::trs(), and the matrix then
 * carries points and directions between spaces. Default values are neutral: zero vectors, identity
 * rotation and matrix, opaque black. Angles in function parameters and results are degrees;
 * radians appear only inside the calculations.
 */
#pragma once
// Small value types for 3D and UI math. Y is up, Z is forward, X is right
// (a left-handed frame); positive angles turn clockwise seen from the
// positive end of the axis. Euler angles are degrees, applied Z, then X, then Y.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares components exactly, with no tolerance, so values that went through different
  // arithmetic may differ.
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only comparing; the limit must then be squared too.
  constexpr float sqrLength() const { return x * x + y * y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrLength() const { return x * x + y * y + z * z; }
  Vec3 normalized() const {
    const float l = length();
    // A vector of length 1e-5 or less becomes zero rather than a unit vector, so callers that need
    // a direction must test for it, as lookRotation() does.
    return l > 1e-5f ? *this / l : Vec3{};
  }
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of operands sets the sign: cross(up, forward) is right, and cross(right, up) is
// forward.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Multiplies component by component, unlike dot() and cross().
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// t is not clamped, so values outside 0 to 1 extrapolate: from 10 to 20, t = 1.5 gives 25.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Expects lo <= hi, since lo is tested first.
constexpr float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

struct Quat {
  // w = 1 makes the default the identity rotation rather than an invalid all-zero one.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {}; }
  static Quat axisAngle(Vec3 axis, float degrees);
  // Z, then X, then Y, in degrees.
  static Quat euler(Vec3 degrees);
  static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  // The shortest turn that brings the direction of from onto that of to; their lengths do not
  // matter.
  static Quat fromTo(Vec3 from, Vec3 to);
  // Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const;
  // Negating the axis part inverts a unit quaternion only; normalise first if the length may have
  // drifted.
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;
  // a * b applies b first, then a, which is why euler() writes the Y turn on the left and the Z
  // turn on the right.
  constexpr Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vec3 operator*(Vec3 v) const {
    const Vec3 u{x, y, z};
    // Gives the same result as q * v * inverse(q) for a unit quaternion, with fewer
    // multiplications. Turning forward by 90 degrees about Y gives t = (1.414, 0, 0); adding t *
    // 0.707 and cross(u, t) = (0, 0, -1) yields (1, 0, 0), which is right.
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  // q and -q compare unequal though they rotate alike; use angleBetween() to compare rotations.
  constexpr bool operator==(const Quat&) const = default;
};
float angleBetween(Quat a, Quat b);  // degrees
// Expects unit quaternions; t = 0 gives a and t = 1 gives b or its negated equal.
Quat slerp(Quat a, Quat b, float t);

// Column-major 4x4 matrix (m[column * 4 + row]), as OpenGL takes it.
struct Mat4 {
  // The translation sits in m[12] to m[14], the first three entries of the last column.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 identity() { return {}; }
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  static Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;
  // Inline: the UI and the physics write-back transform thousands of points a frame.
  Vec3 transformPoint(Vec3 p) const {
    // Takes w as 1 and ignores the bottom row, so there is no perspective divide; use transform()
    // for projection matrices.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Leaves out the translation, as suits directions and offsets. Scale still applies, so a unit
  // vector may not stay one.
  Vec3 transformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
  // Returns w undivided, so the caller does any perspective divide.
  Vec4 transform(Vec4 v) const;
  Vec3 translation() const { return {m[12], m[13], m[14]}; }
  Mat4 inverse() const;
};

// RGBA with float channels from 0 to 1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  constexpr bool operator==(const Color&) const = default;
  // "#RRGGBB" or "#RRGGBBAA" (the hash sign optional); none when malformed.
  static std::optional<Color> parseHtml(std::string_view text);
};
// Blends alpha like the other channels, without weighting the colours by it.
constexpr Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// 8-bit RGBA, for vertex colours.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  // Channels outside 0 to 1 are clamped; 0.5 becomes 127.5 and rounds to 128.
  static Color32 from(Color c);
};

}  // namespace eng
