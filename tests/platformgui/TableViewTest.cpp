#include "TableView.h"

#include "IndexSet.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"

#include <gtest/gtest.h>

namespace {

class TableViewTestSource : public Object, public TableViewDataSource {
public:
    int numberOfRowsInTableView(TableView*) override { return rows; }
    int rows = 5;

protected:
    ~TableViewTestSource() override = default;
};

} // namespace

TEST(TableViewTest, SelectsRowsReplacingOrExtending)
{
    Ref<TableView> table = TableView::create(Rect::makeXYWH(0, 0, 100, 100));
    Ref<TableViewTestSource> source = makeRef<TableViewTestSource>();
    table->setDataSource(source.get());
    ASSERT_EQ(table->numberOfRows(), 5);
    int notices = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        TableViewNotification::SelectionDidChange, table.get(), [&notices](Notification&) { ++notices; });

    EXPECT_EQ(table->selectedRow(), -1);
    table->selectRowIndexes(*IndexSet::fromIndex(2), false);
    EXPECT_EQ(table->selectedRow(), 2);
    EXPECT_EQ(notices, 1);
    // Without multiple selection, extending replaces; and the same selection posts nothing.
    table->selectRowIndexes(*IndexSet::fromIndex(3), true);
    EXPECT_TRUE(table->selectedRowIndexes()->isEqualToIndexSet(*IndexSet::fromIndex(3)));
    table->selectRowIndexes(*IndexSet::fromIndex(3), false);
    EXPECT_EQ(notices, 2);

    table->setAllowsMultipleSelection(true);
    table->selectRowIndexes(*IndexSet::fromIndexes({0, 1}), true);
    EXPECT_TRUE(table->selectedRowIndexes()->isEqualToIndexSet(*IndexSet::fromIndexes({0, 1, 3})));
    EXPECT_EQ(table->numberOfSelectedRows(), 3);
    EXPECT_EQ(table->selectedRow(), 1);
    // Rows past the end are left out.
    table->selectRowIndexes(*IndexSet::fromIndexes({4, 9}), false);
    EXPECT_TRUE(table->selectedRowIndexes()->isEqualToIndexSet(*IndexSet::fromIndex(4)));

    table->deselectRow(4);
    EXPECT_EQ(table->numberOfSelectedRows(), 0);
    EXPECT_EQ(table->selectedRow(), -1);
}

TEST(TableViewTest, ReloadDropsRowsPastTheEndAndEmptySelectionCanBeRefused)
{
    Ref<TableView> table = TableView::create(Rect::makeXYWH(0, 0, 100, 100));
    Ref<TableViewTestSource> source = makeRef<TableViewTestSource>();
    table->setDataSource(source.get());
    table->setAllowsMultipleSelection(true);
    table->selectRowIndexes(*IndexSet::fromIndexes({1, 4}), false);
    source->rows = 3;
    table->reloadData();
    EXPECT_TRUE(table->selectedRowIndexes()->isEqualToIndexSet(*IndexSet::fromIndex(1)));
    EXPECT_TRUE(table->isRowSelected(1));
    EXPECT_FALSE(table->isRowSelected(-1));

    table->setAllowsEmptySelection(false);
    table->deselectAll(nullptr);
    table->deselectRow(1);
    EXPECT_EQ(table->numberOfSelectedRows(), 1);

    // Without a data source there are no rows.
    table->setDataSource(nullptr);
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_EQ(table->numberOfSelectedRows(), 0);
}

TEST(TableViewTest, RowGeometryStacksFixedRowsFromTheTop)
{
    Ref<TableView> table = TableView::create(Rect::makeXYWH(0, 0, 100, 10));
    Ref<TableViewTestSource> source = makeRef<TableViewTestSource>();
    table->setDataSource(source.get());
    table->setRowHeight(18); // pitch 20 with the default spacing
    EXPECT_EQ(table->frame().size.height, 100);
    EXPECT_EQ(table->rectOfRow(2), Rect::makeXYWH(0, 40, 100, 20));
    EXPECT_EQ(table->rectOfRow(5), Rect::zero());
    EXPECT_EQ(table->rowAtPoint(Point{3, 59.9f}), 2);
    EXPECT_EQ(table->rowAtPoint(Point{3, 60}), 3); // a bottom edge belongs to the next row
    EXPECT_EQ(table->rowAtPoint(Point{3, 100}), -1);
    EXPECT_EQ(table->rowsInRect(Rect::makeXYWH(0, 30, 10, 25)), Range::make(1, 2));
    EXPECT_EQ(table->rowsInRect(Rect::makeXYWH(0, -40, 10, 10)), Range::make(0, 1));
    EXPECT_EQ(table->frameOfCellAtColumn(0, 1), Rect::makeXYWH(1, 21, 100, 18));
}
