// The memo panel: ink drawing, pages, pasting and the panel's buttons.
#include "qzsignpanel/qz_sign_panel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/desktop_services.h"
#include "platform/diagnostics.h"
#include "platform/file_io.h"
#include "platform/graphics_context.h"
#include "platform/localization.h"
#include "qzsignpanel/sign_page_files.h"

namespace tolvane {

namespace {

constexpr double kWidth = 640;
const platform::Size kInkSize{640, 360};
// The foot under the ink: rows of buttons 28 points high, 4 apart, 16 from the foot's edges, 8 from the
// sides.
constexpr double kButtonHeight = 28, kButtonGap = 4, kFootMargin = 16, kSideMargin = 8;

}  // namespace

QZSignPanel::QZSignPanel() {
    window_ = platform::Window::make({0, 0, kWidth, kInkSize.height + 2 * kFootMargin + kButtonHeight});
    window_->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
    inkView_ = std::make_shared<platform::ImageView>(platform::Rect{{0, 0}, kInkSize});
    inkView_->setIdentifier("inkView");
    inkView_->setImageScaling(platform::ImageScaling::AxesIndependently);
    inkImage_ = platform::Image::make(kInkSize, platform::Color::white());
    inkView_->setImage(inkImage_);
    window_->contentView().addSubview(inkView_);

    using platform::localizedString;
    // The foot's buttons, each with the least width it keeps when its title is short.
    const std::vector<std::pair<std::string, double>> foot = {
        {"eraseButton", 56},       {"newPageButton", 70},     {"sendButton", 56},
        {"memoButton", 56},        {"emailButton", 56},       {"calendarButton", 64},
        {"applicationButton", 76}, {"recognitionButton", 72}, {"dictionaryButton", 72},
        {"quitButton", 40},
    };
    addButton("eraseButton", localizedString("Clear"), {}, [this] { cleanStrokeButtonClicked(); });
    addButton("newPageButton", localizedString("New page"), {}, [this] { multiPagCountImageWithStroke(); });
    addButton("sendButton", localizedString("Send"), {}, [this] {
        if (delegate_) delegate_->qzSignPanelSendSignImage(*this);
    });
    addButton("memoButton", localizedString("Memo"), {}, [this] {
        if (delegate_) delegate_->qzSignPanelSendMemoForManagement(*this);
    });
    addButton("emailButton", localizedString("E-mail"), {}, [this] {
        if (delegate_) delegate_->qzSignPanelSendToEmail(*this);
    });
    addButton("calendarButton", localizedString("Calendar"), {}, [this] {
        if (delegate_) delegate_->qzSignPanelSendToCalendar(*this);
    });
    addButton("applicationButton", localizedString("Application"), {}, [this] {
        if (delegate_) delegate_->qzSignPanelSendToApplication(*this);
    });
    addButton("recognitionButton", localizedString("Handwriting"), {}, [this] { changeMode(1); });
    addButton("dictionaryButton", localizedString("Handwriting Dictionary"), {}, [this] { changeMode(2); });
    addButton("quitButton", localizedString("Quit"), {}, [this] {
        if (delegate_) delegate_->qzSignPanelTerminateApplication(*this);
    });
    addButton("writeButton", localizedString("Write"), {}, [] {});
    addButton("miniaturizeButton", "-", {}, [this] {
        if (delegate_) delegate_->qzSignPanelMiniaturize(*this);
        window_->miniaturize();
    });

    // Each foot button as wide as its title needs in the language shown; a button that would cross the
    // panel's right edge begins a row under the others, and the foot grows to hold the rows.
    std::vector<std::vector<platform::Button*>> rows(1);
    double x = kSideMargin;
    for (const auto& [identifier, least] : foot) {
        platform::Button& b = *button(identifier);
        b.sizeToFit();
        const double w = std::max(least, b.frame().width());
        if (x + w > kWidth - kSideMargin && !rows.back().empty()) {
            rows.emplace_back();
            x = kSideMargin;
        }
        b.setFrame({x, 0, w, kButtonHeight});
        rows.back().push_back(&b);
        x += w + kButtonGap;
    }
    const double rowsHeight = static_cast<double>(rows.size()) * (kButtonHeight + kButtonGap) - kButtonGap;
    const double footHeight = rowsHeight + 2 * kFootMargin;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (platform::Button* b : rows[r])
            b->setFrameOrigin({b->frame().minX(), footHeight - kFootMargin - kButtonHeight -
                                                      static_cast<double>(r) * (kButtonHeight + kButtonGap)});
    const double height = footHeight + kInkSize.height;
    window_->setContentSize({kWidth, height});
    inkView_->setFrameOrigin({0, footHeight});
    // Write and miniaturise stay at the top right, over the ink, as wide as their titles need.
    platform::Button& write = *button("writeButton");
    write.sizeToFit();
    const double writeWidth = std::max(56.0, write.frame().width());
    write.setFrame({kWidth - 8 - writeWidth, height - 36, writeWidth, kButtonHeight});
    button("miniaturizeButton")->setFrame({write.frame().minX() - 32, height - 36, 28, kButtonHeight});
    window_->center();

    // The close box: "another reason" to close, unless a mode switch already told the application.
    window_->setWillCloseHandler([this](platform::Window&) {
        if (closing_) return;
        closing_ = true;
        if (changingMode_)
            changingMode_ = false;
        else if (delegate_)
            delegate_->qzSignPanelWillCloseState(*this, 0);
        closing_ = false;
    });
}

QZSignPanel::~QZSignPanel() {
    window_->setWillCloseHandler({});
}

void QZSignPanel::addButton(const std::string& identifier, const std::string& title, platform::Rect frame,
                            std::function<void()> action) {
    auto b = std::make_shared<platform::Button>(frame, title);
    b->setIdentifier(identifier);
    b->setAction([action = std::move(action)](platform::Control&) { action(); });
    window_->contentView().addSubview(b);
    buttons_[identifier] = b;
}

platform::Button* QZSignPanel::button(const std::string& identifier) const {
    auto it = buttons_.find(identifier);
    return it == buttons_.end() ? nullptr : it->second.get();
}

void QZSignPanel::changeMode(std::int64_t state) {
    changingMode_ = true;
    if (delegate_) delegate_->qzSignPanelWillCloseState(*this, state);
    // The application may keep the panel open; then the next close is an ordinary one again.
    if (window_->isVisible()) changingMode_ = false;
}

platform::Point QZSignPanel::viewPoint(platform::Point p) const {
    const platform::Size s = inkImage_->size();
    return {p.x * s.width / 65535.0, s.height - p.y * s.height / 65535.0};
}

void QZSignPanel::drawSegmentTo(platform::Point p) {
    platform::BezierPath path;
    path.setLineWidth(kInkLineWidth);
    path.setLineCapStyle(platform::LineCapStyle::Round);
    path.setLineJoinStyle(platform::LineJoinStyle::Round);
    path.moveTo(lastPoint_);
    path.lineTo(p);
    inkImage_->drawInto([&](platform::GraphicsContext& g) { g.strokePath(path, platform::Color::black()); });
    lastPoint_ = p;
    isStroke_ = true;
    inkView_->display();
}

void QZSignPanel::setInkImageBeginPoint(platform::Point point) {
    // Writing over an earlier page shown again begins a page of its own.
    if (isRecall_) {
        clearInk();
        isRecall_ = false;
    }
    lastPoint_ = viewPoint(point);
}

void QZSignPanel::setInkImageMovePoint(platform::Point point) {
    drawSegmentTo(viewPoint(point));
}

void QZSignPanel::setInkImageEndPoint(platform::Point point) {
    drawSegmentTo(viewPoint(point));
}

void QZSignPanel::clearInk() {
    inkImage_->fill(platform::Color::white());
    isStroke_ = false;
    inkView_->display();
}

void QZSignPanel::saveStrokeImageToHistory() {
    if (auto path = writeSignPage(*inkImage_)) pages_.push_back(*path);
    isStroke_ = false;
}

void QZSignPanel::cleanStrokeImageViewIsRemoveFilePath(bool removeFilePaths) {
    clearInk();
    isRecall_ = false;
    if (removeFilePaths) pages_.clear();
}

void QZSignPanel::displayCurrentImageFile() {
    if (pages_.empty()) return;
    auto image = platform::Image::fromPNGFile(pages_.back());
    if (!image) return;
    inkImage_->fill(platform::Color::white());
    inkImage_->drawInto([&](platform::GraphicsContext& g) {
        g.drawImage(*image, {{0, 0}, inkImage_->size()}, platform::CompositingOperation::Copy);
    });
    isStroke_ = false;
    isRecall_ = true;
    inkView_->display();
}

void QZSignPanel::sendCurrentImageToTargetAndMiniaturize(bool miniaturize) {
    if (!pages_.empty()) {
        if (auto png = platform::readWholeFile(pages_.back())) {
            auto services = platform::desktopServices();
            services.pasteboard->declareTypes({platform::kPasteboardTypePNG});
            services.pasteboard->setData(*png, platform::kPasteboardTypePNG);
            services.keyEvents->post({platform::kVirtualKeyV, true, platform::kEventFlagMaskCommand,
                                      platform::kHIDEventTap, platform::kEventSourceStateCombinedSession});
            services.keyEvents->post({platform::kVirtualKeyV, false, 0, platform::kHIDEventTap,
                                      platform::kEventSourceStateCombinedSession});
        } else {
            platform::reportDiagnostic("The memo panel cannot read its page " + pages_.back());
        }
    }
    if (miniaturize) window_->miniaturize();
}

void QZSignPanel::cleanStrokeButtonClicked() {
    clearInk();
    isRecall_ = false;
    if (delegate_) delegate_->qzSignPanelEraseImage(*this);
}

void QZSignPanel::multiPagCountImageWithStroke() {
    if (isStroke_) saveStrokeImageToHistory();
    clearInk();
    isRecall_ = false;
}

void QZSignPanel::refreshWriteBtnImage() {
    if (auto* b = button("writeButton")) b->display();
}

}  // namespace tolvane
