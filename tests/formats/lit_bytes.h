// Project files built byte by byte from the record tables, without the program's writer.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessane::littest {

using Bytes = std::vector<std::uint8_t>;

// Little-endian pieces of a body.
// "节点" and "线" in the Chinese code page.
inline constexpr std::string_view kGbkNode = "\xBD\xDA\xB5\xE3";
inline constexpr std::string_view kGbkLine = "\xCF\xDF";

struct Body {
  Bytes b;
  Body& U8(std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Body& U16(std::uint32_t v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Body& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Body& F32(float f) { return U32(std::bit_cast<std::uint32_t>(f)); }
  Body& V3(float x, float y, float z) { return F32(x).F32(y).F32(z); }
  Body& Raw(std::string_view text) {
    b.insert(b.end(), text.begin(), text.end());
    return *this;
  }
  Body& Zeros(std::size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // 32-bit length, then the bytes (already in the file's code page).
  Body& Str(std::string_view gbk) { return U32(static_cast<std::uint32_t>(gbk.size())).Raw(gbk); }
  // The 24-byte object head: kind, undo state, change flags, selection, owner, display flags,
  // counter byte, reference count, name (length byte + 7 bytes), scratch.
  Body& Head(std::uint8_t kind, std::string_view gbkName, std::uint8_t display = 0,
             std::uint8_t undo = 0, std::uint8_t change = 0, std::uint8_t sel = 0,
             std::uint32_t owner = 0, std::uint8_t counter = 0, std::uint16_t refs = 0,
             std::uint32_t scratch = 0) {
    U8(kind).U8(undo).U8(change).U8(sel).U32(owner).U8(display).U8(counter).U16(refs);
    U8(static_cast<std::uint32_t>(gbkName.size())).Raw(gbkName).Zeros(7 - gbkName.size());
    return U32(scratch);
  }
  // Line body after the head: width, scale, pattern, colour, padding, node-list reference.
  Body& LineFields(std::uint8_t width, std::uint8_t scale, std::int16_t pattern, std::uint8_t r,
                   std::uint8_t g, std::uint8_t bl) {
    return U8(width)
        .U8(scale)
        .U16(static_cast<std::uint16_t>(pattern))
        .U8(r)
        .U8(g)
        .U8(bl)
        .U8(0)
        .U32(0);
  }
  Body& Ids(std::initializer_list<std::uint32_t> ids) {
    U32(static_cast<std::uint32_t>(ids.size()));
    for (const std::uint32_t id : ids) U32(id);
    return *this;
  }
};

// A 32-bit little-endian value in a file, read and overwritten (header offsets and the like).
inline std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{bytes[at + i]} << (8 * i);
  return v;
}
inline void SetU32At(Bytes& bytes, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A valid header: magic, the fixed bits, a serial other than 1478, offsets 25..30 as given.
inline Bytes Header(bool complete = false, std::uint32_t trailerAt = 0) {
  Bytes h(31, 0x11);
  h[0] = 0x25;
  h[1] = 0xD6;
  h[5] = 0x11;   // bit 1 clear
  h[10] = 0x51;  // bit 6 set
  h[14] = 0x11;  // bit 2 clear
  h[19] = 0x91;  // bit 7 set
  h[24] = 0;
  h[25] = complete ? 2 : 0;
  h[26] = 0;
  h[27] = static_cast<std::uint8_t>(trailerAt);
  h[28] = static_cast<std::uint8_t>(trailerAt >> 8);
  h[29] = static_cast<std::uint8_t>(trailerAt >> 16);
  h[30] = static_cast<std::uint8_t>(trailerAt >> 24);
  return h;
}

// A file under construction: header, visibility byte, then records.
struct File {
  Bytes bytes;
  explicit File(std::uint8_t visibility = 0x0F) {
    bytes = Header();
    bytes.push_back(visibility);
  }
  // A tag and its body masked with 0x6B.
  File& Record(std::uint8_t tag, const Body& body = {}) {
    bytes.push_back(tag);
    for (const std::uint8_t v : body.b) bytes.push_back(v ^ 0x6B);
    return *this;
  }
  // The end record; marks the file complete and appends the trailer (tag 1 empty, tag 2 note).
  File& End(std::string_view gbkNote = {}, bool markComplete = true) {
    bytes.push_back(7);
    const auto at = static_cast<std::uint32_t>(bytes.size());
    if (markComplete) {
      bytes[25] = 2;
      for (int i = 0; i < 4; ++i) bytes[27 + i] = static_cast<std::uint8_t>(at >> (8 * i));
    }
    Body t;
    t.U8(1).U32(0).U8(2).U32(static_cast<std::uint32_t>(gbkNote.size())).Raw(gbkNote);
    bytes.insert(bytes.end(), t.b.begin(), t.b.end());
    return *this;
  }
};

inline constexpr std::string_view kGbkFront = "\xB8\xA9\xCA\xD3";  // 俯视
inline constexpr std::string_view kGbkNote = "\xB1\xB8\xD7\xA2";   // 备注

inline Body CameraBody(float scale = 2.0f, float depth = 30.0f) {
  Body b;
  b.V3(1, 2, 3).V3(1, 2, 0).V3(0, 1, 0).V3(1, 0, 0).V3(0, 0, -1);
  b.F32(50).F32(depth).F32(0).F32(1).F32(scale).U8(0);
  return b;
}

inline Body NodeBody(std::string_view name, float x, float y, float z, std::uint8_t display = 0) {
  Body b;
  b.Head(2, name, display, /*undo*/ 2, /*change*/ 8, /*sel*/ 0x80, /*owner*/ 0xDEADBEEF,
         /*counter*/ 0x85, /*refs*/ 3, /*scratch*/ 77);
  return b.V3(x, y, z);
}

inline Body SettingsBody(std::uint8_t circleSegments, std::uint16_t width, std::uint16_t height) {
  Body b;
  b.Zeros(204);
  b.b[55] = circleSegments;
  b.b[126] = static_cast<std::uint8_t>(width);
  b.b[127] = static_cast<std::uint8_t>(width >> 8);
  b.b[128] = static_cast<std::uint8_t>(height);
  b.b[129] = static_cast<std::uint8_t>(height >> 8);
  return b;
}

// Four nodes, an open line, a rectangle and a circle, lines hidden by kind, node 1 hidden, the
// rectangle in the hide list, two view records and a note.
inline Bytes SmallProject() {
  File f(0x0D);
  f.Record(0).Record(1, CameraBody());
  std::string n0 = std::string(kGbkNode) + "1";
  f.Record(2, NodeBody(n0, 0, 0, 0));
  f.Record(2, NodeBody("n1", 1, 0, 0, /*hidden*/ 1));
  f.Record(2, NodeBody("n2", 1, 1, 0));
  f.Record(2, NodeBody("n3", 0, 1, 0));
  Body line;
  line.Head(3, std::string(kGbkLine) + "7").LineFields(2, 3, 0x0F0F, 255, 0, 0).Ids({0, 1});
  f.Record(3, line);
  Body rect;
  rect.Head(5, "R").LineFields(1, 1, -1, 0, 0, 255).Ids({0, 1, 2, 3});
  f.Record(4, rect);
  Body circle;
  circle.Head(6, "C").LineFields(1, 1, -1, 0, 255, 0).U8(3).Zeros(3).V3(0.5f, 0.5f, 0);
  circle.Ids({0, 1, 2});
  f.Record(5, circle);
  f.Record(6, SettingsBody(12, 800, 600));
  Body hide;
  hide.U32(8).U32(1).U32(5);
  f.Record(15, hide);
  Body view1;
  view1.Str(kGbkFront);
  const Body camera = CameraBody();
  view1.b.insert(view1.b.end(), camera.b.begin(), camera.b.end());
  f.Record(14, view1);
  Body view2;
  view2.Str("B");
  const Body broken = CameraBody(0.0f, -1.0f);  // zero scale, negative depth range
  view2.b.insert(view2.b.end(), broken.b.begin(), broken.b.end());
  f.Record(14, view2);
  f.End(kGbkNote);
  return f.bytes;
}

}  // namespace tessane::littest
