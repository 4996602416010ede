#include "KRADateAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"
#include "NSDateStandIn.h"

#include "KRUAssert.h"
#include "KRUCalendarDateAdditions.h"

#include "CalendarDate.h"
#include "Exception.h"
#include "Format.h"

void encodeWithAttributeName(const Date& date, const char* name, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    Ref<CalendarDate> calendarDate = iso8601DateWithDate(date);
    if (!calendarDate || !kraxmlSetNSStringNsProp(node, KeyrackNamespace, name, calendarDate->description()))
        raiseException(ExceptionName::Generic,
                       formatted("Failed to archive date %@", Ref<Object>::retain(const_cast<Date*>(&date))));
}

void encodeReferenceTimeWithAttributeName(const Date& date, const char* name, KRAXMLArchiver&, xmlNodePtr node,
                                          KRAVersion)
{
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, name, date.timeIntervalSinceReferenceDate());
}

Ref<CalendarDate> calendarDateWithXMLUnarchiverAttributesOfNode(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    double seconds = 0;
    if (kraxmlGetDoubleNsProp(node, KeyrackNamespace, "time-ref", &seconds))
        return iso8601DateWithTimeIntervalSinceReferenceDate(seconds);
    QString text;
    if (kraxmlGetNSStringNsProp(node, KeyrackNamespace, "date", &text))
        return iso8601DateWithString(text);
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "date")) {
        const QByteArray value = kra_values::attribute(child, nullptr, "val");
        if (!value.isNull())
            return iso8601DateWithString(QString::fromUtf8(value));
    }
    return nullptr;
}

namespace {

void encodeDate(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    encodeWithAttributeName(static_cast<Date&>(self), "val", archiver, node, version);
}

Ref<Object> initDate(Object&, KRAXMLUnarchiver&, xmlNodePtr, KRAVersion)
{
    KRU_CASSERT(false, "NSDate should never be unarchived directly.");
    return nullptr;
}

} // namespace

void kraRegisterDateCoding()
{
    kra_values::registerCoding(Date::staticClass(), encodeDate, initDate);
    NSDateStandIn::staticClass().setFactory([] { return Ref<Object>(NSDateStandIn::make()); });
}
