#include "TabView.h"

#include "Event.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class TabViewTestDelegate : public Object, public TabViewDelegate {
public:
    bool tabViewShouldSelectTabViewItem(TabView*, TabViewItem* item) override
    {
        calls << "should " + item->identifier();
        return item->identifier() != refused;
    }
    void tabViewWillSelectTabViewItem(TabView* tabView, TabViewItem* item) override
    {
        calls << "will " + item->identifier();
        // The old page is still on show when the delegate hears of the change.
        selectedDuringWill = tabView->selectedTabViewItem();
    }
    void tabViewDidSelectTabViewItem(TabView*, TabViewItem* item) override { calls << "did " + item->identifier(); }
    void tabViewDidChangeNumberOfTabViewItems(TabView* tabView) override
    {
        calls << "count " + QString::number(tabView->numberOfTabViewItems());
    }

    QStringList calls;
    QString refused;
    TabViewItem* selectedDuringWill = nullptr;

protected:
    ~TabViewTestDelegate() override = default;
};

Ref<TabViewItem> tabViewTestItem(const QString& identifier)
{
    Ref<TabViewItem> item = TabViewItem::create(identifier);
    item->setLabel(identifier.toUpper());
    item->setView(View::create(Rect::makeXYWH(0, 0, 10, 10)).get());
    return item;
}

} // namespace

TEST(TabViewTest, FirstItemAddedIsSelectedAndShownInTheContentArea)
{
    Ref<TabView> tabView = TabView::create(Rect::makeXYWH(0, 0, 300, 200));
    EXPECT_EQ(tabView->selectedTabViewItem(), nullptr);
    Ref<TabViewItem> a = tabViewTestItem("a");
    Ref<TabViewItem> b = tabViewTestItem("b");
    tabView->addTabViewItem(a.get());
    tabView->addTabViewItem(b.get());

    EXPECT_EQ(tabView->selectedTabViewItem(), a.get());
    EXPECT_EQ(a->tabState(), TabState::Selected);
    EXPECT_EQ(b->tabState(), TabState::Background);
    EXPECT_EQ(a->tabView(), tabView.get());
    EXPECT_EQ(a->view()->superview(), tabView.get());
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(tabView->contentRect(), Rect::makeXYWH(1, TabView::TabHeight, 298, 200 - TabView::TabHeight - 1));
    EXPECT_EQ(a->view()->frame(), tabView->contentRect());

    // The page follows the tab view's size.
    tabView->setFrameSize(Size{400, 250});
    EXPECT_EQ(a->view()->frame(), tabView->contentRect());
    tabView->setTabViewType(TabViewType::NoTabsNoBorder);
    EXPECT_EQ(a->view()->frame(), tabView->bounds());
    EXPECT_TRUE(tabView->tabRect(0).isEmpty());
}

TEST(TabViewTest, SelectsByItemIndexAndIdentifierIgnoringWhatItDoesNotHold)
{
    Ref<TabView> tabView = TabView::create(Rect::makeXYWH(0, 0, 300, 200));
    Ref<TabViewItem> items[] = {tabViewTestItem("a"), tabViewTestItem("b"), tabViewTestItem("c")};
    for (const Ref<TabViewItem>& item : items)
        tabView->addTabViewItem(item.get());

    EXPECT_EQ(tabView->indexOfTabViewItemWithIdentifier("c"), 2);
    EXPECT_EQ(tabView->indexOfTabViewItemWithIdentifier("z"), -1);
    tabView->selectTabViewItemWithIdentifier("c");
    EXPECT_EQ(tabView->indexOfSelectedTabViewItem(), 2);
    EXPECT_EQ(items[0]->view()->superview(), nullptr);
    EXPECT_EQ(items[2]->view()->superview(), tabView.get());

    tabView->selectTabViewItemWithIdentifier("z");
    tabView->selectTabViewItemAtIndex(3);
    tabView->selectTabViewItemAtIndex(-1);
    Ref<TabViewItem> stranger = tabViewTestItem("s");
    tabView->selectTabViewItem(stranger.get());
    tabView->selectTabViewItem(nullptr);
    tabView->selectNextTabViewItem(nullptr); // already at the end
    EXPECT_EQ(tabView->indexOfSelectedTabViewItem(), 2);

    tabView->selectPreviousTabViewItem(nullptr);
    EXPECT_EQ(tabView->indexOfSelectedTabViewItem(), 1);
    tabView->selectFirstTabViewItem(nullptr);
    tabView->selectPreviousTabViewItem(nullptr);
    EXPECT_EQ(tabView->indexOfSelectedTabViewItem(), 0);
    tabView->selectLastTabViewItem(nullptr);
    EXPECT_EQ(tabView->indexOfSelectedTabViewItem(), 2);
    EXPECT_EQ(tabView->tabViewItemAtIndex(3), nullptr);
}

