// Shared helpers of the geometry tests: printing of value types, near-comparisons, and a fixture
// that puts the pick tolerance back after each test.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <ostream>
#include <string>

#include "geometry/tolerance.h"
#include "geometry/vector_types.h"

namespace tessane {

inline void PrintTo(const TV2f& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const TV3f& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const TV4f& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const TPlane4f& p, std::ostream* os) {
  *os << "[" << p.a << ", " << p.b << ", " << p.c << ", " << p.d << "]";
}

inline ::testing::AssertionResult Near(const TV3f& actual, const TV3f& expected, double eps) {
  if (std::fabs(actual.x - expected.x) <= eps && std::fabs(actual.y - expected.y) <= eps &&
      std::fabs(actual.z - expected.z) <= eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << eps
         << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult Near(const TV2f& actual, const TV2f& expected, double eps) {
  return Near(TV3f{actual.x, actual.y, 0.0f}, TV3f{expected.x, expected.y, 0.0f}, eps);
}

// Tests that change the global pick tolerance derive from this, so the next test starts with the
// initial value again.
class PickToleranceTest : public ::testing::Test {
 protected:
  void SetUp() override { PickTolerance = kInitialPickTolerance; }
  void TearDown() override { PickTolerance = saved_; }

 private:
  float saved_ = PickTolerance;
};

// Switches the C and C++ locales to German (decimal comma) for one test and puts the previous
// ones back when it goes, also when an assertion ends the test early. Active() is false when no
// German locale is installed (the test then skips).
class ScopedGermanLocale {
 public:
  ScopedGermanLocale() : savedC_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (const char* german = std::setlocale(LC_ALL, name)) {
        std::locale::global(std::locale(german));
        active_ = true;
        return;
      }
    }
  }
  ~ScopedGermanLocale() {
    std::locale::global(savedCpp_);
    std::setlocale(LC_ALL, savedC_.c_str());
  }
  ScopedGermanLocale(const ScopedGermanLocale&) = delete;
  ScopedGermanLocale& operator=(const ScopedGermanLocale&) = delete;
  bool Active() const { return active_; }

 private:
  std::string savedC_;
  std::locale savedCpp_;
  bool active_ = false;
};

}  // namespace tessane
