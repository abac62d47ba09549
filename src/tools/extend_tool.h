// The extend tool ("延伸"): moves the end nodes of open lines out to the boundary. An end whose
// last segment, carried on beyond the end, meets the boundary moves to the crossing; with the
// method "延长边界" the segments of a line boundary count as infinite lines.
#pragma once

#include "tools/boundary_tool.h"

namespace tessane {

class TExtendTool : public TBoundaryTool {
 public:
  explicit TExtendTool(TRootGL& root);

  int OptionCount() const override;
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;

  bool ApplyAt(TLineGL& line, double x, double y) override;
  void FinishFence() override;

  // Where the ends of an open line would go: false for an end that meets no boundary.
  struct TEnds {
    bool StartCanExtend = false, EndCanExtend = false;
    TV3f StartPoint, EndPoint;
    bool Any() const { return StartCanExtend || EndCanExtend; }
  };
  TEnds EndsOf(const TLineGL& line) const;

 protected:
  TPickAbleObject* Candidate(const TGLObjectList& hovered) const override;

 private:
  // Moves the ends inside the running command; false when no end moves.
  bool ExtendLine(TLineGL& line);

  std::string boundaryName_;
};

}  // namespace tessane
