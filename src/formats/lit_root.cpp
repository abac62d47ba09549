/*
 * Connects a document root to the project reader and writer. LitDocumentOf points a TLitDocument
 * at the root's own containers. Load, merge and save each commit the pending undo step first, then
 * run the reader or writer inside root.Guarded, so a failure while reading or writing comes back
 * as a report. Load clears the root and turns undo recording off around the read. Merge and save
 * work on the document as it stands.
 */
#include "formats/lit_root.h"

namespace tessane {

namespace {

// Report returned when the guarded read does not finish; its Status is Invalid and Problem names
// the unexpected failure.
TLitLoadReport CrashedLoad() {
  TLitLoadReport report;
  report.Status = TLitLoadStatus::Invalid;
  report.Message = "无效的文件!";
  report.Problem = "unexpected failure while reading";
  return report;
}

}  // namespace

// The result holds pointers into the root, not copies, so the reader fills the root directly and
// the root must outlive the returned value.
TLitDocument LitDocumentOf(TRootGL& root, std::vector<std::uint8_t>* preview) {
  TLitDocument doc;
  doc.Nodes = &root.Nodes();
  doc.Lines = &root.Lines();
  doc.Meshes = &root.Meshes();
  doc.Solids = &root.Solids();
  doc.Camera = &root.Camera();
  doc.Options = &root.Options();
  doc.HideList = &root.HideList().Slots();
  doc.ViewRecords = &root.ViewRecords();
  doc.Note = &root.Note();
  doc.Preview = preview;
  return doc;
}

TLitLoadReport LoadProject(TRootGL& root, const std::string& path) {
  root.CommitStep();
  root.Clear();
  TLitLoadReport report;
  // Recording is off during the read so loaded objects do not become undo steps, and it is
  // switched back on whether or not the read finished.
  root.SetRecording(false);
  const bool finished = root.Guarded(TCrashSite::ProjectLoad,
                                     [&] { report = TLitReader(LitDocumentOf(root)).Load(path); });
  root.SetRecording(true);
  if (!finished) report = CrashedLoad();
  if (!report.ok()) {
    root.Clear();  // a file that cannot be used leaves an empty document, as after New
    return report;
  }
  // After a good load the root is purged, view and scene are marked for redraw, and the document
  // is marked unmodified because it matches the file.
  root.Purge();
  root.MarkRedraw(rfView);
  root.MarkRedraw(rfScene);
  root.SetModified(false);
  return report;
}

TLitLoadReport MergeProject(TRootGL& root, const std::string& path) {
  root.CommitStep();
  TLitLoadReport report;
  const bool finished = root.Guarded(TCrashSite::ProjectLoad,
                                     [&] { report = TLitReader(LitDocumentOf(root)).Merge(path); });
  // A merge that did not finish returns before the closing CommitStep and before any purge or
  // redraw.
  if (!finished) return CrashedLoad();
  if (report.ok()) {
    root.Purge();
    root.MarkRedraw(rfScene);
  }
  root.CommitStep();  // one merge, one undo step
  return report;
}

TLitSaveReport SaveProject(TRootGL& root, const std::string& path,
                           std::vector<std::uint8_t>* preview) {
  root.CommitStep();
  TLitSaveReport report;
  const bool finished = root.Guarded(TCrashSite::ProjectSave, [&] {
    report = TLitWriter(LitDocumentOf(root, preview)).Save(path);
  });
  if (!finished) {
    report.Saved = false;
    report.Message = "保存文件失败!";
    return report;
  }
  // When the write failed, the modified flag stays as it was, so unsaved changes are still
  // reported.
  if (report.Saved) root.SetModified(false);
  return report;
}

}  // namespace tessane
