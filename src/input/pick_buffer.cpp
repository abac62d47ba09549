#include "input/pick_buffer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/vectors2d.h"
#include "scene/meshes.h"
#include "scene/nodes.h"
#include "scene/solids.h"
#include "view/camera.h"
#include "view/gl_state.h"

namespace tessane {

namespace {

int ClampBits(int bits) { return bits >= 1 && bits <= 8 ? bits : 8; }

std::uint16_t RotateRight2(std::uint16_t p) {
  return static_cast<std::uint16_t>((p >> 2) | (p << 14));
}

// The camera's projection (as its last set-up left it) on the current matrix.
void MultCameraProjection(const TCameraGL& camera) {
  const TFrustum& f = camera.Frustum();
  if (f.Parallel)
    glOrtho(f.Left, f.Right, f.Bottom, f.Top, f.Near, f.Far);
  else
    glFrustum(f.Left, f.Right, f.Bottom, f.Top, f.Near, f.Far);
}

void DrawPlainObject(TPickAbleObject& o) { o.DrawPlain(); }

}  // namespace

// ---- colour codes ----

void TSelectTable::ReadColourDepth() {
  GLint r = 0, g = 0, b = 0;
  glGetIntegerv(GL_RED_BITS, &r);
  glGetIntegerv(GL_GREEN_BITS, &g);
  glGetIntegerv(GL_BLUE_BITS, &b);
  SetColourDepth(r, g, b);
}

void TSelectTable::SetColourDepth(int red, int green, int blue) {
  redBits_ = ClampBits(red);
  greenBits_ = ClampBits(green);
  blueBits_ = ClampBits(blue);
}

std::uint32_t TSelectTable::CodeLimit() const {
  return (std::uint32_t{1} << (redBits_ + greenBits_ + blueBits_)) - 1u;
}

void TSelectTable::Encode(std::uint32_t k, std::uint8_t rgb[3]) const {
  const std::uint32_t r = k & ((1u << redBits_) - 1u);
  const std::uint32_t g = (k >> redBits_) & ((1u << greenBits_) - 1u);
  const std::uint32_t b = (k >> (redBits_ + greenBits_)) & ((1u << blueBits_) - 1u);
  rgb[0] = static_cast<std::uint8_t>(r << (8 - redBits_));
  rgb[1] = static_cast<std::uint8_t>(g << (8 - greenBits_));
  rgb[2] = static_cast<std::uint8_t>(b << (8 - blueBits_));
}

std::uint32_t TSelectTable::Decode(const std::uint8_t rgb[3]) const {
  return (std::uint32_t(rgb[0]) >> (8 - redBits_)) |
         ((std::uint32_t(rgb[1]) >> (8 - greenBits_)) << redBits_) |
         ((std::uint32_t(rgb[2]) >> (8 - blueBits_)) << (redBits_ + greenBits_));
}

// ---- the image ----

void TSelectTable::Allocate(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  rowStride_ = (std::size_t(width_) * 3 + 3) & ~std::size_t{3};
  image_.assign(rowStride_ * std::size_t(height_), 0);
}

void TSelectTable::Clear() {
  objects_.clear();
  coded_ = 0;
  index_.clear();
  std::fill(image_.begin(), image_.end(), std::uint8_t{0});
}

void TSelectTable::Drop(const TPickAbleObject& object) {
  if (objects_.empty()) return;
  if (index_.empty()) {
    index_.reserve(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i] != nullptr) index_.emplace(objects_[i], i);
  }
  const auto it = index_.find(&object);
  if (it == index_.end()) return;
  objects_[it->second] = nullptr;
  index_.erase(it);
}

void TSelectTable::CollectObjects(const TPickSources& sources) {
  objects_.clear();
  index_.clear();
  auto take = [this](const TbaseColl* coll, bool shown) {
    if (coll == nullptr || !shown) return;
    coll->ForEach([this](TPickAbleObject& o) {
      if (o.IsPlain()) objects_.push_back(&o);
    });
  };
  take(sources.Nodes, sources.NodesShown);
  take(sources.Lines, sources.LinesShown);
  take(sources.Meshes, sources.MeshesShown);
  take(sources.Solids, sources.SolidsShown);

  // With more objects than codes only the first CodeLimit() (the nearest, see Build) get one.
  coded_ = std::min<std::size_t>(objects_.size(), CodeLimit());
}

