// The binary-to-XML dump reading a file from outside through a description that uses every kind
// of part: numbers named by an enumeration, structures sized by a field, arrays and containers
// counted by the input, unions chosen by a field or by an inline selector, and blobs. Records are
// dumped until the input ends.
//
// Whatever the bytes, the dump must stay in proportion to the input: every repeated part ends at
// the input's end, so a count or size of 2^31 in a short file gives a short dump, never a long
// loop or a large allocation.

#include "FuzzSupport.h"

#include "QPDumpArray.h"
#include "QPDumpBlob.h"
#include "QPDumpContainer.h"
#include "QPDumpEnum.h"
#include "QPDumpNumeric.h"
#include "QPDumpStruct.h"
#include "QPDumpUnion.h"

#include <libxml/tree.h>

#include <cstdio>
#include <vector>

namespace {

Ref<QPDumpType> makeDescription()
{
    static const QPDumpEnumPair kinds[] = {{1, "byte"}, {2, "word"}, {3, "text"}, {0, nullptr}};
    const Ref<QPDumpEnum> kindNames = QPDumpEnum::create(QStringLiteral("Kind"), kinds);
    const auto number = [](std::int32_t kind) -> Ref<QPDumpType> { return QPDumpNumeric::create(kind); };

    const Ref<QPDumpType> value = QPDumpUnion::createWithSelectorFieldName(
        QStringLiteral("kind"), kindNames,
        {{QStringLiteral("1"), QStringLiteral("byte"), number(QPDumpUInt8)},
         {QStringLiteral("word"), QStringLiteral("word"), number(QPDumpSInt16)},
         {QStringLiteral("text"), QStringLiteral("text"), QPDumpBlob::create(8)}});
    const Ref<QPDumpType> item = QPDumpStruct::createWithMembers(
        {{QStringLiteral("a"), number(QPDumpUInt16)}, {QStringLiteral("b"), number(QPDumpFloat32)}});
    const Ref<QPDumpType> chunk = QPDumpUnion::createWithSelectorField(
        QPDumpNumeric::create(QPDumpUInt8),
        {{QStringLiteral("0"), QStringLiteral("small"), number(QPDumpUInt8)},
         {QStringLiteral("1"), QStringLiteral("real"), number(QPDumpFloat64)},
         {QStringLiteral("2"), QStringLiteral("boxed"),
          QPDumpStruct::createWithSize(12, {{QStringLiteral("x"), number(QPDumpUInt32)}})},
         {QStringLiteral("3"), QStringLiteral("nested"), QPDumpArray::createWithCountFieldType(QPDumpUInt32, item)}});

    const Ref<QPDumpType> record = QPDumpStruct::createWithSizeFieldName(
        QStringLiteral("length"), 0,
        {{QStringLiteral("length"), number(QPDumpUInt16)},
         {QStringLiteral("kind"), QPDumpNumeric::create(QPDumpUInt8, kindNames)},
         {QStringLiteral("flags"), number(QPDumpSInt8)},
         {QStringLiteral("value"), value},
         {QStringLiteral("count"), number(QPDumpUInt32)},
         {QStringLiteral("items"), QPDumpArray::createWithCountFieldName(QStringLiteral("count"), item)},
         {QStringLiteral("inline"), QPDumpArray::createWithCountFieldType(QPDumpUInt8, number(QPDumpSInt32))},
         {QStringLiteral("chunks"), QPDumpContainer::createWithByteSizeFieldType(QPDumpUInt16, 0, chunk)},
         {QStringLiteral("sized"),
          QPDumpContainer::createWithByteSizeFieldName(QStringLiteral("length"), -4, number(QPDumpUInt16))},
         {QStringLiteral("empty"), QPDumpArray::createWithCount(0x7FFFFFFF, QPDumpStruct::createWithMembers({}))}});
    return QPDumpArray::createWithCount(0x7FFFFFFF, record);
}

std::size_t countElements(xmlNodePtr node)
{
    std::size_t count = 0;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            count += 1 + countElements(child);
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Ref<QPDumpType> description = makeDescription();
    // A copy, so that the stream reads exactly the input and a read past it is a finding.
    std::vector<char> bytes(data, data + size);
    std::FILE* file = size ? fmemopen(bytes.data(), size, "rb") : std::tmpfile();
    TOLVANE_FUZZ_CHECK(file);
    xmlDocPtr document = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewDocNode(document, nullptr, BAD_CAST "dump", nullptr);
    xmlDocSetRootElement(document, root);
    description->fromBinary(file, root, nullptr);
    TOLVANE_FUZZ_CHECK(std::ftell(file) <= long(size));
    std::fclose(file);

    // Every repeated part consumes input or stops, so each byte of input stands for at most a few
    // dozen elements.
    TOLVANE_FUZZ_CHECK(countElements(root) <= 64 * (size + 1));
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpMemory(document, &text, &length);
    TOLVANE_FUZZ_CHECK(text && length > 0);
    xmlFree(text);
    xmlFreeDoc(document);
    return 0;
}
