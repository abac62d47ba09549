// A small document for scene tests: the four collections and a hooks object that answers like
// the document's structural rules (a line brings its nodes in, a deleted node leaves its lines,
// removed objects are kept), recording every report it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/app_options.h"
#include "scene/collections.h"
#include "scene/consistency.h"
#include "scene/lines.h"
#include "scene/nodes.h"

namespace tessane {

class SceneFixture : public ::testing::Test, public TSceneHooks {
 protected:
  struct Report {
    char what;  // 'A' added, 'R' removed, 'C' changed, 'E' event
    TPickAbleObject* object;
    std::uint8_t flags;
  };

  SceneFixture() {
    SetSceneHooks(this);
    ResetNameNumbers();
    AppOptions() = TAppOptions{};
  }
  ~SceneFixture() override { SetSceneHooks(nullptr); }

  // ---- hooks ----
  void ObjectAdded(TPickAbleObject& object) override {
    reports.push_back({'A', &object, object.ChangeFlags});
    if (auto* line = dynamic_cast<TLineGL*>(&object))
      for (TVertexGL* node : line->Nodes())
        if (!nodes.Holds(*node)) node->SetCollection(&nodes);
  }
  void ObjectRemoved(TPickAbleObject& object) override {
    reports.push_back({'R', &object, object.ChangeFlags});
    if (auto* node = dynamic_cast<TVertexGL*>(&object); node && node->RefCount > 0)
      lines.RemoveNodeEverywhere(*node);
  }
  void ObjectReleased(std::unique_ptr<TPickAbleObject> object) override {
    released.push_back(std::move(object));
  }
  void ObjectChanged(TPickAbleObject& object) override {
    reports.push_back({'C', &object, object.ChangeFlags});
    if (onChanged) onChanged(object);
  }
  void EditableChanged(TEditAbleObject&) override {}
  std::unique_ptr<TPickAbleObject> ClaimDetached(TPickAbleObject& object) override {
    for (auto& p : released)
      if (p.get() == &object) {
        auto taken = std::move(p);
        std::erase(released, nullptr);
        return taken;
      }
    return nullptr;
  }
  bool SendSceneEvent(SceneEvent event, const TSceneEventArgs& args) override {
    reports.push_back({'E', args.object, static_cast<std::uint8_t>(event)});
    if (onEvent) return onEvent(event, args);
    return false;
  }

  // ---- helpers ----
  TVertexGL* Node(float x, float y, float z = 0.0f) {
    return nodes.Add(std::make_unique<TVertexGL>(TV3f{x, y, z}));
  }
  // A line of the given kind through existing nodes, added to the document.
  template <class T = TLineGL>
  T* AddLine(std::vector<TVertexGL*> through, std::uint8_t kind = okOpenLine) {
    std::unique_ptr<T> line;
    if constexpr (std::is_same_v<T, TLineGL>) {
      line.reset(static_cast<T*>(TLineGL::New().release()));
      line->Kind = kind;
    } else {
      line = T::New();
    }
    for (TVertexGL* n : through) line->AddNode(n);
    T* raw = line.get();
    lines.Add(std::move(line));
    return raw;
  }
  TRectGL* AddRect(float x0, float y0, float w, float h) {
    return AddLine<TRectGL>({Node(x0, y0), Node(x0, y0 + h), Node(x0 + w, y0 + h), Node(x0 + w, y0)});
  }

  std::size_t Count(char what) const {
    std::size_t n = 0;
    for (const auto& r : reports) n += r.what == what;
    return n;
  }
  bool Released(const TPickAbleObject* object) const {
    for (const auto& p : released)
      if (p.get() == object) return true;
    return false;
  }

  // Every test step ends here: the bookkeeping recounted from scratch must agree.
  void ExpectConsistent() {
    const auto problems = CheckSceneConsistency({nodes, lines, meshes, solids});
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
  }

  TPointsGl nodes;
  TLinesGL lines;
  TMeshsGL meshes;
  TSolidsGL solids;
  std::vector<std::unique_ptr<TPickAbleObject>> released;
  std::vector<Report> reports;
  std::function<void(TPickAbleObject&)> onChanged;
  std::function<bool(SceneEvent, const TSceneEventArgs&)> onEvent;
};

}  // namespace tessane
