#include "KRUTableViewAdditions.h"

#include "TableView.h"

#include "IndexSet.h"

void selectRowIndex(TableView& tableView, int row, bool extend)
{
    tableView.selectRowIndexes(row < 0 ? *IndexSet::make() : *IndexSet::fromIndex(std::uint32_t(row)), extend);
}
