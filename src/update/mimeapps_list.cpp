/*
 * Edits mimeapps.list-style text line by line. `SetDefaultApplication` sets one MIME type's entry
 * in the section named by `kDefaultApplicationsSection` and notes in `TDefaultEdit` what it
 * changed. `RestoreDefaultApplication` uses that note to put back the old state, but only while
 * the entry still names the given desktop id. Lines are kept as they were; rebuilt text ends every
 * line with a line break, and restoring removes the final one again when setting had added it.
 */
#include "update/mimeapps_list.h"

#include <vector>

namespace tessane {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // A carriage return is trimmed only at the end, so lines with CRLF endings compare equal.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// A trailing line break adds no empty last line: "a\nb\n" gives ["a", "b"] and "" gives [].
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) (text += line) += '\n';
  return text;
}

bool IsSectionHeader(std::string_view line) {
  line = Trim(line);
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool IsHeaderOf(std::string_view line, std::string_view section) {
  line = Trim(line);
  return IsSectionHeader(line) && line.substr(1, line.size() - 2) == section;
}

// The key of a "key=value" line, trimmed; empty for other lines.
std::string_view KeyOf(std::string_view line) {
  const std::string_view t = Trim(line);
  // Comment lines and section headers have no key.
  if (t.empty() || t.front() == '#' || t.front() == '[') return {};
  const std::size_t eq = t.find('=');
  return eq == std::string_view::npos ? std::string_view{} : Trim(t.substr(0, eq));
}

// Called only on lines that have a key, so `find` never returns npos here.
std::string_view ValueOf(std::string_view line) { return Trim(line.substr(line.find('=') + 1)); }

// [first, end) of the section's lines after its header; first = npos without the section.
struct TSectionRange {
  std::size_t Header = std::string::npos;
  std::size_t End = 0;
};

// Only the first matching header counts; its range ends at the next header or at the end of the
// text.
TSectionRange FindSection(const std::vector<std::string>& lines, std::string_view section) {
  TSectionRange r;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsHeaderOf(lines[i], section)) continue;
    r.Header = i;
    r.End = i + 1;
    while (r.End < lines.size() && !IsSectionHeader(lines[r.End])) ++r.End;
    return r;
  }
  return r;
}

}  // namespace

std::string SetDefaultApplication(std::string_view text, std::string_view mime,
                                  std::string_view desktopId, TDefaultEdit& edit) {
  // `FileExisted` is left to the caller.
  edit.SectionAdded = false;
  // True when the last line has no line break, since `JoinLines` will add one. Example: "x" gives
  // true.
  edit.NewlineAdded = !text.empty() && text.back() != '\n';
  edit.OldValue.reset();
  std::vector<std::string> lines = SplitLines(text);
  const std::string entry = std::string(mime) + "=" + std::string(desktopId);
  const TSectionRange section = FindSection(lines, kDefaultApplicationsSection);
  // A missing section is appended at the end, holding only the new entry.
  if (section.Header == std::string::npos) {
    edit.SectionAdded = true;
    lines.push_back("[" + std::string(kDefaultApplicationsSection) + "]");
    lines.push_back(entry);
    return JoinLines(lines);
  }
  // The new entry goes after the last key line in the section, so blank and comment lines at the
  // section's end stay below it; with no keys it goes right after the header.
  std::size_t lastEntry = section.Header;
  for (std::size_t i = section.Header + 1; i < section.End; ++i) {
    if (KeyOf(lines[i]).empty()) continue;
    // The first matching key is replaced, and its trimmed value is kept so it can be restored.
    if (KeyOf(lines[i]) == mime) {
      edit.OldValue = std::string(ValueOf(lines[i]));
      lines[i] = entry;
      return JoinLines(lines);
    }
    lastEntry = i;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), entry);
  return JoinLines(lines);
}

std::string RestoreDefaultApplication(std::string_view text, std::string_view mime,
                                      std::string_view desktopId, const TDefaultEdit& edit) {
  std::vector<std::string> lines = SplitLines(text);
  const TSectionRange section = FindSection(lines, kDefaultApplicationsSection);
  // Without the section there is nothing of ours, so the text comes back unchanged.
  if (section.Header == std::string::npos) return std::string(text);
  for (std::size_t i = section.Header + 1; i < section.End; ++i) {
    if (KeyOf(lines[i]) != mime) continue;
    std::string_view value = ValueOf(lines[i]);
    while (!value.empty() && value.back() == ';') value.remove_suffix(1);
    if (value != desktopId) return std::string(text);  // changed since: not ours any more
    if (edit.OldValue) {
      lines[i] = std::string(mime) + "=" + *edit.OldValue;
    } else {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      // Found again because the erase shifted the indices; the section still exists, so `Header`
      // is valid.
      const TSectionRange left = FindSection(lines, kDefaultApplicationsSection);
      bool empty = true;
      for (std::size_t j = left.Header + 1; j < left.End; ++j)
        if (!Trim(lines[j]).empty()) empty = false;
      // The section is removed only when `SetDefaultApplication` added it and it now holds only
      // blank lines.
      if (edit.SectionAdded && empty)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(left.Header),
                    lines.begin() + static_cast<std::ptrdiff_t>(left.End));
    }
    std::string result = JoinLines(lines);
    // Drops the final line break when the original text had none.
    if (edit.NewlineAdded && !result.empty() && result.back() == '\n') result.pop_back();
    return result;
  }
  return std::string(text);
}

}  // namespace tessane
