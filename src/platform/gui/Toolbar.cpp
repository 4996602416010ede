#include "Toolbar.h"

#include "ToolbarItem.h"
#include "View.h"
#include "Window.h"

#include <algorithm>

TV_DEFINE_CLASS(Toolbar, Object)

Ref<Toolbar> Toolbar::create(const QString& identifier)
{
    return makeRef<Toolbar>(identifier);
}

Toolbar::Toolbar(const QString& identifier) : m_identifier(identifier)
{
}

Toolbar::~Toolbar()
{
    for (const Ref<ToolbarItem>& item : m_items)
        item->setToolbar(nullptr);
}

void Toolbar::insertItem(ToolbarItem* item, std::size_t index)
{
    if (!item)
        return;
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + std::ptrdiff_t(index), Ref<ToolbarItem>::retain(item));
    item->setToolbar(this);
}

void Toolbar::removeItemAtIndex(std::size_t index)
{
    if (index >= m_items.size())
        return;
    m_items[index]->setToolbar(nullptr);
    m_items.erase(m_items.begin() + std::ptrdiff_t(index));
}

Window* Toolbar::window() const
{
    return m_window.lock().get();
}

void Toolbar::setWindow(Window* window)
{
    m_window = WeakRef<Window>(window);
}

std::vector<ToolbarItem*> Toolbar::visibleItems() const
{
    std::vector<ToolbarItem*> visible;
    Window* host = window();
    const float available = host ? host->contentRectForFrameRect(host->frame()).size.width : 0;
    float used = 0;
    for (const Ref<ToolbarItem>& item : m_items) {
        if (host) {
            const float width = item->view() && item->maxSize().width > 0 ? item->maxSize().width : 32;
            used += (visible.empty() ? 0 : 8) + width;
            if (used > available)
                break;
        }
        visible.push_back(item.get());
    }
    return visible;
}

void Toolbar::validateVisibleItems()
{
    const std::vector<Ref<ToolbarItem>> keep = m_items;
    for (ToolbarItem* item : visibleItems())
        item->validate();
}
