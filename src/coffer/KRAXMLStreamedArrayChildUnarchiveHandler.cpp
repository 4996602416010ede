#include "KRAXMLStreamedArrayChildUnarchiveHandler.h"

#include "KRAXMLUnarchiver.h"

#include "Exception.h"
#include "MutableArray.h"

#include <libxml/tree.h>

TV_DEFINE_CLASS(KRAXMLStreamedArrayChildUnarchiveHandler, Object)

KRAXMLStreamedArrayChildUnarchiveHandler::KRAXMLStreamedArrayChildUnarchiveHandler(Ref<MutableArray> array)
    : mArray(std::move(array))
{
}

KRAXMLStreamedArrayChildUnarchiveHandler::~KRAXMLStreamedArrayChildUnarchiveHandler() = default;

Ref<KRAXMLStreamedArrayChildUnarchiveHandler> KRAXMLStreamedArrayChildUnarchiveHandler::create(Ref<MutableArray> array)
{
    return Ref<KRAXMLStreamedArrayChildUnarchiveHandler>::adopt(
        new KRAXMLStreamedArrayChildUnarchiveHandler(std::move(array)));
}

void KRAXMLStreamedArrayChildUnarchiveHandler::handleNode(xmlNodePtr node, KRAXMLUnarchiver& unarchiver, KRAVersion)
{
    if (!node || node->type != XML_ELEMENT_NODE || !mArray)
        return;
    Ref<Object> object = unarchiver.createObjectFromNode(node);
    if (!object)
        raiseException(ExceptionName::Generic, QStringLiteral("Could not unarchive child of streamed array"));
    mArray->addObject(std::move(object));
}
