// Forgiving edits of reference lists: an index out of range is clamped or ignored instead of
// being an error.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessane {

// Appends item and returns the new length.
template <typename T>
std::size_t ArrayAppend(std::vector<T>& array, const T& item) {
  array.push_back(item);
  return array.size();
}

// Inserts item at index, clamped to 0..length.
template <typename T>
void ArrayInsert(std::vector<T>& array, long long index, const T& item) {
  const long long at = std::clamp(index, 0LL, static_cast<long long>(array.size()));
  array.insert(array.begin() + static_cast<std::ptrdiff_t>(at), item);
}

// Deletes up to count entries from index; nothing happens when index is outside the array.
template <typename T>
void ArrayDelete(std::vector<T>& array, long long index, long long count) {
  const auto size = static_cast<long long>(array.size());
  if (index < 0 || index >= size || count <= 0) return;
  const long long end = index + std::min(count, size - index);
  array.erase(array.begin() + static_cast<std::ptrdiff_t>(index),
              array.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace tessane
