// The property bar's Qt face: a head panel with the icon and caption of the action that started
// the current tool, then one titled control per option, and the value box of the status bar.
// What the bar shows and how edits travel is the model's (TOptionBar); this only draws it.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <vector>

#include "tools/option_bar.h"

class QHBoxLayout;
class QLabel;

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

  // The control widget at a bar position (for tests).
  QWidget* ControlAt(std::size_t k) const { return k < widgets_.size() ? widgets_[k] : nullptr; }
  std::size_t ControlCount() const { return widgets_.size(); }

 private:
  QWidget* MakeControl(std::size_t k, const TOptionControl& control);
  void UpdateControl(QWidget* widget, const TOptionControl& control);

  TOptionBar& model_;
  QHBoxLayout* layout_;
  QLabel* headIcon_;
  QLabel* headCaption_;
  QLabel* prompt_ = nullptr;
  std::vector<QWidget*> widgets_;
};

}  // namespace tessane
