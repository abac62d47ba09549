// The document root: the one object that owns the scene's four collections, the camera and the
// per-document services, and the hub through which every addition, removal and change of the
// scene passes.
//
// Each report of a collection becomes an undo record, a mark that the document is modified, a
// redraw request and the cascades that keep dependants consistent: a node removed from the
// document leaves every line that holds it, a line left with fewer than 2 nodes leaves in turn, a
// removed line leaves its meshes and groups. Anything that keeps references to scene objects
// outside the collections listens for departures (TDocumentListener) and drops them.
//
// The painting side of the root (full and fast paints, the background capture, the after-paint
// rebuilds) lives with the view; the root keeps the flags that drive it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/command_scope.h"
#include "document/run_log.h"
#include "document/tool_base.h"
#include "document/undo.h"
#include "document/viewer.h"
#include "input/pick_buffer.h"
#include "input/select_manager.h"
#include "input/snapping.h"
#include "input/tracker.h"
#include "scene/app_options.h"
#include "scene/collections.h"
#include "scene/lines.h"
#include "scene/nodes.h"
#include "view/camera.h"
#include "view/view_record.h"

namespace tessane {

// Bits of the redraw flags (arguments of MarkRedraw).
inline constexpr int rfAttribute = 0;  // only a name changed
inline constexpr int rfView = 1;       // the camera changed
inline constexpr int rfDisplay = 2;    // a kind was shown or hidden; composite lists must rebuild
inline constexpr int rfScene = 3;      // objects added, removed or changed; undo; redo; deletion

// Where an unexpected exception was caught (the crash-site byte of the diagnostics).
enum class TCrashSite : std::uint8_t {
  None = 0,
  BooleanOperation = 1,
  Tessellation = 2,
  Shutdown = 3,  // OpenGL initialisation, destruction of the root: ends without a message
  DiscardStep = 4,
  Undo = 5,
  Redo = 6,
  FullRedraw = 7,
  FastRedraw = 8,
  ProjectLoad = 9,
  ProjectSave = 10,
  CloseStep = 11,     // closing a command's undo step
  ToolDispatch = 12,  // a tool's handler of a pointer, key or value-box event
};

// Anything that keeps references to scene objects outside the collections (selection, hot object,
// hover list, snap candidates, pick buffer, paste buffer, tools).
class TDocumentListener {
 public:
  virtual ~TDocumentListener() = default;
  // The object leaves the document (deleted, lost by a cascade, or taken out by undo).
  virtual void ObjectLeaving(TPickAbleObject& object) = 0;
  // The document was emptied: every reference is gone.
  virtual void DocumentCleared() {}
  // An undo or redo happened.
  virtual void HistoryMoved() {}
};

// The objects hidden by the user, as the hide box lists them: a list of references in which a
// null entry is an empty slot (the project file reads and writes the slots as they are). Removing
// clears a slot; Compact squeezes empty slots out.
class THideList {
 public:
  std::vector<TPickAbleObject*>& Slots() { return slots_; }
  const std::vector<TPickAbleObject*>& Slots() const { return slots_; }
  // The number of hidden objects (slots that are not empty).
  std::size_t Count() const;
  bool Contains(const TPickAbleObject* object) const;
  void Add(TPickAbleObject* object);
  // Clears the first slot holding the object; false when none does.
  bool Remove(const TPickAbleObject* object);
  void Compact();
  void Clear() { slots_.clear(); }

