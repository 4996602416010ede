#pragma once

// Toolbars described by property lists: a file named after the toolbar identifier with the
// extension "toolbar", in the main bundle, localized after reading.

#include "Object.h"

#include <QString>

class Bundle;
class MutableDictionary;
class Toolbar;
class ToolbarItem;

/// Keys of the description dictionary besides the item dictionaries, which stand under their
/// identifiers. The version stands under the literal key "KRToolbarVersion".
extern const QString KRToolbarAllItemIdentifiers;     // "KRToolbarAllItemIdentifiers"
extern const QString KRToolbarDefaultItemIdentifiers; // "KRToolbarDefaultItemIdentifiers"
extern const QString KRToolbarCustomSheetWidth;       // "KRToolbarCustomSheetWidth"

/// The description of the toolbar `identifier` from the file "<identifier>.toolbar" of the bundle
/// (the main bundle when null): each item dictionary of "item array" under its "identifier", the
/// identifiers offered for customization ("all ordered items identifiers", else those of "item
/// array" in file order), the default set, and the version and sheet width when given. A missing
/// or unreadable file is logged and gives an empty dictionary. A file without "default set" is
/// logged and gives no default items (an empty array).
Ref<MutableDictionary> toolbarItemDescriptionsForToolbarWithIdentifier(const QString& identifier,
    const Bundle* bundle = nullptr);
/// The same for the toolbar's own identifier.
Ref<MutableDictionary> toolbarItemDescriptions(const Toolbar& toolbar, const Bundle* bundle = nullptr);
/// The first item of the toolbar with that identifier, or null.
ToolbarItem* itemWithItemIdentifier(const Toolbar& toolbar, const QString& identifier);
