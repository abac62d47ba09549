// The property bar's model against a small editable object: the controls it describes, edits
// travelling back (a lockable field locks with a typed value and toggles with an empty text),
// refused texts, and refreshes that keep the controls whose caption and tag did not change.
#include "tools/option_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessane {
namespace {

// Publishes a count, a lockable distance, a method list, a connect switch, and (when `extra`)
// a fifth option whose caption differs.
class FakeTool : public TOptionSource {
 public:
  int OptionCount() const override { return extra ? 6 : 5; }
  void GetOption(int index, TOptionItem& item) override {
    switch (index) {
      case 1:
        item = TOptionItem(TOptionKind::Int, "数量", count);
        break;
      case 2:
        item = TOptionItem(TOptionKind::LockedLength, "距离", &distance);
        break;
      case 3:
        item = TOptionItem(TOptionKind::List, "方法", TListIndex{method});
        break;
      case 4:
        item = TOptionItem(TOptionKind::Switch, "连接", connect);
        break;
      case 5:
        item = TOptionItem(TOptionKind::PromptInt, "点数", count);  // prompt only: no control
        break;
      case 6:
        item = TOptionItem(TOptionKind::Int, "步长", 50);
        break;
      default:
        item = TOptionItem();
    }
  }
  void SetOption(int index, const TOptionItem& item) override {
    ++sets;
    if (index == 1 && item.Kind == TOptionKind::Int) count = std::get<std::int32_t>(item.Value);
    if (index == 2 && item.Kind == TOptionKind::LockedLength) {
      if (const auto* p = std::get_if<TLockedFloat*>(&item.Value))
        distance = **p;
      else
        distance.Lock = !distance.Lock;  // an empty text toggles the lock
    }
    if (index == 3 && item.Kind == TOptionKind::List) {
      const int n = std::get<TListIndex>(item.Value).Number;
      if (n >= 1 && n <= 2) method = n;
    }
    if (index == 4 && item.Kind == TOptionKind::Switch) connect = std::get<bool>(item.Value);
  }
  std::string GetOptionItems(int index) const override {
    return index == 3 ? std::string("折线") + '\0' + "线 段|2" : std::string();
  }
  std::string GetPrompt() const override { return "第一点"; }

  std::int32_t count = 3;
  TLockedFloat distance{false, 1.5f};
  std::int32_t method = 1;
  bool connect = false;
  bool extra = false;
  int sets = 0;
};

struct RecordingView : TOptionBarView {
  void ShowControls(const std::vector<TOptionControl>& c, const std::vector<bool>& r) override {
    controls = c;
    reused = r;
    ++calls;
  }
  void ShowPrompt(const std::string& p) override { prompt = p; }
  std::vector<TOptionControl> controls;
  std::vector<bool> reused;
  std::string prompt;
  int calls = 0;
};

class OptionBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTimerFactory([this] {
      auto timer = std::make_unique<TManualTimer>();
      timers.push_back(timer.get());
      return timer;
    });
    bar = std::make_unique<TOptionBar>(&view);
  }
  void TearDown() override {
    bar.reset();
    SetTimerFactory(nullptr);
  }
  TManualTimer& Timer() { return *timers.front(); }

  std::vector<TManualTimer*> timers;
  RecordingView view;
  std::unique_ptr<TOptionBar> bar;
  FakeTool tool;
};

TEST_F(OptionBarTest, DescribesOneControlPerShownOptionAndThePrompt) {
  bar->ShowObject(&tool);
  ASSERT_EQ(view.controls.size(), 4u);  // the prompt-only option has no control
  EXPECT_EQ(view.prompt, "第一点");
  const auto& c = view.controls;
  EXPECT_EQ(c[0].Caption, "数量");
  EXPECT_EQ(c[0].Text, "3");
  EXPECT_EQ(c[0].Tag(), 1 * 65536 + 1);
  EXPECT_TRUE(c[1].HasLock);
  EXPECT_FALSE(c[1].Locked);
  EXPECT_EQ(c[1].Text, "1500");
  EXPECT_EQ(c[2].Items, (std::vector<std::string>{"折线", "线 段|2"}));
  EXPECT_EQ(c[2].Selected, 0);
  EXPECT_EQ(c[3].Text, "否");

  // Showing the same object again builds nothing; showing none empties the bar.
  const int calls = view.calls;
  bar->ShowObject(&tool);
  EXPECT_EQ(view.calls, calls);
  bar->ShowObject(nullptr);
  EXPECT_TRUE(view.controls.empty());
  EXPECT_EQ(view.prompt, "");
}

