// Writes the seed corpus of every fuzz target with the project's own writers, so that the seeds
// follow the formats as they change:
//
//   fuzz-corpus-writer OUTPUT-FOLDER
//
// makes OUTPUT-FOLDER/<target>/<seed> for each target. `make fuzz-corpus` runs it over
// tests/fuzz/corpus; CTest runs it into the build folder and replays the fresh seeds too.
//
// Binary property lists have no writer in the project (nothing writes them; they only come
// from outside), so a small encoder below lays them out.

#include "FuzzSupport.h"
#include "ZipReading.h"

#include "CofferTestSupport.h"
#include "ModisteTestSupport.h"
#include "ValueFormsTestSupport.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLSerialization.h"

#include "KRSStylesheet.h"

#include "KRRAngleGradient.h"
#include "KRRArchiving.h"
#include "KRRGradient.h"
#include "KRRTransformGradient.h"

#include "KRUCryptoOutputStream.h"
#include "KRUJson.h"
#include "KRUMemoryOutputStream.h"
#include "KRUZipArchiveOutputStream.h"

#include "Array.h"
#include "Color.h"
#include "Data.h"
#include "Date.h"
#include "Dictionary.h"
#include "EventDescriptor.h"
#include "MutableData.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"
#include "PropertyList.h"
#include "String.h"
#include "UndoManager.h"

#include <libxml/tree.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStringConverter>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

QString gOutput;
int gWritten = 0;

void writeSeed(const char* target, const char* name, const QByteArray& bytes)
{
    const QString folder = QDir(gOutput).filePath(QLatin1String(target));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    ++gWritten;
}

// Property-list trees that use every kind of value, nesting and sharing.
std::vector<std::pair<const char*, Ref<Object>>> propertyListTrees()
{
    const Ref<Array> shared = Array::make({str(QStringLiteral("shared")), Number::fromInt(7)});
    return {
        {"every-kind", Dictionary::make({
                           {"string", str(QStringLiteral("Hello, world"))},
                           {"unicode", str(QStringLiteral("Gr\u00fc\u00dfe \u263a"))},
                           {"integer", Number::fromLongLong(-1234567890123LL)},
                           {"real", Number::fromDouble(0.10000000149011612)},
                           {"true", Number::fromBool(true)},
                           {"false", Number::fromBool(false)},
                           {"date", Date::make(123456789.0)},
                           {"data", Data::make(QByteArray::fromHex("00ff10203040"))},
                           {"array", Array::make({str(QStringLiteral("a")), Number::fromInt(2),
                                                  Array::make({}), Dictionary::make({})})},
                           {"nested", Dictionary::make({{"inner", Dictionary::make({{"deep", str(QStringLiteral("x"))}})}})},
                       })},
        {"empty-array", Array::make({})},
        {"shared-subtree", Dictionary::make({{"one", shared}, {"two", shared}, {"three", shared}})},
        {"long-values", Array::make({str(QString(40, u'z')), Data::make(QByteArray(300, '\x5a'))})},
    };
}

