// The interface font: a CJK family, so that the Chinese texts never show empty boxes.
#pragma once

class QApplication;

namespace tessane {

// Chooses the first installed family of a short list of CJK fonts; leaves the font alone when
// none is installed.
void ApplyInterfaceFont(QApplication& app);

}  // namespace tessane
