// Open, Save and Merge on the document root: what the user sees of the document survives a save
// and an open, opening leaves no undo history and an unmodified document, a merge is one undo
// step, and a file that cannot be used leaves the document as the command promises.
#include "formats/lit_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/document_fixture.h"

namespace tessane {
namespace {

namespace fs = std::filesystem;

class ProjectOnRoot : public DocumentFixture {
 protected:
  ProjectOnRoot() {
    dir_ = fs::temp_directory_path() /
           ("tessane_lit_root_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~ProjectOnRoot() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // An open line, a rectangle, a circle and a translucent region on the rectangle.
  void DrawSomething() {
    Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    TRectGL* rect = DrawRect(2, 2, 1, 0.5f);
    DrawCircle(5, 5, 1, 12);
    root->Meshes().MakeRegionFromLine(*rect)->SetTransparency(40);
    Commit();
  }
  std::size_t Meshes() { return root->Meshes().Count(); }

  fs::path dir_;
};

TEST_F(ProjectOnRoot, SaveThenOpenShowsTheSameDocumentWithoutHistory) {
  DrawSomething();
  root->Camera().SetEye({10, -20, 30});
  root->ViewRecords().push_back({"入口", root->Camera().ViewState()});
  root->Note() = "客厅方案";
  ASSERT_TRUE(root->Modified());
  const std::string path = PathOf("room.lit");

  const TLitSaveReport saved = SaveProject(*root, path);
  ASSERT_TRUE(saved.Saved) << saved.Message;
  EXPECT_FALSE(root->Modified());
  const std::size_t nodes = Nodes().Count(), lines = Lines().Count();
  ASSERT_EQ(Meshes(), 1u);

  Draw({{9, 9, 0}, {8, 8, 0}});  // an unsaved change that opening the file discards
  Commit();
  const TLitLoadReport loaded = LoadProject(*root, path);
  ASSERT_EQ(loaded.Status, TLitLoadStatus::Loaded) << loaded.Problem;
  EXPECT_EQ(Nodes().Count(), nodes);
  EXPECT_EQ(Lines().Count(), lines);
  ASSERT_EQ(Meshes(), 1u);
  EXPECT_EQ(dynamic_cast<TMeshGL&>(*root->Meshes().Items(0)).Transparency(), 40);
  EXPECT_EQ(root->Meshes().OpaqueCount(), 0u);
  EXPECT_FALSE(root->Modified());
  EXPECT_FALSE(root->Recycle().CanUndo());
  ASSERT_EQ(root->ViewRecords().size(), 1u);
  EXPECT_EQ(root->ViewRecords()[0].Name, "入口");
  EXPECT_EQ(root->Note(), "客厅方案");
  EXPECT_FLOAT_EQ(root->Camera().Eye().x, 10.0f);
  ExpectConsistent();

  // Saving what was opened gives the same objects again.
  const std::string again = PathOf("again.lit");
  ASSERT_TRUE(SaveProject(*root, again).Saved);
  ASSERT_EQ(LoadProject(*root, again).Status, TLitLoadStatus::Loaded);
  EXPECT_EQ(Nodes().Count(), nodes);
  EXPECT_EQ(Lines().Count(), lines);
  EXPECT_EQ(Meshes(), 1u);
  ExpectConsistent();
}

TEST_F(ProjectOnRoot, MergeIsOneUndoStepAndKeepsTheOpenDocumentsViews) {
  DrawSomething();
  const std::string path = PathOf("part.lit");
  ASSERT_TRUE(SaveProject(*root, path).Saved);
  root->ViewRecords().push_back({"俯视", root->Camera().ViewState()});
  const std::size_t nodes = Nodes().Count(), lines = Lines().Count();
  const std::string before = Picture();

  const TLitLoadReport merged = MergeProject(*root, path);
  ASSERT_TRUE(merged.ok()) << merged.Problem;
  EXPECT_EQ(Nodes().Count(), 2 * nodes);
  EXPECT_EQ(Lines().Count(), 2 * lines);
  EXPECT_EQ(Meshes(), 2u);
  EXPECT_EQ(root->ViewRecords().size(), 1u);
  EXPECT_TRUE(root->Modified());
  ExpectConsistent();

  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();
  EXPECT_EQ(Meshes(), 1u);
  ASSERT_TRUE(root->Redo());
  EXPECT_EQ(Lines().Count(), 2 * lines);
  EXPECT_EQ(Meshes(), 2u);
  ExpectConsistent();
}

TEST_F(ProjectOnRoot, AFileThatCannotBeUsed) {
  DrawSomething();
  const std::string good = PathOf("good.lit");
  ASSERT_TRUE(SaveProject(*root, good).Saved);
  std::ifstream in(good, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  bytes.resize(bytes.size() / 2 + 3);  // cut inside a record
  const std::string broken = PathOf("broken.lit");
  std::ofstream(broken, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  const std::string before = Picture();

  // Merge refuses it and changes nothing.
  const TLitLoadReport merged = MergeProject(*root, broken);
  EXPECT_FALSE(merged.ok());
  EXPECT_EQ(merged.Message, "无效的文件!");
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();

  // Open leaves an empty, unmodified document without history.
  const TLitLoadReport opened = LoadProject(*root, broken);
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.Message, "无效的文件!");
  EXPECT_EQ(Nodes().Count(), 0u);
  EXPECT_EQ(Lines().Count(), 0u);
  EXPECT_EQ(Meshes(), 0u);
  EXPECT_FALSE(root->Modified());
  EXPECT_FALSE(root->Recycle().CanUndo());
  ExpectConsistent();
}

TEST_F(ProjectOnRoot, AFailedSaveKeepsTheDocumentModifiedAndTheOldFile) {
  DrawSomething();
  const std::string path = PathOf("keep.lit");
  ASSERT_TRUE(SaveProject(*root, path).Saved);
  const auto size = fs::file_size(path);
  Draw({{7, 7, 0}, {6, 6, 0}});
  Commit();
  ASSERT_TRUE(root->Modified());

  // The target's folder does not exist: nothing can be written there.
  const TLitSaveReport failed = SaveProject(*root, PathOf("missing/keep.lit"));
  EXPECT_FALSE(failed.Saved);
  EXPECT_FALSE(failed.Message.empty());
  EXPECT_TRUE(root->Modified());
  EXPECT_EQ(fs::file_size(path), size);
}

}  // namespace
}  // namespace tessane
