// The text archive's element and attribute readers over any element: text content with its
// break elements, typed attributes, name tables and data blobs. Text that reads writes again and
// reads back as itself, less the control characters the archive has no element for; data that
// decodes encodes and decodes to the same bytes.

#include "ArchiveFuzzSupport.h"

#include "KRWPArchivingAdditions.h"
#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include <libxml/tree.h>

namespace {

const char* const kTextFuzzNames[] = {"none", "single", "double", "true"};

bool writtenByArchive(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x20 && u != 0x2028 && u != 0x2029)
        return true;
    return u == 0x0A || u == 0x05 || u == 0x0D || u == 0x2028 || u == 0x2029 || u == 0x04 || u == 0x07
           || u == 0x0C || u == 0x06 || u == 0x09;
}

void readTextElement(xmlNodePtr node, xmlNodePtr scratch, int depth)
{
    if (depth > 64)
        return;
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        const char* name = reinterpret_cast<const char*>(attribute->name);
        std::int32_t i = 0;
        double d = 0;
        GetIntValueOfAttribute(node, attribute->ns, name, &i);
        if (GetFloatValueOfAttribute(node, attribute->ns, name, &d)) {
            // What reads writes a text that reads back as the same number.
            SetFloatValueOfAttribute(scratch, nullptr, "f", d);
            double again = 0;
            TOLVANE_FUZZ_CHECK(GetFloatValueOfAttribute(scratch, nullptr, "f", &again));
            TOLVANE_FUZZ_CHECK((d != d && again != again) || again == d);
        }
        BoolValueOfAttribute(node, attribute->ns, name, false);
        IndexOfAttributeValueOrIntegerValue(4, kTextFuzzNames, node, attribute->ns, name, &i);
        CreateStringValueOfAttribute(node, attribute->ns, name);
    }
    const QString text = CreateStringTextFromElement(node);
    CreateTextContentFromElement(node);
    BreakFromElement(node);
    QString expected;
    for (QChar c : text) {
        if (writtenByArchive(c))
            expected += c;
    }
    xmlNodePtr holder = xmlNewChild(scratch, nullptr, BAD_CAST "holder", nullptr);
    WriteStringTextToElement(text, holder, false);
    const QString again = CreateStringTextFromElement(FirstElementNamed(holder, KeyrackNamespace, "string"));
    TOLVANE_FUZZ_CHECK(again == expected);
    xmlUnlinkNode(holder);
    xmlFreeNode(holder);

    const QByteArray data = KRWPDataFromElement(node);
    QByteArray encoded;
    KR_XMLPlistAppendDataUsingBase64(encoded, data, 1);
    TOLVANE_FUZZ_CHECK(KRWPDataFromBase64Text(encoded.constData()) == data);

    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            readTextElement(child, scratch, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureArchiving();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        xmlNodePtr scratch = xmlNewDocNode(doc, nullptr, BAD_CAST "scratch", nullptr);
        readTextElement(root, scratch, 0);
        xmlFreeNode(scratch);
    });
    return 0;
}
