#include "KRWPListLabelGeometry.h"

#include "KRWPListLevelProperties.h"
#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Format.h"
#include "Number.h"

#include <QHashFunctions>

#include <cmath>

TV_DEFINE_CLASS(KRWPListLabelGeometry, Object)

const char* const kKRWPListLabelAlignmentNames[3] = {"left", "center", "right"};
const char* const kKRWPListLabelTypeNames[3] = {"none", "image", "text"};

Ref<KRWPListLabelGeometry> KRWPListLabelGeometry::make(float scale, bool scaleWithText, float baselineOffset,
                                                       std::int32_t alignment)
{
    Ref<KRWPListLabelGeometry> geometry = Ref<KRWPListLabelGeometry>::adopt(new KRWPListLabelGeometry);
    geometry->m_scale = scale;
    geometry->m_scaleWithText = scaleWithText;
    geometry->m_baselineOffset = baselineOffset;
    geometry->m_labelAlignment = alignment;
    return geometry;
}

const QStringList& KRWPListLabelGeometry::properties()
{
    static const QStringList keys{KRWPLLScaleProperty(), KRWPLLBaselineOffsetProperty(), KRWPLLScaleWithTextProperty(),
                                  KRWPLLLabelAlignmentProperty()};
    return keys;
}

Ref<Object> KRWPListLabelGeometry::valueForProperty(const QString& key) const
{
    if (key == KRWPLLScaleProperty())
        return Number::fromFloat(m_scale);
    if (key == KRWPLLBaselineOffsetProperty())
        return Number::fromFloat(m_baselineOffset);
    if (key == KRWPLLScaleWithTextProperty())
        return Number::fromBool(m_scaleWithText);
    if (key == KRWPLLLabelAlignmentProperty())
        return Number::fromInt(m_labelAlignment);
    KRULog(10, "Unknown property for ListLabelGeometry: %@", key);
    return nullptr;
}

void KRWPListLabelGeometry::setValueForProperty(const Object* value, const QString& key)
{
    const auto* number = dynamic_cast<const Number*>(value);
    if (!properties().contains(key)) {
        KRULog(10, "Setting unknown property on ListLabelGeometry: %@", key);
        return;
    }
    if (!number)
        return;
    if (key == KRWPLLScaleProperty())
        m_scale = number->floatValue();
    else if (key == KRWPLLBaselineOffsetProperty())
        m_baselineOffset = number->floatValue();
    else if (key == KRWPLLScaleWithTextProperty())
        m_scaleWithText = number->boolValue();
    else
        m_labelAlignment = number->intValue();
}

bool KRWPListLabelGeometry::isEqual(const Object* other) const
{
    const auto* geometry = dynamic_cast<const KRWPListLabelGeometry*>(other);
    return geometry && &geometry->objectClass() == &objectClass() && geometry->m_labelAlignment == m_labelAlignment
        && geometry->m_scaleWithText == m_scaleWithText && std::fabs(geometry->m_scale - m_scale) < 0.0001f
        && std::fabs(geometry->m_baselineOffset - m_baselineOffset) < 0.0001f;
}

std::size_t KRWPListLabelGeometry::hash() const
{
    // Scale and offset are equal within a tolerance and stay out of the hash.
    return std::size_t(m_labelAlignment) ^ (std::size_t(m_scaleWithText) << 3);
}

Ref<Object> KRWPListLabelGeometry::copy() const
{
    return make(m_scale, m_scaleWithText, m_baselineOffset, m_labelAlignment);
}

QString KRWPListLabelGeometry::description() const
{
    return formatted("KRWPListLabelGeometry: %p scale=%g offset=%g scaleWithText=%d align=%d",
                     static_cast<const void*>(this), double(m_scale), double(m_baselineOffset), int(m_scaleWithText),
                     int(m_labelAlignment));
}

void KRWPListLabelGeometry::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    if (m_labelAlignment >= 0 && m_labelAlignment < 3)
        SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "align", kKRWPListLabelAlignmentNames[m_labelAlignment]);
    else
        KRU_FAIL("Label alignment %d has no name", int(m_labelAlignment));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "scale", double(m_scale));
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "offset", double(m_baselineOffset));
    if (m_scaleWithText)
        SetBoolValueOfNSAttributeOrRaise(node, KeyrackNamespace, "scale-with-text", true);
}

Ref<Object> KRWPListLabelGeometry::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    m_labelAlignment = std::max(0, IndexOfNSAttributeValue(3, kKRWPListLabelAlignmentNames, node, nullptr, "align"));
    m_scale = float(FloatValueOfAttribute(node, nullptr, "scale", 1.0));
    m_baselineOffset = float(FloatValueOfAttribute(node, nullptr, "offset", 0));
    m_scaleWithText = BoolValueOfAttribute(node, nullptr, "scale-with-text", false);
    return Ref<Object>::retain(this);
}
