// Recurrence rule text. Date parts come from the local time zone, as the event's pickers show them.
#include "calendar/recurrence.h"

#include <time.h>

#include <cstdio>

#include "platform/diagnostics.h"

namespace calendar {

const char* const kWeekdayCodes[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

namespace {

struct tm localPartsOfDate(platform::Date d) {
    time_t t = static_cast<time_t>(d.secondsSince1970);
    struct tm parts {};
    localtime_r(&t, &parts);
    return parts;
}

std::string twoDigits(int v) {
    char buf[8];
    snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

}  // namespace

std::string convert2String(platform::Date start, const QZRecurringSetting& rs) {
    static const char* const kFrequencies[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    const struct tm d = localPartsOfDate(start);
    std::vector<std::string> parts;

    std::string freq = "RRULE:FREQ=";
    if (rs.frequency >= 1 && rs.frequency <= 4) {
        freq += kFrequencies[rs.frequency - 1];
    } else {
        platform::reportDiagnostic("None....");
    }
    parts.push_back(freq);
    parts.push_back("INTERVAL=" + std::to_string(rs.interval > 0 ? rs.interval : 1));

    if (rs.frequency == 2) {
        std::string days;
        if (rs.byDay) {
            for (const auto& code : *rs.byDay)
                days += (days.empty() ? "" : ",") + code;
        } else {
            days = kWeekdayCodes[d.tm_wday];
        }
        parts.push_back("BYDAY=" + days);
    } else if (rs.frequency == 3) {
        if (rs.monthlyDayType == 2) {
            parts.push_back("BYDAY=+" + std::to_string((d.tm_mday - 1) / 7 + 1) + kWeekdayCodes[d.tm_wday]);
        } else if (rs.monthlyDayType == 1) {
            parts.push_back("BYMONTHDAY=" + twoDigits(d.tm_mday));
        }
    } else if (rs.frequency == 4) {
        parts.push_back("BYMONTH=" + std::to_string(d.tm_mon + 1) + ";BYMONTHDAY=" + twoDigits(d.tm_mday));
    }

    if (rs.endDayFormat == 2) {
        struct tm e = localPartsOfDate(platform::Date{rs.endByDate.secondsSince1970 + 86400});
        char buf[16];
        snprintf(buf, sizeof buf, "%04d%02d%02d", e.tm_year + 1900, e.tm_mon + 1, e.tm_mday);
        parts.push_back(std::string("UNTIL=") + buf);
    } else if (rs.endDayFormat == 1) {
        parts.push_back("COUNT=" + std::to_string(rs.endAfterCount > 0 ? rs.endAfterCount : 1));
    }

    std::string line;
    for (const auto& p : parts)
        line += (line.empty() ? "" : ";") + p;
    return line;
}

}  // namespace calendar
