// Opening URLs through xdg-open, after checking that the text is a URL.
#include "platform/url_opener.h"

#include <sys/wait.h>

#include "spawn.h"

namespace platform {

bool isOpenableURL(const std::string& url) {
    if (url.empty() || url[0] == '-') return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    // scheme = letter *( letter / digit / "+" / "-" / "." ) ":"
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    auto letter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(url[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = url[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool XdgUrlOpener::openURL(const std::string& url, NSErrorPtr* error) {
    return openURLWatching(url, {}, error);
}

bool XdgUrlOpener::openURLWatching(const std::string& url,
                                   std::function<void(std::string reason)> failedLater, NSErrorPtr* error) {
    if (!isOpenableURL(url)) {
        if (error)
            *error = NSError::make("Launch", 2, {{NSLocalizedDescriptionKey, "not a URL to open: " + url}});
        return false;
    }
    std::function<void(int)> ended;
    if (failedLater)
        ended = [program = program_, failedLater = std::move(failedLater)](int status) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
            failedLater(WIFEXITED(status)
                            ? program + " ended with status " + std::to_string(WEXITSTATUS(status))
                            : program + " was stopped by signal " + std::to_string(WTERMSIG(status)));
        };
    return spawnDetached(program_, {url}, program_.find('/') == std::string::npos, error, std::move(ended));
}

bool RecordingUrlOpener::openURL(const std::string& url, NSErrorPtr* error) {
    if (!isOpenableURL(url)) {
        if (error)
            *error = NSError::make("Launch", 2, {{NSLocalizedDescriptionKey, "not a URL to open: " + url}});
        return false;
    }
    opened_.push_back(url);
    if (echo_) echo_(url);
    return true;
}

}  // namespace platform
