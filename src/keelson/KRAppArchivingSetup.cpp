#include "KRAppArchivingSetup.h"

#include "KRAppDocumentPassphraseController.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KRAppPrinterRecord.h"
#include "KRAppShapeInfo.h"
#include "KRArchivingUtils.h"
#include "NSDateStandIn.h"

#include "CalendarDate.h"
#include "Date.h"
#include "UserDefaults.h"

#include <libxml/tree.h>

xmlNsPtr CastellanNamespace = nullptr;
const char* const CastellanNamespaceURI = "http://developer.vantor.com/namespaces/mw";
const char* const kElementName_date = "date";

xmlNsPtr KRAppAttributeNamespaceForVersion(KRAVersion version)
{
    constexpr KRAVersion sharedNamespaceVersion = 72007010201ULL;
    return version < sharedNamespaceVersion && CastellanNamespace ? CastellanNamespace : KeyrackNamespace;
}

bool KRAppIsDesignMenuEnabled()
{
    static const bool enabled = UserDefaults::standard().boolForKey(QStringLiteral("DesignMenuEnabled"));
    return enabled;
}

void KRAppSetupSharedArchivingConfiguration(bool allowSingleFileFormat, bool supportsStreamingParse)
{
    KRAArchivingConfiguration& configuration = KRAArchivingConfiguration::sharedConfiguration();
    if (!allowSingleFileFormat)
        configuration.setSupportsSingleFileFormat(false);
    else if (KRAppIsDesignMenuEnabled() && !UserDefaults::standard().boolForKey(QStringLiteral("ForceSingleFileFormat")))
        configuration.setSupportsSingleFileFormat(false);
    configuration.setSupportsStreamingParse(supportsStreamingParse);
    // Protected documents ask the frame's password dialog for their passphrase.
    configuration.setPassphraseControllerClass(&KRAppDocumentPassphraseController::staticClass());
}

void KRAppInitArchivingClassToElementNameMappings()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    kraxmlRegisterClassToNameMapping(Date::staticClass(), kElementName_date);
    kraxmlRegisterClassToNameMapping(CalendarDate::staticClass(), kElementName_date);
    kraxmlRegisterNameToClassMapping(kElementName_date, NSDateStandIn::staticClass());
    KRAppRegisterPrinterRecord();
    KRAppShapeInfo::registerArchiving();
    CastellanNamespace = xmlNewNs(nullptr, BAD_CAST CastellanNamespaceURI, BAD_CAST "mw");
}
