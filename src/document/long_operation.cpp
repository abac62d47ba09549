/*
 * The constructor and destructor bracket the operation with begin and end host requests that share
 * slot_; Report turns a fraction into a percentage and sends it only when it changed.
 */
#include "document/long_operation.h"

#include "document/host_contract.h"

namespace tessane {

TLongOperation::TLongOperation() { RequestHost(HostRequest::BeginLongOperation, &slot_); }

TLongOperation::~TLongOperation() { RequestHost(HostRequest::EndLongOperation, &slot_); }

void TLongOperation::Report(std::size_t done, std::size_t total, int from, int to) {
  // An empty total counts as finished: 0 of 0 with from 20 and to 60 reports 60.
  const double share = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  const int percent = from + static_cast<int>(share * (to - from));
  if (percent == last_) return;
  last_ = percent;
  RequestHost(HostRequest::ProgressPosition, static_cast<std::int32_t>(percent));
}

}  // namespace tessane
