/*
 * Cuts texts into fields: NthField skips n separators from the start, and SecondAndThirdField
 * applies it to the text without its first character, so a leading NUL never counts as a
 * separator.
 */
#include "geometry/text_fields.h"

#include <algorithm>

namespace tessane {

std::string SpacesToUnderscores(std::string_view text) {
  std::string result(text);
  std::replace(result.begin(), result.end(), ' ', '_');
  return result;
}

std::string NthField(std::string_view text, char separator, int n) {
  if (n < 0) return {};
  std::size_t begin = 0;
  for (int field = 0; field < n; ++field) {
    const std::size_t at = text.find(separator, begin);
    if (at == std::string_view::npos) return {};
    begin = at + 1;
  }
  const std::size_t end = text.find(separator, begin);
  // With no later separator, npos as the length takes the rest of the text.
  return std::string(text.substr(begin, end == std::string_view::npos ? end : end - begin));
}

std::pair<std::string, std::string> SecondAndThirdField(std::string_view text) {
  if (text.empty()) return {};
  // The leading marker is taken as an ordinary character of the first field.
  const std::string_view rest = text.substr(1);
  return {NthField(rest, '\0', 1), NthField(rest, '\0', 2)};
}

}  // namespace tessane
