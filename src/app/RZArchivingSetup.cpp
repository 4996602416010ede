#include "RZArchivingSetup.h"

#include "RZChildDocument.h"
#include "RZDomainModel.h"
#include "RZPageModel.h"
#include "RZSiteModel.h"

#include "KRArchivingUtils.h"

#include <mutex>

void RZInitArchivingClassToElementNameMappings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RZChildDocument::registerElementName();
        kraxmlRegisterClassNamePair(RZDomainModel::staticClass(), "domain");
        kraxmlRegisterClassNamePair(RZSiteModel::staticClass(), "site");
        kraxmlRegisterClassNamePair(RZPageModel::staticClass(), "site-page");
    });
}
