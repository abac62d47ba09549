// The three lockable properties as the property bar sees them (drawing plane, direction or angle,
// distance), typed values and the empty text that toggles a lock, and the direction-angle pair.
#include <gtest/gtest.h>

#include <string_view>

#include "options/option_item.h"
#include "tracker_fixture.h"

namespace tessane::testing {
namespace {

class TrackerPropertiesTest : public TrackerTest {
 protected:
  // What the property bar does with a typed text: read the item shown, parse the text for its
  // kind, and hand the tracker an item that refers to the typed value, or has no value for the
  // empty text. False when nothing is shown or the text is not accepted.
  bool Submit(int index, std::string_view text) {
    TOptionItem shown;
    tracer_->GetOption(index, shown);
    if (shown.Kind == TOptionKind::None) return false;
    const std::optional<TOptionInput> input = ParseValueItem(shown, text);
    if (!input) return false;
    TOptionItem edited(shown.Kind, shown.Caption(), std::monostate{});
    if (!std::holds_alternative<std::monostate>(input->Value)) {
      switch (shown.Kind) {
        case TOptionKind::LockedPlane:
          edited.Value = &plane_;
          break;
        case TOptionKind::LockedInt:
          edited.Value = &angle_;
          break;
        case TOptionKind::LockedDirection:
          edited.Value = &direction_;
          break;
        case TOptionKind::LockedLength:
          edited.Value = &distance_;
          break;
        default:
          return false;
      }
      if (!StoreOptionInput(*input, edited)) return false;
    }
    tracer_->SetOption(index, edited);
    return true;
  }
  TOptionItem Item(int index) {
    TOptionItem item;
    tracer_->GetOption(index, item);
    return item;
  }

  TLockedPlane plane_;
  TLockedInt angle_;
  TLockedV3f direction_;
  TLockedFloat distance_;
};

TEST_F(TrackerPropertiesTest, ThreeItemsReferToTheLockableRecords) {
  const TOptionItem plane = Item(TBaseTracer::kOptionPlane);
  EXPECT_EQ(plane.Kind, TOptionKind::LockedPlane);
  EXPECT_EQ(plane.Caption(), "平面");
  EXPECT_EQ(FormatValueItem(plane), "0.00/0.00/1.00/0");
  const TOptionItem direction = Item(TBaseTracer::kOptionDirection);
  EXPECT_EQ(direction.Kind, TOptionKind::LockedDirection);
  EXPECT_EQ(direction.Caption(), "方向");
  const TOptionItem distance = Item(TBaseTracer::kOptionDistance);
  EXPECT_EQ(distance.Kind, TOptionKind::LockedLength);
  EXPECT_EQ(distance.Caption(), "距离");
  EXPECT_EQ(Item(0).Kind, TOptionKind::None);
  EXPECT_EQ(Item(4).Kind, TOptionKind::None);

  tracer_->SetPlaneLock(true);
  const TOptionItem angle = Item(TBaseTracer::kOptionDirection);
  EXPECT_EQ(angle.Kind, TOptionKind::LockedInt);
  EXPECT_EQ(angle.Caption(), "角度");
}

TEST_F(TrackerPropertiesTest, TypingAPlaneLocksItAndTheBarSkipsOneRead) {
  ASSERT_TRUE(Submit(TBaseTracer::kOptionPlane, "0/0/1/-3000"));
  EXPECT_TRUE(tracer_->PlaneLock());
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, -3.0f}));
  EXPECT_EQ(Item(TBaseTracer::kOptionPlane).Kind, TOptionKind::None) << "skipped once";
  EXPECT_EQ(Item(TBaseTracer::kOptionDirection).Kind, TOptionKind::LockedInt)
      << "the bar now shows the angle";

  // Typing into a plane that is already locked changes no item kind: nothing is skipped.
  ASSERT_TRUE(Submit(TBaseTracer::kOptionPlane, "X=500"));
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{1.0f, 0.0f, 0.0f, -0.5f}));
  EXPECT_FALSE(tracer_->SkipNextProperty());
  EXPECT_EQ(tracer_->PlaneX(), (TV3f{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(tracer_->PlaneY(), (TV3f{0.0f, 0.0f, 1.0f}));
}

TEST_F(TrackerPropertiesTest, TheEmptyTextTogglesEachLock) {
  ASSERT_TRUE(Submit(TBaseTracer::kOptionPlane, ""));
  EXPECT_TRUE(tracer_->PlaneLock());
  EXPECT_TRUE(tracer_->SkipNextProperty());
  EXPECT_EQ(Item(TBaseTracer::kOptionPlane).Kind, TOptionKind::None);
  ASSERT_TRUE(Submit(TBaseTracer::kOptionPlane, ""));
  EXPECT_FALSE(tracer_->PlaneLock());
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, 0.0f})) << "the value is kept";
  Item(TBaseTracer::kOptionPlane);

  ASSERT_TRUE(Submit(TBaseTracer::kOptionDirection, ""));
  EXPECT_TRUE(tracer_->DirLock());
  EXPECT_TRUE(tracer_->AngleLock());
  EXPECT_EQ(tracer_->Direction(), (TV3f{1.0f, 0.0f, 0.0f})) << "a zero direction locks as X";
  ASSERT_TRUE(Submit(TBaseTracer::kOptionDirection, ""));
  EXPECT_FALSE(tracer_->DirLock());
  EXPECT_FALSE(tracer_->AngleLock());

  // Locking a distance of 0 makes it 1 mm.
  ASSERT_TRUE(Submit(TBaseTracer::kOptionDistance, ""));
  EXPECT_TRUE(tracer_->DistLock());
  EXPECT_EQ(tracer_->Distance(), TBaseTracer::kSmallestLockedDistance);
  EXPECT_EQ(FormatValueItem(Item(TBaseTracer::kOptionDistance)), "1");
  ASSERT_TRUE(Submit(TBaseTracer::kOptionDistance, ""));
  EXPECT_FALSE(tracer_->DistLock());
  EXPECT_EQ(tracer_->Distance(), 0.0f) << "a free distance without a base shows nothing";
}

