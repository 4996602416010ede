#include "PropertyList.h"

#include "Array.h"
#include "Data.h"
#include "Date.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableData.h"
#include "MutableDictionary.h"
#include "MutableString.h"
#include "Number.h"
#include "NumberText.h"
#include "PropertyListBuilder.h"
#include "String.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimeZone>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace PropertyList {
namespace detail {

Ref<Object> Builder::string(const QString& text) const
{
    if (m_mutability == Mutability::MutableContainersAndLeaves)
        return MutableString::make(text);
    return String::make(text);
}

Ref<Object> Builder::data(const QByteArray& bytes) const
{
    if (m_mutability == Mutability::MutableContainersAndLeaves)
        return MutableData::make(bytes);
    return Data::make(bytes);
}

Ref<Object> Builder::boolean(bool value) const { return Number::fromBool(value); }
Ref<Object> Builder::integer(qint64 value) const { return Number::fromLongLong(value); }
Ref<Object> Builder::unsignedInteger(quint64 value) const
{
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return Number::fromLongLong(qint64(value));
    return Number::fromUnsignedLongLong(value);
}
Ref<Object> Builder::real(double value) const { return Number::fromDouble(value); }
Ref<Object> Builder::date(double seconds) const { return Date::make(seconds); }

bool isWritableDate(double secondsSinceReferenceDate)
{
    // The Unix times of 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
    constexpr double FirstWritable = -62135596800.0;
    constexpr double LastWritable = 253402300799.0;
    const double unix = std::floor(secondsSinceReferenceDate + Date::UnixTimeOfReferenceDate);
    return unix >= FirstWritable && unix <= LastWritable; // false for NaN too
}

// Containers are made of the asked kind at once: a mutable one copied into an immutable one
// would hash every key twice.
Ref<Object> Builder::array(std::vector<Ref<Object>> elements) const
{
    if (m_mutability == Mutability::Immutable)
        return Array::make(std::move(elements));
    return MutableArray::make(std::move(elements));
}

Ref<Object> Builder::dictionary(std::vector<std::pair<QString, Ref<Object>>> entries) const
{
    std::vector<KeyValue> pairs;
    pairs.reserve(entries.size());
    for (auto& [key, value] : entries)
        pairs.emplace_back(key, std::move(value));
    return dictionary(pairs);
}

Ref<Object> Builder::dictionary(const std::vector<KeyValue>& entries) const
{
    if (m_mutability == Mutability::Immutable)
        return Dictionary::make(entries);
    return MutableDictionary::make(entries);
}

// ---- XML reading --------------------------------------------------------------------------

namespace {

struct ContextFree {
    void operator()(xmlParserCtxt* context) const
    {
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
        xmlFreeParserCtxt(context);
    }
};

bool isNamed(const xmlChar* name, const char* wanted)
{
    return std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0;
}

QString nameText(const xmlChar* name) { return QString::fromUtf8(reinterpret_cast<const char*>(name)); }

/// The text of an element as its UTF-8 bytes read: QString::fromUtf8 drops a leading U+FEFF as
/// if it were a byte-order mark, but inside an element it is the string's own first character.
QString decodedText(const QByteArray& text)
{
    if (!text.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(text);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(text);
}

/// Whether every byte is one of those given: the plain spellings of numbers, which the quick
/// readers below take; anything else (white space, a sign they do not take, words) goes to the
/// general reading.
bool consistsOf(std::string_view text, std::string_view allowed)
{
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

bool parseReal(const QString& raw, double& value)
{
    const QString text = raw.trimmed().toLower();
    if (text == u"nan"_s) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (text == u"inf"_s || text == u"+inf"_s || text == u"infinity"_s || text == u"+infinity"_s) {
        value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (text == u"-inf"_s || text == u"-infinity"_s) {
        value = -std::numeric_limits<double>::infinity();
        return true;
    }
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

/// The whole of text, made only of the allowed bytes, read as one number; false otherwise and
/// for values out of range.
template <class Value>
bool parsePlainNumber(std::string_view text, std::string_view allowed, Value& value)
{
    if (!consistsOf(text, allowed))
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

/// A real spelled with digits, ".", "e", "E" and "-" only, read correctly rounded; false for
/// any other spelling and for values out of range, which `parseReal` then decides.
bool parsePlainReal(std::string_view text, double& value) { return parsePlainNumber(text, "0123456789.eE-", value); }

/// An integer spelled with ASCII digits and an optional leading "-" that fits 64 signed bits.
bool parsePlainInteger(std::string_view text, qint64& value) { return parsePlainNumber(text, "0123456789-", value); }

/// Builds the values as the parser meets the elements, without a document tree: a list is read
/// once, and most of what a tree would cost (a node and a text node per value) is never made.
/// Only an element's own text counts (text inside elements nested in a value is ignored), a
/// container skips text between its elements, and everything after the first value is only
/// checked for being well-formed. A wrong value is remembered and the parse goes on, so a file
/// that is not well-formed reports that first.
class XmlReader : public FirstError {
public:
    explicit XmlReader(const Builder& builder) : m_builder(builder) {}

    static void installInto(xmlSAXHandler& handler)
    {
        xmlSAXVersion(&handler, 2);
        handler.startElementNs = [](void* reader, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                                    const xmlChar**, int, int, const xmlChar**) {
            static_cast<XmlReader*>(static_cast<xmlParserCtxt*>(reader)->_private)->startElement(name);
        };
        handler.endElementNs = [](void* reader, const xmlChar*, const xmlChar*, const xmlChar*) {
            static_cast<XmlReader*>(static_cast<xmlParserCtxt*>(reader)->_private)->endElement();
        };
        handler.characters = [](void* reader, const xmlChar* text, int length) {
            static_cast<XmlReader*>(static_cast<xmlParserCtxt*>(reader)->_private)->characters(text, length);
        };
        handler.ignorableWhitespace = handler.characters;
        handler.cdataBlock = handler.characters;
        // Nothing of a tree is made: no nodes for references, comments or instructions.
        handler.startElement = nullptr;
        handler.endElement = nullptr;
        handler.reference = nullptr;
        handler.comment = nullptr;
        handler.processingInstruction = nullptr;
    }

    /// The value read, or null when there is none or it was wrong (the error says which).
    Ref<Object> result()
    {
        if (!m_result && error().isEmpty())
            fail(u"no value"_s);
        return error().isEmpty() ? m_result : nullptr;
    }

private:
    enum class Leaf { None, Key, String, Integer, Real, Date, Data, True, False };

    /// An open array or dictionary. The records of closed containers stay for the next one at
    /// the same depth, so their vectors keep their room instead of growing anew for every value.
    struct Container {
        int elementDepth = 0;
        bool isDictionary = false;
        bool hasKey = false;
        Ref<Object> key;
        std::vector<Ref<Object>> elements;
        std::vector<KeyValue> entries;
    };

    /// The last short texts read, by their bytes: a list repeats its keys in every dictionary and
    /// often its short strings, and a repeated one is then neither decoded nor stored again.
    /// Keys are the same immutable string object again; string values share the decoded text.
    struct RecentText {
        static constexpr std::size_t MaxBytes = 24;
        std::uint32_t hash = 0;
        std::uint8_t length = 0;
        char bytes[MaxBytes];
        QString text;
        Ref<Object> key;
    };
    static constexpr std::size_t RecentSlots = 64;

    static Leaf leafNamed(const xmlChar* name)
    {
        static constexpr std::pair<const char*, Leaf> leaves[] = {
            {"string", Leaf::String}, {"integer", Leaf::Integer}, {"real", Leaf::Real}, {"true", Leaf::True},
            {"false", Leaf::False},   {"date", Leaf::Date},       {"data", Leaf::Data},
        };
        for (const auto& [leafName, leaf] : leaves) {
            if (isNamed(name, leafName))
                return leaf;
        }
        return Leaf::None;
    }

    bool ignoring() const { return m_finished || !error().isEmpty(); }

    void startElement(const xmlChar* name)
    {
        ++m_depth;
        if (ignoring() || m_leaf != Leaf::None)
            return; // after the value, after an error, or inside a leaf value: not ours
        if (m_depth == 1 && isNamed(name, "plist"))
            return; // the list's value is its first element
        if (m_open > std::size_t(MaxDepth)) {
            fail(u"nested too deeply"_s);
            return;
        }
        if (m_open && top().isDictionary && !top().hasKey) {
            if (!isNamed(name, "key")) {
                fail(u"expected <key> in a dictionary, found <%1>"_s.arg(nameText(name)));
                return;
            }
            beginLeaf(Leaf::Key);
            return;
        }
        if (isNamed(name, "dict") || isNamed(name, "array")) {
            if (m_open == m_containers.size())
                m_containers.emplace_back();
            Container& container = m_containers[m_open++];
            container.elementDepth = m_depth;
            container.isDictionary = isNamed(name, "dict");
            container.hasKey = false;
            container.key = nullptr;
            container.elements.clear();
            container.entries.clear();
            return;
        }
        const Leaf leaf = leafNamed(name);
        if (leaf == Leaf::None) {
            fail(u"unknown element <%1>"_s.arg(nameText(name)));
            return;
        }
        beginLeaf(leaf);
    }

    void endElement()
    {
        const int depth = m_depth--;
        if (ignoring())
            return;
        if (m_leaf != Leaf::None) {
            if (depth == m_leafDepth)
                endLeaf();
            return;
        }
        if (!m_open || top().elementDepth != depth) {
            if (depth == 1)
                m_finished = true; // the list ended without a value
            return;
        }
        Container& container = m_containers[--m_open];
        if (!container.isDictionary) {
            // A vector of its own, of the exact size, for the array to keep.
            std::vector<Ref<Object>> elements(std::make_move_iterator(container.elements.begin()),
                                              std::make_move_iterator(container.elements.end()));
            container.elements.clear();
            deliver(m_builder.array(std::move(elements)));
            return;
        }
        if (container.hasKey) {
            fail(u"no value for the key \"%1\""_s.arg(static_cast<const String&>(*container.key).string()));
            return;
        }
        Ref<Object> dictionary = m_builder.dictionary(container.entries);
        container.entries.clear();
        deliver(std::move(dictionary));
    }

    Container& top() { return m_containers[m_open - 1]; }

    void characters(const xmlChar* text, int length)
    {
        // Only the leaf's own text: not that of elements nested inside it, nor of containers.
        if (m_leaf != Leaf::None && m_depth == m_leafDepth && !ignoring())
            m_text.append(reinterpret_cast<const char*>(text), length);
    }

    void beginLeaf(Leaf leaf)
    {
        m_leaf = leaf;
        m_leafDepth = m_depth;
        m_text.clear();
    }

    void endLeaf()
    {
        const Leaf leaf = std::exchange(m_leaf, Leaf::None);
        if (leaf == Leaf::Key) {
            Container& dictionary = top();
            dictionary.key = keyOf(m_text);
            dictionary.hasKey = true;
            return;
        }
        if (Ref<Object> value = leafValue(leaf))
            deliver(std::move(value));
    }

    Ref<Object> leafValue(Leaf leaf)
    {
        const std::string_view bytes(m_text.constData(), std::size_t(m_text.size()));
        switch (leaf) {
        case Leaf::String:
            return m_builder.string(recentText(m_text).text);
        case Leaf::True:
        case Leaf::False:
            return m_builder.boolean(leaf == Leaf::True);
        case Leaf::Integer: {
            qint64 v = 0;
            if (parsePlainInteger(bytes, v))
                return m_builder.integer(v);
            return integer(decodedText(m_text));
        }
        case Leaf::Real: {
            double v = 0;
            if (parsePlainReal(bytes, v))
                return m_builder.real(v);
            if (!parseReal(decodedText(m_text), v))
                return fail(u"bad real \"%1\""_s.arg(decodedText(m_text)));
            return m_builder.real(v);
        }
        case Leaf::Date: {
            const QString text = decodedText(m_text).trimmed();
            QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!when.isValid())
                return fail(u"bad date \"%1\""_s.arg(text));
            return m_builder.date(double(when.toMSecsSinceEpoch()) / 1000.0 - Date::UnixTimeOfReferenceDate);
        }
        case Leaf::Data: {
            QByteArray base64 = decodedText(m_text).toLatin1();
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(u"bad base64 data"_s);
            return m_builder.data(*decoded);
        }
        case Leaf::Key:
        case Leaf::None:
            break;
        }
        return nullptr;
    }

    Ref<Object> integer(const QString& raw)
    {
        const QString text = raw.trimmed();
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok)
            return m_builder.integer(value);
        const quint64 big = text.startsWith(u'+') ? text.mid(1).toULongLong(&ok) : text.toULongLong(&ok);
        if (ok)
            return m_builder.unsignedInteger(big);
        return fail(u"bad integer \"%1\""_s.arg(text));
    }

    void deliver(Ref<Object> value)
    {
        if (!m_open) {
            m_result = std::move(value);
            m_finished = true;
            return;
        }
        Container& container = top();
        if (!container.isDictionary) {
            container.elements.push_back(std::move(value));
            return;
        }
        container.entries.emplace_back(std::move(container.key), std::move(value));
        container.key = nullptr;
        container.hasKey = false;
    }

    /// The slot of a short text, holding its decoded form; longer texts get a slot of their own
    /// that no later text finds.
    RecentText& recentText(const QByteArray& bytes)
    {
        const std::size_t length = std::size_t(bytes.size());
        if (length > RecentText::MaxBytes) {
            m_long.text = decodedText(bytes);
            m_long.key = nullptr;
            return m_long;
        }
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (std::size_t i = 0; i < length; ++i)
            hash = (hash ^ std::uint8_t(bytes[qsizetype(i)])) * 16777619u;
        RecentText& slot = m_recent[hash % RecentSlots];
        if (slot.hash == hash && slot.length == length && !slot.text.isNull()
            && std::memcmp(slot.bytes, bytes.constData(), length) == 0)
            return slot;
        slot.hash = hash;
        slot.length = std::uint8_t(length);
        std::memcpy(slot.bytes, bytes.constData(), length);
        slot.text = decodedText(bytes);
        slot.key = nullptr;
        return slot;
    }

    /// A dictionary key: an immutable string, the same object for the same recent text.
    Ref<Object> keyOf(const QByteArray& bytes)
    {
        RecentText& slot = recentText(bytes);
        if (!slot.key)
            slot.key = String::make(slot.text);
        return slot.key;
    }

    const Builder& m_builder;
    std::vector<Container> m_containers;
    std::size_t m_open = 0; // the open containers, innermost last
    RecentText m_recent[RecentSlots];
    RecentText m_long;
    Ref<Object> m_result;
    QByteArray m_text;
    Leaf m_leaf = Leaf::None;
    int m_leafDepth = 0;
    int m_depth = 0;
    bool m_finished = false;
};

} // namespace

Ref<Object> readXml(const QByteArray& bytes, const Builder& builder, QString* errorMessage)
{
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size())));
    if (!context) {
        setError(errorMessage, u"out of memory"_s);
        return nullptr;
    }
    XmlReader reader(builder);
    xmlSAXHandler handler{};
    XmlReader::installInto(handler);
    std::memcpy(context->sax, &handler, sizeof(handler));
    context->_private = &reader;
    // No network, no entity substitution: a property list never needs either.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool parsed = xmlParseDocument(context.get()) == 0 && context->wellFormed;
    if (!parsed) {
        const xmlError* error = xmlCtxtGetLastError(context.get());
        QString message = error && error->message ? QString::fromUtf8(error->message).trimmed() : u"not XML"_s;
        if (error)
            message += u" on line %1"_s.arg(error->line);
        setError(errorMessage, u"XML property list: %1"_s.arg(message));
        return nullptr;
    }
    Ref<Object> result = reader.result();
    if (!result)
        setError(errorMessage, u"XML property list: %1"_s.arg(reader.error()));
    return result;
}

// ---- XML writing --------------------------------------------------------------------------

namespace {

/// XML 1.0 cannot carry most control characters, not even as references; a string holding one
/// would make a file that no reader accepts, so writing refuses it. Nor can UTF-8 carry half of a
/// surrogate pair (a UTF-16 file or binary list may hold one); writing it would silently change
/// the string, so that is refused too.
bool isXmlSafe(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            return false;
        if (QChar::isLowSurrogate(u))
            return false;
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        }
    }
    return true;
}

