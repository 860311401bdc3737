// WebView: the view that shows an HTML page. The model keeps each page it loads with its base URL (the
// newest last) and draws the page's text; no script of a page runs and nothing is fetched for it. A view
// given an archive folder also writes every page it loads there as NNNN.html (0001 first), so a run can be
// read afterwards.
#pragma once

#include <deque>
#include <string>

#include "platform/graphics_context.h"
#include "platform/view.h"

namespace platform {

struct WebPageLoad {
    std::string html;
    std::string baseURL;
};

class WebView : public View {
  public:
    explicit WebView(Rect frame = {});

    // Loads the page into the main frame; relative references would resolve against `baseURL`.
    void loadHTMLString(std::string html, std::string baseURL);
    const std::string& mainFrameHTML() const { return current_.html; }
    const std::string& mainFrameBaseURL() const { return current_.baseURL; }
    // The pages loaded so far, oldest first; the oldest are let go beyond kKeptLoads.
    const std::deque<WebPageLoad>& loads() const { return loads_; }
    long loadCount() const { return loadCount_; }
    static constexpr std::size_t kKeptLoads = 64;
    // The text the view shows: the body's text, one line a block, without scripts, styles or the head.
    const std::string& pageText() const { return text_; }

    // Pages loaded from now on are also written into `dir` (empty: no more); the numbering goes on.
    void setArchiveDirectory(std::string dir) { archiveDir_ = std::move(dir); }

    void draw(GraphicsContext& g) override;

  private:
    WebPageLoad current_;
    std::deque<WebPageLoad> loads_;
    long loadCount_ = 0;
    std::string text_;
    std::string archiveDir_;
    Font font_;
};

// The text of an HTML page as the web view shows it.
std::string htmlPageText(const std::string& html);

}  // namespace platform
