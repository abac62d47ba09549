// Reference scenes: every folder under tests/data/scenes/ is a case holding a project
// ("scene.lit"), the picture the editor's full paint must show of it ("expected.png") and
// optionally "case.txt" (size, tolerance). The test renders the project off-screen with the file's
// camera and compares; a failure writes the actual picture and a difference picture under
// <build>/tests/reference_failures/<case>/ and names them.
//
// TESSANE_UPDATE_REFERENCES=1 (every case) or =name,name (those cases) regenerates before the
// comparisons run: the cases of scene_cases.h are built and saved anew, and every expected picture
// named is rendered again. A folder made by hand (a project saved by the editor) only gets its
// picture rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/image_readers.h"
#include "formats/image_writers.h"
#include "formats/lit_render.h"
#include "formats/lit_root.h"
#include "picture_compare.h"
#include "platform/files.h"
#include "platform/headless_gl.h"
#include "scene_cases.h"

namespace tessane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectFile = "scene.lit";
constexpr const char* kExpectedFile = "expected.png";
constexpr const char* kCaseFile = "case.txt";

fs::path CasesFolder() { return fs::path(TESSANE_TEST_DATA) / "scenes"; }

// Failure pictures go beside the test program, in the build's test folder.
fs::path FailuresFolder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return (ec ? fs::current_path() : program.parent_path()) / "reference_failures";
}

// The case folders present, sorted by name.
std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(CasesFolder(), ec))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What case.txt says: "size WxH", "tolerance N" (per channel), "differing N" (pixels allowed
// beyond the tolerance); "#" starts a comment line.
struct TCaseSettings {
  int Width = 160;
  int Height = 120;
  TPictureTolerance Tolerance{2, 0};
};

bool ReadCaseSettings(const fs::path& file, TCaseSettings& settings, std::string& error) {
  std::ifstream in(file);
  if (!in) return true;  // the defaults
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    bool ok = false;
    if (key == "size") {
      char x = 0;
      ok = bool(words >> settings.Width >> x >> settings.Height) && x == 'x' &&
           settings.Width > 0 && settings.Height > 0 && settings.Width <= 2048 &&
           settings.Height <= 2048;
    } else if (key == "tolerance") {
      ok = bool(words >> settings.Tolerance.Channel) && settings.Tolerance.Channel >= 0 &&
           settings.Tolerance.Channel < 255;
    } else if (key == "differing") {
      ok = bool(words >> settings.Tolerance.Differing);
    }
    std::string rest;
    if (!ok || (words >> rest)) {
      error = file.string() + ":" + std::to_string(number) + ": cannot use \"" + line + "\"";
      return false;
    }
  }
  return true;
}

std::string RendererName() {
  std::unique_ptr<HeadlessGL> gl = HeadlessGL::Create(1, 1);
  return gl ? gl->Renderer() + ", " + gl->Version() : "no OpenGL context";
}

// ---- regeneration ----

// Builds a case's project by code and saves it (byte-identical from run to run) with case.txt.
bool WriteCaseProject(const scenes::TSceneCase& c, const fs::path& folder, std::string& error) {
  fs::create_directories(folder);
  ResetNameNumbers();
  ResetLineDefaults();
  TRootGL root(nullptr, "");
  root.Camera().SetViewportWidth(c.Width);
  root.Camera().SetViewportHeight(c.Height);
  scenes::TCaseBuilder builder(root);
  c.Build(builder);
  root.CommitStep();
  const std::vector<std::uint8_t> bytes = TLitWriter(LitDocumentOf(root)).SaveBytes(1);
  if (!WriteFileAtomically((folder / kProjectFile).string(), bytes, &error)) return false;

  TCaseSettings settings;
  std::string ignored;
  ReadCaseSettings(folder / kCaseFile, settings, ignored);  // a hand-set tolerance stays
  std::ostringstream text;
  text << "# " << c.Shows << "\nsize " << c.Width << "x" << c.Height << "\ntolerance "
       << settings.Tolerance.Channel << "\ndiffering " << settings.Tolerance.Differing << "\n";
  const std::string t = text.str();
  return WriteFileAtomically((folder / kCaseFile).string(),
                             std::span(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()),
                             &error);
}

bool WriteExpectedPicture(const fs::path& folder, std::string& error) {
  TCaseSettings settings;
  if (!ReadCaseSettings(folder / kCaseFile, settings, error)) return false;
  TFrame frame;
  if (!RenderProject((folder / kProjectFile).string(), settings.Width, settings.Height, frame,
                     &error))
    return false;
  return WriteFrameFile((folder / kExpectedFile).string(), frame, &error);
}

