#include "KRANumberAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"

#include "KRULog.h"

#include "Exception.h"
#include "Format.h"
#include "Number.h"

#include <libxml/tree.h>

#include <cstdlib>

namespace {

void encodeNumber(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    auto& number = static_cast<Number&>(self);
    kraxmlSetNSStringNsPropOrRaise(node, KRANamespace, "number", number.stringValue());
    if (!xmlSetNsProp(node, KRANamespace, BAD_CAST "type", BAD_CAST number.objCType()))
        raiseException(ExceptionName::Generic, formatted("Could not set type prop encoding %@ on node %p",
                                                         Ref<Object>::retain(&number), static_cast<const void*>(node)));
}

Ref<Object> initNumber(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    const QByteArray type = kra_values::attribute(node, KRANamespace, "type");
    const QByteArray text = kra_values::attribute(node, KRANamespace, "number");
    if (type.isNull() || text.isNull()) {
        KRULog(1, "got somewhere impossible while initializing number from node %p", static_cast<const void*>(node));
        return nullptr;
    }
    const char* digits = text.constData();
    switch (type.isEmpty() ? '\0' : type.at(0)) {
    case 'c':
        return Number::fromBool(std::uint16_t(std::atoi(digits)) != 0);
    case 'd': {
        Ref<DecimalNumber> decimal = DecimalNumber::fromString(QString::fromUtf8(text));
        if (!decimal) {
            KRULog(1, "failed to initialize NSDecimalNumber from node %p (\"%s\")", static_cast<const void*>(node),
                   digits);
            return nullptr;
        }
        return decimal;
    }
    case 'i':
        return Number::fromInt(std::atoi(digits));
    case 'q':
        return Number::fromLongLong(std::atoll(digits));
    case 'Q':
        // Unsigned 64-bit numbers (document versions among them) keep their type and every digit.
        return Number::fromUnsignedLongLong(std::strtoull(digits, nullptr, 10));
    case 'f':
        return Number::fromFloat(float(kra_values::cStrtod(digits, nullptr)));
    default:
        return Number::fromDouble(kra_values::cStrtod(digits, nullptr));
    }
}

} // namespace

void kraRegisterNumberCoding()
{
    kra_values::registerCoding(Number::staticClass(), encodeNumber, initNumber,
                               [] { return Ref<Object>(Number::fromInt(0)); });
}
