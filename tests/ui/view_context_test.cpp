// A view that cannot draw says "初始化失败!" and the editor ends without writing a backup: when
// its OpenGL context lacks what the editor needs, and when there is no OpenGL at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "document/host_contract.h"
#include "document/root.h"
#include "message_boxes.h"
#include "ui/viewer_widget.h"

namespace tessane {
namespace {

TEST(ViewContext, WhatTheEditorNeedsOfItsContext) {
  const TContextFacts good{true, false, 2, 1, false, 24};
  EXPECT_EQ(MissingInContext(good), "");
  struct Case {
    const char* what;
    TContextFacts facts;
    bool serves;
  };
  const Case cases[] = {
      {"no context", {false, false, 0, 0, false, -1}, false},
      {"OpenGL ES", {true, true, 3, 0, false, 24}, false},
      {"OpenGL 1.0", {true, false, 1, 0, false, 24}, false},
      {"OpenGL 1.1", {true, false, 1, 1, false, 24}, true},
      {"core profile", {true, false, 4, 5, true, 24}, false},
      {"compatibility profile", {true, false, 4, 5, false, 24}, true},
      {"16-bit depth", {true, false, 2, 1, false, 16}, true},
      {"no depth buffer", {true, false, 2, 1, false, 0}, false},
      {"depth not known yet", {true, false, 2, 1, false, -1}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(MissingInContext(c.facts).empty(), c.serves) << c.what;
}

TEST(ViewContext, ContextThatFailsTheCheckEndsTheDocumentWithoutBackup) {
  std::vector<HostMessage> messages;
  SetHostCallbacks({[](HostRequest, HostArgument) { return false; },
                    [&messages](HostMessage code) { messages.push_back(code); }});
  const auto check = TViewerGL::ContextCheck;
  TViewerGL::ContextCheck = [](const TContextFacts&) { return std::string("made to fail"); };
  {
    TMessageBoxAnswerer boxes;
    TViewerGL view;
    TRootGL root(&view, "");
    view.SetRoot(&root);
    root.SetModified(true);  // unsaved work: still no backup, as nothing could be drawn
    view.resize(400, 300);
    view.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.Texts().isEmpty(); }, 5000));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("初始化失败!")});
    EXPECT_TRUE(view.InitFailed());
    EXPECT_FALSE(view.ContextValid());
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(root.Modified());
    EXPECT_TRUE(root.Crashed());
    EXPECT_EQ(root.CrashSite(), TCrashSite::Shutdown);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), HostMessage::Crash), 1);
    view.SetRoot(nullptr);
  }
  TViewerGL::ContextCheck = check;
  ClearHostCallbacks();
}

// The editor itself on a display without OpenGL (the X connection offers neither GLX nor EGL).
// In a screenshot run message boxes are written to stderr and closed.
TEST(ViewContext, EditorWithoutOpenGLSaysSoAndEndsCleanly) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  // The editor unloads the system's GL driver before exit: its leak reports cannot be attributed.
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  QProcess editor;
  editor.setProcessEnvironment(env);
  editor.setWorkingDirectory(home.path());
  const QString picture = home.filePath(QStringLiteral("shot.png"));
  editor.start(QStringLiteral(TESSANE_EDITOR),
               {QStringLiteral("--no-splash"), QStringLiteral("--screenshot"), picture});
  ASSERT_TRUE(editor.waitForFinished(60000));
  const QString errors = QString::fromUtf8(editor.readAllStandardError());
  EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit) << errors.toStdString();
  EXPECT_NE(editor.exitCode(), 0) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("初始化失败!"))) << errors.toStdString();
  EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
  EXPECT_FALSE(errors.contains(QStringLiteral("runtime error"))) << errors.toStdString();
  // No backup and no picture anywhere the editor could have written one.
  QStringList written;
  for (const QString& folder : {home.path(), QDir::currentPath()})
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.lit")}, QDir::Files))
      if (f.lastModified().secsTo(QDateTime::currentDateTime()) < 120)
        written << f.absoluteFilePath();
  EXPECT_TRUE(written.isEmpty()) << written.join(QStringLiteral(", ")).toStdString();
  EXPECT_FALSE(QFile::exists(picture));
}

}  // namespace
}  // namespace tessane
