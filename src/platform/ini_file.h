// INI files as the settings file "run.ini" uses them: sections of "key=value" entries, looked up
// without regard to letter case, kept in file order together with their comments and blank lines,
// so that writing a file back changes only the entries that were written.
//
// In memory every text is UTF-8; on disk the file holds the Chinese Windows code page (GBK). A file
// that starts with the UTF-8 byte-order mark is read as UTF-8 instead. Bytes that do not decode
// become '?'; a missing or unreadable file reads as an empty file. Saving writes a temporary file
// beside the target and renames it over the target, so a failed save leaves the old file intact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessane {

// One entry of a section: "key=value" (HasValue) or a line without '=' (the whole trimmed line in
// Key).
struct TIniEntry {
  std::string Key;
  std::string Value;
  bool HasValue = true;
};

class TIniFile {
 public:
  TIniFile() = default;

  // Reads a file from disk (GBK, or UTF-8 after a byte-order mark). Missing file: empty.
  static TIniFile Load(const std::string& path);
  // Parses UTF-8 text; lines may end in CR LF, LF or CR.
  static TIniFile Parse(std::string_view utf8);

  // The whole file as UTF-8 text with CR LF line ends.
  std::string Text() const;
  // Writes the file in GBK (characters GBK lacks become '?') through a temporary file and a
  // rename. False when it cannot be written; the old file is then left as it was.
  bool Save(const std::string& path) const;

  // ---- reading; section and key names are compared without regard to ASCII letter case ----
  bool HasSection(std::string_view section) const;
  // Names of the sections in file order (the first spelling of each).
  std::vector<std::string> Sections() const;
  // The entries of the first section of that name, in file order (comments and blank lines left
  // out); empty when there is no such section.
  std::vector<TIniEntry> Entries(std::string_view section) const;
  // The value of the first entry of that key in the first section of that name. Surrounding
  // blanks are trimmed and one pair of matching quotes is taken off.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& fallback) const;
  // A whole number in decimal (optional sign) or hexadecimal ("0x" or "$"); the fallback for a
  // missing key, another text, or a number beyond 32 bits.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t fallback) const;
  // A whole number (not 0 is true) or the words true / false; the fallback otherwise.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // ---- writing ----
  // Replaces the value of an existing key (keeping its place and spelling) or appends the key at
  // the end of its section, appending the section when it is missing. Line breaks inside a
  // section name, key or value would split the line: they are replaced by blanks, and a '=' in
  // a key or a ']' in a section name by '_'.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  // "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // Removes every entry of that key from the first section of that name; whether one existed.
  bool DeleteKey(std::string_view section, std::string_view key);
  // Removes the first section of that name with its entries; whether it existed.
  bool EraseSection(std::string_view section);

 private:
  struct TLine {
    enum class Type : std::uint8_t { Blank, Comment, Section, Entry, Other };
    Type Kind = Type::Blank;
    std::string Raw;    // the text as read (or as built for a written line)
    std::string Name;   // section name, or the key of an entry
    std::string Value;  // the value of an entry, as read after trimming
  };
  // Index range [begin, end) of the lines of a section, begin pointing at its header; none when
  // the section is missing.
  struct TRange {
    std::size_t Header = 0;
    std::size_t End = 0;
  };
  std::optional<TRange> Find(std::string_view section) const;

  std::vector<TLine> lines_;
};

// ASCII case-insensitive equality, as the names of INI files are compared.
bool IniNamesEqual(std::string_view a, std::string_view b);

}  // namespace tessane
