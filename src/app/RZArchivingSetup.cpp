#include "RZArchivingSetup.h"

#include "RZChildDocument.h"
#include "RZPageModel.h"
#include "RZSiteModel.h"

#include "KRArchivingUtils.h"

#include <mutex>

void RZInitArchivingClassToElementNameMappings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RZChildDocument::registerElementName();
        kraxmlRegisterClassNamePair(RZSiteModel::staticClass(), "site");
        kraxmlRegisterClassNamePair(RZPageModel::staticClass(), "site-page");
    });
}
