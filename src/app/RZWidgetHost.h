#pragma once

#include "Object.h"

class RZWidgetPrefsModel;

/// What runs a widget of a page: so far it keeps the widget's preferences, which publishing and
/// the page's upgrades set.
class RZWidgetHost : public Object {
    TV_OBJECT(RZWidgetHost)
public:
    static Ref<RZWidgetHost> make();

    /// Never none: a host starts with empty preferences.
    RZWidgetPrefsModel* widgetPrefs() const noexcept { return mPrefs.get(); }
    /// None gives empty preferences.
    void setWidgetPrefs(Ref<RZWidgetPrefsModel> prefs);

protected:
    RZWidgetHost();
    ~RZWidgetHost() override;

private:
    Ref<RZWidgetPrefsModel> mPrefs;
};
