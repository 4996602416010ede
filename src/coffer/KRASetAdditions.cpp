#include "KRASetAdditions.h"

#include "KRAValueCodingSupport.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "MutableSet.h"

#include <libxml/tree.h>

namespace {

void encodeSet(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    auto& set = static_cast<Set&>(self);
    for (Object* member : set) {
        KRU_CASSERT(kraxmlConformsToCoding(member), "Trying to encode set %p, but %p doesn't conform to KRAXMLCoding",
                    static_cast<const void*>(&set), static_cast<const void*>(member));
        archiver.encodeObjectAsChildOf(member, node, nullptr);
    }
}

Ref<Object> initSet(Object& self, KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    Ref<MutableSet> members = MutableSet::make();
    try {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            // A member that cannot be read is refused by the set, and so fails the whole set.
            members->addObject(unarchiver.createObjectFromNode(child));
        }
    } catch (const Exception& exception) {
        KRULog(1, "Got exception %@ trying to initialize set from node %p, returning nil.", exception.reason(),
               static_cast<const void*>(node));
        return nullptr;
    }
    if (objectCast<MutableSet>(&self))
        return members;
    return members->copy();
}

} // namespace

void kraRegisterSetCoding()
{
    kra_values::registerCoding(Set::staticClass(), encodeSet, initSet, [] { return Ref<Object>(Set::make()); });
    kra_values::registerCoding(MutableSet::staticClass(), encodeSet, initSet,
                               [] { return Ref<Object>(MutableSet::make()); });
}