/// Lays a tree out in the "bplist00" form: objects in the order first met, 4-byte offsets,
/// 2-byte references. A container met twice is written once and referenced twice.
class BinaryPlistEncoder {
public:
    QByteArray encode(const Object* top)
    {
        const int topIndex = add(top);
        QByteArray out("bplist00");
        std::vector<quint32> offsets;
        for (const QByteArray& body : m_bodies) {
            offsets.push_back(quint32(out.size()));
            out += body;
        }
        const quint64 tableOffset = quint64(out.size());
        for (quint32 offset : offsets)
            appendBigEndian(out, offset, 4);
        out += QByteArray(6, '\0');
        out += char(4);
        out += char(2);
        appendBigEndian(out, m_bodies.size(), 8);
        appendBigEndian(out, quint64(topIndex), 8);
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    static void appendBigEndian(QByteArray& out, quint64 value, int size)
    {
        for (int i = size - 1; i >= 0; --i)
            out += char((value >> (8 * i)) & 0xFF);
    }
    static void appendDouble(QByteArray& out, double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        appendBigEndian(out, bits, 8);
    }
    static void appendMarker(QByteArray& out, unsigned kind, quint64 count)
    {
        if (count < 15) {
            out += char((kind << 4) | count);
            return;
        }
        out += char((kind << 4) | 0xF);
        out += char(0x11);
        appendBigEndian(out, count, 2);
    }

    int add(const Object* object)
    {
        for (std::size_t i = 0; i < m_seen.size(); ++i) {
            if (m_seen[i] == object)
                return int(i);
        }
        const int index = int(m_bodies.size());
        m_bodies.emplace_back();
        m_seen.push_back(object);
        QByteArray body;
        if (auto* string = objectCast<const String>(object)) {
            const QString& text = string->string();
            bool ascii = true;
            for (QChar c : text)
                ascii = ascii && c.unicode() < 0x80;
            if (ascii) {
                appendMarker(body, 0x5, quint64(text.size()));
                body += text.toLatin1();
            } else {
                appendMarker(body, 0x6, quint64(text.size()));
                for (QChar c : text)
                    appendBigEndian(body, c.unicode(), 2);
            }
        } else if (auto* number = objectCast<const Number>(object)) {
            if (number->isBool()) {
                body += char(number->boolValue() ? 0x09 : 0x08);
            } else if (number->isFloatingPoint()) {
                body += char(0x23);
                appendDouble(body, number->doubleValue());
            } else {
                body += char(0x13);
                appendBigEndian(body, quint64(number->longLongValue()), 8);
            }
        } else if (auto* date = objectCast<const Date>(object)) {
            body += char(0x33);
            appendDouble(body, date->timeIntervalSinceReferenceDate());
        } else if (auto* data = objectCast<const Data>(object)) {
            appendMarker(body, 0x4, quint64(data->bytes().size()));
            body += data->bytes();
        } else if (auto* array = objectCast<const Array>(object)) {
            std::vector<int> refs;
            for (const Ref<Object>& element : *array)
                refs.push_back(add(element.get()));
            appendMarker(body, 0xA, refs.size());
            for (int ref : refs)
                appendBigEndian(body, quint64(ref), 2);
        } else if (auto* dictionary = objectCast<const Dictionary>(object)) {
            std::vector<int> keys;
            std::vector<int> values;
            for (const auto& [key, value] : *dictionary) {
                keys.push_back(add(key));
                values.push_back(add(value.get()));
            }
            appendMarker(body, 0xD, keys.size());
            for (int ref : keys)
                appendBigEndian(body, quint64(ref), 2);
            for (int ref : values)
                appendBigEndian(body, quint64(ref), 2);
        }
        m_bodies[std::size_t(index)] = body;
        return index;
    }

    std::vector<QByteArray> m_bodies;
    std::vector<const Object*> m_seen;
};

void writePropertyListSeeds()
{
    for (const auto& [name, tree] : propertyListTrees()) {
        writeSeed("propertylist-xml", name, PropertyList::toXmlData(tree.get()));
        writeSeed("propertylist-binary", name, BinaryPlistEncoder().encode(tree.get()));
        // The text form is what a collection's description writes.
        writeSeed("propertylist-text", name, tree->description().toUtf8());
    }
    // JSON has no dates or data; it has null.
    const Ref<Dictionary> page = Dictionary::make({
        {"title", str(QStringLiteral("A \"quoted\" title \u263a\n"))},
        {"count", Number::fromLongLong(-1234567890123LL)},
        {"ratio", Number::fromDouble(0.1)},
        {"published", Number::fromBool(true)},
        {"missing", Null::ref()},
        {"tags", Array::make({str(QStringLiteral("a")), Array::make({}), Dictionary::make({})})},
        {"nested", Dictionary::make({{"inner", Dictionary::make({{"deep", Number::fromInt(1)}})}})},
    });
    writeSeed("json", "object", KRUJson::stringFromObject(*page)->string().toUtf8());
    const Ref<Array> list = Array::make({page, Number::fromBool(false), str(QString())});
    writeSeed("json", "array", KRUJson::stringFromObject(*list)->string().toUtf8());
    // A scripting event with a target, nested lists and records, parameters and attributes.
    const Ref<EventDescriptor> target = EventDescriptor::descriptorWithDescriptorType(fourCharCode("sign"), "MTHU");
    const Ref<EventDescriptor> event = EventDescriptor::appleEvent(fourCharCode("misc"), fourCharCode("edit"), target.get(), -1, 0);
    const Ref<EventDescriptor> items = EventDescriptor::listDescriptor();
    items->insertDescriptor(EventDescriptor::descriptorWithString(QStringLiteral("caf\u00e9")).get(), 0);
    const Ref<EventDescriptor> record = EventDescriptor::recordDescriptor();
    record->setParamDescriptor(EventDescriptor::descriptorWithInt32(42).get(), fourCharCode("Uniq"));
    items->insertDescriptor(record.get(), 0);
    event->setParamDescriptor(items.get(), fourCharCode("----"));
    event->setParamDescriptor(EventDescriptor::descriptorWithDescriptorType(fourCharCode("PICT"), QByteArray(32, '\x47')).get(),
        fourCharCode("data"));
    event->setAttributeDescriptor(EventDescriptor::listDescriptor().get(), fourCharCode("optk"));
    writeSeed("event-descriptor", "event", event->flattened());
    writeSeed("event-descriptor", "text", EventDescriptor::descriptorWithString(QStringLiteral("plain"))->flattened());
    const QString strings = QStringLiteral("/* Labels */\n\"Save\" = \"Sichern\";\n\"Quit %@\" = \"%@ beenden\";\n"
                                           "// a shorthand entry\n\"OK\";\n\"Escapes\" = \"tab\\tquote\\\"\\U263a\\n\";\n");
    writeSeed("strings-file", "utf8", strings.toUtf8());
    QStringEncoder littleEndian(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    writeSeed("strings-file", "utf16le", littleEndian.encode(strings));
    QStringEncoder bigEndian(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    writeSeed("strings-file", "utf16be", bigEndian.encode(strings));
    // Custom number-format tokens as a copy puts them on the pasteboard: the sentinel U+F8FF, a
    // type letter and the content, or literal text.
    const QString sentinel = QString(QChar(0xF8FF));
    const std::pair<const char*, QStringList> tokenRows[] = {
        {"grouped-decimals", {sentinel + QStringLiteral("I####,"), sentinel + QStringLiteral("D000")}},
        {"interstitial", {sentinel + QStringLiteral("I###"), QStringLiteral("-"), sentinel + QStringLiteral("I####")}},
        {"text", {sentinel + QStringLiteral("T@"), QStringLiteral(" kg")}},
    };
    for (const auto& [name, row] : tokenRows)
        writeSeed("custom-format-tokens", name, PropertyList::toXmlData(Array::fromStrings(row).get()));
}

QByteArray writeZip(KRUCryptoKey* key, bool withHint)
{
    const Ref<MutableData> bytes = MutableData::make();
    const Ref<KRUZipArchiveOutputStream> zip = KRUZipArchiveOutputStream::createWithOutputStream(
        KRUMemoryOutputStream::create(bytes), key ? Ref<KRUCryptoKey>::retain(key) : nullptr,
        withHint ? QStringLiteral("the usual") : QString());
    const QByteArray text("<html><body>A page of a site, written twice. A page of a site.</body></html>\n");
    zip->beginEntryWithName(QStringLiteral("site/index.html"), true, std::uint64_t(text.size()));
    zip->writeBuffer(text.constData(), std::uint32_t(text.size()));
    zip->beginEntryWithName(QStringLiteral("site/stored.txt"), false, 5);
    zip->writeBuffer("plain", 5);
    zip->beginUnknownSizeEntryWithName(QStringLiteral("site/streamed.bin"), true);
    zip->writeBuffer(text.constData(), std::uint32_t(text.size()));
    zip->beginEntryWithName(QStringLiteral("site/empty"), false, 0);
    zip->close();
    return bytes->bytes();
}

void writeBasaltSeeds()
{
    KRUCryptoKey* key = tolvanefuzz::zipSeedKey();
    for (const char* target : {"zip-memory", "zip-file"}) {
        writeSeed(target, "plain", writeZip(nullptr, false));
        writeSeed(target, "protected", writeZip(key, true));
    }

    const Ref<MutableData> encrypted = MutableData::make();
    const Ref<KRUCryptoOutputStream> stream
        = KRUCryptoOutputStream::createForEncryption(KRUMemoryOutputStream::create(encrypted), Ref<KRUCryptoKey>::retain(key));
    const QByteArray plaintext = QByteArray("A document's text, long enough to span several cipher blocks. ").repeated(3);
    stream->writeBuffer(plaintext.constData(), std::uint32_t(plaintext.size()));
    stream->close();
    writeSeed("crypto-stream", "three-sentences", encrypted->bytes());
    const Ref<MutableData> empty = MutableData::make();
    KRUCryptoOutputStream::createForEncryption(KRUMemoryOutputStream::create(empty), Ref<KRUCryptoKey>::retain(key))->close();
    writeSeed("crypto-stream", "empty", empty->bytes());

    writeSeed("passphrase-verifier", "seed-key", KRUCryptoUtils::generatePassphraseVerifierForKey(key));
}

void writeCofferSeeds()
{
    using namespace coffertest;
    ensureValueNames();
    const Ref<TestItem> root = TestItem::make(QStringLiteral("root"), 3);
    const Ref<TestItem> first = TestItem::make(QStringLiteral("first \u00e9"), -7);
    const Ref<SpecialItem> special = SpecialItem::make(QStringLiteral("special"));
    first->children.push_back(str(QStringLiteral("a string value")));
    first->children.push_back(Number::fromDouble(2.5));
    first->children.push_back(Array::make({Number::fromInt(1), str(QStringLiteral("two"))}));
    first->later = special;
    root->children.push_back(first);
    root->children.push_back(special);
    root->children.push_back(first); // a second mention is written as a reference
    writeSeed("xml-unarchiver", "items-and-values", archive(root.get()));
    writeSeed("xml-unarchiver", "older-generation", archive(root.get(), KRA06ArchivedVersions));

    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr element = xmlNewDocNode(doc, nullptr, BAD_CAST "document", nullptr);
    xmlDocSetRootElement(doc, element);
    xmlNsPtr kra = xmlNewNs(element, BAD_CAST KRANamespaceURI, BAD_CAST "kra");
    xmlNodePtr node = xmlNewChild(element, kra, BAD_CAST "fields", nullptr);
    kraxmlSetBoolNsProp(node, kra, "flag", true);
    kraxmlSetLongNsProp(node, kra, "long", -2147483647 - 1);
    kraxmlSetUnsignedLongNoNsProp(node, "ulong", 4294967295u);
    kraxmlSetLongLongNsProp(node, kra, "longlong", -9223372036854775807LL);
    kraxmlSetUnsignedLongLongNsProp(node, kra, "ulonglong", 18446744073709551615ull);
    kraxmlSetDoubleNsProp(node, kra, "double", 0.1);
    kraxmlSetFloatNsProp(node, kra, "float", 0.1f);
    kraxmlSetDoubleNoNsProp(node, "nan", std::nan(""));
    kraxmlSetNSStringNsProp(node, kra, "string", QStringLiteral("text & <markup> \u263a"));
    kraxmlCreatePointChild(node, kra, "origin", Point{1.5f, -2.0f});
    kraxmlCreateSizeChild(node, kra, "size", Size{100.0f, 0.25f});
    const float floats[] = {0.0f, 1.0f, -3.5f, 1e30f};
    kraxmlCreateFloatArrayChild(node, kra, "matrix", floats, 4);
    writeSeed("xml-attributes", "typed-fields", serialize(doc));
    xmlFreeDoc(doc);
}

void writeModisteSeeds()
{
    using namespace modistetest;
    ensureSetUp();
    const Ref<TestHost> host = TestHost::make();
    const Ref<KRSStylesheet> root = KRSStylesheet::make(host.get());
    root->createStyleOfClass(TestStyle::staticClass(), QStringLiteral("Body"), QStringLiteral("body"), QString(),
                             map({{"color", "red"}, {"size", "12"}}).get(), false);
    const Ref<KRSStylesheet> sheet = KRSStylesheet::make(host.get());
    sheet->setParent(root.get());
    const Ref<KRSStyle> list = sheet->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("bullets"),
                                                         QStringLiteral("body"), map({{"font", "Symbol"}}).get(), true);
    const Ref<KRSStyle> paragraph = sheet->createStyleOfClass(TestAggregateStyle::staticClass(), QStringLiteral("Para"),
                                                              QStringLiteral("para"), QStringLiteral("body"), nullptr, false);
    paragraph->setValue(list, QStringLiteral("list"));
    paragraph->setValue(nullptr, QStringLiteral("color"));
    sheet->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("para"), map({{"size", "9"}}).get(), false);
    sheet->createStyleOfClass(TestBuiltInStyle::staticClass(), QString(), QStringLiteral("builtin-plain"), QString(),
                              nullptr, false);
    writeSeed("style-archive", "sheet-with-parent", archive(sheet.get()));
    writeSeed("style-archive", "root-sheet", archive(root.get()));
    UndoManager::endTopLevelGroupings();
}

/// A gradient written as the root element of a document of the given version.
QByteArray gradientSeed(KRRGradient& gradient, const char* name, KRAVersion version)
{
    const Ref<KRAXMLArchiver> archiver
        = KRAXMLArchiver::create(QString(), KRAArchivedVersions{version, version}, KRASaveAsType, 0);
    archiver->encodeObjectAsRootNodeNamed(&gradient, name, KeyrackNamespace);
    xmlChar* text = nullptr;
    int size = 0;
    kraxmlDocDumpFormatMemory(archiver->xmlDocument(), &text, &size, false);
    QByteArray bytes(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return bytes;
}

void writePigmaraSeeds()
{
    KRRInitArchivingClassToElementNameMappings(true);
    const KRAVersion current = KRACurrentArchivedVersions.documentVersion;
    const Ref<KRRAngleGradient> angle = KRRAngleGradient::linearGradientWithColors(
        {KRRGradientStop::create(Color::calibratedRGB(1, 0, 0).get(), 0.5f, 0.2f),
         KRRGradientStop::create(Color::calibratedRGB(0, 1, 0, 0.5f).get(), 0.1f),
         KRRGradientStop::create(Color::calibratedRGB(0, 0, 1).get(), 0.8f)});
    angle->setGradientAngle(0.5f);
    writeSeed("gradient-archive", "angle-out-of-order", gradientSeed(*angle, "angle-gradient", current));
    writeSeed("gradient-archive", "angle-old-document", gradientSeed(*angle, "angle-gradient", 80000000000ULL));
    const Ref<KRRTransformGradient> placed
        = KRRTransformGradient::radialGradientWithStartColor(Color::white().get(), Color::black().get());
    placed->setBaseNaturalSize({300, 120});
    writeSeed("gradient-archive", "transform-radial", gradientSeed(*placed, "transform-gradient", current));
    const Ref<KRRGradient> single = KRRGradient::linearGradientWithColors(
        {KRRGradientStop::create(Color::calibratedWhite(0.5f).get(), 0.7f)});
    writeSeed("gradient-archive", "one-stop", gradientSeed(*single, "gradient", current));
    // A frame is read by its class attribute, whatever its element; without its bundle it keeps
    // its name.
    writeSeed("gradient-archive", "frame-by-class",
              QByteArray("<?xml version=\"1.0\"?>\n<kr:stroke xmlns:kra=\"") + KRANamespaceURI
                  + "\" xmlns:kr=\"" + KeyrackNamespaceURI
                  + "\" kr:version=\"92008102400\" kra:ID=\"frame-1\" kra:krclass=\"frame\" kr:name=\"Antique\" "
                    "kr:asset_scale=\"0.5\"/>\n");

    // Image files: a one-page PDF, a small PNG and a truncated PNG.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QSizeF(20, 10), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 10, 10), Qt::red);
    }
    writeSeed("image-binary", "one-page-pdf", pdf.data());
    QImage bitmap(6, 4, QImage::Format_ARGB32);
    bitmap.fill(QColor(20, 200, 90, 128));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    bitmap.save(&png, "PNG");
    writeSeed("image-binary", "small-png", png.data());
    writeSeed("image-binary", "truncated-png", png.data().left(png.data().size() / 2));
}

} // namespace

