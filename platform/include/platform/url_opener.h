// Opening a URL in the user's preferred program (browser, mail program): xdg-open with the URL as its one
// argument, never through a shell. Only URLs with a scheme are opened, and none that begins with "-" or
// holds control characters, so outside text cannot turn into an option or a local file to open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ns_error.h"

namespace platform {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual bool openURL(const std::string& url, NSErrorPtr* error = nullptr) = 0;
    // As openURL; an opener whose program can still fail after it started (xdg-open finding no browser)
    // then calls `failedLater` with the reason, from another thread. This one never does.
    virtual bool openURLWatching(const std::string& url, std::function<void(std::string reason)> failedLater,
                                 NSErrorPtr* error) {
        (void)failedLater;
        return openURL(url, error);
    }
};

// Whether `url` is one this layer hands to another program (a scheme, no leading "-", no control characters).
bool isOpenableURL(const std::string& url);

class XdgUrlOpener : public UrlOpener {
  public:
    // `program` is looked up on PATH unless it holds a "/".
    explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool openURL(const std::string& url, NSErrorPtr* error = nullptr) override;
    // `failedLater` hears of the program's end with a status other than 0 (xdg-open's 3: no program opens
    // the URL).
    bool openURLWatching(const std::string& url, std::function<void(std::string reason)> failedLater,
                         NSErrorPtr* error) override;

  private:
    std::string program_;
};

// Records the URLs it is asked to open (the fake of tests); headless runs give it an echo that reports them.
class RecordingUrlOpener : public UrlOpener {
  public:
    explicit RecordingUrlOpener(std::function<void(const std::string&)> echo = {}) : echo_(std::move(echo)) {}
    bool openURL(const std::string& url, NSErrorPtr* error = nullptr) override;
    const std::vector<std::string>& opened() const { return opened_; }

  private:
    std::function<void(const std::string&)> echo_;
    std::vector<std::string> opened_;
};

}  // namespace platform
