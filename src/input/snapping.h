// Snapping ("捕捉"): when the pointer is near a characteristic point of an existing object (a
// node, a point on a line or a face, a midpoint, a circle's centre, a crossing of two lines, the
// foot of the perpendicular from the tracking base) that point replaces the pointer's position.
//
// TAssistantCoords keeps the candidate points of the object under the pointer, with their screen
// positions, between pointer moves: a chosen point persists while the pointer stays near it
// without any new lookup. The object under the pointer comes from the pick buffer (TPickLookup);
// the rest of the program reaches in through the small pieces of TSnapWiring, which the document
// root connects.
//
// Pixel coordinates are the window's (x right, y down); the pointer at pixel (x, y) stands at the
// pixel's centre (x + 0.5, y + 0.5), as do candidates (ScreenX, ScreenY).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "scene/app_options.h"
#include "scene/lines.h"
#include "scene/object_base.h"
#include "view/camera.h"
#include "input/pick_buffer.h"

namespace tessane {

// Kinds of candidate; each has its switch at the same index of TAppOptions::Snap.
enum TSnapKind : std::uint8_t {
  skNode = 0,
  skMidpoint = 1,
  skIntersect = 2,
  skOnLine = 3,
  skOnFace = 4,
  skCentre = 5,
  skFoot = 6,
};
inline constexpr int kSnapKinds = 7;
// Screen position of a candidate whose point is not in view: never within reach of the pointer.
inline constexpr float kSnapOffScreen = -10.0f;
// A candidate is within reach when the squared pixel distance is below this.
inline constexpr float kSnapReach2 = 36.0f;
// Side of the square the pick buffer is asked about.
inline constexpr int kSnapPickSquare = 7;

// One candidate point. Only TAssistantCoords changes it (every visible change asks for a
// repaint).
class TSnapAbleCoord {
 public:
  TSnapAbleCoord(TSnapKind kind, const TV3f& point) : kind_(kind), point_(point) {}
  virtual ~TSnapAbleCoord() = default;
  TSnapAbleCoord(const TSnapAbleCoord&) = delete;
  TSnapAbleCoord& operator=(const TSnapAbleCoord&) = delete;

  TSnapKind SnapKind() const { return kind_; }
  bool Shown() const { return shown_; }
  const TV3f& Point() const { return point_; }
  float ScreenX() const { return screenX_; }
  float ScreenY() const { return screenY_; }
  // The object besides the hovered one that the point comes from (the circle of a centre, the
  // crossing line of an intersection); null for the others.
  const TPickAbleObject* Source() const { return source_; }

 private:
  friend class TAssistantCoords;
  TSnapKind kind_;
  bool shown_ = false;
  TV3f point_;
  float screenX_ = kSnapOffScreen;
  float screenY_ = kSnapOffScreen;
  const TPickAbleObject* source_ = nullptr;
};

// Crossing with a segment of another line; Edge holds that segment's two nodes.
class TSnapIntersect : public TSnapAbleCoord {
 public:
  TSnapIntersect(const TV3f& point, std::unique_ptr<TEdgeGL> edge)
      : TSnapAbleCoord(skIntersect, point), Edge(std::move(edge)) {}
  std::unique_ptr<TEdgeGL> Edge;
};

// A point on a face with the face's unit normal there.
class TSnapOnTriangle : public TSnapAbleCoord {
 public:
  TSnapOnTriangle(const TV3f& point, const TV3f& normal)
      : TSnapAbleCoord(skOnFace, point), Normal(normal) {}
  TV3f Normal;
};

// The owning list of candidates: removing an entry frees it.
class TSnapAbleCoordList {
 public:
  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  TSnapAbleCoord* At(std::size_t i) const { return items_[i].get(); }
  TSnapAbleCoord* Add(std::unique_ptr<TSnapAbleCoord> c) {
    items_.push_back(std::move(c));
    return items_.back().get();
  }
  void Delete(std::size_t i) { items_.erase(items_.begin() + std::ptrdiff_t(i)); }
  void Clear() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TSnapAbleCoord>> items_;
};

// What snapping needs from the rest of the program.
struct TSnapWiring {
  // The pick buffer (or a test's stand-in); without one nothing is ever hovered.
  const TPickLookup* Picks = nullptr;
  // The document's camera; without one no candidate is made.
  const TCameraGL* Camera = nullptr;
  // The settings block whose Snap bytes switch the kinds; null means AppOptions().
  const TAppOptions* Options = nullptr;
  // The document's repaint request: markers moved, appeared or vanished.
  std::function<void()> RequestRedraw;
  // The source of the perpendicular foot: the tracker's active base point, or (when
  // `useToolBase`) its stored base position. False when there is none.
  std::function<bool(bool useToolBase, TV3f& source)> FootSource;
  // The ray test of a region or sweep: the hit point and the face normal there.
  std::function<bool(TPickAbleObject& mesh, const TRay& ray, TV3f& hit, TV3f& normal)> MeshRayTest;
};

class TAssistantCoords : public TEditAbleObject {
 public:
  explicit TAssistantCoords(TSnapWiring wiring = {});
  ~TAssistantCoords() override;
  TAssistantCoords(const TAssistantCoords&) = delete;
  TAssistantCoords& operator=(const TAssistantCoords&) = delete;

