#pragma once
// The calendar time of t in the local zone and in UTC; false when t has
// none. Safe to call from any thread, and the zone is looked up once, not
// for every call.

#include <ctime>

namespace brenlo {

bool local_calendar_time(std::time_t t, std::tm& local);
bool utc_calendar_time(std::time_t t, std::tm& utc);

}  // namespace brenlo
