// A long operation of the document: from construction to destruction the window shows a progress
// bar and the wait cursor (host requests 38 and 40); Report passes the position on (request 39)
// only when the whole percentage changed, so a pass over a million objects sends at most 101.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessane {

class TLongOperation {
 public:
  TLongOperation();
  ~TLongOperation();
  TLongOperation(const TLongOperation&) = delete;
  TLongOperation& operator=(const TLongOperation&) = delete;

  // `done` of `total` steps, placed in the range from `from` to `to` percent.
  void Report(std::size_t done, std::size_t total, int from = 0, int to = 100);

 private:
  std::uint16_t slot_ = 0;
  int last_ = -1;
};

}  // namespace tessane
