// The main window's actions, menus, tool bars, snap box and property bar, all built from the action
// table, and what each action does.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "document/root.h"
#include "document/work_manager.h"
#include "tools/option_bar.h"
#include "ui/document_boxes.h"
#include "ui/main_window.h"
#include "ui/option_bar_widget.h"
#include "ui/viewer_widget.h"

namespace tessane {

namespace {

// Builds the QString from the view's pointer and length, so the view does not need a terminating
// null.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Tools whose classes exist; the actions of the others stay disabled until they arrive.
bool ToolExists(std::uint8_t id) {
  // Only these ids give an enabled tool action: the line tool, id 16, the range kToolOrbit through
  // kToolPan, and the selection tool.
  return id == kToolLine || id == 16 || (id >= kToolOrbit && id <= kToolPan) ||
         id == kToolSelection;
}

// Command actions that work already.
bool CommandExists(std::string_view name) {
  // Matched by exact action name; any command missing from this list gets a disabled action in
  // CreateActions.
  static const std::string_view kWorking[] = {
      "Aorthogonal", "Aperspective", "Aextendshow", "AResetview", "Atopview", "Abottomview",
      "Afrontview",  "Abackview",    "Aleftview",   "Arightview", "ASnap",    "Aorth",
      "AOpen",       "ASave",        "AUndo",       "ARedo",      "ADelete",  "AHidePoints",
      "AHideLines",  "AHideMeshs",   "AHideSolids"};
  for (std::string_view w : kWorking)
    if (w == name) return true;
  return false;
}

// Any view cursor that is not listed falls back to the arrow, including TViewCursor values added
// later.
Qt::CursorShape CursorOf(TViewCursor cursor) {
  switch (cursor) {
    case TViewCursor::Draw:
    case TViewCursor::AreaZoom:
    case TViewCursor::Measure:
      return Qt::CrossCursor;
    case TViewCursor::Pan:
      return Qt::OpenHandCursor;
    case TViewCursor::Orbit:
    case TViewCursor::Roll:
    case TViewCursor::Rotate:
      return Qt::SizeAllCursor;
    case TViewCursor::UpDown:
    case TViewCursor::Scale:
      return Qt::SizeVerCursor;
    case TViewCursor::Move:
      return Qt::SizeAllCursor;
    case TViewCursor::Select:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// The snap box's items: the seven snap kinds, a separator, tracking; each a byte of the settings.
struct TSnapItem {
  const char* Caption;
  int Byte;  // index into TAppOptions::Snap; -1 for the separator
};
// Indices 0 to 7 address the Snap bytes; MakeSnapBox turns the entry with a negative index into a
// separator.
constexpr TSnapItem kSnapItems[] = {{"节点", 0}, {"中点", 1},   {"交点", 2},
                                    {"线上", 3}, {"面上", 4},   {"圆心", 5},
                                    {"垂足", 6}, {nullptr, -1}, {"追踪", 7}};

}  // namespace

// An unknown name yields null, so the callers below that dereference the result rely on the name
// being in the action table.
QAction* TForm1::Action(std::string_view name) const {
  const std::optional<std::size_t> i = ActionIndex(name);
  return i ? actions_[*i] : nullptr;
}

void TForm1::CreateActions() {
  // All tool actions share one exclusive group, so checking a tool unchecks the previous one.
  auto* tools = new QActionGroup(this);
  tools->setExclusive(true);
  // The projection group stays exclusive by Qt's default, so the orthogonal and perspective
  // actions uncheck each other.
  auto* projection = new QActionGroup(this);
  const auto table = Actions();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TActionInfo& info = table[i];
    auto* action = new QAction(FromUtf8(info.Caption), this);
    action->setObjectName(FromUtf8(info.Name));
    action->setToolTip(FromUtf8(info.Caption));
    if (!info.Key.empty()) action->setShortcut(QKeySequence(FromUtf8(info.Key)));
    // A nonzero tool id makes a checkable tool action routed to ToolActionTriggered; zero means a
    // plain command routed to RunAction. In both cases the captured index i ties the action back
    // to its table row.
    const std::uint8_t tool = info.ToolId();
    if (tool != 0) {
      action->setCheckable(true);
      tools->addAction(action);
      action->setEnabled(ToolExists(tool));
      connect(action, &QAction::triggered, this, [this, i] { ToolActionTriggered(i); });
    } else {
      action->setEnabled(CommandExists(info.Name));
      connect(action, &QAction::triggered, this, [this, i] { RunAction(i); });
    }
    // actions_ is filled in table order, so Action(name) and the indices passed to the handlers
    // refer to the same row.
    actions_[i] = action;
  }
  // These actions have tool id zero and were created non-checkable inside the loop, so
  // checkability is added here afterwards.
  for (const char* name : {"Aorthogonal", "Aperspective"}) {
    QAction* a = Action(name);
    a->setCheckable(true);
    projection->addAction(a);
  }
  for (const char* name :
       {"ASnap", "Aorth", "AHidePoints", "AHideLines", "AHideMeshs", "AHideSolids"})
    Action(name)->setCheckable(true);
  // Snapping starts on, and the two projection checks mirror the camera's projection at start-up.
  Action("ASnap")->setChecked(true);
  Action("Aorthogonal")->setChecked(root_->Camera().Parallel());
  Action("Aperspective")->setChecked(!root_->Camera().Parallel());
  // Undo, Redo and Save are in CommandExists but still start disabled.
  Action("AUndo")->setEnabled(false);
  Action("ARedo")->setEnabled(false);
  Action("ASave")->setEnabled(false);
}

void TForm1::ToolActionTriggered(std::size_t index) {
  const TActionInfo& info = Actions()[index];
  const std::uint8_t id = info.ToolId();
  // The tool changes only when the id differs, so triggering the current tool again does not
  // restart it; the check and the cursor are still reapplied.
  if (id != work_->ToolId()) {
    optionBarWidget_->SetHead(actions_[index]->icon(), FromUtf8(info.Caption));
    work_->SetTool(id);
  }
  actions_[index]->setChecked(true);
  viewer_->setCursor(CursorOf(ToolInfo(id).Cursor));
}

// Runs one camera preset, then turns the tracer's drawing plane to face the new camera before the
// work manager hears that the view changed.
void TForm1::StandardView(void (*go)(TRootGL&)) {
  go(*root_);
  root_->Tracer().FacePlane();  // the drawing plane faces the new view
  work_->ViewChanged();
}

void TForm1::RunAction(std::size_t index) {
  const std::string_view name = Actions()[index].Name;
  TCameraGL& camera = root_->Camera();
  // Reads the checked state of the action that fired, so a checked hide action hides its kind.
  auto hideKind = [this, index](TbaseColl& kind) {
    kind.SetShown(!actions_[index]->isChecked());
    root_->MarkRedraw(rfDisplay);
  };
  // Dispatch is by exact action name; a name with no branch here does nothing.
  if (name == "Aorthogonal") {
    camera.SetProjection(true);
    work_->ViewChanged();
  } else if (name == "Aperspective") {
    camera.SetProjection(false);
    work_->ViewChanged();
  } else if (name == "Aextendshow") {
    // Only zoom-to-extents runs inside WithContext; the other camera changes are made directly.
    WithContext([&] { camera.ZoomExtents(); });
    work_->ViewChanged();
  } else if (name == "AResetview") {
    camera.ResetView();
    work_->ViewChanged();
  } else if (name == "Atopview") {
    StandardView([](TRootGL& r) { r.Camera().ViewTop(); });
  } else if (name == "Abottomview") {
    StandardView([](TRootGL& r) { r.Camera().ViewBottom(); });
  } else if (name == "Afrontview") {
    StandardView([](TRootGL& r) { r.Camera().ViewFront(); });
  } else if (name == "Abackview") {
    StandardView([](TRootGL& r) { r.Camera().ViewBack(); });
  } else if (name == "Aleftview") {
    StandardView([](TRootGL& r) { r.Camera().ViewLeft(); });
  } else if (name == "Arightview") {
    StandardView([](TRootGL& r) { r.Camera().ViewRight(); });
  } else if (name == "ASnap") {
    root_->Snapping().SetSnapping(actions_[index]->isChecked());
  } else if (name == "Aorth") {
    root_->SetOrtho(actions_[index]->isChecked());
  } else if (name == "AOpen") {
    OpenDocument();
  } else if (name == "ASave") {
    SaveDocument();
  } else if (name == "AUndo" || name == "ARedo") {
    const bool undo = name == "AUndo";
    // The current tool is told only when a step was actually undone or redone, and only if a tool
    // exists.
    if (undo ? root_->Undo() : root_->Redo()) {
      if (TBaseTool* tool = root_->Tool()) undo ? tool->AfterUndo() : tool->AfterRedo();
    }
  } else if (name == "ADelete") {
    root_->DeleteSelection();
  } else if (name == "AHidePoints") {
    hideKind(root_->Nodes());
  } else if (name == "AHideLines") {
    hideKind(root_->Lines());
  } else if (name == "AHideMeshs") {
    hideKind(root_->Meshes());
  } else if (name == "AHideSolids") {
    hideKind(root_->Solids());
  }
}

void TForm1::CreateMenus() {
  // A null name in the list becomes a separator; every other name must be in the action table.
  auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (name == nullptr)
        menu->addSeparator();
      else
        menu->addAction(Action(name));
    }
  };
  auto disabled = [](QMenu* menu, const QString& caption) {
    menu->addAction(caption)->setEnabled(false);  // arrives with its feature
  };

  QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  QAction* open = Action("AOpen");
  open->setText(QStringLiteral("打开(&O)"));
  QAction* save = Action("ASave");
  save->setText(QStringLiteral("保存(&S)"));
  file->addAction(open);
  file->addAction(save);
  // Save As, Merge, New and Close are created here as menu-only actions with their own handlers;
  // they are not rows of the action table.
  saveAsAction_ = file->addAction(QStringLiteral("另存为..."), this, [this] { SaveDocumentAs(); });
  saveAsAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  file->addSeparator();
  disabled(file, QStringLiteral("导入..."));
  disabled(file, QStringLiteral("导出..."));
  file->addAction(QStringLiteral("合并..."), this, [this] { MergeDocument(); });
  file->addSeparator();
  file->addAction(QStringLiteral("重置"), this, [this] { NewDocument(); });
  file->addSeparator();
  // Close goes through QWidget::close, so the window's close handling decides whether the window
  // actually closes.
  file->addAction(QStringLiteral("关闭"), this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
  add(edit,
      {"ASelection", "ADelete", nullptr, "AUndo", "ARedo", nullptr, "ACut", "ACopy", "APaste"});
  QMenu* create = menuBar()->addMenu(QStringLiteral("创建(&C)"));
  add(create, {"ADrawLine", "ADrawRect", "ADrawCircle", "ASketch", nullptr, "ARegion",
               "ARegionMulti", "AExtrude", "ALoft"});
  QMenu* modify = menuBar()->addMenu(QStringLiteral("修改(&M)"));
  add(modify, {"AMove",     "ARotate", "Ascale",  "AMirror",   nullptr,  "ATrim",     "AExtend",
               "ABreakL",   "ABreakP", "ADefine", "AOutLine",  "ABevel", "ACoplanar", "AMakeFirst",
               "AReverse",  nullptr,   "AWeld",   "AWeldAuto", nullptr,  "ABool",     nullptr,
               "AEditMesh", "ASmooth", nullptr,   "AExplord"});
  QMenu* hide = menuBar()->addMenu(QStringLiteral("隐藏(&S)"));
  add(hide, {"AHidePoints", "AHideLines", "AHideMeshs", "AHideSolids", nullptr, "AHideSel",
             "AHideUnSel", nullptr, "AHideShow"});
  QMenu* toolsMenu = menuBar()->addMenu(QStringLiteral("工具(&T)"));
  add(toolsMenu, {"ASnap", "Aorth", nullptr, "Acolor", "AColorV", "ATexture", "AModel", nullptr,
                  "AMeasure", nullptr});
  disabled(toolsMenu, QStringLiteral("便笺..."));
  disabled(toolsMenu, QStringLiteral("统计..."));
  toolsMenu->addSeparator();
  disabled(toolsMenu, QStringLiteral("选项..."));
  toolsMenu->addSeparator();
  QMenu* interior = toolsMenu->addMenu(QStringLiteral("室内工程"));
  add(interior, {"APerfab", "ATrans"});
  QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
  add(view, {"Aperspective", "Aorthogonal", nullptr,      "AWander",    nullptr,     "Atopview",
             "Abottomview",  "Aleftview",   "Arightview", "Afrontview", "Abackview", nullptr,
             "Aextendshow",  "Aareazoom",   "Azoom",      "Apan",       "Aupdown",   "Arotaview",
             "Aorbit",       nullptr,       "Aalignview", nullptr,      "AResetview"});
  QMenu* window = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
  // Reads toolbars_, so CreateToolBars must have run first; each bar's show/hide toggle marks the
  // settings changed so that its visibility gets written back.
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    QAction* toggle = toolbars_[i]->toggleViewAction();
    toggle->setText(FromUtf8(ToolbarCaption(i)));
    connect(toggle, &QAction::triggered, this, [this] { settingsChanged_ = true; });
    window->addAction(toggle);
  }
  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  // The version shown is whatever QApplication::applicationVersion holds at the moment the box
  // opens.
  help->addAction(QStringLiteral("关于...(&A)"), this, [this] {
    QMessageBox::about(this, QStringLiteral("关于 Tessane"),
                       QStringLiteral("Tessane %1\n三维建模与室内设计绘图")
                           .arg(QApplication::applicationVersion()));
  });
}

