/*
 * Builds the main window's eight tool bars and its menu bar from the shared action table, so a
 * command has one QAction wherever it appears. Its checked and enabled state therefore stays in
 * step between bar and menu. Layouts are written as lists of command ids in which an empty entry
 * stands for a separator, and a small lambda in each builder walks them. BuildToolBars must run
 * first, because BuildMenus takes the bars it returns and puts each bar's show/hide action into
 * the Window menu. File menu items outside the action table call into the file commands, which
 * must outlive the window's menus.
 */
#include "ui/command_bars.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <initializer_list>
#include <optional>

#include "ui/file_commands.h"
#include "ui/help_page.h"
#include "ui/window_actions.h"

namespace tessane {

namespace {

using C = TCommandId;
// An entry of a menu or bar: an action, or a separator (none).
using TEntry = std::optional<TCommandId>;
// Separator marker for the entry lists; any entry that holds a value is looked up in the action
// table instead.
constexpr TEntry kSep = std::nullopt;

// Passes the length explicitly, so a string_view that is not null-terminated still converts
// correctly.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The bars where a new row starts.
constexpr std::size_t kSecondRow = kPresetViewsBar;
// Breaks fall before bars 2 and 6, so the three rows hold bars 0–1, 2–5 and 6–7.
constexpr std::size_t kThirdRow = kModifyBar;

}  // namespace

TToolBars BuildToolBars(QMainWindow& window, const TWindowActions& actions) {
  // Indexed by bar number, not in name order: bar 1 gets "ToolBar4". Qt's saveState and
  // restoreState identify tool bars by object name, so each bar's name must stay fixed even if
  // bars move.
  static const char* const kObjectNames[kToolbarCount] = {"ToolBar1", "ToolBar4", "ToolBar3",
                                                          "ToolBar6", "ToolBar7", "ToolBar8",
                                                          "ToolBar5", "ToolBar2"};
  TToolBars bars{};
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    // addToolBarBreak ends the current row before this bar is added; for example, at i == 2 the
    // preset views bar starts the second row.
    if (i == kSecondRow || i == kThirdRow) window.addToolBarBreak();
    // The same ToolbarCaption text is later given to the bar's toggle action, so the bar title and
    // its Window menu entry match.
    bars[i] = window.addToolBar(FromUtf8(ToolbarCaption(i)));
    bars[i]->setObjectName(QString::fromLatin1(kObjectNames[i]));
  }
  // Every id in a list must have an action in the table; the same QAction may sit on a bar and in
  // a menu at once.
  auto add = [&actions](QToolBar* bar, std::initializer_list<TEntry> entries) {
    for (const TEntry& entry : entries) {
      if (entry)
        bar->addAction(actions.Action(*entry));
      else
        bar->addSeparator();
    }
  };
  add(bars[kStandardBar], {C::Open, C::Save, kSep, C::Cut, C::Copy, C::Paste, kSep, C::Undo,
                           C::Redo, kSep, C::Selection, C::Delete, kSep, C::Snap, kSep, C::Orth});
  add(bars[kViewBar],
      {C::Perspective, C::Orthogonal, kSep, C::ExtendShow, C::AreaZoom, C::Zoom, C::Pan, C::UpDown,
       C::RotateView, C::Orbit, kSep, C::AlignView, kSep, C::Wander});
  add(bars[kPresetViewsBar],
      {C::TopView, C::BottomView, C::FrontView, C::BackView, C::LeftView, C::RightView, kSep});
  add(bars[kCreateLinesBar], {C::DrawLine, C::DrawRect, C::DrawCircle, C::Sketch});
  add(bars[kInteriorBar], {C::Legend, C::PlanTo3D});
  add(bars[kHideBar], {C::HidePoints, C::HideLines, C::HideMeshes, C::HideSolids, kSep,
                       C::HideSelected, C::HideRest, kSep, C::ShowAllHidden});
  add(bars[kModifyBar],
      {C::Move,     C::Rotate,      C::Scale,     C::Mirror,    kSep,         C::Trim,
       C::Extend,   C::Bevel,       C::Define,    C::BreakLine, C::SplitNode, C::Weld,
       C::Coplanar, kSep,           C::MakeFirst, C::Reverse,   C::OutLine,   C::Bool,
       kSep,        C::PaintColour, C::Group,     C::Explode,   C::Measure});
  add(bars[kMeshBar], {C::Region, C::RegionMulti, C::Loft, C::Extrude, kSep, C::EditMesh, C::Smooth,
                       kSep, C::VertexColour, C::Texture, C::Model});
  // A pressed tool bar button shows a solid green background.
  window.setStyleSheet(
      QStringLiteral("QToolBar QToolButton:checked { background: rgb(0, 255, 0); }"));
  // The window owns the bars it created through addToolBar; the array only holds pointers to them.
  return bars;
}

