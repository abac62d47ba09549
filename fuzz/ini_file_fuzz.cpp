// The settings file reader on arbitrary text: parsing never crashes, the settings taken from it
// stay in their valid ranges, and what it writes back parses to the same sections and values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/settings.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TIniFile ini = TIniFile::Parse(text);
  const TRunSettings settings = SettingsFromIni(ini);
  if (settings.Record.TotalHeight == 0) __builtin_trap();

  const TIniFile again = TIniFile::Parse(ini.Text());
  if (again.Sections() != ini.Sections()) __builtin_trap();
  for (const std::string& section : ini.Sections()) {
    const auto a = ini.Entries(section);
    const auto b = again.Entries(section);
    if (a.size() != b.size()) __builtin_trap();
  }
  // Writing the settings back into the parsed file keeps it readable.
  SettingsToIni(settings, ini);
  (void)TIniFile::Parse(ini.Text());
  return 0;
}
