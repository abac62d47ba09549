// The view the document draws into, as the document sees it. The editor's OpenGL widget
// (TViewerGL) implements it; tests and tessane-cli use their own.
#pragma once

namespace tessane {

class TDocumentView {
 public:
  virtual ~TDocumentView() = default;
  // Something significant changed: the next paint must be a full one.
  virtual void InvalidateView() = 0;
  // A repaint is wanted (a fast one unless a full paint is pending).
  virtual void RepaintView() = 0;
};

}  // namespace tessane
