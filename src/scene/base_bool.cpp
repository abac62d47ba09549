/*
 * Implements the boolean runner declared alongside. SetA and SetB copy the node lists of lines
 * that qualify. Run gives each distinct node an id through its Tag, passes points and ids to the
 * polygon engine, and maps the engine's result ids back to nodes, creating owned nodes for the
 * crossings. Tags are zeroed before and after the engine runs, so Tag is borrowed only during Run.
 * Crosses runs and then throws away everything that run built.
 */
#include "scene/base_bool.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace tessane {

TBaseBool::TBaseBool(float tolerance) : engine_(tolerance) {}

TBaseBool::~TBaseBool() = default;

// Clearing first means a rejected line leaves A empty instead of keeping the previous operand; an
// open line is rejected even for a cut.
void TBaseBool::SetA(const TLineGL* line) {
  nodesA_.clear();
  if (Operation == TBoolOperation::None || line == nullptr) return;
  if (!IsPlainLineKind(line->Kind) || line->Kind == okOpenLine) return;
  nodesA_ = line->Nodes();
}

void TBaseBool::SetB(const TLineGL* line) {
  nodesB_.clear();
  if (Operation == TBoolOperation::None || line == nullptr) return;
  if (!IsPlainLineKind(line->Kind)) return;
  bClosed_ = line->Kind != okOpenLine;
  // An open B is kept only for a cut, and it then reaches the engine with its closed flag false.
  if (!bClosed_ && Operation != TBoolOperation::Cut) return;
  nodesB_ = line->Nodes();
}

void TBaseBool::ClearOperands() {
  nodesA_.clear();
  nodesB_.clear();
}

TBoolOutcome TBaseBool::Run() {
  // The previous run's results and untaken new nodes are freed first, so pointers taken from an
  // earlier Results must not be used after Run.
  FreeUnusedNodes();
  sameAsA_ = 0;
  if (nodesA_.empty() || nodesB_.empty()) return TBoolOutcome::Failed;
  // Every distinct node gets an id: its index in `nodes` (the node's Tag holds id + 1 meanwhile).
  TVertexList nodes;
  std::vector<TV3f> pointsA, pointsB;
  std::vector<std::uint32_t> idsA, idsB;
  // A node met a second time, in A or again in B, reuses its id; a B corner shared with A's third
  // distinct node gets id 2 in both lists.
  auto add = [&nodes](const TVertexList& from, std::vector<TV3f>& points,
                      std::vector<std::uint32_t>& ids) {
    points.reserve(from.size());
    ids.reserve(from.size());
    for (TVertexGL* node : from) {
      if (node->Tag == 0) {
        nodes.push_back(node);
        node->Tag = static_cast<std::int32_t>(nodes.size());
      }
      points.push_back(node->Position());
      ids.push_back(static_cast<std::uint32_t>(node->Tag - 1));
    }
  };
  // Marks left behind by someone else must not pass for ids.
  for (TVertexGL* node : nodesA_) node->Tag = 0;
  for (TVertexGL* node : nodesB_) node->Tag = 0;
  TBoolOutcome outcome = TBoolOutcome::Failed;
  try {
    add(nodesA_, pointsA, idsA);
    add(nodesB_, pointsB, idsB);
    outcome = engine_.Run(Operation, {pointsA, idsA, true}, {pointsB, idsB, bClosed_});
    if (outcome != TBoolOutcome::Failed) {
      // New nodes in the order of the engine's new ids.
      const std::uint32_t first = engine_.FirstNewId();
      // Crossings are created in Crossings() order, so an id at or above FirstNewId indexes them;
      // with FirstNewId 5, id 6 names newNodes_[1].
      for (const TBoolCrossing& c : engine_.Crossings())
        newNodes_.push_back(std::make_unique<TVertexGL>(c.Point));
      Results.resize(engine_.ResultCount());
      for (std::size_t r = 0; r < Results.size(); ++r)
        for (std::uint32_t id : engine_.Result(r))
          Results[r].push_back(id >= first ? newNodes_[id - first].get() : nodes[id]);
      sameAsA_ = engine_.ResultSameAsA();
    }
  } catch (const std::exception&) {
    outcome = TBoolOutcome::Failed;
  }
  for (TVertexGL* node : nodes) node->Tag = 0;
  if (outcome == TBoolOutcome::Failed) {
    Results.clear();
    newNodes_.clear();
  }
  return outcome;
}

bool TBaseBool::Crosses() {
  const bool crosses = Run() == TBoolOutcome::Done;
  FreeUnusedNodes();
  return crosses;
}

std::unique_ptr<TVertexGL> TBaseBool::TakeNewNode(TVertexGL* node) {
  // A taken slot is left null rather than erased, so result indices into newNodes_ stay aligned; a
  // second call for the same node finds nothing and returns null.
  for (auto& owned : newNodes_)
    if (owned.get() == node && node != nullptr) return std::move(owned);
  return nullptr;
}

void TBaseBool::FreeUnusedNodes() {
  Results.clear();
  newNodes_.clear();
}

// Clamped so that once FreeUnusedNodes has cleared Results, the stored index reads as "none"
// instead of pointing into an empty list.
std::size_t TBaseBool::ResultSameAsA() const { return std::min(sameAsA_, Results.size()); }

}  // namespace tessane
