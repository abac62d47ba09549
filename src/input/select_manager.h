// The selection manager: the document's one selection. It decides, from a click, a rubber-band
// rectangle, a typed name or a tool's request, which objects become selected, and completes
// every selection with what depends on it: the nodes of a selected line, the lines of a selected
// region, and one step further out the lines and regions that touch the selection and must
// follow it while it is dragged. It tracks the object under the pointer (the hot object), draws
// the selection highlight and applies one matrix to the whole selection.
//
// The state of every object lives in its SelMode byte (selection_marks.h). A computation marks
// pending bits on a picked list, Commit moves them into the selected half; between operations
// only selected bits remain. Which objects lie at a pixel or in a rectangle is the pick buffer's
// answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "input/pick_buffer.h"
#include "platform/timer.h"
#include "scene/object_base.h"
#include "scene/object_lists.h"
#include "scene/scene_drawing.h"

namespace tessane {

class TCameraGL;
class TSelectManager;

// Codes of the current tool's selection handler.
enum class TSelectNotifyCode : std::uint8_t {
  Picked = 29,  // a pick found objects, nothing committed yet; the handler may drop some
  SelectionChanged = 30,
  Hovered = 31,  // a hover request found objects; the handler may name the candidate
  HotChanged = 32,
};

// What the handler receives. For Picked, List is the picked list and Rectangle tells a
// rectangle from a click; for Hovered, List is the hover list and the handler sets Replaced and
// Candidate (null for none) to choose the hot object itself.
struct TSelectNotify {
  TSelectNotifyCode Code = TSelectNotifyCode::SelectionChanged;
  TGLObjectList* List = nullptr;
  bool Rectangle = false;
  bool Replaced = false;
  TPickAbleObject* Candidate = nullptr;
};

// The selection list: every object whose selected half is not empty, in four sections in this
// order: composites, meshes, line-type objects, nodes. It refers to its objects, never owns them.
class TModeGLList : public TGLObjectList {
 public:
  using TGLObjectList::TGLObjectList;
  using TGLObjectList::operator=;

  // How Commit applies a picked list: 0 replace, 1 add (Ctrl), 2 remove (Shift), 3 replace
  // (Alt); 4 and above ignore picked lists.
  std::uint8_t Mode = 0;

  // The number of chosen entries that are not group members.
  int ChosenCount() const;

 private:
  friend class TSelectManager;
};

// What the manager reaches of its document.
struct TSelectWiring {
  TSceneContext* Scene = nullptr;  // the collections
  TSelectTable* Picks = nullptr;
  const TCameraGL* Camera = nullptr;
  std::function<void()> RequestRedraw;
  // After every change of the selection (the window re-enables its commands).
  std::function<void()> SelectionChanged;
  // The last-command number while a pick or a text selection runs (0 afterwards).
  std::function<void(std::uint8_t)> SetLastCommand;
};

class TSelectManager : public TEditAbleObject {
 public:
  static constexpr int kHoverDelayMs = 200;
  static constexpr std::uint8_t kPickCommand = 47;
  // HoverX holding this makes the next hover request only reset it.
  static constexpr std::int16_t kHoverSuspended = 32767;

  explicit TSelectManager(TSelectWiring wiring);
  ~TSelectManager() override;
  TSelectManager(const TSelectManager&) = delete;
  TSelectManager& operator=(const TSelectManager&) = delete;

  TModeGLList& Selection() { return selection_; }
  const TModeGLList& Selection() const { return selection_; }
  TPickAbleObject* HotObject() const { return hot_; }
  const TGLObjectList& HoverList() const { return hoverList_; }
  TTimer& HoverTimer() { return *hoverTimer_; }
  std::int16_t HoverX() const { return hoverX_; }
  std::int16_t HoverY() const { return hoverY_; }
  // First indices of the mesh, line-type and node sections (as of the last change).
  std::size_t MeshStart() const { return meshStart_; }
  std::size_t LineStart() const { return lineStart_; }
  std::size_t NodeStart() const { return nodeStart_; }
  // The highlight is drawn only while this is true.
  bool ShowHighlight = true;
  // The current tool's handler, installed while the tool lives.
  std::function<void(TSelectNotify&)> ToolNotify;
  // The face the property bar sees while the selection tool lives: the selected objects shown
  // as one object (options, merged values, prompt). Without it the manager publishes nothing.
  TOptionSource* Options = nullptr;

