#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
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

namespace {

// Our temporary files are named ".<target name>.tessane-save-<pid>.<six letters>.tmp".
constexpr std::string_view kTempMarker = ".tessane-save-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempRandomLength = 6;

// Follows symbolic links from `path` to the name they finally lead to, which need not exist yet.
// False with a message when the links run in a loop or cannot be read.
bool FollowLinks(const fs::path& path, fs::path& target, std::string& error) {
  fs::path current = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(current, ec);
    if (status.type() != fs::file_type::symlink) {
      target = current;
      return true;
    }
    fs::path next = fs::read_symlink(current, ec);
    if (ec) {
      error = "无法读取链接 " + current.string() + ": " + ec.message();
      return false;
    }
    if (next.is_relative()) next = current.parent_path() / next;
    current = next;
  }
  error = "链接层数过多，无法找到要保存的文件: " + path.string();
  return false;
}

// Whether a process with this id still runs (one owned by someone else counts as running).
bool ProcessAlive(long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The process id in one of our temporary names for the target named `name`; none when `entry`
// is not such a name.
std::optional<long> TempOwner(std::string_view entry, std::string_view name) {
  std::string prefix = ".";
  prefix += name;
  prefix += kTempMarker;
  if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix) return {};
  std::string_view rest = entry.substr(prefix.size());
  if (rest.size() < kTempSuffix.size() ||
      rest.substr(rest.size() - kTempSuffix.size()) != kTempSuffix)
    return {};
  rest.remove_suffix(kTempSuffix.size());
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || rest.size() - dot - 1 != kTempRandomLength) return {};
  for (const char c : rest.substr(dot + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
  }
  long pid = 0;
  const auto parsed = std::from_chars(rest.data(), rest.data() + dot, pid);
  if (dot == 0 || parsed.ec != std::errc{} || parsed.ptr != rest.data() + dot) return {};
  return pid;
}

// Removes temporary files that earlier saves of `name` in `folder` left behind when they were
// killed: only regular files of our own naming whose process is gone.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (const fs::directory_entry& entry : it) {
    const std::string entryName = entry.path().filename().string();
    const std::optional<long> pid = TempOwner(entryName, name);
    if (!pid || ProcessAlive(*pid)) continue;
    std::error_code kind;
    if (!entry.is_symlink(kind) && entry.is_regular_file(kind)) ::unlink(entry.path().c_str());
  }
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error != nullptr) *error = what;
    return false;
  };
  // A link is kept: the file it leads to is the one replaced.
  fs::path target;
  std::string linkError;
  if (!FollowLinks(fs::path(path), target, linkError)) return fail(linkError);
  const std::string targetPath = target.string();
  // Only a regular file is ever replaced; a device, pipe, folder or socket is left alone.
  struct stat old {};
  const bool exists = ::stat(targetPath.c_str(), &old) == 0;
  if (!exists && errno != ENOENT)
    return fail("无法访问 " + targetPath + ": " + std::strerror(errno));
  if (exists && !S_ISREG(old.st_mode))
    return fail("目标不是普通文件(设备、管道、文件夹或套接字)，不能保存到此处: " + path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = target.filename().string();
  RemoveStaleTemporaries(folder, name);
  std::string tempName = ".";
  tempName += name;
  tempName += kTempMarker;
  tempName += std::to_string(::getpid());
  tempName += ".";
  tempName += std::string(kTempRandomLength, 'X');
  tempName += kTempSuffix;
  std::string temp = (folder / tempName).string();
  const int fd = ::mkstemps(temp.data(), static_cast<int>(kTempSuffix.size()));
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
  // (mkstemps makes it private).
  if (exists) {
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
  if (std::rename(temp.c_str(), targetPath.c_str()) != 0) {
    const std::string reason =
        std::string("cannot replace ") + targetPath + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return fail(reason);
  }
  return true;
}

}  // namespace tessane
