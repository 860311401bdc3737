// NSString(Additions): whole-string pattern tests with ICU regular expressions.
#include <unicode/regex.h>

#include <memory>

#include "foundation/ns_string_additions.h"
#include "utf16.h"

namespace foundation {

namespace {

// ICU time-limit steps (each a few milliseconds of matching).
constexpr int32_t kTimeLimitSteps = 25;

bool matchesWhole(const std::string& s, const char16_t* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(pattern, 0, status));
    if (U_FAILURE(status)) return false;
    icu::UnicodeString u = utf16::from(s);
    std::unique_ptr<icu::RegexMatcher> m(p->matcher(u, status));
    if (U_FAILURE(status)) return false;
    // The URL pattern nests unbounded repetitions, which backtrack for a very long time on some texts: a
    // match that runs out of time counts as no match.
    m->setTimeLimit(kTimeLimitSteps, status);
    bool r = m->matches(status);
    return U_SUCCESS(status) && r;
}

}  // namespace

bool NSStringAdditions::isEmail(const std::string& s) {
    return matchesWhole(s, u"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
}

bool NSStringAdditions::isGUID(const std::string& s) {
    return matchesWhole(s,
                        u"^(\\{){0,1}[0-9a-fA-F]{8}\\-[0-9a-fA-F]{4}\\-[0-9a-fA-F]{4}\\-[0-9a-fA-F]{4}\\-"
                        u"[0-9a-fA-F]{12}(\\}){0,1}$");
}

bool NSStringAdditions::isURL(const std::string& s) {
    return matchesWhole(s,
                        u"(http|https)://((\\w)*|([0-9]*)|([-|_])*)+([\\.|/]((\\w)*|([0-9]*)|([-|_])*))+"
                        u"(:[0-9]+)?(/|/([\\w#!:\\.\\?\\+=&%@!\\-\\/\\(\\)]+))?");
}

}  // namespace foundation
