// Lines ("线"), rectangles ("矩形") and circles ("圆"): ordered lists of node references with
// drawing attributes, and the document's line collection.
//
// A line counts its nodes (each slot adds 1 to the node's RefCount) exactly while it is held by
// the line collection; a line built outside the scene holds its nodes without counting them.
// Node-count rules after every public operation: an open line keeps at least 2 nodes, a closed
// line at least 3 (a closed line that falls to 2 becomes open, one that falls below 2 leaves the
// document); a rectangle keeps 4 nodes and a circle SegmentCount nodes, and losing any node
// removes the whole shape.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/app_options.h"
#include "scene/nodes.h"

namespace tessane {

class TLinesGL;

// Two node references; two edges are equal when they hold the same two nodes in either order.
// Snapping makes edges for intersection snap points; they never join a collection.
class TEdgeGL : public TPickAbleObject {
 public:
  TEdgeGL(TVertexGL* from, TVertexGL* to) : From(from), To(to) { Kind = 0; }
  TVertexGL* From;
  TVertexGL* To;
  friend bool operator==(const TEdgeGL& a, const TEdgeGL& b) {
    return (a.From == b.From && a.To == b.To) || (a.From == b.To && a.To == b.From);
  }
};

// A point where a line's segment meets an edge, with the index of the segment's end node.
struct TEdgeHit {
  TV3f Point;
  std::size_t EndIndex = 0;
};

class TLineGL : public TPickAbleObject {
 public:
  // Kind 3, no nodes, attributes at their reset values, no name (clone and undo).
  TLineGL();
  // A new plain line: kind 3 with the line group's sticky defaults and the name "线" + 0..999.
  static std::unique_ptr<TLineGL> New();

  // ---- attributes ----
  std::uint8_t Width() const { return width_; }
  std::uint8_t StyleScale() const { return styleScale_; }
  std::int16_t StylePattern() const { return stylePattern_; }
  TColourRGB Colour() const { return colour_; }
  TLineStyle Style() const { return {colour_, width_, styleScale_, stylePattern_}; }
  // Each follows the change protocol (cfAttribute) and writes the new value into the sticky
  // defaults of the object's group.
  void SetColour(TColourRGB colour);
  void SetStylePattern(std::int16_t pattern);  // 0 is ignored
  // Takes a stored pattern as it stands, 0 included (drawn solid), without the change protocol
  // and without touching the sticky defaults: loading keeps what the file holds.
  void LoadStylePattern(std::int16_t pattern) { stylePattern_ = pattern; }
  void SetStyleScale(int scale);  // clamped to 1..32
  void SetWidth(int width);       // clamped to 1..8
  // The group whose sticky defaults this object uses.
  virtual LineGroup StyleGroup() const;

  // ---- nodes ----
  const TVertexList& Nodes() const { return nodes_; }
  std::size_t NodeSlots() const { return nodes_.size(); }
  // Slot 14: the number of node slots (legends: their base nodes).
  virtual std::size_t NodeCount() const { return nodes_.size(); }
  TVertexGL* NodeAt(std::size_t i) const { return nodes_[i]; }
  TVertexGL* FirstNode() const { return nodes_.empty() ? nullptr : nodes_.front(); }
  TVertexGL* LastNode() const { return nodes_.empty() ? nullptr : nodes_.back(); }
  const TV3f& NodePos(std::size_t i) const { return nodes_[i]->Position(); }
  // First index holding the node; -1 when none.
  virtual std::ptrdiff_t IndexOfNode(const TVertexGL* node) const;
  bool IsClosedKind() const { return Kind != okOpenLine && Kind != okLegend; }
  // i +/- 1: -1 beyond the ends of an open line, wrapping on closed kinds.
  std::ptrdiff_t NextIndex(std::ptrdiff_t i) const;
  std::ptrdiff_t PrevIndex(std::ptrdiff_t i) const;
  TVertexGL* NextNode(std::ptrdiff_t i) const;
  TVertexGL* PrevNode(std::ptrdiff_t i) const;
  // Whether the line counts its nodes (it is held by a line collection).
  bool CountsNodes() const;

