#pragma once

// The element names of the program's own classes in the site document archive.

/// Registers the element names once per process; later calls return at once. Must run before a
/// package is read or written (after the archiving library's own set-up).
void RZInitArchivingClassToElementNameMappings();
