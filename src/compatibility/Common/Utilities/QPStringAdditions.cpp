#include "QPStringAdditions.h"

#include "KRUStringPathExtensions.h"
#include "Locale.h"
#include "QPCommonMessages.h"
#include "QPFontUtilities.h"
#include "Font.h"
#include "FontManager.h"
#include "StringEncodings.h"
#include "StringNumbers.h"

#include <QDir>
#include <QLocale>
#include <QUuid>

#include <cwctype>

namespace {

bool qpIsZeroOrIn(const CharacterSet& set, QChar unit)
{
    return unit.unicode() == 0 || set.contains(unit.unicode());
}

const CharacterSet& qpWordSeparators()
{
    static const CharacterSet set = CharacterSet::whitespaceAndNewline();
    return set;
}

const CharacterSet& qpIllegalAndControlCharacters()
{
    static const CharacterSet set = CharacterSet::fromPredicate([](char32_t c) {
        if (c == 0x0A || c == 0x0D || c == 0x09 || c == 0x0B || c == 0xAD)
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return true;
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Other_Format
               || category == QChar::Other_NotAssigned;
    });
    return set;
}

} // namespace

QByteArray xmlString(const QString& string)
{
    return string.toUtf8(); // QByteArray keeps a zero byte after its data
}

QByteArray nulTerminatedUTF8(const QString& string)
{
    return xmlString(string);
}

QString stringWithXmlString(const xmlChar* bytes)
{
    return bytes ? QString::fromUtf8(reinterpret_cast<const char*>(bytes)) : QString();
}

QString stringWithValueOfXmlAttribute(const xmlAttr* attribute)
{
    if (!attribute || !attribute->children)
        return QStringLiteral("");
    xmlChar* value = xmlNodeListGetString(attribute->doc, attribute->children, 1);
    const QString result = value ? stringWithXmlString(value) : QStringLiteral("");
    xmlFree(value);
    return result;
}

QString stringWithContentOfXmlNode(const xmlNode* node)
{
    xmlChar* content = node ? xmlNodeGetContent(node) : nullptr;
    const QString result = content ? stringWithXmlString(content) : QStringLiteral("");
    xmlFree(content);
    return result;
}

QString stringFromXmlNode(const xmlNode* node, const xmlChar* namespaceURI, const xmlChar* attributeName)
{
    xmlChar* value = node ? xmlGetNsProp(node, attributeName, namespaceURI) : nullptr;
    if (!value)
        return QString();
    const QString result = stringWithXmlString(value);
    xmlFree(value);
    return result;
}

QString stringByTrimmingLeft(const QString& string, const CharacterSet& set)
{
    for (qsizetype i = 0; i < string.size(); ++i) {
        if (!qpIsZeroOrIn(set, string.at(i)))
            return string.mid(i);
    }
    return QStringLiteral("");
}

QString stringByTrimmingRight(const QString& string, const CharacterSet& set)
{
    for (qsizetype i = string.size(); i-- > 0;) {
        if (!qpIsZeroOrIn(set, string.at(i)))
            return string.left(i + 1);
    }
    return QStringLiteral("");
}

QString stringAsAbsolutePath(const QString& path)
{
    const QString absolute = path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('~'))
                                 ? path
                                 : kru_detail::appendingPathComponent(QDir::currentPath(), path);
    return kru_detail::standardizedPath(absolute);
}

QString stringWithUUID()
{
    return QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex().toUpper());
}

QString stringByRemovingLastPathComponent(const QString& path)
{
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.isEmpty())
        return QStringLiteral("");
    components.removeLast();
    const QString joined = components.join(QLatin1Char('/'));
    return absolute ? QStringLiteral("/") + joined : joined;
}

QByteArray asciiString(const QString& string)
{
    QByteArray bytes;
    const QString decomposed = string.normalized(QString::NormalizationForm_D);
    for (const char32_t c : decomposed.toUcs4()) {
        if (c < 0x80)
            bytes.append(static_cast<char>(c));
        else if (QChar::category(c) != QChar::Mark_NonSpacing)
            bytes.append('?');
    }
    bytes.append('\0');
    return bytes;
}

