#pragma once

// The archive set-up that the launch of every program of the family calls: the shared archiving
// configuration, the frame's element names, and the designer-mode switch.

#include "KRAVersion.h"
#include "KRAXMLTypes.h"

/// The namespace of the frame's own vocabulary (prefix "mw"), made by
/// `KRAppInitArchivingClassToElementNameMappings`; null before.
extern xmlNsPtr CastellanNamespace;
extern const char* const CastellanNamespaceURI;
extern const char* const kElementName_date; // "date"

/// The namespace the frame's own attributes are written in for a document of `version`: the
/// code-name one ("mw") for documents older than 72007010201 (once it is made), else the shared one.
xmlNsPtr KRAppAttributeNamespaceForVersion(KRAVersion version);

/// The user default "DesignMenuEnabled", read on the first call and kept for the process.
bool KRAppIsDesignMenuEnabled();
/// Single-file packages off when not allowed, or in designer mode unless "ForceSingleFileFormat"
/// is on; streaming parse as given; the frame's passphrase controller class. Called once at start,
/// before any document is read.
void KRAppSetupSharedArchivingConfiguration(bool allowSingleFileFormat, bool supportsStreamingParse);
/// The frame's element names, once per process: dates are written as "date" and read back as the
/// archive's date stand-in, printers as "printer"; the "mw" namespace is made.
void KRAppInitArchivingClassToElementNameMappings();
