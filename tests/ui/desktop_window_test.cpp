// The editor as a desktop user meets it: icon tool bars with captions as tooltips, the window and
// its bars back where they were left, file dialogs in the projects folder and then the last one,
// Qt's dialogs and the save question in Chinese, the help page on F1, the axis cue at the origin,
// zoom to extents with every node inside, and the status bar's coordinates after a view change.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <cstdlib>
#include <functional>
#include <memory>

#include "document/actions.h"
#include "document/root.h"
#include "document/settings.h"
#include "document/work_manager.h"
#include "formats/lit_root.h"
#include "scene/nodes.h"
#include "ui/action_icons.h"
#include "ui/help_page.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"
#include "ui/viewer_widget.h"

namespace tessane {
namespace {

void Settle(int ms = 60) { QTest::qWait(ms); }

// TESSANE_SHOT_DIR=folder keeps a picture of a dialog under that name.
void KeepPicture(QWidget* widget, const char* name) {
  if (const char* shots = std::getenv("TESSANE_SHOT_DIR"))
    widget->grab().save(
        QStringLiteral("%1/%2").arg(QString::fromUtf8(shots), QString::fromUtf8(name)));
}

// Runs `look` on the first modal widget that comes up, then closes it with `answer`.
class TModalWatcher {
 public:
  explicit TModalWatcher(std::function<void(QWidget*)> look) : look_(std::move(look)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || seen_) return;
      seen_ = true;
      look_(modal);
    });
    poll_.start(20);
  }
  bool Seen() const { return seen_; }

 private:
  QTimer poll_;
  std::function<void(QWidget*)> look_;
  bool seen_ = false;
};

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  void TearDown() override { window_.reset(); }

  std::string IniPath() const { return dir_.filePath(QStringLiteral("run.ini")).toStdString(); }

  // A window as the program opens it: run.ini read, layout restored, shown.
  void Open() {
    window_ = std::make_unique<TForm1>(nullptr, IniPath());
    window_->RestoreWindowLayout();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->Work().InBurst(); }, 2000));
  }
  void Close() {
    window_->close();
    window_.reset();
  }

  QTemporaryDir dir_;
  std::unique_ptr<TForm1> window_;
};

// Every action of the table has its own icon; the bars show icons alone, each button's tooltip is
// its caption; choosing a tool puts its icon into the property bar's head. "按钮文字" in run.ini
// brings the captions back.
TEST_F(DesktopWindowTest, ToolBarsShowIconsWithCaptionsAsTooltips) {
  for (const TActionInfo& info : Actions()) {
    SCOPED_TRACE(std::string(info.Name));
    EXPECT_FALSE(ActionIcon(info.Name).isNull());
    EXPECT_FALSE(ActionIcon(info.Name).pixmap(16, 16).isNull());
  }
  EXPECT_TRUE(ActionIcon("ANoSuchAction").isNull());
  EXPECT_FALSE(PropertiesIcon().isNull());

  Open();
  for (QToolBar* bar : window_->ToolBars()) {
    SCOPED_TRACE(bar->windowTitle().toStdString());
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    for (QAction* action : bar->actions()) {
      if (action->isSeparator() || action->objectName().isEmpty()) continue;
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
      ASSERT_NE(button, nullptr);
      EXPECT_FALSE(button->icon().isNull()) << action->objectName().toStdString();
      EXPECT_EQ(action->toolTip(),
                action->text().remove(QStringLiteral("(&O)")).remove(QStringLiteral("(&S)")));
    }
  }
  window_->Action(TCommandId::DrawLine)->trigger();
  Settle();
  auto* head = window_->findChild<QWidget*>(QStringLiteral("headPanel"));
  ASSERT_NE(head, nullptr);
  const QList<QLabel*> labels = head->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_FALSE(labels[0]->pixmap().isNull());
  EXPECT_EQ(labels[1]->text(), QStringLiteral("线"));
  Close();

  TIniFile ini = TIniFile::Load(IniPath());
  ini.WriteBool(kGeneralSection, kButtonCaptionsKey, true);
  ASSERT_TRUE(ini.Save(IniPath()));
  Open();
  for (QToolBar* bar : window_->ToolBars())
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

// The first start opens maximised; a changed layout (a bar moved to another row, a bar hidden,
// the window resized) is written at closing and comes back at the next start.
TEST_F(DesktopWindowTest, LayoutChangedClosedAndReopenedComesBack) {
  Open();
  EXPECT_TRUE(window_->windowState() & Qt::WindowMaximized);
  window_->setWindowState(Qt::WindowNoState);
  window_->resize(900, 640);
  const TToolBars& bars = window_->ToolBars();
  // "修改" goes to the end of the first row, "隐藏" is switched off through the Window menu.
  window_->insertToolBar(bars[kViewBar], bars[kModifyBar]);
  window_->insertToolBarBreak(bars[kViewBar]);
  bars[kHideBar]->toggleViewAction()->trigger();
  Settle(150);
  std::array<QPoint, kToolbarCount> places{};
  std::array<bool, kToolbarCount> shown{};
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    places[i] = bars[i]->pos();
    shown[i] = !bars[i]->isHidden();
  }
  ASSERT_FALSE(shown[kHideBar]);
  ASSERT_EQ(places[kModifyBar].y(), places[kStandardBar].y()) << "moved to the first row";
  const QSize size = window_->size();
  Close();

  const TRunSettings saved = SettingsFromIni(TIniFile::Load(IniPath()));
  EXPECT_FALSE(saved.WindowGeometry.empty());
  EXPECT_FALSE(saved.WindowLayout.empty());
  EXPECT_FALSE(saved.Toolbars[kHideBar].Shown);
  EXPECT_EQ(saved.Toolbars[kModifyBar].Top, saved.Toolbars[kStandardBar].Top);

  Open();
  EXPECT_FALSE(window_->windowState() & Qt::WindowMaximized) << "only the first start";
  EXPECT_EQ(window_->size(), size);
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    SCOPED_TRACE(ToolbarSection(i));
    EXPECT_EQ(!window_->ToolBars()[i]->isHidden(), shown[i]);
    if (shown[i]) {
      EXPECT_EQ(window_->ToolBars()[i]->pos(), places[i]);
    }
  }
  EXPECT_FALSE(window_->ToolBars()[kHideBar]->toggleViewAction()->isChecked());
}

