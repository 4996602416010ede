#pragma once

#include <QString>

class KRUTextServices;

/// The hyphenator's language for a text's language code: "en_US" as it stands, "en-US" with an
/// underscore, a bare language with its most likely country ("de" gives "de_DE"). The code of
/// text in several languages ("__multilingual"), or none, takes the user's language.
QString KRWPMapHyphenationLanguage(const QString& languageCode, KRUTextServices* services);
