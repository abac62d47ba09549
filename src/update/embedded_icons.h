// The program's icons as SVG text, built into tessane-update from assets/icons so that it needs
// no other file to install them.
#pragma once

#include <span>
#include <string_view>

namespace tessane {

struct TEmbeddedIcon {
  std::string_view Context;  // "apps" or "mimetypes": the icon theme's folder
  std::string_view Name;     // the icon's name, without extension
  std::string_view Svg;
};

std::span<const TEmbeddedIcon> EmbeddedIcons();

}  // namespace tessane
