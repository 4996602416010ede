#include "RZStringAdditions.h"

#include "KRUStringAdditions.h"
#include "KRUStringPathExtensions.h"

#include "QPProgramBundle.h"

#include "Bundle.h"
#include "CharacterSet.h"

#include <QByteArray>
#include <QRegularExpression>

QString stringWithFormat(const QString& format, std::initializer_list<FormatArgument> arguments)
{
    return formatArgumentList(format, arguments);
}

QString stringByDeletingTrailingInteger(const QString& text)
{
    qsizetype digits = text.size();
    while (digits > 0 && text.at(digits - 1).isDigit() && text.at(digits - 1).unicode() < 0x80)
        --digits;
    if (digits == text.size())
        return text;
    const qsizetype space = digits - 1;
    if (space < 1 || text.at(space) != u' ')
        return text;
    return text.left(space);
}

QString stringByStandardizingPathString(const QString& path)
{
    return kru_detail::standardizedPath(path);
}

QString cssPercentEscapedURLString(const QString& text)
{
    static const QByteArray extra = "!&'():;=?@~";
    // Everything a URL may not hold raw is escaped; the reserved characters not named above stay.
    static const QByteArray keep = "/#$*+,-._";
    const auto escapePiece = [](const QString& piece) {
        QByteArray escaped = piece.toUtf8().toPercentEncoding(keep, extra);
        return QString::fromLatin1(escaped);
    };
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    if (scheme < 0)
        return escapePiece(text);
    return escapePiece(text.left(scheme)) + QStringLiteral("://") + escapePiece(text.mid(scheme + 3));
}

void replaceCodePointsInSet(QString& text, const CharacterSet& set, const QString& replacement)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        if (set.contains(c))
            result += replacement;
        else
            result += text.mid(i, length);
        i += length;
    }
    text = result;
}

void replaceOccurrencesOfCharactersInString(QString& text, const QString& characters, const QString& replacement)
{
    replaceCodePointsInSet(text, CharacterSet::fromString(characters), replacement);
}

const CharacterSet& troublesomeCharacters()
{
    static const CharacterSet set = CharacterSet::fromPredicate([](char32_t c) {
        return c <= 0x1E || c == U'"' || c == U'#' || c == U'/' || c == U'?' || c == U'\\' || c == U'|' || c >= 0x7F;
    });
    return set;
}

QString programLocalizedString(const QString& key)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    return bundle ? bundle->localizedString(key, key) : key;
}

QString programLocalizedStringWithEscapes(const QString& key)
{
    const QString text = programLocalizedString(key);
    if (text != key)
        return text;
    QString unescaped = key;
    static const QRegularExpression escape(QStringLiteral("\\\\U([0-9A-Fa-f]{4})"));
    QRegularExpressionMatch match;
    while ((match = escape.match(unescaped)).hasMatch())
        unescaped.replace(match.capturedStart(), match.capturedLength(), QChar(char16_t(match.captured(1).toUShort(nullptr, 16))));
    return unescaped;
}
