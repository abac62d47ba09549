// The mesh collection's own work: keeping opaque meshes first, making regions, regenerating them
// after their lines or nodes changed, and smoothing across meshes.
#include <algorithm>
#include <unordered_map>

#include "scene/base_tesser.h"
#include "scene/collections.h"
#include "scene/meshes.h"
#include "scene/sweeps.h"

namespace tessane {

void TMeshsGL::Reposition(TPickAbleObject& mesh, bool wasTranslucent) {
  if (!Holds(mesh) || mesh.IsTranslucent() == wasTranslucent) return;
  // Silent: the mesh stays in the document, only its place in the order changes.
  std::unique_ptr<TPickAbleObject> owned = TakeOut(mesh);
  if (wasTranslucent) {
    InsertAt(opaqueCount_, std::move(owned));
    ++opaqueCount_;
  } else {
    --opaqueCount_;
    Append(std::move(owned));
  }
}

TMeshList TMeshsGL::MeshesWithLine(const TPickAbleObject& line) const {
  TMeshList found;
  const auto* target = dynamic_cast<const TLineGL*>(&line);
  if (target == nullptr || line.RefCount == 0) return found;
  ForEach([&](TPickAbleObject& o) {
    if (found.size() >= line.RefCount) return;
    auto* mesh = dynamic_cast<TMeshGL*>(&o);
    if (mesh != nullptr && mesh->IndexOfLine(target) >= 0) found.push_back(&o);
  });
  return found;
}

std::unique_ptr<TContourGL> TMeshsGL::BuildRegion(const TLineList& lines, bool* failed) const {
  if (failed != nullptr) *failed = false;
  TLineList closed;
  for (TLineGL* line : lines)
    if (line != nullptr && line->IsClosedKind() && line->NodeSlots() >= 3) closed.push_back(line);
  if (closed.empty()) return nullptr;
  TBaseTesser tesser;
  tesser.Contours = closed;
  const bool ok = tesser.Run();
  if (!ok && failed != nullptr) *failed = true;
  auto region = TContourGL::New();
  region->BuildFromTriangles(closed, ok ? tesser.Result : TVertexList{});
  return region;
}

TContourGL* TMeshsGL::MakeRegion(const TLineList& lines, bool* failed) {
  std::unique_ptr<TContourGL> region = BuildRegion(lines, failed);
  if (!region) return nullptr;
  return static_cast<TContourGL*>(Add(std::move(region)));
}

TContourGL* TMeshsGL::MakeRegionFromLine(TLineGL& line, bool* failed) {
  return MakeRegion({&line}, failed);
}

namespace {

enum class TRegionWork { None, Light, Full };

TRegionWork WorkFor(const TMeshGL& mesh) {
  if (mesh.ChangeFlags & cfGeometry) return TRegionWork::Full;
  bool nodesMoved = false;
  for (std::size_t i = 0; i < mesh.LineCount(); ++i) {
    const TLineGL* line = mesh.Line(i);
    if (line->ChangeFlags & cfGeometry) return TRegionWork::Full;
    if (!nodesMoved)
      for (const TVertexGL* node : line->Nodes())
        if (node->ChangeFlags & cfGeometry) {
          nodesMoved = true;
          break;
        }
  }
  return nodesMoved ? TRegionWork::Light : TRegionWork::None;
}

}  // namespace

TRegenerateResult TMeshsGL::Regenerate() {
  TRegenerateResult result;
  // Decide first: rebuilding marks the meshes themselves.
  std::vector<std::pair<TMeshGL*, TRegionWork>> work;
  ForEach([&](TPickAbleObject& o) {
    auto* mesh = dynamic_cast<TMeshGL*>(&o);
    if (mesh == nullptr) return;
    const TRegionWork w = WorkFor(*mesh);
    if (w != TRegionWork::None) work.emplace_back(mesh, w);
  });
  for (auto [mesh, w] : work) {
    if (!Holds(*mesh)) continue;
    if (auto* sweep = dynamic_cast<TLoftGL*>(mesh)) {
      // A sweep's rings follow any change of its path, its profile or their nodes.
      sweep->RebuildSweep();
      ++result.Rebuilt;
      if (sweep->IsGrouped()) result.GroupedChanged = true;
      continue;
    }
    auto* region = static_cast<TContourGL*>(mesh);
    bool full = w == TRegionWork::Full;
    if (!full) {
      // New normals only: an attribute change, so that a later pass does not rebuild it.
      region->BeginChange(cfAttribute);
      if (region->LightUpdate())
        ++result.Updated;
      else
        full = true;
    }
    if (full) {
      if (region->RebuildFromLines())
        ++result.Rebuilt;
      else
        ++result.Failed;
    }
    if (region->IsGrouped()) result.GroupedChanged = true;
  }
  // The geometry bits have served: a later pass rebuilds only what changes after this one. (A
  // paint clears every bit anyway; a document that is not painted, as in batch work, relies on
  // this.)
  for (auto [mesh, w] : work) {
    if (!Holds(*mesh)) continue;
    mesh->ChangeFlags = static_cast<std::uint8_t>(mesh->ChangeFlags & ~cfGeometry);
    for (std::size_t i = 0; i < mesh->LineCount(); ++i) {
      TLineGL* line = mesh->Line(i);
      line->ChangeFlags = static_cast<std::uint8_t>(line->ChangeFlags & ~cfGeometry);
      for (TVertexGL* node : line->Nodes())
        node->ChangeFlags = static_cast<std::uint8_t>(node->ChangeFlags & ~cfGeometry);
    }
  }
  return result;
}

void TMeshsGL::SmoothTogether(const TMeshList& meshes) {
  std::vector<TContourGL*> regions;
  for (TPickAbleObject* o : meshes) {
    if (auto* region = dynamic_cast<TContourGL*>(o)) {
      regions.push_back(region);
    } else if (auto* mesh = dynamic_cast<TMeshGL*>(o); mesh != nullptr && !mesh->IsSmooth()) {
      mesh->AttributeChange();
      mesh->fields_.MeshFlags |= mfSmooth;
    }
  }
  // The distinct face normals around every node, over all the regions together.
  std::unordered_map<const TVertexGL*, std::vector<std::int32_t>> around;
  for (TContourGL* region : regions) {
    for (std::size_t f = 0; f < region->FaceCount(); ++f) {
      const std::int32_t packed = PackNormal(region->FaceNormal(f));
      for (std::size_t k = 0; k < 3; ++k) {
        auto& list = around[region->Vertex(static_cast<std::size_t>(region->IndexAt(f * 3 + k)))];
        if (std::find(list.begin(), list.end(), packed) == list.end()) list.push_back(packed);
      }
    }
  }
  for (TContourGL* region : regions) {
    region->AttributeChange();
    region->fields_.MeshFlags |= mfSmooth;
    region->SetNormalCount(region->VertexCount());
    for (std::size_t v = 0; v < region->VertexCount(); ++v) {
      TV3d sum{};
      for (std::int32_t packed : around[region->Vertex(v)])
        sum = sum + ToDouble(UnpackNormal(packed));
      const double len = Length(sum);
      region->data_[region->NormalsAt() + v] =
          len > 0.0 ? PackNormal(ToFloat(sum * (1.0 / len))) : 0;
    }
  }
}

}  // namespace tessane
