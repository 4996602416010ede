#include "KRWPArchivingAdditions.h"

#include "KRWPlibxmlUtils.h"

#include "KRWPChange.h"
#include "KRWPChangeDeletion.h"
#include "KRWPAutoNumberDummyAttachment.h"
#include "KRWPChangeFactory.h"
#include "KRWPTOCDummyField.h"
#include "KRWPChangeOfAttrs.h"
#include "KRWPCharacterStyle.h"
#include "KRWPColumns.h"
#include "KRWPExternalTextWrap.h"
#include "KRWPFloatDelta.h"
#include "KRWPFootnoteMarkAttachment.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPGhostTextField.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineSpacing.h"
#include "KRWPListLabelGeometry.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevel.h"
#include "KRWPListStyle.h"
#include "KRWPMargins.h"
#include "KRWPPadding.h"
#include "KRWPPageBorders.h"
#include "KRWPPageMaster.h"
#include "KRWPPageStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextCell.h"
#include "KRWPTabs.h"
#include "KRWPUUID.h"
#include "KRWPTextLabelFormat.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRYSession.h"
#include "CalendarDate.h"
#include "KRAXMLCodingAddition.h"

#include "Array.h"
#include "Data.h"
#include "MutableData.h"
#include "MutableString.h"
#include "Number.h"
#include "String.h"
#include "KRWPWayPointInsertionPoint.h"
#include "KRWPWayPointSelectionRangeEnd.h"
#include "KRWPWayPointSelectionRangeStart.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const char kWPBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64DigitValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    if (c == '=')
        return 0;
    return -1;
}

bool isBase64White(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

/// Plain data in the archive: the base64 blob, for data and mutable data alike.
class WPDataCodingAddition final : public KRAXMLCodingAddition {
public:
    explicit WPDataCodingAddition(bool isMutable) : m_mutable(isMutable) {}
    void encode(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion) const override
    {
        KRWPWriteDataToElement(static_cast<const Data&>(self).bytes(), node);
    }
    Ref<Object> init(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion) const override
    {
        const QByteArray bytes = KRWPDataFromElement(node);
        if (m_mutable)
            return MutableData::make(bytes);
        return Data::make(bytes);
    }

private:
    bool m_mutable;
};

} // namespace

