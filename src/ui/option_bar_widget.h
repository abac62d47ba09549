// The property bar's Qt face: a head panel with the icon and caption of the action that started
// the current tool, then one titled control per option, and the value box and prompt of the
// status bar. What the bar shows and how edits travel is the model's (TOptionBar); this only
// draws it. The bar keeps one height whatever it shows, and neither it nor the prompt ever asks
// the window for more width: controls that do not fit are cut at the bar's right edge (never
// squeezed), a long prompt is elided.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <vector>

#include "tools/option_bar.h"

class QHBoxLayout;

namespace tessane {

// The value box: a one-line field whose Enter or Space submits the text (also an empty one), and
// which swallows Esc.
class TSubmitEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TSubmitEdit(QWidget* parent = nullptr);
  std::function<void(const QString&)> OnSubmit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The prompt of the status bar: one line that takes the width it is given, elided at the right
// end when the text is longer (the whole text is then its tool tip).
class TPromptLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TPromptLabel(const QString& text, QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;
  // The text as drawn at the current width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};

class TOptionBarWidget : public QWidget, public TOptionBarView {
  Q_OBJECT
 public:
  explicit TOptionBarWidget(TOptionBar& model, QWidget* parent = nullptr);

  // The head panel: the icon and caption of the action behind the current tool.
  void SetHead(const QIcon& icon, const QString& caption);
  // The status bar's prompt label the bar writes into.
  void SetPromptLabel(QLabel* label) { prompt_ = label; }

  void ShowControls(const std::vector<TOptionControl>& controls,
                    const std::vector<bool>& reused) override;
  void ShowPrompt(const std::string& prompt) override;

  // The bar would like the width of all its controls, but asks for none: its owner decides.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The control widget at a bar position (for tests).
  QWidget* ControlAt(std::size_t k) const { return k < widgets_.size() ? widgets_[k] : nullptr; }
  std::size_t ControlCount() const { return widgets_.size(); }

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Sizes the strip to its controls, and at least to the bar.
  void FitStrip();
  // The height of every control: the tallest kind the bar can show, in the bar's font and style.
  int ControlHeight() const;
  // Fixes the bar and its controls to the control height.
  void ApplyHeight();
  QWidget* MakeControl(std::size_t k, const TOptionControl& control);
  void UpdateControl(QWidget* widget, const TOptionControl& control);

  TOptionBar& model_;
  QWidget* strip_;
  QHBoxLayout* layout_;
  QLabel* headIcon_;
  QLabel* headCaption_;
  QLabel* prompt_ = nullptr;
  std::vector<QWidget*> widgets_;
  int controlHeight_ = 0;
};

}  // namespace tessane
