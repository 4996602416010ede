#include "TableView.h"

#include "TableColumn.h"

#include "Color.h"
#include "IndexSet.h"
#include "MutableIndexSet.h"
#include "NotificationCenter.h"

#include <cmath>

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

// --- Row geometry ---------------------------------------------------------------------------

void TableView::setRowHeight(float height)
{
    m_rowHeight = height;
    tile();
}

void TableView::setIntercellSpacing(Size spacing)
{
    m_intercellSpacing = spacing;
    tile();
}

Rect TableView::rectOfRow(int row)
{
    if (row < 0 || row >= m_numberOfRows)
        return Rect::zero();
    return rectOfRowAssumingRowExists(row);
}

Rect TableView::rectOfRowAssumingRowExists(int row)
{
    const float pitch = m_rowHeight + m_intercellSpacing.height;
    return Rect::makeXYWH(bounds().origin.x, float(row) * pitch, bounds().size.width, pitch);
}

int TableView::rowAtPoint(Point point)
{
    const float pitch = m_rowHeight + m_intercellSpacing.height;
    if (!(pitch > 0) || point.y < 0)
        return -1;
    const float row = std::floor(point.y / pitch);
    return row < float(m_numberOfRows) ? int(row) : -1;
}

Range TableView::rowsInRect(const Rect& rect)
{
    if (m_numberOfRows == 0)
        return Range::make(0, 0);
    int first = rowAtPoint(rect.origin);
    int last = rowAtPoint(Point{rect.origin.x, rect.maxY()});
    if (last < 0)
        last = rect.maxY() < 0 ? 0 : m_numberOfRows - 1;
    if (first < 0)
        first = rect.origin.y < 0 ? 0 : m_numberOfRows - 1;
    return Range::makeFirstLast(std::uint32_t(first), std::uint32_t(std::max(first, last)));
}

Rect TableView::frameOfCellAtColumn(int column, int row)
{
    Rect frame = rectOfRow(row);
    for (int c = 0; c < column; ++c)
        frame.origin.x += widthOfColumn(c) + m_intercellSpacing.width;
    frame.size.height -= m_intercellSpacing.height;
    frame.origin.y += std::floor(m_intercellSpacing.height * 0.5f);
    frame.origin.x += std::floor(m_intercellSpacing.width * 0.5f);
    frame.size.width = widthOfColumn(column);
    return frame;
}

float TableView::widthOfColumn(int column)
{
    // A table without columns shows one that spans its bounds.
    if (m_tableColumns.empty())
        return column == 0 ? bounds().size.width : 0;
    return column >= 0 && std::size_t(column) < m_tableColumns.size() ? m_tableColumns[std::size_t(column)]->width() : 0;
}

void TableView::tile()
{
    const float height = m_numberOfRows > 0 ? rectOfRowAssumingRowExists(m_numberOfRows - 1).maxY() : 0;
    if (height != frame().size.height)
        setFrameSize(Size{frame().size.width, height});
}

void TableView::sizeToFit()
{
    tile();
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

void TableView::drawRect(const Rect& dirtyRect)
{
    Control::drawRect(dirtyRect);
    drawGridInClipRect(dirtyRect);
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
