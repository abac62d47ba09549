// Property table of regions and sweeps.
#include <algorithm>

#include "scene/meshes.h"
#include "scene/sweeps.h"

namespace tessane {

namespace {

enum class Row {
  None,
  Name,
  Colour,
  VertexColour,
  Fit,
  Transparency,
  SelfIllum,
  Smooth,
  DoubleSided,
  Flip,
  Shading,
  MainContour,
  RelativeAngle,
  Path,
  Profile
};

// Rows are numbered from 1. Row 2 depends on the colour mode, and rows 9 to 11 on the kind and
// line count; a region without lines shows no row 9.
Row RowOf(const TMeshGL& mesh, int index) {
  switch (index) {
    case 1:
      return Row::Name;
    case 2:
      switch (mesh.ColourMode()) {
        case cmVertex:
          return Row::VertexColour;
        case cmTexture:
          return Row::Fit;
        default:
          return Row::Colour;
      }
    case 3:
      return Row::Transparency;
    case 4:
      return Row::SelfIllum;
    case 5:
      return Row::Smooth;
    case 6:
      return Row::DoubleSided;
    case 7:
      return Row::Flip;
    case 8:
      return Row::Shading;
    case 9:
      if (mesh.Kind == okSweep) return Row::RelativeAngle;
      return mesh.Kind == okRegion && mesh.LineCount() > 0 ? Row::MainContour : Row::None;
    case 10:
      return mesh.Kind == okSweep && mesh.LineCount() >= 1 ? Row::Path : Row::None;
    case 11:
      return mesh.Kind == okSweep && mesh.LineCount() >= 2 ? Row::Profile : Row::None;
    default:
      return Row::None;
  }
}

// SetMeshOption rejects input whose kind differs from the one given here.
TOptionKind KindOf(Row row) {
  switch (row) {
    case Row::Name:
    case Row::VertexColour:
    case Row::MainContour:
    case Row::Path:
    case Row::Profile:
      return TOptionKind::ShortString;
    case Row::Colour:
      return TOptionKind::List;
    case Row::Transparency:
    case Row::SelfIllum:
    case Row::RelativeAngle:
      return TOptionKind::Int;
    case Row::Fit:
    case Row::Smooth:
    case Row::DoubleSided:
    case Row::Flip:
    case Row::Shading:
      return TOptionKind::Switch;
    case Row::None:
      break;
  }
  return TOptionKind::None;
}

}  // namespace

int MeshOptionCount(const TMeshGL& mesh) {
  // Regions show 9 rows, sweeps 11, other meshes 8. The count does not change with line count, so
  // RowOf may still return None inside the range.
  return mesh.Kind == okRegion ? 9 : mesh.Kind == okSweep ? 11 : 8;
}

void GetMeshOption(const TMeshGL& mesh, int index, TOptionItem& item, TPropertyScratch& scratch) {
  const Row row = RowOf(mesh, index);
  const TOptionKind kind = KindOf(row);
  switch (row) {
    case Row::Name:
      scratch.Text = mesh.NameText();
      // The item points into scratch.Text, so the scratch must outlive the item.
      item = TOptionItem(kind, "名称", &scratch.Text);
      return;
    case Row::Colour: {
      const int colourItem = ColourListItem(mesh.Colour());
      // A colour that is not in the list gives an empty value instead of a list index.
      item = TOptionItem(kind, "颜色",
                         colourItem > 0 ? TOptionValue(TListIndex{colourItem}) : TOptionValue());
      return;
    }
    case Row::VertexColour:
      // Many colours: shown, not edited here (the paint tools set vertex colours).
      scratch.Text = "多种";
      // Shown as a long string for reading only; SetMeshOption refuses this row.
      item = TOptionItem(TOptionKind::LongString, "顶点着色", &scratch.Text);
      return;
    case Row::Fit:
      item = TOptionItem(kind, "适配纹理", mesh.IsFitted());
      return;
    case Row::Transparency:
      item = TOptionItem(kind, "透明度", std::int32_t{mesh.Transparency()});
      return;
    case Row::SelfIllum:
      item = TOptionItem(kind, "自发光", std::int32_t{mesh.SelfIllum()});
      return;
    case Row::Smooth:
      item = TOptionItem(kind, "光滑", mesh.IsSmooth());
      return;
    case Row::DoubleSided:
      item = TOptionItem(kind, "双面", mesh.IsDoubleSided());
      return;
    case Row::Flip:
      item = TOptionItem(kind, "翻转", mesh.IsFlipped());
      return;
    case Row::Shading:
      item = TOptionItem(kind, "明暗", mesh.HasShading());
      return;
    case Row::MainContour:
      scratch.Text = mesh.Line(0)->NameText();
      item = TOptionItem(kind, "主轮廓", &scratch.Text);
      return;
    case Row::RelativeAngle:
      // The cast holds because RowOf yields RelativeAngle only for sweeps.
      item = TOptionItem(kind, "相对角",
                         std::int32_t{static_cast<const TLoftGL&>(mesh).RelativeAngle()});
      return;
    case Row::Path:
      scratch.Text = mesh.Line(0)->NameText();
      item = TOptionItem(kind, "路径", &scratch.Text);
      return;
    case Row::Profile:
      scratch.Text = mesh.Line(1)->NameText();
      item = TOptionItem(kind, "轮廓", &scratch.Text);
      return;
    case Row::None:
      item = TOptionItem();
      return;
  }
}

std::string GetMeshOptionItems(const TMeshGL& mesh, int index) {
  // Only the colour row offers list items: the standard colours plus the custom ones.
  return RowOf(mesh, index) == Row::Colour ? ObjectColourList(CustomColourList()) : std::string();
}

bool SetMeshOption(TMeshGL& mesh, int index, const TOptionInput& input) {
  const Row row = RowOf(mesh, index);
  // Rows that cannot be edited and input of the wrong kind are refused before the value is read.
  if (row == Row::None || row == Row::VertexColour || input.Kind != KindOf(row)) return false;
  const auto* number = std::get_if<std::int32_t>(&input.Value);
  const auto* on = std::get_if<bool>(&input.Value);
  const auto* text = std::get_if<std::string>(&input.Value);
  switch (row) {
    case Row::Name:
      if (text == nullptr) return false;
      mesh.SetName(*text);
      return true;
    case Row::MainContour:
      if (text == nullptr) return false;
      mesh.Line(0)->SetName(*text);
      return true;
    case Row::Path:
    case Row::Profile:
      if (text == nullptr) return false;
      mesh.Line(row == Row::Path ? 0 : 1)->SetName(*text);
      return true;
    case Row::RelativeAngle:
      if (number == nullptr) return false;
      static_cast<TLoftGL&>(mesh).SetRelativeAngle(*number);
      return true;
    case Row::Colour: {
      const auto* choice = std::get_if<TListChoice>(&input.Value);
      if (choice == nullptr) return false;
      const int n = choice->Number;
      // Valid numbers run from 1 to 9 plus the custom colour count, for example 1..12 with 3
      // custom colours.
      if (n < 1 || n > 9 + static_cast<int>(CustomColourList().size())) return false;
      TColourRGB colour;
      // True is returned even when no colour is found for the item, leaving the colour unchanged.
      if (ColourOfListItem(n, mesh, mesh.Colour(), colour)) mesh.SetColour(colour);
      return true;
    }
    case Row::Transparency:
      if (number == nullptr) return false;
      mesh.SetTransparency(*number);
      return true;
    case Row::SelfIllum:
      if (number == nullptr) return false;
      mesh.SetSelfIllum(*number);
      return true;
    case Row::Fit:
      if (on == nullptr) return false;
      mesh.SetFitted(*on);
      return true;
    case Row::Smooth:
      if (on == nullptr) return false;
      mesh.SetSmooth(*on);
      return true;
    case Row::DoubleSided:
      if (on == nullptr) return false;
      mesh.SetDoubleSided(*on);
      return true;
    case Row::Flip:
      if (on == nullptr) return false;
      mesh.SetFlip(*on);
      return true;
    case Row::Shading:
      if (on == nullptr) return false;
      mesh.SetShading(*on);
      return true;
    case Row::VertexColour:
    case Row::None:
      return false;
  }
  return false;
}

}  // namespace tessane
