#include "KRAArrayAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"
#include "Number.h"
#include "String.h"

#include <libxml/tree.h>

const QString kKRANoteBadArrayComponentsInMetadataRatherThanFailing =
    QStringLiteral("KRANoteBadArrayComponentsInMetadataRatherThanFailing");
const QString kKRAArrayErrorNodeIDs = QStringLiteral("KRAArrayErrorNodeIDs");

namespace {

void encodeArray(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    auto& array = static_cast<Array&>(self);
    for (const Ref<Object>& member : array) {
        KRU_CASSERT(kraxmlConformsToCoding(member.get()), "Trying to encode array %p, but %@ doesn't conform to KRAXMLCoding",
                    static_cast<const void*>(&array), member->className());
        archiver.encodeObjectAsChildOf(member.get(), node, nullptr);
    }
}

Ref<Object> initArray(Object& self, KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    std::vector<Ref<Object>> members;
    const bool tolerant = unarchiver.boolValueOfMetadataForKey(kKRANoteBadArrayComponentsInMetadataRatherThanFailing);
    Ref<MutableArray> failedIdentifiers;
    if (tolerant) {
        failedIdentifiers = MutableArray::make();
        unarchiver.setMetadata(failedIdentifiers, kKRAArrayErrorNodeIDs);
    }
    auto noteFailure = [&](xmlNodePtr child) {
        const QByteArray identifier = kra_values::identifierOf(child);
        if (!identifier.isNull())
            failedIdentifiers->addObject(str(QString::fromUtf8(identifier)));
    };
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        try {
            Ref<Object> member = unarchiver.createObjectFromNode(child);
            if (member) {
                members.push_back(std::move(member));
                continue;
            }
            if (tolerant) {
                noteFailure(child);
                continue;
            }
            raiseException(ExceptionName::Generic,
                           formatted("Initializing array on array node %s, got nil object back from node %s",
                                     kra_values::attribute(node, KRANamespace, KRAIDAttribute).constData(),
                                     kra_values::identifierOf(child).constData()));
        } catch (const Exception& exception) {
            if (tolerant) {
                noteFailure(child);
                continue;
            }
            KRULog(1, "Got exception %@ trying to initialize array from %p, returning nil.", exception.reason(),
                   static_cast<const void*>(node));
            return nullptr;
        }
    }
    if (objectCast<MutableArray>(&self))
        return MutableArray::make(std::move(members));
    return Array::make(std::move(members));
}

} // namespace

void kraRegisterArrayCoding()
{
    kra_values::registerCoding(Array::staticClass(), encodeArray, initArray, [] { return Ref<Object>(Array::make()); });
    kra_values::registerCoding(MutableArray::staticClass(), encodeArray, initArray,
                               [] { return Ref<Object>(MutableArray::make()); });
}
