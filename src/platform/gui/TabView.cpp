#include "TabView.h"

#include "Event.h"
#include "GraphicsContext.h"
#include "StringDrawing.h"
#include "Window.h"

#include "Color.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(TabViewItem, Object)
TV_DEFINE_CLASS(TabView, View)

// --- TabViewItem -----------------------------------------------------------------------------

Ref<TabViewItem> TabViewItem::create(const QString& identifier)
{
    return makeRef<TabViewItem>(identifier);
}

TabViewItem::TabViewItem(const QString& identifier) : m_identifier(identifier)
{
}

TabViewItem::~TabViewItem() = default;

void TabViewItem::setLabel(const QString& label)
{
    m_label = label;
    if (m_tabView)
        m_tabView->setNeedsDisplay(true);
}

void TabViewItem::setView(View* view)
{
    if (view == m_view.get())
        return;
    Ref<View> old = std::move(m_view);
    m_view = Ref<View>::retain(view);
    if (m_tabView)
        m_tabView->itemViewChanged(this, old.get());
}

View* TabViewItem::initialFirstResponder() const
{
    return m_initialFirstResponder.lock().get();
}

void TabViewItem::setInitialFirstResponder(View* view)
{
    m_initialFirstResponder = WeakRef<View>(view);
}

TabState TabViewItem::tabState() const
{
    return m_tabView && m_tabView->selectedTabViewItem() == this ? TabState::Selected : TabState::Background;
}

// --- TabView ---------------------------------------------------------------------------------

Ref<TabView> TabView::create(const Rect& frame)
{
    return makeRef<TabView>(frame);
}

TabView::TabView(const Rect& frame) : View(frame)
{
}

TabView::~TabView()
{
    for (const Ref<TabViewItem>& item : m_items)
        item->m_tabView = nullptr;
}

Object* TabView::delegate() const
{
    return m_delegate.lock().get();
}

void TabView::setDelegate(Object* delegate)
{
    m_delegate = WeakRef<Object>(delegate);
}

TabViewDelegate* TabView::delegateSide() const
{
    return dynamic_cast<TabViewDelegate*>(delegate());
}

void TabView::addTabViewItem(TabViewItem* item)
{
    insertTabViewItem(item, numberOfTabViewItems());
}

void TabView::insertTabViewItem(TabViewItem* item, int index)
{
    if (!item)
        return;
    Ref<TabViewItem> keep = Ref<TabViewItem>::retain(item);
    if (item->m_tabView)
        item->m_tabView->removeTabViewItem(item);
    index = std::clamp(index, 0, numberOfTabViewItems());
    m_items.insert(m_items.begin() + index, keep);
    item->m_tabView = this;
    if (!m_selected)
        showTabViewItem(item);
    setNeedsDisplay(true);
    if (TabViewDelegate* side = delegateSide())
        side->tabViewDidChangeNumberOfTabViewItems(this);
}

void TabView::removeTabViewItem(TabViewItem* item)
{
    const int index = indexOfTabViewItem(item);
    if (index < 0)
        return;
    Ref<TabViewItem> keep = m_items[std::size_t(index)];
    if (item == m_selected) {
        // Keep a page on show while any is left: the next one, else the one before.
        TabViewItem* neighbour = tabViewItemAtIndex(index + 1);
        if (!neighbour)
            neighbour = tabViewItemAtIndex(index - 1);
        if (neighbour) {
            showTabViewItem(neighbour);
        } else {
            if (View* view = item->view(); view && view->superview() == this)
                view->removeFromSuperview();
            m_selected = nullptr;
        }
    }
    m_items.erase(m_items.begin() + index);
    item->m_tabView = nullptr;
    setNeedsDisplay(true);
    if (TabViewDelegate* side = delegateSide())
        side->tabViewDidChangeNumberOfTabViewItems(this);
}

TabViewItem* TabView::tabViewItemAtIndex(int index) const
{
    if (index < 0 || index >= numberOfTabViewItems())
        return nullptr;
    return m_items[std::size_t(index)].get();
}

int TabView::indexOfTabViewItem(const TabViewItem* item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return int(i);
    }
    return -1;
}

int TabView::indexOfTabViewItemWithIdentifier(const QString& identifier) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->identifier() == identifier)
            return int(i);
    }
    return -1;
}

TabViewItem* TabView::selectedTabViewItem() const
{
    return m_selected;
}

int TabView::indexOfSelectedTabViewItem() const
{
    return indexOfTabViewItem(m_selected);
}

void TabView::selectTabViewItem(TabViewItem* item)
{
    if (!item || item == m_selected || indexOfTabViewItem(item) < 0)
        return;
    if (TabViewDelegate* side = delegateSide(); side && !side->tabViewShouldSelectTabViewItem(this, item))
        return;
    showTabViewItem(item);
}

void TabView::selectTabViewItemAtIndex(int index)
{
    if (TabViewItem* item = tabViewItemAtIndex(index))
        selectTabViewItem(item);
}

void TabView::selectTabViewItemWithIdentifier(const QString& identifier)
{
    selectTabViewItemAtIndex(indexOfTabViewItemWithIdentifier(identifier));
}

void TabView::selectFirstTabViewItem(Object*)
{
    selectTabViewItemAtIndex(0);
}

void TabView::selectLastTabViewItem(Object*)
{
    selectTabViewItemAtIndex(numberOfTabViewItems() - 1);
}

void TabView::selectNextTabViewItem(Object*)
{
    if (m_selected)
        selectTabViewItemAtIndex(indexOfSelectedTabViewItem() + 1);
}