// Builds the snap-settings drop-down; each checkable item mirrors one byte of AppOptions().Snap.
QToolButton* TForm1::MakeSnapBox(QWidget* parent) {
  auto* box = new QToolButton(parent);
  box->setObjectName(QStringLiteral("snapBox"));
  box->setText(QStringLiteral("设置"));
  box->setToolTip(QStringLiteral("捕捉设置"));
  box->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(box);
  for (const TSnapItem& item : kSnapItems) {
    if (item.Byte < 0) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(QString::fromUtf8(item.Caption));
    a->setCheckable(true);
    const int byte = item.Byte;
    // The checks are reloaded from the options each time the menu opens; when a check changes this
    // way, toggled fires and writes the same value back.
    connect(menu, &QMenu::aboutToShow, a,
            [a, byte] { a->setChecked(AppOptions().Snap[std::size_t(byte)] != 0); });
    connect(a, &QAction::toggled, this, [this, byte](bool on) {
      AppOptions().Snap[std::size_t(byte)] = on ? 1 : 0;
      root_->Snapping().Forget();  // candidates of a kind switched off go
    });
  }
  box->setMenu(menu);
  return box;
}

void TForm1::CreateToolBars() {
  // In the order of the band list: 标准, 视图, 预置视图, 创建线, 室内工程, 隐藏, 修改, 网格.
  static const char* const kObjectNames[kToolbarCount] = {"ToolBar1", "ToolBar4", "ToolBar3",
                                                          "ToolBar6", "ToolBar7", "ToolBar8",
                                                          "ToolBar5", "ToolBar2"};
  // The breaks before bars 2 and 6 split the eight bars into rows of two, four and two.
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    if (i == 2 || i == 6) addToolBarBreak();  // three rows: the window is never too narrow
    toolbars_[i] = addToolBar(FromUtf8(ToolbarCaption(i)));
    toolbars_[i]->setObjectName(QString::fromLatin1(kObjectNames[i]));
  }
  auto add = [this](QToolBar* bar, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (name == nullptr)
        bar->addSeparator();
      else
        bar->addAction(Action(name));
    }
  };
  add(toolbars_[0],
      {"AOpen", "ASave", nullptr, "ACut", "ACopy", "APaste", nullptr, "AUndo", "ARedo", nullptr,
       "ASelection", "ADelete", nullptr, "ASnap", nullptr, "Aorth"});
  // The snap box is appended after the standard bar's actions, so it sits at that bar's end.
  snapBox_ = MakeSnapBox(toolbars_[0]);
  toolbars_[0]->addWidget(snapBox_);
  add(toolbars_[1],
      {"Aperspective", "Aorthogonal", nullptr, "Aextendshow", "Aareazoom", "Azoom", "Apan",
       "Aupdown", "Arotaview", "Aorbit", nullptr, "Aalignview", nullptr, "AWander"});
  add(toolbars_[2],
      {"Atopview", "Abottomview", "Afrontview", "Abackview", "Aleftview", "Arightview", nullptr});
  // The view-record and hide combos are parented to their tool bars and work on the same document
  // root.
  viewRecords_ = new TViewRecordCombo(*root_, toolbars_[2]);
  toolbars_[2]->addWidget(viewRecords_);
  add(toolbars_[3], {"ADrawLine", "ADrawRect", "ADrawCircle", "ASketch"});
  add(toolbars_[4], {"APerfab", "ATrans"});
  add(toolbars_[5], {"AHidePoints", "AHideLines", "AHideMeshs", "AHideSolids", nullptr, "AHideSel",
                     "AHideUnSel", nullptr, "AHideShow"});
  hideBox_ = new THideCombo(*root_, toolbars_[5]);
  toolbars_[5]->addWidget(hideBox_);
  add(toolbars_[6], {"AMove",     "ARotate", "Ascale",     "AMirror",  nullptr,    "ATrim",
                     "AExtend",   "ABevel",  "ADefine",    "ABreakL",  "ABreakP",  "AWeld",
                     "ACoplanar", nullptr,   "AMakeFirst", "AReverse", "AOutLine", "ABool",
                     nullptr,     "Acolor",  "AExplord",   "AMeasure"});
  add(toolbars_[7], {"ARegion", "ARegionMulti", "ALoft", "AExtrude", nullptr, "AEditMesh",
                     "ASmooth", nullptr, "AColorV", "ATexture", "AModel"});
  // A pressed tool bar button shows a solid green background.
  setStyleSheet(QStringLiteral("QToolBar QToolButton:checked { background: rgb(0, 255, 0); }"));
}

