#include "KRWPChangeFactory.h"

#include "KRWPArchiveNames.h"
#include "KRWPChange.h"
#include "KRWPChangeDeletion.h"
#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRYSession.h"

#include "CalendarDate.h"

TV_DEFINE_CLASS(KRWPChangeFactory, Object)

Ref<Object> KRWPChangeFactory::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                     KRAVersion version)
{
    const int kind = IndexOfNSAttributeValue(20, sKRWPChangeKindNames, node, KeyrackNamespace, "kind");
    Ref<KRWPChange> change;
    if (KRWPChange::isDeletionKind(kind))
        change = KRWPChangeDeletion::create(nullptr, nullptr, kind, 0, nullptr, 0, false);
    else
        change = KRWPChange::createForReading();
    return change->initWithXMLUnarchiver(unarchiver, node, version);
}
