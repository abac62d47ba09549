// The property tables of models, groups, copies and billboards.
#include <cstdio>

#include "scene/app_options.h"
#include "scene/lines.h"
#include "scene/solids.h"

namespace tessane {

namespace {

// Rounds each size to a whole number, so a default model reads "1000x1000x1000"; snprintf cuts any
// longer text to fit the 64-byte buffer.
std::string SizeText(const TGhostGL& model) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0fx%.0fx%.0f", double(model.Size[0]), double(model.Size[1]),
                double(model.Size[2]));
  return text;
}

}  // namespace

// Rows 1 to 3 point the item at scratch.Text, so the item stays valid only until the next call
// overwrites that scratch; rows 4 to 7 carry their value inline, and any other index yields an
// empty item.
void GetModelOption(const TGhostGL& model, int index, TOptionItem& item,
                    TPropertyScratch& scratch) {
  switch (index) {
    case 1:
      // (the brand arrives with the block-model resources)
      scratch.Text.clear();
      item = TOptionItem(TOptionKind::LongString, "品牌", &scratch.Text);
      return;
    case 2:
      scratch.Text = model.Resource;
      item = TOptionItem(TOptionKind::LongString, "名称", &scratch.Text);
      return;
    case 3:
      scratch.Text = SizeText(model);
      item = TOptionItem(TOptionKind::LongString, "规格", &scratch.Text);
      return;
    case 4:
      // On while the block model's textures are shown.
      item = TOptionItem(TOptionKind::Switch, "纹理", model.TexturesOff == 0);
      return;
    case 5: {
      // A result above 0 selects that list row; 0 or less leaves the row with no selection.
      const int colourItem = ColourListItem(model.BlendColour);
      item = TOptionItem(TOptionKind::List, "颜色",
                         colourItem > 0 ? TOptionValue(TListIndex{colourItem}) : TOptionValue());
      return;
    }
    case 6:
      // The one-byte fields widen to int32, the type SetModelOption accepts back for rows 6 and 7.
      item = TOptionItem(TOptionKind::Int, "透明度", std::int32_t{model.Transparency});
      return;
    case 7:
      item = TOptionItem(TOptionKind::Int, "自发光", std::int32_t{model.SelfIllum});
      return;
    default:
      item = TOptionItem();
  }
}

// Answers false for a value of the wrong type and for rows 1 to 3, which only display; the int
// pointer is taken once and serves rows 4, 6 and 7.
bool SetModelOption(TGhostGL& model, int index, const TOptionInput& input) {
  const auto* number = std::get_if<std::int32_t>(&input.Value);
  switch (index) {
    case 4: {
      // A switch stores one bit: "on" shows the textures, anything else hides them.
      const auto* on = std::get_if<bool>(&input.Value);
      if (on == nullptr && number == nullptr) return false;
      // A bool or an int is accepted: for example 0 hides the textures by passing 1 to
      // SetTexturesOff.
      const bool shown = on != nullptr ? *on : *number != 0;
      model.SetTexturesOff(shown ? 0 : 1);
      return true;
    }
    case 5: {
      const auto* choice = std::get_if<TListChoice>(&input.Value);
      if (choice == nullptr) return false;
      const int n = choice->Number;
      // Valid rows run from 1 to 9 plus the custom colours, e.g. 1 to 12 with three custom ones;
      // an in-range row whose colour cannot be resolved still answers true and leaves the blend as
      // it was.
      if (n < 1 || n > 9 + static_cast<int>(CustomColourList().size())) return false;
      TColourRGB colour;
      if (ColourOfListItem(n, model, model.BlendColour, colour)) model.SetBlend(colour);
      return true;
    }
    case 6:
      if (number == nullptr) return false;
      // The number is passed to the setter as given, with no range check here.
      model.SetTransparency(*number);
      return true;
    case 7:
      if (number == nullptr) return false;
      model.SetSelfIllum(*number);
      return true;
    default:
      return false;
  }
}

// ---- groups, copies, billboards ----

void GetCompositeOption(const TSolidGL& solid, int index, TOptionItem& item,
                        TPropertyScratch& scratch) {
  // Reset first, so indexes other than 1 and 2, and row 2 of kinds other than groups and copies,
  // end with an empty item.
  item = TOptionItem();
  if (index == 1) {
    scratch.Text = solid.NameText();
    item = TOptionItem(TOptionKind::ShortString, "名称", &scratch.Text);
    return;
  }
  if (index != 2) return;
  if (solid.Kind == okGroup) {
    // The row carries no chosen value; its items come from GroupMemberItems.
    item = TOptionItem(TOptionKind::List, "子对象", TOptionValue());
  } else if (solid.Kind == okCopy) {
    const TSolidGL* master = static_cast<const TProxyGL&>(solid).Master();
    // A copy without a master shows an empty name.
    scratch.Text = master != nullptr ? master->NameText() : std::string();
    item = TOptionItem(TOptionKind::ShortString, "源对象", &scratch.Text);
  }
}

// Only string input is accepted; row 2 renames the master, not the copy, and only for copies.
bool SetCompositeOption(TSolidGL& solid, int index, const TOptionInput& input) {
  const auto* text = std::get_if<std::string>(&input.Value);
  if (text == nullptr) return false;
  if (index == 1) {
    solid.SetName(*text);
    return true;
  }
  if (index == 2 && solid.Kind == okCopy) {
    TSolidGL* master = static_cast<TProxyGL&>(solid).Master();
    if (master == nullptr) return false;
    master->SetName(*text);
    return true;
  }
  return false;
}

// Nodes are skipped and duplicate names are kept; with names A and B the result is "A", a NUL,
// "B", with no trailing separator, and no names give an empty string.
std::string GroupMemberItems(const std::vector<const TGroupGL*>& groups) {
  std::vector<std::string> names;
  for (const TGroupGL* group : groups)
    for (const TPickAbleObject* member : group->Members())
      if (member->Kind != okNode) names.push_back(member->NameText());
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.push_back('\0');
    out.append(names[i]);
  }
  return out;
}

}  // namespace tessane
