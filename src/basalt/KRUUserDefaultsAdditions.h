#pragma once

class Bundle;
class UserDefaults;

/// Registers the defaults files of the program's own libraries (the loaded libraries whose
/// bundles lie in the main bundle's private-frameworks folder), then the main bundle's, last, so
/// that the program's values win over the libraries' for the same keys.
void registerDefaultsFromFrameworksAndApplication(UserDefaults& defaults);
/// The same with the given bundle in place of the main bundle.
void registerDefaultsFromFrameworksAndApplication(UserDefaults& defaults, const Bundle* mainBundle);

/// Registers the bundle's "Defaults.plist" in the registration domain, over what was registered
/// before. A missing bundle or file, or one whose root is not a dictionary, is skipped silently.
void KRURegisterDefaultsFromBundle(UserDefaults& defaults, const Bundle* bundle);
