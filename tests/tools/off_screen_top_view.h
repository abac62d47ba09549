// The default top view painted off-screen for driving tools through the work manager: 1000 x 800
// pixels, 4 mm to the pixel, the origin at pixel (500, 400), the selection tool current. Fixtures
// draw their scene after SetUp and paint it with Paint().
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "document/document_fixture.h"
#include "document/work_manager.h"
#include "platform/headless_gl.h"
#include "platform/timer.h"
#include "scene/app_options.h"
#include "tools/tool_factory.h"

namespace tessane {

inline constexpr float kMetresPerPixel = 0.004f;

class OffScreenTopView : public DocumentFixture {
 protected:
  void SetUp() override {
    SetTimerFactory({});
    root->Camera().SetViewportWidth(1000);
    root->Camera().SetViewportHeight(800);
    root->Camera().SetupProjection(96.0);
    AppOptions() = TAppOptions{};
    InstallToolFactory(*root);
    std::string error;
    gl_ = HeadlessGL::Create(1000, 800, &error);
    ASSERT_NE(gl_, nullptr) << error;
    glViewport(0, 0, 1000, 800);
    root->PickTable().ReadColourDepth();
    work = std::make_unique<TWorkManager>(*root);
    work->SetTool(kToolSelection);
  }
  void TearDown() override {
    work.reset();
    root->ReleasePaintResources();
    root->SetToolId(0);
    root->RecreateTool();
    AppOptions() = TAppOptions{};
  }
  // A full paint as the window does it: the step closes, the picture and the pick table.
  void Paint() {
    Commit();
    root->RenderFull(96.0);
    root->BuildPickTable();
    root->DrawOverlays();
    root->AfterPaint();
  }
  static int Px(float wx) { return int(std::lround(500.0f + wx / kMetresPerPixel)); }
  static int Py(float wy) { return int(std::lround(400.0f - wy / kMetresPerPixel)); }

  std::unique_ptr<TWorkManager> work;
  std::unique_ptr<HeadlessGL> gl_;
};

}  // namespace tessane
