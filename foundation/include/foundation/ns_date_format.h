// NSDate(Format): dates as text through ICU date patterns ("yy/MM/dd HH:mm:ss:SSS"), in the local time zone
// or a named one. Every call uses a formatter of its own, so the local zone is read afresh each time (a
// changed TZ takes effect at once). Patterns are read in the POSIX locale, so digits and names never depend
// on the user's language.
#pragma once

#include <optional>
#include <string>

#include "platform/value.h"

namespace foundation {

struct NSDateFormat {
    // The date formatted in the local time zone; nothing for an empty format.
    static std::optional<std::string> stringWithFormat(const platform::Date& date, const std::string& format);
    // The same in the zone named by an IANA identifier ("UTC", "Asia/Taipei").
    static std::optional<std::string> stringWithFormat(const platform::Date& date, const std::string& format,
                                                       const std::string& timeZone);
    // Parses the whole text with the format; nothing when the text or the format is empty or does not parse.
    static std::optional<platform::Date> dateFromString(const std::string& text, const std::string& format);
    static std::optional<platform::Date> dateFromString(const std::string& text, const std::string& format,
                                                        const std::string& timeZone);
};

}  // namespace foundation
