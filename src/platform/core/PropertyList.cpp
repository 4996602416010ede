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
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <algorithm>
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

Ref<Object> Builder::array(std::vector<Ref<Object>> elements) const
{
    Ref<MutableArray> result = MutableArray::make();
    for (Ref<Object>& element : elements)
        result->addObject(std::move(element));
    if (m_mutability == Mutability::Immutable)
        return result->copy();
    return result;
}

Ref<Object> Builder::dictionary(std::vector<std::pair<QString, Ref<Object>>> entries) const
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    for (auto& [key, value] : entries)
        result->setObject(std::move(value), key);
    if (m_mutability == Mutability::Immutable)
        return result->copy();
    return result;
}

// ---- XML reading --------------------------------------------------------------------------

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

QString nodeName(const xmlNode* node) { return QString::fromUtf8(reinterpret_cast<const char*>(node->name)); }

/// The text of an element: its text and CDATA children joined.
QString elementText(const xmlNode* node)
{
    QByteArray text;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            text += reinterpret_cast<const char*>(child->content);
    }
    // QString::fromUtf8 drops a leading U+FEFF as if it were a byte-order mark; inside an element
    // it is the string's own first character.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(text);
}

const xmlNode* nextElement(const xmlNode* node)
{
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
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

class XmlReader : public FirstError {
public:
    explicit XmlReader(const Builder& builder) : m_builder(builder) {}

    Ref<Object> value(const xmlNode* node, int depth)
    {
        if (depth > MaxDepth)
            return fail(u"nested too deeply"_s);
        const QString name = nodeName(node);
        if (name == u"string"_s)
            return m_builder.string(elementText(node));
        if (name == u"dict"_s)
            return dictionary(node, depth);
        if (name == u"array"_s) {
            std::vector<Ref<Object>> elements;
            for (const xmlNode* child = nextElement(node->children); child; child = nextElement(child->next)) {
                Ref<Object> element = value(child, depth + 1);
                if (!element)
                    return nullptr;
                elements.push_back(std::move(element));
            }
            return m_builder.array(std::move(elements));
        }
        if (name == u"true"_s || name == u"false"_s)
            return m_builder.boolean(name == u"true"_s);
        if (name == u"integer"_s)
            return integer(elementText(node));
        if (name == u"real"_s) {
            double v = 0;
            if (!parseReal(elementText(node), v))
                return fail(u"bad real \"%1\""_s.arg(elementText(node)));
            return m_builder.real(v);
        }
        if (name == u"date"_s) {
            const QString text = elementText(node).trimmed();
            QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!when.isValid())
                return fail(u"bad date \"%1\""_s.arg(text));
            return m_builder.date(double(when.toMSecsSinceEpoch()) / 1000.0 - Date::UnixTimeOfReferenceDate);
        }
        if (name == u"data"_s) {
            QByteArray base64 = elementText(node).toLatin1();
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(u"bad base64 data"_s);
            return m_builder.data(*decoded);
        }
        return fail(u"unknown element <%1>"_s.arg(name));
    }

private:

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

    Ref<Object> dictionary(const xmlNode* node, int depth)
    {
        std::vector<std::pair<QString, Ref<Object>>> entries;
        for (const xmlNode* child = nextElement(node->children); child; child = nextElement(child->next)) {
            if (nodeName(child) != u"key"_s)
                return fail(u"expected <key> in a dictionary, found <%1>"_s.arg(nodeName(child)));
            const QString key = elementText(child);
            child = nextElement(child->next);
            if (!child)
                return fail(u"no value for the key \"%1\""_s.arg(key));
            Ref<Object> v = value(child, depth + 1);
            if (!v)
                return nullptr;
            entries.emplace_back(key, std::move(v));
        }
        return m_builder.dictionary(std::move(entries));
    }

    const Builder& m_builder;
};

} // namespace

Ref<Object> readXml(const QByteArray& bytes, const Builder& builder, QString* errorMessage)
{
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) {
        setError(errorMessage, u"out of memory"_s);
        return nullptr;
    }
    // No network, no entity substitution: a property list never needs either.
    std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()),
                                                           nullptr, nullptr,
                                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* error = xmlCtxtGetLastError(context.get());
        QString message = error && error->message ? QString::fromUtf8(error->message).trimmed() : u"not XML"_s;
        if (error)
            message += u" on line %1"_s.arg(error->line);
        setError(errorMessage, u"XML property list: %1"_s.arg(message));
        return nullptr;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root && nodeName(root) == u"plist"_s)
        root = nextElement(root->children);
    if (!root) {
        setError(errorMessage, u"XML property list: no value"_s);
        return nullptr;
    }
    XmlReader reader(builder);
    Ref<Object> result = reader.value(root, 0);
    if (!result)
        setError(errorMessage, u"XML property list: %1"_s.arg(reader.error()));
    return result;
}

// ---- XML writing --------------------------------------------------------------------------

