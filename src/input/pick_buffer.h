// The pick buffer: after a settled full paint every pickable object is drawn once more in a flat
// colour that encodes its place in a list, the frame is read back, and the visible picture is put
// back. Every later question "what is under these pixels" is a lookup in that image, never a
// geometric search of the scene. Window and crossing selection use OpenGL's selection mode
// instead, because objects hidden behind others must be found there too.
//
// Pixel coordinates are the window's: x to the right, y downwards, (0, 0) the top-left pixel.
// Pixel (x, y) is image row H - 1 - y (rows are stored bottom-up as OpenGL reads them), for every
// lookup alike. Pixels on the left and top border (x <= 0 or y <= 0) and outside the image answer
// none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "geometry/screen_segments.h"
#include "scene/object_lists.h"

namespace tessane {

class TCameraGL;

// The questions snapping asks of the pick buffer. TSelectTable answers them from its image;
// tests may answer with synthetic results.
class TPickLookup {
 public:
  virtual ~TPickLookup() = default;
  // The object with the lowest kind code in the size x size square centred on (x, y); null when
  // none.
  virtual TPickAbleObject* PickSquare(int x, int y, int size) const = 0;
  // The objects in a band 7 pixels wide along the screen segment (x1, y1)-(x2, y2); an object
  // met again after another is listed again.
  virtual void ObjectsAlongSegment(double x1, double y1, double x2, double y2,
                                   TGLObjectList& list) const = 0;
};

// What the ID pass draws: the document's four collections (any may be null) and whether each is
// shown. Only objects whose plain-visibility test passes are drawn.
struct TPickSources {
  const TbaseColl* Nodes = nullptr;
  const TbaseColl* Lines = nullptr;
  const TbaseColl* Meshes = nullptr;
  const TbaseColl* Solids = nullptr;
  bool NodesShown = true;
  bool LinesShown = true;
  bool MeshesShown = true;
  bool SolidsShown = true;
};

// Level a rectangle selection raises an object's pending selection byte to.
enum class TPickMark : std::uint8_t { Chosen, Related };
using TPickMarker = std::function<void(TPickAbleObject& object, TPickMark mark)>;

class TSelectTable : public TPickLookup {
 public:
  // First stipple pattern of the line pass; each further line's pattern is rotated right by 2.
  static constexpr std::uint16_t kFirstStipple = 0x8490;
  // Side of the square snapping looks in.
  static constexpr int kSnapSquare = 7;

  // ---- colour codes ----
  // Reads the frame buffer's red, green and blue bit counts from the current context. Counts
  // outside 1..8 are taken as 8.
  void ReadColourDepth();
  // Sets the bit counts (each clamped to 1..8): tests and frame buffers that report nothing.
  void SetColourDepth(int red, int green, int blue);
  int RedBits() const { return redBits_; }
  int GreenBits() const { return greenBits_; }
  int BlueBits() const { return blueBits_; }
  // Codes 1 .. CodeLimit() are given to objects; 0 (black) is nothing.
  std::uint32_t CodeLimit() const;
  // The colour of code k: its lowest RedBits bits in red, the next GreenBits bits in green, the
  // next BlueBits in blue, each at the top of its byte.
  void Encode(std::uint32_t k, std::uint8_t rgb[3]) const;
  std::uint32_t Decode(const std::uint8_t rgb[3]) const;

  // ---- the image ----
  // Sizes the image for a viewport (negative sizes count as 0).
  void Allocate(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes per image row: the width times 3 rounded up to a multiple of 4.
  std::size_t RowStride() const { return rowStride_; }
  const std::vector<std::uint8_t>& Image() const { return image_; }
  // The objects of the last build in drawing order (code k is Objects()[k - 1]); dropped entries
  // are null.
  const TGLObjectList& Objects() const { return objects_; }
  // How many of Objects() received a code (fewer than the list when codes ran out).
  std::size_t CodedCount() const { return coded_; }

  // Draws the ID pass on the current context with the camera's frustum (as set up by the paint
  // just made) and view, reads it back, and restores the visible picture from the background
  // display list (or clears it to black when the list is 0). Run right after a settled full
  // paint; afterwards the depth buffer holds the ID pass's depths.
  void Build(const TPickSources& sources, const TCameraGL& camera, int width, int height,
             std::uint32_t backgroundList);
  // Forgets an object that leaves the document or changes: lookups answer none for it until the
  // next build. Nothing the object refers to is read.
  void Drop(const TPickAbleObject& object);
  // Forgets every object (the document was emptied).
  void Clear();

  // ---- lookups ----
  TPickAbleObject* ObjectAt(int x, int y) const;
  // The distinct objects at the pixels of the inclusive rectangle, in creation order.
  void ObjectsInRect(const TPixelRect& rect, TGLObjectList& list) const;
  // The square x - size/2 .. x + size/2 (likewise in y).
  TPickAbleObject* PickSquare(int x, int y, int size) const override;
  // The same square, every object, unsorted (in the order met).
  void ObjectsInSquare(int x, int y, int size, TGLObjectList& list) const;
  // Steeper than 45 degrees: every row from the upper end - 1 to the lower end + 1, the seven
  // pixels around the segment's column there; otherwise the same by columns. A segment of zero
  // length looks in the 7 x 7 square around its point.
  void ObjectsAlongSegment(double x1, double y1, double x2, double y2,
                           TGLObjectList& list) const override;

  // ---- OpenGL selection mode ----
  // Draws `objects` (last to first, each named by its index in `objects`) in selection mode
  // restricted to the inclusive pixel rectangle, and lists the objects hit, in hit order.
  void HitsInRect(const TGLObjectList& objects, const TPixelRect& rect, const TCameraGL& camera,
                  TGLObjectList& hits) const;
  // Hits over Objects(); every hit object is marked Chosen (when a marker is given).
  void MarkHitsInRect(const TPixelRect& rect, const TCameraGL& camera, TGLObjectList& result,
                      const TPickMarker& marker = {}) const;
  // Hits over Objects(), less every object also hit in one of the four screen strips around the
  // rectangle: the inside objects (marked Chosen) followed by the removed ones (marked Related).
  void MarkInsideRect(const TPixelRect& rect, const TCameraGL& camera, TGLObjectList& result,
                      const TPickMarker& marker = {}) const;

 private:
  // The object coded at a pixel; null outside the image, on the left and top border, for black,
  // codes beyond the coded objects and dropped entries.
  TPickAbleObject* Lookup(int x, int y) const;
  TPixelRect SquareAround(int x, int y, int size) const;
  void CollectObjects(const TPickSources& sources);
  void DrawIds(const TCameraGL& camera);

  int redBits_ = 8, greenBits_ = 8, blueBits_ = 8;
  int width_ = 0, height_ = 0;
  std::size_t rowStride_ = 0;
  std::vector<std::uint8_t> image_;
  TGLObjectList objects_;
  std::size_t coded_ = 0;
  std::vector<std::size_t> lineOrder_;  // scratch of the line pass
  // Positions of the objects, made on the first Drop after a build.
  mutable std::unordered_map<const TPickAbleObject*, std::size_t> index_;
};

}  // namespace tessane
