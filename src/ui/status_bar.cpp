/*
 * Puts the property strip in the window's bottom tool bar area, and the value box, prompt and
 * notice in the status bar. Value-box submissions go through Submit to the work manager's Text,
 * with the view's context current and under the crash guard. The host messages TextRejected and
 * Notice write into the notice. The destructor unhooks the value box before the property bar lets
 * go.
 */
#include "ui/status_bar.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

#include "document/host_contract.h"
#include "document/root.h"
#include "document/work_manager.h"
#include "tools/option_bar.h"
#include "ui/host_router.h"
#include "ui/option_bar_widget.h"
#include "ui/view_input.h"

namespace tessane {

TWindowStatusBar::TWindowStatusBar(QMainWindow& window, TRootGL& root, TWorkManager& work,
                                   TViewerGL& viewer)
    : root_(root), work_(work), viewer_(viewer), optionBar_(std::make_unique<TOptionBar>()) {
  // The window owns the strip and the widgets; this object owns only the option bar model.
  auto* strip = new QToolBar(QStringLiteral("属性"), &window);
  strip->setObjectName(QStringLiteral("OptionBar"));
  strip->setMovable(false);
  optionBarWidget_ = new TOptionBarWidget(*optionBar_, strip);
  strip->addWidget(optionBarWidget_);
  window.addToolBar(Qt::BottomToolBarArea, strip);

  QStatusBar* bar = window.statusBar();
  valueBox_ = new TSubmitEdit(&window);
  bar->addWidget(valueBox_);
  // Neither the prompt nor a notice may push the window wider: both elide.
  prompt_ = new TPromptLabel(QStringLiteral("就绪"), &window);
  prompt_->setObjectName(QStringLiteral("prompt"));
  bar->addWidget(prompt_, 1);
  notice_ = new TPromptLabel(QString(), &window);
  notice_->setObjectName(QStringLiteral("notice"));
  // The notice shares the width with the prompt: with no stretch of its own, the prompt took all of
  // it and a notice was never seen.
  bar->addPermanentWidget(notice_, 1);
  // The property bar's widget writes its hints into the prompt.
  optionBarWidget_->SetPromptLabel(prompt_);
  valueBox_->OnSubmit = [this](const QString& text) { Submit(text); };
}

TWindowStatusBar::~TWindowStatusBar() {
  // The value box belongs to the window and may outlive this object, so its callback must no
  // longer reach it.
  valueBox_->OnSubmit = nullptr;
  Release();
}

void TWindowStatusBar::Release() { optionBar_->ShowObject(nullptr); }

void TWindowStatusBar::AnswerHostCodes(THostRouter& router) {
  router.On(HostMessage::TextRejected, [this] {
    Notice(QStringLiteral("无法识别的输入: ") + QString::fromStdString(HostText()));
  });
  router.On(HostMessage::Notice, [this] { Notice(QString::fromStdString(HostText())); });
}

void TWindowStatusBar::Submit(const QString& text) {
  // The old notice is cleared first, so a TextRejected raised by this text is the only notice
  // shown.
  Notice({});
  const std::string typed = text.trimmed().toStdString();
  WithViewContext(viewer_,
                  [&] { root_.Guarded(TCrashSite::ToolDispatch, [&] { work_.Text(typed); }); });
}

void TWindowStatusBar::Notice(const QString& text) { notice_->setText(text); }

QString TWindowStatusBar::NoticeText() const { return notice_->text(); }

QString TWindowStatusBar::NoticeShownText() const {
  // The constructor made notice_ a TPromptLabel, which makes this cast hold.
  return static_cast<const TPromptLabel*>(notice_)->ShownText();
}

}  // namespace tessane