TEST(TabViewTest, DelegateIsAskedThenToldBeforeAndAfter)
{
    Ref<TabView> tabView = TabView::create(Rect::makeXYWH(0, 0, 300, 200));
    Ref<TabViewTestDelegate> delegate = makeRef<TabViewTestDelegate>();
    tabView->setDelegate(delegate.get());
    Ref<TabViewItem> a = tabViewTestItem("a");
    Ref<TabViewItem> b = tabViewTestItem("b");
    Ref<TabViewItem> c = tabViewTestItem("c");
    tabView->addTabViewItem(a.get());
    tabView->addTabViewItem(b.get());
    tabView->addTabViewItem(c.get());
    EXPECT_EQ(delegate->calls, QStringList({"will a", "did a", "count 1", "count 2", "count 3"}));

    delegate->calls.clear();
    tabView->selectTabViewItem(b.get());
    EXPECT_EQ(delegate->calls, QStringList({"should b", "will b", "did b"}));
    EXPECT_EQ(delegate->selectedDuringWill, a.get());

    delegate->calls.clear();
    delegate->refused = "c";
    tabView->selectTabViewItem(c.get());
    tabView->selectTabViewItem(b.get()); // already selected: not even asked
    EXPECT_EQ(delegate->calls, QStringList({"should c"}));
    EXPECT_EQ(tabView->selectedTabViewItem(), b.get());
    EXPECT_EQ(c->view()->superview(), nullptr);
}

TEST(TabViewTest, RemovingTheSelectedItemShowsItsNeighbour)
{
    Ref<TabView> tabView = TabView::create(Rect::makeXYWH(0, 0, 300, 200));
    Ref<TabViewItem> a = tabViewTestItem("a");
    Ref<TabViewItem> b = tabViewTestItem("b");
    Ref<TabViewItem> c = tabViewTestItem("c");
    tabView->addTabViewItem(a.get());
    tabView->addTabViewItem(b.get());
    tabView->insertTabViewItem(c.get(), 1); // a c b
    EXPECT_EQ(tabView->indexOfTabViewItem(b.get()), 2);

    tabView->selectTabViewItem(c.get());
    tabView->removeTabViewItem(c.get());
    EXPECT_EQ(tabView->selectedTabViewItem(), b.get()); // the next one
    EXPECT_EQ(c->tabView(), nullptr);
    EXPECT_EQ(c->view()->superview(), nullptr);
    tabView->removeTabViewItem(b.get());
    EXPECT_EQ(tabView->selectedTabViewItem(), a.get()); // none after it: the one before
    tabView->removeTabViewItem(c.get());                // no longer held: nothing
    EXPECT_EQ(tabView->numberOfTabViewItems(), 1);
    tabView->removeTabViewItem(a.get());
    EXPECT_EQ(tabView->selectedTabViewItem(), nullptr);
    EXPECT_TRUE(tabView->subviews().empty());

    // An item moves from one tab view to another rather than standing in both.
    Ref<TabView> other = TabView::create(Rect::makeXYWH(0, 0, 300, 200));
    tabView->addTabViewItem(a.get());
    other->addTabViewItem(a.get());
    EXPECT_EQ(tabView->numberOfTabViewItems(), 0);
    EXPECT_EQ(a->tabView(), other.get());
    EXPECT_EQ(a->view()->superview(), other.get());
}

TEST(TabViewTest, NewViewOfTheSelectedItemReplacesTheOldOne)
{
    Ref<TabView> tabView = TabView::create(Rect::makeXYWH(0, 0, 300, 200));
    Ref<TabViewItem> a = tabViewTestItem("a");
    tabView->addTabViewItem(a.get());
    Ref<View> old = Ref<View>::retain(a->view());
    Ref<View> replacement = View::create(Rect::makeXYWH(0, 0, 5, 5));
    a->setView(replacement.get());
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_EQ(replacement->superview(), tabView.get());
    EXPECT_EQ(replacement->frame(), tabView->contentRect());
}

TEST(TabViewTest, ClickOnATabSelectsItsItem)
{
    Ref<TabView> tabView = TabView::create(Rect::makeXYWH(0, 0, 300, 200));
    Ref<TabViewItem> a = tabViewTestItem("a");
    Ref<TabViewItem> b = tabViewTestItem("b");
    tabView->addTabViewItem(a.get());
    tabView->addTabViewItem(b.get());

    // Two tabs side by side, centred, in the top row; the boundary belongs to the right one.
    const Rect first = tabView->tabRect(0);
    const Rect second = tabView->tabRect(1);
    EXPECT_EQ(first.maxX(), second.minX());
    EXPECT_EQ(first.minY(), 0);
    EXPECT_EQ(first.size.height, TabView::TabHeight);
    EXPECT_NEAR(first.minX() - 0, 300 - second.maxX(), 1);
    EXPECT_EQ(tabView->tabViewItemAtPoint(Point{second.minX(), 5}), b.get());
    EXPECT_EQ(tabView->tabViewItemAtPoint(Point{first.minX() - 1, 5}), nullptr);
    EXPECT_EQ(tabView->tabViewItemAtPoint(Point{first.minX() + 1, TabView::TabHeight + 1}), nullptr);

    const Point inSecond = tabView->convertPointToView(Point{second.minX() + 3, 10}, nullptr);
    tabView->mouseDown(Event::makeMouseEvent(EventType::LeftMouseDown, inSecond, 0, 0, 0, 0, 1).get());
    EXPECT_EQ(tabView->selectedTabViewItem(), b.get());
    const Point belowTabs = tabView->convertPointToView(Point{first.minX() + 3, 100}, nullptr);
    tabView->mouseDown(Event::makeMouseEvent(EventType::LeftMouseDown, belowTabs, 0, 0, 0, 0, 1).get());
    EXPECT_EQ(tabView->selectedTabViewItem(), b.get());
}
