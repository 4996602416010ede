#pragma once

// Toolbar items set up from the item dictionaries of a toolbar description.

#include "Object.h"

#include <QString>

class Bundle;
class Dictionary;
class Set;
class ToolbarItem;
class WindowController;

/// Applies the settings of an item dictionary, in this order: "help" (tool tip), "image" (a named
/// image), "label", "paletteLabel", "action" and "target". Texts are localized through the bundle
/// (the main bundle when null), and one that comes out empty is not applied. The target
/// "FirstResponder" is none, "Application" the application, "ApplicationDelegate" its delegate,
/// "WindowController" the controller given, "Window" its window; any other text is a key path on
/// the controller, and one that yields nothing is logged and leaves the target as it was.
void takeSettingsFromDictionary(ToolbarItem& item, const Dictionary& settings, WindowController* windowController,
    const Bundle* bundle = nullptr);
/// The toolkit's seven standard item identifiers (separator, space, flexible space, show colours,
/// show fonts, customize toolbar, print), made once.
Ref<Set> standardItemIdentifiers();
/// Whether the item's identifier is a standard one.
bool isStandard(const ToolbarItem& item);
