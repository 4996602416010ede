#pragma once

// The animation library's localized strings: menu strings of effects, directions and categories
// are looked up in the library's "Localizable" table under keys that carry a disambiguating
// suffix ("Drop *Bounce*"), and show the default value when the table has no entry.

#include <QString>

QString KRXLocalizedString(const QString& key, const QString& defaultValue);
