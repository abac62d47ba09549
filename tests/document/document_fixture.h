// A document root with a recording viewer, log sink and host, for document and undo tests. Every
// test step ends with ExpectConsistent: the whole bookkeeping recounted from scratch must agree.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/document_consistency.h"
#include "document/host_contract.h"
#include "document/root.h"
#include "scene/meshes.h"
#include "scene/object_pool.h"

namespace tessane {

struct RecordingViewer : TDocumentView {
  void InvalidateView() override { ++invalidations; }
  void RepaintView() override { ++repaints; }
  int invalidations = 0;
  int repaints = 0;
};

struct RecordingLog : TRunLogSink {
  explicit RecordingLog(std::vector<std::uint32_t>& lines) : out(lines) {}
  void WriteDiagnostic(std::uint32_t code) override { out.push_back(code); }
  std::vector<std::uint32_t>& out;
};

class DocumentFixture : public ::testing::Test {
 protected:
  DocumentFixture() {
    ResetNameNumbers();
    ResetLineDefaults();
    SetHostCallbacks({[this](HostRequest code, HostArgument arg) {
                        requests.push_back({code, arg});
                        return false;
                      },
                      [this](HostMessage code) { messages.push_back(code); }});
    root = std::make_unique<TRootGL>(&viewer, "no-such-App.opt",
                                     std::make_unique<RecordingLog>(logLines));
  }
  ~DocumentFixture() override {
    root.reset();
    ClearHostCallbacks();
  }

  TPointsGl& Nodes() { return root->Nodes(); }
  TLinesGL& Lines() { return root->Lines(); }

  // A node of the document that no line holds yet (as a loaded file may leave one).
  TVertexGL* LooseNode(float x, float y, float z = 0) {
    return Nodes().Add(std::make_unique<TVertexGL>(TV3f{x, y, z}));
  }

  // A new line of `kind` through new nodes at the points (a node repeated by index with `again`),
  // added as a drawing tool adds it: the line is built outside the scene, then joins with its
  // new nodes.
  template <class T = TLineGL>
  T* Draw(const std::vector<TV3f>& points, std::uint8_t kind = okOpenLine,
          const std::vector<std::size_t>& again = {}) {
    std::unique_ptr<T> line = MakeLine<T>(kind);
    std::vector<std::unique_ptr<TVertexGL>> fresh;
    for (const TV3f& p : points) {
      fresh.push_back(std::make_unique<TVertexGL>(p));
      line->AddNode(fresh.back().get());
    }
    for (std::size_t i : again) line->AddNode(fresh[i].get());
    T* raw = line.get();
    Lines().Add(std::move(line), Nodes(), std::move(fresh));
    return raw;
  }
  // A new line through nodes already in the document.
  template <class T = TLineGL>
  T* Through(const std::vector<TVertexGL*>& through, std::uint8_t kind = okOpenLine) {
    std::unique_ptr<T> line = MakeLine<T>(kind);
    for (TVertexGL* n : through) line->AddNode(n);
    T* raw = line.get();
    Lines().Add(std::move(line));
    return raw;
  }
  TRectGL* DrawRect(float x, float y, float w, float h) {
    return Draw<TRectGL>({{x, y, 0}, {x, y + h, 0}, {x + w, y + h, 0}, {x + w, y, 0}});
  }
  TCircleGL* DrawCircle(float cx, float cy, float r, int n) {
    std::vector<TV3f> points;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * 3.14159265358979323846 * i / n;
      points.push_back({cx + r * float(std::cos(a)), cy + r * float(std::sin(a)), 0});
    }
    TCircleGL* c = Draw<TCircleGL>(points);
    c->SetShape(static_cast<std::uint8_t>(n), {cx, cy, 0});
    return c;
  }

  // Closes the step as the end of a command does.
  void Commit() { root->CommitStep(); }

  void ExpectConsistent() {
    const auto problems = CheckConsistency(*root);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
  }

