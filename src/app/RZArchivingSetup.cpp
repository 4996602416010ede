#include "RZArchivingSetup.h"

#include "RZArchiveNamespaces.h"
#include "RZBadgeInfo.h"
#include "RZChildDocument.h"
#include "RZDomainModel.h"
#include "RZGraphicStyleAdditions.h"
#include "RZMediaGridInfo.h"
#include "RZMediaInfo.h"
#include "RZNavigationBarInfo.h"
#include "RZNavigationBarItemStyle.h"
#include "RZNavigationBarSeparatorStyle.h"
#include "RZNavigationBarStyle.h"
#include "RZPageModel.h"
#include "RZPageStyle.h"
#include "RZPageTaggedDrawableAttributes.h"
#include "RZSearchFieldInfo.h"
#include "RZSiteModel.h"
#include "RZStylesheetAdditions.h"
#include "RZWidgetInfo.h"

#include "KRArchivingUtils.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KRAppArchivingSetup.h"
#include "KRSArchiving.h"
#include "KRSStylesheet.h"
#include "KRWPArchivingAdditions.h"
#include "KRDArchiving.h"
#include "KRDGraphicStyle.h"
#include "KRDMediaInfo.h"
#include "KRRArchiving.h"
#include "KRRStroke.h"

#include <mutex>

void RZInitArchivingClassToElementNameMappings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The program's grids and media take over element names of the drawable library, which
        // only works once that library has named its own classes; whichever set-up ran first.
        if (!kraxmlHasNameForClass(KRRStroke::staticClass()))
            KRRInitArchivingClassToElementNameMappings(true);
        if (!kraxmlHasNameForClass(KRDGraphicStyle::staticClass()))
            KRDInitArchivingClassToElementNameMappings(true);
        if (!kraxmlHasNameForClass(KRSStylesheet::staticClass()))
            KRSInitArchivingClassToElementNameMappings();
        KRWPInitArchivingClassToElementNameMappings();
        KRAppInitArchivingClassToElementNameMappings();
        RZChildDocument::registerElementName();
        kraxmlRegisterClassNamePair(RZDomainModel::staticClass(), "domain");
        kraxmlRegisterClassNamePair(RZSiteModel::staticClass(), "site");
        kraxmlRegisterClassNamePair(RZPageModel::staticClass(), "site-page");
        RZNavigationBarStyle::registerClass();
        RZNavigationBarSeparatorStyle::registerClass();
        RZNavigationBarItemStyle::registerClass();
        RZPageStyle::registerClass();
        RZPageTaggedDrawableAttributes::registerClass();
        kraxmlRegisterClassNamePair(RZNavigationBarStyle::staticClass(), "navbar-style");
        kraxmlRegisterClassNamePair(RZNavigationBarSeparatorStyle::staticClass(), "navbar-separator-style");
        kraxmlRegisterClassNamePair(RZNavigationBarItemStyle::staticClass(), "navbar-item-style");
        kraxmlRegisterClassNamePair(RZPageStyle::staticClass(), "page-style");
        kraxmlRegisterClassNamePair(RZPageTaggedDrawableAttributes::staticClass(), "drawable-attributes");
        RZNavigationBarInfo::registerClass();
        RZWidgetInfo::registerClass();
        RZMediaInfo::registerClass();
        // Older documents name the program's media by the drawable library's image element and
        // by the placeholders of attachments.
        if (kraxmlClassForName(kElementName_ImageInfo) == &KRDMediaInfo::staticClass())
            kraxmlOverrideNameToClassMapping(RZMediaInfo::staticClass(), kElementName_ImageInfo, KRDMediaInfo::staticClass());
        for (const char* name : {"attachment-placeholder", "attachment-movie-placeholder"}) {
            if (!kraxmlClassForName(name))
                kraxmlRegisterNameToClassMapping(name, RZMediaInfo::staticClass());
        }
        RZBadgeInfo::registerClasses();
        RZSearchFieldInfo::registerClass();
        RZMediaGridInfo::registerClass();
        // Reading a stylesheet asks for the default style identifiers of the drawables.
        RZInstallGraphicStyleAdditions();
        RZInstallStylesheetAdditions();
        // Data files are read by the class that holds them; these names only let an element of
        // an older document be read by its name alone.
        for (const char* name : {"link-file", "file"}) {
            if (!kraxmlClassForName(name))
                kraxmlRegisterNameToClassMapping(name, KREData::staticClass());
        }
        (void)RZNamespace();
        // Elements of retired classes are skipped without an error.
        KRAXMLUnarchiver::addDeprecatedClassNames({"table-vector-style", "table-cell-style", "picture-frame-group", "table-style"});
    });
}
