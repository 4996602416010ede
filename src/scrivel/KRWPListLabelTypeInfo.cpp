#include "KRWPListLabelTypeInfo.h"

#include "KRWPListLabelGeometry.h"
#include "KRWPListLevelProperties.h"
#include "KRWPNumberLabels.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPlibxmlUtils.h"

#include "KRRImageBinary.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Format.h"
#include "Null.h"
#include "Number.h"

#include <libxml/tree.h>

TV_DEFINE_CLASS(KRWPListLabelTypeInfo, Object)

QString KRWPLabelStringForTopicNumber(std::uint32_t number, std::int32_t listType, bool forInterface)
{
    // The inspector shows the word and ordinal systems as plain numbers.
    if (forInterface && listType >= KRWPTextLabelFormat::DecimalOrdinal
        && listType <= KRWPTextLabelFormat::DecimalLeadingZero)
        listType = KRWPTextLabelFormat::Decimal;
    return stringForValue(number, listType);
}

bool KRWPLabelTopicNumberForString(const QString& string, std::int32_t listType, long long* number)
{
    if (string.isEmpty())
        return false;
    return convertToNumberForFormat(string.trimmed(), number, listType);
}

Ref<Object> KRWPFirstChildObject(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (Ref<Object> object = unarchiver.createObjectFromNode(child))
            return object;
    }
    return nullptr;
}

Ref<KRWPListLabelTypeInfo> KRWPListLabelTypeInfo::make(std::int32_t labelType, Object* image, Object* textLabel)
{
    Ref<KRWPListLabelTypeInfo> info = Ref<KRWPListLabelTypeInfo>::adopt(new KRWPListLabelTypeInfo);
    info->m_labelType = labelType;
    info->storeImage(image);
    info->storeTextLabel(textLabel);
    return info;
}

void KRWPListLabelTypeInfo::storeImage(Object* image)
{
    KRU_ASSERT(!image || dynamic_cast<KRRImageBinary*>(image), "image is a %@, should be a KRRImageBinary",
               image ? image->objectClass().name() : QString());
    m_bulletImage = Ref<Object>::retain(image);
}

void KRWPListLabelTypeInfo::storeTextLabel(Object* textLabel)
{
    KRU_ASSERT(!textLabel || dynamic_cast<KRWPTextLabelFormat*>(textLabel),
               "textLabel is a %@, should be a KRWPTextLabelFormat",
               textLabel ? textLabel->objectClass().name() : QString());
    m_textLabel = Ref<Object>::retain(textLabel);
}

KRRImageBinary* KRWPListLabelTypeInfo::bulletImage() const
{
    return dynamic_cast<KRRImageBinary*>(m_bulletImage.get());
}

KRWPTextLabelFormat* KRWPListLabelTypeInfo::textLabel() const
{
    return dynamic_cast<KRWPTextLabelFormat*>(m_textLabel.get());
}

const QStringList& KRWPListLabelTypeInfo::properties()
{
    static const QStringList keys{KRWPLLLabelTypeProperty(), KRWPLLBulletImageProperty(), KRWPLLTextLabelProperty()};
    return keys;
}

Ref<Object> KRWPListLabelTypeInfo::valueForProperty(const QString& key) const
{
    if (key == KRWPLLLabelTypeProperty())
        return Number::fromInt(m_labelType);
    if (key == KRWPLLBulletImageProperty())
        return m_bulletImage;
    if (key == KRWPLLTextLabelProperty())
        return m_textLabel;
    KRULog(10, "Unknown property for ListLabelTypeInfo: %@", key);
    return nullptr;
}

void KRWPListLabelTypeInfo::setValueForProperty(Object* value, const QString& key)
{
    if (isNullObject(value))
        value = nullptr;
    if (key == KRWPLLLabelTypeProperty()) {
        const auto* number = dynamic_cast<const Number*>(value);
        m_labelType = number ? number->intValue() : None;
    } else if (key == KRWPLLBulletImageProperty()) {
        storeImage(value);
    } else if (key == KRWPLLTextLabelProperty()) {
        storeTextLabel(value);
    } else {
        KRULog(10, "Setting unknown property on ListLabelTypeInfo: %@", key);
    }
}

QString KRWPListLabelTypeInfo::stringForTopicNumber(std::uint32_t number) const
{
    const KRWPTextLabelFormat* label = textLabel();
    if (m_labelType != Text || !label)
        return QStringLiteral("");
    return KRWPLabelStringForTopicNumber(number, label->listType(), false);
}

