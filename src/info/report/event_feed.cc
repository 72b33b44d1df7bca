#include "report/event_feed.h"

namespace brenlo::info {

bool event_feed::flowing() {
  if (hold_ && !addresses_.known()) return false;
  if (!begun_) {
    out_.begin(addresses_.start());
    begun_ = true;
  }
  for (const event& e : waiting_) print(e);
  waiting_.clear();
  return true;
}

void event_feed::print(const event& e) {
  switch (e.kind) {
    case event_kind::record:
      out_.record(e.info, addresses_.start() + static_cast<std::uint32_t>(e.info.offset));
      break;
    case event_kind::fault:
      out_.fault(e.offset, e.what);
      break;
    case event_kind::warning:
      out_.warning(e.offset, e.what);
      break;
  }
}

void event_feed::take(const event& e) {
  if (flowing()) {
    print(e);
  } else {
    waiting_.push_back(e);
  }
}

void event_feed::record_ended(const record_info& record) {
  take({event_kind::record, record, 0, {}});
}

void event_feed::fault(std::uint64_t offset, const std::string& what) {
  take({event_kind::fault, {}, offset, what});
}

void event_feed::warning(std::uint64_t offset, const std::string& what) {
  take({event_kind::warning, {}, offset, what});
}

void event_feed::finish(const summary& facts) {
  flowing();
  out_.finish(facts);
}

}  // namespace brenlo::info