  // ---- the property bar (through Options) ----
  int OptionCount() const override { return Options != nullptr ? Options->OptionCount() : 0; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  std::string GetPrompt() const override;

  // ---- choosing ----
  // kind 0: a click at (x1, y1); kind 1: the rectangle from the press point (x1, y1) to (x2, y2),
  // window pixels, y downwards (right to left: crossing, left to right: window). Answers whether
  // objects were selected; other kinds do nothing and answer true.
  bool Pick(int x1, int y1, int x2, int y2, int kind);
  // Objects whose name contains `text` (byte-wise, case-sensitive), groups with their members.
  void SelectByText(std::string_view text);
  // The objects join the selection as chosen; the current selection stays.
  void AddObjects(const TGLObjectList& objects);
  // The pick step of tools: the hover list with the hot object as anchor.
  void SelectWithAnchor();
  // The selection becomes empty.
  void ClearSelection();
  // Applies a picked list according to Mode (null: empties the selection).
  void Commit(TGLObjectList* picked);
  // After a full paint: entries that left the document go, hidden ones stop being chosen.
  void Validate();
  // Recomputes the sections and tells the tool and the window (after any change of the list).
  void SelectionChanged();

  // ---- the object under the pointer ----
  void Hover(int x, int y);
  void HoverNow();
  void SetHot(TPickAbleObject* object);
  void ClearHover();
  // Host message 68: the hover is cleared and the next hover request ignored.
  void SuspendHover();

  // ---- the document ----
  // The object leaves the document: it is no longer selected, hot or hovered.
  void ObjectLeaving(TPickAbleObject& object);
  // The document was emptied or its history moved: nothing is selected, hot or hovered; objects
  // keep no marks.
  void Forget();
  // Hands the list over (Delete works on it while objects leave); the list is left empty.
  TGLObjectList TakeList();

  // ---- drawing and transforming ----
  // The chosen entries in "被选择", the hot object in "可拾取" (current OpenGL context).
  void DrawSelection(const TSceneDrawSettings& settings);
  // The transform tools' preview: the selection drawn transformed by `matrix` (lines in
  // "线条变换中", meshes and composites blended in "网格变换中"), nodes that are partly selected
  // pulling the segments they end.
  void DrawTransformed(const TM44f& matrix, const TSceneDrawSettings& settings);
  // Moves, rotates, scales or mirrors the selection (mode as in Transform); meshes follow their
  // lines and nodes, except that a mirror (mode 4) turns the faces of wholly selected regions and
  // sweeps over with their flip bit. A matrix with an entry that is not finite is refused: it
  // changes nothing.
  void TransformSelection(const TM44f& matrix, int mode);

  // ---- the steps (exposed for the tools and the tests) ----
  // The 7 x 7 square from two pixels left and up to four right and down of (x, y): the objects
  // there, marked chosen, in section order.
  void PickAt(int x, int y, TGLObjectList& list);
  void FilterByAnchor(TGLObjectList& list, TPickAbleObject* anchor);
  void Complete(TGLObjectList& list);
  void KeepOne(TGLObjectList& list);
  // The outermost group holding the object; null when it is not grouped.
  TPickAbleObject* TopGroupOf(const TPickAbleObject& object) const;

 private:
  void ClearAll();
  void AddPicked(TGLObjectList& picked);
  void RemovePicked(TGLObjectList& picked);
  // Pass 1 of Complete over one half: related entries become complete or leave.
  void Recheck(TGLObjectList& list, bool selectedHalf);
  void MarkGroupsHit(TGLObjectList& list);
  void MarkGroupsInside(TGLObjectList& list);
  // 0: nothing of the group is marked, 1: some, 2: all.
  int GroupCoverage(const TPickAbleObject& group) const;
  void UnmarkMembers(const TPickAbleObject& group, TGLObjectList& list);
  void ChooseMembers(const TPickAbleObject& group);
  bool GroupContains(const TPickAbleObject& group, const TPickAbleObject& object) const;
  void ClearHoverMarks();
  bool InShownCollection(const TPickAbleObject& object) const;
  void Notify(TSelectNotify& args);
  void Redraw();
  void SetCommand(std::uint8_t number);

  TSelectWiring wiring_;
  TModeGLList selection_;
  TPickAbleObject* hot_ = nullptr;
  TGLObjectList hoverList_;
  std::unique_ptr<TTimer> hoverTimer_;
  TPickAbleObject* hoverCandidate_ = nullptr;
  std::size_t meshStart_ = 0, lineStart_ = 0, nodeStart_ = 0;
  std::int16_t hoverX_ = 0, hoverY_ = 0;
};

// Groups as the selection sees them: a group (kind okGroup) holds its members (VisitHeld); a
// member carries the grouped flag. The leaf members of a group, nested groups searched and left
// out, in member order.
void LeafMembers(const TPickAbleObject& group, TGLObjectList& out);

}  // namespace tessane
