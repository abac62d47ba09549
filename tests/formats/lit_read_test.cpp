// Reading project files made by hand from the record tables, and refusing broken ones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "formats/lit_bytes.h"
#include "formats/lit_format.h"

namespace tessane {
namespace {

using littest::Body;
using littest::Bytes;
using littest::CameraBody;
using littest::File;
using littest::kGbkNote;
using littest::NodeBody;
using littest::SettingsBody;
using littest::SmallProject;

// Reads the hand-made project with ReadLitContent alone, without building a scene, so every stored
// head field is checked as it is in the file, including fields that a scene load later resets to
// zero.
TEST(LitRead, HandMadeProjectReadsEveryRecord) {
  const Bytes bytes = SmallProject();
  const TLitReadResult r = ReadLitContent(bytes);
  ASSERT_EQ(r.Status, TLitStatus::Complete) << r.Problem;
  const TLitContent& c = r.Content;
  EXPECT_EQ(c.Visibility, 0x0D);
  ASSERT_TRUE(c.Camera.has_value());
  EXPECT_EQ(c.Camera->Eye, (TV3f{1, 2, 3}));
  EXPECT_EQ(c.Camera->Scale, 2.0f);
  EXPECT_EQ(c.Camera->Parallel, 0);

  ASSERT_EQ(c.Nodes.size(), 4u);
  // The reader keeps the first node's undo state, change flags, selection, owner, group bits,
  // reference count and scratch value exactly as stored; it clears none of them.
  const TLitObjectHead& h = c.Nodes[0].Head;
  EXPECT_EQ(h.Kind, okNode);
  EXPECT_EQ(h.UndoState, 2);
  EXPECT_EQ(h.ChangeFlags, 8);
  EXPECT_EQ(h.SelMode, 0x80);
  EXPECT_EQ(h.Owner, 0xDEADBEEFu);
  EXPECT_EQ(h.GroupBits, 0x85);
  EXPECT_EQ(h.RefCount, 3);
  EXPECT_EQ(h.Scratch, 77u);
  EXPECT_EQ(h.Name, "节点1");
  EXPECT_EQ(c.Nodes[1].Head.StateBits, 1);
  EXPECT_EQ(c.Nodes[2].Position, (TV3f{1, 1, 0}));

  ASSERT_EQ(c.Lines.size(), 3u);
  const TLitLine& line = c.Lines[0];
  EXPECT_EQ(line.Tag, TLitTag::Line);
  EXPECT_EQ(line.Head.Name, "线7");
  EXPECT_EQ(line.Width, 2);
  EXPECT_EQ(line.StyleScale, 3);
  EXPECT_EQ(line.StylePattern, 0x0F0F);
  EXPECT_EQ(line.Colour, (TColourRGB{255, 0, 0}));
  EXPECT_EQ(line.Nodes, (std::vector<std::uint32_t>{0, 1}));
  // The pattern is a signed field: the stored -1 comes back as -1, and the same value is what the
  // tests' LineFields calls write for lines given no dash pattern.
  EXPECT_EQ(c.Lines[1].Tag, TLitTag::Rect);
  EXPECT_EQ(c.Lines[1].StylePattern, -1);
  // The circle's segment count and centre come from the extra fields that follow its line fields.
  EXPECT_EQ(c.Lines[2].SegmentCount, 3);
  EXPECT_EQ(c.Lines[2].Centre, (TV3f{0.5f, 0.5f, 0}));

  ASSERT_TRUE(c.Settings.has_value());
  EXPECT_EQ(c.Settings->CircleSegments, 12);
  EXPECT_EQ(c.Settings->ImageWidth, 800);
  EXPECT_EQ(c.Settings->ImageHeight, 600);
  // Zero is outside the eye height's range: the block is checked like "App.opt".
  EXPECT_EQ(c.Settings->EyeHeight, 1500);

  // The hide list holds raw object ids counted over nodes first and then lines: with four nodes,
  // id 1 is the second node and id 5 is the second line.
  EXPECT_EQ(c.HideList, (std::vector<std::uint32_t>{1, 5}));
  ASSERT_EQ(c.ViewRecords.size(), 2u);
  EXPECT_EQ(c.ViewRecords[0].Name, "俯视");
  EXPECT_EQ(c.ViewRecords[0].View.Scale, 2.0f);
  // A view record with a zero scale and a negative depth range comes back usable.
  EXPECT_GT(c.ViewRecords[1].View.Scale, 0.0f);
  EXPECT_GT(c.ViewRecords[1].View.DepthRange, 0.0f);
  EXPECT_EQ(c.Note(), "备注");
  // The note is also reachable as trailer section 1 of the raw bytes, where it stays in GBK bytes,
  // not in the decoded text.
  EXPECT_EQ(FindLitTrailerSection(bytes, 1)->Bytes, Bytes(kGbkNote.begin(), kGbkNote.end()));
}

// Names are 7 GBK bytes at most; one cut in the middle of its last character loses that half
// character instead of gaining a "?", and is written back without it.
TEST(LitRead, NameCutInsideACharacterDropsTheHalf) {
  // Each case pairs up to 7 stored name bytes with the name expected after decoding.
  struct Case {
    std::string gbk;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"\xBD\xDA\xB5\xE3\xCF\xDF\xB8", "节点线"},  // 节点线 and the first half of 俯
      {"ab\xBD\xDA\xB5\xE3\xCF", "ab节点"},
      {"a\xBD\xDA\xB5\xE3\xCF\xDF", "a节点线"},  // whole characters are kept
      {"\xB8", ""},
      {"abcdefg", "abcdefg"},
  };
  // Each name goes through a read, a write and a second read; the second read gives the same name,
  // so a dropped half character is not written back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File f;
    f.Record(2, NodeBody(c.gbk, 0, 0, 0)).Record(6, SettingsBody(24, 640, 480)).End();
    const TLitReadResult read = ReadLitContent(f.bytes);
    ASSERT_EQ(read.Status, TLitStatus::Complete) << read.Problem;
    EXPECT_EQ(read.Content.Nodes[0].Head.Name, c.name);
    const TLitReadResult again = ReadLitContent(WriteLitContent(read.Content));
    ASSERT_EQ(again.Status, TLitStatus::Complete) << again.Problem;
    EXPECT_EQ(again.Content.Nodes[0].Head.Name, c.name);
  }
}