QString realText(double value)
{
    if (std::isnan(value))
        return u"nan"_s;
    if (std::isinf(value))
        return value > 0 ? u"+infinity"_s : u"-infinity"_s;
    return shortestDoubleText(value);
}

/// Writes the XML form straight into bytes, in the layout libxml2's serialiser gives a tree of
/// elements with tab-indented text between them: text escapes "<", ">", "&" and carriage
/// return ("&#13;"), an element without children closes itself ("<true/>", "<dict/>"), one with
/// an empty text child does not ("<string></string>"). Nothing is built only to be freed.
class XmlWriter {
public:
    explicit XmlWriter(QByteArray& out) : m_out(out) {}

    /// Appends the element for `object`; `level` is its indentation in tabs.
    bool write(const Object* object, int level)
    {
        if (level > MaxDepth)
            return fail(u"nested too deeply"_s);
        if (!object)
            return fail(u"nil is not a property-list value"_s);
        if (auto* s = objectCast<const String>(object))
            return textElement("string", s->string());
        if (auto* n = objectCast<const Number>(object)) {
            if (n->isBool()) {
                m_out.append(n->boolValue() ? "<true/>" : "<false/>");
                return true;
            }
            if (n->isInteger()) {
                const bool big = n->type() == Number::Type::UnsignedLongLong
                    && n->unsignedLongLongValue() > quint64(std::numeric_limits<qint64>::max());
                plainElement("integer", big ? QByteArray::number(n->unsignedLongLongValue())
                                            : QByteArray::number(n->longLongValue()));
                return true;
            }
            plainElement("real", realText(n->doubleValue()).toLatin1());
            return true;
        }
        if (auto* date = objectCast<const Date>(object)) {
            if (!isWritableDate(date->timeIntervalSinceReferenceDate()))
                return fail(u"a date outside the years 1 to 9999 cannot be written"_s);
            const double unix = std::floor(date->unixTime());
            QDateTime when = QDateTime::fromSecsSinceEpoch(qint64(unix), QTimeZone::utc());
            plainElement("date", when.toString(u"yyyy-MM-ddTHH:mm:ss'Z'"_s).toLatin1());
            return true;
        }
        if (auto* data = objectCast<const Data>(object)) {
            m_out.append("<data>");
            const QByteArray base64 = data->bytes().toBase64();
            constexpr qsizetype LineLength = 76;
            for (qsizetype at = 0; at < base64.size(); at += LineLength) {
                newline(level);
                m_out.append(base64.constData() + at, std::min(LineLength, base64.size() - at));
            }
            newline(level);
            m_out.append("</data>");
            return true;
        }
        if (auto* array = objectCast<const Array>(object)) {
            if (array->isEmpty()) {
                m_out.append("<array/>");
                return true;
            }
            m_out.append("<array>");
            for (const Ref<Object>& item : *array) {
                newline(level + 1);
                if (!write(item.get(), level + 1))
                    return false;
            }
            newline(level);
            m_out.append("</array>");
            return true;
        }
        if (auto* dictionary = objectCast<const Dictionary>(object)) {
            std::vector<std::pair<const QString*, const Object*>> entries;
            entries.reserve(dictionary->count());
            for (const auto& [key, value] : *dictionary) {
                auto* name = objectCast<const String>(key);
                if (!name)
                    return fail(u"a dictionary key is not a string"_s);
                entries.emplace_back(&name->string(), value.get());
            }
            if (entries.empty()) {
                m_out.append("<dict/>");
                return true;
            }
            // Sorted keys make the same tree always give the same bytes.
            std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
            m_out.append("<dict>");
            for (const auto& [key, value] : entries) {
                newline(level + 1);
                if (!textElement("key", *key))
                    return false;
                newline(level + 1);
                if (!write(value, level + 1))
                    return false;
            }
            newline(level);
            m_out.append("</dict>");
            return true;
        }
        return fail(u"%1 is not a property-list value"_s.arg(object->className()));
    }

