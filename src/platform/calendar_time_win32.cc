#include <time.h>

#include "platform/calendar_time.h"

namespace brenlo {

bool local_calendar_time(std::time_t t, std::tm& local) { return localtime_s(&local, &t) == 0; }
bool utc_calendar_time(std::time_t t, std::tm& utc) { return gmtime_s(&utc, &t) == 0; }

}  // namespace brenlo