// Each case changes one header field of a valid project, and any one change makes the whole file
// Invalid with HeaderAccepted false.
TEST(LitRead, HeaderChecks) {
  const Bytes good = SmallProject();
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
  };
  const Case cases[] = {
      {"magic", [](Bytes& b) { b[1] = 0xD7; }},
      {"bit 1 of byte 5", [](Bytes& b) { b[5] |= 0x02; }},
      {"bit 6 of byte 10", [](Bytes& b) { b[10] &= 0xBF; }},
      {"bit 2 of byte 14", [](Bytes& b) { b[14] |= 0x04; }},
      {"bit 7 of byte 19", [](Bytes& b) { b[19] &= 0x7F; }},
      {"serial 1478", [](Bytes& b) { b[20] = 0xC6, b[21] = 0x05, b[22] = 0, b[23] = 0; }},
  };
  // Each case starts from a fresh copy of the good bytes, so each header change is tested on its
  // own.
  for (const Case& c : cases) {
    Bytes b = good;
    c.change(b);
    const TLitReadResult r = ReadLitContent(b);
    EXPECT_EQ(r.Status, TLitStatus::Invalid) << c.what;
    EXPECT_FALSE(r.HeaderAccepted) << c.what;
  }
  // Bytes 20 to 23 hold the serial in little-endian order: 0xC6, 0x05 is 0x05C6 = 1478, which is
  // refused, while 0x05C7 = 1479 is accepted.
  Bytes serial = good;
  serial[20] = 0xC7, serial[21] = 0x05, serial[22] = 0, serial[23] = 0;  // 1479 is fine
  EXPECT_EQ(ReadLitContent(serial).Status, TLitStatus::Complete);
}

