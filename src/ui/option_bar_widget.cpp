#include "ui/option_bar_widget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>

#include "ui/action_icons.h"

namespace tessane {

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Which parts a control widget has, found by object name so the bar can update them in place.
constexpr const char* kTitleName = "title";
constexpr const char* kFieldName = "field";
constexpr const char* kLockName = "lock";

// The lock button reads "锁"; pressed (locked) it shows the checked look of the bars.
QString LockText(bool locked) {
  (void)locked;
  return QStringLiteral("锁");
}

}  // namespace

// ---- the value box ----

TSubmitEdit::TSubmitEdit(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("valueBox"));
  setFixedWidth(95);
  setToolTip(QStringLiteral("数值输入"));
}

void TSubmitEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
      const QString text = this->text();
      clear();
      if (OnSubmit) OnSubmit(text);
      event->accept();
      return;
    }
    case Qt::Key_Escape:
      event->accept();  // swallowed: Esc belongs to the tool, not to the field
      return;
    default:
      QLineEdit::keyPressEvent(event);
  }
}

// ---- the prompt ----

TPromptLabel::TPromptLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setTextFormat(Qt::PlainText);
}

QSize TPromptLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QString TPromptLabel::ShownText() const {
  const int room = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
  return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(room, 0));
}

void TPromptLabel::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  drawFrame(&painter);
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
}

bool TPromptLabel::event(QEvent* event) {
  // The tool tip shows the whole prompt only when it is cut.
  if (event->type() == QEvent::ToolTip) {
    const QString shown = ShownText();
    if (shown != text()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QLabel::event(event);
}

// ---- the bar ----

TOptionBarWidget::TOptionBarWidget(TOptionBar& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("optionBar"));
  // The controls sit on a strip as wide as they need; the bar shows what fits of it.
  strip_ = new QWidget(this);
  strip_->installEventFilter(this);
  layout_ = new QHBoxLayout(strip_);
  layout_->setContentsMargins(2, 2, 2, 2);
  layout_->setSpacing(2);
  auto* head = new QWidget(strip_);
  head->setObjectName(QStringLiteral("headPanel"));
  auto* headLayout = new QHBoxLayout(head);
  headLayout->setContentsMargins(2, 0, 6, 0);
  headIcon_ = new QLabel(head);
  headIcon_->setFixedSize(16, 16);
  headCaption_ = new QLabel(head);
  QFont bold = headCaption_->font();
  bold.setBold(true);
  headCaption_->setFont(bold);
  headLayout->addWidget(headIcon_);
  headLayout->addWidget(headCaption_);
  layout_->addWidget(head);
  layout_->addStretch(1);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  ApplyHeight();
  model_.SetView(this);
}

QSize TOptionBarWidget::sizeHint() const { return {strip_->sizeHint().width(), minimumHeight()}; }

QSize TOptionBarWidget::minimumSizeHint() const { return {0, minimumHeight()}; }

void TOptionBarWidget::FitStrip() {
  strip_->setGeometry(0, 0, std::max(width(), layout_->sizeHint().width()), height());
  updateGeometry();
}

void TOptionBarWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitStrip();
}

bool TOptionBarWidget::eventFilter(QObject* watched, QEvent* event) {
  // Controls came or went: the strip takes its new width before its layout places them.
  if (watched == strip_ && event->type() == QEvent::LayoutRequest) FitStrip();
  return QWidget::eventFilter(watched, event);
}

int TOptionBarWidget::ControlHeight() const {
  // One of each kind of control, never shown, in the bar's font.
  QLineEdit edit;
  QComboBox list;
  list.addItem(QStringLiteral("颜色"));
  QPushButton button(QStringLiteral("开"));
  QToolButton title;
  title.setAutoRaise(true);
  title.setText(QStringLiteral("锁"));
  int height = std::max(headIcon_->height(), headCaption_->sizeHint().height());
  for (QWidget* sample : std::initializer_list<QWidget*>{&edit, &list, &button, &title}) {
    sample->setFont(font());
    height = std::max(height, sample->sizeHint().height());
  }
  return height;
}

void TOptionBarWidget::ApplyHeight() {
  controlHeight_ = ControlHeight();
  const QMargins margins = layout_->contentsMargins();
  setFixedHeight(controlHeight_ + margins.top() + margins.bottom());
  FitStrip();
  for (QWidget* control : widgets_)
    if (control != nullptr) control->setFixedHeight(controlHeight_);
}

void TOptionBarWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) ApplyHeight();
}

void TOptionBarWidget::SetHead(const QIcon& icon, const QString& caption) {
  // Drawn at the screen's pixel ratio, so the icon stays sharp on a dense screen; what no action
  // started shows the properties icon.
  const QIcon shown = icon.isNull() ? PropertiesIcon() : icon;
  headIcon_->setPixmap(shown.pixmap(QSize(16, 16), headIcon_->devicePixelRatioF()));
  headCaption_->setText(caption);
}

