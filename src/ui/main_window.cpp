#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

#include "document/root.h"
#include "formats/lit_root.h"
#include "platform/files.h"
#include "ui/document_boxes.h"
#include "ui/qt_timer.h"
#include "ui/viewer_widget.h"

namespace tessane {

namespace {

const QString kTitle = QStringLiteral("Tessane");
const QString kFilter = QStringLiteral("图形(*.Lit)(*.lit *.Lit *.LIT)");
const QString kInvalidFile = QStringLiteral("无效的文件!");

bool HasLitExtension(const QString& name) {
  return name.toLower().endsWith(QStringLiteral(".lit"));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  InstallQtTimers();
  setWindowTitle(kTitle);
  resize(1024, 720);
  viewer_ = new TViewerGL(this);
  setCentralWidget(viewer_);

  SetHostCallbacks(
      {[this](HostRequest code, HostArgument argument) { return HandleRequest(code, argument); },
       [this](HostMessage code) { HandleMessage(code); }});
  root_ = std::make_unique<TRootGL>(viewer_, "App.opt");
  viewer_->SetRoot(root_.get());
  viewer_->OnBeforePaint = [this] { BeforePaint(); };
  viewer_->OnAfterPaint = [this] {
    root_->AfterPaint();
    if (reorganiseHideBox_ && hideBox_ != nullptr) hideBox_->Reorganise();
    reorganiseHideBox_ = false;
    // While a full redraw is forced, one more frame follows the one just shown.
    if (repaintAfterPaint_) {
      repaintAfterPaint_ = false;
      viewer_->update();
    }
  };

  CreateActions();
  CreateToolBar();
  prompt_ = new QLabel(QStringLiteral("就绪"), this);
  statusBar()->addWidget(prompt_, 1);
  UpdateCaption();
  saveAction_->setEnabled(false);
}

TForm1::~TForm1() {
  if (viewer_->context() != nullptr) {
    viewer_->makeCurrent();
    root_->ReleasePaintResources();
    viewer_->doneCurrent();
  }
  viewer_->SetRoot(nullptr);
  root_.reset();
  ClearHostCallbacks();
}

void TForm1::ApplyInterfaceFont(QApplication& app) {
  const QStringList families = QFontDatabase::families();
  for (const char* wanted : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Noto Serif CJK SC"}) {
    const QString name = QString::fromUtf8(wanted);
    if (families.contains(name)) {
      QFont font(name);
      font.setPointSize(10);
      app.setFont(font);
      return;
    }
  }
}

void TForm1::CreateActions() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  QAction* open = file->addAction(QStringLiteral("打开"), this, [this] { OpenDocument(); });
  open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  saveAction_ = file->addAction(QStringLiteral("保存"), this, [this] { SaveDocument(); });
  saveAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  QAction* saveAs = file->addAction(QStringLiteral("另存为"), this, [this] { SaveDocumentAs(); });
  saveAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  file->addSeparator();
  file->addAction(QStringLiteral("重置"), this, [this] { NewDocument(); });
  file->addSeparator();
  file->addAction(QStringLiteral("关闭"), this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
  undoAction_ = edit->addAction(QStringLiteral("撤销"), this, [this] { root_->Undo(); });
  undoAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  undoAction_->setEnabled(false);
  redoAction_ = edit->addAction(QStringLiteral("重做"), this, [this] { root_->Redo(); });
  redoAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
  redoAction_->setEnabled(false);

  QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
  auto* projection = new QActionGroup(this);
  perspectiveAction_ = view->addAction(QStringLiteral("透视投影"), this,
                                       [this] { root_->Camera().SetProjection(false); });
  parallelAction_ = view->addAction(QStringLiteral("平行投影"), this,
                                    [this] { root_->Camera().SetProjection(true); });
  for (QAction* a : {perspectiveAction_, parallelAction_}) {
    a->setCheckable(true);
    projection->addAction(a);
  }
  parallelAction_->setChecked(root_->Camera().Parallel());
  perspectiveAction_->setChecked(!root_->Camera().Parallel());
  view->addSeparator();
  const struct {
    const char* caption;
    void (TCameraGL::*go)();
  } views[] = {{"俯视", &TCameraGL::ViewTop},   {"仰视", &TCameraGL::ViewBottom},
               {"左视", &TCameraGL::ViewLeft},  {"右视", &TCameraGL::ViewRight},
               {"前视", &TCameraGL::ViewFront}, {"后视", &TCameraGL::ViewBack}};
  for (const auto& v : views) {
    auto go = v.go;
    view->addAction(QString::fromUtf8(v.caption), this, [this, go] { (root_->Camera().*go)(); });
  }
  view->addSeparator();
  view->addAction(QStringLiteral("全部显示"), this, [this] {
    viewer_->makeCurrent();
    root_->Camera().ZoomExtents();
    viewer_->doneCurrent();
  });
  view->addSeparator();
  view->addAction(QStringLiteral("复位视图"), this, [this] { root_->Camera().ResetView(); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  help->addAction(QStringLiteral("关于(&A)"), this, [this] {
    QMessageBox::about(this, QStringLiteral("关于 Tessane"),
                       QStringLiteral("Tessane %1\n三维建模与室内设计绘图")
                           .arg(QApplication::applicationVersion()));
  });
}

void TForm1::CreateToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("视图"));
  bar->setObjectName(QStringLiteral("ToolBar3"));
  viewRecords_ = new TViewRecordCombo(*root_, bar);
  bar->addWidget(viewRecords_);
  bar->addSeparator();
  hideBox_ = new THideCombo(*root_, bar);
  bar->addWidget(hideBox_);
}

void TForm1::DocumentReplaced() {
  if (viewRecords_ != nullptr) viewRecords_->Reload();
  if (hideBox_ != nullptr) hideBox_->Reorganise();
}

void TForm1::UpdateCaption() {
  setWindowTitle(currentFile_.empty()
                     ? kTitle
                     : kTitle + QStringLiteral(" - ") + QString::fromStdString(currentFile_));
}

QString TForm1::DialogFolder() const {
  if (currentFile_.empty()) return QDir::currentPath();
  const std::string folder = NearestExistingFolder(currentFile_);
  return folder.empty() ? QDir::currentPath() : QString::fromStdString(folder);
}

// ---- file commands ----

bool TForm1::AskToSave() {
  if (!root_->Modified()) return true;
  const auto answer = QMessageBox::question(
      this, kTitle, QStringLiteral("文件已修改，是否保存?"),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::No) return true;
  // Yes: only a save that really happened lets the command go on.
  return SaveDocument() && !root_->Modified();
}

bool TForm1::NewDocument(bool ask) {
  if (ask && !AskToSave()) return false;
  root_->SetLastCommand(8);
  root_->Clear();
  TRootGL::DefaultOptions();
  currentFile_.clear();
  UpdateCaption();
  root_->Camera().ResetView();
  root_->Camera().SetProjection(true);
  saveAction_->setEnabled(false);
  root_->MarkRedraw(rfScene);
  DocumentReplaced();
  return true;
}

bool TForm1::OpenDocument() {
  const QString name =
      QFileDialog::getOpenFileName(this, QStringLiteral("打开"), DialogFolder(), kFilter);
  if (name.isEmpty()) return false;
  if (!AskToSave()) return false;
  return OpenProject(name);
}

bool TForm1::OpenProject(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists() || !info.isFile() || !info.isReadable() || !HasLitExtension(fileName) ||
      info.size() < 4) {
    QMessageBox::critical(this, kTitle, kInvalidFile);
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  root_->SetLastCommand(1);
  const TLitLoadReport report = LoadProject(*root_, info.absoluteFilePath().toStdString());
  QApplication::restoreOverrideCursor();
  if (!report.ok()) {
    NewDocument(false);
    QMessageBox::critical(this, kTitle, kInvalidFile);
    return false;
  }
  currentFile_ = info.absoluteFilePath().toStdString();
  noteLoaded_ = true;
  DocumentReplaced();
  UpdateCaption();
  saveAction_->setEnabled(false);
  parallelAction_->setChecked(root_->Camera().Parallel());
  perspectiveAction_->setChecked(!root_->Camera().Parallel());
  if (report.Status == TLitLoadStatus::Damaged)
    QMessageBox::warning(this, kTitle, QString::fromStdString(report.Message));
  else if (report.Unbound > 0)
    prompt_->setText(QStringLiteral("文件中有 %1 个对象暂不能显示").arg(report.Unbound));
  return true;
}

QString TForm1::AskSaveFileName(const QString& title) {
  QFileDialog dialog(this, title, DialogFolder(), kFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // we ask ourselves, after the extension
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString name = dialog.selectedFiles().front();
  if (!HasLitExtension(name)) name += QStringLiteral(".lit");
  if (QFileInfo::exists(name) &&
      QMessageBox::warning(this, title, QStringLiteral("文件已存在，是否覆盖?"),
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return {};
  return name;
}

bool TForm1::WriteProject(const QString& fileName) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  root_->SetLastCommand(2);
  const TLitSaveReport report = SaveProject(*root_, fileName.toStdString());
  QApplication::restoreOverrideCursor();
  if (!report.Saved) {
    QMessageBox::critical(this, kTitle, QString::fromStdString(report.Message));
    return false;
  }
  return true;
}

bool TForm1::SaveDocument() {
  if (!root_->Modified()) return true;
  if (!currentFile_.empty() && HasLitExtension(QString::fromStdString(currentFile_)) &&
      QFileInfo(QString::fromStdString(currentFile_)).isFile()) {
    return WriteProject(QString::fromStdString(currentFile_));
  }
  const QString name = AskSaveFileName(QStringLiteral("保存"));
  if (name.isEmpty() || !WriteProject(name)) return false;
  currentFile_ = QFileInfo(name).absoluteFilePath().toStdString();
  UpdateCaption();
  return true;
}

bool TForm1::SaveDocumentAs() {
  const QString name = AskSaveFileName(QStringLiteral("另存为"));
  if (name.isEmpty()) return false;
  // A copy: the current file, the caption and the modified state stay as they are.
  const bool wasModified = root_->Modified();
  const bool written = WriteProject(name);
  root_->SetModified(wasModified);
  return written;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!root_->Crashed() && !AskToSave()) {
    event->ignore();
    return;
  }
  event->accept();
}

// ---- the window's side of the host contract ----

bool TForm1::HandleRequest(HostRequest code, HostArgument argument) {
  switch (code) {
    case HostRequest::BeginLongOperation:
      if (progress_ == nullptr) {
        progress_ = new QProgressBar(this);
        progress_->setRange(0, 100);
        progress_->setMaximumWidth(200);
        statusBar()->addPermanentWidget(progress_);
      }
      progress_->setValue(0);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      return false;
    case HostRequest::ProgressPosition:
      if (progress_ != nullptr) {
        if (const auto* p = std::get_if<std::int32_t>(&argument)) progress_->setValue(*p);
      }
      return false;
    case HostRequest::EndLongOperation:
      if (progress_ != nullptr) {
        statusBar()->removeWidget(progress_);
        delete progress_;
        progress_ = nullptr;
      }
      QApplication::restoreOverrideCursor();
      return false;
    case HostRequest::VisibilityChanged:
    case HostRequest::HideListLeave:
    case HostRequest::HideListReturn:
      // The document keeps the list; the box follows it.
      reorganiseHideBox_ = true;
      if (hideBox_ != nullptr) hideBox_->UpdateTitle();
      return code == HostRequest::VisibilityChanged;
    case HostRequest::FullRedrawPending:
      return root_ != nullptr && root_->FullRedrawPending();
    case HostRequest::HideList: {
      // The document keeps its hide list; a caller asking for it gets the hidden objects.
      auto* const out = std::get_if<std::vector<TPickAbleObject*>*>(&argument);
      if (out == nullptr || *out == nullptr || root_ == nullptr) return false;
      (*out)->clear();
      for (TPickAbleObject* object : root_->HideList().Slots())
        if (object != nullptr) (*out)->push_back(object);
      return !(*out)->empty();
    }
    default:
      return false;  // features that do not exist yet answer false
  }
}

void TForm1::HandleMessage(HostMessage code) {
  switch (code) {
    case HostMessage::RenderFull:
      root_->RenderFull(viewer_->Dpi());
      break;
    case HostMessage::RenderFast:
      root_->RenderFast();
      break;
    case HostMessage::ModifiedChanged:
      if (saveAction_ != nullptr) saveAction_->setEnabled(root_->Modified());
      break;
    case HostMessage::MarkModified:
      root_->SetModified(true);
      break;
    case HostMessage::UndoNone:
    case HostMessage::RedoOnly:
    case HostMessage::UndoOnly:
    case HostMessage::UndoRedo:
      if (undoAction_ != nullptr) {
        undoAction_->setEnabled(code == HostMessage::UndoOnly || code == HostMessage::UndoRedo);
        redoAction_->setEnabled(code == HostMessage::RedoOnly || code == HostMessage::UndoRedo);
      }
      break;
    case HostMessage::PerspectiveOn:
    case HostMessage::ParallelOn:
      if (parallelAction_ != nullptr) {
        parallelAction_->setChecked(code == HostMessage::ParallelOn);
        perspectiveAction_->setChecked(code == HostMessage::PerspectiveOn);
      }
      break;
    case HostMessage::ViewTop:
    case HostMessage::ViewBottom:
    case HostMessage::ViewLeft:
    case HostMessage::ViewRight:
    case HostMessage::ViewFront:
    case HostMessage::ViewBack:
    case HostMessage::ViewNone:
      if (viewRecords_ != nullptr) viewRecords_->ViewChanged();
      break;
    case HostMessage::ClearHideList:
    case HostMessage::HideListLoaded:
      reorganiseHideBox_ = true;
      if (hideBox_ != nullptr) hideBox_->UpdateTitle();
      break;
    case HostMessage::FullRedrawOff:
      fullRedraw_ = false;
      break;
    case HostMessage::FullRedrawOn:
      fullRedraw_ = true;
      repaintAfterPaint_ = true;
      pointerOverView_ = viewer_->underMouse();
      break;
    case HostMessage::ViewRecordLoaded:
      if (viewRecords_ != nullptr) viewRecords_->Reload();
      break;
    case HostMessage::RedrawDisplay:
      root_->MarkRedraw(rfDisplay);
      break;
    case HostMessage::ViewChanged:
      root_->MarkRedraw(rfView);
      break;
    case HostMessage::FileDropped: {
      const QString name = QString::fromStdString(HostText());
      if (!QFileInfo(name).isFile() || !HasLitExtension(name)) {
        QMessageBox::critical(this, kTitle, kInvalidFile);
        break;
      }
      if (AskToSave()) OpenProject(name);
      break;
    }
    case HostMessage::Crash:
      hide();
      QApplication::exit(3);
      break;
    default:
      break;  // features that do not exist yet
  }
}

void TForm1::BeforePaint() {
  // Every full paint closes the open undo step first.
  root_->CommitStep();
}

}  // namespace tessane
