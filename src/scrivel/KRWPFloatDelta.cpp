#include "KRWPFloatDelta.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"

#include "Format.h"
#include "Number.h"

#include <libxml/tree.h>

#include <QHashFunctions>

#include <clocale>
#include <cstdlib>

TV_DEFINE_CLASS(KRWPFloatDelta, Object)

Ref<KRWPFloatDelta> KRWPFloatDelta::numberWithFloat(float delta)
{
    Ref<KRWPFloatDelta> value = Ref<KRWPFloatDelta>::adopt(new KRWPFloatDelta);
    value->m_delta = delta;
    return value;
}

QString KRWPFloatDelta::description() const
{
    return formatted("%g", double(m_delta));
}

bool KRWPFloatDelta::isEqual(const Object* other) const
{
    const auto* delta = dynamic_cast<const KRWPFloatDelta*>(other);
    return delta && delta->m_delta == m_delta;
}

std::size_t KRWPFloatDelta::hash() const
{
    return qHash(m_delta == 0 ? 0.0f : m_delta);
}

void KRWPFloatDelta::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    // The archive's own form of a float number: its text and the type "f".
    const Ref<Number> number = Number::fromFloat(m_delta);
    kraxmlSetNSStringNsPropOrRaise(node, KRANamespace, "number", number->stringValue());
    kraxmlSetNSStringNsPropOrRaise(node, KRANamespace, "type", QString::fromLatin1(number->objCType()));
}

Ref<Object> KRWPFloatDelta::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    QString text;
    m_delta = 0;
    if (kraxmlGetNSStringNsProp(node, KRANamespace, "number", &text)) {
        // Documents are written in the C locale whatever the process locale is.
        static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        const QByteArray bytes = text.toLatin1();
        char* end = nullptr;
        const double value = strtod_l(bytes.constData(), &end, cLocale);
        if (end != bytes.constData())
            m_delta = float(value);
    }
    return Ref<Object>::retain(this);
}
