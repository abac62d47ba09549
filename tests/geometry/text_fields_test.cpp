/*
 * Checks two groups of helpers. The text helpers turn spaces into underscores, pick one field out
 * of separated text, and take the second and third fields of a NUL-separated reference. The
 * pointer-array helpers append, insert and delete, clamping or ignoring indices that are out of
 * range.
 */
#include "geometry/text_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/pointer_arrays.h"

namespace tessane {
namespace {

using namespace std::string_literals;

TEST(TextFields, SpacesBecomeUnderscores) {
  // Each space becomes one underscore, so the double space gives two, and multibyte characters
  // pass through unchanged.
  EXPECT_EQ(SpacesToUnderscores("门 窗 frame  1"), "门_窗_frame__1");
  EXPECT_EQ(SpacesToUnderscores(""), "");
}

TEST(TextFields, NthFieldSplitsAtTheSeparator) {
  const std::string text = "张三|书桌|1200";
  EXPECT_EQ(NthField(text, '|', 0), "张三");
  EXPECT_EQ(NthField(text, '|', 1), "书桌");
  EXPECT_EQ(NthField(text, '|', 2), "1200");
  // An index past the last field, or a negative one, gives an empty string instead of failing.
  EXPECT_EQ(NthField(text, '|', 3), "");
  EXPECT_EQ(NthField(text, '|', -1), "");
  // Two separators in a row make an empty field that still counts, so "c" is field 2.
  EXPECT_EQ(NthField("a||c", '|', 1), "");
  EXPECT_EQ(NthField("a||c", '|', 2), "c");
  EXPECT_EQ(NthField("plain", '|', 0), "plain");
}

TEST(TextFields, SecondAndThirdFieldOfAComposedReference) {
  // The s literal keeps the embedded NULs; a plain char literal would end at the first one and be
  // empty.
  const std::string reference = "\0/pictures/预览.bmp\0/models/椅子.3ds\0/pictures/木纹.jpg"s;
  const auto [model, texture] = SecondAndThirdField(reference);
  EXPECT_EQ(model, "/models/椅子.3ds");
  EXPECT_EQ(texture, "/pictures/木纹.jpg");

  // A leading separator is part of the first field, not an empty field of its own.
  EXPECT_EQ(SecondAndThirdField("\0\0b\0c"s), std::pair("b"s, "c"s));
  // With only one field, both results are empty.
  EXPECT_EQ(SecondAndThirdField("\0only"s), std::pair(""s, ""s));
  EXPECT_EQ(SecondAndThirdField(""), std::pair(""s, ""s));
}

TEST(PointerArrays, AppendInsertAndDeleteForgiveBadIndices) {
  int a = 1, b = 2, c = 3, d = 4;
  std::vector<int*> list;
  // The return value is the new size.
  EXPECT_EQ(ArrayAppend(list, &a), 1u);
  EXPECT_EQ(ArrayAppend(list, &b), 2u);
  ArrayInsert(list, 1, &c);
  ArrayInsert(list, -4, &d);  // clamped to the front
  // Trace: a,b; inserting c at 1 gives a,c,b; d clamped to 0 gives d,a,c,b.
  EXPECT_EQ(list, (std::vector<int*>{&d, &a, &c, &b}));
  ArrayInsert(list, 99, &d);  // clamped to the end
  EXPECT_EQ(list.back(), &d);

  // This removes a and c from d,a,c,b,d.
  ArrayDelete(list, 1, 2);
  EXPECT_EQ(list, (std::vector<int*>{&d, &b, &d}));
  ArrayDelete(list, 3, 1);   // outside: ignored
  ArrayDelete(list, -1, 1);  // outside: ignored
  EXPECT_EQ(list.size(), 3u);
  ArrayDelete(list, 1, 50);  // runs to the end
  EXPECT_EQ(list, (std::vector<int*>{&d}));
}

}  // namespace
}  // namespace tessane
