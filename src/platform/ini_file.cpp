/*
 * Keeps an INI file as a list of lines, each with its raw text and its parsed kind, name and
 * value, so that saving reproduces every untouched line as it was. Sections and keys are matched
 * case-insensitively in ASCII, and a section's lines run from its header to the next header. Reads
 * look in the first matching section only; writes clean the names and values so that they parse
 * back the same, then either replace a line in place or insert a new one. On disk the text is GBK,
 * converted to UTF-8 on load and back on save.
 */
#include "platform/ini_file.h"

#include "platform/files.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "platform/text_encoding.h"

namespace tessane {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Trims only spaces and tabs; line breaks never reach here because Parse splits on them first.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Only a matching pair is removed: "'a'" gives a, while "\"a'" is returned unchanged.
std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && IsQuote(s.front()) && s.back() == s.front()) {
    s.remove_prefix(1);
    s.remove_suffix(1);
  }
  return s;
}

// A text that must stay on one line.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// Parse ends a section name at its first ']', so "a]b" is written as "a_b" and reads back whole.
std::string CleanSection(std::string_view section) {
  std::string out = OneLine(Trim(section));
  for (char& c : out)
    if (c == ']') c = '_';
  return out;
}

// Parse splits an entry at its first '=', so "a=b" as a key becomes "a_b".
std::string CleanKey(std::string_view key) {
  std::string out = OneLine(Trim(key));
  for (char& c : out)
    if (c == '=') c = '_';
  // A key must not read back as a comment or a section header.
  if (!out.empty() && (out.front() == ';' || out.front() == '#' || out.front() == '['))
    out.front() = '_';
  return out;
}

// The value as written: quoted when reading it back would otherwise trim or unquote it.
std::string ValueText(std::string_view value) {
  std::string out = OneLine(value);
  // The quotes are added so that Trim and Unquote on reading give back the written value: " x" is
  // stored as "\" x\"", and "\"a\"" contains a double quote, so it is wrapped in single quotes and
  // reads back as "\"a\"".
  const bool blankEnds = !out.empty() && (IsBlank(out.front()) || IsBlank(out.back()));
  const bool quoted = out.size() >= 2 && IsQuote(out.front()) && out.back() == out.front();
  if (blankEnds || quoted) {
    const char quote = out.find('"') == std::string::npos ? '"' : '\'';
    out = quote + out + quote;
  }
  return out;
}

// Accepts an optional sign, then decimal or hex written as 0x or $. The value is parsed into 64
// bits and range-checked afterwards, so "-0x80000000" gives INT32_MIN while "0x80000000" is
// refused.
std::optional<std::int32_t> ParseWhole(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  // A bare sign, "0x" or "$" reaches here empty or fails the full-match check below, so it is
  // never read as zero.
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

// Only ASCII letters are folded; bytes of multi-byte UTF-8 characters must match exactly.
bool IniNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Splits on CRLF, lone CR or LF. A trailing break adds no empty last line, so "a\r\n\r\nb\r\n"
// gives three lines: "a", a blank line and "b".
TIniFile TIniFile::Parse(std::string_view utf8) {
  TIniFile file;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t end = utf8.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view raw = utf8.substr(pos, end - pos);
    // CRLF is consumed as one break; a CR followed by anything else counts as a break of its own.
    if (end == utf8.size())
      pos = end;
    else if (utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n')
      pos = end + 2;
    else
      pos = end + 1;

    TLine line;
    line.Raw = std::string(raw);
    const std::string_view text = Trim(raw);
    if (text.empty()) {
      line.Kind = TLine::Type::Blank;
    } else if (text.front() == ';' || text.front() == '#') {
      line.Kind = TLine::Type::Comment;
    } else if (text.front() == '[') {
      line.Kind = TLine::Type::Section;
      // A header without ']' takes the rest of the line as its name.
      std::string_view name = text.substr(1);
      const std::size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      line.Name = std::string(Trim(name));
    } else if (const std::size_t eq = text.find('='); eq != std::string_view::npos) {
      line.Kind = TLine::Type::Entry;
      line.Name = std::string(Trim(text.substr(0, eq)));
      line.Value = std::string(Trim(text.substr(eq + 1)));
    } else {
      // A non-blank line with no '=' is kept and listed by Entries as a name without a value.
      line.Kind = TLine::Type::Other;
      line.Name = std::string(text);
    }
    file.lines_.push_back(std::move(line));
  }
  return file;
}

// A missing or unreadable file gives an empty file rather than a failure. Text without the UTF-8
// mark is taken to be GBK.
TIniFile TIniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  if (bytes.starts_with(kUtf8Mark)) {
    // Written by a UTF-8 editor: keep it UTF-8, turning bytes that are not into '?'.
    return Parse(GbkToUtf8Replacing(Utf8ToGbkReplacing(std::string_view(bytes).substr(3))));
  }
  return Parse(GbkToUtf8Replacing(bytes));
}

// Every line, the last one included, ends with CRLF, so a loaded file saved unchanged gets CRLF
// line ends and a final break.
std::string TIniFile::Text() const {
  std::string out;
  for (const TLine& line : lines_) {
    out += line.Raw;
    out += "\r\n";
  }
  return out;
}

