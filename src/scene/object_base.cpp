/*
 * Implements the shared base of scene objects: compact names, owner references, pool allocation,
 * change notification and the global scene hooks. A name is one 32-bit word, either a generated
 * word plus number or an index into a process-wide table of spelled-out texts whose freed slots
 * are reused. Copying a spelled-out name stores a second table entry, and Release returns it.
 * Objects are allocated from TObjectPool, which lets owner references hold pool handles. Setters
 * compare first and then call BeginChange, which sets a change flag and, for objects in a
 * collection, reports to the registered hooks.
 */
#include "scene/object_base.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "geometry/matrices.h"
#include "platform/text_encoding.h"
#include "scene/object_lists.h"
#include "scene/object_pool.h"

namespace tessane {

namespace {

TSceneHooks* g_hooks = nullptr;
// Serials start at 1 and go up by one for each object constructed; nothing here resets them.
std::uint32_t g_nextSerial = 1;

// Small reproducible generator behind the default names (xorshift32).
constexpr std::uint32_t kNameSeed = 0x2545F491u;
std::uint32_t g_nameState = kNameSeed;

constexpr std::array<std::string_view, TObjectName::Count> kWords = {
    "节点", "线", "矩形", "圆", "图例", "面域", "导边", "组", "副本"};

// Name forms, told apart by bit 0 of bits_:
//   0               empty
//   bit 0 set       generated: word in bits 1-4, number in bits 16-31
//   bit 0 clear     index << 1 of the text in the table of spelled-out names
constexpr std::uint32_t kGenerated = 1;

// The spelled-out names. Entry 0 is never used; freed entries are reused.
struct SpelledOutNames {
  // Starts with one empty text, so index 0 is never handed out and a bits_ of 0 can mean an empty
  // name.
  std::vector<std::string> texts{1};
  std::vector<std::uint32_t> freeEntries;

