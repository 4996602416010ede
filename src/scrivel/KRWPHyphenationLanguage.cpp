#include "KRWPHyphenationLanguage.h"

#include "Locale.h"

#include <unicode/locid.h>

QString KRWPMapHyphenationLanguage(const QString& languageCode, KRUTextServices* services)
{
    Q_UNUSED(services);
    QString code = languageCode.trimmed();
    if (code.isEmpty() || code == QLatin1String("__multilingual"))
        code = Locale::current()->identifier();
    code.replace(u'-', u'_');
    icu::Locale locale(code.toUtf8().constData());
    if (code.contains(u'_') && locale.getCountry()[0] != '\0')
        return QString::fromLatin1(locale.getLanguage()) + u'_' + QString::fromLatin1(locale.getCountry());
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale likely = locale;
    likely.addLikelySubtags(status);
    if (U_FAILURE(status) || likely.getCountry()[0] == '\0')
        return QString::fromLatin1(locale.getLanguage());
    return QString::fromLatin1(likely.getLanguage()) + u'_' + QString::fromLatin1(likely.getCountry());
}
