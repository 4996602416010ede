#include "KRUURLAdditions.h"

#include "KRUStringAdditions.h"

#include <unicode/uidna.h>

#include <memory>

QString properlyEscapedString(const QString& text)
{
    static const QByteArray allowed = QByteArrayLiteral("!'()*-./_~#%[]");
    return QString::fromLatin1(QUrl::toPercentEncoding(text, allowed));
}

QString improperlyEscapedString(const QString& text)
{
    if (text.isNull())
        return QString();
    static const QString replaced = QStringLiteral(";?:@&=+$#/%<>'\"\\");
    QString result;
    result.reserve(text.size());
    // One pass over the original characters: what a replacement writes is never looked at again.
    for (const QChar c : text) {
        if (replaced.contains(c))
            result += u'_' + QString::number(c.unicode()) + u'_';
        else
            result += c;
    }
    return result;
}

QUrl relativeURLWithEscapes(const QString& text)
{
    return QUrl(properlyEscapedString(text), QUrl::StrictMode);
}

QUrl filePathURLWithEscapes(const QString& path)
{
    const QString escaped = properlyEscapedString(path);
    if (path.startsWith(u'/'))
        return QUrl(QStringLiteral("file://localhost") + escaped, QUrl::StrictMode);
    return QUrl(QStringLiteral("file:") + escaped, QUrl::StrictMode);
}

namespace {

/// The host in its ASCII-compatible form, or a null string when IDNA refuses it.
QString asciiHost(const QString& host)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(uidna_openUTS46(UIDNA_DEFAULT, &status), &uidna_close);
    if (U_FAILURE(status))
        return QString();
    UChar buffer[2048];
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length = uidna_nameToASCII(idna.get(), reinterpret_cast<const UChar*>(host.utf16()), int32_t(host.size()),
                                             buffer, 2048, &info, &status);
    if (U_FAILURE(status) || status != U_ZERO_ERROR || info.errors != 0)
        return QString();
    return QString(reinterpret_cast<const QChar*>(buffer), length);
}

QString escapedUnlessEscaped(const QString& text)
{
    return containsPercentEscapes(text) ? text : stringByPercentEscaping(text);
}

} // namespace

QUrl rfc1808URLWithUserEnteredString(const QString& typed)
{
    const QString text = typed.contains(u':') ? typed : QStringLiteral("http://") + typed;
    const qsizetype colon = text.indexOf(u':');
    QString result = text.left(colon + 1) + QStringLiteral("//");

    qsizetype position = colon + 1;
    for (int slashes = 0; slashes < 2 && position < text.size() && text.at(position) == u'/'; ++slashes)
        ++position;

    qsizetype authorityEnd = text.indexOf(u'/', position);
    if (authorityEnd < 0)
        authorityEnd = text.size();
    const QString authority = text.mid(position, authorityEnd - position);

    const qsizetype at = authority.indexOf(u'@');
    const QString userInfo = at < 0 ? QString() : authority.left(at + 1);
    const QString hostAndPort = authority.mid(at + 1);
    const qsizetype portColon = hostAndPort.indexOf(u':');
    QString host = portColon < 0 ? hostAndPort : hostAndPort.left(portColon);
    const QString port = portColon < 0 ? QString() : hostAndPort.mid(portColon);
    if (containsPercentEscapes(host))
        host = QUrl::fromPercentEncoding(host.toUtf8());
    if (!host.isEmpty()) {
        host = asciiHost(host);
        if (host.isNull())
            return QUrl();
    }
    result += userInfo + host + port;

    const QString rest = text.mid(authorityEnd);
    const qsizetype hash = rest.lastIndexOf(u'#');
    if (hash < 0) {
        result += escapedUnlessEscaped(rest);
    } else {
        result += escapedUnlessEscaped(rest.left(hash)) + u'#' + escapedUnlessEscaped(rest.mid(hash + 1));
    }
    return QUrl(result, QUrl::StrictMode);
}

bool isRelative(const QUrl& url)
{
    return !url.path().startsWith(u'/');
}