void TSelectTable::Build(const TPickSources& sources, const TCameraGL& camera, int width,
                         int height, std::uint32_t backgroundList) {
  if (width != width_ || height != height_ || image_.size() != rowStride_ * std::size_t(height_))
    Allocate(width, height);
  CollectObjects(sources);
  if (objects_.size() > coded_) {
    // More objects than codes: the nearest to the eye get them. Equal distances fall back to the
    // creation serial, so the order never depends on addresses.
    struct Keyed {
      double d2;
      std::uint32_t serial;
      TPickAbleObject* object;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(objects_.size());
    const TV3d eye = ToDouble(camera.Eye());
    for (TPickAbleObject* o : objects_) {
      TV3f c;
      double d2 = std::numeric_limits<double>::infinity();
      if (o->GetCenter(c)) {
        const TV3d d = ToDouble(c) - eye;
        d2 = Dot(d, d);
        if (!std::isfinite(d2)) d2 = std::numeric_limits<double>::infinity();
      }
      keyed.push_back({d2, o->Serial(), o});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      if (a.d2 != b.d2) return a.d2 < b.d2;
      return a.serial < b.serial;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) objects_[i] = keyed[i].object;
  }
  std::fill(image_.begin(), image_.end(), std::uint8_t{0});
  if (objects_.empty() || width_ == 0 || height_ == 0) return;

  // Billboards turn to the eye of this pass, as the paint showed them.
  SetViewerEye(camera.Eye());
  DrawIds(camera);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, image_.data());

  // Put the visible picture back.
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  if (backgroundList != 0) {
    glCallList(backgroundList);
  } else {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LINE_STIPPLE);
  glLineWidth(1.0f);
}

