#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  const auto expected = std::filesystem::file_size(path, ec);
  std::vector<std::uint8_t> bytes(ec ? 0 : static_cast<std::size_t>(expected));
  std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
  // A file that grew meanwhile is read to its end. One byte is tried first: a file that ends
  // where its size said is not copied into a buffer twice as large.
  while (size == bytes.size() && std::ferror(file) == 0) {
    const int next = std::fgetc(file);
    if (next == EOF) break;
    bytes.resize(bytes.size() + (1 << 16));
    bytes[size++] = static_cast<std::uint8_t>(next);
    size += std::fread(bytes.data() + size, 1, bytes.size() - size, file);
  }
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  if (!ok) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error != nullptr) *error = what;
    return false;
  };
  const std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string name = ".";
  name += target.filename().string();
  name += ".XXXXXX";
  std::string temp = (folder / name).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return fail("cannot create a temporary file in " + folder.string() + ": " +
                std::strerror(errno));
  auto discard = [&](const std::string& what) {
    const std::string reason = what + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(reason);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ::ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return discard("cannot write " + temp);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return discard("cannot flush " + temp);
  // The file keeps the permissions of the one it replaces; a new file gets the usual ones
  // (mkstemp makes it private).
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  }
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return fail("cannot close " + temp);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string reason = std::string("cannot replace ") + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return fail(reason);
  }
  return true;
}

}  // namespace tessane
