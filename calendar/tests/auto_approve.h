// A browser stand-in for the calendar tests: it approves a sign-in page at once by fetching it (the test
// service then redirects to the client's loopback listener), and records every other address it is given.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"
#include "platform/url_opener.h"

namespace calendar::test {

class AutoApprove : public platform::UrlOpener {
  public:
    ~AutoApprove() override {
        for (auto& t : threads_)
            t.join();
    }
    bool openURL(const std::string& url, platform::NSErrorPtr* = nullptr) override {
        opened.push_back(url);
        if (url.find("/o/oauth2/") == std::string::npos) return !refuseOtherPages;
        threads_.emplace_back([url] {
            platform::HttpRequest r;
            r.url = url;
            platform::CurlHttpClient().send(r);
        });
        return true;
    }
    // With `browser` set to a failure, a sign-in page is taken and the failure told later, as by xdg-open
    // finding no browser; otherwise as openURL.
    bool openURLWatching(const std::string& url, std::function<void(std::string reason)> failedLater,
                         platform::NSErrorPtr* error) override {
        if (browser == Browser::Present || url.find("/o/oauth2/") == std::string::npos)
            return openURL(url, error);
        opened.push_back(url);
        if (browser == Browser::RefusedAtOnce) return false;
        threads_.emplace_back([failedLater] { failedLater("xdg-open ended with status 3"); });
        return true;
    }
    enum class Browser { Present, RefusedAtOnce, FailsAfterStarting };
    Browser browser = Browser::Present;
    std::vector<std::string> opened;
    // Set, every address but a sign-in page is refused, as by a desktop with no browser.
    bool refuseOtherPages = false;

  private:
    std::vector<std::thread> threads_;
};

}  // namespace calendar::test