// The same records end three ways: with no end record, with an end record lacking the completion
// mark, and with a proper end; only the last reads Complete.
TEST(LitRead, MissingEndOrMarkIsDamagedNotComplete) {
  File f;
  f.Record(0).Record(1, CameraBody()).Record(2, NodeBody("a", 0, 0, 0));
  // Without an end record the records already read are kept: the status is Damaged but the one
  // node is there.
  const TLitReadResult noEnd = ReadLitContent(f.bytes);
  EXPECT_EQ(noEnd.Status, TLitStatus::Damaged);
  EXPECT_EQ(noEnd.Content.Nodes.size(), 1u);

  // g and h are copies of f, so they share its records and differ only in their ending.
  File g = f;
  g.End({}, /*markComplete*/ false);
  const TLitReadResult noMark = ReadLitContent(g.bytes);
  EXPECT_TRUE(noMark.EndRecord);
  EXPECT_EQ(noMark.Status, TLitStatus::Damaged);

  File h = f;
  h.End();
  EXPECT_EQ(ReadLitContent(h.bytes).Status, TLitStatus::Complete);
}

// Cutting the file anywhere before its end record never crashes; a cut inside a record is
// refused, a cut between records leaves a damaged file. A cut trailer loses only the note.
TEST(LitRead, EveryTruncationIsDamagedOrInvalid) {
  // Bytes 27 and 28 are the low half of the trailer offset; the project is small enough that the
  // two upper bytes are zero.
  const Bytes full = SmallProject();
  const std::size_t trailerAt = full[27] | (full[28] << 8);
  std::size_t damaged = 0;
  // Every prefix shorter than the file is read; a prefix reaching the trailer offset holds all
  // records and the end record, so it must be Complete, with the cut trailer giving an empty note.
  for (std::size_t n = 0; n < full.size(); ++n) {
    if (n >= trailerAt) {
      const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
      const TLitReadResult r = ReadLitContent(part);
      ASSERT_EQ(r.Status, TLitStatus::Complete) << n;
      EXPECT_EQ(r.Content.Note(), "") << n;
      continue;
    }
    const Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    const TLitReadResult r = ReadLitContent(part);
    // A prefix ending before the trailer lacks all or part of the end record, so it may never be
    // Complete; a cut on a record boundary counts as Damaged.
    ASSERT_NE(r.Status, TLitStatus::Complete) << n;
    if (r.Status == TLitStatus::Damaged) ++damaged;
  }
  // More than ten damaged prefixes shows that cuts between records are told apart from cuts inside
  // a record.
  EXPECT_GT(damaged, 10u);
}