    void newline(int level)
    {
        m_out.append('\n');
        m_out.append(level, '\t');
    }

    QString error() const { return m_error; }

private:
    bool fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return false;
    }

    bool textElement(const char* name, const QString& text)
    {
        if (!isXmlSafe(text))
            return fail(u"a string holds a character that XML cannot carry"_s);
        m_out.append('<');
        m_out.append(name);
        m_out.append('>');
        appendEscaped(text.toUtf8());
        m_out.append("</");
        m_out.append(name);
        m_out.append('>');
        return true;
    }

    /// An element whose text has nothing to escape: digits, signs and the like.
    void plainElement(const char* name, const QByteArray& text)
    {
        m_out.append('<').append(name).append('>').append(text).append("</").append(name).append('>');
    }

    void appendEscaped(const QByteArray& utf8)
    {
        const char* run = utf8.constData();
        const char* const end = run + utf8.size();
        for (const char* p = run; p < end; ++p) {
            const char* entity = nullptr;
            switch (*p) {
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '&':
                entity = "&amp;";
                break;
            case '\r':
                entity = "&#13;";
                break;
            default:
                continue;
            }
            m_out.append(run, p - run);
            m_out.append(entity);
            run = p + 1;
        }
        m_out.append(run, end - run);
    }

    QByteArray& m_out;
    QString m_error;
};

} // namespace
} // namespace detail

