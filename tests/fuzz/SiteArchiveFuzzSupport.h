#pragma once

// The set-up of the targets that read a site document's own classes.

#include "ArchiveFuzzSupport.h"

#include "RZArchivingSetup.h"

#include "KRAppArchivingSetup.h"

#include "KRWPArchivingAdditions.h"

namespace tolvanefuzz {

/// The archive with the element names of the text library, the application library and the
/// program.
inline void ensureSiteArchiving()
{
    ensureArchiving();
    KRWPInitArchivingClassToElementNameMappings();
    KRAppInitArchivingClassToElementNameMappings();
    RZInitArchivingClassToElementNameMappings();
}

} // namespace tolvanefuzz
