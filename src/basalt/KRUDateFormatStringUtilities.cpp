#include "KRUDateFormatStringUtilities.h"

QString stringByReplacing4DigitYearStringWith2DigitYearString(const QString& format)
{
    QString result = format;
    result.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    return result;
}

QString stringByReplacing2DigitYearStringWith4DigitYearString(const QString& format)
{
    QString result = format;
    result.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return result;
}

QString formatMenuItemTitleFromFormatName(const QString& name)
{
    if (name.size() <= 55)
        return name;
    return name.left(27) + QChar(0x2026) + name.right(27);
}
