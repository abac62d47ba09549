// tessane-cli: batch work on Tessane documents without a window.
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "用法: tessane-cli <命令> [参数]\n"
    "Usage: tessane-cli <command> [arguments]\n"
    "\n"
    "Options:\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string_view arg = argv[1];
  if (arg == "--version" || arg == "-V") {
    std::printf("tessane-cli %s\n", TESSANE_VERSION);
    return 0;
  }
  if (arg == "--help" || arg == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fprintf(stderr, "tessane-cli: 未知的命令 '%s' (unknown command)\n", argv[1]);
  std::fputs(kUsage, stderr);
  return 2;
}
