#pragma once

#include "Control.h"

#include "WeakRef.h"

#include <QString>

class IndexSet;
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

protected:
    ~TableView() override;

private:
    void changeSelection(Ref<IndexSet> selection);

    WeakRef<Object> m_dataSource;
    int m_numberOfRows = 0;
    bool m_allowsMultipleSelection = false;
    bool m_allowsEmptySelection = true;
    Ref<IndexSet> m_selection;
    int m_lastSelectedRow = -1;
};
