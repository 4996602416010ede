#include "QPDumpArray.h"
#include "QPDumpBinaryToXmlState.h"
#include "QPDumpBlob.h"
#include "QPDumpContainer.h"
#include "QPDumpEnum.h"
#include "QPDumpFunctions.h"
#include "QPDumpNumeric.h"
#include "QPDumpSettings.h"
#include "QPDumpStruct.h"
#include "QPDumpUnion.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <libxml/tree.h>

#include <cstdio>
#include <memory>

namespace {

/// The XML a description makes of the bytes, dumped into a root element "dump".
class QPDumpResult {
public:
    QPDumpResult(QPDumpType& type, const QByteArray& bytes) : m_bytes(bytes)
    {
        m_document = xmlNewDoc(BAD_CAST "1.0");
        m_root = xmlNewDocNode(m_document, nullptr, BAD_CAST "dump", nullptr);
        xmlDocSetRootElement(m_document, m_root);
        // fmemopen refuses an empty buffer on some C libraries; a one-byte buffer read as empty
        // stands in for it.
        std::FILE* file = fmemopen(m_bytes.isEmpty() ? const_cast<char*>("") : m_bytes.data(),
                                   m_bytes.isEmpty() ? 0 : std::size_t(m_bytes.size()), "rb");
        if (!file)
            file = std::tmpfile();
        type.fromBinary(file, m_root, nullptr);
        m_consumed = std::ftell(file);
        std::fclose(file);
    }
    ~QPDumpResult() { xmlFreeDoc(m_document); }
    QPDumpResult(const QPDumpResult&) = delete;
    QPDumpResult& operator=(const QPDumpResult&) = delete;

    xmlNodePtr root() const { return m_root; }
    long consumed() const { return m_consumed; }

private:
    QByteArray m_bytes;
    xmlDocPtr m_document = nullptr;
    xmlNodePtr m_root = nullptr;
    long m_consumed = 0;
};

QString qpAttribute(xmlNodePtr node, const char* name)
{
    if (!node)
        return QStringLiteral("<no node>");
    xmlChar* value = xmlGetNoNsProp(node, BAD_CAST name);
    if (!value)
        return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

/// The element children's names, in order.
QStringList qpChildNames(xmlNodePtr node)
{
    QStringList names;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(child->name)));
    }
    return names;
}

xmlNodePtr qpChild(xmlNodePtr node, int index)
{
    int i = 0;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && i++ == index)
            return child;
    }
    return nullptr;
}

xmlNodePtr qpChild(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST name))
            return child;
    }
    return nullptr;
}

QByteArray qpBytes(std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int byte : bytes)
        data.append(char(byte));
    return data;
}

} // namespace

TEST(QPBinaryDumpTest, Numbers)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        QByteArray bytes;
        const char* type;
        const char* dec;
        const char* hex;
    };
    const Case cases[] = {
        {"signed 16-bit FE FF", QPDumpSInt16, qpBytes({0xFE, 0xFF}), "si16", "-2", "FFFE"},
        {"unsigned 32-bit FF FF FF FF", QPDumpUInt32, qpBytes({0xFF, 0xFF, 0xFF, 0xFF}), "ui32", "4294967295",
         "FFFFFFFF"},
        {"signed byte FF", QPDumpSInt8, qpBytes({0xFF}), "si8", "-1", "FF"},
        {"unsigned 16-bit 255", QPDumpUInt16, qpBytes({0xFF, 0x00}), "ui16", "255", "00FF"},
        {"unsigned byte 200", QPDumpUInt8, qpBytes({200}), "ui8", "200", "C8"},
        {"signed 32-bit little-endian", QPDumpSInt32, qpBytes({0x78, 0x56, 0x34, 0x12}), "si32", "305419896",
         "12345678"},
        {"a short input reads zeros", QPDumpUInt32, qpBytes({0x01}), "ui32", "1", "00000001"},
        {"an empty input reads 0", QPDumpSInt16, QByteArray(), "si16", "0", "0000"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Ref<QPDumpNumeric> numeric = QPDumpNumeric::create(row.kind);
        const QPDumpResult result(*numeric, row.bytes);
        EXPECT_EQ(qpAttribute(result.root(), "type"), QString::fromUtf8(row.type));
        EXPECT_EQ(qpAttribute(result.root(), "dec"), QString::fromUtf8(row.dec));
        EXPECT_EQ(qpAttribute(result.root(), "hex"), QString::fromUtf8(row.hex));
    }
}

