// Writes a project of a given size through the project writer, for timing whole-program runs
// such as `tessane-cli convert`: a grid of nodes (1000 to a row, 100 mm apart) and two-node lines
// joining node i to node i + 1, the last closing the ring.
//
//   project_maker OUT.lit [NODES [LINES]]     (300000 of each by default)
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "formats/lit_document.h"

namespace {

bool ParseCount(const char* text, std::size_t& count) {
  const std::string_view s(text);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), count);
  return ec == std::errc() && end == s.data() + s.size() && count > 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tessane;
  std::size_t nodeCount = 300000;
  std::size_t lineCount = 300000;
  if (argc < 2 || argc > 4 || (argc > 2 && !ParseCount(argv[2], nodeCount)) ||
      (argc > 3 && !ParseCount(argv[3], lineCount)) || nodeCount < 2) {
    std::fputs("usage: project_maker OUT.lit [NODES [LINES]]\n", stderr);
    return 2;
  }
  TLitStandaloneDocument document;
  std::vector<TVertexGL*> nodes;
  nodes.reserve(nodeCount);
  for (std::size_t i = 0; i < nodeCount; ++i)
    nodes.push_back(document.Nodes.Add(std::make_unique<TVertexGL>(
        TV3f{static_cast<float>(i % 1000) * 100.0f, static_cast<float>(i / 1000) * 100.0f, 0.0f})));
  for (std::size_t i = 0; i < lineCount; ++i) {
    auto line = TLineGL::New();
    line->AddNode(nodes[i % nodeCount]);
    line->AddNode(nodes[(i + 1) % nodeCount]);
    line->ChangeFlags = 0;  // as a drawn line is once the view has painted it
    document.Lines.Add(std::move(line));
  }
  const TLitSaveReport report = TLitWriter(document.Refs()).Save(argv[1]);
  if (!report.Saved) {
    std::fprintf(stderr, "project_maker: %s\n", report.Message.c_str());
    return 1;
  }
  return 0;
}
