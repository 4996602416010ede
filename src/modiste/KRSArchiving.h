#pragma once

#include <QString>

/// The element name of stylesheets.
extern const char* const kElementName_StyleSheet; // "stylesheet"
/// Archiver metadata of a pasteboard copy: a pointer-key dictionary from stylesheet to the pair of
/// its `styles` and `anon-styles` elements (KRUPair of KRSXMLNodeHandle); while it is present,
/// stylesheets write no styles themselves and styles are written on demand.
extern const QString kKRSStyleDelayedStyleSaveNodeDict; // "KRSStyleDelayedStyleSaveNodeDict"
/// The identity set of the styles already written on demand.
extern const QString kKRSStyleDelayedStyleSavedSet; // "KRSStyleDelayedStyleSavedSet"
/// The user default that lets built-in styles be written by identifier alone.
extern const QString kKRSUseStyleIdentifierShortcuts; // "UseStyleIdentifierShortcuts"

/// Registers the stylesheet's element name; called once in the program's archiving set-up (after
/// KRAInit). The style classes are registered by the libraries that define them.
void KRSInitArchivingClassToElementNameMappings();
/// Whether "UseStyleIdentifierShortcuts" is on, read once per process.
bool KRSUseStyleIdentifierShortcuts();