  TSnapWiring& Wiring() { return wiring_; }

  // ---- state ----
  TVertexGL* CurNode() const { return curNode_; }
  const TEdgeGL* CurEdge() const { return curEdge_.get(); }
  // The line the current edge was taken from.
  const TLineGL* CurEdgeLine() const { return curEdgeLine_; }
  TPickAbleObject* CurMesh() const { return curMesh_; }
  const TSnapAbleCoordList& Candidates() const { return candidates_; }
  bool SnapOn() const { return snapOn_; }
  bool UseToolBase() const { return useToolBase_; }
  std::int16_t MouseX() const { return mouseX_; }
  std::int16_t MouseY() const { return mouseY_; }

  // ---- operations ----
  // The candidate to use at the pointer, or null. The candidate stays valid until the next call
  // of any operation below.
  TSnapAbleCoord* FindSnap(int x, int y);
  // The same search with only the on-face kind allowed; null when that switch is off. The stored
  // switches are not touched.
  TSnapAbleCoord* SnapFacesOnly(int x, int y);
  // Asks the pick buffer what is under the pointer and updates the candidates for it.
  void UpdateHover(int x, int y);
  void HoverNode(TVertexGL* node);
  // `line` is the object the edge was taken from (kept to recognise it when it leaves).
  void HoverEdge(std::unique_ptr<TEdgeGL> edge, const TLineGL* line = nullptr);
  void HoverMesh(TPickAbleObject* mesh);
  // The segment of a line nearest the pointer on screen; null for lines below 2 nodes.
  std::unique_ptr<TEdgeGL> NearestScreenSegment(const TLineGL& line, int x, int y) const;
  // After a camera change: new screen positions for all, every marker hidden.
  void RefreshScreen();
  void HideAll();
  // Clears the candidates and forgets the hovered node, edge and mesh.
  void Forget();
  void SetSnapping(bool on);
  // Set by the move, rotate and scale tools while they handle a pointer move.
  void SetUseToolBase(bool use) { useToolBase_ = use; }
  // The object leaves the document or changes: every candidate made from it goes (all of them
  // when it is the hovered object or one of its nodes). Answers whether anything went.
  bool Drop(const TPickAbleObject& object);

 private:
  bool Switch(int kind) const;
  void Redraw() const;
  void SetShown(TSnapAbleCoord& c, bool shown);
  void SetPoint(TSnapAbleCoord& c, const TV3f& p);
  void PlaceOnScreen(TSnapAbleCoord& c) const;
  TSnapAbleCoord* Add(std::unique_ptr<TSnapAbleCoord> c, bool shown);
  // Removes every candidate of the kinds in the mask (bit k for kind k).
  void RemoveKinds(unsigned mask);
  void RemoveAt(std::size_t i);
  void ShowKinds(unsigned mask, bool shown);
  TSnapAbleCoord* FirstOfKind(TSnapKind kind) const;
  bool Within(const TSnapAbleCoord& c, int x, int y) const;
  TSnapAbleCoord* Choose(TSnapAbleCoord* chosen);

  bool OnLinePoint(TV3f& p) const;
  bool FootPoint(TV3f& p) const;
  void AddEdgeCandidates();
  void AddIntersections();
  // The lines (shown ones) that hold both nodes of the edge.
  TLineList LinesOnEdge() const;

  TSnapWiring wiring_;
  std::unique_ptr<TEdgeGL> curEdge_;
  const TLineGL* curEdgeLine_ = nullptr;
  TVertexGL* curNode_ = nullptr;
  TPickAbleObject* curMesh_ = nullptr;
  TSnapAbleCoordList candidates_;
  bool snapOn_ = true;
  bool useToolBase_ = false;
  std::int16_t mouseX_ = 0;
  std::int16_t mouseY_ = 0;
  // The kinds a search may offer (bit k for kind k), on top of the switches.
  unsigned searchMask_ = 0x7F;
};

}  // namespace tessane
