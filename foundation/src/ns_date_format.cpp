// NSDate(Format) over ICU's SimpleDateFormat.
#include "foundation/ns_date_format.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace foundation {

namespace {

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const std::string& format, icu::TimeZone* zone) {
    std::unique_ptr<icu::TimeZone> owned(zone);
    if (format.empty() || !owned) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(format),
                                                     icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    f->adoptTimeZone(owned.release());
    f->setLenient(false);
    return f;
}

std::optional<std::string> format(const platform::Date& date, const std::string& pattern,
                                  icu::TimeZone* zone) {
    auto f = makeFormatter(pattern, zone);
    if (!f) return std::nullopt;
    icu::UnicodeString out;
    f->format(static_cast<UDate>(date.secondsSince1970 * 1000.0), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::optional<platform::Date> parse(const std::string& text, const std::string& pattern,
                                    icu::TimeZone* zone) {
    auto f = makeFormatter(pattern, zone);
    if (!f || text.empty()) return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition pos(0);
    UDate d = f->parse(input, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return platform::Date{d / 1000.0};
}

}  // namespace

std::optional<std::string> NSDateFormat::stringWithFormat(const platform::Date& date,
                                                          const std::string& fmt) {
    return format(date, fmt, icu::TimeZone::detectHostTimeZone());
}

std::optional<std::string> NSDateFormat::stringWithFormat(const platform::Date& date, const std::string& fmt,
                                                          const std::string& timeZone) {
    return format(date, fmt, icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
}

std::optional<platform::Date> NSDateFormat::dateFromString(const std::string& text, const std::string& fmt) {
    return parse(text, fmt, icu::TimeZone::detectHostTimeZone());
}

std::optional<platform::Date> NSDateFormat::dateFromString(const std::string& text, const std::string& fmt,
                                                           const std::string& timeZone) {
    return parse(text, fmt, icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
}

}  // namespace foundation
