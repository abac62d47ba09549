// The two boxes of the document on the tool bar: the view-record box (named views: type a name
// and press Enter to record or apply it; choose an item to apply it, with Shift to take the
// current view into it, with Ctrl to remove it) and the hide box (how many objects are hidden,
// and which, grouped by kind). Each answers the host codes of its list.
#pragma once

#include <QComboBox>
#include <memory>

#include "document/view_records.h"

namespace tessane {

class THostRouter;
class TRootGL;

class TViewRecordCombo : public QComboBox {
  Q_OBJECT

 public:
  TViewRecordCombo(TRootGL& root, QWidget* parent = nullptr);
  // Host message ViewRecordLoaded: the box follows the records read.
  void AnswerHostCodes(THostRouter& router);
  // The camera reported a view change (host messages ViewTop to ViewNone).
  void ViewChanged();
  // The records were replaced (a project was opened, or New).
  void Reload();

 private:
  void Entered();
  void Chosen(int index);
  void ShowState();

  TRootGL& root_;
  TViewRecordBox box_;
  bool filling_ = false;
};

class THideCombo : public QComboBox {
  Q_OBJECT

 public:
  THideCombo(TRootGL& root, QWidget* parent = nullptr);
  // The requests HideList (the hidden objects), VisibilityChanged, HideListLeave and
  // HideListReturn, and the messages ClearHideList and HideListLoaded: the title follows at once,
  // the drop-down after the next paint.
  void AnswerHostCodes(THostRouter& router);
  // The count changed: the title follows at once.
  void UpdateTitle();
  // After a paint: the drop-down lists the hidden objects grouped by kind.
  void Reorganise();
  // After every full paint: reorganises when the list changed meanwhile.
  void AfterPaint();

 private:
  // The list changed: the title now, the drop-down after the next paint.
  void ListChanged();

  TRootGL& root_;
  bool reorganise_ = false;
};

}  // namespace tessane
