#include "KREFileAliasHexHack.h"

#include <cstdio>

QString hexadecimalRepresentation(const QByteArray& data)
{
    if (data.isEmpty())
        return QString();
    return QString::fromLatin1(data.toHex());
}

QByteArray dataWithHexString(const QString& string)
{
    const QByteArray text = string.toUtf8();
    if (text.isEmpty() || text.size() % 2 != 0)
        return QByteArray();
    QByteArray result;
    result.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        // Each pair on its own, read as the C library reads a two-wide hexadecimal number.
        const char pair[3] = {text[i], text[i + 1], '\0'};
        unsigned value = 0;
        if (std::sscanf(pair, "%02x", &value) != 1)
            return QByteArray();
        result.append(char(value & 0xFF));
    }
    return result;
}
