// Picture files of rendered frames: 24-bit BMP and PNG (RGB or RGBA), written atomically.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessane {

// A frame as OpenGL reads it: rows bottom-up, tightly packed, 3 (RGB) or 4 (RGBA) bytes a pixel.
struct TFrame {
  int Width = 0;
  int Height = 0;
  int Channels = 3;
  std::vector<std::uint8_t> Pixels;
  bool Valid() const {
    return Width > 0 && Height > 0 && (Channels == 3 || Channels == 4) &&
           Pixels.size() == std::size_t(Width) * std::size_t(Height) * std::size_t(Channels);
  }
};

// The bytes of a 24-bit BMP of the frame (alpha dropped); empty for an invalid frame.
std::vector<std::uint8_t> EncodeBmp(const TFrame& frame);
// The bytes of a PNG of the frame (RGB or RGBA, 8 bits a channel); empty for an invalid frame.
std::vector<std::uint8_t> EncodePng(const TFrame& frame);

// Writes the frame as BMP or PNG by the file's extension (".bmp", ".png", any case). False with
// a message in *error for another extension, an invalid frame or a failed write.
bool WriteFrameFile(const std::string& path, const TFrame& frame, std::string* error = nullptr);

}  // namespace tessane