  std::uint32_t Store(std::string_view text) {
    if (!freeEntries.empty()) {
      const std::uint32_t index = freeEntries.back();
      texts[index].assign(text);
      freeEntries.pop_back();
      return index;
    }
    // An index is stored shifted left by one in a 32-bit word, so it must fit in 31 bits.
    if (texts.size() > 0x7FFFFFFFu) throw std::length_error("too many object names");
    // Room for every entry in the free list, so that freeing never allocates.
    freeEntries.reserve(texts.size() + 1);
    texts.emplace_back(text);
    return static_cast<std::uint32_t>(texts.size() - 1);
  }
  void Drop(std::uint32_t index) noexcept {
    // Swapping with a fresh string frees the text's heap buffer now rather than keeping it until
    // the slot is reused.
    std::string().swap(texts[index]);
    freeEntries.push_back(index);
  }
};

SpelledOutNames& Names() {
  // Never destroyed: objects of static documents may be freed after every other static.
  static auto* names = new SpelledOutNames;
  return *names;
}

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
  // The number is the state modulo limit + 1, so a limit of 254 gives 0 to 254; ResetNameNumbers
  // replays the same sequence from the seed.
  return static_cast<std::uint16_t>(x % (std::uint32_t{limit} + 1));
}

void ResetNameNumbers() { g_nameState = kNameSeed; }

std::string LimitObjectName(std::string_view text) {
  return TruncateToGbkBytes(text, kObjectNameBytes);
}

TObjectName::TObjectName(const TObjectName& other) { *this = other; }

TObjectName& TObjectName::operator=(const TObjectName& other) {
  if (this == &other) return *this;
  if (other.bits_ != 0 && (other.bits_ & kGenerated) == 0) {
    SpelledOutNames& names = Names();
    // The text is copied into a local before Store because Store may append to texts and move its
    // strings; storing before Release also leaves this name untouched if Store throws.
    const std::string text = names.texts[other.bits_ >> 1];
    const std::uint32_t index = names.Store(text);
    Release();
    bits_ = index << 1;
  } else {
    Release();
    bits_ = other.bits_;
  }
  return *this;
}

TObjectName& TObjectName::operator=(TObjectName&& other) noexcept {
  if (this == &other) return *this;
  Release();
  // Moving hands over the word, table index included, so no table entry is copied or freed.
  bits_ = other.bits_;
  other.bits_ = 0;
  return *this;
}

TObjectName::~TObjectName() { Release(); }

void TObjectName::Release() {
  if (bits_ != 0 && (bits_ & kGenerated) == 0) Names().Drop(bits_ >> 1);
  bits_ = 0;
}

TObjectName TObjectName::Generated(Word word, std::uint16_t number) {
  TObjectName n;
  // Word 2 with number 37 gives 1 | 2 << 1 | 37 << 16, which is 0x00250005.
  n.bits_ = kGenerated | (std::uint32_t{word} << 1) | (std::uint32_t{number} << 16);
  return n;
}

TObjectName TObjectName::FromText(std::string_view text) {
  TObjectName n;
  if (text.empty()) return n;
  // Generated names keep their compact form when a text of that shape comes back (files, clones).
  for (int w = 0; w < Count; ++w) {
    const std::string_view word = kWords[static_cast<std::size_t>(w)];
    // A text that is only the word, or that does not begin with it, is not a generated name for
    // that word.
    if (text.size() <= word.size() || text.substr(0, word.size()) != word) continue;
    const std::string_view digits = text.substr(word.size());
    // Only the first word that prefixes the text is tried; more than five digits, or a leading
    // zero as in "07", sends the text to the table, while a lone "0" is allowed, so the generated
    // form reproduces exactly the same text.
    if (digits.size() > 5 || (digits.size() > 1 && digits[0] == '0')) break;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Every digit must be consumed and the value must fit in 16 bits: 65535 stays generated, while
    // 65536 goes to the table.
    if (ec == std::errc() && end == digits.data() + digits.size() && value <= 0xFFFF)
      return Generated(static_cast<Word>(w), static_cast<std::uint16_t>(value));
    break;
  }
  // Texts are cut to 255 bytes before they are stored.
  n.bits_ = Names().Store(text.substr(0, 255)) << 1;
  return n;
}

std::string TObjectName::Text() const {
  if (bits_ == 0) return {};
  if ((bits_ & kGenerated) == 0) return Names().texts[bits_ >> 1];
  // The word comes from bits 1-4 and the number is appended in decimal, so word 0 with number 12
  // reads as that word followed by "12".
  std::string text(kWords[(bits_ >> 1) & 0x0Fu]);
  char digits[8];
  const auto res = std::to_chars(digits, digits + sizeof digits, bits_ >> 16);
  text.append(digits, res.ptr);
  return text;
}

bool TObjectName::Equals(std::string_view text) const {
  if (bits_ == 0) return text.empty();
  if ((bits_ & kGenerated) == 0) return Names().texts[bits_ >> 1] == text;
  return Text() == text;
}

bool operator==(const TObjectName& a, const TObjectName& b) {
  // Equal words mean equal names; two spelled-out names with the same text sit in different
  // entries, so unequal words fall back to comparing texts.
  if (a.bits_ == b.bits_) return true;
  if (a.bits_ != 0 && (a.bits_ & kGenerated) == 0) return b.Equals(Names().texts[a.bits_ >> 1]);
  return a.Text() == b.Text();
}

std::size_t TObjectName::SpelledOutCount() {
  const SpelledOutNames& names = Names();
  // Leaves out the reserved entry 0 and the freed entries waiting to be reused.
  return names.texts.size() - 1 - names.freeEntries.size();
}

std::size_t TObjectName::TableBytes() {
  const SpelledOutNames& names = Names();
  std::size_t bytes = names.texts.capacity() * sizeof(std::string) +
                      names.freeEntries.capacity() * sizeof(std::uint32_t);
  for (const std::string& text : names.texts)
    if (text.capacity() > std::string().capacity()) bytes += text.capacity() + 1;
  return bytes;
}

// ---- TOwnerRef ----

TOwnerRef::TOwnerRef(TBaseObject* parent)
    : bits_(parent ? (TObjectPool::HandleOf(parent) << 1) | 1u : 0u) {}

TBaseObject* TOwnerRef::Parent() const {
  // Bit 0 marks a set reference, so an owner with pool handle 0 is still told apart from no owner.
  if ((bits_ & 1u) == 0) return nullptr;
  return static_cast<TBaseObject*>(TObjectPool::At(bits_ >> 1));
}

// ---- TPickAbleObject ----

void* TPickAbleObject::operator new(std::size_t size) { return TObjectPool::Allocate(size); }

void* TPickAbleObject::operator new(std::size_t size, std::align_val_t alignment) {
  return TObjectPool::Allocate(size, static_cast<std::size_t>(alignment));
}

void TPickAbleObject::operator delete(void* p) noexcept { TObjectPool::Free(p); }

void TPickAbleObject::operator delete(void* p, std::align_val_t) noexcept { TObjectPool::Free(p); }

TPickAbleObject::TPickAbleObject() : serial_(g_nextSerial++) {}

TPickAbleObject::~TPickAbleObject() = default;

void TPickAbleObject::Notify() {
  // Objects outside a collection change silently.
  if (g_hooks != nullptr && owner_.Collection() != nullptr) g_hooks->ObjectChanged(*this);
}

void TPickAbleObject::BeginChange(std::uint8_t flag) {
  // BeginChange only ORs in the flag; flags stay set until ChangeFlags is cleared elsewhere.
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
  // A set bit 0 of StateBits means hidden. Only an owned object raises a change flag, and
  // VisibilityChanged goes out only for owned objects of a kind above okNode, so nodes never send
  // it.
  const bool owned = owner_.IsSet();
  if (owned) BeginChange(cfAttribute);
  StateBits = static_cast<std::uint8_t>(visible ? (StateBits & ~1u) : (StateBits | 1u));
  if (Kind > okNode && owned && g_hooks != nullptr)
    g_hooks->SendSceneEvent(SceneEvent::VisibilityChanged, {.object = this});
}

void TPickAbleObject::SetTag5(std::uint8_t value) {
  if (value == Tag5()) return;
  // Tag5 lives in bits 3 and up while the low three bits, visibility among them, are kept; no flag
  // is raised and no notification is sent.
  StateBits = static_cast<std::uint8_t>((value << 3) | (StateBits & 0x07));
}

void TPickAbleObject::AssignBase(const TPickAbleObject& source) {
  const bool visibilityDiffers = IsVisible() != source.IsVisible();
  Kind = source.Kind;
  // Copies only kind and state bits; name, owner and serial stay as they are.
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
  // Only the other object is marked cfGeometry, and only when it has an owner.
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
  // The text is cut to the GBK byte limit before comparing, so a long text that shortens to the
  // current name changes nothing.
  const std::string limited = LimitObjectName(text);
  if (name_.Equals(limited)) return;
  BeginChange(cfName);
  name_ = TObjectName::FromText(limited);
}

void TPickAbleObject::SetGrouped(bool grouped) {
  if (grouped == IsGrouped()) return;
  // GroupBits works as a counter, stepping up or down by one only when the requested state differs
  // from the current one.
  GroupBits = static_cast<std::uint8_t>(grouped ? GroupBits + 1 : GroupBits - 1);
}

void TEditAbleObject::Changed() {
  if (g_hooks != nullptr) g_hooks->EditableChanged(*this);
}

// ---- the rules every kind answers ----

TSceneSection SectionOfKind(std::uint8_t kind) {
  // Kinds are tried in order as node, line, mesh and composite; any other kind gets None.
  const TObjectKind code = KindCode(kind);
  if (code == okNode) return TSceneSection::Nodes;
  if (IsLineKind(code)) return TSceneSection::Lines;
  if (IsMeshKind(code)) return TSceneSection::Meshes;
  // Billboards go to the composites like groups, models and copies.
  if (IsCompositeKind(code)) return TSceneSection::Composites;
  return TSceneSection::None;
}

bool TSelectedObjects::Contains(const TPickAbleObject* object) const {
  // The first query sorts a copy of the selection; every query is then a binary search by pointer
  // value.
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
  // Kinds that do not override this cannot be brought into the document by a holder and always
  // throw.
  throw std::logic_error("an object of this kind cannot join the document through its holder");
}

}  // namespace tessane
