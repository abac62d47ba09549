// tessane-cli: batch work on Tessane documents without a window.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/lit_document.h"
#include "formats/lit_format.h"
#include "formats/lit_render.h"
#include "formats/project_thumbnail.h"
#include "platform/files.h"

namespace {

using namespace tessane;

// Printed to stdout for --help. It goes to stderr with exit 2 when no command or an unknown
// command is given. The exit statuses it lists are the ones every command below returns.
constexpr const char* kUsage =
    "用法: tessane-cli <命令> [参数]\n"
    "Usage: tessane-cli <command> [arguments]\n"
    "\n"
    "Commands:\n"
    "  info FILE.lit            print the facts of a project as one JSON object\n"
    "  convert IN.lit OUT.lit   load a project and save it again (the target is replaced\n"
    "                           only when the whole file was written)\n"
    "  render IN.lit OUT.(bmp|png) [--size WxH]\n"
    "                           draw the project with its own camera off-screen, as the\n"
    "                           editor's view shows it (default size 800x600,\n"
    "                           each side 1 to 16384)\n"
    "  thumbnail IN.lit OUT.png [--size N]\n"
    "                           the project's stored preview scaled so that its longer side\n"
    "                           is N pixels (default 256), or the project drawn off-screen\n"
    "                           when it holds no preview; always PNG (file managers call it)\n"
    "\n"
    "Options:\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 success, 1 the file could not be read or written, 2 wrong arguments.\n";

// ---- JSON ----

void AppendNumber(std::string& out, float value) {
  // JSON has no spelling for NaN or infinity, so such values are written as null and the object
  // still parses.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[64];
  // to_chars with no format gives the shortest text that reads back to the same float, for example
  // 0.1f becomes "0.1". It writes no terminator, so the text is appended up to result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  // The switch tests the char, but the control test uses the unsigned byte. Where char is signed,
  // a byte such as 0xE9 is negative and would otherwise pass c < 0x20. Bytes of 0x80 and above are
  // copied unchanged.
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Written as a three-element array; a non-finite component becomes null through AppendNumber.
void AppendVector(std::string& out, const TV3f& v) {
  out += '[';
  AppendNumber(out, v.x);
  out += ',';
  AppendNumber(out, v.y);
  out += ',';
  AppendNumber(out, v.z);
  out += ']';
}

const char* Bool(bool b) { return b ? "true" : "false"; }

// Builds a one-line JSON object ending in a newline, with keys in a fixed order. The counts come
// from record tags. A missing camera or settings record falls back to the default values, so those
// keys are always present.
std::string InfoJson(const TLitReadResult& read) {
  const TLitContent& c = read.Content;
  // Line, Rect and Circle each have a slot; every other line tag is counted as a legend.
  std::size_t counts[4] = {};  // lines, rectangles, circles, legends
  for (const TLitLine& line : c.Lines) {
    switch (line.Tag) {
      case TLitTag::Line:
        ++counts[0];
        break;
      case TLitTag::Rect:
        ++counts[1];
        break;
      case TLitTag::Circle:
        ++counts[2];
        break;
      default:
        ++counts[3];
        break;
    }
  }
  std::size_t regions = 0, sweeps = 0, groups = 0, models = 0, copies = 0;
  // A mesh tagged Sweep counts as a sweep and any other mesh as a region. Composites with tags
  // other than the three tested are not counted.
  for (const TLitMesh& mesh : c.Meshes) (mesh.Tag == TLitTag::Sweep ? sweeps : regions)++;
  for (const TLitComposite& comp : c.Composites) {
    if (comp.Tag == TLitTag::Group) ++groups;
    if (comp.Tag == TLitTag::Model) ++models;
    if (comp.Tag == TLitTag::Copy) ++copies;
  }
  const TViewState camera = c.Camera.value_or(TViewState{});
  const TAppOptions settings = c.Settings.value_or(TAppOptions{});

  std::string j = "{";
  j += "\"valid\":";
  // valid follows the header check alone, so a damaged file reports valid true and complete false.
  j += Bool(read.HeaderAccepted);
  j += ",\"complete\":";
  j += Bool(read.Status == TLitStatus::Complete);
  j += ",\"visibility\":{\"nodes\":";
  // Visibility is a bit set; each masked value becomes true when its bit is set.
  j += Bool(c.Visibility & kLitNodesShown);
  j += ",\"lines\":";
  j += Bool(c.Visibility & kLitLinesShown);
  j += ",\"meshes\":";
  j += Bool(c.Visibility & kLitMeshesShown);
  j += ",\"composites\":";
  j += Bool(c.Visibility & kLitCompositesShown);
  j += "},\"counts\":{";
  // The pairs are written in this order; adding a count is one more entry here.
  const std::pair<const char*, std::size_t> items[] = {{"nodes", c.Nodes.size()},
                                                       {"lines", counts[0]},
                                                       {"rectangles", counts[1]},
                                                       {"circles", counts[2]},
                                                       {"legends", counts[3]},
                                                       {"regions", regions},
                                                       {"sweeps", sweeps},
                                                       {"groups", groups},
                                                       {"models", models},
                                                       {"copies", copies},
                                                       {"textures", c.Textures.size()},
                                                       {"blockModels", c.BlockModels.size()}};
  // Puts a comma before every pair except the first.
  bool first = true;
  for (const auto& [name, count] : items) {
    if (!first) j += ',';
    first = false;
    j += '"';
    j += name;
    j += "\":";
    j += std::to_string(count);
  }
  j += "},\"camera\":{\"eye\":";
  AppendVector(j, camera.Eye);
  j += ",\"centre\":";
  AppendVector(j, camera.Centre);
  j += ",\"up\":";
  AppendVector(j, camera.Up);
  j += ",\"parallel\":";
  // Parallel is stored as a number, and any non-zero value is reported as true.
  j += Bool(camera.Parallel != 0);
  j += ",\"scale\":";
  AppendNumber(j, camera.Scale);
  j += "},\"settings\":{\"circleSegments\":";
  j += std::to_string(settings.CircleSegments);
  j += ",\"imageWidth\":";
  j += std::to_string(settings.ImageWidth);
  j += ",\"imageHeight\":";
  j += std::to_string(settings.ImageHeight);
  j += "},\"viewRecords\":[";
  for (std::size_t i = 0; i < c.ViewRecords.size(); ++i) {
    if (i > 0) j += ',';
    AppendString(j, c.ViewRecords[i].Name);
  }
  // Only the number of hidden entries is reported, not the entries themselves.
  j += "],\"hidden\":";
  j += std::to_string(c.HideList.size());
  j += ",\"note\":";
  AppendString(j, c.Note());
  j += "}\n";
  return j;
}

// Exit 1 when the file cannot be read or is invalid. A damaged file or a missing trailer is only
// warned about on stderr, and the JSON is still printed with exit 0. stdout carries nothing but
// the JSON.
int Info(const char* path) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    std::fprintf(stderr, "tessane-cli: 无法读取文件 '%s' (cannot read the file)\n", path);
    return 1;
  }
  const TLitReadResult read = ReadLitContent(*bytes);
  if (read.Status == TLitStatus::Invalid) {
    std::fprintf(stderr, "tessane-cli: %s '%s': %s", std::string(kLitInvalidMessage).c_str(), path,
                 read.Problem.c_str());
    // An offset of 0 is taken as no record to point at.
    if (read.ProblemOffset != 0)
      std::fprintf(stderr, " (record at offset %zu)", read.ProblemOffset);
    // The newline comes after the optional offset, so the whole message stays on one line.
    std::fputc('\n', stderr);
    return 1;
  }
  if (read.Status == TLitStatus::Damaged)
    std::fprintf(stderr, "tessane-cli: '%s': %s\n", path, std::string(kLitDamagedMessage).c_str());
  if (!read.TrailerFound)
    std::fprintf(stderr,
                 "tessane-cli: '%s': 没有备注 (no note: the trailer offset at header byte 27 "
                 "points outside the file or into the records)\n",
                 path);
  const std::string json = InfoJson(read);
  std::fputs(json.c_str(), stdout);
  return 0;
}

