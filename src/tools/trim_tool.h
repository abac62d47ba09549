// The trim tool ("修剪"): removes the piece of a line between its nearest crossings with the
// boundary on either side of the point clicked. An open line crossed on one side is cut there,
// one crossed on both sides is split in two, a closed line becomes an open line running round the
// other way; a rectangle or circle first becomes a closed line that takes its place in regions.
#pragma once

#include <optional>

#include "tools/boundary_tool.h"

namespace tessane {

// The piece a click at `pick` (along the line, as NearestAlong gives it) would remove: the
// crossings before and after it; a closed line wraps round. Neither is set when nothing would go.
struct TTrimCut {
  std::optional<TLineCrossing> Before, After;
  bool Removes() const { return Before.has_value() || After.has_value(); }
};
TTrimCut FindTrimCut(const TLineGL& line, const std::vector<TLineCrossing>& crossings, double pick);

class TTrimTool : public TBoundaryTool {
 public:
  explicit TTrimTool(TRootGL& root);

  int OptionCount() const override { return BoundaryObject() != nullptr ? 1 : 0; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  void PaintFeedback() override;
  void MouseMove(int x, int y) override;

  bool ApplyAt(TLineGL& line, double x, double y) override;
  void FinishFence() override;

 private:
  // Trims the line at `pick` inside the running command; false when nothing would go. The pieces
  // left (the line itself and a split-off rest) are added to `pieces`.
  bool TrimLine(TLineGL& line, double pick, std::vector<TLineGL*>* pieces);

  std::string boundaryName_;
  // The preview: the piece a click would remove, in 3D points.
  std::vector<TV3f> victimPiece_;
};

}  // namespace tessane