void TForm1::CreatePropertyBar() {
  // The property strip is an immovable tool bar at the bottom; the window owns the option bar
  // object and the strip owns its widget.
  optionBar_ = std::make_unique<TOptionBar>();
  auto* strip = new QToolBar(QStringLiteral("属性"), this);
  strip->setObjectName(QStringLiteral("OptionBar"));
  strip->setMovable(false);
  optionBarWidget_ = new TOptionBarWidget(*optionBar_, strip);
  strip->addWidget(optionBarWidget_);
  addToolBar(Qt::BottomToolBarArea, strip);

  valueBox_ = new TSubmitEdit(this);
  statusBar()->addWidget(valueBox_);
  prompt_ = new TPromptLabel(QStringLiteral("就绪"), this);
  prompt_->setObjectName(QStringLiteral("prompt"));
  statusBar()->addWidget(prompt_, 1);
  // The option bar widget writes to the same prompt label the status bar shows, which starts as
  // "就绪".
  optionBarWidget_->SetPromptLabel(prompt_);
  // Submitted text is trimmed, converted to a UTF-8 std::string and given to the work manager
  // inside WithContext.
  valueBox_->OnSubmit = [this](const QString& text) {
    WithContext([&] { work_->Text(text.trimmed().toStdString()); });
  };
}

}  // namespace tessane
