#include "KRWPListLevel.h"

#include "KRWPCharacterStyle.h"
#include "KRWPListLabelGeometry.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPlibxmlUtils.h"

#include "KRRImageBinary.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "KRULog.h"

#include "Array.h"
#include "Dictionary.h"
#include "Format.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <libxml/tree.h>

#include <cmath>

TV_DEFINE_CLASS(KRWPListLevel, Object)

namespace {

bool listLevelFloatsClose(float a, float b)
{
    return std::fabs(a - b) < 0.0001f;
}

} // namespace

Ref<KRWPListLevel> KRWPListLevel::makeWithTextPosition(float textPosition)
{
    Ref<KRWPListLevel> level = Ref<KRWPListLevel>::adopt(new KRWPListLevel);
    level->m_textPosition = textPosition;
    return level;
}

Ref<KRWPListLevel> KRWPListLevel::makeWithImage(KRRImageBinary* image, float labelPosition,
                                                std::int32_t labelAlignment, float textPosition, float scale,
                                                float baselineOffset, bool scaleWithText)
{
    Ref<KRWPListLevel> level = makeWithTextPosition(textPosition);
    level->m_labelType = Image;
    level->m_bulletImage = Ref<KRRImageBinary>::retain(image);
    level->m_labelPosition = labelPosition;
    level->m_labelAlignment = labelAlignment;
    level->m_scale = scale;
    level->m_baselineOffset = baselineOffset;
    level->m_scaleWithText = scaleWithText;
    return level;
}

Ref<KRWPListLevel> KRWPListLevel::makeWithTextLabel(KRWPTextLabelFormat* textLabel, float labelPosition,
                                                    std::int32_t labelAlignment, float textPosition, float scale,
                                                    float baselineOffset, bool scaleWithText)
{
    Ref<KRWPListLevel> level =
        makeWithImage(nullptr, labelPosition, labelAlignment, textPosition, scale, baselineOffset, scaleWithText);
    level->m_labelType = Text;
    level->m_textLabel = Ref<KRWPTextLabelFormat>::retain(textLabel);
    return level;
}

Ref<KRWPListLabelGeometry> KRWPListLevel::labelGeometry() const
{
    return KRWPListLabelGeometry::make(m_scale, m_scaleWithText, m_baselineOffset, m_labelAlignment);
}

Ref<KRWPListLabelTypeInfo> KRWPListLevel::labelTypeInfo() const
{
    return KRWPListLabelTypeInfo::make(m_labelType, m_bulletImage.get(), m_textLabel.get());
}

Ref<Object> KRWPListLevel::valueForProperty(const QString& key) const
{
    if (key == KRWPLLTextPositionProperty())
        return Number::fromFloat(m_textPosition - m_labelPosition);
    if (key == KRWPLLLabelPositionProperty())
        return Number::fromFloat(m_labelPosition);
    if (key == KRWPLLScaleProperty())
        return Number::fromFloat(m_scale);
    if (key == KRWPLLBaselineOffsetProperty())
        return Number::fromFloat(m_baselineOffset);
    if (key == KRWPLLScaleWithTextProperty())
        return Number::fromBool(m_scaleWithText);
    if (key == KRWPLLLabelAlignmentProperty())
        return Number::fromInt(m_labelAlignment);
    if (key == KRWPLLLabelTypeProperty())
        return Number::fromInt(m_labelType);
    if (key == KRWPLLBulletImageProperty())
        return m_bulletImage;
    if (key == KRWPLLTextLabelProperty())
        return m_textLabel;
    if (key == KRWPCharacterStyleProperty())
        return m_listStyle ? Ref<Object>(m_listStyle->characterStyleForLevel(m_level)) : nullptr;
    KRULog(10, "Unknown property for ListLevel: %@", key);
    return nullptr;
}

void KRWPListLevel::setValueForProperty(Object* value, const QString& key)
{
    if (isNullObject(value))
        value = nullptr;
    const auto* number = dynamic_cast<const Number*>(value);
    const float floatValue = number ? number->floatValue() : 0.0f;
    if (key == KRWPLLTextPositionProperty())
        m_textPosition = m_labelPosition + floatValue;
    else if (key == KRWPLLLabelPositionProperty())
        m_labelPosition = floatValue;
    else if (key == KRWPLLScaleProperty())
        m_scale = floatValue;
    else if (key == KRWPLLBaselineOffsetProperty())
        m_baselineOffset = floatValue;
    else if (key == KRWPLLScaleWithTextProperty())
        m_scaleWithText = number && number->boolValue();
    else if (key == KRWPLLLabelAlignmentProperty())
        m_labelAlignment = number ? number->intValue() : 0;
    else if (key == KRWPLLLabelTypeProperty())
        m_labelType = number ? number->intValue() : None;
    else if (key == KRWPLLBulletImageProperty())
        m_bulletImage = Ref<KRRImageBinary>::retain(dynamic_cast<KRRImageBinary*>(value));
    else if (key == KRWPLLTextLabelProperty())
        m_textLabel = Ref<KRWPTextLabelFormat>::retain(dynamic_cast<KRWPTextLabelFormat*>(value));
    else if (key != KRWPCharacterStyleProperty())
        KRULog(10, "Setting unknown property on ListLevel: %@", key);
}