  // Appends a node: cfGeometry, the node's count (when counting), notify, append.
  void AddNode(TVertexGL* node);
  // Slot 18: inserts at index: cfGeometry, notify, the node's count, insert.
  virtual void InsertNode(std::size_t index, TVertexGL* node);
  // Puts a node into a slot; the old node's count is lowered (it leaves the document at 0).
  void SetNode(std::size_t index, TVertexGL* node);
  // Slot 15: kinds 3 and 4: removes the last occurrence. False when the line left the document.
  virtual bool RemoveNode(TVertexGL* node);
  // Slot 16: removes every occurrence (only while in a collection); rectangles and circles
  // holding the node leave the document.
  virtual void RemoveNodeAll(TVertexGL* node);
  // Slot 17: removes the slot at index (not merely the first slot of its node).
  virtual void DeleteNodeAt(std::size_t index);
  // Holds `nodes` in place of all its slots at once (one change, linear in the slots): the new
  // slots are counted before the old ones let their nodes go, so a node in both stays. The kind
  // and the node-count rules are the caller's.
  void ReplaceNodes(const TVertexList& nodes);

  // Kinds 3..6, node at an index 0 < i < count: closed kinds rotate so that the node comes
  // first; an open line whose last node it is is reversed; any other open line is left alone
  // (rotating would change its shape).
  void SetStartNode(TVertexGL* node);
  // Kind 3 reverses all nodes, kinds 4..6 keep node 0 first.
  virtual void ReverseLine();

  // Joins `lines` or, with null, leaves the current collection.
  void SetCollection(TLinesGL* lines);

  // ---- queries ----
  // Centre of the nodes' box and the distance from it to the box's lower corner.
  bool BoundingSphere(TV3f& centre, float& radius) const;
  // Closed kinds: half the length of the polygon's Newell normal; 0 for open lines.
  virtual double Area() const;
  // Sum of segment lengths, with the closing segment on closed kinds; with a matrix the nodes
  // are transformed first.
  virtual double Length(const TM44f* matrix = nullptr) const;
  // The plane of the line; false when none exists (see lines.cpp for the rule).
  virtual bool GetPlane(TPlane4f& plane) const;
  // Every segment (the closing one too on closed kinds) that meets the edge.
  std::vector<TEdgeHit> IntersectEdge(const TEdgeGL& edge) const;

  // ---- virtual operations ----
  void SetKind(std::uint8_t kind) override;
  void SetVisible(bool visible) override;
  void Assign(const TPickAbleObject& source) override;
  void Exchange(TPickAbleObject& other) override;
  void Transform(const TM44f& matrix, int mode) override;
  bool GetCenter(TV3f& centre) const override;
  void AddToBounds(TBoundingBox& box) const override;
  void CountHeld(bool raise, bool cascade) override;
  bool DropHeld(TPickAbleObject& held) override;
  void VisitHeld(void (*visit)(TPickAbleObject& held, void* context), void* context) const override;
  // Open lines below 2 nodes, closed lines below 2, rectangles without 4 nodes, circles whose
  // node count is not their segment count (or below 3).
  bool IsDegenerate() const override;

  // ---- the line's rules ----
  TSceneSection Section() const override { return TSceneSection::Lines; }
  // Every mesh that uses the line lets it go, the selected meshes first.
  void ReleaseFromHolders(TSceneContext& scene) override;
  void HandOverToHolders(TSceneContext& scene, const std::vector<TPickAbleObject*>& with) override;
  // The selected meshes that use the line drop it.
  void LeaveSelectedHolders(const TSelectedObjects& selected) override;
  // Leaving always reaches the regions built on the line; a change reaches them while a mesh
  // uses a plain line.
  bool ReachesDerivedData(bool removal) const override;
  // A closed line of two slots becomes open.
  void Repair() override;
  // The line marks its nodes (a legend offers the points of its symbol instead).
  void OfferSnapPoints(TSnapOffer& offer) override;

