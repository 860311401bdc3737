// The tab view's pages, tabs and drawing.
#include "platform/tab_view.h"

#include "platform/graphics_context.h"

namespace platform {

namespace {

constexpr double kTabWidthPadding = 24;
constexpr double kTabInset = 8;

}  // namespace

TabViewItem::TabViewItem(std::string identifier)
    : identifier_(std::move(identifier)), view_(std::make_shared<View>()) {}

TabView::TabView(Rect frame) : View(frame) {}

Rect TabView::contentRect() const {
    const Rect b = bounds();
    return {b.minX(), b.minY() + kTabHeight, b.width(), std::max(0.0, b.height() - kTabHeight)};
}

Rect TabView::tabRect(std::size_t index) const {
    Font font;
    double x = bounds().minX() + kTabInset;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const double w =
            tabWidth_ > 0 ? tabWidth_
                          : GraphicsContext::measureText(items_[i]->label(), font).width + kTabWidthPadding;
        if (i == index) return {x, bounds().minY(), w, kTabHeight};
        x += w;
    }
    return {};
}

void TabView::addTabViewItem(const TabViewItemPtr& item) {
    if (!item) return;
    items_.push_back(item);
    const Rect c = contentRect();
    item->view().setFrame(c);
    item->view().setAutoresizingMask(kViewWidthSizable | kViewHeightSizable);
    addSubview(item->viewPtr());
    if (selected_ < 0) {
        selected_ = 0;
    } else {
        item->view().setHidden(true);
    }
    display();
}

void TabView::selectTabViewItemAtIndex(long index) {
    if (index < 0 || index >= static_cast<long>(items_.size())) return;
    selected_ = index;
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i]->view().setHidden(static_cast<long>(i) != index);
    display();
}

bool TabView::mouseDown(const MouseEvent& event) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!tabRect(i).contains(event.location)) continue;
        if (static_cast<long>(i) != selected_) {
            selectTabViewItemAtIndex(static_cast<long>(i));
            if (onSelect_) onSelect_(*this);
        }
        return true;
    }
    return false;
}

void TabView::draw(GraphicsContext& g) {
    const Rect c = contentRect();
    g.fillRect(c, Color::rgb(0.93, 0.93, 0.93));
    g.strokeRect({c.minX() + 0.5, c.minY() + 0.5, c.width() - 1, c.height() - 1},
                 Color::rgb(0.62, 0.62, 0.62), 1);
    Font font;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Rect t = tabRect(i);
        const bool on = static_cast<long>(i) == selected_;
        Rect tab{t.minX() + 0.5, t.minY() + 3.5, t.width() - 1, t.height() - 3};
        g.fillRect(tab, on ? Color::rgb(0.93, 0.93, 0.93) : Color::rgb(0.82, 0.82, 0.82));
        g.strokeRect(tab, Color::rgb(0.62, 0.62, 0.62), 1);
        if (on)
            g.fillRect({tab.minX() + 1, c.minY() - 0.5, tab.width() - 2, 2}, Color::rgb(0.93, 0.93, 0.93));
        g.drawText(items_[i]->label(), {t.minX(), t.minY() + 4, t.width(), t.height() - 4}, font,
                   Color::black(), TextAlignment::Center);
    }
}

}  // namespace platform
