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

std::optional<Options> parse(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() < 2 || args[0] != "tree") {
        err << kUsage;
        return std::nullopt;
    }
    Options o;
    o.view = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--edit") {
            o.edit = true;
        } else if ((a == "--width" || a == "--height") && value(v)) {
            if (!number(v, a == "--width" ? o.width : o.height)) {
                err << "memoviews: " << a << " needs a positive number, not \"" << v << "\"\n";
                return std::nullopt;
            }
        } else if (a == "--memo" && value(v)) {
            o.memo = v;
        } else if (a == "--png" && value(v)) {
            o.png = v;
        } else if (a == "--screen" && value(v)) {
            auto comma = v.find(',');
            if (comma == std::string::npos || !number(v.substr(0, comma), o.screenWidth) ||
                !number(v.substr(comma + 1), o.screenHeight)) {
                err << "memoviews: --screen needs W,H, not \"" << v << "\"\n";
                return std::nullopt;
            }
        } else {
            err << "memoviews: unknown or incomplete option " << a << "\n" << kUsage;
            return std::nullopt;
        }
    }
    return o;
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
    std::optional<Options> parsed = parse(args, err);
    if (!parsed) return 2;
    const Options& o = *parsed;
    const std::string views[] = {"board", "tabbar", "sheet", "alert", "overlay", "pinned", "detail"};
    if (std::find(std::begin(views), std::end(views), o.view) == std::end(views)) {
        err << "memoviews: unknown view \"" << o.view << "\"\n" << kUsage;
        return 2;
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
