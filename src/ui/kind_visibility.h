// Hiding whole kinds: the check actions that hide nodes, lines, meshes and composites, and the
// kinds a tool holds shown while it lives (host messages NodesOverrideBegin to MeshesOverrideEnd:
// drawing tools show the lines, connecting ones the nodes). While a kind is held its hidden state
// is remembered, the kind shown and its hide action disabled; at the end the state comes back.
#pragma once

#include <cstddef>

namespace tessane {

class TbaseColl;
class THostRouter;
class TRootGL;
class TWindowActions;

class TKindVisibility {
 public:
  TKindVisibility(TRootGL& root, TWindowActions& actions) : root_(root), actions_(actions) {}
  TKindVisibility(const TKindVisibility&) = delete;
  TKindVisibility& operator=(const TKindVisibility&) = delete;

  void HandleCommands();
  void AnswerHostCodes(THostRouter& router);
  // Every kind is shown again and its action unchecked (New).
  void ShowAll();

 private:
  TbaseColl& Collection(std::size_t kind);

  TRootGL& root_;
  TWindowActions& actions_;
};

}  // namespace tessane
