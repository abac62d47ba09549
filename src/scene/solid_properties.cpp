// The property table of models.
#include <cstdio>

#include "scene/app_options.h"
#include "scene/lines.h"
#include "scene/solids.h"

namespace tessane {

namespace {

std::string SizeText(const TGhostGL& model) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0fx%.0fx%.0f", double(model.Size[0]), double(model.Size[1]),
                double(model.Size[2]));
  return text;
}

}  // namespace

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
      const int colourItem = ColourListItem(model.BlendColour);
      item = TOptionItem(TOptionKind::List, "颜色",
                         colourItem > 0 ? TOptionValue(TListIndex{colourItem}) : TOptionValue());
      return;
    }
    case 6:
      item = TOptionItem(TOptionKind::Int, "透明度", std::int32_t{model.Transparency});
      return;
    case 7:
      item = TOptionItem(TOptionKind::Int, "自发光", std::int32_t{model.SelfIllum});
      return;
    default:
      item = TOptionItem();
  }
}

bool SetModelOption(TGhostGL& model, int index, const TOptionInput& input) {
  const auto* number = std::get_if<std::int32_t>(&input.Value);
  switch (index) {
    case 4: {
      // A switch stores one bit: "on" shows the textures, anything else hides them.
      const auto* on = std::get_if<bool>(&input.Value);
      if (on == nullptr && number == nullptr) return false;
      const bool shown = on != nullptr ? *on : *number != 0;
      model.SetTexturesOff(shown ? 0 : 1);
      return true;
    }
    case 5: {
      const auto* choice = std::get_if<TListChoice>(&input.Value);
      if (choice == nullptr) return false;
      const int n = choice->Number;
      if (n < 1 || n > 9 + static_cast<int>(CustomColourList().size())) return false;
      TColourRGB colour;
      if (ColourOfListItem(n, model, model.BlendColour, colour)) model.SetBlend(colour);
      return true;
    }
    case 6:
      if (number == nullptr) return false;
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

}  // namespace tessane
