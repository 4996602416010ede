#include "RZChildDocument.h"

TV_DEFINE_CLASS(RZChildDocument, Object)

namespace rzchilddocument {

const bool childDocumentFactoryInstalled = [] {
    RZChildDocument::staticClass().setFactory([] { return Ref<Object>(RZChildDocument::create()); });
    return true;
}();

} // namespace rzchilddocument

using namespace rzchilddocument;

Ref<RZChildDocument> RZChildDocument::create()
{
    return Ref<RZChildDocument>::adopt(new RZChildDocument);
}

void RZChildDocument::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(archiver);
    Q_UNUSED(node);
    Q_UNUSED(version);
}

Ref<Object> RZChildDocument::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(unarchiver);
    Q_UNUSED(node);
    Q_UNUSED(version);
    return Ref<Object>::retain(this);
}