TEST(QPBinaryDumpTest, RealsAndUnknownKinds)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        QByteArray bytes;
        const char* type;
        const char* real;
    };
    const Case cases[] = {
        {"f32 1.5", QPDumpFloat32, qpBytes({0x00, 0x00, 0xC0, 0x3F}), "f32", "1.5"},
        // The low half first: 0x3FF80000 00000000 is 1.5.
        {"f64 1.5", QPDumpFloat64, qpBytes({0, 0, 0, 0, 0x00, 0x00, 0xF8, 0x3F}), "f64", "1.5"},
        {"f64 -2", QPDumpFloat64, qpBytes({0, 0, 0, 0, 0x00, 0x00, 0x00, 0xC0}), "f64", "-2"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Ref<QPDumpNumeric> numeric = QPDumpNumeric::create(row.kind);
        const QPDumpResult result(*numeric, row.bytes);
        EXPECT_EQ(qpAttribute(result.root(), "type"), QString::fromUtf8(row.type));
        EXPECT_EQ(qpAttribute(result.root(), "real"), QString::fromUtf8(row.real));
        EXPECT_TRUE(qpAttribute(result.root(), "dec").isNull());
    }

    const Ref<QPDumpNumeric> unknown = QPDumpNumeric::create(9);
    const QPDumpResult result(*unknown, qpBytes({1, 2, 3, 4}));
    EXPECT_EQ(result.root()->properties, nullptr) << "an unknown kind writes nothing";
    EXPECT_EQ(result.consumed(), 0) << "and reads nothing";
}

TEST(QPBinaryDumpTest, EnumerationsNameValues)
{
    static const QPDumpEnumPair pairs[] = {{1, "one"}, {3, "three"}, {0, nullptr}};
    const Ref<QPDumpEnum> names = QPDumpEnum::create(QStringLiteral("Counting"), pairs);
    EXPECT_EQ(names->valueForName(QStringLiteral("three")), 3);
    EXPECT_EQ(names->valueForName(QStringLiteral("two")), std::nullopt);
    EXPECT_EQ(names->nameForValue(1), QStringLiteral("one"));
    EXPECT_TRUE(names->nameForValue(2).isNull());

    const Ref<QPDumpNumeric> numeric = QPDumpNumeric::create(QPDumpUInt8, names);
    const QPDumpResult named(*numeric, qpBytes({3}));
    EXPECT_EQ(qpAttribute(named.root(), "enumType"), QStringLiteral("Counting"));
    EXPECT_EQ(qpAttribute(named.root(), "enumValue"), QStringLiteral("three"));
    const QPDumpResult unnamed(*numeric, qpBytes({2}));
    EXPECT_EQ(qpAttribute(unnamed.root(), "enumType"), QStringLiteral("Counting"));
    EXPECT_TRUE(qpAttribute(unnamed.root(), "enumValue").isNull());
}

TEST(QPBinaryDumpTest, StatesKeepIntegerFieldsByName)
{
    const Ref<QPDumpBinaryToXmlState> state = QPDumpBinaryToXmlState::create();
    state->cacheValueforCurrentField(5);
    EXPECT_EQ(state->valueForCurrentField(), std::nullopt) << "nothing without a current field";
    state->setCurrentField(QStringLiteral("length"));
    state->cacheValueforCurrentField(7);
    EXPECT_EQ(state->valueForField(QStringLiteral("length")), 7);
    EXPECT_EQ(state->valueForCurrentField(), 7);
    EXPECT_EQ(state->valueForField(QStringLiteral("other")), std::nullopt);

    QPDumpSettings::setDumpForQA(true);
    EXPECT_TRUE(QPDumpSettings::isDumpForQA());
    QPDumpSettings::setDumpForQA(false);
    EXPECT_FALSE(QPDumpSettings::isDumpForQA());
}

