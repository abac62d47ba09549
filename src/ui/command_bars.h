// The menus and the eight tool bars, laid out with the actions of the action table. The boxes
// (snap box, view-record box, hide box) go on their bars afterwards; the File menu's items that
// are not actions (Save As, Merge, Reset, Close) call the file commands.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "document/settings.h"

class QMainWindow;
class QToolBar;

namespace tessane {

class TFileCommands;
class TWindowActions;

// Bars in band order ("标准", "视图", "预置视图", "创建线", "室内工程", "隐藏", "修改", "网格").
using TToolBars = std::array<QToolBar*, kToolbarCount>;
inline constexpr std::size_t kStandardBar = 0;
inline constexpr std::size_t kViewBar = 1;
inline constexpr std::size_t kPresetViewsBar = 2;
inline constexpr std::size_t kCreateLinesBar = 3;
inline constexpr std::size_t kInteriorBar = 4;
inline constexpr std::size_t kHideBar = 5;
inline constexpr std::size_t kModifyBar = 6;
inline constexpr std::size_t kMeshBar = 7;

// Three rows of bars, so the window is never too narrow for them.
TToolBars BuildToolBars(QMainWindow& window, const TWindowActions& actions);

// `settingsChanged`: a tool bar was switched on or off through the Window menu.
// `showStatistics`: the Tools menu's "统计..." item.
void BuildMenus(QMainWindow& window, const TWindowActions& actions, const TToolBars& bars,
                TFileCommands& files, const std::function<void()>& settingsChanged,
                const std::function<void()>& showStatistics);

}  // namespace tessane
