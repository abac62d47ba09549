// Value types of the geometry kernel: float vectors, planes and 4x4 matrices.
// Lengths are metres stored as float32; intermediates are computed in double.
#pragma once

#include <array>
#include <cmath>
#include <vector>

namespace tessane {

struct TV2f {
  float x = 0, y = 0;
  friend bool operator==(const TV2f&, const TV2f&) = default;
};

struct TV3f {
  float x = 0, y = 0, z = 0;
  float& operator[](int k) { return k == 0 ? x : (k == 1 ? y : z); }
  float operator[](int k) const { return k == 0 ? x : (k == 1 ? y : z); }
  friend bool operator==(const TV3f&, const TV3f&) = default;
};

struct TV3d {
  double x = 0, y = 0, z = 0;
  double& operator[](int k) { return k == 0 ? x : (k == 1 ? y : z); }
  double operator[](int k) const { return k == 0 ? x : (k == 1 ? y : z); }
  friend bool operator==(const TV3d&, const TV3d&) = default;
};

struct TV4f {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const TV4f&, const TV4f&) = default;
};

// Plane a*x + b*y + c*z + d = 0; planes built by the kernel keep (a, b, c) of unit length.
struct TPlane4f {
  float a = 0, b = 0, c = 0, d = 0;
  TV3f Normal() const { return {a, b, c}; }
  friend bool operator==(const TPlane4f&, const TPlane4f&) = default;
};

// 4x4 matrix in the row-vector convention: a point is transformed as p * M and the translation
// sits in the fourth row (m[3][0..2]).
struct TM44f {
  std::array<std::array<float, 4>, 4> m{};
  static TM44f Identity() {
    TM44f r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
  }
  friend bool operator==(const TM44f&, const TM44f&) = default;
};

using TV2fArray = std::vector<TV2f>;
using TV3fArray = std::vector<TV3f>;
using TV3fPArray = std::vector<const TV3f*>;
using TV4farray = std::vector<TV4f>;
using TIntegerArray = std::vector<int>;
using TPointerArray = std::vector<void*>;

// ---- elementary operations (float vectors, computed in double where it matters) ----

inline TV3f operator+(const TV3f& a, const TV3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TV3f operator-(const TV3f& a, const TV3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TV3f operator-(const TV3f& a) { return {-a.x, -a.y, -a.z}; }
inline TV3f operator*(const TV3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline TV3f operator*(float s, const TV3f& a) { return a * s; }

inline TV3d operator+(const TV3d& a, const TV3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TV3d operator-(const TV3d& a, const TV3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TV3d operator-(const TV3d& a) { return {-a.x, -a.y, -a.z}; }
inline TV3d operator*(const TV3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline TV3d operator*(double s, const TV3d& a) { return a * s; }

inline TV3d ToDouble(const TV3f& v) { return {v.x, v.y, v.z}; }
inline TV3f ToFloat(const TV3d& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

inline double Dot(const TV3f& a, const TV3f& b) {
  return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
inline double Dot(const TV3d& a, const TV3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline TV3f Cross(const TV3f& a, const TV3f& b) {
  return ToFloat(TV3d{double(a.y) * b.z - double(a.z) * b.y, double(a.z) * b.x - double(a.x) * b.z,
                      double(a.x) * b.y - double(a.y) * b.x});
}
inline TV3d Cross(const TV3d& a, const TV3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double Length(const TV3f& v) { return std::sqrt(Dot(v, v)); }
inline double Length(const TV3d& v) { return std::sqrt(Dot(v, v)); }

// Unit vector of v. A zero vector is returned unchanged (callers test for zero where it matters).
inline TV3f Normalize(const TV3f& v) {
  const double len = Length(v);
  if (len == 0.0) return v;
  return ToFloat(ToDouble(v) * (1.0 / len));
}
inline TV3d Normalize(const TV3d& v) {
  const double len = Length(v);
  if (len == 0.0) return v;
  return v * (1.0 / len);
}

inline bool IsExactZero(const TV3f& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace tessane
