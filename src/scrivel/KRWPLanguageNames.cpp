#include "KRWPLanguageNames.h"

#include "Bundle.h"

#include <unicode/uloc.h>

#include <QStringList>

namespace {

// ICU's name of the locale in the display locale, or a null string on failure.
QString languageNamesDisplayName(const QByteArray& locale, const QByteArray& displayLocale, bool languageOnly)
{
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = languageOnly
        ? uloc_getDisplayLanguage(locale.constData(), displayLocale.constData(), buffer, 256, &status)
        : uloc_getDisplayName(locale.constData(), displayLocale.constData(), buffer, 256, &status);
    if (U_FAILURE(status) || length <= 0 || length > 256)
        return QString();
    return QString(reinterpret_cast<const QChar*>(buffer), length);
}

} // namespace

QString KRWPLanguageNameForCode(const QString& languageCode)
{
    if (languageCode.isEmpty())
        return QString();
    const QByteArray locale = QString(languageCode).replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    const QStringList preferred = Bundle::preferredLanguages();
    QString display = preferred.isEmpty() ? QStringLiteral("en") : preferred.first();
    const QByteArray displayLocale = display.replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    // ICU answers a code it has no name for with the code itself.
    char language[ULOC_LANG_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(locale.constData(), language, ULOC_LANG_CAPACITY, &status);
    if (U_FAILURE(status) || !*language)
        return QString();
    const QString languageName = languageNamesDisplayName(locale, displayLocale, true);
    if (languageName.isEmpty() || languageName.compare(QLatin1String(language), Qt::CaseInsensitive) == 0)
        return QString();
    return languageNamesDisplayName(locale, displayLocale, false);
}

QString KRWPMapSpellCheckerLanguage(const QString& languageCode)
{
    if (languageCode.trimmed().isEmpty())
        return QString();
    QString name = languageCode.trimmed();
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name;
}