void TOptionBarWidget::ShowPrompt(const std::string& prompt) {
  if (prompt_ != nullptr) prompt_->setText(FromUtf8(prompt));
}

QWidget* TOptionBarWidget::MakeControl(std::size_t k, const TOptionControl& control) {
  auto* box = new QWidget(strip_);
  box->setObjectName(QStringLiteral("option%1").arg(control.Tag()));
  box->setFixedHeight(controlHeight_);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  // The title: for a lockable value, a click on it toggles the lock.
  auto* title = new QToolButton(box);
  title->setObjectName(kTitleName);
  title->setAutoRaise(true);
  title->setText(FromUtf8(control.Caption));
  row->addWidget(title);
  const TControlStyle style = StyleOfKind(control.Kind);
  if (control.HasLock) {
    auto* lock = new QToolButton(box);
    lock->setObjectName(kLockName);
    lock->setAutoRaise(true);
    lock->setCheckable(true);
    row->addWidget(lock);
    auto toggle = [this, k] { model_.ToggleLock(k); };
    connect(lock, &QToolButton::clicked, this, toggle);
    connect(title, &QToolButton::clicked, this, toggle);
  }
  switch (style) {
    case TControlStyle::List: {
      auto* list = new QComboBox(box);
      list->setObjectName(kFieldName);
      list->setMaxVisibleItems(16);
      row->addWidget(list);
      connect(list, &QComboBox::activated, this,
              [this, k](int item) { model_.ApplyChoice(k, item); });
      break;
    }
    case TControlStyle::Switch: {
      auto* button = new QPushButton(box);
      button->setObjectName(kFieldName);
      button->setFixedWidth(36);
      row->addWidget(button);
      connect(button, &QPushButton::clicked, this, [this, k] { model_.ToggleSwitch(k); });
      break;
    }
    default: {
      auto* edit = new QLineEdit(box);
      edit->setObjectName(kFieldName);
      edit->setMinimumWidth(style == TControlStyle::VectorEdit ? 150 : 60);
      edit->setReadOnly(control.Kind == TOptionKind::LongString);
      row->addWidget(edit);
      connect(edit, &QLineEdit::returnPressed, this,
              [this, k, edit] { model_.ApplyText(k, edit->text().toStdString()); });
      break;
    }
  }
  return box;
}

void TOptionBarWidget::UpdateControl(QWidget* widget, const TOptionControl& control) {
  if (auto* title = widget->findChild<QToolButton*>(kTitleName))
    title->setText(FromUtf8(control.Caption));
  if (auto* lock = widget->findChild<QToolButton*>(kLockName)) {
    lock->setChecked(control.Locked);
    lock->setText(LockText(control.Locked));
    lock->setToolTip(control.Locked ? QStringLiteral("已锁定") : QStringLiteral("未锁定"));
  }
  if (auto* list = widget->findChild<QComboBox*>(kFieldName)) {
    list->blockSignals(true);
    list->clear();
    for (const std::string& item : control.Items) list->addItem(FromUtf8(item));
    list->setCurrentIndex(control.Selected);
    list->blockSignals(false);
  } else if (auto* button = widget->findChild<QPushButton*>(kFieldName)) {
    button->setText(FromUtf8(control.Text));
  } else if (auto* edit = widget->findChild<QLineEdit*>(kFieldName)) {
    // A field the user is typing into keeps its text, focus and caret until submitted.
    if (!edit->hasFocus() || !edit->isModified()) {
      const int caret = edit->cursorPosition();
      edit->setText(FromUtf8(control.Text));
      edit->setModified(false);
      if (edit->hasFocus()) edit->setCursorPosition(caret);
    }
  }
}

void TOptionBarWidget::ShowControls(const std::vector<TOptionControl>& controls,
                                    const std::vector<bool>& reused) {
  // Controls whose caption and tag stayed keep their widgets; the rest are made anew.
  std::vector<QWidget*> next(controls.size(), nullptr);
  for (std::size_t k = 0; k < controls.size(); ++k) {
    if (k < reused.size() && reused[k] && k < widgets_.size()) {
      next[k] = widgets_[k];
      widgets_[k] = nullptr;
    }
  }
  // Controls that go leave the layout at once (a control whose signal is running may be among
  // them, so it is deleted later); left in it, they would widen the bar with the new ones.
  for (QWidget* old : widgets_) {
    if (old == nullptr) continue;
    layout_->removeWidget(old);
    old->hide();
    old->deleteLater();
  }
  for (std::size_t k = 0; k < controls.size(); ++k) {
    if (next[k] == nullptr) {
      next[k] = MakeControl(k, controls[k]);
      layout_->insertWidget(int(k) + 1, next[k]);  // after the head panel
    }
    UpdateControl(next[k], controls[k]);
    next[k]->show();
  }
  widgets_ = std::move(next);
}

}  // namespace tessane
