#include "KRUDurationKRAAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"

#include "KRUDuration.h"
#include "KRULog.h"

#include "Exception.h"

namespace {

void encodeDuration(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    if (!kraxmlSetDoubleNsProp(node, KeyrackNamespace, "ti", static_cast<KRUDuration&>(self).timeInterval()))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't set duration time interval attribute."));
}

Ref<Object> initDuration(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    double seconds = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "ti", &seconds)) {
        KRULog(1, "Could not unarchive duration time interval.");
        return nullptr;
    }
    return KRUDuration::durationWithTimeInterval(seconds);
}

} // namespace

void kraRegisterDurationCoding()
{
    kra_values::registerCoding(KRUDuration::staticClass(), encodeDuration, initDuration,
                               [] { return Ref<Object>(KRUDuration::durationWithTimeInterval(0)); });
}
