// Qt's own texts in Chinese: the buttons and labels of the standard dialogs (the file dialogs'
// "查找范围", "文件名", the message boxes' buttons) come from Qt's translation catalogue of the
// system, loaded once at start.
#pragma once

class QCoreApplication;
class QTranslator;

namespace tessane {

// Loads Qt's Chinese catalogue from Qt's translations folder and installs it for the
// application, which owns it. Null when the catalogue is not there (Qt then speaks English; the
// program's own texts stay Chinese).
QTranslator* InstallQtTranslations(QCoreApplication& app);

}  // namespace tessane