// One record appended after valid nodes and lines; each must be refused.
TEST(LitRead, OutOfRangeRecordsAreRefused) {
  // base gives each case a fresh file with a camera and nodes 0 and 1, so ids 0 and 1 are valid
  // and 2 is the first unused id.
  auto base = [] {
    File f;
    f.Record(0).Record(1, CameraBody());
    f.Record(2, NodeBody("a", 0, 0, 0)).Record(2, NodeBody("b", 1, 0, 0));
    return f;
  };
  // The kind byte is passed apart from the record tag, so a line whose kind does not match its tag
  // can be built.
  auto line = [](std::uint8_t kind, std::initializer_list<std::uint32_t> ids) {
    Body b;
    b.Head(kind, "L").LineFields(1, 1, -1, 0, 0, 0).Ids(ids);
    return b;
  };
  struct Case {
    const char* what;
    const char* problem;
    std::function<void(File&)> add;
  };
  const Case cases[] = {
      {"node id past the nodes", "node id out of range in a line",
       [&](File& f) {
         // Id 2 is one past the two nodes.
         f.Record(3, line(3, {0, 2}));
       }},
      {"kind of a node record", "kind 3 does not match record tag 2",
       [&](File& f) {
         f.Record(2, line(3, {0, 1}));
       }},
      {"kind 5 under tag 3", "kind 5 does not match record tag 3",
       [&](File& f) {
         f.Record(3, line(5, {0, 1}));
       }},
      {"kind 3 under tag 5", "kind 3 does not match record tag 5",
       [&](File& f) {
         f.Record(5, line(3, {0, 1}));
       }},
      {"node count past the end", "node list count exceeds the file",
       [&](File& f) {
         Body b;
         // A count of 0x7FFFFFFF ids would need about 8 GiB of body, far past the end of the file,
         // so the count alone must be refused before any ids are read.
         b.Head(3, "L").LineFields(1, 1, -1, 0, 0, 0).U32(0x7FFFFFFF).U32(0);
         f.Record(3, b);
       }},
      {"name length 8", "object name longer than 7 bytes",
       [&](File& f) {
         Body b = NodeBody("abcdefg", 0, 0, 0);
         // Byte 12 of the node body holds the name length; raising it from 7 to 8 changes nothing
         // else in the body.
         b.b[12] = 8;
         f.Record(2, b);
       }},
      {"node at NaN", "node position is not a finite number",
       [&](File& f) { f.Record(2, NodeBody("c", std::nanf(""), 0, 0)); }},
      {"circle centre at infinity", "circle centre is not a finite number",
       [&](File& f) {
         Body b;
         b.Head(6, "C").LineFields(1, 1, -1, 0, 0, 0).U8(3).Zeros(3);
         // Ids 0, 1, 0 are all valid, so only the infinite centre is wrong.
         b.V3(0, std::numeric_limits<float>::infinity(), 0).Ids({0, 1, 0});
         f.Record(5, b);
       }},
      {"unknown tag", "unknown record tag 19", [&](File& f) { f.Record(19); }},
      {"huge view-record name", "view record name length exceeds the file",
       [&](File& f) {
         Body b;
         // A name length near 2^32 cannot fit in any file and must be refused from the length
         // alone.
         b.U32(0xFFFFFFF0u);
         f.Record(14, b);
       }},
      {"huge preview", "preview size exceeds the file",
       [&](File& f) {
         // Tag 18 starts a preview record, followed by a 4-byte size; 0xFFFFFFFF is larger than
         // the file.
         f.bytes.push_back(18);
         for (int i = 0; i < 4; ++i) f.bytes.push_back(0xFF);
       }},
      {"hide list id past the objects", "hidden object id out of range",
       [&](File& f) {
         Body b;
         // The length of 4 bytes holds one id, 2; with just two nodes and no other objects, id 2
         // is out of range.
         b.U32(4).U32(2);
         f.Record(15, b);
       }},
      {"hide list of 6 bytes", "hide list length is not a whole number of ids",
       [&](File& f) {
         Body b;
         // A length of 6 holds one id and two more bytes, which is not a multiple of 4.
         b.U32(6).U32(0).U16(0);
         f.Record(15, b);
       }},
      {"node after a line", "node record after records of later kinds",
       [&](File& f) {
         // The node body is valid; only its place after a line record is refused.
         f.Record(3, line(3, {0, 1})).Record(2, NodeBody("c", 0, 0, 0));
       }},
      {"node after settings", "node record after records of later kinds",
       [&](File& f) { f.Record(6, SettingsBody(24, 640, 480)).Record(2, NodeBody("c", 0, 0, 0)); }},
      {"model without block models", "block-model index out of range",
       [&](File& f) {
         Body b;
         // With no block model records before it, block-model index 0 is out of range.
         b.Head(15, "M").Zeros(72).U32(0);
         f.Record(12, b);
       }},
      {"copy of a missing master", "master id of a copy out of range",
       [&](File& f) {
         Body b;
         // Master id 2 is the copy's own id, since the copy follows the two nodes, and the reader
         // counts that as out of range.
         b.Head(17, "P").Zeros(64).U32(2);
         f.Record(13, b);
       }},
      {"group member past the objects", "group member id out of range",
       [&](File& f) {
         Body b;
         // Member id 9 is past both nodes and the group, which is id 2.
         b.Head(16, "G").Zeros(4).Ids({0, 9});
         f.Record(11, b);
       }},
      {"group holding itself", "a group or copy contains itself",
       [&](File& f) {
         Body b;
         // The group follows the two nodes and so is id 2; listing 2 makes it contain itself.
         b.Head(16, "G").Zeros(4).Ids({2});
         f.Record(11, b);
       }},
      {"two groups holding each other", "a group or copy contains itself",
       [&](File& f) {
         // Group G is id 2 and names id 3, group H, which names id 2 back; the loop is found even
         // though id 3 comes in a later record.
         Body a;
         a.Head(16, "G").Zeros(4).Ids({3});
         Body b;
         b.Head(16, "H").Zeros(4).Ids({2});
         f.Record(11, a).Record(11, b);
       }},
      {"region line id that is a node", "line id out of range in a mesh",
       [&](File& f) {
         Body b;
         // The region's line list names id 0, which is a node, not a line.
         b.Head(13, "R").U8(0).U8(0).U16(0).U32(1).U32(0).U32(0).U32(0).U32(1).U32(0);
         b.Ids({0, 0xFF});
         f.Record(9, b);
       }},
      {"region counts beyond its cells", "mesh counts do not match its cell list",
       [&](File& f) {
         f.Record(3, line(3, {0, 1}));
         Body b;
         // One line (id 2) and 5 vertices, but the cell list after it has too few cells to hold 5
         // vertices.
         b.Head(13, "R").U8(0).U8(0).U16(0).U32(1).U32(5).U32(0).U32(0).U32(1).U32(0);
         b.Ids({2, 0});
         f.Record(9, b);
       }},
      {"textured region without textures", "texture index out of range",
       [&](File& f) {
         f.Record(3, line(3, {0, 1}));
         Body b;
         // Colour mode 2 maps a texture index, as in the region of the later-kinds test; with no
         // texture records, any index is out of range.
         b.Head(13, "R").U8(0).U8(2).U16(0).U32(1).U32(0).U32(0).U32(0).U32(1).U32(0);
         b.Ids({2, 0});
         f.Record(9, b);
       }},
      {"colour mode 3", "unknown colour mode of a mesh",
       [&](File& f) {
         f.Record(3, line(3, {0, 1}));
         Body b;
         // Colour mode 3 is past the modes the reader knows.
         b.Head(13, "R").U8(0).U8(3).U16(0).U32(1).U32(0).U32(0).U32(0).U32(1).U32(0);
         b.Ids({2, 0});
         f.Record(9, b);
       }},
      {"sweep cells not 3 per vertex", "mesh counts do not match its cell list",
       [&](File& f) {
         f.Record(3, line(3, {0, 1})).Record(3, line(3, {1, 0}));
         Body b;
         // Two lines (ids 2 and 3) and one vertex, but only two cells follow the line ids, while a
         // vertex of a sweep takes 3.
         b.Head(14, "S").U8(0).U8(0).U16(0).U32(2).U32(1).U32(0).U32(0).U32(1).U32(0).U32(0);
         b.Ids({2, 3, 0, 0});
         f.Record(10, b);
       }},
  };
  // Each case is appended to a fresh base and closed with an end record, so the refusal comes from
  // the added record; a refused file keeps no nodes, not even the valid ones read before it.
  for (const Case& c : cases) {
    File f = base();
    c.add(f);
    f.End();
    const TLitReadResult r = ReadLitContent(f.bytes);
    EXPECT_EQ(r.Status, TLitStatus::Invalid) << c.what;
    EXPECT_TRUE(r.Content.Nodes.empty()) << c.what;
    EXPECT_EQ(r.Problem, c.problem) << c.what;
  }
}