// The reader fills the standalone document through its Refs, and the writer saves the same
// document. Exit 1 if loading fails or the save reports not saved. Damaged input, unbound records
// and dropped items only produce warnings.
int Convert(const char* in, const char* out) {
  TLitStandaloneDocument document;
  TLitReader reader(document.Refs());
  const TLitLoadReport load = reader.Load(in);
  // On a failed load the function returns before a writer exists, so OUT is not touched here.
  if (!load.ok()) {
    std::fprintf(stderr, "tessane-cli: %s '%s': %s\n", load.Message.c_str(), in,
                 load.Problem.c_str());
    return 1;
  }
  if (load.Status == TLitLoadStatus::Damaged)
    std::fprintf(stderr, "tessane-cli: '%s': %s\n", in, load.Message.c_str());
  if (load.Unbound > 0)
    std::fprintf(stderr,
                 "tessane-cli: '%s': %zu records of kinds this version cannot keep yet "
                 "(legends, sweeps, composites, unused textures, block models) are not "
                 "carried over\n",
                 in, load.Unbound);
  if (load.Dropped > 0)
    std::fprintf(stderr, "tessane-cli: '%s': %zu broken lines or unused nodes were left out\n", in,
                 load.Dropped);
  // Built on the same Refs as the reader, so it saves what the load produced.
  TLitWriter writer(document.Refs());
  const TLitSaveReport save = writer.Save(out);
  if (!save.Saved) {
    std::fprintf(stderr, "tessane-cli: '%s': %s\n", out, save.Message.c_str());
    return 1;
  }
  return 0;
}