void BuildMenus(QMainWindow& window, const TWindowActions& actions, const TToolBars& bars,
                TFileCommands& files, const std::function<void()>& settingsChanged,
                const std::function<void()>& showStatistics) {
  // The same walk as the tool bar builder, done over a menu.
  auto add = [&actions](QMenu* menu, std::initializer_list<TEntry> entries) {
    for (const TEntry& entry : entries) {
      if (entry)
        menu->addAction(actions.Action(*entry));
      else
        menu->addSeparator();
    }
  };
  // Placeholder items are added disabled, so the menu shows them without any handler attached.
  auto disabled = [](QMenu* menu, const QString& caption) {
    menu->addAction(caption)->setEnabled(false);  // arrives with its feature
  };
  QMenuBar* bar = window.menuBar();

  QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
  // Renames the shared action, which changes its text everywhere it is shown, including the
  // standard bar.
  QAction* open = actions.Action(C::Open);
  open->setText(QStringLiteral("打开(&O)"));
  QAction* save = actions.Action(C::Save);
  save->setText(QStringLiteral("保存(&S)"));
  file->addAction(open);
  file->addAction(save);
  // The lambda keeps a reference to files, and the window as context object disconnects it when
  // the window is destroyed; files must stay alive as long as the window.
  QAction* saveAs =
      file->addAction(QStringLiteral("另存为..."), &window, [&files] { files.SaveDocumentAs(); });
  saveAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  file->addSeparator();
  disabled(file, QStringLiteral("导入..."));
  disabled(file, QStringLiteral("导出..."));
  file->addAction(QStringLiteral("合并..."), &window, [&files] { files.MergeDocument(); });
  file->addSeparator();
  file->addAction(QStringLiteral("重置"), &window, [&files] { files.NewDocument(); });
  file->addSeparator();
  // Goes through QWidget::close, so the window's own close handling runs.
  file->addAction(QStringLiteral("关闭"), &window, &QWidget::close);

  QMenu* edit = bar->addMenu(QStringLiteral("编辑(&E)"));
  add(edit, {C::Selection, C::Delete, kSep, C::Undo, C::Redo, kSep, C::Cut, C::Copy, C::Paste});
  QMenu* create = bar->addMenu(QStringLiteral("创建(&C)"));
  add(create, {C::DrawLine, C::DrawRect, C::DrawCircle, C::Sketch, kSep, C::Region, C::RegionMulti,
               C::Extrude, C::Loft});
  QMenu* modify = bar->addMenu(QStringLiteral("修改(&M)"));
  add(modify,
      {C::Move,      C::Rotate,    C::Scale,  C::Mirror,   kSep,      C::Trim,     C::Extend,
       C::BreakLine, C::SplitNode, C::Define, C::OutLine,  C::Bevel,  C::Coplanar, C::MakeFirst,
       C::Reverse,   kSep,         C::Weld,   C::WeldAuto, kSep,      C::Bool,     kSep,
       C::EditMesh,  C::Smooth,    kSep,      C::Group,    C::Explode});
  QMenu* hide = bar->addMenu(QStringLiteral("隐藏(&S)"));
  add(hide, {C::HidePoints, C::HideLines, C::HideMeshes, C::HideSolids, kSep, C::HideSelected,
             C::HideRest, kSep, C::ShowAllHidden});
  QMenu* tools = bar->addMenu(QStringLiteral("工具(&T)"));
  add(tools, {C::Snap, C::Orth, kSep, C::PaintColour, C::VertexColour, C::Texture, C::Model, kSep,
              C::Measure, kSep});
  disabled(tools, QStringLiteral("便笺..."));
  tools->addAction(QStringLiteral("统计..."), &window, showStatistics);
  tools->addSeparator();
  disabled(tools, QStringLiteral("选项..."));
  tools->addSeparator();
  QMenu* interior = tools->addMenu(QStringLiteral("室内工程"));
  add(interior, {C::Legend, C::PlanTo3D});
  QMenu* view = bar->addMenu(QStringLiteral("视图(&V)"));
  add(view, {C::Perspective, C::Orthogonal, kSep,         C::Wander,    kSep,        C::TopView,
             C::BottomView,  C::LeftView,   C::RightView, C::FrontView, C::BackView, kSep,
             C::ExtendShow,  C::AreaZoom,   C::Zoom,      C::Pan,       C::UpDown,   C::RotateView,
             C::Orbit,       kSep,          C::AlignView, kSep,         C::ResetView});
  QMenu* windowMenu = bar->addMenu(QStringLiteral("窗口(&W)"));
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    // Uses each bar's own toggle action, so the Window menu's check marks follow the bars'
    // visibility.
    QAction* toggle = bars[i]->toggleViewAction();
    toggle->setText(FromUtf8(ToolbarCaption(i)));
    // triggered fires on user activation, not when code calls setVisible, so settingsChanged runs
    // only for changes made through this menu; the std::function is copied into the lambda.
    QObject::connect(toggle, &QAction::triggered, &window,
                     [settingsChanged] { settingsChanged(); });
    windowMenu->addAction(toggle);
  }
  QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
  QAction* page =
      help->addAction(QStringLiteral("帮助"), &window, [&window] { OpenHelpPage(&window); });
  page->setObjectName(QStringLiteral("AHelp"));
  page->setShortcut(QKeySequence(Qt::Key_F1));
  // ApplicationShortcut lets F1 work while another top-level window of the application has focus.
  page->setShortcutContext(Qt::ApplicationShortcut);
  help->addSeparator();
  // The application version fills %1 in the about text.
  help->addAction(QStringLiteral("关于...(&A)"), &window, [&window] {
    QMessageBox::about(&window, QStringLiteral("关于 Tessane"),
                       QStringLiteral("Tessane %1\n三维建模与室内设计绘图")
                           .arg(QApplication::applicationVersion()));
  });
}

}  // namespace tessane