// Runs before any comparison when TESSANE_UPDATE_REFERENCES is set.
class ReferenceUpdate : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* value = std::getenv("TESSANE_UPDATE_REFERENCES");
    if (value == nullptr || *value == '\0' || std::string(value) == "0") return;
    const std::vector<scenes::TSceneCase>& made = scenes::SceneCases();
    std::set<std::string> wanted;
    const bool all = std::string(value) == "1";
    if (all) {
      for (const auto& c : made) wanted.insert(c.Name);
      for (const auto& name : CaseNames()) wanted.insert(name);
    } else {
      std::istringstream names(value);
      for (std::string name; std::getline(names, name, ',');)
        if (!name.empty()) wanted.insert(name);
    }
    for (const std::string& name : wanted) {
      const fs::path folder = CasesFolder() / name;
      const auto c = std::find_if(made.begin(), made.end(),
                                  [&](const scenes::TSceneCase& s) { return s.Name == name; });
      std::string error;
      if (name.find('/') != std::string::npos || name[0] == '.' ||
          (c == made.end() && !fs::exists(folder / kProjectFile))) {
        ADD_FAILURE() << "no reference scene called " << name;
        continue;
      }
      if (c != made.end() && !WriteCaseProject(*c, folder, error)) {
        ADD_FAILURE() << name << ": " << error;
        continue;
      }
      if (!WriteExpectedPicture(folder, error)) {
        ADD_FAILURE() << name << ": " << error;
        continue;
      }
      std::cout << "reference scene written: " << (folder / kExpectedFile).string() << "\n";
    }
  }
};

[[maybe_unused]] ::testing::Environment* const kUpdate =
    ::testing::AddGlobalTestEnvironment(new ReferenceUpdate);

// ---- comparison ----

class ReferenceScene : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceScene, RendersAsExpected) {
  const std::string name = GetParam();
  const fs::path folder = CasesFolder() / name;
  const fs::path failures = FailuresFolder() / name;
  std::error_code ec;
  fs::remove_all(failures, ec);  // pictures of an earlier failure would mislead

  TCaseSettings settings;
  std::string error;
  ASSERT_TRUE(ReadCaseSettings(folder / kCaseFile, settings, error)) << error;
  ASSERT_TRUE(fs::exists(folder / kProjectFile)) << "the case has no " << kProjectFile;
  TFrame actual;
  ASSERT_TRUE(RenderProject((folder / kProjectFile).string(), settings.Width, settings.Height,
                            actual, &error))
      << error;

  TFrame expected;
  std::string expectedError;
  const bool haveExpected =
      ReadPngFile((folder / kExpectedFile).string(), expected, &expectedError);
  const TPictureComparison result =
      haveExpected ? ComparePictures(expected, actual, settings.Tolerance) : TPictureComparison{};
  if (haveExpected && result.Passes(settings.Tolerance)) return;

  fs::create_directories(failures);
  const fs::path actualFile = failures / "actual.png";
  const fs::path diffFile = failures / "diff.png";
  ASSERT_TRUE(WriteFrameFile(actualFile.string(), actual, &error)) << error;
  std::ostringstream message;
  message << "reference scene " << name << " ";
  if (!haveExpected) {
    message << "has no usable expected picture: " << expectedError << "\n";
  } else if (!result.SizesMatch) {
    message << "is " << actual.Width << "x" << actual.Height << " but its expected picture is "
            << expected.Width << "x" << expected.Height << "\n";
  } else {
    ASSERT_TRUE(WriteFrameFile(diffFile.string(), result.Difference, &error)) << error;
    message << "differs: " << result.Differing << " pixels beyond " << settings.Tolerance.Channel
            << " a channel (" << settings.Tolerance.Differing << " allowed), largest difference "
            << result.Largest << ", first at (" << result.FirstX << ", " << result.FirstY
            << ") from the top left\n";
  }
  message << "  expected: " << (folder / kExpectedFile).string() << "\n"
          << "  actual:   " << actualFile.string() << "\n";
  if (fs::exists(diffFile)) message << "  diff:     " << diffFile.string() << "\n";
  message << "  renderer: " << RendererName() << "\n"
          << "  when the new picture is right: TESSANE_UPDATE_REFERENCES=" << name << " "
          << fs::read_symlink("/proc/self/exe", ec).string();
  ADD_FAILURE() << message.str();
}

// Case folder names as test names: letters, digits and underscores.
std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceScene, ::testing::ValuesIn(CaseNames()), TestName);
// Before the first regeneration there are no folders; the test below says so instead.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReferenceScene);

// Guards against comparing nothing: a wrong data path would otherwise pass silently.
TEST(ReferenceScenes, TheCaseFolderHoldsCases) {
  EXPECT_FALSE(CaseNames().empty()) << "no case folders under " << CasesFolder().string();
}

// Every case made by code has its folder, so a case added to scene_cases.h without regenerating
// is noticed.
TEST(ReferenceScenes, EveryCaseMadeByCodeHasItsFolder) {
  for (const scenes::TSceneCase& c : scenes::SceneCases())
    EXPECT_TRUE(fs::exists(CasesFolder() / c.Name / kExpectedFile))
        << c.Name << ": run the test program with TESSANE_UPDATE_REFERENCES=" << c.Name;
}

}  // namespace
}  // namespace tessane
