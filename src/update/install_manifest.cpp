/*
 * Turns a `TInstallManifest` into text and back. The first line is a fixed tag; every later line
 * starts with a record keyword followed by tab-separated fields, escaped by `EscapeField` and
 * unescaped by `SplitFields`. `Text` writes records grouped by kind, while `Parse` accepts them in
 * any order and fails on the first line it cannot read.
 */
#include "update/install_manifest.h"

namespace tessane {

namespace {

constexpr std::string_view kFirstLine = "tessane-update manifest 1";

// A tab becomes backslash-t, a line break backslash-n, a carriage return backslash-r, and a
// backslash is doubled, so no raw separator is left inside a field.
std::string EscapeField(std::string_view field) {
  std::string out;
  for (const char c : field) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// Always returns at least one field, so an empty line gives [""]. An unknown escape yields the
// character itself, and a final lone backslash is kept as is.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char n = line[++i];
      fields.back() += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

void AddLine(std::string& text, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view f : fields) {
    if (!first) text += '\t';
    first = false;
    text += EscapeField(f);
  }
  text += '\n';
}

}  // namespace

std::string TInstallManifest::Text() const {
  std::string text(kFirstLine);
  text += '\n';
  for (const std::string& f : Folders) AddLine(text, {"folder", f});
  for (const std::string& f : Files) AddLine(text, {"file", f});
  for (const std::string& f : Generated) AddLine(text, {"generated", f});
  for (const TManifestDefault& d : Defaults) {
    const TDefaultEdit& e = d.Edit;
    // Nine fields: the keyword, three strings, four flags of "1" or "0", then the old value. The
    // flag before the old value separates an absent value from an empty one.
    AddLine(text, {"default", d.ListPath, d.MimeType, d.DesktopId, e.FileExisted ? "1" : "0",
                   e.SectionAdded ? "1" : "0", e.NewlineAdded ? "1" : "0", e.OldValue ? "1" : "0",
                   e.OldValue ? *e.OldValue : ""});
  }
  for (const TReplacedFile& r : Replaced) AddLine(text, {"replaced", r.Path, r.Backup});
  return text;
}

std::optional<TInstallManifest> TInstallManifest::Parse(std::string_view text, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  // Only the prefix is checked here; the first line is then skipped by the `lineNo` test below.
  if (!text.starts_with(kFirstLine)) return fail("不是 tessane-update 的安装记录 (not a manifest)");
  TInstallManifest m;
  std::size_t lineNo = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a line break is consumed whole.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (lineNo++ == 0 || line.empty()) continue;
    const std::vector<std::string> f = SplitFields(line);
    // Every record needs a second field that is an absolute path.
    const bool pathOk = f.size() >= 2 && !f[1].empty() && f[1].front() == '/';
    if (f[0] == "folder" && f.size() == 2 && pathOk) {
      m.Folders.push_back(f[1]);
    } else if (f[0] == "file" && f.size() == 2 && pathOk) {
      m.Files.push_back(f[1]);
    } else if (f[0] == "generated" && f.size() == 2 && pathOk) {
      m.Generated.push_back(f[1]);
    } else if (f[0] == "replaced" && f.size() == 3 && pathOk && !f[2].empty() &&
               f[2].front() == '/') {
      m.Replaced.push_back({f[1], f[2]});
    } else if (f[0] == "default" && f.size() == 9 && pathOk) {
      TManifestDefault d{f[1], f[2], f[3], {}};
      d.Edit.FileExisted = f[4] == "1";
      d.Edit.SectionAdded = f[5] == "1";
      d.Edit.NewlineAdded = f[6] == "1";
      if (f[7] == "1") d.Edit.OldValue = f[8];
      m.Defaults.push_back(std::move(d));
    } else {
      // `lineNo` counts from 1, including the tag line.
      return fail("安装记录第 " + std::to_string(lineNo) + " 行无法识别 (unreadable line)");
    }
  }
  return m;
}

}  // namespace tessane