  // ---- drawing (GL 1.1 immediate mode; the view sets the shared state) ----
  // Nothing below 2 nodes; stipple (off for the solid pattern -1, else StyleScale x
  // StylePattern), Width, Colour, one strip through the nodes, closed back to node 0 on closed
  // kinds.
  void Draw() override;
  // The strip alone, without attributes (picking, outlines).
  void DrawPlain() override;
  // As Draw with Width + 1, in the caller's colour.
  void DrawHighlight() override;
  // Wholly selected (0x80, 0x20, 0x08): the plain strip. Some nodes selected: only the
  // segments with a selected end, each selected end moved by the drag matrix of the running
  // drag preview (see scene_drawing.h) and drawn under its camera matrix; rectangles and
  // circles with the bit 0x02 draw their whole outline under their deformation matrix instead.
  // All in the caller's colour and width; the model-view matrix is left as it was.
  void DrawSelected() override;
  // The matrix that deforms the whole shape while some of its nodes are dragged by `drag`;
  // false for shapes that have none (plain lines) or when the shape is degenerate.
  virtual bool DeformationMatrix(const TM44f& drag, TM44f& deformation) const;

  // Trims the node array to its size (a line that joins the document stops growing).
  void CompactNodes() { nodes_.shrink_to_fit(); }
  // Makes room for `count` node slots at once (a line whose size is known, as when loading).
  void ReserveNodes(std::size_t count) { nodes_.reserve(count); }

 protected:
  // Takes the sticky defaults of the group and a generated name.
  void ApplyDefaults(TObjectName::Word word);
  // Removes the slot at index with the counting rules, without the node-count consequences.
  void EraseSlot(std::size_t index);
  // Applies the minimum node counts after slots were removed: fewer than 2 leaves, exactly 2
  // makes the line open. Answers whether the line is still in its collection.
  bool SettleAfterLoss();

  std::uint8_t width_ = 1;
  std::uint8_t styleScale_ = 1;
  std::int16_t stylePattern_ = -1;
  TColourRGB colour_;
  TVertexList nodes_;
};

class TRectGL : public TLineGL {
 public:
  TRectGL();
  // A new rectangle with the rectangle defaults and the name "矩形" + 0..999.
  static std::unique_ptr<TRectGL> New();

  LineGroup StyleGroup() const override { return LineGroup::Rects; }
  void SetKind(std::uint8_t kind) override;
  void RemoveNodeAll(TVertexGL* node) override;
  // A rectangle in the document that loses a corner leaves whole.
  void DeleteNodeAt(std::size_t index) override;

  double RectWidth() const;   // node 0 to node 3
  double RectHeight() const;  // node 0 to node 1
  // Ignored for 0, the current value and a degenerate side; otherwise the corners become a
  // rectangle with the new side in their plane, about the same centroid.
  void SetRectWidth(float width);
  void SetRectHeight(float height);
  // After the selection manager moved some corners: keeps the rectangle rectangular with the
  // moved corner at its new place, its opposite corner fixed. `old` holds the four positions
  // before the move.
  void RefitAfterNodeEdit(const std::array<TV3f, 4>& old);
  bool GetPlane(TPlane4f& plane) const override;
  // Stretches the rectangle along both side directions so that the first corner with a selected
  // node follows the drag while the opposite corner stays.
  bool DeformationMatrix(const TM44f& drag, TM44f& deformation) const override;

 private:
  void SetSides(double width, double height);
};

class TCircleGL : public TLineGL {
 public:
  TCircleGL();
  // A new circle with the circle defaults and the name "圆" + 0..999.
  static std::unique_ptr<TCircleGL> New();

  LineGroup StyleGroup() const override { return LineGroup::Circles; }
  void SetKind(std::uint8_t kind) override;
  void RemoveNodeAll(TVertexGL* node) override;
  // A circle in the document that loses a node leaves whole (SetSegmentCount alone takes nodes
  // away and keeps it).
  void DeleteNodeAt(std::size_t index) override;
  void Assign(const TPickAbleObject& source) override;
  void Exchange(TPickAbleObject& other) override;
  void Transform(const TM44f& matrix, int mode) override;
  bool GetPlane(TPlane4f& plane) const override;
  // Scales about the centre and turns in the circle's plane so that the first selected node
  // follows the drag (projected into the plane).
  bool DeformationMatrix(const TM44f& drag, TM44f& deformation) const override;

  std::uint8_t SegmentCount() const { return segmentCount_; }
  const TV3f& Centre() const { return centre_; }
  // Stores both without the change protocol (building a circle before it joins).
  void SetShape(std::uint8_t segmentCount, const TV3f& centre);
  double Radius() const;
  // Unit normal from node 0 and the node nearest a quarter turn from it; false when none.
  bool Normal(TV3f& normal) const;

