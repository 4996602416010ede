#pragma once

// The archive set-up that reading and writing a site's pages and drawables needs, shared by the
// program's tests and fuzz targets.

#include "RZArchivingSetup.h"

#include "KRAppArchivingSetup.h"
#include "KRDArchiving.h"
#include "KRDGraphicStyle.h"
#include "KRRArchiving.h"
#include "KRRStroke.h"
#include "KRSArchiving.h"
#include "KRSStylesheet.h"
#include "KRWPArchivingAdditions.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"

#include "Class.h"

#include <cstring>

namespace archivetest {

/// Initialises archiving and maps every library's classes to their element names, once a process.
inline void ensureSiteArchiving()
{
    static const bool done = [] {
        if (!KRAHasBeenInitialized())
            KRAInit();
        // The rendering and drawable libraries register their classes once per process; another
        // set-up may have.
        if (!kraxmlHasNameForClass(KRRStroke::staticClass()))
            KRRInitArchivingClassToElementNameMappings(true);
        if (!kraxmlHasNameForClass(KRDGraphicStyle::staticClass()))
            KRDInitArchivingClassToElementNameMappings(true);
        // Captions and text boxes write the stylesheet their text is styled in.
        if (!kraxmlHasNameForClass(KRSStylesheet::staticClass()))
            KRSInitArchivingClassToElementNameMappings();
        KRWPInitArchivingClassToElementNameMappings();
        KRAppInitArchivingClassToElementNameMappings();
        RZInitArchivingClassToElementNameMappings();
        return true;
    }();
    static_cast<void>(done);
}

/// Gives a class of the tests' own an element name, once a process: several suites name the same
/// class and run in any order. A name or class already paired otherwise still raises, as that is
/// a clash between tests.
inline void ensureTestElementName(const Class& cls, const char* name)
{
    if (kraxmlHasNameForClass(cls) && std::strcmp(p_kraxmlNameForClass(cls), name) == 0 && kraxmlClassForName(name) == &cls)
        return;
    kraxmlRegisterClassNamePair(cls, name);
}

} // namespace archivetest
