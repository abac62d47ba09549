// The camera's six properties on the property bar.
#include <gtest/gtest.h>

#include <string>

#include "camera_fixture.h"
#include "options/option_item.h"

namespace tessane::testing {
namespace {

using OptionsTest = CameraTest;

TEST_F(OptionsTest, ItemsShowTheCameraValues) {
  struct Case {
    int index;
    const char* caption;
    TOptionKind kind;
    const char* text;
  };
  const Case cases[] = {
      {1, "投影", TOptionKind::List, "2"},
      {2, "视点", TOptionKind::Point, "0/0/15000"},
      {3, "视心", TOptionKind::Point, "0/0/0"},
      {4, "上方", TOptionKind::Direction, "0.00/1.00/0.00"},
      {5, "景深", TOptionKind::Length, "30000"},
      {6, "比例", TOptionKind::Length, "50"},  // Scale 0.5 shows as 50
  };
  EXPECT_EQ(cam().OptionCount(), 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TOptionItem item;
    cam().GetOption(c.index, item);
    EXPECT_EQ(item.Kind, c.kind);
    EXPECT_EQ(item.Caption(), c.caption);
    EXPECT_EQ(FormatValueItem(item), c.text);
  }
  TOptionItem none;
  cam().GetOption(0, none);
  EXPECT_EQ(none.Kind, TOptionKind::None);
  cam().GetOption(7, none);
  EXPECT_EQ(none.Kind, TOptionKind::None);
  EXPECT_EQ(cam().GetOptionItems(1), std::string("透视\0平行", sizeof("透视\0平行") - 1));
  EXPECT_EQ(cam().GetOptionItems(2), "");
}

// Entered values: the scale field is Scale x 100 (100 gives 1.0, 0 the minimum 0.01), lengths and
// points arrive in metres.
TEST_F(OptionsTest, SettingItems) {
  float length = 0.1f;  // "100" typed into the scale field
  cam().SetOption(6, TOptionItem(TOptionKind::Length, "比例", &length));
  EXPECT_EQ(cam().Scale(), 1.0f);
  length = 0;
  cam().SetOption(6, TOptionItem(TOptionKind::Length, "比例", &length));
  EXPECT_EQ(cam().Scale(), 0.01f);

  length = 45.0f;
  cam().SetOption(5, TOptionItem(TOptionKind::Length, "景深", &length));
  EXPECT_EQ(cam().DepthRange(), 45.0f);

  TV3f point{1, 2, 3};
  cam().SetOption(3, TOptionItem(TOptionKind::Point, "视心", &point));
  EXPECT_EQ(cam().Centre(), point);
  point = {1, 2, 10};
  cam().SetOption(2, TOptionItem(TOptionKind::Point, "视点", &point));
  EXPECT_EQ(cam().Eye(), point);
  TV3f up{1, 0, 0};
  cam().SetOption(4, TOptionItem(TOptionKind::Direction, "上方", &up));
  EXPECT_EQ(cam().Up(), up);
  EXPECT_TRUE(AxesOrthonormal(cam()));
}

// Items of another kind than the one shown, or without a value, are ignored.
TEST_F(OptionsTest, MismatchedItemsAreIgnored) {
  TV3f point{1, 1, 1};
  float length = 2.0f;
  const std::pair<int, TOptionItem> edits[] = {
      {6, TOptionItem(TOptionKind::Point, "比例", &point)},
      {2, TOptionItem(TOptionKind::Length, "视点", &length)},
      {6, TOptionItem(TOptionKind::Length, "比例", static_cast<float*>(nullptr))},
      {2, TOptionItem(TOptionKind::Point, "视点", std::monostate{})},
      {1, TOptionItem(TOptionKind::List, "投影", TListIndex{3})},
      {1, TOptionItem(TOptionKind::Int, "投影", std::int32_t{1})},
      {9, TOptionItem(TOptionKind::Length, "比例", &length)},
  };
  const TViewBlock before = cam().GetViewBlock();
  for (const auto& [index, item] : edits) cam().SetOption(index, item);
  EXPECT_EQ(cam().GetViewBlock(), before);
  EXPECT_EQ(listener_.redraws, 0);
}

// Choosing the projection from the list switches it, reports it, and makes the bar's immediate
// re-read get no item once.
TEST_F(OptionsTest, ProjectionFromTheList) {
  cam().SetOption(1, TOptionItem(TOptionKind::List, "投影", TListIndex{1}));
  EXPECT_FALSE(cam().Parallel());
  EXPECT_EQ(listener_.projections, std::vector<bool>{false});
  EXPECT_TRUE(cam().SkipNextProperty());
  TOptionItem item;
  cam().GetOption(1, item);
  EXPECT_EQ(item.Kind, TOptionKind::None);
  cam().GetOption(1, item);
  EXPECT_EQ(item.Kind, TOptionKind::List);
  EXPECT_EQ(FormatValueItem(item), "1");

  // The current projection again: nothing is skipped.
  cam().SetOption(1, TOptionItem(TOptionKind::List, "投影", TListIndex{1}));
  EXPECT_FALSE(cam().SkipNextProperty());
  EXPECT_EQ(listener_.projections.size(), 1u);
}

}  // namespace
}  // namespace tessane::testing
