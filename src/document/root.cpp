/*
 * TRootGL builds the node, line, mesh and composite collections together with the camera, tracker,
 * snapping, pick table, selection manager and undo history (recycle_), and takes them down under a
 * crash guard. Scene objects report to it through ObjectAdded, ObjectRemoved, ObjectChanged and
 * Leaving, which mark the document modified, record the change for undo, drop stale pick and snap
 * entries and set linesDirty_ or solidsDirty_. CommitStep closes a step: regions are regenerated
 * when linesDirty_ is set, the history commits and unowned objects are freed. Undo and Redo commit
 * first and then walk the history.
 */
#include "document/root.h"

#include <algorithm>
#include <stdexcept>

#include "document/host_contract.h"
#include "scene/meshes.h"

namespace tessane {

// ---- THideList ----

std::size_t THideList::Count() const {
  // Emptied slots are not counted: after Add a, Add b, Remove a, the slots hold {null, b} and
  // Count is 1.
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const auto* o) { return o != nullptr; }));
}

bool THideList::Contains(const TPickAbleObject* object) const {
  return object != nullptr && std::find(slots_.begin(), slots_.end(), object) != slots_.end();
}

void THideList::Add(TPickAbleObject* object) {
  // Null and duplicates are ignored, so an object occupies at most one slot.
  if (object == nullptr || Contains(object)) return;
  slots_.push_back(object);
}

bool THideList::Remove(const TPickAbleObject* object) {
  if (object == nullptr) return false;
  const auto it = std::find(slots_.begin(), slots_.end(), object);
  if (it == slots_.end()) return false;
  *it = nullptr;
  return true;
}

void THideList::Compact() { std::erase(slots_, nullptr); }

// ---- construction and destruction ----

TRootGL::TRootGL(TDocumentView* viewer, const std::string& optionsFile,
                 std::unique_ptr<TRunLogSink> log)
    : log_(std::move(log)), viewer_(viewer) {
  LoadOptions(optionsFile);
  // Without a sink passed in, the run log goes to a TRunLogFile.
  if (!log_) log_ = std::make_unique<TRunLogFile>();
  nodes_ = std::make_unique<TPointsGl>();
  SetSceneHooks(this);
  camera_ = std::make_unique<TCameraGL>(nullptr, this);
  // The tracker is built over *camera_, and the snapping and selection wiring below take the
  // camera and the pick table, so these must exist first.
  tracer_ = std::make_unique<TBaseTracer>(*camera_, AppOptions());
  tracer_->OnRedraw = [this] { RequestRedraw(); };
  tracer_->OnNotify = [this](TTrackerNotify what) {
    // Tracker notices and queries go to the current tool; with no tool a query answers false.
    if (tool_) tool_->TrackerNotify(what);
  };
  tracer_->OnQuery = [this](TTrackerQuery what, TTrackerAnswer& answer) {
    return tool_ != nullptr && tool_->TrackerQuery(what, answer);
  };
  pickTable_ = std::make_unique<TSelectTable>();
  TSnapWiring wiring;
  wiring.Picks = pickTable_.get();
  wiring.Camera = camera_.get();
  wiring.Options = &AppOptions();
  wiring.RequestRedraw = [this] { RequestRedraw(); };
  wiring.FootSource = [this](bool useToolBase, TV3f& source) {
    // The tracker's active base, or with a transform tool running its stored base position.
    if (tracer_->HasBase() || useToolBase) {
      source = tracer_->Base();
      return true;
    }
    return false;
  };
  wiring.MeshRayTest = [](TPickAbleObject& object, const TRay& ray, TV3f& hit, TV3f& normal) {
    auto* mesh = dynamic_cast<TMeshGL*>(&object);
    if (mesh == nullptr) return false;
    // Far enough for any scene the float coordinates can hold sensibly.
    const TV3f far = ray.Origin + ray.Direction * 1.0e5f;
    return mesh->SegmentHitPoint(ray.Origin, far, hit, normal);
  };
  snapping_ = std::make_unique<TAssistantCoords>(std::move(wiring));
  lines_ = std::make_unique<TLinesGL>();
  meshes_ = std::make_unique<TMeshsGL>();
  solids_ = std::make_unique<TSolidsGL>();
  TSelectWiring selection;
  selection.Scene = this;
  selection.Picks = pickTable_.get();
  selection.Camera = camera_.get();
  selection.RequestRedraw = [this] { RequestRedraw(); };
  selection.SelectionChanged = [] { SendHostMessage(HostMessage::SelectionChanged); };
  // The selection manager writes lastCommand_ directly; the diagnostic codes read it.
  selection.SetLastCommand = [this](std::uint8_t number) { lastCommand_ = number; };
  selectManager_ = std::make_unique<TSelectManager>(std::move(selection));
  recycle_ = std::make_unique<TRecycleManager>(*this);
  redrawFlags_ = 0;
}

