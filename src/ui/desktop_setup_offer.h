// The editor's offer, once, to put itself into the desktop with tessane-update (menu entry, icons,
// file types, project previews). The answer is remembered in run.ini, so the question comes once;
// without tessane-update beside the editor there is nothing to offer and nothing is asked.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace tessane {

inline constexpr const char* kDesktopSetupKey = "桌面集成";  // in run.ini's general section

class TDesktopSetupOffer {
 public:
  // `settingsFile`: run.ini; `programFolder`: the editor's folder, where tessane-update lies.
  TDesktopSetupOffer(std::string settingsFile, std::string programFolder);

  QString UpdateProgram() const;
  // tessane-update is there and run.ini does not record the question yet.
  bool Due() const;
  // Asks, records the answer and, on Yes, runs tessane-update and tells how it went.
  void Ask(QWidget* parent);
  // Runs tessane-update for the current user; false with its messages in *output on failure.
  bool Run(QString* output) const;
  // Writes the answer ("已安装", "安装失败" or "已拒绝") into run.ini.
  void Record(const QString& answer) const;

 private:
  std::string settingsFile_;
  std::string programFolder_;
};

}  // namespace tessane
