// The editor's one offer to put itself into the desktop: asked only when tessane-update lies
// beside the editor and run.ini does not record the question; Yes runs it (a failure is shown),
// No is remembered too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/settings.h"
#include "platform/ini_file.h"
#include "ui/desktop_setup_offer.h"

namespace tessane {
namespace {

namespace fs = std::filesystem;

// Presses `button` on the question, and OK on any message after it; keeps the texts.
class TAnswer {
 public:
  explicit TAnswer(QMessageBox::StandardButton button) : button_(button) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      texts_ += box->text() + QLatin1Char('\n');
      if (QAbstractButton* b = box->button(button_))
        b->click();
      else
        box->done(QMessageBox::Ok);
    });
    poll_.start(20);
  }
  const QString& Texts() const { return texts_; }

 private:
  QMessageBox::StandardButton button_;
  QTimer poll_;
  QString texts_;
};

class DesktopSetupOfferTest : public ::testing::Test {
 protected:
  DesktopSetupOfferTest() {
    folder_ = fs::temp_directory_path() / ("tessane_offer_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  ~DesktopSetupOfferTest() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // A stand-in for tessane-update that notes its arguments and ends with `status`.
  void Program(int status, const char* message) {
    const fs::path p = folder_ / "tessane-update";
    std::ofstream(p) << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/ran.txt\"\necho '" << message
                     << "' >&2\nexit " << status << "\n";
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
  }
  std::string Answer() const {
    return TIniFile::Load(Ini()).ReadString(kGeneralSection, kDesktopSetupKey, "");
  }
  std::string Ini() const { return (folder_ / "run.ini").string(); }
  std::string Ran() const {
    std::ifstream in(folder_ / "ran.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path folder_;
};

TEST_F(DesktopSetupOfferTest, AsksOnceAndRunsTheProgramOnYes) {
  TDesktopSetupOffer offer(Ini(), folder_.string());
  EXPECT_FALSE(offer.Due());  // nothing to offer without tessane-update
  Program(0, "");
  ASSERT_TRUE(offer.Due());
  {
    TAnswer yes(QMessageBox::Yes);
    offer.Ask(nullptr);
    EXPECT_TRUE(yes.Texts().contains(QStringLiteral("是否把 Tessane 加入桌面")));
  }
  EXPECT_EQ(Ran(), "--quiet\n");
  EXPECT_EQ(Answer(), "已安装");
  EXPECT_FALSE(offer.Due());
}

TEST_F(DesktopSetupOfferTest, AFailureIsShownAndNoIsRemembered) {
  TDesktopSetupOffer offer(Ini(), folder_.string());
  Program(1, "无法写入文件 x");
  {
    TAnswer yes(QMessageBox::Yes);
    offer.Ask(nullptr);
    EXPECT_TRUE(yes.Texts().contains(QStringLiteral("无法写入文件 x")))
        << yes.Texts().toStdString();
  }
  EXPECT_EQ(Answer(), "安装失败");
  EXPECT_FALSE(offer.Due());

  fs::remove(Ini());
  fs::remove(folder_ / "ran.txt");
  ASSERT_TRUE(offer.Due());
  {
    TAnswer no(QMessageBox::No);
    offer.Ask(nullptr);
  }
  EXPECT_EQ(Answer(), "已拒绝");
  EXPECT_FALSE(fs::exists(folder_ / "ran.txt"));
  EXPECT_FALSE(offer.Due());
}

}  // namespace
}  // namespace tessane