void TSelectTable::DrawIds(const TCameraGL& camera) {
  if (PixelProjectionActive) PopPixelProjection();
  if (!SceneStateActive) SceneState();
  glViewport(0, 0, width_, height_);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  MultCameraProjection(camera);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  camera.ApplyView();

  // Exact colours: nothing may blend, dither, shade, texture or smooth them.
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_FOG);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glDisable(GL_POLYGON_STIPPLE);
  glDisable(GL_MULTISAMPLE);
  glShadeModel(GL_FLAT);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  std::uint8_t rgb[3];
  auto colour = [&](std::size_t i) {
    Encode(static_cast<std::uint32_t>(i + 1), rgb);
    glColor3ub(rgb[0], rgb[1], rgb[2]);
  };
  const std::size_t n = coded_;

  // Faces first, pushed back so that lines and nodes lying on them win. Consecutive meshes of
  // one corner count and culling share a primitive, each in its own colour: one state change
  // and one glBegin per object made this pass several times slower than the paint itself.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 2.0f);
  GLenum open = 0;   // the primitive under way, 0 when none
  int culling = -1;  // the culling set: -1 unknown, 0 on, 1 off
  const auto close = [&] {
    if (open != 0) glEnd();
    open = 0;
  };
  for (std::size_t i = 0; i < n; ++i) {
    TPickAbleObject& o = *objects_[i];
    const std::uint8_t k = KindCode(o.Kind);
    if (!IsMeshKind(k) && !IsCompositeKind(k)) continue;
    const auto* mesh = dynamic_cast<const TMeshGL*>(&o);
    if (mesh == nullptr) {
      // Composites draw with culling off, and leave it off.
      close();
      glDisable(GL_CULL_FACE);
      culling = 1;
      colour(i);
      DrawPlainObject(o);
      continue;
    }
    const int off = TMeshLook::CullsNoFaces(*mesh) ? 1 : 0;
    const GLenum mode = mesh->FaceCorners() == 4 ? GL_QUADS : GL_TRIANGLES;
    if (off != culling || mode != open) {
      close();
      if (off != culling) {
        if (off == 1) {
          glDisable(GL_CULL_FACE);
        } else {
          glEnable(GL_CULL_FACE);
          glCullFace(GL_BACK);
        }
        culling = off;
      }
      glBegin(mode);
      open = mode;
    }
    colour(i);
    TMeshLook::EmitBareFaces(*mesh);
  }
  close();
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Lines without depth writes, each with its own stipple so that overlapping lines interleave:
  // line number j of the pass gets the first pattern rotated right by 2j bits. Eight rotations
  // come back to the start, so the lines are drawn in eight groups of one pattern each, which
  // spares a state change per line.
  // The stipple cuts a line into pieces a pixel long, and a piece whose ends lie on pixel
  // boundaries or exactly on the edge of a pixel's diamond may be given to no pixel at all. Round
  // coordinates in a straight view put lines on whole and half pixels, where a whole side of a
  // line could vanish so. The lines are therefore drawn shifted by 1/8 pixel to the left and 5/16
  // up, which takes whole and half pixels off every such tie; no pick moves by more than that.
  // (Towards the left and top borders, which answer no lookup: a line on the right or bottom
  // edge of the view stays in it.)
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glTranslatef(-0.25f / float(width_), 0.625f / float(height_), 0.0f);
  MultCameraProjection(camera);
  glMatrixMode(GL_MODELVIEW);
  glDepthMask(GL_FALSE);
  glLineWidth(1.0f);
  glEnable(GL_LINE_STIPPLE);
  lineOrder_.clear();
  for (std::size_t i = 0; i < n; ++i)
    if (IsLineKind(KindCode(objects_[i]->Kind))) lineOrder_.push_back(i);
  std::uint16_t pattern = kFirstStipple;
  for (std::size_t group = 0; group < 8 && group < lineOrder_.size(); ++group) {
    glLineStipple(1, pattern);
    pattern = RotateRight2(pattern);
    for (std::size_t j = group; j < lineOrder_.size(); j += 8) {
      colour(lineOrder_[j]);
      DrawPlainObject(*objects_[lineOrder_[j]]);
    }
  }
  glDisable(GL_LINE_STIPPLE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  MultCameraProjection(camera);
  glMatrixMode(GL_MODELVIEW);

  // Nodes as single pixels, in one batch.
  glPointSize(1.0f);
  glBegin(GL_POINTS);
  for (std::size_t i = 0; i < n; ++i) {
    const TPickAbleObject& o = *objects_[i];
    if (KindCode(o.Kind) != okNode) continue;
    colour(i);
    const TV3f& p = static_cast<const TVertexGL&>(o).Position();
    glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
  glDepthMask(GL_TRUE);
}

// ---- lookups ----

TPickAbleObject* TSelectTable::Lookup(int x, int y) const {
  if (x <= 0 || y <= 0 || x >= width_ || y >= height_) return nullptr;
  const std::size_t row = std::size_t(height_ - 1 - y);
  const std::size_t at = row * rowStride_ + std::size_t(x) * 3;
  if (at + 3 > image_.size()) return nullptr;
  const std::uint32_t k = Decode(&image_[at]);
  if (k == 0 || k > coded_ || k > objects_.size()) return nullptr;
  return objects_[k - 1];
}

TPickAbleObject* TSelectTable::ObjectAt(int x, int y) const { return Lookup(x, y); }

void TSelectTable::ObjectsInRect(const TPixelRect& rect, TGLObjectList& list) const {
  list.clear();
  // Only the part of the rectangle inside the image can hold anything.
  const int left = std::max(std::min(rect.Left, rect.Right), 1);
  const int right = std::min(std::max(rect.Left, rect.Right), width_ - 1);
  const int top = std::max(std::min(rect.Top, rect.Bottom), 1);
  const int bottom = std::min(std::max(rect.Top, rect.Bottom), height_ - 1);
  TPickAbleObject* last = nullptr;
  for (int x = left; x <= right; ++x)
    for (int y = top; y <= bottom; ++y) {
      TPickAbleObject* o = Lookup(x, y);
      if (o == nullptr || o == last) continue;
      last = o;
      list.push_back(o);
    }
  UniqueSortByAddress(list);
}

// The square of side `size` centred on (x, y), cut to the image, as an inclusive rectangle.
// Sizes below 1 count as 1; nothing overflows for any x, y and size.
TPixelRect TSelectTable::SquareAround(int x, int y, int size) const {
  const std::int64_t h = std::max(size, 1) / 2;
  auto clampTo = [](std::int64_t v, int hi) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -1, std::int64_t(hi)));
  };
  return {clampTo(std::int64_t(x) - h, width_), clampTo(std::int64_t(y) - h, height_),
          clampTo(std::int64_t(x) + h, width_), clampTo(std::int64_t(y) + h, height_)};
}

