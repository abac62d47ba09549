// The pick buffer in a real ID pass: codes, the pixel-row convention, stipple that keeps
// overlapping lines findable, nodes winning over faces, the code-limit fallback, bands along
// segments, dropped objects and the selection-mode rectangle queries.
#include "input/pick_buffer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "pick_fixture.h"
#include "scene/meshes.h"
#include "scene/sweeps.h"

namespace tessane {
namespace {

using SelectTableTest = PickFixture;

bool Holds(const TGLObjectList& list, const TPickAbleObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

TEST(SelectTableCodes, EncodeAndDecodeAgreeForEveryDepth) {
  const std::tuple<int, int, int, std::uint32_t> depths[] = {
      {8, 8, 8, 16777215u}, {5, 6, 5, 65535u}, {1, 1, 1, 7u}, {0, 9, -3, 16777215u}};
  for (const auto& [r, g, b, limit] : depths) {
    TSelectTable t;
    t.SetColourDepth(r, g, b);
    EXPECT_EQ(t.CodeLimit(), limit) << r << g << b;
    for (std::uint32_t k : {1u, 2u, 7u, 31u, 32u, 2047u, 2048u, 65535u, 16777215u}) {
      if (k > limit) continue;
      std::uint8_t rgb[3];
      t.Encode(k, rgb);
      EXPECT_EQ(t.Decode(rgb), k) << r << g << b << " code " << k;
      // Only the top bits of each channel carry the code.
      EXPECT_EQ(rgb[0] & ((1 << (8 - t.RedBits())) - 1), 0);
      EXPECT_EQ(rgb[2] & ((1 << (8 - t.BlueBits())) - 1), 0);
    }
  }
}

TEST_F(SelectTableTest, OnePixelRowConventionForEveryLookup) {
  TVertexGL* n = NodeAtPixel(37, 21);
  BuildTable();
  EXPECT_EQ(table.ObjectAt(37, 21), n);
  EXPECT_EQ(table.ObjectAt(37, 20), nullptr);
  EXPECT_EQ(table.ObjectAt(37, 22), nullptr);
  EXPECT_EQ(table.ObjectAt(36, 21), nullptr);
  TGLObjectList list;
  table.ObjectsInRect({37, 21, 37, 21}, list);
  EXPECT_EQ(list, TGLObjectList{n});
  table.ObjectsInRect({30, 22, 45, 30}, list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(table.PickSquare(40, 24, 7), n);  // 3 pixels off in both directions
  EXPECT_EQ(table.PickSquare(41, 21, 7), nullptr);
  table.ObjectsAlongSegment(10, 21, 80, 21, list);
  EXPECT_EQ(list, TGLObjectList{n});
  table.ObjectsAlongSegment(37, 100, 37, 22, list);  // the band reaches one row past its end
  EXPECT_EQ(list, TGLObjectList{n});
}

TEST_F(SelectTableTest, BorderAndOutsidePixelsGiveNone) {
  NodeAtPixel(0, 50);
  NodeAtPixel(50, 0);
  TVertexGL* inner = NodeAtPixel(1, 1);
  BuildTable();
  EXPECT_EQ(table.ObjectAt(0, 50), nullptr);
  EXPECT_EQ(table.ObjectAt(50, 0), nullptr);
  EXPECT_EQ(table.ObjectAt(1, 1), inner);
  for (auto [x, y] : {std::pair{-1, 5}, {5, -1}, {kW, 5}, {5, kH}, {100000, -100000}})
    EXPECT_EQ(table.ObjectAt(x, y), nullptr) << x << "," << y;
  TGLObjectList list;
  table.ObjectsInRect({-50, -50, 0, 200}, list);
  EXPECT_TRUE(list.empty());
  table.ObjectsAlongSegment(-1e6, -1e6, 1e6, 1e6, list);  // crosses (1, 1)
  EXPECT_EQ(list, TGLObjectList{inner});
  EXPECT_EQ(table.PickSquare(1000, -1000, 2147483647), inner);
  EXPECT_EQ(table.PickSquare(2147483647, -2147483647 - 1, 7), nullptr);
  table.ObjectsInSquare(-5000, 5000, 2147483647, list);
  EXPECT_EQ(list, TGLObjectList{inner});
  table.ObjectsInRect({-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}, list);
  EXPECT_EQ(list, TGLObjectList{inner});
  table.ObjectsAlongSegment(0, 0, 1e30, 5, list);
  table.ObjectsAlongSegment(NAN, 0, 5, 5, list);
  EXPECT_TRUE(list.empty());
}

TEST_F(SelectTableTest, OverlappingLinesAreBothFoundThanksToStipple) {
  TVertexGL* a = NodeAtPixel(20, 50);
  TVertexGL* b = NodeAtPixel(180, 50);
  TLineGL* first = AddLine({a, b});
  TLineGL* second = AddLine({b, a});
  BuildTable();
  TGLObjectList list;
  table.ObjectsInRect({60, 50, 100, 50}, list);
  EXPECT_EQ(list, (TGLObjectList{first, second}));
  // Along the overlap each shows in some pixels of its own.
  int firstOnly = 0, secondOnly = 0;
  for (int x = 30; x < 170; ++x) {
    firstOnly += table.ObjectAt(x, 50) == first;
    secondOnly += table.ObjectAt(x, 50) == second;
  }
  EXPECT_GT(firstOnly, 10);
  EXPECT_GT(secondOnly, 10);
  // Any 7-pixel square on the line finds one of them.
  for (int x = 30; x < 170; ++x) EXPECT_NE(table.PickSquare(x, 50, 7), nullptr) << x;
}

// Every side of a closed line is found all along, whichever way it runs and wherever its corners
// fall in the pixels. A side lying exactly on a pixel boundary, drawn in the stipple's one-pixel
// pieces, must not fall between the rows (or columns) and vanish.
TEST_F(SelectTableTest, EverySideOfAClosedLineIsFoundAllAlong) {
  struct Case {
    const char* name;
    double dx, dy;  // where in its pixel each corner lies (0: on the pixel's left or top edge)
  };
  const Case cases[] = {{"corners on pixel corners", 0.0, 0.0},
                        {"corners on pixel centres", 0.5, 0.5},
                        {"sides along row boundaries", 0.5, 0.0},
                        {"sides along column boundaries", 0.0, 0.5}};
  for (const Case& c : cases)
    for (bool clockwise : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (clockwise ? ", clockwise" : ""));
      std::vector<TVertexGL*> corners;
      for (auto [sx, sy] : {std::pair{20, 150}, {180, 150}, {180, 10}, {20, 10}}) {
        const TV3f p = World(sx + c.dx, sy + c.dy);
        corners.push_back(Node(p.x, p.y, p.z));
      }
      if (clockwise) std::reverse(corners.begin(), corners.end());
      TLineGL* square = AddLine(corners, okClosedLine);
      BuildTable();
      int missed = 0;
      for (int t = 30; t <= 130; ++t) {
        for (auto [x, y] : {std::pair{t + 20, 150}, {t + 20, 10}, {20, t}, {180, t}})
          missed += table.PickSquare(x, y, 7) != square;
      }
      EXPECT_EQ(missed, 0);
      square->SetVisible(false);  // out of the next case's pass
    }
  // Lines on the view's right and bottom edges stay in the view.
  auto through = [&](double sx, double sy) {
    const TV3f p = World(sx, sy);
    return Node(p.x, p.y, p.z);
  };
  TLineGL* right = AddLine({through(200, 30), through(200, 130)});
  TLineGL* bottom = AddLine({through(170, 160), through(30, 160)});
  BuildTable();
  for (int t = 40; t <= 120; t += 8) {
    EXPECT_EQ(table.PickSquare(198, t, 7), right) << t;
    EXPECT_EQ(table.PickSquare(t + 20, 158, 7), bottom) << t;
  }
}

TEST_F(SelectTableTest, NodeOnFaceWinsAndTheFaceIsFoundAround) {
  FakeFace* face = FaceOver(40, 40, 120, 110);
  TVertexGL* n = NodeAtPixel(80, 70);
  TLineGL* l = LineBetween(50, 100, 110, 100);
  BuildTable();
  EXPECT_EQ(table.PickSquare(81, 71, 7), n);
  EXPECT_EQ(table.PickSquare(60, 60, 7), face);
  EXPECT_EQ(table.PickSquare(80, 101, 7), l);
  TGLObjectList list;
  table.ObjectsInSquare(81, 71, 7, list);
  EXPECT_TRUE(Holds(list, n));
  EXPECT_TRUE(Holds(list, face));
}

// Real faces share primitives in the ID pass, each in its own code: a double-sided and a
// single-sided region (culling switched between them), a sweep (quads; its profile hangs from the
// path's side) and a region after it are each found at their own place.
TEST_F(SelectTableTest, RegionsAndSweepsSharingAPassKeepTheirOwnCodes) {
  auto square = [&](int x0, int y0, int x1, int y1) {
    return meshes.MakeRegionFromLine(*AddLine(
        {NodeAtPixel(x0, y1), NodeAtPixel(x1, y1), NodeAtPixel(x1, y0), NodeAtPixel(x0, y0)},
        okClosedLine));
  };
  TContourGL* twoSided = square(10, 10, 40, 40);
  TContourGL* up = square(50, 10, 80, 40);
  ASSERT_NE(twoSided, nullptr);
  ASSERT_NE(up, nullptr);
  up->SetDoubleSided(false);
  TLineGL* path = LineBetween(10, 100, 120, 100);
  TLineGL* profile = AddLine({NodeAtPixel(10, 90), NodeAtPixel(10, 110)});
  auto* strip = static_cast<TLoftGL*>(meshes.Add(BuildSweep(*path, *profile)));
  ASSERT_GT(strip->FaceCount(), 0u);
  strip->SetDoubleSided(true);
  TContourGL* last = square(140, 10, 170, 40);
  ASSERT_NE(last, nullptr);
  BuildTable();
  EXPECT_EQ(table.PickSquare(25, 25, 1), twoSided);
  EXPECT_EQ(table.PickSquare(65, 25, 1), up);
  EXPECT_EQ(table.PickSquare(60, 110, 1), strip);
  EXPECT_EQ(table.PickSquare(155, 25, 1), last);
}

TEST_F(SelectTableTest, HiddenObjectsAndHiddenCollectionsAreNotDrawn) {
  TVertexGL* hidden = NodeAtPixel(10, 10);
  hidden->SetVisible(false);
  TLineGL* l = LineBetween(20, 30, 80, 30);
  TVertexGL* shown = NodeAtPixel(90, 90);
  BuildTable();
  EXPECT_EQ(table.ObjectAt(10, 10), nullptr);
  EXPECT_EQ(table.ObjectAt(90, 90), shown);
  TPickSources noNodes{&nodes, &lines, nullptr, nullptr, false};
  table.Build(noNodes, camera, kW, kH, 0);
  EXPECT_EQ(table.ObjectAt(90, 90), nullptr);
  EXPECT_EQ(table.PickSquare(40, 30, 7), l);
}

TEST_F(SelectTableTest, CodeLimitKeepsTheNearestAndNeverUsesBlack) {
  // 8 codes: 7 for objects. Ten nodes, the lower ones farther from the eye above.
  std::vector<TVertexGL*> all;
  for (int i = 0; i < 10; ++i) all.push_back(NodeAtPixel(20 + 15 * i, 80, 5.0f - float(i) * 0.5f));
  table.SetColourDepth(1, 1, 1);
  BuildTable();
  EXPECT_EQ(table.CodedCount(), 7u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(table.ObjectAt(20 + 15 * i, 80), i < 7 ? all[std::size_t(i)] : nullptr) << i;
}

TEST_F(SelectTableTest, SixteenBitCodesReadBackFromTheTopBits) {
  table.SetColourDepth(5, 6, 5);
  // Enough objects (off screen) that codes use all three channels.
  for (int i = 0; i < 2100; ++i) Node(-100.0f, -100.0f);
  TVertexGL* n = NodeAtPixel(60, 60);
  TLineGL* l = LineBetween(70, 20, 70, 50);
  BuildTable();
  EXPECT_EQ(table.CodedCount(), table.Objects().size());
  EXPECT_EQ(table.ObjectAt(60, 60), n);
  EXPECT_EQ(table.PickSquare(70, 35, 7), l);
  // The colour drawn for the node is its code in 5-6-5 bits.
  const std::size_t k = std::size_t(std::find(table.Objects().begin(), table.Objects().end(), n) -
                                    table.Objects().begin()) +
                        1;
  const std::size_t at = std::size_t(kH - 1 - 60) * table.RowStride() + 60 * 3;
  std::uint8_t expected[3];
  table.Encode(static_cast<std::uint32_t>(k), expected);
  EXPECT_EQ(table.Image()[at], expected[0]);
  EXPECT_EQ(table.Image()[at + 1], expected[1]);
  EXPECT_EQ(table.Image()[at + 2], expected[2]);
  EXPECT_NE(expected[2], 0);  // the blue channel is in use
}

TEST_F(SelectTableTest, BandAlongSegmentsOfEverySlopeAndOfZeroLength) {
  TLineGL* across = LineBetween(10, 40, 190, 40);
  TLineGL* steep = LineBetween(100, 5, 104, 150);
  TVertexGL* lone = NodeAtPixel(150, 120);
  BuildTable();
  TGLObjectList list;
  // A steep band along x = 60 meets the horizontal line only.
  table.ObjectsAlongSegment(60.5, 10.5, 61.5, 120.5, list);
  EXPECT_EQ(list, TGLObjectList{across});
  // A shallow band along y = 100 meets the steep line only.
  table.ObjectsAlongSegment(20, 100.5, 180, 101.5, list);
  EXPECT_EQ(list, TGLObjectList{steep});
  // A zero-length band looks around its point.
  table.ObjectsAlongSegment(151.5, 118.5, 151.5, 118.5, list);
  EXPECT_EQ(list, TGLObjectList{lone});
  table.ObjectsAlongSegment(30.5, 90.5, 30.5, 90.5, list);
  EXPECT_TRUE(list.empty());
}

TEST_F(SelectTableTest, DroppedObjectsAnswerNoneAndAreNeverTouched) {
  TVertexGL* n = NodeAtPixel(50, 50);
  TLineGL* l = LineBetween(60, 100, 160, 100);
  BuildTable();
  ASSERT_EQ(table.ObjectAt(50, 50), n);
  lines.Remove(*l);  // the line and its now unused nodes leave
  for (auto& o : released) table.Drop(*o);
  released.clear();  // freed: the table must not read them
  table.Drop(*n);
  EXPECT_EQ(table.ObjectAt(50, 50), nullptr);
  EXPECT_EQ(table.PickSquare(100, 100, 7), nullptr);
  TGLObjectList list;
  table.ObjectsInRect({0, 0, kW, kH}, list);
  EXPECT_TRUE(list.empty());
  table.ObjectsAlongSegment(60, 100, 160, 100, list);
  EXPECT_TRUE(list.empty());
}

TEST_F(SelectTableTest, BuildPutsTheVisiblePictureBack) {
  // A background list that paints the whole view red, as the captured frame of a paint would.
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEndList();
  NodeAtPixel(50, 50);
  BuildTable(list);
  auto pixel = [&](int x, int y) {
    const auto rgba = gl_->ReadPixelsRGBA();
    const std::size_t i = (std::size_t(kH - 1 - y) * kW + std::size_t(x)) * 4;
    return std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]};
  };
  EXPECT_EQ(pixel(50, 50), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(10, 150), (std::array<int, 3>{255, 0, 0}));
  BuildTable(0);
  EXPECT_EQ(pixel(50, 50), (std::array<int, 3>{0, 0, 0}));
  glDeleteLists(list, 1);
}

TEST_F(SelectTableTest, RectangleQueriesFindHiddenObjectsAndSplitInsideFromCrossing) {
  FakeFace* face = FaceOver(20, 20, 180, 140, 1.0f);
  TVertexGL* under = NodeAtPixel(60, 60, 0.0f);  // below the face: hidden in the image
  TLineGL* inside = LineBetween(40, 100, 80, 100, 2.0f);
  TLineGL* crossing = LineBetween(90, 100, 190, 100, 2.0f);
  BuildTable();
  ASSERT_NE(table.ObjectAt(60, 60), under);

  TGLObjectList hits;
  table.HitsInRect(table.Objects(), {55, 55, 65, 65}, camera, hits);
  EXPECT_TRUE(Holds(hits, under));
  EXPECT_TRUE(Holds(hits, face));

  std::vector<std::pair<TPickAbleObject*, TPickMark>> marks;
  TGLObjectList result;
  table.MarkHitsInRect({30, 90, 120, 110}, camera, result, [&](TPickAbleObject& o, TPickMark m) {
    marks.push_back({&o, m});
  });
  EXPECT_TRUE(Holds(result, inside));
  EXPECT_TRUE(Holds(result, crossing));
  EXPECT_EQ(marks.size(), result.size());

  marks.clear();
  table.MarkInsideRect({30, 90, 120, 110}, camera, result, [&](TPickAbleObject& o, TPickMark m) {
    marks.push_back({&o, m});
  });
  // Inside first (the line and its nodes), then what also reaches outside (the crossing line
  // and the face).
  ASSERT_GE(result.size(), 4u);
  const auto pos = [&](const TPickAbleObject* o) {
    return std::find(result.begin(), result.end(), o) - result.begin();
  };
  EXPECT_LT(pos(inside), pos(crossing));
  EXPECT_LT(pos(inside), pos(face));
  for (const auto& [o, m] : marks)
    EXPECT_EQ(m, o == crossing || o == face ? TPickMark::Related : TPickMark::Chosen);
  EXPECT_FALSE(Holds(result, under));
}

}  // namespace
}  // namespace tessane
