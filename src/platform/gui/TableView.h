#pragma once

#include "Control.h"

#include "Range.h"
#include "WeakRef.h"

#include <QString>

#include <vector>

class Color;
class IndexSet;
class TableColumn;
class TableView;

namespace TableViewNotification {
extern const QString SelectionDidChange; // "NSTableViewSelectionDidChangeNotification"
} // namespace TableViewNotification

/// What a table view's data source answers. A data source is any object; the table finds this
/// side of it with a cast, and one without it has no rows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRowsInTableView(TableView* tableView) = 0;

    // Cell values, for tables with columns. Nothing to show and nothing taken by default.
    virtual Ref<Object> tableViewObjectValueForTableColumnRow(TableView* tableView, TableColumn* column, int row);
    virtual void tableViewSetObjectValueForTableColumnRow(TableView* tableView, Object* value, TableColumn* column,
                                                          int row);
    /// Whether the user may edit the cell; true by default.
    virtual bool tableViewShouldEditTableColumnRow(TableView* tableView, TableColumn* column, int row);
};

/// A table of rows from a data source, with a selection of rows. Only the row model and the
/// selection are here so far; the table draws no cells yet.
class TableView : public Control {
    TV_OBJECT(TableView)
public:
    static Ref<TableView> create(const Rect& frame);
    explicit TableView(const Rect& frame);

    /// Not retained.
    Object* dataSource() const;
    void setDataSource(Object* dataSource);
    /// The data source's count (0 without one), read again after `reloadData`.
    int numberOfRows() const noexcept { return m_numberOfRows; }
    /// Reads the row count again and drops selected rows past the end.
    void reloadData();

    bool allowsMultipleSelection() const noexcept { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    bool allowsEmptySelection() const noexcept { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }

    /// Selects the rows, added to the selection when `extend` (and multiple selection is
    /// allowed), else in its place. Rows past the end are left out; without multiple selection
    /// only the last row asked for is taken. A change posts the selection notice.
    void selectRowIndexes(const IndexSet& indexes, bool extend);
    void deselectRow(int row);
    void deselectAll(Object* sender);
    Ref<IndexSet> selectedRowIndexes() const;
    /// The last selected row, or -1.
    int selectedRow() const;
    int numberOfSelectedRows() const;
    bool isRowSelected(int row) const;

    // Row geometry, in the table's flipped coordinates: every row is `rowHeight` plus the
    // intercell spacing's height high, row 0 at the top; subclasses give rows their own heights.
    float rowHeight() const noexcept { return m_rowHeight; }
    void setRowHeight(float height);
    /// Width between columns and height between rows; (3, 2) until set.
    Size intercellSpacing() const noexcept { return m_intercellSpacing; }
    void setIntercellSpacing(Size spacing);
    /// The row's full rectangle across the bounds; a zero rectangle for a row that does not exist.
    virtual Rect rectOfRow(int row);
    /// The rectangle a row would have if it existed, below the last one or above the first.
    virtual Rect rectOfRowAssumingRowExists(int row);
    /// The row whose rectangle holds the point (a bottom edge belongs to the next row), or -1.
    virtual int rowAtPoint(Point point);
    /// The rows that the rectangle meets, as (first, count); rows above or below all rows count as
    /// the first or the last.
    virtual Range rowsInRect(const Rect& rect);
    /// The cell's area in the row: the row less the intercell spacing, across the column.
    virtual Rect frameOfCellAtColumn(int column, int row);
    /// The column's width; a table without columns has one that spans its bounds.
    virtual float widthOfColumn(int column);
    /// Makes the table as high as its rows.
    virtual void tile();
    virtual void sizeToFit();
    // Columns, cell values and editing.
    /// Retained, in order.
    const std::vector<Ref<TableColumn>>& tableColumns() const noexcept { return m_tableColumns; }
    void addTableColumn(TableColumn* column);
    void removeTableColumn(TableColumn* column);
    TableColumn* tableColumnWithIdentifier(const QString& identifier) const;
    /// The data source's value of the cell, or null.
    Ref<Object> objectValueForColumnRow(int column, int row);
    /// Starts editing the cell when the data source allows it; answers whether it did.
    bool editColumnRow(int column, int row);
    /// Hands the edited cell's new value to the data source and ends the editing.
    void setEditedValue(Object* value);
    /// Ends the editing without handing the value on; false when nothing was being edited.
    bool abortEditing();
    /// The row and column being edited, or -1.
    int editedRow() const noexcept { return m_editedRow; }
    int editedColumn() const noexcept { return m_editedColumn; }

    // The grid.
    /// Grey unless set.
    Color* gridColor() const;
    void setGridColor(Color* color);
    /// Draws the grid lines over the clip rectangle; subclasses draw their own. The table draws
    /// none by default.
    virtual void drawGridInClipRect(const Rect& clipRect) {}
    /// Draws the cell, then the grid.
    void drawRect(const Rect& dirtyRect) override;

protected:
    ~TableView() override;

private:
    void changeSelection(Ref<IndexSet> selection);
    std::vector<Ref<TableColumn>> m_tableColumns;
    Ref<Color> m_gridColor;
    int m_editedRow = -1;
    int m_editedColumn = -1;

    WeakRef<Object> m_dataSource;
    int m_numberOfRows = 0;
    bool m_allowsMultipleSelection = false;
    bool m_allowsEmptySelection = true;
    Ref<IndexSet> m_selection;
    int m_lastSelectedRow = -1;

    float m_rowHeight = 17;
    Size m_intercellSpacing{3, 2};
};
