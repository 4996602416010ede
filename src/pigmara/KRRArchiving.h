#pragma once

/// Registers the archive element names of the rendering library's style values ("shadow"); the
/// program's archiving set-up calls it once, after `KRAInit`.
void KRRInitArchivingClassToElementNameMappings();
