#include "RZWidgetHost.h"

#include "RZWidgetPrefsModel.h"

TV_DEFINE_CLASS(RZWidgetHost, Object)

RZWidgetHost::RZWidgetHost() : mPrefs(RZWidgetPrefsModel::make()) {}

RZWidgetHost::~RZWidgetHost() = default;

Ref<RZWidgetHost> RZWidgetHost::make()
{
    return Ref<RZWidgetHost>::adopt(new RZWidgetHost);
}

void RZWidgetHost::setWidgetPrefs(Ref<RZWidgetPrefsModel> prefs)
{
    mPrefs = prefs ? std::move(prefs) : RZWidgetPrefsModel::make();
}