char16_t mapZapfDingbatsCodePointToUnicode(char16_t code)
{
    if (code < 0x21 || code > 0xFE)
        return code;
    if (code <= 0x7E) {
        switch (code) {
        case 0x25: return 0x260E;
        case 0x2A: return 0x261B;
        case 0x2B: return 0x261E;
        case 0x48: return 0x2605;
        case 0x6C: return 0x25CF;
        case 0x6E: return 0x25A0;
        case 0x73: return 0x25B2;
        case 0x74: return 0x25BC;
        case 0x75: return 0x25C6;
        case 0x77: return 0x25D7;
        default: return static_cast<char16_t>(0x2700 + (code - 0x20));
        }
    }
    if (code >= 0x80 && code <= 0x8D)
        return static_cast<char16_t>(0x2768 + (code - 0x80));
    if (code >= 0xAC && code <= 0xB5)
        return static_cast<char16_t>(0x2460 + (code - 0xAC));
    switch (code) {
    case 0xA8: return 0x2663;
    case 0xA9: return 0x2666;
    case 0xAA: return 0x2665;
    case 0xAB: return 0x2660;
    case 0xD5: return 0x2192;
    case 0xD6: return 0x2194;
    case 0xD7: return 0x2195;
    default: break;
    }
    if ((code >= 0xA1 && code <= 0xA7) || (code >= 0xB6 && code <= 0xD4) || (code >= 0xD8 && code <= 0xEF)
        || code >= 0xF1)
        return static_cast<char16_t>(0x2700 + (code - 0x40));
    return code; // 0x7F, 0x8E to 0xA0 and 0xF0 have no character
}

double doubleValueUsingDefaults(const QString& string)
{
    const QString separator = QLocale(Locale::current()->identifier()).decimalPoint();
    const qsizetype at = separator.isEmpty() ? -1 : string.lastIndexOf(separator);
    if (at < 0)
        return StringNumbers::doubleValue(string);
    QString text = string;
    text.replace(at, separator.size(), QStringLiteral("."));
    return StringNumbers::doubleValue(text);
}

QString truncatedStringWithEllipsisAfterWordCount(const QString& string, unsigned wordCount)
{
    const CharacterSet& separators = qpWordSeparators();
    const qsizetype length = string.size();
    qsizetype at = 0;
    qsizetype cut = -1;
    unsigned count = 0;
    while (at < length) {
        if (separators.contains(string.at(at).unicode())) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < length && !separators.contains(string.at(end).unicode()))
            ++end;
        ++count;
        if (count >= wordCount) {
            cut = end;
            break;
        }
        at = end;
    }
    if (cut < 0 || cut >= length)
        return string;
    return string.left(cut) + QPCommonLocalizedString(QStringLiteral("\\U2026"));
}

QString excerptStringWithWordCount(const QString& string, unsigned wordCount)
{
    return truncatedStringWithEllipsisAfterWordCount(stringByTrimmingLeft(string, qpWordSeparators()), wordCount);
}

bool containsCharactersFromSet(const QString& string, const CharacterSet& set)
{
    for (const char32_t c : string.toUcs4()) {
        if (set.contains(c))
            return true;
    }
    return false;
}

bool containsString(const QString& string, const QString& other)
{
    return !other.isEmpty() && string.contains(other);
}

bool startsWithString(const QString& string, const QString& other)
{
    return !other.isEmpty() && string.indexOf(other) == 0;
}

