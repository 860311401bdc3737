// The memoviews command: builds one view of the memo application over the user's store and prints its
// view tree or renders its window.
#include "memoviews_cli.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "memoapp/dashboard_window.h"
#include "memoapp/memo_alert.h"
#include "memoapp/memo_board.h"
#include "memoapp/memo_info_window.h"
#include "memoapp/memo_resources.h"
#include "memoapp/overlay_window.h"
#include "memoapp/small_views.h"
#include "memoapp/tab_bar.h"
#include "memoapp/tab_group_bar.h"
#include "memoapp/view_tree.h"
#include "memostore/memo_data_manager.h"
#include "memostore/sqlite_manager.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "toolcli/command_line.h"

namespace memoviews {

namespace {

struct Options {
    std::string view;
    double width = 1020;
    double height = 600;
    std::string memo;
    bool edit = false;
    double screenWidth = 1440, screenHeight = 877;
    std::string png;
};

const char* const kUsage =
    "usage: memoviews tree VIEW [--width W] [--height H] [--memo GUID] [--edit] [--screen W,H] [--png FILE]\n"
    "  VIEW: board, tabbar, sheet, alert, overlay, pinned, detail\n";

bool number(const std::string& text, double& value) {
    try {
        std::size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && value > 0;
    } catch (...) {
        return false;
    }
}

// Reads the command line into `o`; an exit status when the run ends here (after --help or a usage error).
std::optional<int> parse(const std::vector<std::string>& args, Options& o, std::ostream& out,
                         std::ostream& err) {
    std::optional<std::string> width, height, screen;
    toolcli::CommandLine line("memoviews", kUsage);
    line.flag("--edit", &o.edit)
        .option("--width", [&](const std::string& v) { width = v; })
        .option("--height", [&](const std::string& v) { height = v; })
        .option("--memo", &o.memo)
        .option("--png", &o.png)
        .option("--screen", [&](const std::string& v) { screen = v; });
    if (auto status = line.parse(args, out, err)) return status;
    const std::vector<std::string>& words = line.arguments();
    if (words.empty() || words[0] != "tree") return line.error(err, "the command is tree VIEW");
    if (words.size() != 2) return line.error(err, "tree takes one VIEW");
    o.view = words[1];
    if (width && !number(*width, o.width))
        return line.error(err, "--width needs a positive number, not \"" + *width + "\"");
    if (height && !number(*height, o.height))
        return line.error(err, "--height needs a positive number, not \"" + *height + "\"");
    if (screen) {
        auto comma = screen->find(',');
        if (comma == std::string::npos || !number(screen->substr(0, comma), o.screenWidth) ||
            !number(screen->substr(comma + 1), o.screenHeight))
            return line.error(err, "--screen needs W,H, not \"" + *screen + "\"");
    }
    return std::nullopt;
}

memostore::MemoPtr findMemo(memostore::MemoDataManager& store, const std::string& guid) {
    std::string wanted = guid;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), ::toupper);
    for (const auto& memo : store.getMemos())
        if (memo->GUID().UUIDString() == wanted) return memo;
    return nullptr;
}

