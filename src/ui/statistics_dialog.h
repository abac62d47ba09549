// The statistics dialog ("统计", Tools menu): how much of each texture the shown regions use, one
// row per texture with its figure and unit; "保存" writes the page as a text file, "关闭" closes.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QTableWidget;

namespace tessane {

class TRootGL;

class TStatisticsDialog : public QDialog {
 public:
  TStatisticsDialog(QWidget* parent, const TRootGL& root);

  // The page as text: a heading row, then one tab-separated row per texture.
  QString PageText() const;
  // Where "保存" writes; by default the user picks a file. Replaceable (tests).
  std::function<QString()> AskFileName;

 private:
  void Save();

  QTableWidget* table_ = nullptr;
};

}  // namespace tessane
