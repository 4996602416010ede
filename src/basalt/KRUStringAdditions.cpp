#include "KRUStringAdditions.h"

#include "KRURegularExpression.h"

#include "StringSearch.h"

#include <QStringDecoder>
#include <QUrl>
#include <QUuid>

const QString& carriageReturnString()
{
    static const QString text(QChar(u'\r'));
    return text;
}

QString stringFromCFUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

namespace {
QString decodeStrictly(const QByteArray& data, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return QString();
    // An empty but decoded text is a text, not a failure.
    return text.isNull() ? QString(u""_qs) : text;
}
} // namespace

QString stringWithDataBestGuessAtEncoding(const QByteArray& data, QStringConverter::Encoding fallback)
{
    QString text = decodeStrictly(data, QStringConverter::Utf8);
    if (!text.isNull())
        return text;
    text = decodeStrictly(data, QStringConverter::System);
    if (!text.isNull())
        return text;
    if (fallback != QStringConverter::System)
        return decodeStrictly(data, fallback);
    return QString();
}

QString stringByRemovingCharactersInSet(const QString& text, const CharacterSet& set, std::uint32_t options)
{
    options &= ~std::uint32_t(BackwardsSearch);
    QString result(u""_qs);
    std::uint32_t position = 0;
    const auto length = std::uint32_t(text.size());
    while (position < length) {
        const Range found = rangeOfCharacterFromSet(text, set, options, {position, length - position});
        if (found.location == Range::NotFound) {
            result += QStringView(text).mid(position);
            break;
        }
        result += QStringView(text).mid(position, found.location - position);
        position = found.location + found.length;
    }
    return result;
}

QString stringByRemovingCharacter(const QString& text, char16_t character)
{
    return stringByRemovingCharactersInSet(text, CharacterSet::fromString(QString(QChar(character))));
}

QString stringQuotedIfContainsCharacterSet(const QString& text, const CharacterSet& set)
{
    if (rangeOfCharacterFromSet(text, set).location == Range::NotFound)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString escapeXML(const QString& text)
{
    QString result = text;
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    result.replace(u'>', QStringLiteral("&gt;"));
    return result;
}

QString unescapeXML(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    result.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    result.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return result;
}

QStringList portableComponentsSeparatedByCharactersInSet(const QString& text, const CharacterSet& separators)
{
    QStringList pieces;
    qsizetype pieceStart = 0;
    for (qsizetype index = 0; index < text.size();) {
        const char16_t unit = text.at(index).unicode();
        char32_t point = unit;
        qsizetype units = 1;
        if (QChar::isHighSurrogate(unit) && index + 1 < text.size() && QChar::isLowSurrogate(text.at(index + 1).unicode())) {
            point = QChar::surrogateToUcs4(unit, text.at(index + 1).unicode());
            units = 2;
        }
        if (separators.contains(point)) {
            pieces.append(text.mid(pieceStart, index - pieceStart));
            pieceStart = index + units;
        }
        index += units;
    }
    pieces.append(text.mid(pieceStart));
    return pieces;
}

QString uncommentedAddress(const QString& text)
{
    QString buffer;
    buffer.reserve(text.size());
    bool inQuote = false;
    int commentDepth = 0;
    bool inAngle = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            if (commentDepth == 0) {
                buffer += c;
                buffer += text.at(i + 1);
            }
            ++i;
            continue;
        }
        if (inQuote) {
            buffer += c;
            if (c == u'"')
                inQuote = false;
            continue;
        }
        if (c == u'(') {
            ++commentDepth;
            continue;
        }
        if (commentDepth > 0) {
            if (c == u')')
                --commentDepth;
            continue;
        }
        if (c == u'<') {
            buffer.clear();
            inAngle = true;
            continue;
        }
        if (c == u'>' && inAngle)
            break;
        const char16_t unit = c.unicode();
        if (unit == u' ' || (unit >= 0x09 && unit <= 0x0D)) {
            if (!buffer.isEmpty() && !buffer.endsWith(u' '))
                buffer += u' ';
            continue;
        }
        buffer += c;
        if (c == u'"')
            inQuote = true;
    }
    while (buffer.endsWith(u' '))
        buffer.chop(1);
    return buffer;
}

QString uncommentedAddressRespectingGroups(const QString& text)
{
    if (text.contains(u'@') || text.contains(u'<'))
        return uncommentedAddress(text);
    return text;
}

namespace {
const KRURegularExpression& mailAddressExpression()
{
    // A bare address (word characters in dot-separated groups, optionally "@" and dot-separated
    // domain groups) or a display name of name characters and quoted strings before "<address>".
    static const Ref<KRURegularExpression> expression = [] {
        const QString word = QStringLiteral(R"([^][:space:]()<>@,;:\".[])");
        const QString name = QStringLiteral(R"([^]()<>@,;:\".[])");
        const QString domain = QStringLiteral("[[:alnum:]_+-]");
        const QString quoted = QStringLiteral("\"[^\"\\\r\n]*\"");
        const QString bare = QStringLiteral("%1+(\\.%1+)*(@%2+(\\.%2+)*)?").arg(word, domain);
        const QString named = QStringLiteral("(%1|%2)*<%3>").arg(name, quoted, bare);
        return KRURegularExpression::create(QStringLiteral("^(%1|%2)$").arg(bare, named));
    }();
    return *expression;
}
} // namespace

bool kruIsLegalEmailAddress(const QString& text)
{
    const QString address = uncommentedAddressRespectingGroups(text);
    const QByteArray bytes = KRURegularExpression::getBytesForString(address, '\n');
    const Range match = mailAddressExpression().matchedRangeForCString(bytes.constData(), {0, std::uint32_t(bytes.size())},
                                                                       nullptr, 0);
    if (match != Range{0, std::uint32_t(bytes.size())})
        return false;
    const qsizetype at = text.indexOf(u'@');
    const qsizetype lastDot = text.lastIndexOf(u'.');
    return at >= 0 && lastDot >= 0 && lastDot > at;
}

bool containsPercentEscapes(const QString& text)
{
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        if (text.at(i) == u'%' && isHex(text.at(i + 1)) && isHex(text.at(i + 2)))
            return true;
    }
    return false;
}

QString stringByPercentEscaping(const QString& text)
{
    // Characters that may stand in a URL as they are: the unreserved ones, the reserved ones, the
    // fragment mark and the escape character itself.
    static const QByteArray allowed = QByteArrayLiteral("!$&'()*+,-./:;=?@_~#%[]");
    return QString::fromLatin1(QUrl::toPercentEncoding(text, allowed));
}

Range rangeOfCharactersFromSet(const QString& text, const CharacterSet& set, std::uint32_t index)
{
    const auto length = std::uint32_t(text.size());
    if (index >= length)
        return Range::notFound();
    const Range first = rangeOfCharacterFromSet(text, set, 0, {index, length - index});
    if (first.location == Range::NotFound)
        return first;
    std::uint32_t end = first.location + first.length;
    while (end < length) {
        const Range next = rangeOfCharacterFromSet(text, set, AnchoredSearch, {end, length - end});
        if (next.location == Range::NotFound)
            break;
        end = next.location + next.length;
    }
    return {first.location, end - first.location};
}

void insertCharacter(QString& text, char16_t character, qsizetype index)
{
    text.insert(index, QChar(character));
}