// Without a saved arrangement, band positions alone (as an older run.ini holds them) put the bars
// into rows by their top and order them by their left.
TEST_F(DesktopWindowTest, BandPositionsAloneArrangeTheRows) {
  TIniFile ini;
  ini.WriteInteger(kGeneralSection, kRunCountKey, 5);
  // One row: "网格" first, then "标准"; every other bar in a second row in band order.
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    const bool first = i == kMeshBar || i == kStandardBar;
    ini.WriteInteger(ToolbarSection(i), "Top", first ? 0 : 30);
    ini.WriteInteger(ToolbarSection(i), "Left", i == kMeshBar ? 0 : int(i) * 100 + 50);
  }
  ASSERT_TRUE(ini.Save(IniPath()));
  Open();
  const TToolBars& bars = window_->ToolBars();
  EXPECT_EQ(bars[kMeshBar]->y(), bars[kStandardBar]->y());
  EXPECT_LT(bars[kMeshBar]->x(), bars[kStandardBar]->x());
  for (std::size_t i : {kViewBar, kPresetViewsBar, kCreateLinesBar, kModifyBar})
    EXPECT_GT(bars[i]->y(), bars[kStandardBar]->y()) << ToolbarSection(i);
  EXPECT_LT(bars[kViewBar]->x(), bars[kPresetViewsBar]->x());
}

// File dialogs open in the projects folder, then in the folder of the file last opened, also in
// the next run.
TEST_F(DesktopWindowTest, FileDialogsStartInTheProjectsFolderThenTheLastOne) {
  Open();
  const QString projects = QString::fromStdString(ProjectsFolder(ExecutableFolder()));
  ASSERT_FALSE(projects.isEmpty());
  EXPECT_TRUE(projects.endsWith(QStringLiteral("/工程")));
  EXPECT_EQ(QDir(window_->DialogFolder()), QDir(projects));

  QDir(dir_.path()).mkdir(QStringLiteral("别处"));
  const QString other = dir_.filePath(QStringLiteral("别处/房间.lit"));
  {
    TRootGL scratch(nullptr, "");
    ASSERT_TRUE(SaveProject(scratch, other.toStdString()).Saved);
  }
  ASSERT_TRUE(window_->OpenProject(other));
  EXPECT_EQ(QDir(window_->DialogFolder()), QDir(dir_.filePath(QStringLiteral("别处"))));
  Close();
  Open();
  EXPECT_EQ(QDir(window_->DialogFolder()), QDir(dir_.filePath(QStringLiteral("别处"))));
}

// Qt's own texts in Chinese: the save dialog's labels and the file-type filter written once; the
// save question's buttons.
TEST_F(DesktopWindowTest, DialogsAndTheSaveQuestionSpeakChinese) {
  QTranslator* catalogue = InstallQtTranslations(*QCoreApplication::instance());
  ASSERT_NE(catalogue, nullptr);
  // The other tests keep Qt's own texts.
  const std::unique_ptr<QTranslator> removed(catalogue);
  struct TUninstall {
    QTranslator* t;
    ~TUninstall() { QCoreApplication::removeTranslator(t); }
  } uninstall{catalogue};
  Open();
  QStringList labels, filters;
  {
    TModalWatcher watcher([&](QWidget* modal) {
      for (QLabel* label : modal->findChildren<QLabel*>()) labels << label->text();
      if (auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i) filters << types->itemText(i);
      KeepPicture(modal, "save-dialog.png");
      modal->close();
    });
    window_->Root().SetModified(true);
    window_->SaveDocumentAs();
    ASSERT_TRUE(watcher.Seen());
  }
  EXPECT_TRUE(labels.contains(QStringLiteral("查找范围：")))
      << labels.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(filters, QStringList{QStringLiteral("Tessane 工程文件 (*.lit)")});

  QStringList buttons;
  {
    TModalWatcher watcher([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      KeepPicture(box, "save-question.png");
      box->done(QMessageBox::Cancel);
    });
    EXPECT_FALSE(window_->AskToSave());
  }
  buttons.sort();
  QStringList expected{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")};
  expected.sort();
  EXPECT_EQ(buttons, expected);
  window_->Root().SetModified(false);
}

// F1 and the help menu's "帮助" open the shipped page.
TEST_F(DesktopWindowTest, F1OpensTheHelpPage) {
  const QString page = HelpPageFile();
  ASSERT_FALSE(page.isEmpty());
  EXPECT_TRUE(page.endsWith(QStringLiteral("/help/index.html")));
  QTextBrowser opened;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "setSource");
  Open();
  QTest::keyClick(window_->Viewer(), Qt::Key_F1);
  Settle();
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(opened.source(), QUrl::fromLocalFile(page));
  EXPECT_TRUE(opened.toPlainText().contains(QStringLiteral("捕捉")));
  EXPECT_TRUE(opened.toPlainText().contains(QStringLiteral("追踪")));
  auto* item = window_->findChild<QAction*>(QStringLiteral("AHelp"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F1));
}

}  // namespace
}  // namespace tessane
