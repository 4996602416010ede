#include "NSDateStandIn.h"

#include "KRAValueCodingSupport.h"

#include "KRUAssert.h"
#include "KRUCalendarDateAdditions.h"

TV_DEFINE_CLASS(NSDateStandIn, Object)

Ref<NSDateStandIn> NSDateStandIn::make()
{
    return Ref<NSDateStandIn>::adopt(new NSDateStandIn);
}

void NSDateStandIn::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr, KRAVersion)
{
    KRU_ASSERT(false, "NSDateStandIn should never be archived.");
}

Ref<Object> NSDateStandIn::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    return initWithAttributeNamed("val", unarchiver, node, version);
}

Ref<Object> NSDateStandIn::initWithAttributeNamed(const char* name, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    const QByteArray text = kra_values::attribute(node, nullptr, name);
    if (text.isNull())
        return nullptr;
    return iso8601DateWithString(QString::fromUtf8(text));
}