TEST(QPBinaryDumpTest, BlobsWriteRowsOfSixteenBytes)
{
    QByteArray bytes;
    for (int i = 0; i < 20; ++i)
        bytes.append(char(i < 10 ? 'A' + i : i));
    const Ref<QPDumpBlob> blob = QPDumpBlob::create(20);
    const QPDumpResult result(*blob, bytes);
    ASSERT_EQ(qpChildNames(result.root()), QStringList({QStringLiteral("row"), QStringLiteral("row")}));
    xmlNodePtr first = qpChild(result.root(), 0);
    xmlNodePtr second = qpChild(result.root(), 1);
    EXPECT_EQ(qpAttribute(first, "offset"), QStringLiteral("0000"));
    EXPECT_EQ(qpAttribute(second, "offset"), QStringLiteral("0010"));
    EXPECT_EQ(qpAttribute(first, "hex"), QStringLiteral("41 42 43 44 45 46 47 48 49 4A 0A 0B 0C 0D 0E 0F "));
    EXPECT_EQ(qpAttribute(first, "chars"), QStringLiteral("ABCDEFGHIJ......"));
    EXPECT_EQ(qpAttribute(second, "hex"), QStringLiteral("10 11 12 13 "));
    EXPECT_EQ(qpAttribute(second, "chars"), QStringLiteral("...."));

    // A short input ends the blob after the last byte read.
    const Ref<QPDumpBlob> large = QPDumpBlob::create(0x7FFFFFFF);
    const QPDumpResult shortResult(*large, bytes.left(18));
    ASSERT_EQ(qpChildNames(shortResult.root()).size(), 2);
    EXPECT_EQ(qpAttribute(qpChild(shortResult.root(), 1), "hex"), QStringLiteral("10 11 "));
    EXPECT_EQ(qpChildNames(QPDumpResult(*large, QByteArray()).root()).size(), 0);
}

TEST(QPBinaryDumpTest, StructuresWriteNamedMembersAndPadToTheirSize)
{
    const Ref<QPDumpStruct> record = QPDumpStruct::createWithSize(
        16, {{QStringLiteral("tag"), QPDumpNumeric::create(QPDumpUInt32)},
             {QStringLiteral("width"), QPDumpNumeric::create(QPDumpUInt16)},
             {QString(), QPDumpNumeric::create(QPDumpUInt32)}});
    QByteArray bytes = qpBytes({1, 0, 0, 0, 2, 0, 3, 0, 0, 0});
    bytes.append(QByteArray("abcdef"));
    bytes.append(QByteArray("after"));
    const QPDumpResult result(*record, bytes);
    EXPECT_EQ(qpChildNames(result.root()),
              QStringList({QStringLiteral("tag"), QStringLiteral("width"), QStringLiteral("padding")}));
    EXPECT_EQ(qpAttribute(qpChild(result.root(), "tag"), "dec"), QStringLiteral("1"));
    EXPECT_EQ(qpAttribute(result.root(), "dec"), QStringLiteral("3")) << "an unnamed member writes into the structure";
    xmlNodePtr padding = qpChild(result.root(), "padding");
    ASSERT_EQ(qpChildNames(padding), QStringList({QStringLiteral("row")}));
    EXPECT_EQ(qpAttribute(qpChild(padding, 0), "chars"), QStringLiteral("abcdef"));
    EXPECT_EQ(result.consumed(), 16);

    // Without a size there is no padding.
    const Ref<QPDumpStruct> plain = QPDumpStruct::createWithMembers({{QStringLiteral("a"), QPDumpNumeric::create(1)}});
    EXPECT_EQ(qpChildNames(QPDumpResult(*plain, bytes).root()), QStringList({QStringLiteral("a")}));
}

TEST(QPBinaryDumpTest, StructureSizeFromItsOwnMemberOrTheEnclosingStructure)
{
    // The size field is one of its own members: 6 bytes in all, corrected by +2.
    const Ref<QPDumpStruct> sized = QPDumpStruct::createWithSizeFieldName(
        QStringLiteral("length"), 2, {{QStringLiteral("length"), QPDumpNumeric::create(QPDumpUInt8)}});
    const Ref<QPDumpStruct> exact = QPDumpStruct::createWithSizeFieldName(
        QStringLiteral("length"), {{QStringLiteral("length"), QPDumpNumeric::create(QPDumpUInt8)}});
    EXPECT_EQ(qpChildNames(QPDumpResult(*exact, qpBytes({1, 'x'})).root()), QStringList({QStringLiteral("length")}))
        << "a size that the members fill needs no padding";
    const QPDumpResult own(*sized, qpBytes({4, 'x', 'y', 'z', 'w', 'v', 'u', 't'}));
    xmlNodePtr padding = qpChild(own.root(), "padding");
    ASSERT_NE(padding, nullptr);
    EXPECT_EQ(qpAttribute(qpChild(padding, 0), "chars"), QStringLiteral("xyzwv"));

    // The enclosing structure's field wins over a member of the same name.
    const Ref<QPDumpStruct> outer = QPDumpStruct::createWithMembers(
        {{QStringLiteral("length"), QPDumpNumeric::create(QPDumpUInt8)}, {QStringLiteral("inner"), sized}});
    const QPDumpResult nested(*outer, qpBytes({3, 9, 'a', 'b', 'c', 'd'}));
    xmlNodePtr innerPadding = qpChild(qpChild(nested.root(), "inner"), "padding");
    ASSERT_NE(innerPadding, nullptr);
    EXPECT_EQ(qpAttribute(qpChild(innerPadding, 0), "chars"), QStringLiteral("abcd")) << "3 + 2, less the 1 byte read";
}

