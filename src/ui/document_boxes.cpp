/*
 * Tool bar combo boxes that mirror two document lists. The view-record box rebuilds itself from
 * the records after every edit, choice, view change or reload. The hide box shows the hidden count
 * at once, but it refills its drop-down only after the next paint. Both hook onto the host router.
 * Changes of state go through the document or the view-record box logic, not through the combo's
 * own items.
 */
#include "ui/document_boxes.h"

#include <QApplication>
#include <QLineEdit>

#include "document/hide_box.h"
#include "document/host_contract.h"
#include "document/root.h"
#include "ui/host_router.h"

namespace tessane {

namespace {
// Characters the boxes are wide enough for.
constexpr int kBoxChars = 8;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
}  // namespace

TViewRecordCombo::TViewRecordCombo(TRootGL& root, QWidget* parent)
    : QComboBox(parent), root_(root), box_(root.ViewRecords(), root.Camera()) {
  setEditable(true);
  // NoInsert keeps Enter from adding the typed text as an item; the record box decides what Enter
  // does.
  setInsertPolicy(QComboBox::NoInsert);
  setMinimumContentsLength(kBoxChars);
  setToolTip(QStringLiteral("视图记录"));
  connect(lineEdit(), &QLineEdit::returnPressed, this, &TViewRecordCombo::Entered);
  connect(this, &QComboBox::activated, this, &TViewRecordCombo::Chosen);
  Reload();
}

void TViewRecordCombo::AnswerHostCodes(THostRouter& router) {
  router.On(HostMessage::ViewRecordLoaded, [this] { Reload(); });
}

void TViewRecordCombo::ShowState() {
  filling_ = true;
  clear();
  for (const TNamedView& record : root_.ViewRecords()) addItem(FromUtf8(record.Name));
  // If the selection lies beyond the rebuilt list, no item is shown as current.
  if (box_.Selected() < std::size_t(count()))
    setCurrentIndex(int(box_.Selected()));
  else
    setCurrentIndex(-1);
  // Set after the index, because choosing an index replaces the edit text of an editable combo.
  setEditText(FromUtf8(box_.Text()));
  lineEdit()->end(false);
  filling_ = false;
}

void TViewRecordCombo::Entered() {
  // A change to the records marks the document modified; the box is redrawn either way.
  if (box_.Enter(currentText().toStdString())) root_.SetModified(true);
  ShowState();
}

void TViewRecordCombo::Chosen(int index) {
  if (filling_ || index < 0) return;
  const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
  // Shift wins over Ctrl when both keys are held.
  const auto choice = (keys & Qt::ShiftModifier)     ? TViewRecordBox::TChoice::Overwrite
                      : (keys & Qt::ControlModifier) ? TViewRecordBox::TChoice::Remove
                                                     : TViewRecordBox::TChoice::Apply;
  box_.Choose(std::size_t(index), choice);
  ShowState();
}

void TViewRecordCombo::ViewChanged() {
  box_.ViewChanged();
  ShowState();
}

void TViewRecordCombo::Reload() {
  box_.DocumentReplaced();
  ShowState();
}

THideCombo::THideCombo(TRootGL& root, QWidget* parent) : QComboBox(parent), root_(root) {
  setToolTip(QStringLiteral("隐藏列表"));
  setMinimumContentsLength(kBoxChars);
  UpdateTitle();
}

void THideCombo::AnswerHostCodes(THostRouter& router) {
  // The document keeps the list; the box follows it.
  router.AnswerEach(
      {HostRequest::VisibilityChanged, HostRequest::HideListLeave, HostRequest::HideListReturn},
      [this](HostRequest code, HostArgument) {
        ListChanged();
        // Only VisibilityChanged answers true; the two list moves answer false.
        return code == HostRequest::VisibilityChanged;
      });
  router.OnEach({HostMessage::ClearHideList, HostMessage::HideListLoaded},
                [this](HostMessage) { ListChanged(); });
  // A caller asking for the list gets the hidden objects.
  router.Answer(HostRequest::HideList, [this](HostArgument argument) {
    auto* const out = std::get_if<std::vector<TPickAbleObject*>*>(&argument);
    // The argument must carry a non-null vector pointer, or the request is refused.
    if (out == nullptr || *out == nullptr) return false;
    (*out)->clear();
    // Empty slots are skipped, so the vector holds only hidden objects.
    for (TPickAbleObject* object : root_.HideList().Slots())
      if (object != nullptr) (*out)->push_back(object);
    return !(*out)->empty();
  });
}

void THideCombo::ListChanged() {
  reorganise_ = true;
  UpdateTitle();
}

void THideCombo::AfterPaint() {
  if (reorganise_) Reorganise();
  reorganise_ = false;
}

void THideCombo::UpdateTitle() {
  const std::size_t hidden = root_.HideList().Count();
  setPlaceholderText(FromUtf8(HideBoxTitle(hidden)));
  setCurrentIndex(-1);
  // With nothing hidden, the items and any open popup are removed as well.
  if (hidden == 0) {
    clear();
    hidePopup();
  }
}

void THideCombo::Reorganise() {
  clear();
  for (const TPickAbleObject* o : HideBoxEntries(root_.HideList())) {
    if (o == nullptr)
      insertSeparator(count());
    else
      addItem(FromUtf8(o->NameText()));
  }
  // Adding the first item makes it current, so the title is restored by clearing the index again.
  UpdateTitle();
}

}  // namespace tessane