void TabView::selectPreviousTabViewItem(Object*)
{
    if (m_selected)
        selectTabViewItemAtIndex(indexOfSelectedTabViewItem() - 1);
}

void TabView::showTabViewItem(TabViewItem* item)
{
    Ref<TabViewItem> keep = Ref<TabViewItem>::retain(item);
    TabViewDelegate* side = delegateSide();
    if (side)
        side->tabViewWillSelectTabViewItem(this, item);
    if (m_selected && m_selected->view() && m_selected->view()->superview() == this)
        m_selected->view()->removeFromSuperview();
    m_selected = item;
    placeSelectedView();
    if (Window* window = this->window()) {
        if (View* first = item->initialFirstResponder())
            window->makeFirstResponder(first);
    }
    setNeedsDisplay(true);
    if (side)
        side->tabViewDidSelectTabViewItem(this, item);
}

void TabView::itemViewChanged(TabViewItem* item, View* oldView)
{
    if (item != m_selected)
        return;
    if (oldView && oldView->superview() == this)
        oldView->removeFromSuperview();
    placeSelectedView();
}

void TabView::placeSelectedView()
{
    View* view = m_selected ? m_selected->view() : nullptr;
    if (!view)
        return;
    view->setFrame(contentRect());
    // Fixed margins on every side: the page grows and shrinks with the tab view.
    view->setAutoresizingMask(ViewAutoresizing::WidthSizable | ViewAutoresizing::HeightSizable);
    if (view->superview() != this)
        addSubview(view);
}

void TabView::setTabViewType(TabViewType type)
{
    if (type == m_type)
        return;
    m_type = type;
    if (m_selected && m_selected->view())
        m_selected->view()->setFrame(contentRect());
    setNeedsDisplay(true);
}

Rect TabView::contentRect() const
{
    const Rect b = bounds();
    auto inset = [&b](float left, float top, float right, float bottom) {
        return Rect::makeXYWH(b.origin.x + left, b.origin.y + top, std::max(0.0f, b.size.width - left - right),
                              std::max(0.0f, b.size.height - top - bottom));
    };
    switch (m_type) {
    case TabViewType::NoTabsNoBorder:
        return b;
    case TabViewType::NoTabsBezelBorder:
    case TabViewType::NoTabsLineBorder:
        return inset(1, 1, 1, 1);
    default:
        return inset(1, TabHeight, 1, 1);
    }
}

Rect TabView::tabRect(int index) const
{
    if (index < 0 || index >= numberOfTabViewItems())
        return {};
    if (m_type == TabViewType::NoTabsBezelBorder || m_type == TabViewType::NoTabsLineBorder
        || m_type == TabViewType::NoTabsNoBorder)
        return {};
    std::vector<float> widths;
    float total = 0;
    for (const Ref<TabViewItem>& item : m_items) {
        const float width = std::ceil(sizeOfStringWithDefaultAttributes(item->label()).width) + 2 * TabLabelMargin;
        widths.push_back(width);
        total += width;
    }
    const Rect b = bounds();
    float x = b.origin.x + std::max(0.0f, std::floor((b.size.width - total) / 2));
    for (int i = 0; i < index; ++i)
        x += widths[std::size_t(i)];
    return Rect::makeXYWH(x, b.origin.y, widths[std::size_t(index)], TabHeight);
}

TabViewItem* TabView::tabViewItemAtPoint(Point point) const
{
    for (int i = 0; i < numberOfTabViewItems(); ++i) {
        const Rect tab = tabRect(i);
        // Left and top edges in, right and bottom out, so neighbouring tabs never share a point.
        if (point.x >= tab.minX() && point.x < tab.maxX() && point.y >= tab.minY() && point.y < tab.maxY())
            return tabViewItemAtIndex(i);
    }
    return nullptr;
}

void TabView::drawRect(const Rect&)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->setLineWidth(1);
    if (m_type != TabViewType::NoTabsNoBorder) {
        const Rect content = contentRect();
        const Rect border = Rect::makeXYWH(content.origin.x - 0.5f, content.origin.y - 0.5f, content.size.width + 1,
                                           content.size.height + 1);
        if (m_type != TabViewType::NoTabsLineBorder) {
            context->setFillColor(*Color::calibratedWhite(0.93f));
            context->fillRect(content);
        }
        context->setStrokeColor(*Color::calibratedWhite(0.6f));
        context->strokeRect(border);
    }
    for (int i = 0; i < numberOfTabViewItems(); ++i) {
        const Rect tab = tabRect(i);
        if (tab.isEmpty())
            break;
        const bool selected = m_items[std::size_t(i)].get() == m_selected;
        context->setFillColor(*Color::calibratedWhite(selected ? 1.0f : 0.85f));
        context->fillRect(tab);
        context->setStrokeColor(*Color::calibratedWhite(0.6f));
        context->strokeRect(Rect::makeXYWH(tab.origin.x + 0.5f, tab.origin.y + 0.5f, tab.size.width - 1,
                                           tab.size.height - 1));
        const QString label = m_items[std::size_t(i)]->label();
        const Size size = sizeOfStringWithDefaultAttributes(label);
        drawStringAtPointWithDefaultAttributes(
            label, Point{tab.origin.x + TabLabelMargin, tab.origin.y + std::floor((TabHeight - size.height) / 2)});
    }
    context->restoreGState();
}

void TabView::mouseDown(Event* event)
{
    if (!event)
        return;
    if (TabViewItem* item = tabViewItemAtPoint(convertPointFromView(event->locationInWindow(), nullptr)))
        selectTabViewItem(item);
}
