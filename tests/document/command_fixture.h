// A document for the editing commands: selection as the user leaves it (objects marked wholly
// selected, in the list's section order), the status-bar notices and the progress positions the
// commands send.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "document/command_step.h"
#include "document_fixture.h"
#include "input/selection_marks.h"

namespace tessane {

class CommandFixture : public DocumentFixture {
 protected:
  CommandFixture() {
    SetHostCallbacks({[this](HostRequest code, HostArgument arg) {
                        requests.push_back({code, arg});
                        if (code == HostRequest::ProgressPosition)
                          if (const auto* p = std::get_if<std::int32_t>(&arg))
                            progress.push_back(*p);
                        return false;
                      },
                      [this](HostMessage code) {
                        messages.push_back(code);
                        if (code == HostMessage::Notice) notices.push_back(HostText());
                      }});
  }

  // Marks the objects wholly selected and lists them, composites first and nodes last (the
  // order of the list's sections), keeping the given order within a section.
  void Select(std::initializer_list<TPickAbleObject*> objects) {
    auto& list = root->Selection();
    for (TPickAbleObject* o : objects) {
      o->SelMode = kSelectedChosen;
      list.push_back(o);
    }
    std::stable_sort(list.begin(), list.end(), [](const auto* a, const auto* b) {
      return static_cast<int>(a->Section()) > static_cast<int>(b->Section());
    });
    root->SelectManager().SelectionChanged();
  }
  // Marks a node selected in the partial state (a node of a selected line).
  void SelectPart(TPickAbleObject* o) {
    o->SelMode = 0x08;
    root->Selection().push_back(o);
    root->SelectManager().SelectionChanged();
  }

  bool InDocument(const TPickAbleObject* o) const { return o->OwnerCollection() != nullptr; }
  std::vector<TV3f> PositionsOf(const TLineGL* line) const {
    std::vector<TV3f> out;
    for (const TVertexGL* n : line->Nodes()) out.push_back(n->Position());
    return out;
  }

  // After a command: undo gives the picture from before exactly, redo the one after.
  void ExpectUndoRedo(const std::string& before) {
    const std::string after = Picture();
    ExpectConsistent();
    ASSERT_TRUE(root->Undo());
    EXPECT_EQ(Picture(), before);
    ExpectConsistent();
    ASSERT_TRUE(root->Redo());
    EXPECT_EQ(Picture(), after);
    ExpectConsistent();
  }

  std::vector<std::string> notices;
  std::vector<std::int32_t> progress;
};

// Positions compare by value in the tests' messages.
inline bool SamePoint(const TV3f& a, const TV3f& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace tessane
