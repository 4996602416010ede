#pragma once

#include "Object.h"

#include <QString>

#include <map>

class RZWidget;

/// The widgets the program can place, by bundle identifier. Widgets are registered as their
/// bundles are found; a second registration of an identifier replaces the first. Main thread only.
class RZWidgetRegistry : public Object {
    TV_OBJECT(RZWidgetRegistry)
public:
    static RZWidgetRegistry& sharedWidgetRegistry();

    void registerWidget(RZWidget& widget);
    void unregisterWidgetWithIdentifier(const QString& identifier);
    /// None for an identifier no widget has.
    RZWidget* widgetWithIdentifier(const QString& identifier) const;

protected:
    RZWidgetRegistry() = default;
    ~RZWidgetRegistry() override = default;

private:
    std::map<QString, Ref<RZWidget>> mWidgets;
};