void KRWPListLevel::setListStyleValue(Object* value, const QString& key)
{
    if (!m_listStyle) {
        KRULog(1, "setListStyleValue without a valid list style");
        return;
    }
    setValueForProperty(value, key);
    const auto* number = dynamic_cast<const Number*>(value);
    if (key == KRWPLLTextPositionProperty()) {
        m_listStyle->setEntryForLevel(Number::fromFloat(number ? number->floatValue() : 0), KRWPListTextIndentsProperty(),
                                      m_level);
    } else if (key == KRWPLLLabelPositionProperty()) {
        m_listStyle->setEntryForLevel(Number::fromFloat(number ? number->floatValue() : 0),
                                      KRWPListLabelIndentsProperty(), m_level);
    } else if (KRWPListLabelGeometry::properties().contains(key)) {
        Ref<KRWPListLabelGeometry> geometry = objectCast<KRWPListLabelGeometry>(
            m_listStyle->entryForLevel(KRWPListLabelGeometriesProperty(), m_level));
        Ref<KRWPListLabelGeometry> changed = geometry ? objectCast<KRWPListLabelGeometry>(geometry->copy()) : labelGeometry();
        changed->setValueForProperty(value, key);
        m_listStyle->setEntryForLevel(changed, KRWPListLabelGeometriesProperty(), m_level);
    } else if (KRWPListLabelTypeInfo::properties().contains(key)) {
        Ref<KRWPListLabelTypeInfo> info =
            objectCast<KRWPListLabelTypeInfo>(m_listStyle->entryForLevel(KRWPListLabelTypesProperty(), m_level));
        Ref<KRWPListLabelTypeInfo> changed = info ? objectCast<KRWPListLabelTypeInfo>(info->copy()) : labelTypeInfo();
        changed->setValueForProperty(value, key);
        m_listStyle->setEntryForLevel(changed, KRWPListLabelTypesProperty(), m_level);
    } else if (key == KRWPCharacterStyleProperty()) {
        m_listStyle->setCharacterStyleForLevel(value, m_level);
    }
}

Ref<KRWPListLevel> KRWPListLevel::listLevelWithProperty(const QString& key, Object* value) const
{
    Ref<KRWPListLevel> level = objectCast<KRWPListLevel>(copy());
    level->setValueForProperty(value, key);
    return level;
}

Ref<KRWPListLevel> KRWPListLevel::listLevelWithPropertyMap(const Dictionary& map) const
{
    Ref<KRWPListLevel> level = objectCast<KRWPListLevel>(copy());
    const Ref<Array> keys = map.allKeys();
    for (std::size_t i = 0; i < keys->count(); ++i) {
        const Object* key = keys->objectAtIndex(i).get();
        level->setValueForProperty(map.objectForKey(key).get(), key->description());
    }
    return level;
}

QString KRWPListLevel::stringForTopicNumber(std::uint32_t number) const
{
    if (m_labelType != Text || !m_textLabel)
        return QStringLiteral("");
    return KRWPLabelStringForTopicNumber(number, m_textLabel->listType(), false);
}

QString KRWPListLevel::uiStringForTopicNumber(std::uint32_t number) const
{
    if (m_labelType != Text || !m_textLabel)
        return QString();
    return KRWPLabelStringForTopicNumber(number, m_textLabel->listType(), true);
}

bool KRWPListLevel::topicNumberForString(const QString& string, long long* number) const
{
    return KRWPLabelTopicNumberForString(string, m_textLabel ? m_textLabel->listType() : 0, number);
}

bool KRWPListLevel::isEqual(const Object* other) const
{
    const auto* level = dynamic_cast<const KRWPListLevel*>(other);
    if (!level || &level->objectClass() != &objectClass() || level->m_labelAlignment != m_labelAlignment
        || level->m_labelType != m_labelType || level->m_scaleWithText != m_scaleWithText
        || !listLevelFloatsClose(level->m_textPosition, m_textPosition)
        || !listLevelFloatsClose(level->m_labelPosition, m_labelPosition)
        || !listLevelFloatsClose(level->m_scale, m_scale)
        || !listLevelFloatsClose(level->m_baselineOffset, m_baselineOffset))
        return false;
    switch (m_labelType) {
    case Image:
        return objectsEqual(m_bulletImage.get(), level->m_bulletImage.get());
    case Text:
        return m_textLabel == level->m_textLabel || (m_textLabel && m_textLabel->isEqual(level->m_textLabel.get()));
    case None:
        return true;
    default:
        KRULog(1, "illegal label type: %d", int(m_labelType));
        return true;
    }
}

