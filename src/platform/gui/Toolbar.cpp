#include "Toolbar.h"

#include "ToolbarItem.h"

#include <algorithm>

TV_DEFINE_CLASS(Toolbar, Object)

Ref<Toolbar> Toolbar::create(const QString& identifier)
{
    return makeRef<Toolbar>(identifier);
}

Toolbar::Toolbar(const QString& identifier) : m_identifier(identifier)
{
}

Toolbar::~Toolbar() = default;

void Toolbar::insertItem(ToolbarItem* item, std::size_t index)
{
    if (!item)
        return;
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + std::ptrdiff_t(index), Ref<ToolbarItem>::retain(item));
}

void Toolbar::removeItemAtIndex(std::size_t index)
{
    if (index < m_items.size())
        m_items.erase(m_items.begin() + std::ptrdiff_t(index));
}
