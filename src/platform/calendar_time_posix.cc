#include <time.h>

#include "platform/calendar_time.h"

namespace brenlo {

bool local_calendar_time(std::time_t t, std::tm& local) {
  return localtime_r(&t, &local) != nullptr;
}
bool utc_calendar_time(std::time_t t, std::tm& utc) { return gmtime_r(&t, &utc) != nullptr; }

}  // namespace brenlo
