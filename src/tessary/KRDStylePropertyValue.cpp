#include "KRDStylePropertyValue.h"

#include "KRSStyle.h"

TV_DEFINE_CLASS(KRDStylePropertyValue, Object)

KRDStylePropertyValue::KRDStylePropertyValue(KRSStyle* style, const QString& property)
    : m_style(Ref<KRSStyle>::retain(style)), m_property(property)
{
    if (m_style)
        m_value = m_style->overrideValueForProperty(property);
}

KRDStylePropertyValue::~KRDStylePropertyValue() = default;

Ref<KRDStylePropertyValue> KRDStylePropertyValue::create(KRSStyle* style, const QString& property)
{
    return Ref<KRDStylePropertyValue>::adopt(new KRDStylePropertyValue(style, property));
}

void KRDStylePropertyValue::restoreValue()
{
    if (!m_style)
        return;
    if (m_value)
        m_style->setValue(m_value, m_property);
    else
        m_style->removeValueForProperty(m_property);
}
