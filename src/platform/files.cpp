#include "platform/files.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace tessane {

namespace fs = std::filesystem;

namespace {

// Folder part of a path: everything up to and including the last '/', or empty.
std::string FolderPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string LowerExtension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

// Reads the first N bytes; false when the file is shorter or cannot be read.
template <std::size_t N>
bool ReadHead(const std::string& path, std::array<unsigned char, N>& head) {
  std::ifstream in(fs::path(path), std::ios::binary);
  if (!in) return false;
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(N));
  return in.gcount() == static_cast<std::streamsize>(N);
}

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(fs::path(path), ec);
}

bool IsImageFile(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(fs::path(path), ec)) return false;
  const std::string ext = LowerExtension(path);
  if (ext == ".bmp") {
    std::array<unsigned char, 2> head{};
    return ReadHead(path, head) && head[0] == 'B' && head[1] == 'M';
  }
  if (ext == ".tga") {
    std::array<unsigned char, 18> head{};
    if (!ReadHead(path, head)) return false;
    const unsigned colourMapType = head[1], bitsPerPixel = head[16];
    return colourMapType == 0 && (bitsPerPixel == 24 || bitsPerPixel == 32);
  }
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

std::string NearestExistingFolder(const std::string& path) {
  std::string folder = FolderPart(path);
  // Each round drops the last character and takes the folder part again, so the walk climbs one
  // level at a time and ends at the root at the latest.
  while (true) {
    std::error_code ec;
    if (!folder.empty() && fs::is_directory(fs::path(folder), ec)) return folder;
    if (folder.empty()) return {};
    folder = FolderPart(std::string_view(folder).substr(0, folder.size() - 1));
  }
}

std::string ShortPath(const std::string& path) { return path; }

}  // namespace tessane
