// Standard views, the view-name report, the setters and the axes they keep orthonormal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "camera_fixture.h"

namespace tessane::testing {
namespace {

using ViewsTest = CameraTest;

struct StandardViewCase {
  const char* name;
  void (TCameraGL::*view)();
  TV3f dir, up, right;
  TViewName reported;
  bool bottom;
};

const StandardViewCase kStandardViews[] = {
    {"top", &TCameraGL::ViewTop, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, TViewName::Top, false},
    {"bottom", &TCameraGL::ViewBottom, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, TViewName::Bottom, true},
    {"front", &TCameraGL::ViewFront, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, TViewName::Front, false},
    {"back", &TCameraGL::ViewBack, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, TViewName::Back, false},
    {"left", &TCameraGL::ViewLeft, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, TViewName::Left, false},
    {"right", &TCameraGL::ViewRight, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, TViewName::Right, false},
};

// Each standard view keeps the centre and the distance, puts the eye on the view's axis and
// reports its name 100 ms later. Run from the default camera and from an oblique one with the
// centre elsewhere.
TEST_F(ViewsTest, StandardViews) {
  for (int start = 0; start < 2; ++start) {
    for (const StandardViewCase& c : kStandardViews) {
      SCOPED_TRACE(::testing::Message() << c.name << (start ? " from an oblique view" : ""));
      cam().ResetDefaults();
      if (start == 1) {
        cam().SetCentre({1, 2, 3});
        cam().SetEye({4, -3, 8});
        cam().OrbitDrag(cam().LastX() + 13, cam().LastY() - 7);
      }
      const TV3f centre = cam().Centre();
      const double dist = Length(cam().Eye() - centre);
      timer_->Advance(1000);
      listener_.names.clear();

      const TViewBlock before = cam().GetViewBlock();
      (cam().*c.view)();
      EXPECT_EQ(cam().Centre(), centre);
      EXPECT_TRUE(Near3(cam().Eye(), ToFloat(ToDouble(centre) - ToDouble(c.dir) * dist), 1e-5));
      EXPECT_EQ(cam().Dir(), c.dir);
      EXPECT_EQ(cam().Up(), c.up);
      EXPECT_EQ(cam().Right(), c.right);
      EXPECT_EQ(cam().BottomView(), c.bottom);

      // The name follows 100 ms after the last change, once. A view that is already shown
      // changes nothing and reports nothing.
      if (cam().GetViewBlock() == before) {
        EXPECT_FALSE(timer_->IsActive());
        continue;
      }
      EXPECT_EQ(timer_->Advance(99), 0);
      EXPECT_TRUE(listener_.names.empty());
      EXPECT_EQ(timer_->Advance(1), 1);
      ASSERT_EQ(listener_.names.size(), 1u);
      EXPECT_EQ(listener_.names[0], c.reported);
      EXPECT_FALSE(timer_->IsActive());
    }
  }
}

// From the default camera the front view looks from (0, -15, 0) along +Y with +Z up.
TEST_F(ViewsTest, FrontViewFromTheDefault) {
  cam().ViewFront();
  EXPECT_EQ(cam().Eye(), (TV3f{0, -15, 0}));
  EXPECT_EQ(cam().Right(), (TV3f{1, 0, 0}));
  timer_->Advance(100);
  ASSERT_EQ(listener_.names.size(), 1u);
  EXPECT_EQ(listener_.names[0], TViewName::Front);
}

TEST_F(ViewsTest, NameTimerIsReArmedByEveryChange) {
  cam().ViewFront();
  timer_->Advance(60);
  cam().DollyDrag(cam().LastX(), cam().LastY() - 10, false);  // another change re-arms
  timer_->Advance(60);
  EXPECT_TRUE(listener_.names.empty());
  timer_->Advance(40);
  ASSERT_EQ(listener_.names.size(), 1u);
  EXPECT_EQ(listener_.names[0], TViewName::Front);

  // Any other view is reported as none of the six.
  cam().OrbitDrag(cam().LastX() + 5, cam().LastY());
  timer_->Advance(100);
  ASSERT_EQ(listener_.names.size(), 2u);
  EXPECT_EQ(listener_.names[1], TViewName::None);
  // Every change also asks for a redraw and refreshes the property bar.
  EXPECT_GT(listener_.redraws, 0);
  EXPECT_EQ(listener_.redraws, listener_.optionChanges);
}

// Setting eye, centre or up keeps Dir, Up and Right orthonormal; an up along the line of sight
// keeps the roll instead of producing NaN.
TEST_F(ViewsTest, SettersKeepTheAxesOrthonormal) {
  struct Case {
    const char* name;
    void (*apply)(TCameraGL&);
    TV3f up;  // expected Up afterwards
  };
  const Case cases[] = {
      {"eye moved sideways",
       [](TCameraGL& c) {
         c.SetEye({3, 0, 15});
       },
       {0, 1, 0}},
      {"eye straight behind the old up",
       [](TCameraGL& c) {
         c.SetEye({0, -15, 0});
       },  // Dir becomes the old Up
       {0, 0, 1}},
      {"centre moved",
       [](TCameraGL& c) {
         c.SetCentre({2, 5, 1});
       },
       {}},
      {"up along the view",
       [](TCameraGL& c) {
         c.SetUp({0, 0, -1});
       },
       {0, 1, 0}},
      {"up against the view",
       [](TCameraGL& c) {
         c.SetUp({0, 0, 7});
       },
       {0, 1, 0}},
      {"up slanted",
       [](TCameraGL& c) {
         c.SetUp({1, 0, 1});
       },
       {1, 0, 0}},
      {"up not normalised",
       [](TCameraGL& c) {
         c.SetUp({0, -3, 0});
       },
       {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam().ResetDefaults();
    c.apply(cam());
    EXPECT_TRUE(AxesOrthonormal(cam()));
    if (!IsExactZero(c.up)) {
      EXPECT_TRUE(Near3(cam().Up(), c.up, 1e-6));
    }
  }
}

// Degenerate values leave the view as it was.
TEST_F(ViewsTest, DegenerateSettersChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    void (*apply)(TCameraGL&, float, float);
  };
  const Case cases[] = {
      {"eye onto the centre", [](TCameraGL& c, float, float) { c.SetEye(c.Centre()); }},
      {"centre onto the eye", [](TCameraGL& c, float, float) { c.SetCentre(c.Eye()); }},
      {"eye not a number",
       [](TCameraGL& c, float n, float) {
         c.SetEye({n, 0, 1});
       }},
      {"centre infinite",
       [](TCameraGL& c, float, float i) {
         c.SetCentre({0, i, 0});
       }},
      {"up along the line of sight", [](TCameraGL& c, float, float) { c.SetUp(c.Dir() * 3.0f); }},
      {"zero up",
       [](TCameraGL& c, float, float) {
         c.SetUp({0, 0, 0});
       }},
      {"up not a number",
       [](TCameraGL& c, float n, float) {
         c.SetUp({n, 1, 0});
       }},
      {"eye far outside the world",
       [](TCameraGL& c, float, float) {
         c.SetEye({1e20f, 0, 1});
       }},
      {"centre far outside the world",
       [](TCameraGL& c, float, float) {
         c.SetCentre({0, 0, -2e9f});
       }},
      {"depth range zero", [](TCameraGL& c, float, float) { c.SetDepthRange(0); }},
      {"depth range negative", [](TCameraGL& c, float, float) { c.SetDepthRange(-4); }},
      {"depth range not a number", [](TCameraGL& c, float n, float) { c.SetDepthRange(n); }},
      {"scale not a number", [](TCameraGL& c, float n, float) { c.SetScale(n); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam().ResetDefaults();
    cam().SetEye({1, 2, 9});
    const TViewBlock before = cam().GetViewBlock();
    const int redraws = listener_.redraws;
    c.apply(cam(), nan, inf);
    EXPECT_EQ(cam().GetViewBlock(), before);
    EXPECT_EQ(listener_.redraws, redraws);
  }
}

TEST_F(ViewsTest, SetScaleAndDepthRangeClamp) {
  const std::pair<float, float> scales[] = {
      {0.0f, 0.01f}, {-5.0f, 0.01f}, {0.005f, 0.01f}, {2.5f, 2.5f}, {1e6f, 10000.0f}};
  for (const auto& [in, out] : scales) {
    SCOPED_TRACE(in);
    cam().SetScale(in);
    EXPECT_EQ(cam().Scale(), out);
  }
  // A depth range too deep for the perspective tolerance to stay finite is limited.
  const std::pair<float, float> depths[] = {
      {45.0f, 45.0f},
      {3e38f, kGreatestDepthRange},
      {std::numeric_limits<float>::infinity(), kGreatestDepthRange}};
  cam().SetProjection(false);
  for (const auto& [in, out] : depths) {
    SCOPED_TRACE(in);
    cam().SetDepthRange(in);
    EXPECT_EQ(cam().DepthRange(), out);
    ASSERT_TRUE(cam().SetupProjection(kDpi));
    EXPECT_TRUE(std::isfinite(PickTolerance));
  }
}

TEST_F(ViewsTest, ResetViewKeepsTheProjection) {
  cam().SetProjection(false);
  cam().ViewLeft();
  cam().SetScale(3);
  cam().SetDepthRange(70);
  cam().ResetView();
  EXPECT_FALSE(cam().Parallel());
  EXPECT_EQ(cam().Eye(), (TV3f{0, 0, 15}));
  EXPECT_EQ(cam().Dir(), (TV3f{0, 0, -1}));
  EXPECT_EQ(cam().Up(), (TV3f{0, 1, 0}));
  EXPECT_EQ(cam().Scale(), 0.5f);
  EXPECT_EQ(cam().DepthRange(), 30.0f);
  EXPECT_FALSE(cam().BottomView());
  EXPECT_EQ(cam().ChangeKind(), TCameraChange::Changed);
}

// The projection switch converts the scale so that things at the mean depth of the visible
// points keep their size on screen, and reports the projection.
TEST_F(ViewsTest, ProjectionSwitchConvertsTheScale) {
  listener_.points = {{-1, 0, 0}, {1, 0.5f, 0}, {0, 0, 30}};  // the last one is behind the eye
  const TV3f probe{1.2f, -0.7f, 0};
  float x0 = 0, y0 = 0;
  ASSERT_TRUE(cam().WorldToScreen(probe, x0, y0));

  cam().SetProjection(false);
  EXPECT_NEAR(cam().Scale(), 0.5 * 15 / (2 * cam().NearDist()), 1e-4);
  EXPECT_EQ(cam().ChangeKind(), TCameraChange::Extents);
  Frame();
  float x1 = 0, y1 = 0;
  ASSERT_TRUE(cam().WorldToScreen(probe, x1, y1));
  EXPECT_NEAR(x1, x0, 1e-2);
  EXPECT_NEAR(y1, y0, 1e-2);

  cam().SetProjection(true);
  EXPECT_NEAR(cam().Scale(), 0.5, 1e-6);
  EXPECT_EQ(listener_.projections, (std::vector<bool>{false, true}));

  // Setting the same projection again does nothing; without points the scale stays.
  cam().SetProjection(true);
  EXPECT_EQ(listener_.projections.size(), 2u);
  listener_.answerPoints = false;
  cam().SetProjection(false);
  EXPECT_EQ(cam().Scale(), 0.5f);

  // A camera switched before its first frame converts with the near distance that frame will
  // have.
  listener_.answerPoints = true;
  TCameraGL fresh(nullptr, &listener_);
  fresh.SetViewportWidth(kWidth);
  fresh.SetViewportHeight(kHeight);
  fresh.SetProjection(false);
  EXPECT_NEAR(fresh.Scale(), 0.5 * 15 / (2 * 0.377952756), 1e-4);
}

}  // namespace
}  // namespace tessane::testing