TEST_F(OptionBarTest, EditsReachTheObjectAndTheControlShowsWhatItKept) {
  bar->ShowObject(&tool);
  // A lockable length: an empty text toggles the lock, a number locks it with that value in metres.
  EXPECT_TRUE(bar->ToggleLock(1));
  EXPECT_TRUE(tool.distance.Lock);
  EXPECT_TRUE(view.controls[1].Locked);
  EXPECT_TRUE(bar->ToggleLock(1));
  EXPECT_FALSE(tool.distance.Lock);
  EXPECT_TRUE(bar->ApplyText(1, "250"));
  EXPECT_TRUE(tool.distance.Lock);
  EXPECT_FLOAT_EQ(tool.distance.Value, 0.25f);
  EXPECT_EQ(view.controls[1].Text, "250");

  EXPECT_TRUE(bar->ApplyText(0, "8"));
  EXPECT_EQ(tool.count, 8);
  EXPECT_TRUE(bar->ApplyChoice(2, 1));
  EXPECT_EQ(tool.method, 2);
  EXPECT_EQ(view.controls[2].Selected, 1);
  EXPECT_TRUE(bar->ToggleSwitch(3));
  EXPECT_TRUE(tool.connect);
  EXPECT_EQ(view.controls[3].Text, "是");

  // Texts the kind does not accept, and choices out of range, never reach the object.
  const int sets = tool.sets;
  EXPECT_FALSE(bar->ApplyText(0, "2.5x"));
  EXPECT_FALSE(bar->ApplyText(1, "abc"));
  EXPECT_FALSE(bar->ApplyChoice(2, 5));
  EXPECT_FALSE(bar->ApplyText(9, "1"));
  EXPECT_EQ(tool.sets, sets);
  EXPECT_EQ(tool.count, 8);
  EXPECT_EQ(view.controls[0].Text, "8");
}

TEST_F(OptionBarTest, ManyChangesMakeOneRefreshThatKeepsUnchangedControls) {
  bar->ShowObject(&tool);
  const int calls = view.calls;
  tool.count = 7;
  tool.RefreshFlags = 1;
  bar->NotifyChanged(tool);
  bar->NotifyChanged(tool);
  FakeTool other;
  bar->NotifyChanged(other);  // not the object shown: ignored
  EXPECT_EQ(view.calls, calls);
  EXPECT_EQ(Timer().Advance(TOptionBar::kRefreshMs), 1);
  EXPECT_EQ(view.calls, calls + 1);
  EXPECT_EQ(view.controls[0].Text, "7");
  EXPECT_EQ(view.reused, std::vector<bool>(4, true));
  EXPECT_EQ(tool.RefreshFlags, 0);
  EXPECT_FALSE(bar->RefreshPending());

  // A new option appears: the controls before it are kept, the new one is made.
  tool.extra = true;
  tool.RefreshFlags = 1;
  bar->NotifyChanged(tool);
  Timer().Advance(TOptionBar::kRefreshMs);
  ASSERT_EQ(view.controls.size(), 5u);
  EXPECT_EQ(view.controls[4].Caption, "步长");
  EXPECT_EQ(view.reused, (std::vector<bool>{true, true, true, true, false}));

  // Another object with the same options is a new object: everything is built again.
  bar->ShowObject(&other);
  EXPECT_EQ(view.reused, std::vector<bool>(4, false));
}

}  // namespace
}  // namespace tessane
