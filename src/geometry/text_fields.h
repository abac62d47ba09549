// Small text helpers for names in export files and the reference texts of the resource
// libraries. Text is UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tessane {

// Every space becomes an underscore.
std::string SpacesToUnderscores(std::string_view text);

// Field n (0-based) of the text split at `separator`; empty when there are fewer fields.
std::string NthField(std::string_view text, char separator, int n);

// The second and third of three fields separated by NUL characters. The first character of the
// text (the NUL that marks a composed block model's reference) belongs to the first field.
// Missing fields come back empty.
std::pair<std::string, std::string> SecondAndThirdField(std::string_view text);

}  // namespace tessane
