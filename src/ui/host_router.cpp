/*
 * Keeps one request handler and one message handler per code in fixed tables indexed by the code's
 * numeric value. Registering fills a slot only once. Once installed as the process's host
 * callbacks, each incoming code is looked up in its table and handed to the handler in its slot.
 */
#include "ui/host_router.h"

#include <stdexcept>
#include <string>

namespace tessane {

namespace {

// Codes index the tables directly by their numeric value, so every code used must be below kCodes
// (256).
std::size_t Slot(HostRequest code) { return static_cast<std::size_t>(code); }
std::size_t Slot(HostMessage code) { return static_cast<std::size_t>(code); }

}  // namespace

// The callbacks are cleared only if this router installed them, so the lambdas capturing this are
// dropped when it goes.
THostRouter::~THostRouter() {
  if (installed_) Uninstall();
}

void THostRouter::Answer(HostRequest code, TRequestHandler handler) {
  // The single-code form wraps its handler into the several-codes form and drops the code
  // argument, so both forms share one table and the same duplicate check.
  AnswerEach({code}, [handler = std::move(handler)](HostRequest, HostArgument argument) {
    return handler(argument);
  });
}

void THostRouter::AnswerEach(std::initializer_list<HostRequest> codes,
                             const TRequestsHandler& handler) {
  for (const HostRequest code : codes) {
    // A filled slot throws before anything is assigned, but codes earlier in the same list have
    // already been registered by then.
    if (requests_[Slot(code)])
      throw std::logic_error("host request " + std::to_string(Slot(code)) +
                             " has an answer already");
    requests_[Slot(code)] = handler;
  }
}

void THostRouter::On(HostMessage code, TMessageHandler handler) {
  OnEach({code}, [handler = std::move(handler)](HostMessage) { handler(); });
}

void THostRouter::OnEach(std::initializer_list<HostMessage> codes,
                         const TMessagesHandler& handler) {
  for (const HostMessage code : codes) {
    if (messages_[Slot(code)])
      throw std::logic_error("host message " + std::to_string(Slot(code)) +
                             " has a handler already");
    messages_[Slot(code)] = handler;
  }
}

bool THostRouter::Answers(HostRequest code) const { return bool(requests_[Slot(code)]); }

bool THostRouter::Handles(HostMessage code) const { return bool(messages_[Slot(code)]); }

bool THostRouter::Request(HostRequest code, HostArgument argument) const {
  const TRequestsHandler& handler = requests_[Slot(code)];
  // An empty slot answers false, exactly like a handler that refuses.
  return handler ? handler(code, argument) : false;
}

void THostRouter::Message(HostMessage code) const {
  if (const TMessagesHandler& handler = messages_[Slot(code)]) handler(code);
}

void THostRouter::Install() {
  SetHostCallbacks(
      {[this](HostRequest code, HostArgument argument) { return Request(code, argument); },
       [this](HostMessage code) { Message(code); }});
  installed_ = true;
}

void THostRouter::Uninstall() {
  ClearHostCallbacks();
  installed_ = false;
}

}  // namespace tessane
