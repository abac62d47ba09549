// The host contract: how the document, the scene, the tools, the libraries and the file code
// reach the main window without knowing it.
//
// Two process-wide callbacks, installed by the main window before the document root exists and
// cleared when it goes: a request (a code and an argument, answering a flag) and a one-way
// message (a code). Further arguments and results pass through the process-wide HostExchange
// record and HostText. Without installed callbacks every request answers false and messages go
// nowhere (the headless default used by tests and tessane-cli).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "geometry/vector_types.h"
#include "scene/object_base.h"

namespace tessane {

struct TAppOptions;

enum class HostRequest : std::uint8_t {
  ListActions = 0,              // a list: receives every action
  HideList = 1,                 // the hide list's objects; true when not empty
  ViewRecords = 2,              // a slot: receives the view-record list
  PickColour = 8,               // colour picker on a colour; latched; OK pressed
  PickColourReference = 9,      // colour picker on an object reference; latched
  ShowColourBox = 10,           // colour box window, mode 0
  ShowColourBoxReference = 11,  // colour box window, mode 1
  TextureBrowser = 12,          // texture browser for the requesting object
  BlockModelBrowser = 13,       // block-model browser for the requesting object
  ImageExportDialog = 14,       // "导出图像"; the transparency choice for BMP
  LineStyleEditor = 15,         // "线型编辑器" on a dash pattern; latched
  ShortcutCommand = 16,         // runs the shortcut command named by a text
  ShowObject = 17,              // makes an object (and a line's nodes) visible
  VisibilityChanged = 18,       // an object was hidden or shown: the hide list follows
  HideListLeave = 19,           // an object left the document while hidden
  HideListReturn = 20,          // an object returned to the document while hidden
  CollectSnapPoints = 21,       // a point list: the document's snap points
  FindPartner = 23,             // a key: its value among the pairs of HostPairs, into x
  TextureInUse = 24,            // is the texture used by a mesh
  BlockModelInUse = 25,         // is the block model used by a model
  GetCamera = 26,               // a slot: receives the camera
  EyePosition = 27,             // 3 floats: the camera's eye
  FullRedrawPending = 28,       // is a full redraw pending
  TextureAdjustDialog = 29,     // "纹理调色" on a texture
  Compose3DSDialog = 30,        // 3DS composition dialog
  ToolWindowHidden = 31,        // is the non-modal tool window hidden
  GetLines = 32,                // a slot: receives the line collection
  Statistics = 33,              // a list: statistics of meshes by texture, then composites
  AnyTexturedMesh = 34,         // does any mesh use a texture
  CompositeStatistics = 35,     // a list: statistics of composites only
  HasModels = 36,               // does the composite collection hold models
  NoteText = 37,                // a text: receives the project note
  BeginLongOperation = 38,      // a 16-bit slot: progress bar on, cursor saved there
  ProgressPosition = 39,        // a number 0..100
  EndLongOperation = 40,        // the slot of 38: progress bar off, cursor back
  Open3DSDialog = 41,           // open dialog for a 3DS file
  OpenPictureDialog = 42,       // open dialog for a picture
  SaveEmfDialog = 43,           // save dialog for a metafile
  DiagnosticBytes = 44,         // 3 bytes: tool id, last command, crash site
  ExportBlockModelDialog = 46,  // save dialog for a ".lim" file
};

enum class HostMessage : std::uint8_t {
  UndoNone = 7,  // neither undo nor redo
  RedoOnly = 8,
  UndoOnly = 9,
  UndoRedo = 10,
  PerspectiveOn = 11,
  ParallelOn = 12,
  ViewTop = 13,
  ViewBottom = 14,
  ViewLeft = 15,
  ViewRight = 16,
  ViewFront = 17,
  ViewBack = 18,
  ViewNone = 19,
  SelectionTool = 20,  // return to the selection tool
  RedrawDisplay = 23,  // MarkRedraw with rfDisplay
  FullRedrawOff = 25,
  FullRedrawOn = 26,
  NodesOverrideBegin = 33,
  NodesOverrideEnd = 34,
  LinesOverrideBegin = 35,
  LinesOverrideEnd = 36,
  MeshesOverrideBegin = 37,
  MeshesOverrideEnd = 38,
  ClearDialogLatch = 39,
  LeaveColourTools = 40,
  CloseColourBox = 41,
  ColourBoxText = 42,  // text in x
  CursorMove = 43,
  CursorRotate = 44,
  CursorScale = 45,
  CursorDefault = 46,
  CloseTextureBrowser = 47,
  LeaveTextureTool = 48,
  RefreshBrowser = 49,  // byte x
  ResourceToTool = 50,  // resource in x
  OpenPicturesDialog = 51,
  TextureChanged = 52,   // texture in x
  TextureReplaced = 53,  // from x to y
  ReplacePictureDialog = 54,
  SelectTextureInBrowser = 55,
  CloseBlockModelBrowser = 57,
  LeaveModelTool = 58,
  OpenBlockModelsDialog = 59,
  SelectModelInBrowser = 60,
  ReplaceBlockModelDialog = 61,
  ShowResourceName = 62,  // resource in x
  RefreshModelTool = 63,
  PopupPosition = 64,  // x, y out
  ViewOrigin = 65,     // x, y out
  RenderFast = 66,     // not sent: the view calls the document's paints through its paint hook
  RenderFull = 67,     // the same
  ResetInput = 68,
  Collections = 69,      // x, y, z, w = the four collections
  CollectionShown = 70,  // the collection in x was shown or hidden
  WalkBegin = 71,
  WalkEnd = 72,
  SelectionChanged = 73,
  ClearHideList = 74,
  HideListLoaded = 75,
  ViewRecordLoaded = 76,
  ModifiedChanged = 77,
  DialogExtraButton = 78,  // byte x
  ApplyOptions = 79,       // record in x
  PlanTo3DAvailability = 80,
  Crash = 81,
  ProjectNodesShown = 84,
  ProjectLinesShown = 85,
  ProjectMeshesShown = 86,
  ProjectSolidsShown = 87,
  FileDropped = 88,  // file name in HostText
  MarkModified = 89,
  ViewChanged = 90,   // MarkRedraw with rfView
  ToolFault = 91,     // a tool's handler failed: the window writes the backup and says so;
                      // the editor goes on
  TextRejected = 92,  // value-box text that neither the tool nor a shortcut command takes
                      // (the text in HostText): the status bar says so
  Notice = 93,        // a notice for the status bar (the text in HostText)
};

// A window-side object (a browser, a dialog) that the core passes along without looking inside.
struct HostHandle {
  void* Pointer = nullptr;
  friend bool operator==(const HostHandle&, const HostHandle&) = default;
};

// The argument of a request: a number or a typed pointer.
using HostArgument =
    std::variant<std::monostate, std::int32_t, TPickAbleObject*, TbaseColl*, std::string*,
                 std::vector<TPickAbleObject*>*, std::vector<TV3f>*, TColourRGB*, std::int16_t*,
                 std::uint16_t*, std::uint8_t*, TV3f*, HostHandle>;

// One slot of the exchange record: pointer-sized and typed.
using HostSlot = std::variant<std::monostate, std::int32_t, float, TPickAbleObject*, TbaseColl*,
                              TAppOptions*, std::string*, std::vector<std::string>*, HostHandle>;

struct THostExchange {
  HostSlot x, y, z, w;
  void Clear() { x = y = z = w = std::monostate{}; }
};

// The process-wide exchange record, text, and key/value pairs (split-node partners).
THostExchange& HostExchange();
std::string& HostText();
std::vector<std::pair<TPickAbleObject*, TPickAbleObject*>>& HostPairs();

struct THostCallbacks {
  std::function<bool(HostRequest, HostArgument)> Request;
  std::function<void(HostMessage)> Message;
};

// Installs (or, with empty functions, clears) the callbacks for the whole process.
void SetHostCallbacks(THostCallbacks callbacks);
void ClearHostCallbacks();

// Sends a request; false when no callback is installed.
bool RequestHost(HostRequest code, HostArgument argument = {});
// Sends a message; nothing happens when no callback is installed.
void SendHostMessage(HostMessage code);

}  // namespace tessane
