// TableView: row count and selection kept against the data source; rows drawn top down as text.
#include "platform/table_view.h"

#include <algorithm>

#include "platform/graphics_context.h"

namespace platform {

void TableView::reloadData() {
    rows_ = source_ ? std::max(0L, source_->numberOfRows(*this)) : 0;
    if (selected_ >= rows_) selected_ = -1;
    display();
}

std::string TableView::textOfCell(const std::string& column, long row) const {
    if (!source_ || row < 0 || row >= rows_) return {};
    Value v = source_->objectValue(*this, column, row);
    if (const std::string* s = v.string()) return *s;
    return v.isNull() ? std::string() : v.description();
}

void TableView::selectRow(long row) {
    selected_ = (row >= 0 && row < rows_) ? row : -1;
    display();
}

bool TableView::userSelectRow(long row) {
    if (!isEnabled() || row < 0 || row >= rows_) return false;
    selectRow(row);
    sendAction();
    return true;
}

bool TableView::userEditCell(const std::string& column, long row, const Value& value) {
    if (!isEnabled() || !source_ || row < 0 || row >= rows_) return false;
    for (const auto& c : columns_) {
        if (c.identifier != column) continue;
        if (!c.editable) return false;
        source_->setObjectValue(*this, value, column, row);
        return true;
    }
    return false;
}

void TableView::draw(GraphicsContext& g) {
    Rect b = bounds();
    g.fillRect(b, Color::white());
    for (long r = 0; r < rows_; ++r) {
        double y = r * rowHeight_;
        if (y > b.maxY()) break;
        if (r == selected_) g.fillRect({b.minX(), y, b.width(), rowHeight_}, Color::rgb(0.75, 0.85, 1));
        double x = 0;
        for (const auto& c : columns_) {
            g.drawText(textOfCell(c.identifier, r), {x + 4, y, c.width - 8, rowHeight_}, font(), textColor(),
                       TextAlignment::Left);
            x += c.width;
        }
    }
}

}  // namespace platform