QString stringByRemovingIllegalAndControlCharacters(const QString& string)
{
    const CharacterSet& set = qpIllegalAndControlCharacters();
    if (!containsCharactersFromSet(string, set))
        return string;
    QString result;
    result.reserve(string.size());
    for (const char32_t c : string.toUcs4()) {
        if (!set.contains(c))
            result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

QStringList componentsSeparatedByWhitespace(const QString& string)
{
    QStringList words;
    const qsizetype length = string.size();
    const auto isSpace = [&string](qsizetype i) { return QPIsWhitespaceCharacter(string.at(i).unicode()); };
    qsizetype at = 0;
    while (at < length && isSpace(at))
        ++at;
    if (at > 0)
        words.append(QStringLiteral(""));
    bool endedInSpace = length == 0 || at > 0;
    while (at < length) {
        const qsizetype start = at;
        do
            ++at;
        while (at < length && !isSpace(at));
        words.append(string.mid(start, at - start));
        endedInSpace = false;
        if (at < length) {
            endedInSpace = true;
            ++at;
            while (at < length && isSpace(at))
                ++at;
        }
    }
    if (endedInSpace)
        words.append(QStringLiteral(""));
    return words;
}

bool replaceSubstr(QString& string, const QString& target, const QString& replacement, Range range)
{
    if (target.isEmpty())
        return false;
    const qsizetype end = std::min<qsizetype>(string.size(), qsizetype(range.location) + range.length);
    const qsizetype found = string.indexOf(target, range.location);
    if (found < 0 || found + target.size() > end)
        return false;
    string.replace(found, target.size(), replacement);
    return true;
}

bool replaceSubstr(QString& string, const QString& target, const QString& replacement)
{
    return replaceSubstr(string, target, replacement, Range{0, static_cast<std::uint32_t>(string.size())});
}

void replaceAllSubstr(QString& string, const QString& target, const QString& replacement, const QString& escape,
                      Range range)
{
    if (target.isEmpty() || range.location > static_cast<std::uint32_t>(string.size()))
        return;
    qsizetype end = std::min<qsizetype>(string.size(), qsizetype(range.location) + range.length);
    qsizetype at = range.location;
    while (at < end) {
        const qsizetype found = string.indexOf(target, at);
        if (found < 0 || found + target.size() > end)
            return;
        if (!escape.isEmpty() && found >= escape.size()
            && QStringView(string).mid(found - escape.size(), escape.size()) == escape) {
            at = found + target.size(); // an escaped occurrence stays as written
            continue;
        }
        string.replace(found, target.size(), replacement);
        end += replacement.size() - target.size();
        at = found + replacement.size();
    }
}

void replaceAllSubstr(QString& string, const QString& target, const QString& replacement)
{
    replaceAllSubstr(string, target, replacement, QString(), Range{0, static_cast<std::uint32_t>(string.size())});
}

void replaceAllSubstr(QString& string, const QString& target, const QString& replacement, Range range)
{
    replaceAllSubstr(string, target, replacement, QString(), range);
}

void replaceAllSubstr(QString& string, const QString& target, const QString& replacement, const QString& escape)
{
    replaceAllSubstr(string, target, replacement, escape, Range{0, static_cast<std::uint32_t>(string.size())});
}

const CharacterSet& CJKCharacterSet()
{
    static const CharacterSet set = CharacterSet::fromPredicate(
        [](char32_t c) { return (c >= 0x4E00 && c <= 0x9FFE) || (c >= 0x3040 && c <= 0x30FF); });
    return set;
}

bool QPIsWhitespaceCharacter(char16_t character)
{
    return std::iswspace(static_cast<wint_t>(character)) != 0;
}

namespace {

// A byte of a symbolic font's text: Zapf Dingbats codes become their characters, other symbol
// fonts keep their glyphs in the private-use page U+F000.
QChar stringAdditionsSymbolByte(unsigned byte, bool zapf)
{
    if (zapf)
        return QChar(mapZapfDingbatsCodePointToUnicode(char16_t(byte)));
    return QChar(char16_t(byte >= 32 ? 0xF000 + byte : byte));
}

} // namespace

QString stringByFixingSymbolCharactersForFont(const QString& string, const Font& font)
{
    const FontManager& manager = FontManager::shared();
    if (manager.mostCompatibleStringEncoding(font) == FontManager::SymbolStringEncoding) {
        if (canBeConvertedToEncoding(string, StringEncoding::Symbol))
            return string;
        std::optional<QByteArray> bytes = encodeString(string, StringEncoding::WindowsCP1252);
        if (!bytes) {
            QByteArray low;
            low.reserve(string.size());
            for (const QChar c : string)
                low.append(char(c.unicode() & 0xFF));
            bytes = low;
        }
        const std::optional<QString> decoded = decodeString(*bytes, StringEncoding::Symbol);
        return decoded ? *decoded : string;
    }
    const QString family = manager.familyName(font);
    const bool zapf = family == QStringLiteral("Zapf Dingbats");
    if (!zapf && !isSymbolicFont(font)) {
        if (family != QStringLiteral("MT Extra"))
            return string;
        QString fixed = string;
        for (QChar& c : fixed)
            if (c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF)
                c = QChar(char16_t(c.unicode() & 0xFF));
        return fixed;
    }
    QString source = string;
    if (!canBeConvertedToEncoding(source, StringEncoding::WindowsCP1252))
        for (QChar& c : source)
            if (c.unicode() >= 0xF020 && c.unicode() <= 0xF0FF)
                c = QChar(char16_t(c.unicode() & 0xFF));
    QString fixed;
    fixed.reserve(source.size());
    if (const std::optional<QByteArray> bytes = encodeString(source, StringEncoding::WindowsCP1252)) {
        for (const char byte : *bytes)
            fixed.append(stringAdditionsSymbolByte(static_cast<unsigned char>(byte), zapf));
        return fixed;
    }
    // Characters beyond one byte even after the reduction stay as they are.
    for (const QChar c : source)
        fixed.append(c.unicode() <= 0xFF ? stringAdditionsSymbolByte(c.unicode(), zapf) : c);
    return fixed;
}
