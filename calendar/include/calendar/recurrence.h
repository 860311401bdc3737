// The repeat choice of an event and its recurrence rule line (iCalendar RRULE syntax).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace calendar {

struct QZRecurringSetting {
    std::int64_t frequency = 1;  // 1 daily, 2 weekly, 3 monthly, 4 yearly
    std::int64_t interval = 1;   // 1 to 30
    std::optional<std::vector<std::string>>
        byDay;                        // "SU" ... "SA" in that order; none when nothing is checked
    std::int64_t monthlyDayType = 1;  // 1 day of the month, 2 weekday of the month
    std::int64_t endDayFormat = 0;    // 0 no end, 1 after a count, 2 by a date
    platform::Date endByDate;
    std::int64_t endAfterCount = 1;
};

// Weekday codes from Sunday.
extern const char* const kWeekdayCodes[7];

// The rule line for an event starting at `start`, date parts in the local time zone, e.g.
// "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10".
std::string convert2String(platform::Date start, const QZRecurringSetting& rs);

}  // namespace calendar