TEST_F(TrackerPropertiesTest, LockingADistanceKeepsWhatItShowsWithOrWithoutABase) {
  tracer_->SetDistance(0.8f);
  tracer_->SetDistLock(true);
  EXPECT_EQ(tracer_->Distance(), 0.8f);

  ASSERT_TRUE(Submit(TBaseTracer::kOptionDistance, "1500"));
  EXPECT_TRUE(tracer_->DistLock());
  EXPECT_EQ(tracer_->Distance(), 1.5f);

  PlaceBase({0.0f, 0.0f, 0.0f});
  tracer_->SetDistLock(false);
  EXPECT_EQ(tracer_->Distance(), 1.5f) << "with a base the distance keeps measuring from there";

  tracer_->SetDistance(-0.2f);
  tracer_->SetDistLock(true);
  EXPECT_EQ(tracer_->Distance(), TBaseTracer::kSmallestLockedDistance);
}

TEST_F(TrackerPropertiesTest, TypingADirectionTiltsAFreePlaneOnlyWhenItMustContainIt) {
  ASSERT_TRUE(Submit(TBaseTracer::kOptionDirection, "0/1/0"));
  EXPECT_TRUE(tracer_->DirLock());
  EXPECT_EQ(tracer_->Direction(), (TV3f{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(tracer_->Angle(), 90);
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, 0.0f}));

  notes_.clear();
  ASSERT_TRUE(Submit(TBaseTracer::kOptionDirection, "0/0/1"));
  EXPECT_EQ(tracer_->Direction(), (TV3f{0.0f, 0.0f, 1.0f}));
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {0.0f, 1.0f, 0.0f, 0.0f})) << "the XZ plane";
  EXPECT_EQ(CountNotes(TTrackerNotify::PlaneChanged), 1);

  // A locked plane is never tilted; the bar then shows the angle, so a direction is ignored.
  tracer_->SetPlane({0.0f, 0.0f, 1.0f, 0.0f});
  tracer_->SetPlaneLock(true);
  TOptionItem direction(TOptionKind::LockedDirection, "方向", &direction_);
  direction_.Value = {0.0f, 0.0f, 1.0f};
  tracer_->SetOption(TBaseTracer::kOptionDirection, direction);
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, 0.0f}));
}

struct AngleCase {
  const char* plane;
  TV3f planeY;
  friend void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.plane; }
};

class AngleInLockedPlaneTest : public TrackerPropertiesTest,
                               public ::testing::WithParamInterface<AngleCase> {};

