// What the paint and pointer benchmarks share: one off-screen 1920 x 1080 context and documents of
// N lines of about 1 m, each over two nodes of its own, scattered over a 100 m square and seen
// from above so that all of them are in view.
#pragma once

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/root.h"
#include "platform/headless_gl.h"

namespace tessane::bench {

inline constexpr int kWidth = 1920;
inline constexpr int kHeight = 1080;

inline HeadlessGL& Context() {
  static std::unique_ptr<HeadlessGL> gl = [] {
    std::string error;
    auto context = HeadlessGL::Create(kWidth, kHeight, &error);
    if (!context) {
      std::fprintf(stderr, "no OpenGL context: %s\n", error.c_str());
      std::abort();
    }
    return context;
  }();
  return *gl;
}

// The document of `lines` lines, built once and kept for the program's life.
inline TRootGL& ScatteredLines(std::size_t lines) {
  static std::map<std::size_t, std::unique_ptr<TRootGL>> documents;
  auto& slot = documents[lines];
  if (!slot) {
    Context();
    ResetNameNumbers();
    slot = std::make_unique<TRootGL>(nullptr, "");
    TRootGL& root = *slot;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> where(-50.0f, 50.0f), step(-1.0f, 1.0f);
    for (std::size_t i = 0; i < lines; ++i) {
      const TV3f a{where(random), where(random), 0.0f};
      const TV3f b{a.x + step(random), a.y + step(random), 0.0f};
      std::vector<std::unique_ptr<TVertexGL>> nodes;
      nodes.push_back(std::make_unique<TVertexGL>(a));
      nodes.push_back(std::make_unique<TVertexGL>(b));
      auto line = TLineGL::New();
      line->AddNode(nodes[0].get());
      line->AddNode(nodes[1].get());
      root.Lines().Add(std::move(line), root.Nodes(), std::move(nodes));
    }
    root.CommitStep();
    root.Camera().SetViewportWidth(kWidth);
    root.Camera().SetViewportHeight(kHeight);
    root.Camera().ViewTop();
    root.Camera().SetScale(0.004f);
    glViewport(0, 0, kWidth, kHeight);
    root.PickTable().ReadColourDepth();
  }
  return *slot;
}

}  // namespace tessane::bench
