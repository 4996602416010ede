#include "RZWidgetRegistry.h"

#include "RZWidget.h"

TV_DEFINE_CLASS(RZWidgetRegistry, Object)

RZWidgetRegistry& RZWidgetRegistry::sharedWidgetRegistry()
{
    // Lives as long as the process.
    static RZWidgetRegistry* shared = Ref<RZWidgetRegistry>::adopt(new RZWidgetRegistry).leak();
    return *shared;
}

void RZWidgetRegistry::registerWidget(RZWidget& widget)
{
    mWidgets[widget.identifier()] = Ref<RZWidget>::retain(&widget);
}

void RZWidgetRegistry::unregisterWidgetWithIdentifier(const QString& identifier)
{
    mWidgets.erase(identifier);
}

RZWidget* RZWidgetRegistry::widgetWithIdentifier(const QString& identifier) const
{
    const auto found = mWidgets.find(identifier);
    return found == mWidgets.end() ? nullptr : found->second.get();
}
