// The diagnostic log "Run.Log": one line per crash or undo anomaly.
//
// A line holds the date and time, two spaces, "诊断码", " : " and a 32-bit diagnostic code in
// decimal, whose bytes are, from the lowest: current tool id, last-command number, crash-site
// number and a reason byte (0 for a crash, 1 to 6 for undo anomalies).
#pragma once

#include <cstdint>
#include <string>

namespace tessane {

// The 32-bit diagnostic code.
constexpr std::uint32_t DiagnosticCode(std::uint8_t toolId, std::uint8_t lastCommand,
                                       std::uint8_t crashSite, std::uint8_t reason) {
  return std::uint32_t{toolId} | (std::uint32_t{lastCommand} << 8) |
         (std::uint32_t{crashSite} << 16) | (std::uint32_t{reason} << 24);
}

// Where diagnostic lines go. The document writes through one; tests install their own.
class TRunLogSink {
 public:
  virtual ~TRunLogSink() = default;
  virtual void WriteDiagnostic(std::uint32_t code) = 0;
};

// The text of one log line (UTF-8, without line end), for a given local time text.
std::string RunLogLine(const std::string& timeText, std::uint32_t code);

// The file "Run.Log": next to the executable when that folder is writable, otherwise in
// $XDG_CONFIG_HOME/tessane (or ~/.config/tessane).
std::string DefaultRunLogPath();

// Appends lines to a log file in the Chinese code page with CR LF line ends; a new file starts
// with the title line "Tessane运行时诊断记录". A file that cannot be written is skipped silently:
// diagnostics never stop the program.
class TRunLogFile : public TRunLogSink {
 public:
  explicit TRunLogFile(std::string path = DefaultRunLogPath()) : path_(std::move(path)) {}
  void WriteDiagnostic(std::uint32_t code) override;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tessane
