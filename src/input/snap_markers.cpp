/*
 * Turns the text art of each snap kind into glBitmap glyphs and draws them. MakeGlyphs packs every
 * art row, bottom row first, into the 4-byte rows that MarkerGlyph serves from a table built on
 * its first call. MarkerPixel reads the art itself, top row first. DrawMarkers sets the pixel
 * storage those rows need and places each shown candidate's glyph centred on its pixel.
 */
#include "input/snap_markers.h"

#include <GL/gl.h>

#include "scene/scene_drawing.h"
#include "view/gl_state.h"

namespace tessane {

namespace {

using TGlyphArt = std::array<const char*, kMarkerSize>;

// Drawn top row first; '#' is a set pixel. Every kind has its own shape; the node's is the only
// square.
constexpr std::array<TGlyphArt, kSnapKinds> kArt = {{
    // node: a square frame
    {"#############",  //
     "#############",  //
     "##.........##",  //
     "##.........##",  //
     "##.........##",  //
     "##.........##",  //
     "##.........##",  //
     "##.........##",  //
     "##.........##",  //
     "##.........##",  //
     "##.........##",  //
     "#############",  //
     "#############"},
    // midpoint: a triangle
    {"......#......",  //
     ".....###.....",  //
     ".....#.#.....",  //
     "....##.##....",  //
     "....#...#....",  //
     "...##...##...",  //
     "...#.....#...",  //
     "..##.....##..",  //
     "..#.......#..",  //
     ".##.......##.",  //
     ".#.........#.",  //
     "#############",  //
     "#############"},
    // intersection: a diagonal cross
    {"##.........##",  //
     "###.......###",  //
     ".###.....###.",  //
     "..###...###..",  //
     "...###.###...",  //
     "....#####....",  //
     ".....###.....",  //
     "....#####....",  //
     "...###.###...",  //
     "..###...###..",  //
     ".###.....###.",  //
     "###.......###",  //
     "##.........##"},
    // on line: an hourglass
    {"#############",  //
     ".#.........#.",  //
     "..#.......#..",  //
     "...#.....#...",  //
     "....#...#....",  //
     ".....#.#.....",  //
     "......#......",  //
     ".....#.#.....",  //
     "....#...#....",  //
     "...#.....#...",  //
     "..#.......#..",  //
     ".#.........#.",  //
     "#############"},
    // on face: a diamond
    {"......#......",  //
     ".....#.#.....",  //
     "....#...#....",  //
     "...#.....#...",  //
     "..#.......#..",  //
     ".#.........#.",  //
     "#...........#",  //
     ".#.........#.",  //
     "..#.......#..",  //
     "...#.....#...",  //
     "....#...#....",  //
     ".....#.#.....",  //
     "......#......"},
    // centre: a ring around a dot
    {"....#####....",  //
     "..##.....##..",  //
     ".#.........#.",  //
     ".#.........#.",  //
     "#...........#",  //
     "#.....#.....#",  //
     "#....###....#",  //
     "#.....#.....#",  //
     "#...........#",  //
     ".#.........#.",  //
     ".#.........#.",  //
     "..##.....##..",  //
     "....#####...."},
    // perpendicular foot: an upright on a base with the right-angle mark
    {"......#......",  //
     "......#......",  //
     "......#......",  //
     "......#......",  //
     "......#......",  //
     "......#......",  //
     "......####...",  //
     "......#..#...",  //
     "......#..#...",  //
     "......#..#...",  //
     "......#......",  //
     "#############",  //
     "#############"},
}};

// Each row's 13 bits go most significant first into a 16-bit word split over bytes 0 and 1. Bytes
// 2 and 3 stay zero as padding for the 4-byte unpack alignment. Example: a '#' in column 0 sets
// 0x8000, so byte 0 becomes 0x80; a '#' in column 12 sets 0x0008, which lands in byte 1.
std::array<TMarkerGlyph, kSnapKinds> MakeGlyphs() {
  std::array<TMarkerGlyph, kSnapKinds> glyphs{};
  for (int k = 0; k < kSnapKinds; ++k)
    for (int row = 0; row < kMarkerSize; ++row) {
      // glBitmap's first row is the bottom one.
      const char* art = kArt[std::size_t(k)][std::size_t(kMarkerSize - 1 - row)];
      std::uint32_t bits = 0;
      for (int col = 0; col < kMarkerSize; ++col)
        if (art[col] == '#') bits |= 0x8000u >> col;
      glyphs[std::size_t(k)][std::size_t(row) * 4] = static_cast<std::uint8_t>(bits >> 8);
      glyphs[std::size_t(k)][std::size_t(row) * 4 + 1] = static_cast<std::uint8_t>(bits & 0xFF);
    }
  return glyphs;
}

// Out-of-range kinds fall back to 0, the node, so an unknown kind never indexes past the table.
int KnownKind(int kind) { return kind >= 0 && kind < kSnapKinds ? kind : 0; }

}  // namespace

const TMarkerGlyph& MarkerGlyph(int kind) {
  // Built once, on the first call, and shared by every later call.
  static const std::array<TMarkerGlyph, kSnapKinds> glyphs = MakeGlyphs();
  return glyphs[std::size_t(KnownKind(kind))];
}

// Unlike the glyphs, row 0 here is the top art row; coordinates outside the 13 x 13 square answer
// false.
bool MarkerPixel(int kind, int column, int row) {
  if (column < 0 || column >= kMarkerSize || row < 0 || row >= kMarkerSize) return false;
  return kArt[std::size_t(KnownKind(kind))][std::size_t(row)][column] == '#';
}

void DrawMarkers(const TSnapAbleCoordList& candidates, int viewportHeight, TColourRGB colour) {
  bool any = false;
  for (const auto& c : candidates) any = any || c->Shown();
  // With nothing shown, it returns before any OpenGL state is touched.
  if (!any) return;
  EnterPixelOverlay();
  // These pushes restore the enable bits, the current colour and the pixel storage changed below.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // Alignment 4 and most-significant-bit-first match the layout MakeGlyphs writes; zero row length
  // and zero skips read each glyph from its first byte.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  const float half = float(kMarkerSize) / 2.0f;
  for (const auto& c : candidates) {
    if (!c->Shown()) continue;
    // The raster colour is latched by glRasterPos.
    glColor3ub(colour.r, colour.g, colour.b);
    // Screen y grows downwards and OpenGL window y upwards, so y is flipped. With ScreenX at a
    // pixel centre k + 0.5 and the origin at 6.5, the glyph's left edge lands on k - 6, a whole
    // pixel, and its middle column covers pixel k.
    glRasterPos2f(c->ScreenX(), float(viewportHeight) - c->ScreenY());
    // Zero moves leave the raster position where it is; each candidate sets its own anyway.
    glBitmap(kMarkerSize, kMarkerSize, half, half, 0.0f, 0.0f, MarkerGlyph(c->SnapKind()).data());
  }
  glPopClientAttrib();
  glPopAttrib();
}

}  // namespace tessane
