/*
 * Holds one process-wide key-state reader in a function-local static. CurrentKeyState calls it
 * when set, and TScopedKeyState swaps in a reader over shared keys, then restores the saved one.
 */
#include "platform/key_state.h"

#include <utility>

namespace tessane {

namespace {
TKeyStateReader& Reader() {
  static TKeyStateReader reader;
  return reader;
}
}  // namespace

void SetKeyStateReader(TKeyStateReader reader) { Reader() = std::move(reader); }

TKeyState CurrentKeyState() {
  const TKeyStateReader& reader = Reader();
  return reader ? reader() : TKeyState{};
}

TScopedKeyState::TScopedKeyState(TKeyState held)
    : previous_(Reader()), held_(std::make_shared<TKeyState>(held)) {
  // The lambda holds its own copy of the shared pointer, so Hold changes what it returns.
  std::shared_ptr<TKeyState> keys = held_;
  Reader() = [keys] { return *keys; };
}

TScopedKeyState::~TScopedKeyState() { Reader() = std::move(previous_); }

}  // namespace tessane
