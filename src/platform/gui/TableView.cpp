#include "TableView.h"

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