using namespace detail;

QString decodeText(const QByteArray& data)
{
    if (data.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(data.mid(2));
    if (data.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(data.mid(2));
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    return QString::fromUtf8(data);
}

Ref<Object> fromData(const QByteArray& data, Mutability mutability, Format* format, QString* errorMessage)
{
    const Builder builder(mutability);
    if (data.startsWith("bplist")) {
        if (format)
            *format = Format::Binary;
        return readBinary(data, builder, errorMessage);
    }
    const QString text = decodeText(data);
    const QString start = text.left(64).trimmed();
    if (start.startsWith(u"<?xml"_s) || start.startsWith(u"<plist"_s) || start.startsWith(u"<!DOCTYPE"_s)) {
        if (format)
            *format = Format::Xml;
        // libxml2 reads the encoding from the declaration or the byte-order mark itself.
        return readXml(data, builder, errorMessage);
    }
    if (format)
        *format = Format::Text;
    return readText(text, false, builder, errorMessage);
}

static QByteArray readAll(const QString& path, QString* errorMessage, bool& ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    if (!ok) {
        setError(errorMessage, u"%1: %2"_s.arg(path, file.errorString()));
        return {};
    }
    return file.readAll();
}

Ref<Object> readFile(const QString& path, Mutability mutability, QString* errorMessage)
{
    bool ok = false;
    const QByteArray bytes = readAll(path, errorMessage, ok);
    return ok ? fromData(bytes, mutability, nullptr, errorMessage) : nullptr;
}

Ref<Object> fromText(const QString& text, Mutability mutability, QString* errorMessage)
{
    return readText(text, false, Builder(mutability), errorMessage);
}

Ref<Dictionary> fromStringsData(const QByteArray& data, QString* errorMessage)
{
    Ref<Object> result = readText(decodeText(data), true, Builder(Mutability::Immutable), errorMessage);
    return objectCast<Dictionary>(result);
}

Ref<Dictionary> readStringsFile(const QString& path, QString* errorMessage)
{
    bool ok = false;
    const QByteArray bytes = readAll(path, errorMessage, ok);
    return ok ? fromStringsData(bytes, errorMessage) : nullptr;
}

QByteArray toXmlData(const Object* object, QString* errorMessage)
{
    QByteArray result = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    XmlWriter writer(result);
    if (!writer.write(object, 0)) {
        setError(errorMessage, writer.error());
        return {};
    }
    result.append("\n</plist>\n");
    return result;
}

bool writeFile(const Object* object, const QString& path, QString* errorMessage)
{
    const QByteArray bytes = toXmlData(object, errorMessage);
    if (bytes.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        setError(errorMessage, u"%1: %2"_s.arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool isValid(const Object* object)
{
    QString ignored;
    return !toXmlData(object, &ignored).isNull();
}

} // namespace PropertyList