TEST(QPBinaryDumpTest, ArraysTakeTheirCount)
{
    const Ref<QPDumpNumeric> byte = QPDumpNumeric::create(QPDumpUInt8);
    struct Case {
        const char* name;
        Ref<QPDumpType> type;
        QByteArray bytes;
        QStringList children;
        int elements;
    };
    const Ref<QPDumpArray> counted = QPDumpArray::createWithCountFieldType(QPDumpUInt16, byte);
    const Case cases[] = {
        {"a fixed count", QPDumpArray::createWithCount(3, byte), qpBytes({1, 2, 3, 4}), {}, 3},
        {"a count read in front", counted, qpBytes({2, 0, 7, 8, 9}), {QStringLiteral("count")}, 2},
        {"a count of 2^31 - 1 in a short input dumps what is there",
         QPDumpArray::createWithCountFieldType(QPDumpUInt32, byte), qpBytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}),
         {QStringLiteral("count")}, 3},
        {"a count of FFFFFFFF is -1: no element", QPDumpArray::createWithCountFieldType(QPDumpUInt32, byte),
         qpBytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}), {QStringLiteral("count")}, 0},
        {"elements that read nothing end the array",
         QPDumpArray::createWithCount(0x7FFFFFFF, QPDumpStruct::createWithMembers({})), qpBytes({1, 2}), {}, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QPDumpResult result(*row.type, row.bytes);
        QStringList expected = row.children;
        for (int i = 0; i < row.elements; ++i)
            expected.append(QStringLiteral("element"));
        EXPECT_EQ(qpChildNames(result.root()), expected);
        if (row.elements > 0) {
            xmlNodePtr last = qpChild(result.root(), int(row.children.size()) + row.elements - 1);
            EXPECT_EQ(qpAttribute(last, "index"), QString::number(row.elements - 1));
        }
    }

    // The count from a field of the enclosing structure: a ui32 FF FF FF FF is -1 there too.
    const Ref<QPDumpStruct> record = QPDumpStruct::createWithMembers(
        {{QStringLiteral("n"), QPDumpNumeric::create(QPDumpUInt32)},
         {QStringLiteral("items"), QPDumpArray::createWithCountFieldName(QStringLiteral("n"), byte)}});
    const QPDumpResult two(*record, qpBytes({2, 0, 0, 0, 5, 6, 7}));
    EXPECT_EQ(qpChildNames(qpChild(two.root(), "items")), QStringList({QStringLiteral("element"), QStringLiteral("element")}));
    const QPDumpResult minusOne(*record, qpBytes({0xFF, 0xFF, 0xFF, 0xFF, 5, 6, 7}));
    EXPECT_EQ(qpAttribute(qpChild(minusOne.root(), "n"), "dec"), QStringLiteral("4294967295"));
    EXPECT_TRUE(qpChildNames(qpChild(minusOne.root(), "items")).isEmpty());
}

TEST(QPBinaryDumpTest, UnionsDumpTheMemberOfTheirSelector)
{
    static const QPDumpEnumPair kinds[] = {{3, "Three"}, {0, nullptr}};
    const Ref<QPDumpEnum> kindNames = QPDumpEnum::create(QStringLiteral("Kind"), kinds);
    const std::vector<QPDumpUnionMember> members = {
        {QStringLiteral("1"), QStringLiteral("byte"), QPDumpNumeric::create(QPDumpUInt8)},
        {QStringLiteral("2"), QStringLiteral("short"), QPDumpNumeric::create(QPDumpUInt16)},
        {QStringLiteral("Three"), QStringLiteral("long"), QPDumpNumeric::create(QPDumpUInt32)},
        {QStringLiteral("Unknown"), QStringLiteral("never"), QPDumpNumeric::create(QPDumpUInt8)},
    };
    const Ref<QPDumpUnion> inline_ = QPDumpUnion::createWithSelectorField(
        QPDumpNumeric::create(QPDumpUInt8, kindNames), members);
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList children;
        const char* dec;
    };
    const Case cases[] = {
        {"selector 1", qpBytes({1, 9, 9, 9, 9}), {QStringLiteral("selector"), QStringLiteral("byte")}, "9"},
        {"selector 2", qpBytes({2, 1, 1}), {QStringLiteral("selector"), QStringLiteral("short")}, "257"},
        {"selector 3 by its name", qpBytes({3, 1, 0, 0, 0}), {QStringLiteral("selector"), QStringLiteral("long")},
         "1"},
        {"a selector without member", qpBytes({4, 1}), {QStringLiteral("selector")}, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QPDumpResult result(*inline_, row.bytes);
        EXPECT_EQ(qpChildNames(result.root()), row.children);
        if (row.dec) {
            EXPECT_EQ(qpAttribute(qpChild(result.root(), 1), "dec"), QString::fromUtf8(row.dec));
        }
    }

    // The selector from the enclosing structure's field, names from the given enumeration.
    const Ref<QPDumpStruct> record = QPDumpStruct::createWithMembers(
        {{QStringLiteral("kind"), QPDumpNumeric::create(QPDumpUInt8)},
         {QStringLiteral("value"), QPDumpUnion::createWithSelectorFieldName(QStringLiteral("kind"), kindNames, members)}});
    const QPDumpResult result(*record, qpBytes({3, 4, 0, 0, 0}));
    xmlNodePtr value = qpChild(result.root(), "value");
    EXPECT_EQ(qpChildNames(value), QStringList({QStringLiteral("long")}));
    EXPECT_EQ(qpAttribute(qpChild(value, 0), "dec"), QStringLiteral("4"));
}

