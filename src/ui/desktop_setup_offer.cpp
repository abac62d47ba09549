/*
 * Decides whether to offer desktop integration, then asks once. On Yes it runs tessane-update from
 * the program folder with a one-minute limit. Every answer is written into the settings file, so
 * Due turns false afterwards.
 */
#include "ui/desktop_setup_offer.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include "document/settings.h"
#include "platform/ini_file.h"

namespace tessane {

namespace {
constexpr int kRunTimeoutMs = 60000;
}  // namespace

TDesktopSetupOffer::TDesktopSetupOffer(std::string settingsFile, std::string programFolder)
    : settingsFile_(std::move(settingsFile)), programFolder_(std::move(programFolder)) {}

QString TDesktopSetupOffer::UpdateProgram() const {
  return QString::fromStdString(programFolder_) + QStringLiteral("/tessane-update");
}

bool TDesktopSetupOffer::Due() const {
  const QFileInfo program(UpdateProgram());
  // An empty program folder, a missing file or a file without execute permission means no offer.
  if (programFolder_.empty() || !program.isFile() || !program.isExecutable()) return false;
  // Any recorded value, including a refusal or a failure, stops further offers.
  return !TIniFile::Load(settingsFile_).Read(kGeneralSection, kDesktopSetupKey).has_value();
}

void TDesktopSetupOffer::Record(const QString& answer) const {
  TIniFile ini = TIniFile::Load(settingsFile_);
  ini.WriteString(kGeneralSection, kDesktopSetupKey, answer.toStdString());
  ini.Save(settingsFile_);
}

bool TDesktopSetupOffer::Run(QString* output) const {
  QProcess process;
  // Merged channels put the program's error messages into the same output text.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(UpdateProgram(), {QStringLiteral("--quiet")});
  // waitForStarted fails when the program cannot start, and that counts as not finished.
  const bool finished = process.waitForStarted() && process.waitForFinished(kRunTimeoutMs);
  if (output != nullptr) *output = QString::fromUtf8(process.readAll()).trimmed();
  if (!finished) {
    process.kill();
    process.waitForFinished();
    // The fallback text is used only when the program printed nothing.
    if (output != nullptr && output->isEmpty())
      *output = QStringLiteral("tessane-update 没有运行完 (did not finish)");
    return false;
  }
  // Success needs a normal exit with code 0; a crash or a non-zero code is a failure.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TDesktopSetupOffer::Ask(QWidget* parent) {
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent, QStringLiteral("Tessane"),
      QStringLiteral("是否把 Tessane 加入桌面?\n\n"
                     "将添加应用程序菜单项和图标,登记 .lit (工程)、.lim (块模型) 和 .liz (素材包) "
                     "文件类型,用 Tessane 打开 .lit 工程,并在文件管理器中显示工程的预览图。\n"
                     "以后可以运行 tessane-update --uninstall 撤销。"),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  // Any answer other than Yes is recorded as a refusal.
  if (answer != QMessageBox::Yes) {
    Record(QStringLiteral("已拒绝"));
    return;
  }
  QString output;
  if (Run(&output)) {
    Record(QStringLiteral("已安装"));
    return;
  }
  Record(QStringLiteral("安装失败"));
  QMessageBox::warning(parent, QStringLiteral("Tessane"),
                       QStringLiteral("无法把 Tessane 加入桌面:\n") + output);
}

}  // namespace tessane
