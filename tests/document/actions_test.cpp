/*
 * Checks the action table and the shortcut-command list against fixed expectations. These cover
 * unique names, captions, codes and tool ids and their counts, what stays enabled during a
 * walk-through, tool classes and cursors, and the enabling rules row by row. They also cover how
 * shortcut codes are looked up, read from the ini section and written back under captions. Index
 * resolves an action name to its position and records a failure when the name is unknown.
 */
#include "document/actions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ini_file.h"

namespace tessane {
namespace {

std::size_t Index(std::string_view name) {
  const auto i = ActionIndex(name);
  EXPECT_TRUE(i.has_value()) << name;
  // Falls back to 0 so that callers still get an index; the expectation above has already failed
  // the test.
  return i.value_or(0);
}

TEST(Actions, TableIsConsistent) {
  const auto actions = Actions();
  std::set<std::string_view> names, captions, codes;
  std::set<std::uint8_t> tools;
  for (const TActionInfo& a : actions) {
    // insert reports a repeat through .second == false, so each duplicate fails with its name
    // printed.
    EXPECT_TRUE(names.insert(a.Name).second) << a.Name;
    // Captions are run.ini keys: each names one action.
    EXPECT_TRUE(captions.insert(a.Caption).second) << a.Caption;
    // Actions with an empty code are skipped, so only the non-empty codes must be distinct.
    if (!a.Code.empty()) {
      EXPECT_TRUE(codes.insert(a.Code).second) << "code " << a.Code;
    }
    // Tool id 0 means no tool. The other ids must be distinct and no greater than kLastToolId.
    if (a.ToolId() != 0) {
      EXPECT_TRUE(tools.insert(a.ToolId()).second) << a.Name;
      EXPECT_LE(a.ToolId(), kLastToolId);
    }
  }
  // These counts pin the table: adding or removing an action, code or tool breaks them, and the
  // numbers here must change with it.
  EXPECT_EQ(actions.size(), 72u);
  EXPECT_EQ(codes.size(), 55u);
  // Every tool id but the none tool has an action.
  EXPECT_EQ(tools.size(), 31u);
  EXPECT_EQ(actions.front().Name, "Aorthogonal");
  EXPECT_EQ(actions.back().Name, "AGroup");

  // Only the selection tool and the walk-through stay enabled during a walk-through.
  std::set<std::string_view> duringWalk;
  // Collected over the whole table, so any action that becomes enabled while walking shows up as a
  // set mismatch.
  for (const TActionInfo& a : actions)
    if (a.EnabledWalking()) duringWalk.insert(a.Name);
  EXPECT_EQ(duringWalk, (std::set<std::string_view>{"ASelection", "AWander"}));
  EXPECT_EQ(actions[Index("AWander")].ToolId(), kToolWalk);
  EXPECT_EQ(ActionOf(TCommandId::Delete).Name, "ADelete");
  EXPECT_EQ(ActionOf(TCommandId::ShowAllHidden).Name, "AHideShow");
  EXPECT_EQ(ActionOf(TCommandId::SplitNode).Caption, "打散");
  EXPECT_EQ(actions[Index("AOpen")].Key, "Ctrl+O");
  EXPECT_EQ(actions[Index("ADelete")].Key, "Del");
  EXPECT_EQ(actions[Index("ASnap")].Key, "F3");
  EXPECT_EQ(ActionOfTool(kToolSelection), Index("ASelection"));
  EXPECT_EQ(ActionByCaption("线"), Index("ADrawLine"));
  EXPECT_FALSE(ActionOfTool(0).has_value());
}

TEST(Actions, ToolClassesAndCursors) {
  EXPECT_EQ(ToolInfo(1).ClassName, "TLineTool");
  EXPECT_EQ(ViewCursorName(ToolInfo(1).Cursor), "draw");
  EXPECT_EQ(ViewCursorName(ToolInfo(kToolOrbit).Cursor), "orbit");
  EXPECT_EQ(ViewCursorName(ToolInfo(kToolLookAround).Cursor), "roll");
  EXPECT_EQ(ViewCursorName(ToolInfo(kToolZoom).Cursor), "areazoom");
  // Pan has no tool class, yet it still counts as a view tool further down.
  EXPECT_EQ(ToolInfo(kToolPan).ClassName, "");
  EXPECT_EQ(ViewCursorName(ToolInfo(27).Cursor), "mirror");
  EXPECT_EQ(ToolInfo(kToolWalk).ClassName, "TWanderTool");
  EXPECT_EQ(ToolInfo(200).ClassName, "");  // out of range: the empty tool
  EXPECT_EQ(ViewCursorName(TViewCursor::Default), "");
  EXPECT_TRUE(IsViewTool(kToolOrbit) && IsViewTool(kToolPan));
  EXPECT_FALSE(IsViewTool(kToolAreaZoom) || IsViewTool(9));
}

// The enabling rules against the state they look at: one row per rule and its edge.
TEST(Actions, EnablingFollowsRulesAndTheWalkThrough) {
  TActionState idle;
  TActionState selected;
  selected.Selected = true;
  TActionState walking = selected;
  walking.Walking = true;
  walking.Modified = walking.CanUndo = walking.CanRedo = true;
  TActionState changed;
  changed.Modified = changed.CanUndo = true;
  TActionState topShown;
  topShown.CurrentView = TCommandId::TopView;
  TActionState linesHeld;
  linesHeld.KindHeld[1] = true;

  // Each case holds a reference to a state, so the state objects declared above must outlive the
  // array.
  struct Case {
    TCommandId command;
    const TActionState& state;
    bool enabled;
  };
  // walking also has Modified, CanUndo and CanRedo set, so its false rows show the walk-through
  // overriding rules that would otherwise enable the action.
  const Case cases[] = {
      {TCommandId::Delete, idle, false},  // nothing selected: nothing to delete
      {TCommandId::Delete, selected, true},
      {TCommandId::Delete, walking, false},
      {TCommandId::Save, idle, false},
      {TCommandId::Save, changed, true},
      {TCommandId::Undo, changed, true},
      {TCommandId::Redo, changed, false},
      {TCommandId::Undo, walking, false},
      {TCommandId::TopView, topShown, false},  // the view shown is not offered again
      {TCommandId::BottomView, topShown, true},
      {TCommandId::TopView, idle, true},
      {TCommandId::HideLines, linesHeld, false},
      {TCommandId::HidePoints, linesHeld, true},
      {TCommandId::HideSolids, linesHeld, true},
      {TCommandId::Open, idle, true},
      {TCommandId::Open, walking, false},
      {TCommandId::Selection, walking, true},
      {TCommandId::DrawLine, idle, true},
      {TCommandId::DrawRect, idle, true},
      {TCommandId::Cut, selected, false},
      {TCommandId::Wander, walking, false},
  };
  // The failure message gives the row's position in cases, computed by pointer difference.
  for (const Case& c : cases)
    EXPECT_EQ(ActionEnabled(ActionOf(c.command), c.state), c.enabled)
        << ActionOf(c.command).Name << " in case " << (&c - cases);
  // Features not built are never enabled, whatever the state.
  for (const TActionInfo& info : Actions())
    if (info.Rule == TEnableRule::NotBuilt) {
      // Both idle and selected are checked, so that a NotBuilt action cannot switch on once
      // something is selected.
      EXPECT_FALSE(ActionEnabled(info, idle)) << info.Name;
      EXPECT_FALSE(ActionEnabled(info, selected)) << info.Name;
    }
  // HideKindOf maps a hide command to its kind index: 2 for meshes, while linesHeld above uses
  // index 1 for lines.
  EXPECT_EQ(HideKindOf(TCommandId::HideMeshes), 2u);
  EXPECT_FALSE(HideKindOf(TCommandId::Delete).has_value());
}

TEST(ShortcutCommands, DefaultsLookUpWithoutRegardToCase) {
  const TShortcutCommands list = TShortcutCommands::Defaults();
  EXPECT_EQ(list.Entries().size(), 55u);
  struct Case {
    const char* text;
    const char* action;  // empty: not a command
  };
  // Lookup trims spaces and ignores case: " ro " finds ARotate and "WA" finds AWander. Empty text
  // and unknown codes such as LL and 1/2 find nothing.
  const Case cases[] = {
      {"L", "ADrawLine"}, {"l", "ADrawLine"},  {" ro ", "ARotate"}, {"wa", "AWander"},
      {"WA", "AWander"},  {"aw", "AWeldAuto"}, {"3d", "ATrans"},    {"x", "AExplord"},
      {"", ""},           {"LL", ""},          {"1/2", ""},
  };
  for (const Case& c : cases) {
    const auto found = list.Find(c.text);
    if (*c.action == '\0')
      EXPECT_FALSE(found.has_value()) << c.text;
    else
      EXPECT_EQ(found, ActionIndex(c.action)) << c.text;
  }
  EXPECT_EQ(list.CodeOf(Index("AWeldAuto")), "AW");
  EXPECT_EQ(list.CodeOf(Index("AUndo")), "");
}

TEST(ShortcutCommands, SectionReplacesDefaultsAndFirstActionKeepsACode) {
  // Of these lines only 线=LI and 撤销=u produce entries. The unknown caption, the line without '=',
  // the code already taken when case is ignored, and the empty value are all dropped.
  TIniFile ini = TIniFile::Parse(
      "[快捷命令]\n"
      "线=LI\n"
      "没有这个动作=Q\n"  // names no action
      "圆\n"              // no '='
      "矩形=li\n"         // code taken already (case ignored)
      "撤销=u\n"
      "移动=\n");
  const TShortcutCommands list = TShortcutCommands::FromIni(ini);
  ASSERT_EQ(list.Entries().size(), 2u);
  EXPECT_EQ(list.Find("li"), Index("ADrawLine"));
  EXPECT_EQ(list.Find("U"), Index("AUndo"));
  EXPECT_FALSE(list.Find("L").has_value());  // defaults are gone
  EXPECT_FALSE(list.Find("Q").has_value());

  // A section with nothing but lines without '=' keeps the defaults.
  EXPECT_EQ(TShortcutCommands::FromIni(TIniFile::Parse("[快捷命令]\n; note\njunk\n")),
            TShortcutCommands::Defaults());
  EXPECT_EQ(TShortcutCommands::FromIni(TIniFile{}), TShortcutCommands::Defaults());
}

TEST(ShortcutCommands, WrittenUnderCaptionsAndReadBack) {
  // Starts empty; the round trip below ends with just the two entries added here.
  TShortcutCommands list;
  EXPECT_TRUE(list.Add("ZZ", Index("ADrawLine")));
  EXPECT_TRUE(list.Add("K", Index("AUndo")));
  // Add rejects a code already used in any case, a code of only spaces, and an index at or past
  // kActionCount.
  EXPECT_FALSE(list.Add("zz", Index("AMove")));
  EXPECT_FALSE(list.Add("  ", Index("AMove")));
  EXPECT_FALSE(list.Add("Q", kActionCount));

  // A stale code of an action that now has none is deleted.
  TIniFile ini = TIniFile::Parse("[快捷命令]\n圆=C\n");
  list.WriteTo(ini);
  EXPECT_EQ(ini.Read(kShortcutSection, "线"), "ZZ");
  EXPECT_EQ(ini.Read(kShortcutSection, "撤销"), "K");
  EXPECT_FALSE(ini.Read(kShortcutSection, "圆").has_value());

  // Parsing the ini's written text again checks that what WriteTo produced reads back as the same
  // two entries.
  const TShortcutCommands back = TShortcutCommands::FromIni(TIniFile::Parse(ini.Text()));
  EXPECT_EQ(back.Find("zz"), Index("ADrawLine"));
  EXPECT_EQ(back.Find("k"), Index("AUndo"));
  EXPECT_EQ(back.Entries().size(), 2u);
}

}  // namespace
}  // namespace tessane