// A window holding the view at its origin, in a flipped content view like the application's windows.
platform::WindowPtr windowFor(const platform::ViewPtr& view, platform::Size size) {
    auto window = platform::Window::make({0, 0, size.width, size.height});
    auto content = std::make_shared<memoapp::FlippedView>(platform::Rect{0, 0, size.width, size.height});
    window->setContentView(content);
    content->addSubview(view);
    return window;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    if (auto status = parse(args, o, out, err)) return *status;
    const std::string views[] = {"board", "tabbar", "sheet", "alert", "overlay", "pinned", "detail"};
    if (std::find(std::begin(views), std::end(views), o.view) == std::end(views)) {
        err << toolcli::usageLine("memoviews", "unknown view \"" + o.view + "\"") << "\n";
        return toolcli::kUsageStatus;
    }
    std::error_code ec;
    if (!std::filesystem::exists(memostore::SqliteManager::getDatabasePath(), ec)) {
        err << "memoviews: no memo store at " << memostore::SqliteManager::getDatabasePath() << "\n";
        return 2;
    }
    memostore::MemoDataManager store;
    // After a failed upgrade the store still shows what the old file holds.
    if (!store.isStoreAvailable() && !store.isStoreReadOnly()) {
        err << "memoviews: the memo store cannot be read\n";
        return 2;
    }
    memostore::MemoPtr memo;
    if (o.view == "overlay" || o.view == "pinned" || o.view == "detail") {
        memo = findMemo(store, o.memo);
        if (!memo) {
            err << "memoviews: no memo with the GUID \"" << o.memo << "\"\n";
            return 2;
        }
    }

    platform::WindowPtr window;
    platform::View* root = nullptr;
    std::unique_ptr<memoapp::TabGroupBarController> sheet;
    std::unique_ptr<memoapp::OverlayWindow> overlay;
    std::shared_ptr<memoapp::MemoAlertContainerView> alerts;
    std::shared_ptr<memoapp::DashboardWindowController> pinned;
    std::shared_ptr<memoapp::MemoInfoWindowController> detail;
    platform::setMainScreenVisibleFrame({0, 0, o.screenWidth, o.screenHeight});
    if (o.view == "board") {
        auto board = std::make_shared<memoapp::MemoDocumentView>(platform::Rect{0, 0, o.width, o.height});
        board->setDataManagerArray(store.getMemos());
        board->updateUIAnimator(false);
        if (o.edit && !board->memoContainers().empty()) board->memoContainers()[0]->onEditButtonAction();
        if (o.edit) board->memoIsEditMode(true);
        window = windowFor(board, {o.width, std::max(o.height, board->frame().height())});
        root = board.get();
    } else if (o.view == "tabbar") {
        auto bar = std::make_shared<memoapp::QZTabBarView>(platform::Rect{0, 0, o.width, 28});
        bar->setTags(store.getTags());
        window = platform::Window::make({0, 0, std::max(o.width, bar->frame().width()), 28});
        window->contentView().addSubview(bar);
        root = bar.get();
    } else if (o.view == "sheet") {
        sheet = std::make_unique<memoapp::TabGroupBarController>();
        std::vector<memostore::TagPtr> tags;
        for (const auto& tag : store.getTags())
            if (!tag->isArchiveTag()) tags.push_back(tag);
        sheet->setTags(tags);
        window = sheet->windowPtr();
        root = &window->contentView();
    } else if (o.view == "alert") {
        alerts = std::make_shared<memoapp::MemoAlertContainerView>(platform::Rect{0, 0, o.width, o.height});
        for (const auto& m : store.getMemos())
            alerts->setMemo(m);
        window = windowFor(alerts, {o.width, std::max(o.height, alerts->frame().height())});
        window->setOpaque(false);
        window->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.3));
        root = alerts.get();
    } else if (o.view == "detail") {
        detail = memoapp::MemoInfoWindowController::make();
        detail->setMemo(memo);
        window = detail->windowPtr();
        root = &window->contentView();
    } else if (o.view == "pinned") {
        pinned = memoapp::DashboardWindowController::make();
        pinned->setNote(memo);
        window = pinned->windowPtr();
        root = &window->contentView();
    } else {
        overlay =
            std::make_unique<memoapp::OverlayWindow>(platform::Rect{0, 0, o.screenWidth, o.screenHeight});
        overlay->zoomView().setHidden(false);
        double w = std::min(o.width, o.screenWidth), h = std::min(o.height, o.screenHeight);
        overlay->setZoomViewFrame({(o.screenWidth - w) / 2, (o.screenHeight - h) / 2, w, h});
        overlay->setNote(memo);
        window = overlay->windowPtr();
        root = &window->contentView();
    }
    // A drawing settles what the views decide while drawing (the icons of the tiles, the tabs' places).
    platform::ImagePtr picture = window->renderImage();
    out << memoapp::viewTreeText(*root);
    if (!o.png.empty()) {
        platform::NSErrorPtr error;
        if (!window->renderImage()->writePNG(o.png, &error)) {
            err << "memoviews: cannot write " << o.png << "\n";
            return 2;
        }
    }
    return 0;
}

}  // namespace memoviews
