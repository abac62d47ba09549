// A document whose tools are made by the editor's tool factory, under the default top view of a
// 1000 x 800 view (no OpenGL context): the fixture of tool tests that drive a tool by its calls.
// Tools started here are left, and the pick tolerance and application options reset, after each
// test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "document/document_fixture.h"
#include "geometry/tolerance.h"
#include "platform/timer.h"
#include "scene/app_options.h"
#include "tools/tool_factory.h"

namespace tessane {

class ToolDocumentFixture : public DocumentFixture {
 protected:
  void SetUp() override {
    SetTimerFactory({});
    root->Camera().SetViewportWidth(1000);
    root->Camera().SetViewportHeight(800);
    root->Camera().SetupProjection(96.0);
    AppOptions() = TAppOptions{};
    InstallToolFactory(*root);
  }
  void TearDown() override {
    root->SetToolId(0);
    root->RecreateTool();
    PickTolerance = kInitialPickTolerance;
    AppOptions() = TAppOptions{};
  }
  // Makes tool `id` the document's tool, which must be a T.
  template <class T>
  T& Use(std::uint8_t id) {
    root->SetToolId(id);
    root->RecreateTool();
    auto* tool = dynamic_cast<T*>(root->Tool());
    EXPECT_NE(tool, nullptr);
    return *tool;
  }
};

}  // namespace tessane
