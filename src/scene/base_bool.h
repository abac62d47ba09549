// Polygon booleans on the document's outlines: operand A (a closed line, rectangle or circle) and
// operand B (a closed shape, or an open line for a cut) become result outlines made of the
// operands' own nodes, with new nodes where the outlines cross properly.
//
// Nothing in the document changes here: the results are node lists for the caller to build lines
// from. New nodes belong to this object until the caller takes them (TakeNewNode) for a line
// that brings them into the document; the rest are freed by FreeUnusedNodes, the next Run or the
// destructor.
//
// Contract of Run (see geometry/polygon_bool.h): Done with possibly no results (an empty answer
// is an answer; the caller decides what happens to the operands), Apart when the outlines meet
// at fewer than two places (Results then hold the answer made of the whole operands; a caller
// that only acts on crossing outlines changes nothing), Failed with no results and no new nodes.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/polygon_bool.h"
#include "geometry/tolerance.h"
#include "scene/lines.h"

namespace tessane {

class TBaseBool {
 public:
  // The tolerance is a distance in the model (metres), never one that follows the zoom.
  explicit TBaseBool(float tolerance = kInitialPickTolerance);
  ~TBaseBool();
  TBaseBool(const TBaseBool&) = delete;
  TBaseBool& operator=(const TBaseBool&) = delete;

  TBoolOperation Operation = TBoolOperation::None;

  // A: a closed line, rectangle or circle; anything else (none, an open line) leaves A empty.
  void SetA(const TLineGL* line);
  // B: a closed line, rectangle or circle, or an open line when the operation is a cut;
  // anything else leaves B empty.
  void SetB(const TLineGL* line);
  void ClearOperands();
  bool HasA() const { return !nodesA_.empty(); }
  bool HasB() const { return !nodesB_.empty(); }

  // Computes Results and NewNodes (new nodes of an earlier run that were not taken are freed).
  TBoolOutcome Run();
  // Whether the operands meet at two or more places (a run whose results are then dropped).
  bool Crosses();

  // Result outlines as nodes, without a repeated first node, wound like A.
  std::vector<TVertexList> Results;
  // Nodes made at proper crossings, in the order the results first use them.
  const std::vector<std::unique_ptr<TVertexGL>>& NewNodes() const { return newNodes_; }
  // Hands a new node over (for a line that brings it into the document); null when `node` is
  // not one of this object's new nodes.
  std::unique_ptr<TVertexGL> TakeNewNode(TVertexGL* node);
  // Frees every new node that nobody took; Results, which may name them, are cleared too.
  void FreeUnusedNodes();
  // The index of the result that is A itself (the same nodes in the same cyclic order);
  // Results.size() when there is none. Only that result may be dropped as "A unchanged".
  std::size_t ResultSameAsA() const;

 private:
  TPolygonBool engine_;
  TVertexList nodesA_, nodesB_;
  bool bClosed_ = true;
  std::vector<std::unique_ptr<TVertexGL>> newNodes_;
  std::size_t sameAsA_ = 0;
};

}  // namespace tessane