// Records of the kinds that arrive later are read in full, so the records after them are found.
TEST(LitRead, LaterKindsAreReadAndCounted) {
  // Texture and block model records come before the nodes but are not objects: nodes still take
  // ids 0 to 2.
  File f;
  f.Record(0).Record(1, CameraBody());
  Body texture;
  // The byte 0xF6 is read as a signed hue, giving -10.
  texture.Str("wood.bmp").U16(10).U16(20).U16(1000).U16(1000).U16(90).U8(3).U8(0xF6).U8(5).U8(0);
  f.Record(16, texture);
  Body model;
  model.Str("chair.lim");
  f.Record(17, model);
  for (int i = 0; i < 3; ++i) f.Record(2, NodeBody("n", float(i), 0, 0));
  Body line;
  line.Head(4, "L").LineFields(1, 1, -1, 0, 0, 0).Ids({0, 1, 2});
  f.Record(3, line);
  Body line2;
  line2.Head(3, "M").LineFields(1, 1, -1, 0, 0, 0).Ids({2, 0});
  f.Record(3, line2);
  Body legend;
  legend.Head(7, "D").LineFields(1, 1, -1, 0, 0, 0).U16(2).U16(1).U16(0).U16(2000);
  legend.U8(50).U8(0).U8(1).U8(0).Ids({0, 1});
  f.Record(8, legend);
  // Region: 1 line, 3 vertices, no index parts, mapping = the texture index + the span cell, one
  // split pair.
  Body region;
  region.Head(13, "F").U8(0).U8(2).U16(0).U32(1).U32(3).U32(0).U32(0).U32(2).U32(0);
  region.Ids({3, 0, 1, 2, 0, 0x3F800000, 2, 0});
  f.Record(9, region);
  // Sweep in colour mode 1: lines 3 and 4 (3 and 2 nodes), one vertex (3 cells), mapping of
  // 3 + 1 + 2 raw cells and one node id.
  Body sweep;
  sweep.Head(14, "S").U8(0).U8(1).U16(0).U32(2).U32(1).U32(0).U32(0).U32(7).U32(0).U32(9);
  sweep.Ids({3, 4, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2});
  f.Record(10, sweep);
  // The group (id 8) names the copy (id 10) that follows it; the copy's master is the model.
  Body group;
  group.Head(16, "K").Zeros(4).Ids({3, 10});
  f.Record(11, group);
  Body ghost;
  ghost.Head(15, "G").Zeros(72).U32(0);
  f.Record(12, ghost);
  Body copy;
  copy.Head(17, "P").Zeros(64).U32(9);
  f.Record(13, copy);
  Body settings;
  const auto defaults = TAppOptions{}.Serialize();
  settings.b.assign(defaults.begin(), defaults.end());
  f.Record(6, settings);
  f.End();
  const TLitReadResult r = ReadLitContent(f.bytes);
  ASSERT_EQ(r.Status, TLitStatus::Complete) << r.Problem << " at " << r.ProblemOffset;
  const TLitContent& c = r.Content;
  ASSERT_EQ(c.Textures.size(), 1u);
  EXPECT_EQ(c.Textures[0].FileName, "wood.bmp");
  EXPECT_EQ(c.Textures[0].Rotation, 90);
  EXPECT_EQ(c.Textures[0].Hue, -10);
  EXPECT_EQ(c.BlockModels, (std::vector<std::string>{"chair.lim"}));
  EXPECT_EQ(c.Lines.size(), 3u);
  EXPECT_EQ(c.Meshes.size(), 2u);
  // The group, the model and the copy make the three composites.
  EXPECT_EQ(c.Composites.size(), 3u);
  EXPECT_EQ(c.Composites[0].Refs, (std::vector<std::uint32_t>{3, 10}));
  EXPECT_EQ(r.UnboundRecords(), 1u + 2u + 3u + 1u + 1u);
  EXPECT_TRUE(c.Settings.has_value());
  // The content writer gives back the same bytes apart from the header's completion fields.
  EXPECT_EQ(WriteLitContent(c), f.bytes);
}

