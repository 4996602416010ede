#include "RZURLAdditions.h"

QString encodedRelativePathString(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return QString();
    // Unreserved and reserved characters of RFC 2396, with "%" and "#", are legal in a URL.
    static const QByteArray legal = QByteArrayLiteral("!*'();:@&=+$,/?#%");
    return QString::fromLatin1(QUrl::toPercentEncoding(path, legal));
}

QString urlString(const QUrl& url, const QUrl& base)
{
    if (url.isLocalFile() && base.isEmpty()) {
        const QString encoded = encodedRelativePathString(url);
        if (!encoded.isNull())
            return encoded;
    }
    return url.toString(QUrl::FullyEncoded);
}

QUrl fileURLWithPath(const QString& path, const QUrl& base)
{
    if (base.isEmpty() || path.startsWith(u'/'))
        return QUrl::fromLocalFile(path);
    QUrl relative;
    relative.setPath(path, QUrl::DecodedMode);
    return relative;
}