TEST_P(AngleInLockedPlaneTest, Angle90GivesThePlanesVerticalAxis) {
  ASSERT_TRUE(Submit(TBaseTracer::kOptionPlane, GetParam().plane));
  Item(TBaseTracer::kOptionPlane);  // the skipped read
  ASSERT_TRUE(Submit(TBaseTracer::kOptionDirection, "90"));
  EXPECT_TRUE(tracer_->DirLock());
  EXPECT_EQ(tracer_->Angle(), 90);
  EXPECT_TRUE(Near3(tracer_->Direction(), GetParam().planeY, 1e-6));
  EXPECT_TRUE(Near3(tracer_->PlaneY(), GetParam().planeY, 1e-6));

  // The direction follows a new locked plane at the same angle.
  ASSERT_TRUE(Submit(TBaseTracer::kOptionPlane, "Z=100"));
  EXPECT_TRUE(Near3(tracer_->Direction(), {0.0f, 1.0f, 0.0f}, 1e-6));
}

INSTANTIATE_TEST_SUITE_P(Planes, AngleInLockedPlaneTest,
                         ::testing::Values(AngleCase{"Z", {0, 1, 0}}, AngleCase{"X", {0, 0, 1}},
                                           AngleCase{"Y", {0, 0, 1}},
                                           AngleCase{"0/0/-1/0", {0, 1, 0}}));

TEST_F(TrackerPropertiesTest, AnItemOfAnotherKindThanTheOneShownIsIgnored) {
  angle_.Value = 45;
  tracer_->SetOption(TBaseTracer::kOptionDirection,
                     TOptionItem(TOptionKind::LockedInt, "角度", &angle_));
  EXPECT_FALSE(tracer_->DirLock());
  EXPECT_EQ(tracer_->Angle(), 0);
  tracer_->SetOption(TBaseTracer::kOptionDistance,
                     TOptionItem(TOptionKind::Length, "距离", std::monostate{}));
  EXPECT_FALSE(tracer_->DistLock());
  EXPECT_TRUE(notes_.empty());
}

TEST_F(TrackerPropertiesTest, AnglesRunCounterClockwiseFromTheHorizontalAxis) {
  struct Case {
    TV3f direction;
    std::int32_t angle;
  };
  for (const Case& c :
       {Case{{1, 0, 0}, 0}, Case{{0, 1, 0}, 90}, Case{{-1, 0, 0}, 180}, Case{{0, -1, 0}, 270},
        Case{{0.6f, -0.8f, 0}, 307},
        // Rounding may carry the cosine past 1: still an angle, not a NaN.
        Case{{1.0000001f, 0, 0}, 0}, Case{{-1.0000001f, 0, 0}, 180}, Case{{0, 0, 0}, 0}}) {
    EXPECT_EQ(tracer_->AngleOf(c.direction), c.angle)
        << c.direction.x << "/" << c.direction.y << "/" << c.direction.z;
  }
  // The side comes from the direction, not from where the current point happens to be.
  PlaceBase({0.5f, 0.5f, 0.0f});
  tracer_->SetCurrent({0.5f, 0.5f, 0.0f});
  tracer_->SetDirection({0.0f, -1.0f, 0.0f});
  EXPECT_EQ(tracer_->Angle(), 270);

  // With a locked plane, angle and direction go round in step.
  tracer_->SetPlaneLock(true);
  for (std::int32_t a : {0, 30, 135, 200, 359}) {
    tracer_->SetAngle(a);
    EXPECT_EQ(tracer_->AngleOf(tracer_->Direction()), a);
  }
}

TEST_F(TrackerPropertiesTest, SettersIgnoreEqualValuesAndUnusablePlanes) {
  tracer_->SetPlane({0.0f, 0.0f, 1.0f, 0.0f});
  tracer_->SetBase({});
  tracer_->SetValid(false);
  tracer_->SetDistance(0.0f);
  tracer_->SetOrtho(false);
  EXPECT_TRUE(notes_.empty());
  EXPECT_EQ(redraws_, 0);

  tracer_->SetPlane({0.0f, 0.0f, 0.0f, 1.0f});
  tracer_->SetPlane({std::nanf(""), 0.0f, 1.0f, 0.0f});
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(notes_.empty());
}

}  // namespace
}  // namespace tessane::testing