// The note lives in the trailer that the header's offset at byte 27 points to; an offset back
// into the records or beyond the file means no trailer, for every reader of the note.
TEST(LitRead, TrailerOffsetDecidesWhetherThereIsANote) {
  const Bytes project = SmallProject();
  // The full 32-bit little-endian trailer offset, which each case below replaces.
  const std::uint32_t trailerAt = littest::U32At(project, 27);
  struct Case {
    const char* what;
    std::uint32_t at;
    bool note;
  };
  const std::vector<Case> cases = {
      {"right after the end record", trailerAt, true},
      {"zero (an interrupted save)", 0, false},
      {"into the header", 10, false},
      {"into the records", 40, false},
      {"onto the end record", trailerAt - 1, false},
      {"at the end of the file", static_cast<std::uint32_t>(project.size()), false},
      {"beyond the file", 0x00FFFFFF, false},
  };
  // Each case rewrites only the offset, so the records are intact and every case reads Complete;
  // only whether a note is found changes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = project;
    littest::SetU32At(b, 27, c.at);
    const TLitReadResult read = ReadLitContent(b);
    ASSERT_EQ(read.Status, TLitStatus::Complete) << read.Problem;
    EXPECT_EQ(read.TrailerFound, c.note);
    EXPECT_EQ(read.Content.Note(), c.note ? "备注" : "");
    // The raw trailer lookup must agree with the full reader on whether the trailer exists.
    EXPECT_EQ(FindLitTrailerSection(b, 1).has_value(), c.note);
  }
}

