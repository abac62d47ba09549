// The property bar's view of one region or sweep: its property table (name, colour, transparency,
// self-illumination, smooth, double-sided, flip, shading, main contour) as an option source. Each
// edit is one undo step; the bar follows undo and redo, and shows nothing once the mesh has left
// the document.
#pragma once

#include <string>

#include "document/root.h"
#include "options/option_item.h"
#include "scene/meshes.h"

namespace tessane {

class TMeshOptions : public TOptionSource, public TDocumentListener {
 public:
  TMeshOptions(TRootGL& root, TMeshGL& mesh);
  ~TMeshOptions() override;
  TMeshOptions(const TMeshOptions&) = delete;
  TMeshOptions& operator=(const TMeshOptions&) = delete;

  // Null once the mesh has left the document.
  TMeshGL* Mesh() const { return mesh_; }

  int OptionCount() const override;
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;

  void ObjectLeaving(TPickAbleObject& object) override;
  void DocumentCleared() override;
  void HistoryMoved() override;

 private:
  // The bar reads every option again.
  void Refresh();

  TRootGL& root_;
  TMeshGL* mesh_;
  TPropertyScratch scratch_;
};

}  // namespace tessane
