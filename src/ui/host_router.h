// The window's side of the host contract: each part of the window registers the request and
// message codes it answers, and the router, installed as the host callbacks, hands every code to
// its part. A request nobody registered answers false; a message nobody registered goes nowhere.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>

#include "document/host_contract.h"

namespace tessane {

class THostRouter {
 public:
  using TRequestHandler = std::function<bool(HostArgument argument)>;
  using TRequestsHandler = std::function<bool(HostRequest code, HostArgument argument)>;
  using TMessageHandler = std::function<void()>;
  using TMessagesHandler = std::function<void(HostMessage code)>;

  THostRouter() = default;
  THostRouter(const THostRouter&) = delete;
  THostRouter& operator=(const THostRouter&) = delete;
  ~THostRouter();

  // Registers the answer to a code, or one answer to several codes (it is told which came).
  // A code registered twice is a wiring fault of the window: std::logic_error, at start-up.
  void Answer(HostRequest code, TRequestHandler handler);
  void AnswerEach(std::initializer_list<HostRequest> codes, const TRequestsHandler& handler);
  void On(HostMessage code, TMessageHandler handler);
  void OnEach(std::initializer_list<HostMessage> codes, const TMessagesHandler& handler);

  bool Answers(HostRequest code) const;
  bool Handles(HostMessage code) const;

  bool Request(HostRequest code, HostArgument argument) const;
  void Message(HostMessage code) const;

  // Makes this router the process's host callbacks until Uninstall (or its destruction, or the
  // document root's, which clears them too).
  void Install();
  void Uninstall();

 private:
  static constexpr std::size_t kCodes = 256;
  std::array<TRequestsHandler, kCodes> requests_{};
  std::array<TMessagesHandler, kCodes> messages_{};
  bool installed_ = false;
};

}  // namespace tessane
