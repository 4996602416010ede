#include "KRWPColumnUnarchTemp.h"

#include "KRWPlibxmlUtils.h"

KRWPColumnUnarchTemp::KRWPColumnUnarchTemp(xmlNodePtr element)
    : m_index(IntValueOfAttribute(element, nullptr, "index", 0))
    , m_width(FloatValueOfAttribute(element, nullptr, "width", 1.0))
    , m_space(FloatValueOfAttribute(element, nullptr, "spacing", 0))
{
}
