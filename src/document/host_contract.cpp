/*
 * Holds the process-wide host state as function-local statics, each created on first use. It
 * forwards requests and messages to whichever callbacks are installed at the time.
 */
#include "document/host_contract.h"

namespace tessane {

namespace {

THostCallbacks& Callbacks() {
  static THostCallbacks callbacks;
  return callbacks;
}

}  // namespace

THostExchange& HostExchange() {
  static THostExchange exchange;
  return exchange;
}

std::string& HostText() {
  static std::string text;
  return text;
}

std::vector<std::pair<TPickAbleObject*, TPickAbleObject*>>& HostPairs() {
  static std::vector<std::pair<TPickAbleObject*, TPickAbleObject*>> pairs;
  return pairs;
}

void SetHostCallbacks(THostCallbacks callbacks) { Callbacks() = std::move(callbacks); }

void ClearHostCallbacks() { Callbacks() = THostCallbacks{}; }

bool RequestHost(HostRequest code, HostArgument argument) {
  const auto& request = Callbacks().Request;
  // The stored function itself is tested, so an empty Request answers false even while a Message
  // callback is installed.
  return request ? request(code, argument) : false;
}

void SendHostMessage(HostMessage code) {
  const auto& message = Callbacks().Message;
  // An empty Message function, as ClearHostCallbacks leaves it, makes the send do nothing.
  if (message) message(code);
}

}  // namespace tessane