void TSelectTable::ObjectsInSquare(int x, int y, int size, TGLObjectList& list) const {
  list.clear();
  const TPixelRect r = SquareAround(x, y, size);
  TPickAbleObject* last = nullptr;
  for (int px = r.Left; px <= r.Right; ++px)
    for (int py = r.Top; py <= r.Bottom; ++py) {
      TPickAbleObject* o = Lookup(px, py);
      if (o == nullptr || o == last) continue;
      last = o;
      if (std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
    }
}

TPickAbleObject* TSelectTable::PickSquare(int x, int y, int size) const {
  TGLObjectList found;
  ObjectsInRect(SquareAround(x, y, size), found);
  if (found.empty()) return nullptr;
  // Lowest kind first; among equal kinds the earliest created.
  return *std::min_element(found.begin(), found.end(),
                           [](const TPickAbleObject* a, const TPickAbleObject* b) {
                             return KindCode(a->Kind) < KindCode(b->Kind);
                           });
}

void TSelectTable::ObjectsAlongSegment(double x1, double y1, double x2, double y2,
                                       TGLObjectList& list) const {
  list.clear();
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  TPickAbleObject* last = nullptr;
  auto visit = [&](int x, int y) {
    TPickAbleObject* o = Lookup(x, y);
    if (o == nullptr || o == last) return;
    last = o;
    list.push_back(o);
  };
  const TLineEq2 eq = LineEquation2(x1, y1, x2, y2);
  if (eq.A == 0.0 && eq.B == 0.0) {
    // A segment of zero length: the square around its point.
    const int cx = static_cast<int>(std::floor(x1)), cy = static_cast<int>(std::floor(y1));
    for (int x = cx - 3; x <= cx + 3; ++x)
      for (int y = cy - 3; y <= cy + 3; ++y) visit(x, y);
    return;
  }
  // Limits of the scan, kept inside the image so that far-away ends cost nothing.
  auto range = [](double a, double b, int size, int& from, int& to) {
    const double lo = std::floor(std::min(a, b)) - 1.0, hi = std::floor(std::max(a, b)) + 1.0;
    from = static_cast<int>(std::max(lo, 0.0));
    to = static_cast<int>(std::min(hi, double(size - 1)));
  };
  if (std::fabs(eq.A) > std::fabs(eq.B)) {
    int from = 0, to = -1;
    range(y1, y2, height_, from, to);
    for (int y = from; y <= to; ++y) {
      const double u = (eq.C - (y + 0.5) * eq.B) / eq.A;
      if (!(u > -4.0 && u < double(width_) + 4.0)) continue;
      const int cu = static_cast<int>(std::floor(u));
      for (int x = cu - 3; x <= cu + 3; ++x) visit(x, y);
    }
  } else {
    int from = 0, to = -1;
    range(x1, x2, width_, from, to);
    for (int x = from; x <= to; ++x) {
      const double v = (eq.C - (x + 0.5) * eq.A) / eq.B;
      if (!(v > -4.0 && v < double(height_) + 4.0)) continue;
      const int cv = static_cast<int>(std::floor(v));
      for (int y = cv - 3; y <= cv + 3; ++y) visit(x, y);
    }
  }
}

// ---- OpenGL selection mode ----

void TSelectTable::HitsInRect(const TGLObjectList& objects, const TPixelRect& rect,
                              const TCameraGL& camera, TGLObjectList& hits) const {
  hits.clear();
  // The viewport of the last build, or the current one before any build.
  const int width = width_ > 0 ? width_ : camera.ViewportWidth();
  const int height = height_ > 0 ? height_ : camera.ViewportHeight();
  if (objects.empty() || width <= 0 || height <= 0) return;
  const int left = std::min(rect.Left, rect.Right), right = std::max(rect.Left, rect.Right);
  const int top = std::min(rect.Top, rect.Bottom), bottom = std::max(rect.Top, rect.Bottom);
  // The rectangle covers the pixels left..right and top..bottom; OpenGL counts rows upwards.
  const double cx = (double(left) + double(right) + 1.0) / 2.0;
  const double cy = double(height) - (double(top) + double(bottom) + 1.0) / 2.0;
  const double w = double(right - left + 1), h = double(bottom - top + 1);
  const GLint viewport[4] = {0, 0, width, height};

  const bool pixelProjection = PixelProjectionActive;
  if (pixelProjection) PopPixelProjection();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPickMatrix(cx, cy, w, h, const_cast<GLint*>(viewport));
  MultCameraProjection(camera);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  camera.ApplyView();

  // Each hit record of one name takes 4 words.
  std::size_t entries = objects.size();
  std::vector<GLuint> buffer;
  GLint records = -1;
  for (int attempt = 0; attempt < 32 && records < 0; ++attempt) {
    const std::size_t words =
        std::min<std::size_t>(entries * 4, std::size_t(std::numeric_limits<GLsizei>::max()));
    buffer.assign(words, 0);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    for (std::size_t i = objects.size(); i-- > 0;) {
      if (objects[i] == nullptr) continue;
      glLoadName(static_cast<GLuint>(i));
      objects[i]->DrawPlain();
    }
    records = glRenderMode(GL_RENDER);
    if (records < 0) entries = entries * 2 + 32;
  }

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  if (pixelProjection) PushPixelProjection();

  // Records: name count, min depth, max depth, names.
  std::size_t at = 0;
  for (GLint r = 0; r < records && at < buffer.size(); ++r) {
    const GLuint count = buffer[at];
    if (at + 3 + count > buffer.size()) break;
    for (GLuint j = 0; j < count; ++j) {
      const GLuint name = buffer[at + 3 + j];
      if (name < objects.size() && objects[name] != nullptr) hits.push_back(objects[name]);
    }
    at += 3 + count;
  }
}

void TSelectTable::MarkHitsInRect(const TPixelRect& rect, const TCameraGL& camera,
                                  TGLObjectList& result, const TPickMarker& marker) const {
  HitsInRect(objects_, rect, camera, result);
  UniqueSortByAddress(result);
  if (marker)
    for (TPickAbleObject* o : result) marker(*o, TPickMark::Chosen);
}

void TSelectTable::MarkInsideRect(const TPixelRect& rect, const TCameraGL& camera,
                                  TGLObjectList& result, const TPickMarker& marker) const {
  TGLObjectList inside;
  HitsInRect(objects_, rect, camera, inside);
  UniqueSortByAddress(inside);
  const int left = std::min(rect.Left, rect.Right), right = std::max(rect.Left, rect.Right);
  const int top = std::min(rect.Top, rect.Bottom), bottom = std::max(rect.Top, rect.Bottom);
  const int w = width_, h = height_;
  // The four strips around the rectangle, each across the whole screen the other way.
  const TPixelRect strips[4] = {{0, 0, left - 1, h - 1},
                                {0, 0, w - 1, top - 1},
                                {right + 1, 0, w - 1, h - 1},
                                {0, bottom + 1, w - 1, h - 1}};
  TGLObjectList crossing;
  for (const TPixelRect& s : strips) {
    if (s.Right < s.Left || s.Bottom < s.Top || inside.empty()) continue;
    TGLObjectList hits;
    HitsInRect(inside, s, camera, hits);
    crossing.insert(crossing.end(), hits.begin(), hits.end());
  }
  UniqueSortByAddress(crossing);
  result.clear();
  for (TPickAbleObject* o : inside)
    if (!std::binary_search(crossing.begin(), crossing.end(), o,
                            [](const TPickAbleObject* a, const TPickAbleObject* b) {
                              return a->Serial() < b->Serial();
                            }))
      result.push_back(o);
  const std::size_t chosen = result.size();
  result.insert(result.end(), crossing.begin(), crossing.end());
  if (marker)
    for (std::size_t i = 0; i < result.size(); ++i)
      marker(*result[i], i < chosen ? TPickMark::Chosen : TPickMark::Related);
}

}  // namespace tessane
