// The command scope: what every command and every tool operation that changes the document runs
// inside. Opening it closes the undo step left open before (so the command never shares a step
// with what came earlier) and stores the command's number for the diagnostics; closing it, on
// every exit path including an exception, closes the command's own undo step. A tool operation
// (numbers 46, 47 and 49) puts the previous number back when it ends normally; a menu command
// leaves its number as the last command, and so does a scope left by an exception, so the fault's
// diagnostic line names the command under way. Scopes nest: only the outermost one closes steps, so
// a tool operation that runs a command keeps one undo step.
#pragma once

#include <cstdint>

namespace tessane {

class TRootGL;

// Last-command numbers: the byte that names the command under way in the diagnostic code of
// "Run.Log" (0 while a tool is merely selected).
enum class TLastCommand : std::uint8_t {
  None = 0,
  Open = 1,
  Save = 2,  // also set while a crash save runs
  ImportDxf = 3,
  ExportObj = 4,
  ExportImage = 5,
  SaveBlockModel = 6,
  Merge = 7,
  New = 8,
  Undo = 9,
  Redo = 10,
  Cut = 11,
  Copy = 12,
  Delete = 13,
  Region = 14,
  Break = 15,
  SplitNode = 16,
  Coplanar = 17,
  FirstNode = 18,
  ReverseLine = 19,
  WeldSelection = 20,
  AutoWeld = 21,
  Smooth = 22,
  Explode = 23,
  Legend = 24,
  PlanTo3D = 25,
  HideSelected = 26,
  HideRest = 27,
  ShowAllHidden = 28,
  ShowOneHidden = 29,
  ExportDxf = 30,
  Group = 31,
  PickFirst = 46,      // a selecting tool picks its objects before its own handler runs
  ToolOperation = 47,  // a tool completes an operation (a click that draws, a selection)
  ReplaceLibraryFile = 48,
  ToolStep = 49,  // a boolean step of a drawing tool; composing a block model; a slider
};

class TCommandScope {
 public:
  TCommandScope(TRootGL& root, TLastCommand command);
  ~TCommandScope();
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;

 private:
  TRootGL& root_;
  std::uint8_t saved_;
  bool outermost_;
  bool restore_;
  int exceptions_;  // exceptions in flight when the scope opened
};

}  // namespace tessane
