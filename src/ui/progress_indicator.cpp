/*
 * Answers the three long-operation host codes. Begin makes the status bar's progress bar on first
 * need, zeroes it, sets the wait cursor and counts itself as open. Position moves the bar to a
 * clamped percent. End removes and deletes the bar, and restores the cursor only for a begin it
 * counted.
 */
#include "ui/progress_indicator.h"

#include <QApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>

#include "document/host_contract.h"
#include "ui/host_router.h"

namespace tessane {

namespace {
constexpr int kFullPercent = 100;
constexpr int kBarWidth = 200;
}  // namespace

void TProgressIndicator::AnswerHostCodes(THostRouter& router) {
  router.Answer(HostRequest::BeginLongOperation, [this](HostArgument) {
    Begin();
    return false;
  });
  router.Answer(HostRequest::ProgressPosition, [this](HostArgument argument) {
    // An argument that is not a 32-bit integer is ignored; 150 shows as 100 and -5 as 0.
    if (const auto* percent = std::get_if<std::int32_t>(&argument)) Position(*percent);
    return false;
  });
  router.Answer(HostRequest::EndLongOperation, [this](HostArgument) {
    End();
    return false;
  });
}

void TProgressIndicator::Begin() {
  // The bar lives until End deletes it, so a Begin while it is shown only resets it to zero.
  if (bar_ == nullptr) {
    bar_ = new QProgressBar(&window_);
    bar_->setRange(0, kFullPercent);
    bar_->setMaximumWidth(kBarWidth);
    window_.statusBar()->addPermanentWidget(bar_);
  }
  bar_->setValue(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++open_;
}

void TProgressIndicator::Position(int percent) {
  if (bar_ != nullptr) bar_->setValue(std::clamp(percent, 0, kFullPercent));
}

void TProgressIndicator::End() {
  if (bar_ != nullptr) {
    window_.statusBar()->removeWidget(bar_);
    delete bar_;
    bar_ = nullptr;
  }
  // An end without its begin leaves the cursor of whoever set it alone.
  if (open_ > 0) {
    --open_;
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace tessane
