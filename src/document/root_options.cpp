// The settings block of the document: defaults, "App.opt" and its siblings.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "document/root.h"

namespace tessane {

void TRootGL::DefaultOptions() { AppOptions() = TAppOptions{}; }

void TRootGL::LoadOptions(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    DefaultOptions();
    return;
  }
  // The file holds the raw block; only its first 204 bytes count, and a shorter file fills the
  // fields it holds wholly.
  std::vector<std::uint8_t> bytes(TAppOptions::kSize);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  AppOptions() = TAppOptions::Deserialize(bytes);
}

bool TRootGL::SaveOptions(const std::string& fileName) {
  const auto block = AppOptions().Serialize();
  const std::string temporary = fileName + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(block.data()),
              static_cast<std::streamsize>(block.size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, fileName, ec);
  if (ec) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace tessane