TEST(QPBinaryDumpTest, ContainersFillTheirByteSize)
{
    const Ref<QPDumpNumeric> word = QPDumpNumeric::create(QPDumpUInt16);
    struct Case {
        const char* name;
        Ref<QPDumpType> type;
        QByteArray bytes;
        QStringList children;
    };
    const QString child = QStringLiteral("child");
    const Case cases[] = {
        {"a fixed byte size", QPDumpContainer::createWithByteSize(4, word), qpBytes({1, 0, 2, 0, 3, 0}),
         {child, child}},
        {"a byte size read in front, corrected", QPDumpContainer::createWithByteSizeFieldType(QPDumpUInt8, 2, word),
         qpBytes({4, 1, 0, 2, 0, 3, 0, 4, 0}), {QStringLiteral("byteSize"), child, child, child}},
        {"a byte size read in front", QPDumpContainer::createWithByteSizeFieldType(QPDumpUInt8, word),
         qpBytes({2, 1, 0, 2, 0}), {QStringLiteral("byteSize"), child}},
        {"an odd size takes the element that crosses it", QPDumpContainer::createWithByteSize(3, word),
         qpBytes({1, 0, 2, 0, 3, 0}), {child, child}},
        {"a byte size beyond the input ends at its end", QPDumpContainer::createWithByteSize(0x7FFFFFFF, word),
         qpBytes({1, 0, 2}), {child, child}},
        {"elements that read nothing end it", QPDumpContainer::createWithByteSize(100, QPDumpNumeric::create(0)),
         qpBytes({1, 2, 3}), {child}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QPDumpResult result(*row.type, row.bytes);
        EXPECT_EQ(qpChildNames(result.root()), row.children);
    }

    const Ref<QPDumpStruct> record = QPDumpStruct::createWithMembers(
        {{QStringLiteral("size"), QPDumpNumeric::create(QPDumpUInt8)},
         {QStringLiteral("words"), QPDumpContainer::createWithByteSizeFieldName(QStringLiteral("size"), -2, word)}});
    const QPDumpResult result(*record, qpBytes({6, 1, 0, 2, 0, 3, 0}));
    xmlNodePtr words = qpChild(result.root(), "words");
    EXPECT_EQ(qpChildNames(words), QStringList({child, child}));
    EXPECT_EQ(qpAttribute(qpChild(words, 1), "index"), QStringLiteral("1"));
}

TEST(QPBinaryDumpTest, ReadersTakeLittleEndianValuesAndZerosPastTheEnd)
{
    char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    std::FILE* file = fmemopen(bytes, sizeof bytes, "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(QPDumpReadUInt16LE(file), 0x0201);
    EXPECT_EQ(QPDumpReadUInt32LE(file), 0x00050403u) << "the missing byte reads as 0";
    EXPECT_EQ(QPDumpReadByte(file), 0);
    EXPECT_TRUE(QPDumpAtEndOfInput(file));
    std::fclose(file);

    // The reverse direction does nothing.
    const Ref<QPDumpType> type = QPDumpNumeric::create(QPDumpUInt8);
    type->fromXml(nullptr, nullptr, nullptr);
    EXPECT_EQ(QPDumpType::create(QStringLiteral("plain"))->name(), QStringLiteral("plain"));
}