// Characters that GBK cannot hold are replaced, and the write goes through WriteFileAtomically, so
// a failed save leaves the old file as it was.
bool TIniFile::Save(const std::string& path) const {
  const std::string bytes = Utf8ToGbkReplacing(Text());
  return WriteFileAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Returns the first header whose name matches, with End the index of the next header of any name,
// or the line count. A later section of the same name is never searched.
std::optional<TIniFile::TRange> TIniFile::Find(std::string_view section) const {
  const std::string_view name = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].Kind != TLine::Type::Section || !IniNamesEqual(lines_[i].Name, name)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && lines_[end].Kind != TLine::Type::Section) ++end;
    return TRange{i, end};
  }
  return std::nullopt;
}

bool TIniFile::HasSection(std::string_view section) const { return Find(section).has_value(); }

// Duplicate names are dropped case-insensitively, keeping the spelling met first.
std::vector<std::string> TIniFile::Sections() const {
  std::vector<std::string> names;
  for (const TLine& line : lines_) {
    if (line.Kind != TLine::Type::Section) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || IniNamesEqual(n, line.Name);
    if (!seen) names.push_back(line.Name);
  }
  return names;
}

// Other lines are listed with an empty value and false, so callers can tell a bare name from a key
// with an empty value.
std::vector<TIniEntry> TIniFile::Entries(std::string_view section) const {
  std::vector<TIniEntry> entries;
  const auto range = Find(section);
  if (!range) return entries;
  for (std::size_t i = range->Header + 1; i < range->End; ++i) {
    const TLine& line = lines_[i];
    if (line.Kind == TLine::Type::Entry)
      entries.push_back({line.Name, std::string(Unquote(line.Value)), true});
    else if (line.Kind == TLine::Type::Other)
      entries.push_back({line.Name, {}, false});
  }
  return entries;
}

// The first matching key wins when a section repeats it; quotes around the value are removed.
std::optional<std::string> TIniFile::Read(std::string_view section, std::string_view key) const {
  const auto range = Find(section);
  if (!range) return std::nullopt;
  const std::string_view name = Trim(key);
  for (std::size_t i = range->Header + 1; i < range->End; ++i) {
    const TLine& line = lines_[i];
    if (line.Kind == TLine::Type::Entry && IniNamesEqual(line.Name, name))
      return std::string(Unquote(line.Value));
  }
  return std::nullopt;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 const std::string& fallback) const {
  std::optional<std::string> value = Read(section, key);
  return value ? std::move(*value) : fallback;
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t fallback) const {
  const std::optional<std::string> value = Read(section, key);
  if (!value) return fallback;
  return ParseWhole(*value).value_or(fallback);
}

// "true" and "false" in any case, otherwise an integer whose non-zero value means true; anything
// else, such as "yes", gives the fallback.
bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  const std::optional<std::string> value = Read(section, key);
  if (!value) return fallback;
  if (IniNamesEqual(*value, "true")) return true;
  if (IniNamesEqual(*value, "false")) return false;
  const std::optional<std::int32_t> number = ParseWhole(*value);
  return number ? *number != 0 : fallback;
}

// A missing section is appended, together with the entry, at the end of the file. An existing key
// is replaced in place. Otherwise the entry goes after the last entry or other line of the
// section, so trailing blanks and comments stay before the next header: in "[a]", "x=1", "",
// "[b]", a new key lands at index 2, ahead of the blank line.
void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string sectionName = CleanSection(section);
  const std::string keyName = CleanKey(key);
  TLine entry;
  entry.Kind = TLine::Type::Entry;
  entry.Name = keyName;
  entry.Value = ValueText(value);
  entry.Raw = keyName + "=" + entry.Value;

  // The cleaned name is searched, so a section written with ']' in its name is found again on the
  // next write.
  auto range = Find(sectionName);
  if (!range) {
    TLine header;
    header.Kind = TLine::Type::Section;
    header.Name = sectionName;
    header.Raw = "[" + sectionName + "]";
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(entry));
    return;
  }
  // With no entries in the section, the new line goes directly after the header.
  std::size_t insertAt = range->Header + 1;
  for (std::size_t i = range->Header + 1; i < range->End; ++i) {
    TLine& line = lines_[i];
    if (line.Kind == TLine::Type::Entry && IniNamesEqual(line.Name, keyName)) {
      // Keep the key's spelling as the file has it.
      entry.Name = line.Name;
      entry.Raw = line.Name + "=" + entry.Value;
      line = std::move(entry);
      return;
    }
    if (line.Kind == TLine::Type::Entry || line.Kind == TLine::Type::Other) insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  // Written as 1 or 0, which ReadBool reads back through the integer path.
  WriteString(section, key, value ? "1" : "0");
}

// Every copy of the key in the first matching section is removed. End shrinks with each erase
// because the following lines shift down.
bool TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  const auto range = Find(section);
  if (!range) return false;
  const std::string_view name = Trim(key);
  bool removed = false;
  std::size_t end = range->End;
  for (std::size_t i = range->Header + 1; i < end;) {
    if (lines_[i].Kind == TLine::Type::Entry && IniNamesEqual(lines_[i].Name, name)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      --end;
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

// Removes the header and everything up to the next header, including blank and comment lines; only
// the first matching section goes.
bool TIniFile::EraseSection(std::string_view section) {
  const auto range = Find(section);
  if (!range) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->Header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->End));
  return true;
}

}  // namespace tessane
