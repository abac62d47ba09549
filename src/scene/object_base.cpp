#include "scene/object_base.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "geometry/matrices.h"
#include "platform/text_encoding.h"
#include "scene/object_lists.h"

namespace tessane {

namespace {

TSceneHooks* g_hooks = nullptr;
std::uint32_t g_nextSerial = 1;

// Small reproducible generator behind the default names (xorshift32).
constexpr std::uint32_t kNameSeed = 0x2545F491u;
std::uint32_t g_nameState = kNameSeed;

constexpr std::array<std::string_view, TObjectName::Count> kWords = {
    "节点", "线", "矩形", "圆", "图例", "面域", "导边", "组", "副本"};

// Name forms, told apart by the low byte of bits_:
//   0                      empty
//   even, not 0            pointer to a heap block [length byte][bytes]
//   1 | length << 1 (<16)  up to 7 bytes inline in the upper 7 bytes
//   0x81                   generated: word in byte 1, number in bytes 2-3
constexpr std::uintptr_t kGenerated = 0x81;
static_assert(sizeof(std::uintptr_t) == 8, "names are packed into 64 bits");

}  // namespace

void SetSceneHooks(TSceneHooks* hooks) { g_hooks = hooks; }
TSceneHooks* SceneHooks() { return g_hooks; }

bool SendSceneEvent(SceneEvent event, const TSceneEventArgs& args) {
  return g_hooks != nullptr && g_hooks->SendSceneEvent(event, args);
}

void TBoundingBox::Add(const TV3f& p) {
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// ---- names ----

std::string_view NameWord(TObjectName::Word word) { return kWords[word]; }

std::uint16_t NextNameNumber(std::uint16_t limit) {
  std::uint32_t x = g_nameState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  g_nameState = x;
  return static_cast<std::uint16_t>(x % (std::uint32_t{limit} + 1));
}

void ResetNameNumbers() { g_nameState = kNameSeed; }

std::string LimitObjectName(std::string_view text) {
  return TruncateToGbkBytes(text, kObjectNameBytes);
}

TObjectName::TObjectName(const TObjectName& other) { *this = other; }

TObjectName& TObjectName::operator=(const TObjectName& other) {
  if (this == &other) return *this;
  Release();
  if (other.bits_ != 0 && (other.bits_ & 1u) == 0) {
    const auto* src = reinterpret_cast<const unsigned char*>(other.bits_);
    auto* copy = new unsigned char[std::size_t{src[0]} + 1];
    std::memcpy(copy, src, std::size_t{src[0]} + 1);
    bits_ = reinterpret_cast<std::uintptr_t>(copy);
  } else {
    bits_ = other.bits_;
  }
  return *this;
}

TObjectName::~TObjectName() { Release(); }

void TObjectName::Release() {
  if (bits_ != 0 && (bits_ & 1u) == 0) delete[] reinterpret_cast<unsigned char*>(bits_);
  bits_ = 0;
}

TObjectName TObjectName::Generated(Word word, std::uint16_t number) {
  TObjectName n;
  n.bits_ = kGenerated | (std::uintptr_t{word} << 8) | (std::uintptr_t{number} << 16);
  return n;
}

TObjectName TObjectName::FromText(std::string_view text) {
  TObjectName n;
  if (text.empty()) return n;
  if (text.size() <= 7) {
    std::uintptr_t bits = 1u | (std::uintptr_t{text.size()} << 1);
    for (std::size_t i = 0; i < text.size(); ++i)
      bits |= std::uintptr_t{static_cast<unsigned char>(text[i])} << (8 * (i + 1));
    n.bits_ = bits;
    return n;
  }
  // Generated names keep their compact form when a text of that shape comes back (clones).
  for (int w = 0; w < Count; ++w) {
    const std::string_view word = kWords[static_cast<std::size_t>(w)];
    if (text.size() <= word.size() || text.substr(0, word.size()) != word) continue;
    const std::string_view digits = text.substr(word.size());
    if (digits.size() > 5 || (digits.size() > 1 && digits[0] == '0')) break;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size() && value <= 0xFFFF)
      return Generated(static_cast<Word>(w), static_cast<std::uint16_t>(value));
    break;
  }
  const std::size_t len = std::min<std::size_t>(text.size(), 255);
  auto* block = new unsigned char[len + 1];
  block[0] = static_cast<unsigned char>(len);
  std::memcpy(block + 1, text.data(), len);
  n.bits_ = reinterpret_cast<std::uintptr_t>(block);
  return n;
}

std::string TObjectName::Text() const {
  if (bits_ == 0) return {};
  if ((bits_ & 1u) == 0) {
    const auto* block = reinterpret_cast<const unsigned char*>(bits_);
    return std::string(reinterpret_cast<const char*>(block + 1), block[0]);
  }
  if ((bits_ & 0xFFu) == kGenerated) {
    std::string text(kWords[(bits_ >> 8) & 0xFFu]);
    char digits[8];
    const auto res = std::to_chars(digits, digits + sizeof digits, (bits_ >> 16) & 0xFFFFu);
    text.append(digits, res.ptr);
    return text;
  }
  const std::size_t len = (bits_ & 0x0Fu) >> 1;
  std::string text(len, '\0');
  for (std::size_t i = 0; i < len; ++i)
    text[i] = static_cast<char>((bits_ >> (8 * (i + 1))) & 0xFFu);
  return text;
}

bool TObjectName::Equals(std::string_view text) const {
  if ((bits_ & 1u) != 0 && (bits_ & 0xFFu) != kGenerated) {
    const std::size_t len = (bits_ & 0x0Fu) >> 1;
    if (len != text.size()) return false;
    for (std::size_t i = 0; i < len; ++i)
      if (static_cast<char>((bits_ >> (8 * (i + 1))) & 0xFFu) != text[i]) return false;
    return true;
  }
  return Text() == text;
}

bool operator==(const TObjectName& a, const TObjectName& b) {
  if (a.bits_ == b.bits_) return true;
  return a.Text() == b.Text();
}

// ---- TPickAbleObject ----

TPickAbleObject::TPickAbleObject() : serial_(g_nextSerial++) {}

TPickAbleObject::~TPickAbleObject() = default;

void TPickAbleObject::Notify() {
  if (g_hooks != nullptr && owner_.Collection() != nullptr) g_hooks->ObjectChanged(*this);
}

void TPickAbleObject::BeginChange(std::uint8_t flag) {
  ChangeFlags |= flag;
  Notify();
}

void TPickAbleObject::SetKind(std::uint8_t kind) {
  if (kind == Kind) return;
  BeginChange(cfGeometry);
  Kind = kind;
}

void TPickAbleObject::SetVisible(bool visible) {
  if (visible == IsVisible()) return;
  const bool owned = owner_.IsSet();
  if (owned) BeginChange(cfAttribute);
  StateBits = static_cast<std::uint8_t>(visible ? (StateBits & ~1u) : (StateBits | 1u));
  if (Kind > okNode && owned && g_hooks != nullptr)
    g_hooks->SendSceneEvent(SceneEvent::VisibilityChanged, {.object = this});
}

void TPickAbleObject::SetTag5(std::uint8_t value) {
  if (value == Tag5()) return;
  StateBits = static_cast<std::uint8_t>((value << 3) | (StateBits & 0x07));
}

void TPickAbleObject::AssignBase(const TPickAbleObject& source) {
  const bool visibilityDiffers = IsVisible() != source.IsVisible();
  Kind = source.Kind;
  StateBits = source.StateBits;
  if (Kind > okNode && visibilityDiffers && owner_.Collection() != nullptr && g_hooks != nullptr)
    g_hooks->SendSceneEvent(SceneEvent::VisibilityChanged, {.object = this});
}

void TPickAbleObject::Assign(const TPickAbleObject& source) { AssignBase(source); }

void TPickAbleObject::ExchangeBase(TPickAbleObject& other) {
  const bool visibilityDiffers = IsVisible() != other.IsVisible();
  std::swap(Kind, other.Kind);
  std::swap(StateBits, other.StateBits);
  if (visibilityDiffers && g_hooks != nullptr) {
    for (TPickAbleObject* o : {this, &other})
      if (o->Kind > okNode && o->owner_.Collection() != nullptr)
        g_hooks->SendSceneEvent(SceneEvent::VisibilityChanged, {.object = o});
  }
  if (other.owner_.IsSet()) other.ChangeFlags |= cfGeometry;
}

void TPickAbleObject::Exchange(TPickAbleObject& other) { ExchangeBase(other); }

void TPickAbleObject::Transform(const TM44f& matrix, int mode) {
  (void)matrix;
  (void)mode;
}

bool TPickAbleObject::GetCenter(TV3f& centre) const {
  (void)centre;
  return false;
}

void TPickAbleObject::AddToBounds(TBoundingBox& box) const { (void)box; }

void TPickAbleObject::SetName(std::string_view text) {
  const std::string limited = LimitObjectName(text);
  if (name_.Equals(limited)) return;
  BeginChange(cfName);
  name_ = TObjectName::FromText(limited);
}

void TPickAbleObject::SetGrouped(bool grouped) {
  if (grouped == IsGrouped()) return;
  GroupBits = static_cast<std::uint8_t>(grouped ? GroupBits + 1 : GroupBits - 1);
}

void TEditAbleObject::Changed() {
  if (g_hooks != nullptr) g_hooks->EditableChanged(*this);
}

// ---- the rules every kind answers ----

TSceneSection SectionOfKind(std::uint8_t kind) {
  const TObjectKind code = KindCode(kind);
  if (code == okNode) return TSceneSection::Nodes;
  if (IsLineKind(code)) return TSceneSection::Lines;
  if (IsMeshKind(code)) return TSceneSection::Meshes;
  // Billboards go to the composites like groups, models and copies.
  if (IsCompositeKind(code)) return TSceneSection::Composites;
  return TSceneSection::None;
}

bool TSelectedObjects::Contains(const TPickAbleObject* object) const {
  if (!built_) {
    sorted_.assign(objects_.begin(), objects_.end());
    std::sort(sorted_.begin(), sorted_.end());
    built_ = true;
  }
  return std::binary_search(sorted_.begin(), sorted_.end(), object);
}

void TSnapOffer::MarkNode(TPickAbleObject& node) { node.Tag = 1; }

void TPickAbleObject::JoinByHolder(TbaseColl& collection) {
  (void)collection;
  throw std::logic_error("an object of this kind cannot join the document through its holder");
}

}  // namespace tessane
