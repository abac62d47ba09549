// The line tool: draws open and closed lines node by node, as a polyline or one segment at a time,
// and can start from, extend, join and close existing open lines at their ends.
#pragma once

#include "document/root.h"
#include "tools/draw_tools.h"

namespace tessane {

class TLineTool : public TConnectDrawTool, public TDocumentListener {
 public:
  explicit TLineTool(TRootGL& root);
  ~TLineTool() override;

  // ---- options: method, connect, operation, the tracker's three, then prompt items ----
  int OptionCount() const override { return 6; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  std::string GetPrompt() const override;

  void SetOperation(std::uint8_t operation) override;
  std::uint8_t GetOperation() const override;
  bool GetConnect() const override;
  TLineGL* CurrentLine() const override { return drawLine_; }
  bool GetLastPoint(TV3f& p) const override;

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void ValueText(const std::string& text) override;
  bool AcceptsText(const std::string& text) const override;
  void AfterUndo() override;
  void AfterRedo() override;
  void BeforeFullPaint() override;
  void PaintFeedback() override;
  bool TrackerQuery(TTrackerQuery what, TTrackerAnswer& answer) override;

  // Places a point at the tracker's current point, as a left press does.
  void PlacePoint();
  int PointCount() const { return pointCount_; }
  bool ContinuesTarget() const { return continuesTarget_; }
  bool InsertAtStart() const { return insertAtStart_; }

  void ObjectLeaving(TPickAbleObject& object) override;
  void DocumentCleared() override;

 protected:
  void StoreConnect(bool on) override;

 private:
  bool JoinStep();
  void AddPoint(const TV3f& p);
  void CloseAndFinish();
  void Finish();
  void SetBaseToLast();
  void ResumeFrom(TLineGL& line);

  int pointCount_ = 0;
  TV3f lastPoint_;
  TLineGL* drawLine_ = nullptr;
  bool insertAtStart_ = false;
  bool continuesTarget_ = false;
};

}  // namespace tessane
