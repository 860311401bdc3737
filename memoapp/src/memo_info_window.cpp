// The memo detail panel: its layout, colours, pages and tool bar. The text and reminder sheets are in
// memo_info_sheets.cpp.
#include "memoapp/memo_info_window.h"

#include <algorithm>
#include <cctype>

#include "memoapp/drawing.h"
#include "memoapp/hex_color.h"
#include "memoapp/memo_resources.h"
#include "platform/alert.h"
#include "platform/bundle.h"
#include "platform/graphics_context.h"
#include "platform/notification_center.h"

namespace memoapp {

namespace {

std::shared_ptr<platform::TextField> memoInfoPlainLabel() {
    auto label = platform::TextField::label({}, "");
    setLabelFromTextField(*label);
    label->setWrapsByCharacter(true);
    return label;
}

// A tool-bar button: image only, 24 x 24, no border.
std::shared_ptr<platform::Button> toolButton(double x, const std::string& image,
                                             const std::string& alternate) {
    return imageOnlyButton({x, 8, 24, 24}, image, alternate);
}

// A bottom-row button: square bezel, image only, both images at half the named image's own size.
std::shared_ptr<platform::Button> rowButton(const std::string& image, const std::string& alternate) {
    auto button = std::make_shared<platform::Button>();
    button->setBordered(false);
    button->setBezelStyle(2);
    button->setButtonType(platform::ButtonType::MomentaryChange);
    button->setImagePosition(platform::ImagePosition::ImageOnly);
    button->setTitle("");
    auto half = [](const std::string& name) {
        platform::ImagePtr own = namedImage(name);
        platform::Size s = own ? own->size() : platform::Size{24, 24};
        return namedImage(name, {s.width / 2, s.height / 2});
    };
    button->setImage(half(image));
    button->setAlternateImage(half(alternate));
    return button;
}

// A filled ellipse over the whole of an image of `size` in the colour.
platform::ImagePtr colorDot(platform::Size size, platform::Color colour) {
    auto image = platform::Image::make(size);
    image->drawInto([&](platform::GraphicsContext& g) {
        g.fillEllipse({0, 0, size.width, size.height}, colour);
    });
    return image;
}

// The map button's background: the image's bounds inset by 4, a rounded rectangle of radius 4 filled and
// stroked 4 wide in the colour.
platform::ImagePtr buttonRectangleBGImageWithColor(platform::Color colour) {
    auto image = platform::Image::make({60, 60});
    image->drawInto([&](platform::GraphicsContext& g) {
        platform::BezierPath path = roundedRectPath({4, 4, 52, 52}, 4);
        path.setLineWidth(4);
        g.fillPath(path, colour);
        g.strokePath(path, colour);
    });
    return image;
}

// The background over its whole area, the overlay inset by 3 on every side over it.
platform::ImagePtr mergingImagesBackground(const platform::ImagePtr& background,
                                           const platform::ImagePtr& overlay) {
    platform::Size size = background->size();
    auto merged = platform::Image::make(size);
    merged->drawInto([&](platform::GraphicsContext& g) {
        g.drawImage(*background, {0, 0, size.width, size.height}, platform::CompositingOperation::Copy);
        if (overlay)
            g.drawImage(*overlay, {3, 3, size.width - 6, size.height - 6},
                        platform::CompositingOperation::SourceOver);
    });
    return merged;
}

std::string lowered(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::shared_ptr<MemoInfoWindowController> MemoInfoWindowController::make() {
    std::shared_ptr<MemoInfoWindowController> c(new MemoInfoWindowController());
    c->connectActions();
    return c;
}

MemoInfoWindowController::~MemoInfoWindowController() = default;

// init.
MemoInfoWindowController::MemoInfoWindowController() {
    loadWindow();
    window_->setOpaque(false);
    colorIndex_ = 0;
    memoStrokeIndex_ = 0;
    memoTitle_ = memoInfoPlainLabel();
    memoSummary_ = memoInfoPlainLabel();
    memoLocation_ = memoInfoPlainLabel();
    memoNotify_ = memoInfoPlainLabel();
    memoCreateTime_ = memoInfoPlainLabel();
    closeButton_ = rowButton("ic_memo-zoom_close_n", "ic_memo-zoom_close_d");
    nextButton_ = rowButton("ic_memo-zoom_next_n", "ic_memo-zoom_next_d");
    previousButton_ = rowButton("ic_memo-zoom_pre_n", "ic_memo-zoom_pre_d");
    textHorLine_ = std::make_shared<platform::Box>(platform::Rect{0, 0, window_->frame().width() - 20, 1});
    // setHorizontalLine: an untitled primary box with a groove border, drawn as a line.
    textHorLine_->setTitle("");
    textHorLine_->setTitlePosition(platform::TitlePosition::AtTop);
    textHorLine_->setBoxType(platform::BoxType::Primary);
    textHorLine_->setBorderType(platform::BorderType::Groove);
    window_->contentView().addSubview(textHorLine_);
    mulitPageView_ = std::make_shared<platform::ImageView>();
    colorDictionary_ = memoColorTable("FillColor");

    colorPopover_ = std::make_unique<platform::Popover>();
    colorPopover_->setContentView(colorPopupView_);
    colorPopover_->setContentSize(colorPopupView_->frame().size);
    colorPopover_->setAnimates(true);
    colorPopover_->setBehavior(platform::PopoverBehavior::Transient);
    for (long i = 0; i < 5; ++i) {
        platform::Button& b = *colorBtns_[i];
        platform::Color colour = HexColor::colorWithMemoBackgroundColor(i + 1);
        b.setImage(colorDot(b.frame().size, colour));
        b.setAlternateImage(colorDot(b.frame().size, colour));
    }
    toolPopover_ = std::make_unique<platform::Popover>();
    toolPopover_->setContentView(toolPopupView_);
    toolPopover_->setContentSize(toolPopupView_->frame().size);
    toolPopover_->setAnimates(true);
    toolPopover_->setBehavior(platform::PopoverBehavior::Transient);

    textPanelSummaryTextView_->setFont({"Arial", 14});
    platform::ImagePtr pin;
    if (std::string path = platform::pathForResource("ic_show-location", "png"); !path.empty())
        pin = platform::Image::fromPNGFile(path);
    infoLocBtn_->setImage(mergingImagesBackground(
        buttonRectangleBGImageWithColor(HexColor::colorWithHexColorString("6ad2ce")), pin));
    setButtonsTip();
    setSheetTexts();
    window_->contentView().addSubview(memoTitleBarView_);
}

// The "MemoInfoWindow" layout: a borderless, see-through panel 300 wide with a flipped content view; the top
// bar holding the tool bar box; the page image and its line above y = 210; the two tool bars, the popovers'
// contents and the two sheets.
void MemoInfoWindowController::loadWindow() {
    const double w = kWidth;
    window_ = ActivedWindow::make({0, 0, w, 200}, platform::kWindowStyleBorderless);
    window_->setTitle(windowTitle("Memo details"));
    window_->setBackgroundColor(platform::Color::clear());
    window_->setContentView(std::make_shared<FlippedView>(platform::Rect{0, 0, w, 200}));
    platform::View& content = window_->contentView();

    memoTitleBarView_ = std::make_shared<FlippedView>(platform::Rect{0, 0, w, kTitleBarHeight});
    memoTitleBarView_->setIdentifier("memoTitleBarView");
    toolContainer_ = std::make_shared<platform::Box>(platform::Rect{0, 0, w, kTitleBarHeight});
    toolContainer_->setTitle("");
    toolContainer_->setTitlePosition(platform::TitlePosition::NoTitle);
    toolContainer_->setBorderType(platform::BorderType::None);
    memoTitleBarView_->addSubview(toolContainer_);

    baseToolView_ = std::make_shared<FlippedView>(platform::Rect{0, 0, w, kTitleBarHeight});
    baseToolView_->setIdentifier("baseToolView");
    informationBtn_ = toolButton(10, "ic_add-text_n", "ic_add-text_n");
    alertBtn_ = toolButton(46, "ic_alarm-clock_n", "ic_alarm-clock_n");
    memoColorBtn_ = toolButton(82, "ic_memo-color_n", "ic_memo-color_d");
    categoryBtn_ = toolButton(118, "ic_category_n", "ic_category_d");
    zoomInBtn_ = toolButton(154, "ic_memo-zoom-in_n", "ic_memo-zoom-in_d");
    desktopBtn_ = toolButton(190, "ic_pin-to-desktop_d", "ic_pin-to-desktop_d");
    archiveBtn_ = toolButton(226, "ic_archive_n", "ic_archive_d");
    archiveBtn_->setButtonType(platform::ButtonType::OnOff);
    moreBtn_ = toolButton(266, "ic_more_n", "ic_more_d");
    for (const auto& b : {informationBtn_, alertBtn_, memoColorBtn_, categoryBtn_, zoomInBtn_, desktopBtn_,
                          archiveBtn_, moreBtn_})
        baseToolView_->addSubview(b);

    archiveToolView_ = std::make_shared<FlippedView>(platform::Rect{0, 0, w, kTitleBarHeight});
    archiveToolView_->setIdentifier("archiveToolView");
    unArchiveBtn_ = toolButton(10, "ic_unarchive_n", "ic_unarchive_d");
    unArchiveBtn_->setButtonType(platform::ButtonType::OnOff);
    archivedeleteBtn_ = toolButton(46, "ic_delete_n", "ic_delete_d");
    archiveToolView_->addSubview(unArchiveBtn_);
    archiveToolView_->addSubview(archivedeleteBtn_);
    toolContainer_->setContentView(baseToolView_);

    toolPopupView_ = std::make_shared<FlippedView>(platform::Rect{0, 0, 44, 40});
    deleteBtn_ = toolButton(10, "ic_delete_n", "ic_delete_d");
    toolPopupView_->addSubview(deleteBtn_);
    colorPopupView_ = std::make_shared<FlippedView>(platform::Rect{0, 0, 160, 40});
    for (int i = 0; i < 5; ++i) {
        colorBtns_[i] = imageOnlyButton({10.0 + 30 * i, 8, 24, 24}, "", "");
        colorPopupView_->addSubview(colorBtns_[i]);
    }

    strokeImageView_ =
        std::make_shared<platform::ImageView>(platform::Rect{10, kTitleBarHeight + 5, w - 20, 150});
    strokeImageView_->setIdentifier("strokeImageView");
    horLine_ = std::make_shared<platform::Box>(platform::Rect{10, 204, w - 20, 1});
    horLine_->setTitle("");
    content.addSubview(strokeImageView_);
    content.addSubview(horLine_);

    loadTextPanel();
    loadAlarmPanel();
}

void MemoInfoWindowController::connectActions() {
    std::weak_ptr<MemoInfoWindowController> weak = shared_from_this();
    auto with = [weak](void (MemoInfoWindowController::*f)()) {
        return [weak, f](platform::Control&) {
            if (auto self = weak.lock()) ((*self).*f)();
        };
    };
    closeButton_->setAction(with(&MemoInfoWindowController::closeButtonAction));
    previousButton_->setAction(with(&MemoInfoWindowController::previousButtonAction));
    nextButton_->setAction(with(&MemoInfoWindowController::nextButtonAction));
    informationBtn_->setAction(with(&MemoInfoWindowController::memoToolBarAddTextButtonClicked));
    alertBtn_->setAction(with(&MemoInfoWindowController::memoToolBarClockButtonClicked));
    memoColorBtn_->setAction(with(&MemoInfoWindowController::memoToolBarColorButtonClicked));
    moreBtn_->setAction(with(&MemoInfoWindowController::memoToolBarMoreButtonClicked));
    categoryBtn_->setAction(with(&MemoInfoWindowController::memoToolBarMemoCategoryClicked));
    deleteBtn_->setAction(with(&MemoInfoWindowController::memoToolBarDeleteButtonClicked));
    archivedeleteBtn_->setAction(with(&MemoInfoWindowController::memoToolBarDeleteButtonClicked));
    archiveBtn_->setAction(with(&MemoInfoWindowController::memoToolBarArchiveClicked));
    unArchiveBtn_->setAction(with(&MemoInfoWindowController::memoToolBarUnArchiveClicked));
    zoomInBtn_->setAction(with(&MemoInfoWindowController::memoToolBarZoomInClicked));
    desktopBtn_->setAction(with(&MemoInfoWindowController::memoToolBarDesktopMemoClicked));
    for (auto& b : colorBtns_)
        b->setAction([weak](platform::Control& sender) {
            if (auto self = weak.lock()) self->colorChangeButtonClicked(sender);
        });
    infoDoneBtn_->setAction(with(&MemoInfoWindowController::textPanelDoneButtonClicked));
    infoCancelBtn_->setAction(with(&MemoInfoWindowController::textPanelCancelButtonClicked));
    infoLocBtn_->setAction(with(&MemoInfoWindowController::textPanelLocationButtonClocked));
    auto fieldChanged = [weak](platform::TextField& field) {
        if (auto self = weak.lock()) self->controlTextDidChange(field);
    };
    textPanelTitleField_->setTextDidChangeHandler(fieldChanged);
    textPanelLocationField_->setTextDidChangeHandler(fieldChanged);
    textPanelSummaryTextView_->setTextDidChangeHandler([weak](platform::TextView& view) {
        if (auto self = weak.lock()) self->textDidChange(view);
    });
    alarmButton_->setAction(with(&MemoInfoWindowController::alarmPanelCheckButtonClicked));
    alarmDoneBtn_->setAction(with(&MemoInfoWindowController::alarmPanelDoneButtonClicked));
    alarmCancelBtn_->setAction(with(&MemoInfoWindowController::alarmPanelCancelButtonClicked));
}

void MemoInfoWindowController::setButtonsTip() {
    const std::pair<platform::Button*, const char*> tips[] = {
        {informationBtn_.get(), "Memo Note"},
        {alertBtn_.get(), "Alarm"},
        {memoColorBtn_.get(), "Memo color"},
        {moreBtn_.get(), "More"},
        {categoryBtn_.get(), "Category Management"},
        {deleteBtn_.get(), "Delete"},
        {archivedeleteBtn_.get(), "Delete"},
        {archiveBtn_.get(), "Archive"},
        {unArchiveBtn_.get(), "Restore"},
        {zoomInBtn_.get(), "Zoom in"},
        {desktopBtn_.get(), "Pin to Desktop"},
        {infoLocBtn_.get(), "Display Map of Location"},
    };
    for (const auto& [button, tip] : tips)
        button->setToolTip(localized(tip));
}

void MemoInfoWindowController::setBadge(const std::string& name) {
    pageBadge_ = name;
    mulitPageView_->setImage(namedImage(name, {24, 24}));
}

void MemoInfoWindowController::setButton(platform::Button& button, const std::string& image,
                                         const std::string& alternate) {
    button.setImage(namedImage(image, {24, 24}));
    button.setAlternateImage(namedImage(alternate, {24, 24}));
}

bool MemoInfoWindowController::checkInformationIsEmplty() const {
    if (!currentMemo_) return true;
    return textOf(currentMemo_->Title()).empty() && textOf(currentMemo_->Location()).empty() &&
           textOf(currentMemo_->Summary()).empty();
}

void MemoInfoWindowController::setAlarmButtonImage() {
    const char* name = alarmButton_->state() == 1 ? "ic_alarm-clock_a" : "ic_alarm-clock_n";
    setButton(*alertBtn_, name, name);
}

void MemoInfoWindowController::setTextButtonImage() {
    const char* name = checkInformationIsEmplty() ? "ic_add-text_n" : "ic_add-text_a";
    setButton(*informationBtn_, name, name);
}

void MemoInfoWindowController::setMemo(const memostore::MemoPtr& memo) {
    currentMemo_ = memo;
    colorIndex_ = memo ? HexColor::indexWithColor(colorOfMemo(memo->BackgroundColor())) : 0;
    bool paging = memo && pageFileExists(*memo, 1);
    previousButton_->setEnabled(paging);
    nextButton_->setEnabled(paging);
    bool archived = memo && memo->isArchive();
    toolContainer_->setContentView(archived ? archiveToolView_ : baseToolView_);
    platform::Button& toggle = archived ? *unArchiveBtn_ : *archiveBtn_;
    toggle.setState(0);
    if (archived)
        setButton(toggle, "ic_unarchive_n", "ic_unarchive_d");
    else
        setButton(toggle, "ic_archive_n", "ic_archive_d");
    toggle.setToolTip(localized(archived ? "Restore" : "Archive"));
    const char* pin = memo && memo->IsPinnerOnDesktop() ? "ic_pin-to-desktop_a" : "ic_pin-to-desktop_d";
    setButton(*desktopBtn_, pin, pin);
    const char* clock = memo && memo->UseNotify() ? "ic_alarm-clock_a" : "ic_alarm-clock_n";
    setButton(*alertBtn_, clock, clock);
    setTextButtonImage();
    setAlarmPanelEnable(memo && memo->UseNotify());
    displayPanelWithMemo(memo);
}

void MemoInfoWindowController::windowDefaultIsResetFrame(bool reset) {
    for (auto* label : {memoTitle_.get(), memoLocation_.get(), memoSummary_.get(), memoNotify_.get(),
                        memoCreateTime_.get()})
        label->setStringValue("");
    if (reset) window_->setFrame({0, 0, 300, 200});
}

void MemoInfoWindowController::setDesktopBtnImage() {
    setButton(*desktopBtn_, "ic_pin-to-desktop_d", "ic_pin-to-desktop_d");
}

// Lays the panel out from the top down, then fits the window's height to it.
void MemoInfoWindowController::displayPanelWithMemo(const memostore::MemoPtr& memo) {
    if (!memo) return;
    const double W = window_->frame().width();
    strokeImageView_->setImage(loadPageImage(*memo, 0));
    memoStrokeIndex_ = 0;
    setBadge(pageBadgeName(1));
    const bool page0 = pageFileExists(*memo, 0);
    zoomInBtn_->setHidden(!page0);
    strokeImageView_->setHidden(!page0);
    double y = page0 ? 210 : memoTitleBarView_->frame().height() + 10;
    const std::pair<platform::TextField*, std::pair<const char*, std::string>> lines[] = {
        {memoTitle_.get(), {"Event Title", textOf(memo->Title())}},
        {memoLocation_.get(), {"Location", textOf(memo->Location())}},
        {memoSummary_.get(), {"Description", textOf(memo->Summary())}}};
    for (const auto& [label, caption] : lines) {
        if (caption.second.empty()) continue;
        label->setFrame({10, y, W - 20, 1000});
        setTextField(*label, localized(caption.first) + " : " + caption.second, 12, "343434");
        double height = label->cellSizeForBounds(label->frame()).height;
        label->setFrame({10, y, W - 20, height});
        setLabelFromTextField(*label);
        y += height;
    }
    horLine_->setHidden(!page0);
    textHorLine_->setHidden(page0);
    if (!page0) {
        y += 10;
        textHorLine_->setFrameOrigin({10, y});
        y += textHorLine_->frame().height();
    }
    if (alarmButton_->state() == 1) {
        if (!page0) y += 10;
        memoNotify_->setFrame({10, y, W - 20, 18});
        setTextField(*memoNotify_, localized("Alarm") + " : " + formatMemoDate(memo->NotifyTime()), 12,
                     "343434");
        setLabelFromTextField(*memoNotify_);
        y += memoNotify_->frame().height();
    }
    if (memo->CreateTime()) {
        y += 15;
        memoCreateTime_->setFrame({10, y, W - 20, 18});
        setTextField(*memoCreateTime_, localized("Created on") + formatMemoDate(memo->CreateTime()), 11,
                     "6d6d6d");
        setLabelFromTextField(*memoCreateTime_);
        mulitPageView_->setFrame({W - 34, y - 5, 24, 24});
        setBadge(pageBadgeName(1));
        y += memoCreateTime_->frame().height() + 15;
    }
    previousButton_->setFrame({0, y, 100, 30});
    nextButton_->setFrame({100, y, 100, 30});
    closeButton_->setFrame({200, y, 100, 30});
    y += closeButton_->frame().height();
    platform::Rect f = window_->frame();
    window_->setFrame({f.origin, {f.width(), y}});
    window_->setBackgroundPatternImage(getWindowBGImage());
    windowAddSubViews();
}

void MemoInfoWindowController::windowAddSubViews() {
    platform::View& content = window_->contentView();
    for (const auto& label : {memoTitle_, memoSummary_, memoLocation_, memoNotify_, memoCreateTime_})
        if (!label->stringValue().empty()) content.addSubview(label);
    content.addSubview(mulitPageView_);
    content.addSubview(previousButton_);
    content.addSubview(nextButton_);
    content.addSubview(closeButton_);
    // The tool bar stays on top of the page image.
    content.addSubview(memoTitleBarView_);
}

platform::Color MemoInfoWindowController::mappingColorWithColor(const platform::Color& colour) const {
    std::optional<std::string> band;
    if (auto it = colorDictionary_.find(lowered(HexColor::hexColorStringWithColor(colour)));
        it != colorDictionary_.end())
        band = it->second;
    return HexColor::colorWithHexColorString(band);
}

platform::ImagePtr MemoInfoWindowController::getWindowBGImage() const {
    platform::Size size = window_->frame().size;
    platform::Color body = HexColor::colorWithMemoBackgroundColor(colorIndex_);
    auto image = platform::Image::make(size);
    image->drawInto([&](platform::GraphicsContext& g) {
        g.fillPath(roundedRectPath({0, 0, size.width, size.height}, 10), mappingColorWithColor(body));
        g.fillRect({0, 30, size.width, std::max(0.0, size.height - 60)}, body);
    });
    return image;
}

void MemoInfoWindowController::memoMultiPageNextPage() {
    if (!currentMemo_ || !pageFileExists(*currentMemo_, memoStrokeIndex_ + 1)) return;
    ++memoStrokeIndex_;
    strokeImageView_->setImage(loadPageImage(*currentMemo_, memoStrokeIndex_));
    setBadge(pageBadgeName(memoStrokeIndex_ + 1));
}

void MemoInfoWindowController::memoMultiPagepreviousPage() {
    if (!currentMemo_ || memoStrokeIndex_ == 0 || !pageFileExists(*currentMemo_, memoStrokeIndex_ - 1))
        return;
    --memoStrokeIndex_;
    strokeImageView_->setImage(loadPageImage(*currentMemo_, memoStrokeIndex_));
    setBadge(pageBadgeName(memoStrokeIndex_ + 1));
}

void MemoInfoWindowController::closeButtonAction() {
    memoStrokeIndex_ = 0;
    if (currentMemo_) {
        currentMemo_->setUseNotify(alarmButton_->state() == 1);
        currentMemo_->setBackgroundColor(memoColorOf(HexColor::colorWithMemoBackgroundColor(colorIndex_)));
    }
    // The delegate may let the panel go while it handles the message.
    auto self = shared_from_this();
    if (auto d = delegate()) d->memoInfoWindowControllerClosed(*this, currentMemo_);
}

void MemoInfoWindowController::memoToolBarColorButtonClicked() {
    colorPopover_->showRelativeToRect(memoColorBtn_->bounds(), *memoColorBtn_, platform::RectEdge::MaxY);
}

void MemoInfoWindowController::memoToolBarMoreButtonClicked() {
    toolPopover_->showRelativeToRect(moreBtn_->bounds(), *moreBtn_, platform::RectEdge::MaxY);
}

void MemoInfoWindowController::memoToolBarMemoCategoryClicked() {
    platform::NotificationCenter::defaultCenter().postNotification(kInfoWindowCategoryClicked,
                                                                   platform::Value(shared_from_this()));
}

void MemoInfoWindowController::memoToolBarDeleteButtonClicked() {
    platform::Alert alert;
    alert.setAlertStyle(platform::AlertStyle::Warning);
    alert.setMessageText(localized("Are you sure you want to delete?"));
    alert.addButtonWithTitle(localized("OK"));
    alert.addButtonWithTitle(localized("Cancel"));
    if (alert.runModal() != platform::kAlertFirstButtonReturn) return;
    auto self = shared_from_this();
    memostore::MemoPtr memo = currentMemo_;
    if (auto d = delegate()) d->memoInfoWindowControllerDelete(*this, memo);
    if (auto d = delegate()) d->memoInfoWindowControllerClosed(*this, memo);
}

void MemoInfoWindowController::setButtonImageWithState(platform::Button& button) {
    if (button.state() == 1)
        setButton(button, "ic_unarchive_n", "ic_unarchive_d");
    else
        setButton(button, "ic_archive_n", "ic_archive_d");
}

void MemoInfoWindowController::setArchiveBtnState(long state) {
    archiveBtn_->setState(static_cast<int>(state));
    setButtonImageWithState(*archiveBtn_);
}

void MemoInfoWindowController::memoToolBarArchiveClicked() {
    bool on = archiveBtn_->state() == 1;
    archiveBtn_->setToolTip(localized(on ? "Restore" : "Archive"));
    setButtonImageWithState(*archiveBtn_);
    auto self = shared_from_this();
    if (auto d = delegate()) {
        if (on)
            d->memoInfoWindowControllerArchive(*this, currentMemo_);
        else
            d->memoInfoWindowControllerUnArchive(*this, currentMemo_);
    }
}

void MemoInfoWindowController::memoToolBarUnArchiveClicked() {
    bool on = unArchiveBtn_->state() == 1;
    unArchiveBtn_->setToolTip(localized(on ? "Archive" : "Restore"));
    // The mirror of the archive toggle: on shows the archive images.
    if (on)
        setButton(*unArchiveBtn_, "ic_archive_n", "ic_archive_d");
    else
        setButton(*unArchiveBtn_, "ic_unarchive_n", "ic_unarchive_d");
    auto self = shared_from_this();
    if (auto d = delegate()) {
        if (on)
            d->memoInfoWindowControllerUnArchive(*this, currentMemo_);
        else
            d->memoInfoWindowControllerArchive(*this, currentMemo_);
    }
}

void MemoInfoWindowController::memoToolBarZoomInClicked() {
    auto self = shared_from_this();
    if (auto d = delegate()) d->memoInfoWindowControllerZoomIn(*this, currentMemo_);
}

void MemoInfoWindowController::memoToolBarDesktopMemoClicked() {
    setButton(*desktopBtn_, "ic_pin-to-desktop_a", "ic_pin-to-desktop_a");
    auto self = shared_from_this();
    if (auto d = delegate()) d->memoInfoWindowControllerDesktop(*this, currentMemo_);
}

void MemoInfoWindowController::colorChangeButtonClicked(platform::Control& sender) {
    for (long i = 0; i < 5; ++i)
        if (&sender == colorBtns_[i].get()) colorIndex_ = i + 1;
    window_->setBackgroundPatternImage(getWindowBGImage());
}

}  // namespace memoapp