namespace {

const xmlChar* xc(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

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

class XmlWriter {
public:
    /// Appends the element for `object` to `parent`; `level` is its indentation in tabs.
    bool write(xmlNode* parent, const Object* object, int level)
    {
        if (level > MaxDepth)
            return fail(u"nested too deeply"_s);
        if (!object)
            return fail(u"nil is not a property-list value"_s);
        if (auto* s = objectCast<const String>(object))
            return textElement(parent, "string", s->string());
        if (auto* n = objectCast<const Number>(object)) {
            if (n->isBool()) {
                xmlNewChild(parent, nullptr, xc(n->boolValue() ? "true" : "false"), nullptr);
                return true;
            }
            if (n->isInteger()) {
                const bool big = n->type() == Number::Type::UnsignedLongLong
                    && n->unsignedLongLongValue() > quint64(std::numeric_limits<qint64>::max());
                return textElement(parent, "integer",
                                   big ? QString::number(n->unsignedLongLongValue())
                                       : QString::number(n->longLongValue()));
            }
            return textElement(parent, "real", realText(n->doubleValue()));
        }
        if (auto* date = objectCast<const Date>(object)) {
            if (!isWritableDate(date->timeIntervalSinceReferenceDate()))
                return fail(u"a date outside the years 1 to 9999 cannot be written"_s);
            const double unix = std::floor(date->unixTime());
            QDateTime when = QDateTime::fromSecsSinceEpoch(qint64(unix), QTimeZone::utc());
            return textElement(parent, "date", when.toString(u"yyyy-MM-ddTHH:mm:ss'Z'"_s));
        }
        if (auto* data = objectCast<const Data>(object)) {
            xmlNode* element = xmlNewChild(parent, nullptr, xc("data"), nullptr);
            const QByteArray base64 = data->bytes().toBase64();
            constexpr qsizetype LineLength = 76;
            for (qsizetype at = 0; at < base64.size(); at += LineLength)
                addText(element, newline(level) + QString::fromLatin1(base64.mid(at, LineLength)));
            addText(element, newline(level));
            return true;
        }
        if (auto* array = objectCast<const Array>(object)) {
            xmlNode* element = xmlNewChild(parent, nullptr, xc("array"), nullptr);
            for (const Ref<Object>& item : *array) {
                addText(element, newline(level + 1));
                if (!write(element, item.get(), level + 1))
                    return false;
            }
            if (!array->isEmpty())
                addText(element, newline(level));
            return true;
        }
        if (auto* dictionary = objectCast<const Dictionary>(object)) {
            std::vector<std::pair<QString, Ref<Object>>> entries;
            bool keysAreStrings = true;
            for (const auto& [key, value] : *dictionary) {
                auto* name = objectCast<const String>(key);
                if (!name)
                    keysAreStrings = false;
                else
                    entries.emplace_back(name->string(), value);
            }
            if (!keysAreStrings)
                return fail(u"a dictionary key is not a string"_s);
            // Sorted keys make the same tree always give the same bytes.
            std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            xmlNode* element = xmlNewChild(parent, nullptr, xc("dict"), nullptr);
            for (const auto& [key, value] : entries) {
                addText(element, newline(level + 1));
                if (!textElement(element, "key", key))
                    return false;
                addText(element, newline(level + 1));
                if (!write(element, value.get(), level + 1))
                    return false;
            }
            if (!entries.empty())
                addText(element, newline(level));
            return true;
        }
        return fail(u"%1 is not a property-list value"_s.arg(object->className()));
    }

    static void addText(xmlNode* parent, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        xmlAddChild(parent, xmlNewTextLen(xc(utf8.constData()), int(utf8.size())));
    }
    static QString newline(int level) { return u"\n"_s + QString(level, u'\t'); }

    QString error() const { return m_error; }

private:
    bool fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return false;
    }

    bool textElement(xmlNode* parent, const char* name, const QString& text)
    {
        if (!isXmlSafe(text))
            return fail(u"a string holds a character that XML cannot carry"_s);
        xmlNode* element = xmlNewChild(parent, nullptr, xc(name), nullptr);
        // Always a text child, even an empty one, so an empty string is written
        // "<string></string>" rather than "<string/>".
        addText(element, text);
        return true;
    }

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
    std::unique_ptr<xmlDoc, DocFree> doc(xmlNewDoc(xc("1.0")));
    xmlNode* plist = xmlNewNode(nullptr, xc("plist"));
    xmlDocSetRootElement(doc.get(), plist);
    xmlNewProp(plist, xc("version"), xc("1.0"));
    XmlWriter writer;
    XmlWriter::addText(plist, u"\n"_s);
    if (!writer.write(plist, object, 0)) {
        setError(errorMessage, writer.error());
        return {};
    }
    XmlWriter::addText(plist, u"\n"_s);

    xmlBuffer* buffer = xmlBufferCreate();
    xmlSaveCtxt* save = xmlSaveToBuffer(buffer, "UTF-8", 0);
    xmlSaveDoc(save, doc.get());
    xmlSaveClose(save);
    QByteArray result(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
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
