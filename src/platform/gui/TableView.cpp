#include "TableView.h"

#include "TableColumn.h"

#include "Color.h"
#include "IndexSet.h"
#include "MutableIndexSet.h"
#include "NotificationCenter.h"

TV_DEFINE_CLASS(TableView, Control)

namespace TableViewNotification {
const QString SelectionDidChange = QStringLiteral("NSTableViewSelectionDidChangeNotification");
} // namespace TableViewNotification

Ref<TableView> TableView::create(const Rect& frame)
{
    return makeRef<TableView>(frame);
}

TableView::TableView(const Rect& frame) : Control(frame), m_selection(IndexSet::make())
{
}

TableView::~TableView() = default;

Object* TableView::dataSource() const
{
    return m_dataSource.lock().get();
}

void TableView::setDataSource(Object* dataSource)
{
    m_dataSource = WeakRef<Object>(dataSource);
    reloadData();
}

void TableView::reloadData()
{
    auto* source = dynamic_cast<TableViewDataSource*>(dataSource());
    m_numberOfRows = source ? std::max(0, source->numberOfRowsInTableView(this)) : 0;
    if (m_selection->isEmpty() || m_selection->lastIndex() < std::uint32_t(m_numberOfRows))
        return;
    Ref<MutableIndexSet> kept = MutableIndexSet::make();
    kept->addIndexes(*m_selection);
    kept->removeIndexesInRange(Range{std::uint32_t(m_numberOfRows), Range::NotFound - std::uint32_t(m_numberOfRows)});
    changeSelection(kept);
}

void TableView::selectRowIndexes(const IndexSet& indexes, bool extend)
{
    Ref<MutableIndexSet> selection = MutableIndexSet::make();
    const bool adding = extend && m_allowsMultipleSelection;
    if (adding)
        selection->addIndexes(*m_selection);
    std::uint32_t last = Range::NotFound;
    for (std::uint32_t row : indexes) {
        if (row >= std::uint32_t(m_numberOfRows))
            break;
        if (m_allowsMultipleSelection)
            selection->addIndex(row);
        last = row;
    }
    if (!m_allowsMultipleSelection && last != Range::NotFound)
        selection->addIndex(last);
    if (last != Range::NotFound)
        m_lastSelectedRow = int(last);
    changeSelection(selection);
}

void TableView::deselectRow(int row)
{
    if (row < 0 || !m_selection->containsIndex(std::uint32_t(row)))
        return;
    if (!m_allowsEmptySelection && m_selection->count() == 1)
        return;
    Ref<MutableIndexSet> selection = MutableIndexSet::make();
    selection->addIndexes(*m_selection);
    selection->removeIndex(std::uint32_t(row));
    changeSelection(selection);
}

void TableView::deselectAll(Object*)
{
    if (!m_allowsEmptySelection)
        return;
    changeSelection(IndexSet::make());
}

void TableView::changeSelection(Ref<IndexSet> selection)
{
    Ref<IndexSet> immutable = objectCast<IndexSet>(selection->copy());
    if (immutable->isEqualToIndexSet(*m_selection))
        return;
    m_selection = std::move(immutable);
    if (m_lastSelectedRow >= 0 && !m_selection->containsIndex(std::uint32_t(m_lastSelectedRow)))
        m_lastSelectedRow = m_selection->isEmpty() ? -1 : int(m_selection->lastIndex());
    setNeedsDisplay(true);
    NotificationCenter::defaultCenter().postNotificationName(TableViewNotification::SelectionDidChange, this);
}

Ref<IndexSet> TableView::selectedRowIndexes() const
{
    return m_selection;
}

int TableView::selectedRow() const
{
    return m_lastSelectedRow;
}

int TableView::numberOfSelectedRows() const
{
    return int(m_selection->count());
}

bool TableView::isRowSelected(int row) const
{
    return row >= 0 && m_selection->containsIndex(std::uint32_t(row));
}

// Columns, cell values and editing.

Ref<Object> TableViewDataSource::tableViewObjectValueForTableColumnRow(TableView*, TableColumn*, int)
{
    return nullptr;
}

void TableViewDataSource::tableViewSetObjectValueForTableColumnRow(TableView*, Object*, TableColumn*, int) {}

bool TableViewDataSource::tableViewShouldEditTableColumnRow(TableView*, TableColumn*, int)
{
    return true;
}

void TableView::addTableColumn(TableColumn* column)
{
    if (!column)
        return;
    column->m_tableView = this;
    m_tableColumns.push_back(Ref<TableColumn>::retain(column));
}

void TableView::removeTableColumn(TableColumn* column)
{
    for (auto it = m_tableColumns.begin(); it != m_tableColumns.end(); ++it) {
        if (it->get() == column) {
            column->m_tableView = nullptr;
            m_tableColumns.erase(it);
            return;
        }
    }
}

TableColumn* TableView::tableColumnWithIdentifier(const QString& identifier) const
{
    for (const Ref<TableColumn>& column : m_tableColumns) {
        if (column->identifier() == identifier)
            return column.get();
    }
    return nullptr;
}

Ref<Object> TableView::objectValueForColumnRow(int column, int row)
{
    auto* source = dynamic_cast<TableViewDataSource*>(dataSource());
    if (!source || column < 0 || std::size_t(column) >= m_tableColumns.size() || row < 0 || row >= m_numberOfRows)
        return nullptr;
    return source->tableViewObjectValueForTableColumnRow(this, m_tableColumns[std::size_t(column)].get(), row);
}

bool TableView::editColumnRow(int column, int row)
{
    auto* source = dynamic_cast<TableViewDataSource*>(dataSource());
    if (!source || column < 0 || std::size_t(column) >= m_tableColumns.size() || row < 0 || row >= m_numberOfRows)
        return false;
    TableColumn* tableColumn = m_tableColumns[std::size_t(column)].get();
    if (!tableColumn->isEditable() || !source->tableViewShouldEditTableColumnRow(this, tableColumn, row))
        return false;
    m_editedColumn = column;
    m_editedRow = row;
    return true;
}

void TableView::setEditedValue(Object* value)
{
    auto* source = dynamic_cast<TableViewDataSource*>(dataSource());
    const int row = m_editedRow;
    const int column = m_editedColumn;
    m_editedRow = m_editedColumn = -1;
    if (source && row >= 0 && column >= 0 && std::size_t(column) < m_tableColumns.size())
        source->tableViewSetObjectValueForTableColumnRow(this, value, m_tableColumns[std::size_t(column)].get(), row);
    setNeedsDisplay(true);
}

bool TableView::abortEditing()
{
    const bool editing = m_editedRow >= 0;
    m_editedRow = m_editedColumn = -1;
    return editing;
}

Color* TableView::gridColor() const
{
    static const Ref<Color> grey = Color::deviceWhite(0.5f, 1);
    return m_gridColor ? m_gridColor.get() : grey.get();
}

void TableView::setGridColor(Color* color)
{
    m_gridColor = Ref<Color>::retain(color);
    setNeedsDisplay(true);
}