TEST(LitRead, TrailerAndPreviewLookups) {
  Bytes project = SmallProject();
  // No preview: the byte at offset 32 is the empty record.
  EXPECT_EQ(project[32], 0);
  EXPECT_FALSE(FindLitPreview(project).has_value());
  // Note index 0 is the empty section, which counts as nothing.
  EXPECT_FALSE(FindLitTrailerSection(project, 0).has_value());
  // This project's trailer has no section 5.
  EXPECT_FALSE(FindLitTrailerSection(project, 5).has_value());
  Bytes beyond = project;
  beyond[27] = 0xFF, beyond[28] = 0xFF, beyond[29] = 0xFF, beyond[30] = 0;
  EXPECT_FALSE(FindLitTrailerSection(beyond, 1).has_value());

  // A preview record, tag 18 with a 4-byte size of 6 and then six bytes, placed before the empty
  // record.
  File f;
  f.bytes.push_back(18);
  Body size;
  size.U32(6).Raw("BM1234");
  f.bytes.insert(f.bytes.end(), size.b.begin(), size.b.end());
  f.Record(0).Record(1, CameraBody()).End();
  const auto preview = FindLitPreview(f.bytes);
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(std::string(preview->begin(), preview->end()), "BM1234");
  // The full reader finds the same preview as the quick lookup.
  EXPECT_EQ(ReadLitContent(f.bytes).Content.Preview, *preview);
}

TEST(LitRead, WrittenHeaderPassesItsOwnChecks) {
  // 2000 seeds are tried, and each header must pass the reader's own header check.
  for (std::uint64_t seed = 0; seed < 2000; ++seed) {
    const auto h = MakeLitHeader(seed);
    ASSERT_TRUE(LitHeaderAccepted(h)) << seed;
    // Random bytes lie in 0..254 before the fixed bits are set.
    for (std::size_t i = 2; i < 24; ++i) {
      // Bytes 10 and 19 are skipped because each has a fixed top bit set, so they can reach 255.
      if (i == 10 || i == 19) continue;
      ASSERT_LT(h[i], 255) << seed;
    }
    // A fresh header leaves bytes 24 to 30 zero; the trailer offset at 27 is among them.
    for (std::size_t i = 24; i < 31; ++i) ASSERT_EQ(h[i], 0) << seed;
  }
  // The optional four bytes are copied unchanged into header bytes 6 to 9.
  const auto crash = MakeLitHeader(1, std::array<std::uint8_t, 4>{31, 2, 10, 0});
  EXPECT_EQ(crash[6], 31);
  EXPECT_EQ(crash[7], 2);
  EXPECT_EQ(crash[8], 10);
  EXPECT_EQ(crash[9], 0);
}

}  // namespace
}  // namespace tessane