// The largest picture side the off-screen renderer draws.
constexpr int kMaxPictureSide = 16384;

// Kept apart so the caller can print a different message for bad text and for a bad size.
enum class TSizeParse { Ok, Malformed, OutOfRange };

// "WxH": two whole numbers; a number too large to hold counts as out of range, as does a side
// below 1 or above kMaxPictureSide.
TSizeParse ParseSize(std::string_view text, int& width, int& height) {
  // Splits at the first x or X. "800x600" gives "800" and "600". In "800x600x2" the height read
  // stops at the second x, so the input is Malformed.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return TSizeParse::Malformed;
  long long w = 0, h = 0;
  const auto pw = std::from_chars(text.data(), text.data() + x, w);
  const auto ph = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  // Digits too long to fit still count as well formed. "99999999999999999999x10" therefore ends up
  // OutOfRange, not Malformed; on that error from_chars leaves w unchanged.
  const bool wOk = pw.ec == std::errc{} || pw.ec == std::errc::result_out_of_range;
  const bool hOk = ph.ec == std::errc{} || ph.ec == std::errc::result_out_of_range;
  // Each number must fill its side exactly. "x600" or " 800x600" give Malformed, and so does
  // "+800x600", because from_chars takes no plus sign.
  if (!wOk || !hOk || pw.ptr != text.data() + x || ph.ptr != text.data() + text.size())
    return TSizeParse::Malformed;
  // "0x600", "-5x10" and "16385x1" parse cleanly but give OutOfRange.
  if (pw.ec != std::errc{} || ph.ec != std::errc{} || w < 1 || h < 1 || w > kMaxPictureSide ||
      h > kMaxPictureSide)
    return TSizeParse::OutOfRange;
  // width and height are written only on Ok, so a refused --size leaves the caller's defaults.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return TSizeParse::Ok;
}

// Arguments after "render" are read in any order, and --size may come before, between or after the
// files. The first two plain arguments are IN and OUT, and a third is refused with exit 2.
int Render(int argc, char** argv) {
  int width = 800, height = 600;
  const char* in = nullptr;
  const char* out = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--size") {
      const TSizeParse size =
          i + 1 < argc ? ParseSize(argv[i + 1], width, height) : TSizeParse::Malformed;
      if (size == TSizeParse::Malformed) {
        std::fputs("tessane-cli: --size 需要 宽x高 (--size takes WxH, e.g. 800x600)\n", stderr);
        return 2;
      }
      if (size == TSizeParse::OutOfRange) {
        std::fprintf(stderr,
                     "tessane-cli: --size 超出范围: 宽和高须在 1 到 %d 像素之间 "
                     "(the picture size must be 1 to %d pixels a side)\n",
                     kMaxPictureSide, kMaxPictureSide);
        return 2;
      }
      // Skips the value just used, so it is not taken as a file name.
      ++i;
    } else if (in == nullptr) {
      in = argv[i];
    } else if (out == nullptr) {
      out = argv[i];
    } else {
      std::fputs("tessane-cli: render 需要两个文件 (render takes IN.lit OUT.(bmp|png))\n", stderr);
      return 2;
    }
  }
  if (in == nullptr || out == nullptr) {
    std::fputs("tessane-cli: render 需要两个文件 (render takes IN.lit OUT.(bmp|png))\n", stderr);
    return 2;
  }
  TFrame frame;
  std::string error;
  // Both the drawing and the writing exit 1 on failure, each naming the file concerned.
  if (!RenderProject(in, width, height, frame, &error)) {
    std::fprintf(stderr, "tessane-cli: '%s': %s\n", in, error.c_str());
    return 1;
  }
  if (!WriteFrameFile(out, frame, &error)) {
    std::fprintf(stderr, "tessane-cli: '%s': %s\n", out, error.c_str());
    return 1;
  }
  return 0;
}

