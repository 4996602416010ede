#include "KRCToolbar.h"

#include "ToolbarItem.h"
#include "Window.h"
#include "WindowController.h"

#include <algorithm>

TV_DEFINE_CLASS(KRCToolbar, Toolbar)

Ref<KRCToolbar> KRCToolbar::create(const QString& identifier)
{
    return makeRef<KRCToolbar>(identifier);
}

void KRCToolbar::setShowsBaselineSeparator(bool shows)
{
    m_wantsHiddenBaseline = !shows;
    compatSetShowsBaselineSeparator(shows);
}

void KRCToolbar::compatSetShowsBaselineSeparator(bool shows)
{
    Toolbar::setShowsBaselineSeparator(shows);
}

void KRCToolbar::validateVisibleItems()
{
    Window* host = window();
    WindowController* controller = host ? host->windowController() : nullptr;
    if (!controller || !controller->document())
        return;
    Toolbar::validateVisibleItems();
    const std::vector<ToolbarItem*> visible = visibleItems();
    std::vector<Ref<ToolbarItem>> hidden;
    for (const Ref<ToolbarItem>& item : items())
        if (std::find(visible.begin(), visible.end(), item.get()) == visible.end())
            hidden.push_back(item);
    for (const Ref<ToolbarItem>& item : hidden)
        item->validate();
}