void KR_XMLPlistAppendDataUsingBase64(QByteArray& target, const QByteArray& data, int indent)
{
    const int tabs = std::clamp(indent, 0, 8);
    const int lineLength = 76 - 8 * tabs;
    QByteArray separator("\n");
    separator.append(QByteArray(tabs, '\t'));
    bool appended = false;
    QByteArray line;
    auto flush = [&] {
        if (appended)
            target.append(separator);
        target.append(line);
        line.clear();
        appended = true;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype count = data.size();
    for (qsizetype i = 0; i < count; ++i) {
        const unsigned char byte = bytes[i];
        switch (i % 3) {
        case 0:
            line.append(kWPBase64Alphabet[byte >> 2]);
            break;
        case 1:
            line.append(kWPBase64Alphabet[((bytes[i - 1] & 0x03) << 4) | (byte >> 4)]);
            break;
        default:
            line.append(kWPBase64Alphabet[((bytes[i - 1] & 0x0F) << 2) | (byte >> 6)]);
            line.append(kWPBase64Alphabet[byte & 0x3F]);
            break;
        }
        if (line.size() >= lineLength)
            flush();
    }
    if (count % 3 == 1) {
        line.append(kWPBase64Alphabet[(bytes[count - 1] & 0x03) << 4]);
        line.append("==");
    } else if (count % 3 == 2) {
        line.append(kWPBase64Alphabet[(bytes[count - 1] & 0x0F) << 2]);
        line.append('=');
    }
    if (!line.isEmpty())
        flush();
}

QByteArray KRWPDataFromBase64Text(const char* text)
{
    QByteArray bytes;
    if (!text)
        return bytes;
    int pad = 0;
    int digits = 0;
    std::uint32_t group = 0;
    for (const char* p = text; *p && *p != '<'; ++p) {
        const char c = *p;
        if (c == '=')
            ++pad;
        else if (!isBase64White(c))
            pad = 0;
        const int value = base64DigitValue(c);
        if (value < 0)
            continue;
        group = (group << 6) | std::uint32_t(value);
        if (++digits == 4) {
            bytes.append(char((group >> 16) & 0xFF));
            if (pad < 2)
                bytes.append(char((group >> 8) & 0xFF));
            if (pad < 1)
                bytes.append(char(group & 0xFF));
            digits = 0;
            group = 0;
        }
    }
    return bytes;
}

QByteArray KRWPDataFromElement(xmlNodePtr node)
{
    if (!node)
        return QByteArray();
    if (xmlChar* value = ValueOfAttribute(node, nullptr, "b64data")) {
        QByteArray bytes = KRWPDataFromBase64Text(reinterpret_cast<const char*>(value));
        xmlFree(value);
        return bytes;
    }
    if (!node->children)
        return QByteArray();
    xmlChar* content = xmlNodeGetContent(node);
    QByteArray bytes = KRWPDataFromBase64Text(reinterpret_cast<const char*>(content));
    if (content)
        xmlFree(content);
    return bytes;
}

void KRWPWriteDataToElement(const QByteArray& data, xmlNodePtr node)
{
    if (data.isEmpty() || !node)
        return;
    QByteArray text;
    KR_XMLPlistAppendDataUsingBase64(text, data, 1);
    if (data.size() <= 64)
        SetValueOfAttributeOrRaise(node, "b64data", text.constData());
    else
        xmlNodeAddContentLen(node, reinterpret_cast<const xmlChar*>(text.constData()), int(text.size()));
}

void KRWPInitArchivingClassToElementNameMappings()
{
    static bool registered = false;
    if (registered)
        return;

    // The style classes make their instances through their factories, which an archive's styles
    // and a stylesheet's anonymous children need before any default style has been asked for.
    KRWPCharacterStyle::registerClass();
    KRWPLayoutStyle::registerClass();
    KRWPListStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    KRWPSectionStyle::registerClass();
    kraxmlRegisterClassNamePair(KRWPCharacterStyle::staticClass(), "characterstyle");
    kraxmlRegisterClassNamePair(KRWPLayoutStyle::staticClass(), "layoutstyle");
    kraxmlRegisterClassNamePair(KRWPListStyle::staticClass(), "liststyle");
    kraxmlRegisterClassNamePair(KRWPParagraphStyle::staticClass(), "paragraphstyle");
    kraxmlRegisterClassNamePair(KRWPSectionStyle::staticClass(), "sectionstyle");
    KRWPFloatDelta::staticClass().setFactory([] { return Ref<Object>(KRWPFloatDelta::numberWithFloat(0)); });
    kraxmlRegisterClassNamePair(KRWPFloatDelta::staticClass(), "fdelta");

    // Paragraph values; a tab is written only inside its list.
    KRWPTabs::staticClass().setFactory([] { return Ref<Object>(KRWPTabs::tabs()); });
    kraxmlRegisterClassNamePair(KRWPTabs::staticClass(), "tabs");
    KRWPTab::staticClass().setFactory([] { return Ref<Object>(KRWPTab::tab()); });
    // An identifier is written as the "uid" attribute of the element of the object it names.
    KRWPUUID::staticClass().setFactory([] { return Ref<Object>(KRWPUUID::createForReading()); });
    KRWPLineSpacing::staticClass().setFactory([] { return Ref<Object>(KRWPLineSpacing::lineSpacing()); });
    kraxmlRegisterClassNamePair(KRWPLineSpacing::staticClass(), "linespacing");
    KRWPPadding::staticClass().setFactory([] { return Ref<Object>(KRWPPadding::padding()); });
    kraxmlRegisterClassNamePair(KRWPPadding::staticClass(), "padding");
    KRWPExternalTextWrap::staticClass().setFactory(
        [] { return Ref<Object>(KRWPExternalTextWrap::externalTextWrap()); });
    kraxmlRegisterClassNamePair(KRWPExternalTextWrap::staticClass(), "external-text-wrap");
    KRWPColumns::staticClass().setFactory([] { return Ref<Object>(KRWPColumns::columns()); });
    kraxmlRegisterClassNamePair(KRWPColumns::staticClass(), "columns");

    // Page styles and their values.
    KRWPPageStyle::registerClass();
    kraxmlRegisterClassNamePair(KRWPPageStyle::staticClass(), "pagestyle");
    KRWPMargins::staticClass().setFactory([] { return Ref<Object>(KRWPMargins::margins()); });
    kraxmlRegisterClassNamePair(KRWPMargins::staticClass(), "margins");
    KRWPPageBorders::staticClass().setFactory([] { return Ref<Object>(KRWPPageBorders::pageBorders()); });
    kraxmlRegisterClassNamePair(KRWPPageBorders::staticClass(), "pageborders");
    KRWPPageMaster::staticClass().setFactory([] { return Ref<Object>(KRWPPageMaster::make()); });
    kraxmlRegisterClassNamePair(KRWPPageMaster::staticClass(), "pagemaster");

    // List label values.
    KRWPListLabelTypeInfo::staticClass().setFactory(
        [] { return Ref<Object>(KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr)); });
    kraxmlRegisterClassNamePair(KRWPListLabelTypeInfo::staticClass(), "list-label-typeinfo");
    KRWPListLabelGeometry::staticClass().setFactory(
        [] { return Ref<Object>(KRWPListLabelGeometry::make(1.0f, false, 0, KRWPListLabelGeometry::Left)); });
    kraxmlRegisterClassNamePair(KRWPListLabelGeometry::staticClass(), "list-label-geometry");
    KRWPTextLabelFormat::staticClass().setFactory(
        [] { return Ref<Object>(KRWPTextLabelFormat::make(QString(), KRWPTextLabelFormat::Bullet, 1)); });
    kraxmlRegisterClassNamePair(KRWPTextLabelFormat::staticClass(), "text-label");
    KRWPListLevel::staticClass().setFactory([] { return Ref<Object>(KRWPListLevel::makeWithTextPosition(0)); });
    kraxmlRegisterClassNamePair(KRWPListLevel::staticClass(), "list-level");

    kraxmlRegisterClassNamePair(String::staticClass(), "string");
    kraxmlRegisterClassToNameMapping(MutableString::staticClass(), "string");
    kraxmlRegisterClassNamePair(Number::staticClass(), "number");
    kraxmlRegisterClassNamePair(Array::staticClass(), "array");
    Data::staticClass().setFactory([] { return Ref<Object>(Data::make()); });
    MutableData::staticClass().setFactory([] { return Ref<Object>(MutableData::make()); });
    kraxmlRegisterCodingAddition(Data::staticClass(), std::make_shared<WPDataCodingAddition>(false));
    kraxmlRegisterCodingAddition(MutableData::staticClass(), std::make_shared<WPDataCodingAddition>(true));
    kraxmlRegisterClassNamePair(Data::staticClass(), "udata");
    kraxmlRegisterClassNamePair(MutableData::staticClass(), "mdata");

    KRWPStorage::registerClass();
    kraxmlRegisterClassNamePair(KRWPStorage::staticClass(), "text-storage");
    KRWPTextCell::registerClass();
    kraxmlRegisterClassNamePair(KRWPWayPointInsertionPoint::staticClass(), "insertion-point");
    kraxmlRegisterClassNamePair(KRWPWayPointSelectionRangeStart::staticClass(), "selection-start");
    kraxmlRegisterClassNamePair(KRWPWayPointSelectionRangeEnd::staticClass(), "selection-end");
    kraxmlRegisterClassNamePair(KRWPGhostTextField::staticClass(), "ghost-text");
    kraxmlRegisterClassNamePair(KRWPFootnoteMarkAttachment::staticClass(), "footnote-mark");
    kraxmlRegisterClassNamePair(KRWPFootnoteReferenceAttachment::staticClass(), "footnote");

    kraxmlRegisterClassToNameMapping(KRWPChange::staticClass(), "change");
    KRWPChangeFactory::staticClass().setFactory([] { return Ref<Object>(KRWPChangeFactory::create()); });
    kraxmlRegisterNameToClassMapping("change", KRWPChangeFactory::staticClass());
    KRWPChangeDeletion::staticClass().setFactory(
        [] { return Ref<Object>(KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, nullptr, 0, false)); });
    kraxmlRegisterClassNamePair(KRWPChangeDeletion::staticClass(), "changed");
    KRWPChangeOfAttrs::staticClass().setFactory([] { return Ref<Object>(KRWPChangeOfAttrs::createForReading()); });
    kraxmlRegisterClassNamePair(KRWPChangeOfAttrs::staticClass(), "changes");
    kraxmlRegisterNameToClassMapping("changest", KRWPChangeOfAttrs::staticClass());
    // Older placeholders, only read.
    KRWPTOCDummyField::staticClass().setFactory([] { return Ref<Object>(KRWPTOCDummyField::create()); });
    kraxmlRegisterNameToClassMapping("toc-compat", KRWPTOCDummyField::staticClass());
    KRWPAutoNumberDummyAttachment::staticClass().setFactory(
        [] { return Ref<Object>(KRWPAutoNumberDummyAttachment::create()); });
    kraxmlRegisterNameToClassMapping("num-compat", KRWPAutoNumberDummyAttachment::staticClass());

    registered = true;
}
