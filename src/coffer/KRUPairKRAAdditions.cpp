#include "KRUPairKRAAdditions.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRULog.h"
#include "KRUPair.h"

namespace {

void encodeMember(KRAXMLArchiver& archiver, Object* member, xmlNodePtr node, const char* name)
{
    if (!member)
        return;
    xmlNodePtr child = archiver.encodeObjectAsChildOf(member, node, name, KeyrackNamespace);
    kraxmlSetKRClassOnNodeOrRaise(child, member);
}

void encodePair(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    auto& pair = static_cast<KRUPair&>(self);
    encodeMember(archiver, pair.first().get(), node, "first");
    encodeMember(archiver, pair.second().get(), node, "second");
}

/// The member of the child, or null; `ok` false when the child is there but gives nothing, which
/// must not pass for a nil member.
Ref<Object> readMember(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, const char* name, bool* ok)
{
    *ok = true;
    xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, name);
    // The null object is written with an empty kra:krclass, which stands for nothing.
    if (!child || kraxmlOkToSkipNode(child))
        return nullptr;
    Ref<Object> member = unarchiver.createObjectOfClass(nullptr, child);
    if (!member) {
        KRULog(1, "Could not unarchive the %s object of a pair.", name);
        *ok = false;
    }
    return member;
}

Ref<Object> initPair(Object&, KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    bool ok = true;
    Ref<Object> first = readMember(unarchiver, node, "first", &ok);
    if (!ok)
        return nullptr;
    Ref<Object> second = readMember(unarchiver, node, "second", &ok);
    if (!ok)
        return nullptr;
    return KRUPair::make(first, second);
}

} // namespace

void kraRegisterPairCoding()
{
    kra_values::registerCoding(KRUPair::staticClass(), encodePair, initPair, [] { return Ref<Object>(KRUPair::make()); });
}
