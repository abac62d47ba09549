// The sketch tool: records a freehand line from the pointer's path, one node per step of travel.
// A left press puts the pen down, the next one lifts it; a sketch that comes back to its start
// closes itself, and one that ends on an open line's end joins it.
#pragma once

#include <memory>
#include <vector>

#include "document/root.h"
#include "tools/draw_tools.h"

namespace tessane {

class TSketchTool : public TConnectDrawTool, public TDocumentListener {
 public:
  explicit TSketchTool(TRootGL& root);
  ~TSketchTool() override;

  // ---- options: connect, operation, the tracker's plane, step; prompt items ----
  int OptionCount() const override { return 4; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  std::string GetPrompt() const override;

  void SetOperation(std::uint8_t operation) override;
  std::uint8_t GetOperation() const override;
  bool GetConnect() const override;
  TLineGL* CurrentLine() const override { return sketch_.get(); }
  bool GetLastPoint(TV3f& p) const override;

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  bool AcceptsText(const std::string& text) const override {
    (void)text;
    return false;
  }
  void PaintFeedback() override;
  bool TrackerQuery(TTrackerQuery what, TTrackerAnswer& answer) override;

  int PointCount() const { return pointCount_; }
  // The recorded nodes (while the pen is down).
  const TLineGL* Sketch() const { return sketch_.get(); }

  void ObjectLeaving(TPickAbleObject& object) override;
  void DocumentCleared() override;

 protected:
  void StoreConnect(bool on) override;

 private:
  float Step() const;
  void Start();
  void Record();
  bool JoinTest();
  void Finish();
  void Discard();
  void Reset();
  // Removes nodes whose triangle with their neighbours has no area (never a node the sketch
  // shares with the line it continues). Only a sketch that is `closing` wraps around: the ends
  // of an open one always stay.
  void RemoveCollinear(bool closing = false);
  // Hands a recorded node to the document's nodes (its ownership moves there).
  TVertexGL* HandOver(TVertexGL* node);
  // Puts the sketch into the document as a line of its own.
  TLineGL* Commit();

  int pointCount_ = 0;
  std::unique_ptr<TLineGL> sketch_;
  std::vector<std::unique_ptr<TVertexGL>> fresh_;  // the recorded nodes the sketch owns
  TLineGL* continuedLine_ = nullptr;
  bool continueAtFirst_ = false;
  std::int32_t shownCount_ = 0;
};

}  // namespace tessane