/// Little-endian fields, as the binary dump's records lay them out.
class LittleEndianBytes {
public:
    LittleEndianBytes& u8(unsigned value) { return put(value, 1); }
    LittleEndianBytes& u16(unsigned value) { return put(value, 2); }
    LittleEndianBytes& u32(std::uint32_t value) { return put(value, 4); }
    LittleEndianBytes& f32(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return put(bits, 4);
    }
    LittleEndianBytes& f64(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return put(bits, 8);
    }
    LittleEndianBytes& raw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    LittleEndianBytes& put(std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray m_bytes;
};

/// One record of the dump target's description: its length first, then kind, flags, the value
/// the kind selects, counted items, inline numbers, selected chunks and words up to the length.
QByteArray binaryDumpRecord(unsigned kind, const QByteArray& value, int items, const QByteArray& chunks,
                            int words)
{
    LittleEndianBytes body;
    body.u8(kind).u8(0xFD).raw(value).u32(std::uint32_t(items));
    for (int i = 0; i < items; ++i)
        body.u16(unsigned(7 + i)).f32(1.5f * float(i));
    body.u8(3).u32(1).u32(0xFFFFFFFF).u32(65536);
    body.u16(unsigned(chunks.size())).raw(chunks);
    for (int i = 0; i < words; ++i)
        body.u16(unsigned(i + 1));
    return LittleEndianBytes().u16(unsigned(body.bytes().size() + 2)).raw(body.bytes()).bytes();
}

void writeBinaryDumpSeeds()
{
    const QByteArray chunks = LittleEndianBytes()
                                  .u8(0).u8(5)
                                  .u8(1).f64(3.25)
                                  .u8(2).u32(77).raw("padpadpa")
                                  .u8(3).u32(1).u16(1).f32(0.5f)
                                  .bytes();
    writeSeed("binary-dump", "records",
              binaryDumpRecord(1, QByteArray("\x2a", 1), 2, chunks, 3)
                  + binaryDumpRecord(2, LittleEndianBytes().u16(0xFED4).bytes(), 0, {}, 0)
                  + binaryDumpRecord(3, QByteArray("Text\x00\x01\x7f!", 8), 1, LittleEndianBytes().u8(0).u8(1).bytes(), 0));
    // Counts and sizes of 2^31 - 1 and of FFFFFFFF in files far shorter than they say.
    writeSeed("binary-dump", "huge-counts",
              LittleEndianBytes().u16(0xFFFF).u8(2).u8(0).u16(0).u32(0x7FFFFFFF).raw("\x01\x02\x03").bytes());
    writeSeed("binary-dump", "minus-one-count",
              LittleEndianBytes().u16(40).u8(1).u8(0).u8(5).u32(0xFFFFFFFF).raw(QByteArray(12, char(0xFF))).bytes());
    writeSeed("binary-dump", "one-byte", QByteArray("\x07", 1));
}

QByteArray wavSeedChunk(const char* identifier, const QByteArray& body, std::uint32_t statedSize)
{
    return LittleEndianBytes().raw(QByteArray(identifier, 4)).u32(statedSize).raw(body).bytes()
        + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray wavSeedFile(const QByteArray& chunks)
{
    return LittleEndianBytes().raw("RIFF").u32(std::uint32_t(chunks.size() + 4)).raw("WAVE").raw(chunks).bytes();
}

QByteArray wavSeedFormat(unsigned format, unsigned channels, std::uint32_t rate, unsigned blockAlign, unsigned bits)
{
    return LittleEndianBytes().u16(format).u16(channels).u32(rate).u32(rate * blockAlign).u16(blockAlign).u16(bits).bytes();
}

void writeWAVMovieSeeds()
{
    const QByteArray samples(64, '\x40');
    writeSeed("wav-movie", "pcm-16-stereo",
              wavSeedFile(wavSeedChunk("fmt ", wavSeedFormat(1, 2, 44100, 4, 16), 16) + wavSeedChunk("data", samples, 64)));
    writeSeed("wav-movie", "pcm-8-odd-data-then-list",
              wavSeedFile(wavSeedChunk("fmt ", wavSeedFormat(1, 1, 8000, 1, 8), 16) + wavSeedChunk("data", "abc", 3)
                          + wavSeedChunk("LIST", "info", 4)));
    const QByteArray adpcm = LittleEndianBytes().raw(wavSeedFormat(2, 1, 22050, 256, 4)).u16(32).u16(505).u16(7)
                                 .u16(256).u16(0).u16(512).u16(0xFF00).u16(0).u16(0).u16(192).u16(64).u16(240).u16(0)
                                 .u16(460).u16(0xFF30).u16(392).u16(0xFF18).bytes();
    writeSeed("wav-movie", "adpcm", wavSeedFile(wavSeedChunk("fmt ", adpcm, 50) + wavSeedChunk("data", QByteArray(256, '\0'), 256)));
    writeSeed("wav-movie", "adpcm-claims-many-pairs",
              wavSeedFile(wavSeedChunk("fmt ", adpcm.left(30), 30) + wavSeedChunk("data", QByteArray(256, '\0'), 256)));
    writeSeed("wav-movie", "zero-block-align",
              wavSeedFile(wavSeedChunk("fmt ", wavSeedFormat(1, 1, 8000, 0, 8), 16) + wavSeedChunk("data", samples, 64)));
    writeSeed("wav-movie", "data-runs-past-end",
              wavSeedFile(wavSeedChunk("fmt ", wavSeedFormat(1, 1, 8000, 1, 8), 16) + wavSeedChunk("data", samples, 0xFFFFFFF0)));
}

QByteArray movieSeedAtom(const char* type, const QByteArray& body)
{
    QByteArray atom(4, '\0');
    const std::uint32_t size = std::uint32_t(8 + body.size());
    for (int i = 0; i < 4; ++i)
        atom[i] = char(size >> (24 - 8 * i));
    return atom + QByteArray(type, 4) + body;
}

QByteArray movieSeedWord(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

void writeMovieAtomsSeeds()
{
    const QByteArray entries = movieSeedAtom("alis", movieSeedWord(1))
        + movieSeedAtom("url ", movieSeedWord(0) + QByteArray("file:///a.aif\0", 14));
    const QByteArray dref = movieSeedAtom("dref", movieSeedWord(0) + movieSeedWord(2) + entries);
    const QByteArray stbl = movieSeedAtom("stbl", movieSeedAtom("stco", movieSeedWord(0) + movieSeedWord(1) + movieSeedWord(200)));
    const QByteArray mvhd = movieSeedAtom("mvhd", movieSeedWord(0) + movieSeedWord(0) + movieSeedWord(0) + movieSeedWord(600)
                                                      + QByteArray(80, '\0'));
    const QByteArray trak = movieSeedAtom("trak", movieSeedAtom("mdia", movieSeedAtom("minf", movieSeedAtom("dinf", dref) + stbl)));
    writeSeed("movie-atoms", "moov-before-mdat", movieSeedAtom("moov", mvhd + trak + trak) + movieSeedAtom("mdat", "samples"));
    writeSeed("movie-atoms", "wide-and-open-sizes",
              movieSeedWord(1) + "moov" + QByteArray::fromHex("0000000000000018") + movieSeedWord(0) + "trak");
    writeSeed("movie-atoms", "entry-count-too-high",
              movieSeedAtom("moov", movieSeedAtom("trak", movieSeedAtom("mdia", movieSeedAtom("minf", movieSeedAtom("dinf",
                  movieSeedAtom("dref", movieSeedWord(0) + movieSeedWord(0x7FFFFFFF) + movieSeedAtom("alis", movieSeedWord(1)))))))));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    tolvanefuzz::ensureApplication();
    gOutput = QString::fromLocal8Bit(argv[1]);
    writePropertyListSeeds();
    writeBasaltSeeds();
    writeCofferSeeds();
    writeModisteSeeds();
    writeBinaryDumpSeeds();
    writePigmaraSeeds();
    writeWAVMovieSeeds();
    writeMovieAtomsSeeds();
    std::fprintf(stderr, "%d seeds written to %s\n", gWritten, argv[1]);
    return 0;
}
