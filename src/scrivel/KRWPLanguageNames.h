#pragma once

#include <QString>

/// The name of the language of a code ("en", "de_CH", "pt-BR") in the user's language, from
/// ICU's locale data; a null string when the code names no language ICU knows.
QString KRWPLanguageNameForCode(const QString& languageCode);