  // A text of every field undo must give back: per object (listed by creation serial, since undo
  // puts objects back at the end of their collection) its collection, kind, name, state bits,
  // group bits and reference count; a node's position; a line's colour, width, dash pattern and
  // scale and its nodes; a circle's centre, radius and segment count; a rectangle's width and
  // height; then the hide list slot by slot (empty slots included). Numbers are written in their
  // shortest exact form, so a difference in the last bit shows.
  std::string Picture() const {
    auto number = [](auto v) {
      char text[32];
      const auto res = std::to_chars(text, text + sizeof text, v);
      return std::string(text, res.ptr);
    };
    auto point = [&](const TV3f& p) {
      return "(" + number(p.x) + "," + number(p.y) + "," + number(p.z) + ")";
    };
    std::vector<std::pair<std::uint32_t, std::string>> items;
    auto head = [&](char collection, const TPickAbleObject& o) {
      return std::string(1, collection) + "k" + std::to_string(o.Kind) + "'" + o.NameText() + "'s" +
             std::to_string(o.StateBits) + "g" + std::to_string(o.GroupBits) + "r" +
             std::to_string(o.RefCount);
    };
    root->Nodes().ForEach([&](const TPickAbleObject& o) {
      items.push_back(
          {o.Serial(), head('N', o) + point(static_cast<const TVertexGL&>(o).Position())});
    });
    root->Lines().ForEach([&](const TPickAbleObject& o) {
      const auto& line = static_cast<const TLineGL&>(o);
      const TColourRGB c = line.Colour();
      std::string text = head('L', o) + "c" + std::to_string(c.r) + "." + std::to_string(c.g) +
                         "." + std::to_string(c.b) + "w" + std::to_string(line.Width()) + "p" +
                         std::to_string(line.StylePattern()) + "x" +
                         std::to_string(line.StyleScale()) + "[";
      for (const TVertexGL* n : line.Nodes()) text += std::to_string(n->Serial()) + ",";
      text += "]";
      if (const auto* circle = dynamic_cast<const TCircleGL*>(&o))
        text += "C" + point(circle->Centre()) + "r" + number(circle->Radius()) + "n" +
                std::to_string(circle->SegmentCount());
      if (const auto* rect = dynamic_cast<const TRectGL*>(&o))
        text += "R" + number(rect->RectWidth()) + "x" + number(rect->RectHeight());
      items.push_back({o.Serial(), text});
    });
    root->Meshes().ForEach([&](const TPickAbleObject& o) {
      std::string text = head('M', o);
      if (const auto* region = dynamic_cast<const TContourGL*>(&o)) {
        // Fields, then the cells with references written as creation serials.
        const TMeshFields& f = region->Fields();
        text += "f" + std::to_string(f.MeshFlags) + "." + std::to_string(f.ColourMode) + "." +
                std::to_string(f.Transparency) + "." + std::to_string(f.SelfIllum) + "{";
        const auto& cells = region->Data().Cells();
        for (std::size_t i = 0; i < cells.size(); ++i) {
          const bool reference = i < region->IndicesAt() || i >= region->SplitAt();
          text += reference ? "#" + std::to_string(static_cast<const TPickAbleObject*>(
                                                       TObjectPool::At(TObjectHandle(cells[i])))
                                                       ->Serial())
                            : std::to_string(cells[i]);
          text += ",";
        }
        text += "}";
      }
      items.push_back({o.Serial(), text});
    });
    root->Solids().ForEach([&](const TPickAbleObject& o) {
      items.push_back({o.Serial(), head('S', o)});
    });
    std::sort(items.begin(), items.end());
    std::string out;
    for (const auto& [serial, text] : items) out += std::to_string(serial) + text + " ";
    out += "| hidden";
    for (const TPickAbleObject* o : root->HideList().Slots())
      out += " " + (o == nullptr ? std::string("-") : std::to_string(o->Serial()));
    return out;
  }

  std::size_t CountMessages(HostMessage m) const {
    return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), m));
  }
  std::size_t CountRequests(HostRequest r) const {
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
                                                  [&](const auto& q) { return q.first == r; }));
  }

  RecordingViewer viewer;
  std::vector<std::uint32_t> logLines;
  std::vector<HostMessage> messages;
  std::vector<std::pair<HostRequest, HostArgument>> requests;
  std::unique_ptr<TRootGL> root;

 private:
  template <class T>
  static std::unique_ptr<T> MakeLine(std::uint8_t kind) {
    if constexpr (std::is_same_v<T, TLineGL>) {
      auto line = TLineGL::New();
      line->Kind = kind;
      return line;
    } else {
      return T::New();
    }
  }
};

}  // namespace tessane
