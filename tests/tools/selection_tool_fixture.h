// The selection tool over an off-screen top view (1000 x 800 pixels, 4 mm to the pixel, the
// origin at pixel (500, 400)) of a square region from (-1.5, -1.5) to (-0.5, -0.5) and a line
// from (1, 1) to (2, 1); pointer moves are dispatched at once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "off_screen_top_view.h"
#include "tools/transform_tool.h"

namespace tessane {

inline void ExpectNear(const TV3f& got, const TV3f& want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

class SelectionToolFixture : public OffScreenTopView {
 protected:
  void SetUp() override {
    OffScreenTopView::SetUp();
    if (HasFatalFailure()) return;
    // A square region from (-1.5, -1.5) to (-0.5, -0.5) and a line off to the right.
    square = Draw({{-1.5f, -1.5f, 0}, {-0.5f, -1.5f, 0}, {-0.5f, -0.5f, 0}, {-1.5f, -0.5f, 0}},
                  okClosedLine);
    region = root->Meshes().MakeRegion({square});
    ASSERT_NE(region, nullptr);
    line = Draw({{1, 1, 0}, {2, 1, 0}});
    Paint();
  }
  TTransformTool& Tool() { return *static_cast<TTransformTool*>(root->Tool()); }
  void Move(float wx, float wy) {
    work->Move(Px(wx), Py(wy), 0);
    static_cast<TManualTimer&>(work->MoveTimer()).Fire();
  }
  void Press(float wx, float wy, std::uint8_t keys = 0, std::uint8_t button = kLeftButton) {
    work->Press(Px(wx), Py(wy), keys, button);
  }
  // The square outline picked by a window around the region.
  void SelectSquare() {
    Press(-1.8f, -1.8f);
    Press(-0.2f, -0.2f);
    ASSERT_TRUE(HasSelectedHalf(region->SelMode));
    Paint();
  }
  std::pair<float, float> XRange() const {
    float lo = 1e9f, hi = -1e9f;
    for (TVertexGL* n : square->Nodes()) {
      lo = std::min(lo, n->Position().x);
      hi = std::max(hi, n->Position().x);
    }
    return {lo, hi};
  }
  std::pair<float, float> YRange() const {
    float lo = 1e9f, hi = -1e9f;
    for (TVertexGL* n : square->Nodes()) {
      lo = std::min(lo, n->Position().y);
      hi = std::max(hi, n->Position().y);
    }
    return {lo, hi};
  }

  TLineGL *square = nullptr, *line = nullptr;
  TContourGL* region = nullptr;
};

}  // namespace tessane