  // Every node moves along its ray from the centre; r > 0 and different.
  void SetRadius(float radius);
  // Moves every node by the shift of the centre; follows the change protocol.
  void SetCentre(const TV3f& centre);
  // Clamped to 3..36; rebuilds the nodes at equal angles from node 0 in the circle's turning
  // sense. Nodes it creates join node 0's collection; when node 0 has none the new nodes are
  // handed back to the caller.
  std::vector<std::unique_ptr<TVertexGL>> SetSegmentCount(int count);
  // Centre := the mean of the nodes (change protocol).
  void RecomputeCentre();
  // After node edits: re-places the nodes at equal angles from the first wholly selected node
  // (or node 0), keeping the centre, with that node's distance as the radius.
  void RefitAfterNodeEdit();

 private:
  // The axis about which the nodes turn (node 0 towards node 1), normalised; false when none.
  bool TurningAxis(TV3f& axis) const;
  // Places node i at i * 360 / n degrees from node `first` about `axis` at `radius`.
  void PlaceNodes(std::size_t first, const TV3f& axis, double radius);

  std::uint8_t segmentCount_ = 24;
  TV3f centre_;
};

// The document's line-type objects (kinds 3..12).
class TLinesGL : public TbaseColl {
 public:
  TLineGL* Items(std::size_t index) const { return static_cast<TLineGL*>(TbaseColl::Items(index)); }
  TLineGL* Last() const { return static_cast<TLineGL*>(TbaseColl::Last()); }

  // Owner, node counts raised, then the hooked add (the document attaches the nodes).
  TLineGL* Add(std::unique_ptr<TLineGL> line);
  // Adds the line together with new nodes that join the node collection first.
  TLineGL* Add(std::unique_ptr<TLineGL> line, TPointsGl& points,
               std::vector<std::unique_ptr<TVertexGL>> newNodes);
  // Owner cleared, node counts lowered (unused nodes leave), then the hooked remove.
  void Remove(TLineGL& line);
  void AddSilent(std::unique_ptr<TPickAbleObject> object) override;
  // Removes `node` from every line holding it, first the lines of `preferred` (in their order),
  // then the others; stops when the node's count reaches 0. O(k) in the lines that hold it.
  void RemoveNodeEverywhere(TVertexGL& node, const TGLObjectList& preferred = {});
  void RemoveObject(TPickAbleObject& object) override;
  // The lines holding the node, in collection order.
  TLineList LinesWithNode(const TVertexGL& node) const;
  // When shown: lighting off, every plain line drawn with its own attributes, line stipple off
  // afterwards. Shown or not, every line's ChangeFlags become 0.
  void Draw();
};

// ---- sticky defaults ----

// Resets the four groups to solid, width 1, scale 1, black.
void ResetLineDefaults();

// ---- property tables ----
// Line: 1 name, 2 type, 3 colour, 4 line style, 5 style scale, 6 width.
// Rectangle: 1 name, 2 colour, 3 style, 4 scale, 5 width, 6 width of the rectangle, 7 height.
// Circle: 1 name, 2..5 as the rectangle, 6 segments, 7 radius, 8 centre.
int LineOptionCount(const TLineGL& line);
void GetLineOption(const TLineGL& line, int index, TOptionItem& item, TPropertyScratch& scratch);
bool SetLineOption(TLineGL& line, int index, const TOptionInput& input);
// The choice-list text of a list option (type, colour, line style); empty for others.
std::string GetLineOptionItems(const TLineGL& line, int index);

// The 1-based item of a colour in the colour list of a colour property (0 when none holds it).
int ColourListItem(TColourRGB colour);
// The colour an item of that list stands for; the last item ("自定义...") asks the colour picker
// for `object`, starting at `current`. False for an unknown item or a cancelled picker.
bool ColourOfListItem(int item, TPickAbleObject& object, TColourRGB current, TColourRGB& colour);

// The standard dash patterns of the line-style list and its item text.
std::string LineStyleList();
// The 1-based item of a pattern in the line-style list; a pattern that is neither standard nor
// one of the user's gets a user slot in the settings.
int LineStyleItem(std::int16_t pattern);

}  // namespace tessane