Ref<Object> KRWPListLevel::copy() const
{
    Ref<KRWPListLevel> level = makeWithTextPosition(m_textPosition);
    level->m_labelPosition = m_labelPosition;
    level->m_scale = m_scale;
    level->m_baselineOffset = m_baselineOffset;
    level->m_scaleWithText = m_scaleWithText;
    level->m_labelAlignment = m_labelAlignment;
    level->m_labelType = m_labelType;
    level->m_bulletImage = m_bulletImage;
    if (m_textLabel)
        level->m_textLabel = objectCast<KRWPTextLabelFormat>(m_textLabel->copy());
    return level;
}

QString KRWPListLevel::description() const
{
    const char* alignment = m_labelAlignment >= 0 && m_labelAlignment < 3 ? kKRWPListLabelAlignmentNames[m_labelAlignment]
                                                                          : "?";
    Ref<Object> label = m_labelType == Image ? Ref<Object>(m_bulletImage) : Ref<Object>(m_textLabel);
    return formatted("KRWPListLevel: textPos=%g labelPos=%g align=%s baseline=%g scale=%g scaleWithText=%d label=(%@)",
                     double(m_textPosition), double(m_labelPosition), alignment, double(m_baselineOffset),
                     double(m_scale), int(m_scaleWithText), label);
}

void KRWPListLevel::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    if (m_labelType >= None && m_labelType <= Text)
        SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "type", kKRWPListLabelTypeNames[m_labelType]);
    if (m_labelAlignment >= 0 && m_labelAlignment < 3)
        SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "align", kKRWPListLabelAlignmentNames[m_labelAlignment]);
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "text-pos", double(m_textPosition));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "label-pos", double(m_labelPosition));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "scale", double(m_scale));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "offset", double(m_baselineOffset));
    if (m_scaleWithText)
        SetBoolValueOfNSAttributeOrRaise(node, KeyrackNamespace, "scale-with-text", true);
    if (m_labelType == Image) {
        if (!m_bulletImage)
            KRULog(1, "-[KRWPListLevel encodeWithXMLArchiver::] Missing image in list level");
        else
            archiver.encodeObjectAsChildOf(m_bulletImage.get(), node, KeyrackNamespace);
    } else if (m_labelType == Text) {
        if (m_textLabel)
            archiver.encodeObjectAsChildOf(m_textLabel.get(), node, KeyrackNamespace);
        else
            KRULog(1, "-[KRWPListLevel encodeWithXMLArchiver::] Missing text label in list level");
    }
}

Ref<Object> KRWPListLevel::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    int type = IndexOfNSAttributeValue(3, kKRWPListLabelTypeNames, node, nullptr, "type");
    if (type < 0) {
        KRULog(1, "-[KRWPListLevel initWithXMLUnarchiver::] invalid label type");
        type = None;
    }
    m_textPosition = float(FloatValueOfAttribute(node, nullptr, "text-pos", 0));
    m_labelType = type;
    m_bulletImage = nullptr;
    m_textLabel = nullptr;
    m_listStyle = nullptr;
    m_level = 0;
    if (type == None) {
        m_labelPosition = 0;
        m_scale = 1.0f;
        m_baselineOffset = 0;
        m_scaleWithText = true;
        m_labelAlignment = 0;
        return Ref<Object>::retain(this);
    }
    m_labelAlignment = std::max(0, IndexOfNSAttributeValue(3, kKRWPListLabelAlignmentNames, node, nullptr, "align"));
    m_labelPosition = float(FloatValueOfAttribute(node, nullptr, "label-pos", 0));
    m_scale = float(FloatValueOfAttribute(node, nullptr, "scale", 1.0));
    m_baselineOffset = float(FloatValueOfAttribute(node, nullptr, "offset", 0));
    m_scaleWithText = BoolValueOfAttribute(node, nullptr, "scale-with-text", false);
    Ref<Object> child = KRWPFirstChildObject(unarchiver, node);
    if (type == Image) {
        if (!child)
            KRULog(1, "-[KRWPListLevel initWithXMLUnarchiver::] failed to create bullet image");
        else if (!(m_bulletImage = objectCast<KRRImageBinary>(child)))
            KRULog(1, "-[KRWPListLevel initWithXMLUnarchiver::] invalid bullet image");
    } else {
        if (!child)
            KRULog(1, "-[KRWPListLevel initWithXMLUnarchiver::] failed to create text label");
        else if (!(m_textLabel = objectCast<KRWPTextLabelFormat>(child)))
            KRULog(1, "-[KRWPListLevel initWithXMLUnarchiver::] invalid text label");
    }
    return Ref<Object>::retain(this);
}
