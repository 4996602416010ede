#pragma once

#include "View.h"

#include "WeakRef.h"

#include <QString>

#include <vector>

class TabView;

/// Whether a tab view item is the one shown.
enum class TabState { Selected = 0, Background = 1 };

/// One page of a tab view: an identifier that code finds it by, the label on its tab and the view
/// shown while it is selected.
class TabViewItem : public Object {
    TV_OBJECT(TabViewItem)
public:
    static Ref<TabViewItem> create(const QString& identifier);
    explicit TabViewItem(const QString& identifier);

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    QString label() const { return m_label; }
    /// Redraws the tab view's tabs.
    void setLabel(const QString& label);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip) { m_toolTip = toolTip; }
    /// Retained. A selected item puts the new view in place of the old one at once.
    View* view() const { return m_view.get(); }
    void setView(View* view);
    /// The view that takes the keyboard focus when the item is selected; not retained.
    View* initialFirstResponder() const;
    void setInitialFirstResponder(View* view);

    /// The tab view that holds the item (not retained), or null.
    TabView* tabView() const noexcept { return m_tabView; }
    TabState tabState() const;

protected:
    ~TabViewItem() override;

private:
    friend class TabView;

    QString m_identifier;
    QString m_label;
    QString m_toolTip;
    Ref<View> m_view;
    WeakRef<View> m_initialFirstResponder;
    TabView* m_tabView = nullptr;
};

/// What a tab view's delegate may answer. A delegate is any object; the tab view finds this side
/// of it with a cast, and one without it is not asked.
class TabViewDelegate {
public:
    /// Whether the tab view may select the item; a refusal leaves the selection as it was.
    virtual bool tabViewShouldSelectTabViewItem(TabView* tabView, TabViewItem* item) { return true; }
    virtual void tabViewWillSelectTabViewItem(TabView* tabView, TabViewItem* item) {}
    virtual void tabViewDidSelectTabViewItem(TabView* tabView, TabViewItem* item) {}
    virtual void tabViewDidChangeNumberOfTabViewItems(TabView* tabView) {}

protected:
    ~TabViewDelegate() = default;
};

/// Where a tab view shows its tabs and what border it draws; the numbers are the system's.
enum class TabViewType {
    TopTabsBezelBorder = 0,
    LeftTabsBezelBorder = 1,
    BottomTabsBezelBorder = 2,
    RightTabsBezelBorder = 3,
    NoTabsBezelBorder = 4,
    NoTabsLineBorder = 5,
    NoTabsNoBorder = 6,
};

/// A view that shows one of several pages, each a `TabViewItem`, with a row of tabs to choose
/// between them.
///
/// Exactly one item is selected while the tab view holds any: the first item added is selected,
/// and removing the selected item selects its neighbour (the next one, else the previous). The
/// selected item's view is a subview of the tab view, placed in `contentRect` and resized with
/// it; the other items' views stand outside the view tree. Selecting asks the delegate first, then
/// tells it before and after the views change. Selecting the item already selected does nothing.
///
/// The tabs are drawn along the top edge, side by side and centred, each as wide as its label
/// plus a margin; only `TopTabsBezelBorder` and the three tabless types are drawn as such (tabs
/// on another side are drawn on top). A click on a tab selects its item.
///
/// The view is flipped. Main thread only.
class TabView : public View {
    TV_OBJECT(TabView)
public:
    static Ref<TabView> create(const Rect& frame);
    explicit TabView(const Rect& frame);

    /// The height of the row of tabs.
    static constexpr float TabHeight = 22;
    /// The space left and right of a tab's label.
    static constexpr float TabLabelMargin = 12;

    // Items; each `indexOf…` answers -1 when none matches.
    void addTabViewItem(TabViewItem* item);
    /// The index is clamped to 0 … the item count. An item held by another tab view is taken out
    /// of it first.
    void insertTabViewItem(TabViewItem* item, int index);
    void removeTabViewItem(TabViewItem* item);
    int numberOfTabViewItems() const noexcept { return int(m_items.size()); }
    const std::vector<Ref<TabViewItem>>& tabViewItems() const noexcept { return m_items; }
    /// Null when the index is out of range.
    TabViewItem* tabViewItemAtIndex(int index) const;
    int indexOfTabViewItem(const TabViewItem* item) const;
    int indexOfTabViewItemWithIdentifier(const QString& identifier) const;

    // Selection.
    TabViewItem* selectedTabViewItem() const;
    int indexOfSelectedTabViewItem() const;
    /// Shows the item; nothing for an item the tab view does not hold, the item already selected,
    /// or an item the delegate refuses. Subclasses animate the change here.
    virtual void selectTabViewItem(TabViewItem* item);
    /// Nothing when the index is out of range.
    void selectTabViewItemAtIndex(int index);
    /// Nothing when no item has the identifier.
    void selectTabViewItemWithIdentifier(const QString& identifier);
    void selectFirstTabViewItem(Object* sender);
    void selectLastTabViewItem(Object* sender);
    /// Nothing at the end of the row.
    void selectNextTabViewItem(Object* sender);
    /// Nothing at the start of the row.
    void selectPreviousTabViewItem(Object* sender);

    /// Not retained.
    Object* delegate() const;
    void setDelegate(Object* delegate);

    TabViewType tabViewType() const noexcept { return m_type; }
    /// Places the selected item's view in the new content area.
    void setTabViewType(TabViewType type);
    /// The area the selected item's view fills: the bounds less the tabs and the border.
    Rect contentRect() const;
    /// The tab of the item at the index; empty for a tabless type or an index out of range.
    Rect tabRect(int index) const;
    /// The item whose tab holds the point (the view's coordinates), or null.
    TabViewItem* tabViewItemAtPoint(Point point) const;

    bool isFlipped() const override { return true; }
    bool isOpaque() const override { return false; }
    void drawRect(const Rect& dirtyRect) override;
    /// Selects the item whose tab is under the mouse.
    void mouseDown(Event* event) override;

protected:
    ~TabView() override;

private:
    friend class TabViewItem;

    TabViewDelegate* delegateSide() const;
    /// Puts the item's view in place of the selected one's and marks the item selected, telling
    /// the delegate before and after.
    void showTabViewItem(TabViewItem* item);
    void itemViewChanged(TabViewItem* item, View* oldView);
    void placeSelectedView();

    std::vector<Ref<TabViewItem>> m_items;
    TabViewItem* m_selected = nullptr; // one of m_items, or null
    WeakRef<Object> m_delegate;
    TabViewType m_type = TabViewType::TopTabsBezelBorder;
};