QString KRWPListLabelTypeInfo::uiStringForTopicNumber(std::uint32_t number) const
{
    const KRWPTextLabelFormat* label = textLabel();
    if (m_labelType != Text || !label)
        return QString();
    return KRWPLabelStringForTopicNumber(number, label->listType(), true);
}

bool KRWPListLabelTypeInfo::topicNumberForString(const QString& string, long long* number) const
{
    if (m_labelType != Text)
        return false;
    const KRWPTextLabelFormat* label = textLabel();
    return KRWPLabelTopicNumberForString(string, label ? label->listType() : 0, number);
}

bool KRWPListLabelTypeInfo::isEqual(const Object* other) const
{
    const auto* info = dynamic_cast<const KRWPListLabelTypeInfo*>(other);
    if (!info || &info->objectClass() != &objectClass() || info->m_labelType != m_labelType)
        return false;
    switch (m_labelType) {
    case Image:
        return objectsEqual(bulletImage(), info->bulletImage());
    case Text:
        return m_textLabel == info->m_textLabel || (m_textLabel && m_textLabel->isEqual(info->m_textLabel.get()));
    case None:
        return true;
    default:
        KRULog(1, "Illegal label type: %d", int(m_labelType));
        return true;
    }
}

Ref<Object> KRWPListLabelTypeInfo::copy() const
{
    Ref<KRWPListLabelTypeInfo> info = Ref<KRWPListLabelTypeInfo>::adopt(new KRWPListLabelTypeInfo);
    info->m_labelType = m_labelType;
    info->m_bulletImage = m_bulletImage;
    info->m_textLabel = m_textLabel;
    return info;
}

QString KRWPListLabelTypeInfo::description() const
{
    return formatted("KRWPListLabelTypeInfo: %p type=%d image=%p label=%p", static_cast<const void*>(this),
                     int(m_labelType), static_cast<const void*>(m_bulletImage.get()),
                     static_cast<const void*>(m_textLabel.get()));
}

void KRWPListLabelTypeInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    if (m_labelType < None || m_labelType > Text) {
        KRU_FAIL("Label type %d has no name", int(m_labelType));
        return;
    }
    SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "type", kKRWPListLabelTypeNames[m_labelType]);
    if (m_labelType == Image) {
        KRRImageBinary* image = bulletImage();
        if (!image)
            KRULog(1, "-[KRWPListLabelTypeInfo encodeWithXMLArchiver::] Missing image in label type");
        else
            archiver.encodeObjectAsChildOf(image, node, KeyrackNamespace);
    } else if (m_labelType == Text) {
        if (KRWPTextLabelFormat* label = textLabel())
            archiver.encodeObjectAsChildOf(label, node, KeyrackNamespace);
        else
            KRULog(1, "-[KRWPListLabelTypeInfo encodeWithXMLArchiver::] Missing text label in label type");
    }
}

Ref<Object> KRWPListLabelTypeInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    m_bulletImage = nullptr;
    m_textLabel = nullptr;
    const int type = IndexOfNSAttributeValue(3, kKRWPListLabelTypeNames, node, nullptr, "type");
    if (type < 0) {
        KRULog(1, "-[KRWPListLabelTypeInfo initWithXMLUnarchiver::] invalid label type");
        m_labelType = None;
        return Ref<Object>::retain(this);
    }
    m_labelType = type;
    if (m_labelType == None)
        return Ref<Object>::retain(this);
    Ref<Object> child = KRWPFirstChildObject(unarchiver, node);
    if (m_labelType == Image) {
        if (!child)
            KRULog(1, "-[KRWPListLabelTypeInfo initWithXMLUnarchiver::] failed to create bullet image");
        else if (!dynamic_cast<KRRImageBinary*>(child.get()))
            KRULog(1, "-[KRWPListLabelTypeInfo initWithXMLUnarchiver::] invalid bullet image");
        else
            m_bulletImage = child;
    } else {
        if (!child)
            KRULog(1, "-[KRWPListLabelTypeInfo initWithXMLUnarchiver::] failed to create text label");
        else if (!dynamic_cast<KRWPTextLabelFormat*>(child.get()))
            KRULog(1, "-[KRWPListLabelTypeInfo initWithXMLUnarchiver::] invalid text label");
        else
            m_textLabel = child;
    }
    return Ref<Object>::retain(this);
}
