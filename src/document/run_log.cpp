/*
 * Builds the diagnostic log's lines and appends them to a file. DefaultRunLogPath picks the
 * executable's folder when it is writable, else the user's config folder.
 * TRunLogFile::WriteDiagnostic appends to that file, adds the title only to a new file, converts
 * each line from UTF-8 to the Chinese code page and ends it with CR LF.
 */
#include "document/run_log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/text_encoding.h"

namespace tessane {

namespace {

constexpr const char* kLogName = "Run.Log";
constexpr const char* kLogTitle = "Tessane运行时诊断记录";

bool WritableFolder(const std::filesystem::path& folder) {
  return !folder.empty() && ::access(folder.c_str(), W_OK) == 0;
}

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // The text is always 19 characters, well inside 32; using the returned length keeps the
  // terminator out of the string.
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, n);
}

}  // namespace

std::string RunLogLine(const std::string& timeText, std::uint32_t code) {
  return timeText + "  诊断码 : " + std::to_string(code);
}

std::string DefaultRunLogPath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && WritableFolder(exe.parent_path())) return (exe.parent_path() / kLogName).string();
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
    config = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    config = std::filesystem::path(home) / ".config";
  else
    return kLogName;
  config /= "tessane";
  std::filesystem::create_directories(config, ec);
  return (config / kLogName).string();
}

void TRunLogFile::WriteDiagnostic(std::uint32_t code) {
  std::error_code ec;
  // Checked before the stream opens, since opening creates the file; an error here counts as
  // missing, so the title is written.
  const bool exists = std::filesystem::exists(path_, ec);
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  if (!out) return;
  if (!exists) out << Utf8ToGbkReplacing(kLogTitle) << "\r\n";
  out << Utf8ToGbkReplacing(RunLogLine(LocalTimeText(), code)) << "\r\n";
}

}  // namespace tessane
