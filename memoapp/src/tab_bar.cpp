// The category tab bar.
#include "memoapp/tab_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "memoapp/hex_color.h"
#include "memoapp/memo_resources.h"
#include "memoapp/small_views.h"
#include "platform/graphics_context.h"
#include "platform/notification_center.h"
#include "platform/text_layout.h"
#include "platform/window.h"

namespace memoapp {

namespace {

const platform::Font kTitleFont{"Lucida Grande", 11};

platform::Color hex(const char* s) {
    return HexColor::colorWithHexColorString(std::string(s));
}

void line(platform::GraphicsContext& g, platform::Point a, platform::Point b, double width,
          platform::Color c) {
    platform::BezierPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.setLineWidth(width);
    g.strokePath(path, c);
}

}  // namespace

bool isBuiltInCategory(const memostore::Tag& tag) {
    static const char* const kBuiltIn[] = {
        "E13CBE09-AE6E-4993-9782-7AC755B42FF4", "A82D3D58-4F5E-4085-96C6-347F6313B873",
        "56C80BFB-8BAC-4ED8-B9AA-215AD61F5B36", "5613B8DE-97DA-43DA-9234-2B7C5D9404D7"};
    std::string id = tag.GUID().UUIDString();
    for (char& c : id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::any_of(std::begin(kBuiltIn), std::end(kBuiltIn), [&](const char* b) { return id == b; });
}

// ---- QZTabCell ----

QZTabCell::QZTabCell()
    : tabBGColor_(hex("e4f4f6")),
      tabActivedBGColor_(platform::Color::white()),
      tabBorderColor_(hex("bbe0e0")) {}

std::shared_ptr<QZTabCell> QZTabCell::initTabCellWithTitle(const std::string& title,
                                                           const memostore::TagPtr& tag, bool isFixed) {
    auto cell = std::make_shared<QZTabCell>();
    cell->title_ = title;
    cell->tag_ = tag;
    cell->fixed_ = isFixed;
    return cell;
}

platform::Rect QZTabCell::closeButtonRect() const {
    return {frame_.minX() + 11, frame_.minY() + 11, 6, 6};
}

void QZTabCell::drawCloseButton(platform::GraphicsContext& g) const {
    platform::Rect r = closeButtonRect();
    line(g, {r.minX(), r.minY()}, {r.maxX(), r.maxY()}, 1, platform::Color::black());
    line(g, {r.minX(), r.maxY()}, {r.maxX(), r.minY()}, 1, platform::Color::black());
}

void QZTabCell::drawTabCell(platform::GraphicsContext& g) {
    double left = std::floor(frame_.minX()), bottom = std::floor(frame_.minY()),
           right = std::floor(frame_.maxX()), top = std::floor(frame_.maxY());
    platform::BezierPath outline;
    outline.moveTo({left, bottom});
    outline.lineTo({left, top});
    outline.lineTo({right, top});
    outline.lineTo({right, bottom});
    g.fillPath(outline, actived_ ? tabActivedBGColor_ : tabBGColor_);
    g.strokePath(outline, tabBorderColor_);
    if (!actived_) line(g, {left, bottom}, {right, bottom}, 2, tabBorderColor_);
    double titleHeight = platform::GraphicsContext::measureText(title_, kTitleFont).height;
    titleRect_ = {frame_.minX() + 22, frame_.minY() + std::floor((frame_.height() - titleHeight) * 0.5),
                  std::max(0.0, frame_.width() - 44), titleHeight};
    titleShown_ = platform::truncateTail(title_, kTitleFont, titleRect_.width());
    g.drawText(titleShown_, titleRect_, kTitleFont, hex("0a7d8e"), platform::TextAlignment::Center);
    if (actived_ && !fixed_) drawCloseButton(g);
}

// ---- QZTabImage ----

std::shared_ptr<QZTabImage> QZTabImage::imageWithQZTabCell(const QZTabCellPtr& tab) {
    auto picture = std::make_shared<QZTabImage>();
    picture->tab = tab;
    platform::Rect f = tab->mFrame();
    picture->image = platform::Image::make({f.width(), f.height()});
    tab->setMFrame({0, 0, f.width(), f.height()});
    picture->image->drawInto([&](platform::GraphicsContext& g) { tab->drawTabCell(g); });
    return picture;
}

// ---- QZTabBarView ----

QZTabBarView::QZTabBarView(platform::Rect frame) : View(frame), bgColor_(hex("e4f4f6")) {
    addTabViewWithTitle(localized("All"), nullptr, true);
    addTabViewWithTitle(localized("Uncategorized"), nullptr, true);
}

void QZTabBarView::setTags(const std::vector<memostore::TagPtr>& tags) {
    for (const auto& tag : tags)
        if (tag) addTabViewWithTitle(localized(textOf(tag->Title())), tag, isBuiltInCategory(*tag));
}

void QZTabBarView::addTabViewWithTitle(const std::string& title, const memostore::TagPtr& tag, bool isFixed) {
    allTabs_.push_back(QZTabCell::initTabCellWithTitle(title, tag, isFixed));
    fitFrame();
    setActiveTabCellWithIndex(activeIndex_);
    display();
}

void QZTabBarView::removeTabWithTag(const memostore::TagPtr& tag) {
    if (!tag) return;
    const std::string id = tag->GUID().UUIDString();
    auto it = std::find_if(allTabs_.begin(), allTabs_.end(), [&](const QZTabCellPtr& c) {
        return c->mTag() && c->mTag()->GUID().UUIDString() == id;
    });
    if (it != allTabs_.end()) allTabs_.erase(it);
    if (!allTabs_.empty()) {
        activeIndex_ = 0;
        setActiveTabCellWithIndex(0);
        QZTabCellPtr first = allTabs_[0];
        if (auto d = delegate_.lock()) d->QZTabBarViewSelectTab(*this, *first);
    }
    fitFrame();
    display();
}

void QZTabBarView::setActiveTabCellWithIndex(long index) {
    for (auto& cell : allTabs_)
        cell->setMIsActived(false);
    if (index >= 0 && index < static_cast<long>(allTabs_.size()))
        allTabs_[static_cast<std::size_t>(index)]->setMIsActived(true);
}

QZTabCellPtr QZTabBarView::gatCurrentTabCell() const {
    for (const auto& cell : allTabs_)
        if (cell->mIsActived()) return cell;
    return nullptr;
}

std::vector<std::string> QZTabBarView::getAllTabsTitle() const {
    std::vector<std::string> titles;
    for (const auto& cell : allTabs_)
        titles.push_back(cell->mTitle());
    return titles;
}

void QZTabBarView::fitFrame() {
    if (allTabs_.empty()) return;
    setFrameSize(
        {static_cast<double>(allTabs_.size()) * QZTabCell::kWidth + QZTabCell::kHeight, QZTabCell::kHeight});
}

platform::Rect QZTabBarView::tabRectFromIndex(long index) const {
    return {static_cast<double>(index) * QZTabCell::kWidth, 0, QZTabCell::kWidth, QZTabCell::kHeight};
}

platform::Rect QZTabBarView::rectForAddTab() const {
    if (allTabs_.empty()) return {};
    platform::Rect last = tabRectFromIndex(static_cast<long>(allTabs_.size()) - 1);
    return {last.maxX(), 0, QZTabCell::kHeight, QZTabCell::kHeight};
}

long QZTabBarView::destinationCellIndexFromPoint(platform::Point point) const {
    platform::Point centre{point.x + 57, point.y + 14};
    long candidate = -1;
    for (std::size_t i = 0; i < allTabs_.size(); ++i)
        if (allTabs_[i]->mFrame().contains(centre)) candidate = static_cast<long>(i);
    if (candidate < 0) return -1;
    const QZTabCell& cell = *allTabs_[static_cast<std::size_t>(candidate)];
    return cell.mIsActived() || cell.mISFixed() ? -1 : candidate;
}

void QZTabBarView::draw(platform::GraphicsContext& g) {
    g.fillRect(bounds(), bgColor_);
    for (std::size_t i = 0; i < allTabs_.size(); ++i) {
        allTabs_[i]->setMFrame(tabRectFromIndex(static_cast<long>(i)));
        allTabs_[i]->drawTabCell(g);
    }
    platform::Rect plus = rectForAddTab();
    if (!plus.isEmpty()) {
        platform::Rect r{std::floor(plus.minX() + 8), std::floor(plus.minY() + 8),
                         std::floor(plus.width() - 16), std::floor(plus.height() - 16)};
        double x = std::floor(r.minX() + r.width() / 2), y = std::floor(r.minY() + r.height() / 2);
        line(g, {x, std::floor(r.minY())}, {x, std::floor(r.maxY())}, 1, platform::Color::black());
        line(g, {std::floor(r.minX()), y}, {std::floor(r.maxX()), y}, 1, platform::Color::black());
    }
    if (dragging_ && tabImage_) {
        platform::Size s = tabImage_->image->size();
        g.drawImage(*tabImage_->image, {dragPicture_, s}, platform::CompositingOperation::SourceOver, 0.8);
    }
}

bool QZTabBarView::mouseDown(const platform::MouseEvent& event) {
    platform::Point p = event.location;
    auto d = delegate_.lock();
    if (rectForAddTab().contains(p)) {
        std::vector<std::string> titles = getAllTabsTitle();
        for (long n = 1;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "New %03ld", n);
            if (std::find(titles.begin(), titles.end(), name) == titles.end()) {
                if (d) d->QZTabBarViewAddNewTag(*this, name);
                break;
            }
        }
    } else {
        for (std::size_t i = 0; i < allTabs_.size(); ++i) {
            QZTabCellPtr cell = allTabs_[i];  // the delegate may change the tabs meanwhile
            if (!cell->mFrame().contains(p)) continue;
            if (cell->mIsActived() && !cell->mISFixed() && cell->closeButtonRect().contains(p)) {
                if (d) d->QZTabBarViewRemoveTag(*this, cell->mTag());
            } else if (event.clickCount == 2 && !cell->mISFixed()) {
                if (d) d->QZTabBarViewDoubleClick(*this);
            } else if (!cell->mIsActived()) {
                activeIndex_ = static_cast<long>(i);
                setActiveTabCellWithIndex(activeIndex_);
                if (d) d->QZTabBarViewSelectTab(*this, *cell);
            }
        }
    }
    display();
    return true;
}

QZTabCell* QZTabBarView::draggableTab() const {
    QZTabCellPtr current = gatCurrentTabCell();
    return current && !current->mISFixed() ? current.get() : nullptr;
}

platform::Point QZTabBarView::screenPointOfPicture(platform::Point picture) const {
    platform::Window* w = window();
    if (!w) return picture;
    return {w->frame().minX() + picture.x, w->frame().maxY() - picture.y};
}

platform::Point QZTabBarView::barPointOfScreen(platform::Point screen) const {
    platform::Window* w = window();
    if (!w) return screen;
    return convertFromWindowPicture({screen.x - w->frame().minX(), w->frame().maxY() - screen.y});
}

void QZTabBarView::mouseDragged(const platform::MouseEvent& event) {
    if (!dragging_) {
        QZTabCell* tab = draggableTab();
        if (!tab || !tab->mFrame().contains(event.location)) return;
        for (std::size_t i = 0; i < allTabs_.size(); ++i)
            if (allTabs_[i].get() == tab) sourceIndex_ = static_cast<long>(i);
        tabImage_ = QZTabImage::imageWithQZTabCell(allTabs_[static_cast<std::size_t>(sourceIndex_)]);
        dragging_ = true;
    }
    // The picture is centred on the pointer.
    dragPicture_ = {event.location.x - QZTabCell::kWidth / 2, event.location.y - QZTabCell::kHeight / 2};
    platform::Point corner = convertToWindowPicture(dragPicture_);
    draggedImageMovedTo(screenPointOfPicture(corner));
    display();
}

void QZTabBarView::mouseUp(const platform::MouseEvent& event) {
    if (!dragging_) return;
    dragging_ = false;
    draggedImageEndedAt(screenPointOfPicture(event.locationInWindow));
}

void QZTabBarView::draggedImageMovedTo(platform::Point screenPoint) {
    platform::Point p = barPointOfScreen(screenPoint);
    if (p.y > -QZTabCell::kHeight && p.y < 0) p.y = 0;
    if (!draggableTab()) return;
    destinationIndex_ = bounds().contains(p) ? destinationCellIndexFromPoint(p) : -1;
}

void QZTabBarView::draggedImageEndedAt(platform::Point) {
    if (destinationIndex_ != -1 && sourceIndex_ >= 0 && sourceIndex_ < static_cast<long>(allTabs_.size())) {
        QZTabCellPtr moved = allTabs_[static_cast<std::size_t>(sourceIndex_)];
        allTabs_.erase(allTabs_.begin() + sourceIndex_);
        allTabs_.insert(
            allTabs_.begin() + std::min<long>(destinationIndex_, static_cast<long>(allTabs_.size())), moved);
        activeIndex_ = destinationIndex_;
    }
    sourceIndex_ = -1;
    destinationIndex_ = -1;
    display();
}

// ---- TabBarScrollView ----

void TabBarScrollView::draw(platform::GraphicsContext& g) {
    ScrollView::draw(g);
    platform::NotificationCenter::defaultCenter().postNotification(kTabBarScrollDrawRect,
                                                                   notificationObject(*this));
}

}  // namespace memoapp
