// TableView: rows of cells served by a data source, with one selected row (or none) and an action sent when
// the user selects a row.
#pragma once

#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/value.h"

namespace platform {

class TableView;

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfRows(const TableView& table) = 0;
    virtual Value objectValue(const TableView& table, const std::string& column, long row) = 0;
    // A cell edited by the user.
    virtual void setObjectValue(TableView& table, const Value& value, const std::string& column, long row) {
        (void)table, (void)value, (void)column, (void)row;
    }
};

class TableView : public Control {
  public:
    struct Column {
        std::string identifier;
        std::string title;
        double width = 100;
        bool editable = true;
    };

    explicit TableView(Rect frame = {}) : Control(frame) {}

    void addColumn(Column column) { columns_.push_back(std::move(column)); }
    const std::vector<Column>& columns() const { return columns_; }
    // Not owned: the data source outlives the table or is cleared first.
    void setDataSource(TableViewDataSource* source) { source_ = source; }
    TableViewDataSource* dataSource() const { return source_; }

    // Asks the data source again for the row count; a selection past the last row is dropped.
    void reloadData();
    long numberOfRows() const { return rows_; }
    // The text shown in a cell (the data source's value described).
    std::string textOfCell(const std::string& column, long row) const;

    long selectedRow() const { return selected_; }
    // Selects a row from code (-1: none); sends no action.
    void selectRow(long row);
    // The user clicks a row: nothing while disabled or for a row that does not exist; else selects it and
    // sends the action. Answers whether it was taken.
    bool userSelectRow(long row);
    // The user edits a cell: handed to the data source when the table is enabled and the column editable.
    bool userEditCell(const std::string& column, long row, const Value& value);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; }
    void draw(GraphicsContext& g) override;
    bool isFlipped() const override { return true; }

  private:
    std::vector<Column> columns_;
    TableViewDataSource* source_ = nullptr;
    long rows_ = 0;
    long selected_ = -1;
    double rowHeight_ = 20;
};

}  // namespace platform