 private:
  std::vector<TPickAbleObject*> slots_;
};

// What a region command did.
struct TRegionResult {
  // The new regions, in the order they were made.
  std::vector<TContourGL*> Made;
  // Selected regions marked to triangulate again (the step's closing rebuilds them).
  std::size_t Retriangulated = 0;
  // New regions whose triangulation failed: they show their outline only.
  std::size_t Failed = 0;
  bool DidSomething() const { return !Made.empty() || Retriangulated > 0; }
};

// A named camera view of the view-record box (at most kMaxViewRecords).
inline constexpr std::size_t kMaxViewRecords = 8;

class TRootGL : public TSceneHooks,
                public TSceneContext,
                public TRecycleHost,
                public TCameraListener {
 public:
  // Builds the document: the settings from `optionsFile` (defaults when it is missing), the
  // collections, the camera and the undo manager; installs the scene hooks. Diagnostics go to
  // `log` (the file "Run.Log" when null). The viewer may be null (no window).
  explicit TRootGL(TDocumentView* viewer = nullptr, const std::string& optionsFile = "App.opt",
                   std::unique_ptr<TRunLogSink> log = nullptr);
  ~TRootGL() override;
  TRootGL(const TRootGL&) = delete;
  TRootGL& operator=(const TRootGL&) = delete;

  // ---- what the document holds (the project file reads and writes these) ----
  TPointsGl& Nodes() { return *nodes_; }
  TLinesGL& Lines() { return *lines_; }
  TMeshsGL& Meshes() { return *meshes_; }
  TSolidsGL& Solids() { return *solids_; }
  const TPointsGl& Nodes() const { return *nodes_; }
  const TLinesGL& Lines() const { return *lines_; }
  const TMeshsGL& Meshes() const { return *meshes_; }
  const TSolidsGL& Solids() const { return *solids_; }
  TCameraGL& Camera() { return *camera_; }
  TBaseTracer& Tracer() { return *tracer_; }
  TSelectTable& PickTable() { return *pickTable_; }
  TAssistantCoords& Snapping() { return *snapping_; }
  // The pick buffer after a settled full paint, on the view's context; keeps the depth buffer of
  // the visible scene (the camera reads it to orbit about the point under the pointer).
  void BuildPickTable();
  TRecycleManager& Recycle() { return *recycle_; }
  const TRecycleManager& Recycle() const { return *recycle_; }
  TAppOptions& Options() { return AppOptions(); }
  THideList& HideList() { return hideList_; }
  const THideList& HideList() const { return hideList_; }
  std::vector<TNamedView>& ViewRecords() { return viewRecords_; }
  std::string& Note() { return note_; }
  // The document's selection: the list, the hot object, the highlight. Objects leave it when they
  // leave the document.
  TSelectManager& SelectManager() { return *selectManager_; }
  // The selection list: objects the Delete command and the node cascades look at first.
  TModeGLList& Selection() { return selectManager_->Selection(); }
  const TModeGLList& Selection() const { return selectManager_->Selection(); }
  // The collection that takes objects of a kind code (2 to 17 and 20); null for others.
  TbaseColl* CollectionOfKind(std::uint8_t kind) { return CollectionOf(SectionOfKind(kind)); }
  // ---- the scene as objects' own rules see it ----
  TbaseColl* CollectionOf(TSceneSection section) override;
  const std::vector<TPickAbleObject*>& SelectedObjects() const override {
    return selectManager_->Selection();
  }
  // Objects removed while nothing recorded them, freed when the step closes.
  const std::vector<std::unique_ptr<TPickAbleObject>>& Unowned() const { return unowned_; }

  void AddListener(TDocumentListener* listener);
  void RemoveListener(TDocumentListener* listener);

  // ---- scene hooks ----
  void ObjectAdded(TPickAbleObject& object) override;
  void ObjectRemoved(TPickAbleObject& object) override;
  void ObjectReleased(std::unique_ptr<TPickAbleObject> object) override;
  void ObjectChanged(TPickAbleObject& object) override;
  void EditableChanged(TEditAbleObject& object) override;
  std::unique_ptr<TPickAbleObject> ClaimDetached(TPickAbleObject& object) override;
  bool SendSceneEvent(SceneEvent event, const TSceneEventArgs& args) override;

  // ---- undo hooks ----
  std::unique_ptr<TPickAbleObject> WithdrawObject(TPickAbleObject& object) override;
  void ReinsertObject(std::unique_ptr<TPickAbleObject> object) override;
  void RecordAnomaly(std::uint8_t reason) override;
  void AnnounceAvailability(std::uint8_t message) override;
  std::vector<TPickAbleObject*>& HideSlots() override;

  // ---- camera ----
  void CameraRedrawRequested() override { MarkRedraw(rfView); }
  void CameraOptionsChanged() override {
    if (OnOptionsChanged) OnOptionsChanged(*camera_);
  }
  void CameraViewNameReported(TViewName name) override;
  void CameraProjectionReported(bool parallel) override;
  bool CameraVisiblePoints(TV3fArray& points) override { return CollectSnapPoints(points); }

  // ---- redraw ----
  // Sets a redraw flag; the first significant change since the last paint invalidates the view.
  void MarkRedraw(int bit);
  // Asks the view for a repaint unless one is pending or a full paint is due anyway.
  void RequestRedraw();
  std::uint8_t RedrawFlags() const { return redrawFlags_; }
  bool RedrawRequested() const { return redrawRequested_; }
  // After a paint: the flags are consumed.
  void ClearRedrawFlags() {
    redrawFlags_ = 0;
    redrawRequested_ = false;
  }
  bool FullRedrawPending() const { return (redrawFlags_ & 0x0E) != 0; }

  // ---- steps, commands, undo ----
  // Closes the open undo step and frees what the step dropped. Called before every full paint,
  // at the end of every command and tool operation, and before every undo and redo.
  void CommitStep();
  // Rebuilds the regions over changed lines and nodes, inside the open step (so a change and the
  // regions it reshapes undo together). Runs once per change: CommitStep calls it first.
  void RefreshDerived();
  // Says in the status bar that regions could not be triangulated (they show their outlines).
  void TellTriangulationFailures(std::size_t failed);
  bool Undo();
  bool Redo();
  // Loading switches recording off for its duration.
  void SetRecording(bool recording) { recycle_->SetRecording(recording); }

  // ---- document commands ----
  // Empties the document (New, and before opening a file).
  void Clear();
  // Deletes degenerate objects after a load or merge.
  void Purge();
  // The Delete command over the selection list.
  void DeleteSelection();
  // Wherever `old` is held (regions over a line, and every later kind that holds lines), `with`
  // is held in its place, the first where `old` was and the others after it; the holders rebuild
  // at the next regeneration. Weld, auto-weld, break, explode, the boolean tool and bevel hand
  // their replaced lines over through this, so no holder loses its outline. The caller puts
  // `with` into the document first and removes `old` afterwards if it goes.
  void ReplaceEverywhere(TPickAbleObject& old, const std::vector<TPickAbleObject*>& with);
  // Empties the selection; its objects are no longer selected (host message 73).
  void ClearSelection();

  // ---- region commands ("面域", "嵌套面域"; last command 14, one undo step each) ----
  // Over the selection: every selected region triangulates again; the selected closed line-type
  // objects (closed lines, rectangles, circles) make one region each or, `nested`, one region
  // together whose main contour is the one of largest area and whose holes are the others, and
  // the selection is emptied. A failed triangulation, and a selection holding neither closed
  // lines nor regions, are told in the status bar. An empty selection does nothing (the caller
  // lets the user pick a line instead).
  TRegionResult MakeRegions(bool nested);
  // A region from one closed line (the one the user clicked); `nested` adds the closed lines
  // inside it as holes. A line that is not a closed line of the document makes nothing and the
  // status bar says so.
  TRegionResult MakeRegionFromLine(TLineGL& line, bool nested);
  // The shown closed line-type objects other than `contour` that lie in its plane with every node
  // strictly inside it, less those inside another of them (islands in a hole); in collection
  // order.
  TLineList ClosedLinesInside(const TLineGL& contour) const;
  // Appends the positions every visible object offers for snapping; whether `points` is not
  // empty afterwards.
  bool CollectSnapPoints(std::vector<TV3f>& points);

  // ---- settings ----
  static void DefaultOptions();
  // Reads the settings block from a file: missing file, defaults; a short file fills the fields
  // it holds; fields out of range keep their defaults.
  static void LoadOptions(const std::string& fileName);
  // Writes the settings block (atomically); false when the file cannot be written.
  static bool SaveOptions(const std::string& fileName);

  // ---- document flags ----
  bool Modified() const { return modified_; }
  // Host message 77 when the flag changes.
  void SetModified(bool modified);
  bool LinesDirty() const { return linesDirty_; }
  bool SolidsDirty() const { return solidsDirty_; }
  void ClearDirty() { linesDirty_ = solidsDirty_ = false; }
  std::uint8_t LastCommand() const { return lastCommand_; }
  void SetLastCommand(std::uint8_t number) { lastCommand_ = number; }
  std::uint8_t ToolId() const { return toolId_; }
  void SetToolId(std::uint8_t id) { toolId_ = id; }
  // ---- the current tool ----
  void SetToolFactory(TToolFactory factory) { toolFactory_ = std::move(factory); }
  // Frees the current tool and makes the one of the tool id (none for the view tools).
  void RecreateTool();
  TBaseTool* Tool() const { return tool_.get(); }
  // The pointer step every tool starts from: snap at (x, y), then track the current point.
  void DefaultPointerMove(int x, int y);
  // The same with faces as the only snap kind (when that kind is switched on).
  void FaceSnapPointerMove(int x, int y);
  // The nodes and lines drawn within a few pixels of (x, y) on the last full paint, in drawing
  // order (the connect test of the drawing tools).
  std::vector<TPickAbleObject*> NodesAndLinesNear(int x, int y) const;
  // Orthogonal tracking as the main window's switch (F8) sets it; new tools take it over.
  bool Ortho() const { return ortho_; }
  void SetOrtho(bool on) {
    ortho_ = on;
    tracer_->SetOrtho(on);
  }
  std::uint32_t BackgroundList() const { return backgroundList_; }
  void SetBackgroundList(std::uint32_t list) { backgroundList_ = list; }

  // ---- painting (on the view's current OpenGL context) ----
  // The colours a paint uses; the main window copies them from its settings.
  struct TPaintSettings {
    TColourRGB Background{255, 255, 255};
    TColourRGB Ambient{51, 51, 51};
    // Opaque on screen; an image export with a transparent background clears with alpha 0.
    bool TransparentClear = false;
    // The dash pattern of the perspective horizon line.
    std::uint16_t HorizonPattern = 0xCCCC;
    // The axis cue at the origin, drawn with the overlays: the editor's view shows it, image
    // export and rendering to a file leave it out. `CueScale`: device pixels per pixel.
    bool AxisCue = false;
    float CueScale = 1.0f;
  };
  TPaintSettings& PaintSettings() { return paintSettings_; }
  // The display colours of this document's paints (nodes, markers, track lines, previews).
  TSceneDrawSettings& DrawSettings() { return drawSettings_; }
  const TSceneDrawSettings& DrawSettings() const { return drawSettings_; }
  // Clears to the background, sets the camera's matrices and lights, draws the scene (nodes,
  // lines, then the meshes and composites as they exist), captures the frame for fast paints
  // unless `capture` is false (a frame of a wheel or resize burst is not final), and clears the
  // redraw flags. `dpi` is the view's.
  void RenderFull(double dpi, bool capture = true);
  // How many full and fast paints the document has made (a moving rubber band must cost only
  // fast ones).
  std::uint64_t FullPaintCount() const { return fullPaints_; }
  std::uint64_t FastPaintCount() const { return fastPaints_; }
  // The overlays of every paint, over the scene or its captured frame: the selection highlight,
  // the track line, the current tool's feedback, the snap markers.
  void DrawOverlays();
  // Replays the captured frame (or clears to the background when there is none), then the
  // overlays; clears the redraw-requested flag.
  void RenderFast();
  // After a full paint has been shown: rebuilds derived data from the change bits, then lets
  // them go.
  void AfterPaint();
  // Frees the captured frame's display list and the composites' lists (the view's context must
  // be current); they are made again on the next paint.
  void ReleasePaintResources();

  // The property bar's entry: an editable thing (the current tool, the camera) says its options
  // or prompt changed.
  std::function<void(TOptionSource&)> OnOptionsChanged;

  // ---- crash protocol ----
  // Writes the crash's one diagnostic line: tool id, last command, crash site, reason 0.
  void LogCrash();
  // The backup written after a crash could not be saved: a line with reason 7.
  void LogCrashBackupFailure();
  bool Crashed() const { return crash_; }
  TCrashSite CrashSite() const { return crashSite_; }
  // The first unexpected exception: the crash flag, the site, and host message 81. Later calls
  // change nothing.
  void Crash(TCrashSite site);
  // A fault inside a tool's handler that the editor survives: the diagnostic line (reason 0) and
  // host message ToolFault (the window writes the backup and tells the user); the step the tool
  // left open is closed so undo can take back what it did. The caller ends the tool.
  void ToolFault(TCrashSite site);
  // Runs `work`; an exception escaping it goes through Crash(site). Answers whether it ran
  // through.
  bool Guarded(TCrashSite site, const std::function<void()>& work);

 private:
  // Everything that refers to the object lets it go.
  void Leaving(TPickAbleObject& object);
  void AfterHistoryMove(TLastCommand command);
  friend class TCommandScope;
  // Whether an object a line brings in can join: held already, or owned by the document.
  bool CanAttach(const TPickAbleObject& object) const;
  void FreeUnowned();
  // Whether the object is held by the collection of its section.
  bool InDocument(const TPickAbleObject& object);
  // Hidden objects of `holders` hide what they hold once every use of it is hidden (the nodes of
  // hidden lines).
  void HideOrphans(const TGLObjectList& holders);

  // Declaration order is the order of construction; destruction frees the collections first.
  std::unique_ptr<TRunLogSink> log_;
  TDocumentView* viewer_ = nullptr;
  // The undo manager outlives the collections: its removed objects refer to nodes in them.
  std::unique_ptr<TRecycleManager> recycle_;
  std::unique_ptr<TCameraGL> camera_;
  std::unique_ptr<TBaseTracer> tracer_;
  std::unique_ptr<TSelectTable> pickTable_;
  std::unique_ptr<TAssistantCoords> snapping_;
  std::vector<float> depthSave_;
  // (paste tool: with the tools)
  std::unique_ptr<TPointsGl> nodes_;
  std::unique_ptr<TLinesGL> lines_;
  std::unique_ptr<TMeshsGL> meshes_;
  std::unique_ptr<TSolidsGL> solids_;
  std::unique_ptr<TSelectManager> selectManager_;
  // (current tool, snap candidates, work manager: with their parts)
  std::vector<TDocumentListener*> listeners_;
  std::vector<std::unique_ptr<TPickAbleObject>> unowned_;
  THideList hideList_;
  std::vector<TNamedView> viewRecords_;
  std::string note_;
  std::uint32_t backgroundList_ = 0;
  std::uint32_t captureList_ = 0;  // display list name, made once and recompiled
  std::vector<std::uint8_t> captureBuffer_;
  TPaintSettings paintSettings_;
  TSceneDrawSettings drawSettings_;
  bool paintedScene_ = false;
  std::uint64_t fullPaints_ = 0;
  std::uint64_t fastPaints_ = 0;
  std::uint8_t redrawFlags_ = 0;
  bool redrawRequested_ = false;
  bool modified_ = false;
  bool linesDirty_ = false;
  bool solidsDirty_ = false;
  bool crash_ = false;
  TCrashSite crashSite_ = TCrashSite::None;
  std::uint8_t lastCommand_ = 0;
  int commandDepth_ = 0;
  std::uint8_t toolId_ = 0;
  bool ortho_ = false;
  TToolFactory toolFactory_;
  std::unique_ptr<TBaseTool> tool_;
};

}  // namespace tessane
