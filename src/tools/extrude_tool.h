// The extrude tool: the selected regions and line-type objects become solids of regions. The
// height comes from the pointer along the extrusion direction once the user has pointed at a
// target, from a number typed into the value box, or from the locked height on the property bar;
// the taper leans the sides. While picked, the copies and the rungs between them are previewed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/extrude_outlines.h"
#include "tools/extrusion.h"
#include "tools/select_able_tool.h"

namespace tessane {

class TExtrudeTool : public TSelectAbleTool {
 public:
  explicit TExtrudeTool(TRootGL& root);
  ~TExtrudeTool() override;

  void HandleEvent(const TInputEvent& event) override;
  bool AcceptsText(const std::string& text) const override;
  bool TakesText(const std::string& text) const override;
  void MouseMove(int x, int y) override;
  void Cancel() override;
  void PaintFeedback() override;
  void BeforeFullPaint() override;
  void AfterUndo() override { Retarget(); }
  void AfterRedo() override { Retarget(); }
  // With true: needs targets and a target under the pointer, which gives the base point and the
  // direction the pointer measures the height along.
  void SetPicked(bool picked) override;
  void SelectionNotify(TSelectNotify& args) override;

  // ---- options: "名称" while there are targets, "倾角" (taper), "高度" (locked height) ----
  int OptionCount() const override;
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetPrompt() const override;

  // Extrudes the targets at the current height (one undo step); a refusal is told in the
  // status bar and changes nothing. What was made.
  TExtrusionResult Create();
  // The taper (degrees, clamped to -90..90); the extrusion data follows.
  void SetTaper(int degrees);
  // The height (metres, signed) and its lock, as the property bar shows them.
  static float& Height();
  static bool HeightLocked();
  const std::vector<TExtrudeTarget>& Targets() const { return targets_; }

  TV3f BasePoint;
  TV3f HeightPoint;
  TV3f Direction{0.0f, 0.0f, 1.0f};
  std::int16_t PointerX = 0, PointerY = 0;

 private:
  void PickStep(const TInputEvent& event);
  void ValueText(const std::string& text) override;
  // The targets from the selection, with their extrusion data.
  void Retarget();
  // The height follows the pointer (free height, picked).
  void TrackHeight();
  void Notice(const std::string& text) const;
  void Refresh(std::uint8_t flags);
  const TExtrudeTarget* TargetOf(const TPickAbleObject* object) const;

  std::vector<TExtrudeTarget> targets_;
  std::string nameText_;
};

}  // namespace tessane
