#pragma once

// The set-up of the targets that read the text model: styles, pictures and text as a document
// holds them.

#include "ArchiveFuzzSupport.h"

#include "KRWPArchivingAdditions.h"

#include "KRRArchiving.h"

#include "KRSArchiving.h"

namespace tolvanefuzz {

/// The archive with the element names of the styles, rendering (without its smart strokes) and
/// text libraries.
inline void ensureTextArchiving()
{
    ensureArchiving();
    KRSInitArchivingClassToElementNameMappings();
    KRRInitArchivingClassToElementNameMappings(false);
    KRWPInitArchivingClassToElementNameMappings();
}

} // namespace tolvanefuzz