// Scans like Render, but --size takes one number, the longer side. A third plain argument clears
// IN and stops the scan, so it gets the same message as too few files.
int Thumbnail(int argc, char** argv) {
  int size = 256;
  const char* in = nullptr;
  const char* out = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--size") {
      // A missing value becomes an empty view, which the empty test below refuses.
      const std::string_view n = i + 1 < argc ? std::string_view(argv[i + 1]) : "";
      long long value = 0;
      // "256" is accepted. "256px" is Malformed because the parse stops short of the end. "0" and
      // "99999999999999999999" are out of range.
      const auto parsed = std::from_chars(n.data(), n.data() + n.size(), value);
      if (n.empty() || parsed.ptr != n.data() + n.size() ||
          (parsed.ec != std::errc{} && parsed.ec != std::errc::result_out_of_range)) {
        std::fputs("tessane-cli: --size 需要一个像素数 (--size takes a number of pixels)\n",
                   stderr);
        return 2;
      }
      if (parsed.ec != std::errc{} || value < 1 || value > kMaxPictureSide) {
        std::fprintf(stderr,
                     "tessane-cli: --size 超出范围: 须在 1 到 %d 像素之间 "
                     "(the size must be 1 to %d pixels)\n",
                     kMaxPictureSide, kMaxPictureSide);
        return 2;
      }
      size = static_cast<int>(value);
      ++i;
    } else if (in == nullptr) {
      in = argv[i];
    } else if (out == nullptr) {
      out = argv[i];
    } else {
      in = nullptr;
      break;
    }
  }
  if (in == nullptr || out == nullptr) {
    std::fputs("tessane-cli: thumbnail 需要两个文件 (thumbnail takes IN.lit OUT.png)\n", stderr);
    return 2;
  }
  TFrame frame;
  std::string error;
  if (!MakeProjectThumbnail(in, size, frame, nullptr, &error)) {
    std::fprintf(stderr, "tessane-cli: '%s': %s\n", in, error.c_str());
    return 1;
  }
  // PNG whatever the name: file managers hand over names of their own.
  const std::vector<std::uint8_t> png = EncodePng(frame);
  // An empty encoding counts as failure, and the short-circuit then skips the write entirely.
  if (png.empty() || !WriteFileAtomically(out, png, &error)) {
    std::fprintf(stderr, "tessane-cli: '%s': %s\n", out, error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// The first argument picks the command. --version and --help also accept -V and -h. info and
// convert check exact argument counts, while render and thumbnail read the rest of argv themselves
// from index 2.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string_view arg = argv[1];
  if (arg == "--version" || arg == "-V") {
    // TESSANE_VERSION is printed with %s, so it must be a string macro.
    std::printf("tessane-cli %s\n", TESSANE_VERSION);
    return 0;
  }
  if (arg == "--help" || arg == "-h") {
    // Help asked for goes to stdout with exit 0, unlike the usage printed for missing arguments.
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (arg == "info") {
    // An argument after FILE is refused too, not ignored.
    if (argc != 3) {
      std::fputs("tessane-cli: info 需要一个文件 (info takes one FILE.lit)\n", stderr);
      return 2;
    }
    return Info(argv[2]);
  }
  if (arg == "convert") {
    if (argc != 4) {
      std::fputs("tessane-cli: convert 需要两个文件 (convert takes IN.lit OUT.lit)\n", stderr);
      return 2;
    }
    return Convert(argv[2], argv[3]);
  }
  if (arg == "render") return Render(argc, argv);
  if (arg == "thumbnail") return Thumbnail(argc, argv);
  std::fprintf(stderr, "tessane-cli: 未知的命令 '%s' (unknown command)\n", argv[1]);
  std::fputs(kUsage, stderr);
  return 2;
}
