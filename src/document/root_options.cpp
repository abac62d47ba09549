// The settings block of the document: defaults, "App.opt" and its siblings.
#include <fstream>
#include <vector>

#include "document/root.h"
#include "platform/files.h"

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
  return WriteFileAtomically(fileName, block);
}

}  // namespace tessane
