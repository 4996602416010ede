#include "KRAXMLTreeBuildingChildEncodeHandler.h"

TV_DEFINE_CLASS(KRAXMLTreeBuildingChildEncodeHandler, Object)

Ref<KRAXMLTreeBuildingChildEncodeHandler> KRAXMLTreeBuildingChildEncodeHandler::create()
{
    return Ref<KRAXMLTreeBuildingChildEncodeHandler>::adopt(new KRAXMLTreeBuildingChildEncodeHandler);
}