TRootGL::~TRootGL() {
  ClearHostCallbacks();
  // The global hooks are cleared only when they still point to this document.
  if (SceneHooks() == this) SetSceneHooks(nullptr);
  // Teardown runs inside Guarded, so an exception is recorded as a crash at the Shutdown site
  // instead of leaving the destructor. The tool goes first and the history last; the collections
  // go from composites down to nodes, the reverse of their construction.
  Guarded(TCrashSite::Shutdown, [this] {
    tool_.reset();
    selectManager_.reset();
    hideList_.Clear();
    unowned_.clear();
    solids_.reset();
    meshes_.reset();
    lines_.reset();
    nodes_.reset();
    snapping_.reset();
    pickTable_.reset();
    tracer_.reset();
    camera_.reset();
    recycle_.reset();
  });
}

void TRootGL::AddListener(TDocumentListener* listener) {
  // Null and duplicate listeners are ignored; RemoveListener erases every entry equal to the
  // pointer.
  if (listener != nullptr &&
      std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TRootGL::RemoveListener(TDocumentListener* listener) { std::erase(listeners_, listener); }

TbaseColl* TRootGL::CollectionOf(TSceneSection section) {
  // TSceneSection::None gives null, so InDocument answers false for such objects.
  switch (section) {
    case TSceneSection::Nodes:
      return nodes_.get();
    case TSceneSection::Lines:
      return lines_.get();
    case TSceneSection::Meshes:
      return meshes_.get();
    case TSceneSection::Composites:
      return solids_.get();
    case TSceneSection::None:
      break;
  }
  return nullptr;
}

// True only when the collection of the object's own section holds it; an object kept by the
// history or in unowned_ is not in the document.
bool TRootGL::InDocument(const TPickAbleObject& object) {
  const TbaseColl* coll = CollectionOf(object.Section());
  return coll != nullptr && coll->Holds(object);
}

// ---- flags ----

void TRootGL::SetModified(bool modified) {
  if (modified == modified_) return;
  modified_ = modified;
  SendHostMessage(HostMessage::ModifiedChanged);
}

void TRootGL::MarkRedraw(int bit) {
  // redrawFlags_ has 8 bits; other bit numbers are ignored.
  if (bit < 0 || bit > 7) return;
  // The view is invalidated only by the first bit above bit 0: with flags 0x01, marking bit 2
  // invalidates and leaves 0x05; marking bit 3 afterwards only adds its bit.
  if (bit != 0 && (redrawFlags_ & ~1u) == 0 && viewer_ != nullptr) viewer_->InvalidateView();
  redrawFlags_ = static_cast<std::uint8_t>(redrawFlags_ | (1u << bit));
  if (bit != 0) redrawRequested_ = false;
}

void TRootGL::RequestRedraw() {
  // Repaints at most once, and not while any bit above 0 is pending; MarkRedraw with such a bit
  // clears redrawRequested_, so once those bits are cleared a later request repaints again.
  if ((redrawFlags_ & ~1u) != 0 || redrawRequested_) return;
  if (viewer_ != nullptr) viewer_->RepaintView();
  redrawRequested_ = true;
}

// ---- crash protocol ----

void TRootGL::Crash(TCrashSite site) {
  // Only the first crash is kept; later calls leave its site in place.
  if (crash_) return;
  crash_ = true;
  crashSite_ = site;
  SendHostMessage(HostMessage::Crash);
}

void TRootGL::LogCrash() {
  log_->WriteDiagnostic(DiagnosticCode(toolId_, lastCommand_, std::uint8_t(crashSite_), 0));
}

void TRootGL::LogCrashBackupFailure() {
  // The same code as LogCrash with reason 7 in the last field.
  log_->WriteDiagnostic(DiagnosticCode(toolId_, lastCommand_, std::uint8_t(crashSite_), 7));
}

void TRootGL::ToolFault(TCrashSite site) {
  log_->WriteDiagnostic(DiagnosticCode(toolId_, lastCommand_, std::uint8_t(site), 0));
  SendHostMessage(HostMessage::ToolFault);
  // A tool fault is logged with its own site but does not set crash_; the open step is then
  // closed, and a failure there becomes a crash at CloseStep.
  Guarded(TCrashSite::CloseStep, [this] { CommitStep(); });
}

bool TRootGL::Guarded(TCrashSite site, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (...) {
    Crash(site);
    return false;
  }
}

// ---- notification hub ----

void TRootGL::Leaving(TPickAbleObject& object) {
  selectManager_->ObjectLeaving(object);
  // Nothing that left is offered by picking or snapping again.
  pickTable_->Drop(object);
  snapping_->Drop(object);
  // Indexed by position with size read on each pass, so a listener added during a call is still
  // reached.
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->ObjectLeaving(object);
  // Only hidden hideable objects can be in the hide list; recycle_ is told before the slot is
  // emptied, as in VisibilityChanged.
  if (object.Hideable() && !object.IsVisible() && hideList_.Contains(&object)) {
    recycle_->KeepHideSlots();
    hideList_.Remove(&object);
    RequestHost(HostRequest::HideListLeave, &object);
  }
}

bool TRootGL::CanAttach(const TPickAbleObject& object) const {
  // An object may attach when its own section's collection owns it, when the history holds it as
  // removed, or when it sits in unowned_; const_cast is needed because CollectionOf is not const.
  if (object.OwnerCollection() != nullptr &&
      object.OwnerCollection() == const_cast<TRootGL*>(this)->CollectionOf(object.Section()))
    return true;
  if (recycle_->OwnsRemoved(object)) return true;
  return std::any_of(unowned_.begin(), unowned_.end(),
                     [&](const auto& p) { return p.get() == &object; });
}

void TRootGL::ObjectAdded(TPickAbleObject& object) {
  // An object brings in what it holds (a line its new nodes): refuse before anything is
  // recorded when one of them cannot come.
  ForEachHeld(object, [this](TPickAbleObject& held) {
    // The first pass only checks, so a refused object throws std::logic_error before the modified
    // flag or the history record change.
    if (!CanAttach(held)) throw std::logic_error("an object holds one of unknown ownership");
  });
  SetModified(true);
  recycle_->Record(object, TRecordType::Added);
  ForEachHeld(object, [this](TPickAbleObject& held) {
    TbaseColl* coll = CollectionOf(held.Section());
    // Held objects already in their collection are left as they are; the others join through their
    // holder.
    if (coll != nullptr && !coll->Holds(held)) held.JoinByHolder(*coll);
  });
  MarkRedraw(rfScene);
}

void TRootGL::ObjectRemoved(TPickAbleObject& object) {
  SetModified(true);
  Leaving(object);
  // Derived regions are rebuilt at the next CommitStep.
  if (object.ReachesDerivedData(true)) linesDirty_ = true;
  // What still holds the object lets it go (a node its lines, a line its meshes).
  if (object.RefCount > 0) object.ReleaseFromHolders(*this);
  // A grouped object leaves its groups, and the composites are marked for rebuilding.
  if (object.IsGrouped()) {
    solidsDirty_ = true;
    solids_->RemoveFromGroups(object);
  }
  // Recorded after the holders and groups have let it go.
  recycle_->Record(object, TRecordType::Removed);
  MarkRedraw(rfScene);
}

void TRootGL::ObjectReleased(std::unique_ptr<TPickAbleObject> object) {
  std::unique_ptr<TPickAbleObject> left = recycle_->TakeReleased(std::move(object));
  // What the history does not take stays in unowned_ until the next CommitStep frees it;
  // ClaimDetached looks in the history first and then here.
  if (left) unowned_.push_back(std::move(left));
}

std::unique_ptr<TPickAbleObject> TRootGL::ClaimDetached(TPickAbleObject& object) {
  if (std::unique_ptr<TPickAbleObject> claimed = recycle_->Claim(object)) return claimed;
  for (auto it = unowned_.begin(); it != unowned_.end(); ++it)
    if (it->get() == &object) {
      std::unique_ptr<TPickAbleObject> claimed = std::move(*it);
      unowned_.erase(it);
      return claimed;
    }
  return nullptr;
}

void TRootGL::ObjectChanged(TPickAbleObject& object) {
  SetModified(true);
  // A changed object is not where the pick buffer and the snap candidates saw it.
  pickTable_->Drop(object);
  snapping_->Drop(object);
  // Only a change that is exactly cfName takes this path: it redraws attributes and is neither
  // recorded for undo nor dirties derived data. cfName together with cfGeometry goes the full
  // path.
  if (object.ChangeFlags == cfName) {
    MarkRedraw(rfAttribute);
    return;
  }
  if (object.ReachesDerivedData(false)) linesDirty_ = true;
  recycle_->Record(object, TRecordType::Changed);
  // Other flags are recorded but cause no redraw.
  if (object.ChangeFlags & (cfGeometry | cfAttribute)) {
    if (object.IsGrouped()) solidsDirty_ = true;
    MarkRedraw(rfScene);
  }
}

void TRootGL::EditableChanged(TEditAbleObject& object) {
  if (OnOptionsChanged) OnOptionsChanged(object);
}

bool TRootGL::SendSceneEvent(SceneEvent event, const TSceneEventArgs& args) {
  switch (event) {
    case SceneEvent::PickColour:
      return RequestHost(HostRequest::PickColour, args.colour);
    case SceneEvent::EditLineStyle:
      return RequestHost(HostRequest::LineStyleEditor, args.pattern);
    case SceneEvent::VisibilityChanged: {
      TPickAbleObject* o = args.object;
      // Grouped objects never enter the hide list; the event answers false for them and for null.
      if (o == nullptr || o->IsGrouped()) return false;
      recycle_->KeepHideSlots();
      if (o->IsVisible())
        hideList_.Remove(o);
      else
        hideList_.Add(o);
      SetModified(true);
      RequestHost(HostRequest::VisibilityChanged, o);
      return true;
    }
    case SceneEvent::CollectionShown:
      // The collection is placed in the exchange before the message so the host can read it.
      HostExchange().x = args.collection;
      SendHostMessage(HostMessage::CollectionShown);
      MarkRedraw(rfDisplay);
      return true;
  }
  return false;
}

// ---- undo hooks ----

std::unique_ptr<TPickAbleObject> TRootGL::WithdrawObject(TPickAbleObject& object) {
  TbaseColl* coll = CollectionOf(object.Section());
  // Withdrawal is silent for the history: nothing is recorded and the modified flag stays, but the
  // object still leaves selection, picking and snapping.
  if (coll == nullptr || !coll->Holds(object)) return nullptr;
  Leaving(object);
  return coll->RemoveSilent(object);
}

void TRootGL::ReinsertObject(std::unique_ptr<TPickAbleObject> object) {
  if (!object) return;
  TPickAbleObject* raw = object.get();
  TbaseColl* coll = CollectionOf(raw->Section());
  // An object with no section collection is kept in unowned_.
  if (coll == nullptr) {
    unowned_.push_back(std::move(object));
    return;
  }
  coll->AddSilent(std::move(object));
  // A hidden, ungrouped object returns to the hide list and the host is told.
  if (raw->Hideable() && !raw->IsVisible() && !raw->IsGrouped()) {
    hideList_.Add(raw);
    RequestHost(HostRequest::HideListReturn, raw);
  }
}

void TRootGL::RecordAnomaly(std::uint8_t reason) {
  // Reason 0 sets the site to DiscardStep before logging; other reasons log the current
  // crashSite_.
  if (reason == 0) crashSite_ = TCrashSite::DiscardStep;
  if (log_)
    log_->WriteDiagnostic(
        DiagnosticCode(toolId_, lastCommand_, static_cast<std::uint8_t>(crashSite_), reason));
}

// Answers the live slot vector, nulls included, so the caller can change it in place.
std::vector<TPickAbleObject*>& TRootGL::HideSlots() { return hideList_.Slots(); }

void TRootGL::AnnounceAvailability(std::uint8_t message) {
  // The number is passed to the host as a HostMessage without any check.
  SendHostMessage(static_cast<HostMessage>(message));
}

void TRootGL::CameraViewNameReported(TViewName name) {
  SendHostMessage(static_cast<HostMessage>(name));
}

void TRootGL::CameraProjectionReported(bool parallel) {
  SendHostMessage(parallel ? HostMessage::ParallelOn : HostMessage::PerspectiveOn);
}

// ---- steps and history ----

void TRootGL::FreeUnowned() { unowned_.clear(); }

void TRootGL::RefreshDerived() {
  if (!linesDirty_) return;
  const TRegenerateResult result = meshes_->Regenerate();
  // After the pass: the regions it rebuilt mark themselves changed, which is its own doing.
  linesDirty_ = false;
  // A regeneration that touched grouped objects makes the composites rebuild as well.
  if (result.GroupedChanged) solidsDirty_ = true;
  TellTriangulationFailures(result.Failed);
}

void TRootGL::TellTriangulationFailures(std::size_t failed) {
  if (failed == 0) return;
  // One failure gives the single message; 3 gives the message with the count 3.
  HostText() = failed == 1 ? std::string("面域无法三角剖分, 只显示其轮廓")
                           : "有 " + std::to_string(failed) + " 个面域无法三角剖分, 只显示其轮廓";
  SendHostMessage(HostMessage::Notice);
}

void TRootGL::CommitStep() {
  // Regeneration comes before the history commits, so the changes it records fall into the step
  // being closed; unowned objects are freed only after the history has taken what it keeps.
  RefreshDerived();
  recycle_->CommitStep();
  FreeUnowned();
  // Screen-space snap and tracker data are refreshed only when the camera changed during the step;
  // the change kind is cleared at the end.
  if (camera_->ChangeKind() != TCameraChange::None) {
    snapping_->RefreshScreen();
    tracer_->RefreshScreen();
  }
  if (tool_) tool_->BeforeFullPaint();
  camera_->ClearChangeKind();
}

void TRootGL::AfterHistoryMove(TLastCommand command) {
  lastCommand_ = static_cast<std::uint8_t>(command);
  // Listeners are called on a copy, so one may add or remove listeners during the call.
  for (TDocumentListener* l : std::vector<TDocumentListener*>(listeners_)) l->HistoryMoved();
  snapping_->Forget();
  selectManager_->Forget();
  // The step brought the regions back with their lines: nothing to rebuild for it.
  linesDirty_ = false;
  solidsDirty_ = true;
  // What the step brought back may be inside groups with copies: their lists compile again.
  solids_->UpdateGroups(true);
  MarkRedraw(rfScene);
  SetModified(true);
}

bool TRootGL::Undo() {
  // The open step is closed first, so the walk moves over whole steps.
  CommitStep();
  // The selection is emptied afterwards anyway; emptied first, departures need not search it.
  if (recycle_->CanUndo()) selectManager_->Forget();
  bool walked = false;
  // A throwing walk is recorded as a crash at the Undo site and answers false without
  // AfterHistoryMove.
  if (!Guarded(TCrashSite::Undo, [&] { walked = recycle_->Undo(); })) return false;
  if (walked) AfterHistoryMove(TLastCommand::Undo);
  return walked;
}

bool TRootGL::Redo() {
  CommitStep();
  // The selection is emptied afterwards anyway; emptied first, departures need not search it.
  if (recycle_->CanRedo()) selectManager_->Forget();
  bool walked = false;
  // As in Undo, a throwing walk becomes a crash at the Redo site.
  if (!Guarded(TCrashSite::Redo, [&] { walked = recycle_->Redo(); })) return false;
  if (walked) AfterHistoryMove(TLastCommand::Redo);
  return walked;
}

// ---- document commands ----

void TRootGL::Clear() {
  SendHostMessage(HostMessage::ClearHideList);
  hideList_.Clear();
  selectManager_->Forget();
  for (TDocumentListener* l : std::vector<TDocumentListener*>(listeners_)) l->DocumentCleared();
  pickTable_->Clear();
  snapping_->Forget();
  // (the paste tool's clipboard is emptied with its part)
  recycle_->Clear();
  solids_->Clear();
  meshes_->Clear();
  lines_->Clear();
  nodes_->Clear();
  unowned_.clear();
  viewRecords_.clear();
  note_.clear();
  // (the resource libraries are emptied with their part; the view deletes the display list)
  backgroundList_ = 0;
  redrawRequested_ = false;
  linesDirty_ = solidsDirty_ = false;
  // A cleared document counts as unmodified.
  SetModified(false);
}

void TRootGL::Purge() {
  // Containers first: what they drop may leave the objects they held degenerate.
  for (TSceneSection section : {TSceneSection::Lines, TSceneSection::Meshes,
                                TSceneSection::Composites, TSceneSection::Nodes}) {
    // Every section in the list has a collection, so the dereference never meets null.
    TbaseColl& coll = *CollectionOf(section);
    coll.ForEachBackward([&](TPickAbleObject& o) {
      if (o.IsDegenerate())
        coll.RemoveObject(o);
      else
        o.Repair();
    });
  }
  FreeUnowned();
}

void TRootGL::ReplaceEverywhere(TPickAbleObject& old, const std::vector<TPickAbleObject*>& with) {
  // An object nothing holds has no holders to hand over to, and linesDirty_ is not set.
  if (old.RefCount == 0) return;
  old.HandOverToHolders(*this, with);
  // The holders changed, so derived regions rebuild at the next commit.
  linesDirty_ = true;
}

void TRootGL::DeleteSelection() {
  TCommandScope command(*this, TLastCommand::Delete);
  // (the texture and model tools take the Delete command for their resources, with the tools)
  // Work on a copy: what leaves the document would otherwise be searched for in the list one by
  // one. Objects that stay are kept in their order.
  const TGLObjectList selected = selectManager_->TakeList();
  const TSelectedObjects selectedObjects(selected);
  // Walks from the last selected object to the first.
  for (std::size_t i = selected.size(); i-- > 0;) {
    TPickAbleObject& o = *selected[i];
    // An earlier cascade may have taken the object out already.
    if ((o.SelMode & smWhole) == 0 || !InDocument(o)) continue;
    // Leaving its selected holders may already take the object out, hence the second InDocument
    // check.
    o.LeaveSelectedHolders(selectedObjects);
    if (InDocument(o)) CollectionOf(o.Section())->RemoveObject(o);
  }
  TGLObjectList remaining;
  TGLObjectList remainingLines;
  // Survivors keep their selection order; only the lines among them go to the orphan rule.
  for (TPickAbleObject* o : selected) {
    if (!InDocument(*o)) continue;
    remaining.push_back(o);
    if (o->Section() == TSceneSection::Lines) remainingLines.push_back(o);
  }
  // The orphan-node rule over the line section.
  HideOrphans(remainingLines);
  // The selection is replaced by the survivors and the change is announced once.
  selectManager_->Selection().assign(remaining.begin(), remaining.end());
  selectManager_->SelectionChanged();
  MarkRedraw(rfScene);
}

// Each hidden holder in the list counts one for every object it holds, in Tag; an object whose
// count reaches its RefCount is hidden. A node held by two lines, both hidden and in the list,
// reaches Tag 2 with RefCount 2 and is hidden. Tags must start at 0.
void TRootGL::HideOrphans(const TGLObjectList& holders) {
  std::vector<TPickAbleObject*> met;
  for (TPickAbleObject* holder : holders) {
    if (holder->IsVisible()) continue;
    ForEachHeld(*holder, [&](TPickAbleObject& held) {
      if (held.Tag == 0) met.push_back(&held);
      ++held.Tag;
      if (held.Tag >= static_cast<std::int32_t>(held.RefCount)) held.SetVisible(false);
    });
  }
  // Every Tag that was raised is reset to 0.
  for (TPickAbleObject* held : met) held->Tag = 0;
}

bool TRootGL::CollectSnapPoints(std::vector<TV3f>& points) {
  // Only objects with the two low StateBits clear take part.
  auto offered = [](const TPickAbleObject& o) { return (o.StateBits & 0x03) == 0; };
  std::vector<TV3f> scratch;
  TSnapOffer offer(scratch);
  // Objects offer their points or mark the nodes they hold, so a node joins once however many
  // objects hold it, in node order.
  for (TSceneSection section : {TSceneSection::Composites, TSceneSection::Meshes,
                                TSceneSection::Lines, TSceneSection::Nodes}) {
    TbaseColl& coll = *CollectionOf(section);
    // Collections that are not shown offer nothing, nor do their objects mark nodes.
    if (!coll.Shown()) continue;
    coll.ForEach([&](TPickAbleObject& o) {
      if (offered(o)) o.OfferSnapPoints(offer);
    });
  }
  nodes_->ForEach([&](TPickAbleObject& o) {
    TV3f position;
    // Nodes that were marked, through Tag, join in node order, each once; every node's Tag is
    // reset.
    if (o.Tag != 0 && o.GetCenter(position)) scratch.push_back(position);
    o.Tag = 0;
  });
  points.insert(points.end(), scratch.begin(), scratch.end());
  // Also true when points held entries before the call.
  return !points.empty();
}

void TRootGL::RecreateTool() {
  tool_.reset();
  // Without a factory no tool exists; the tracker hooks check tool_ for that.
  if (toolFactory_) tool_ = toolFactory_(*this, toolId_);
}

namespace {
// The snapped candidate as the tracker takes it; the candidate lives until the next search.
std::optional<TSnapResult> ResultOf(const TSnapAbleCoord* c) {
  if (c == nullptr) return std::nullopt;
  TSnapResult r;
  r.Kind = static_cast<std::uint8_t>(c->SnapKind());
  r.Point = c->Point();
  // Only candidates on a triangle carry a normal.
  if (const auto* face = dynamic_cast<const TSnapOnTriangle*>(c)) r.Normal = face->Normal;
  return r;
}
}  // namespace

void TRootGL::DefaultPointerMove(int x, int y) {
  const std::optional<TSnapResult> snap = ResultOf(snapping_->FindSnap(x, y));
  // The result is copied out of the candidate, which lives only until the next search.
  tracer_->ApplySnap(snap ? &*snap : nullptr, x, y);
}

void TRootGL::FaceSnapPointerMove(int x, int y) {
  const std::optional<TSnapResult> snap = ResultOf(snapping_->SnapFacesOnly(x, y));
  tracer_->ApplyFaceSnap(snap ? &*snap : nullptr, x, y);
}

std::vector<TPickAbleObject*> TRootGL::NodesAndLinesNear(int x, int y) const {
  TGLObjectList near;
  // Only nodes and plain lines among the picked objects are answered.
  pickTable_->ObjectsInSquare(x, y, 7, near);
  std::vector<TPickAbleObject*> out;
  for (TPickAbleObject* o : near)
    if (o->Kind == okNode || IsPlainLineKind(o->Kind)) out.push_back(o);
  return out;
}

}  // namespace tessane
