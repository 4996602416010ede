#pragma once

#include <QString>

/// The name of the language of a code ("en", "de_CH", "pt-BR") in the user's language, from
/// ICU's locale data; a null string when the code names no language ICU knows.
QString KRWPLanguageNameForCode(const QString& languageCode);

/// The proof-reading framework's name for a storage language: the code in ICU's underscore form
/// ("en-US" becomes "en_US"); a null string for none, which the framework reads as the rules
/// common to all languages.
QString KRWPMapSpellCheckerLanguage(const QString& languageCode);
