// The polygon boolean engine: union, difference, intersection and cut of two outlines given as
// 3-D points with caller ids. Results are outlines of ids, so the caller's new lines share their
// nodes with the operands wherever the outlines touch or cross.
//
// Both operands are projected along the normal of A's best plane (one projection for both, so
// oblique walls keep their shape) and every inside/outside decision is made in that projection.
// Contacts need the two outlines to meet in space too: points whose heights above A's plane
// differ by more than the tolerance do not touch.
//
// Contract of Run:
//  - Done: Results hold the answer of the operation. An empty answer (A minus an outline that
//    covers it, the intersection of outlines that only touch) is a valid answer, not an error;
//    what to do with the operands is the caller's decision.
//  - Apart: the outlines meet at fewer than two places. Results still hold the answer made of
//    the whole operands (the union of disjoint outlines is both of them, a cut that does not go
//    across leaves A whole), so a caller may use it or leave the document alone.
//  - Failed: unusable operands (A not a closed outline of at least three distinct points, B too
//    short, an open B for an operation other than a cut, an outline without area) or an internal
//    fault. Results and Crossings are then empty: nothing partial is ever left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/polygon_bool_grid.h"
#include "geometry/vector_types.h"

namespace tessane {

enum class TBoolOperation : std::uint8_t {
  None = 0,
  Union = 1,
  Difference = 2,  // A minus B
  Intersection = 3,
  Cut = 4,  // A divided by B, a closed outline or an open polyline
};

enum class TBoolOutcome : std::uint8_t { Done, Apart, Failed };

// One operand: points and ids run in parallel. A closed outline does not repeat its first point.
struct TBoolOperand {
  std::span<const TV3f> Points;
  std::span<const std::uint32_t> Ids;
  bool Closed = true;
};

// A point where the outlines cross properly, away from every corner of both. It gets a new id;
// it lies on A's segment FromA-ToA (its position is taken on that segment) and on B's FromB-ToB.
struct TBoolCrossing {
  std::uint32_t Id = 0;
  TV3f Point;
  std::uint32_t FromA = 0, ToA = 0, FromB = 0, ToB = 0;
};

class TPolygonBool {
 public:
  // Points closer than half the tolerance (metres, in the model) are the same place; a point
  // closer than that to a segment lies on it.
  explicit TPolygonBool(float tolerance);

  TBoolOutcome Run(TBoolOperation operation, const TBoolOperand& a, const TBoolOperand& b);

  // Result outlines as ids, without a repeated first id, wound like A. A hole left inside a
  // result (a union enclosing a pocket, B inside A for a difference) is an outline of its own,
  // wound the other way.
  std::size_t ResultCount() const { return resultStart_.empty() ? 0 : resultStart_.size() - 1; }
  std::span<const std::uint32_t> Result(std::size_t k) const;
  // New ids are FirstNewId(), FirstNewId() + 1, ... in the order of Crossings().
  const std::vector<TBoolCrossing>& Crossings() const { return crossings_; }
  std::uint32_t FirstNewId() const { return firstNewId_; }
  // The number of distinct places where the outlines meet (shared ids after the run).
  std::size_t ContactCount() const { return contactCount_; }
  // The index of the result that is A itself (the same ids in the same cyclic order, either
  // direction); ResultCount() when there is none. Only such a result may be dropped as "A
  // unchanged".
  std::size_t ResultSameAsA() const;

 private:
  struct Event {
    std::uint32_t edge;
    double t;
    std::uint32_t node;
  };
  struct Chain {
    std::uint32_t start = 0, count = 0;  // first position in the operand's sequence, edges
    bool fromB = false, reversed = false;
  };
  enum class Side : std::uint8_t { Outside, Inside, SharedSame, SharedOpposite };

  void Clear();
  bool BuildNodes(const TBoolOperand& a, const TBoolOperand& b);
  void Dedupe(std::vector<std::uint32_t>& seq, bool closed) const;
  bool Coincide(std::uint32_t p, std::uint32_t q) const;
  bool OnInterior(std::uint32_t p, std::uint32_t e0, std::uint32_t e1, double& t) const;
  void FindCandidates();
  void SnapCorners();
  void FindEvents();
  void Splice(const std::vector<std::uint32_t>& seq, bool closed, std::vector<Event>& events,
              std::vector<std::uint32_t>& out) const;
  Side Classify(const std::vector<std::uint32_t>& seq, std::uint32_t at, bool closed,
                const std::vector<std::uint32_t>& other, const std::vector<std::uint32_t>& posOther,
                bool otherClosed) const;
  bool InsideByPoint(double x, double y, const std::vector<std::uint32_t>& outline) const;
  void MakeChains(TBoolOperation operation);
  bool LinkChains();
  void ResultsWhenApart(TBoolOperation operation);
  void AddResult(const std::vector<std::uint32_t>& seq, bool reversed);
  std::uint32_t ChainNode(const Chain& c, std::uint32_t k) const;
  void AppendChain(const Chain& c);

  double tol_;
  bool bClosed_ = true;
  // Nodes: projected position, height above A's plane, model position, caller id (new nodes get
  // ids from firstNewId_ on).
  std::vector<double> u_, v_, w_;
  std::vector<TV3f> point_;
  std::vector<std::uint32_t> callerId_;
  std::vector<std::uint32_t> idTable_;
  // Operand sequences as nodes: as given (deduplicated), then with every contact spliced in.
  std::vector<std::uint32_t> seqA_, seqB_, inA_, inB_;
  std::vector<std::uint32_t> posA_, posB_;  // node -> position in inA_/inB_ (or kNone)
  std::vector<std::uint32_t> snap_;         // B corner -> A node it coincides with
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;
  std::vector<std::uint32_t> stamp_;
  std::vector<TBox2d> boxes_;
  std::vector<Event> eventsA_, eventsB_;
  std::vector<Chain> chains_;
  std::vector<std::uint32_t> head_, nextChain_;
  std::vector<bool> used_;
  TEdgeGrid grid_;
  std::vector<TBoolCrossing> crossings_;
  std::vector<std::uint32_t> resultIds_, resultStart_;
  std::uint32_t firstNewId_ = 0;
  std::size_t contactCount_ = 0;
};

}  // namespace tessane
