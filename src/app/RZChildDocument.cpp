#include "RZChildDocument.h"

#include "KRArchivingUtils.h"

TV_DEFINE_CLASS(RZChildDocument, Object)

Ref<RZChildDocument> RZChildDocument::create()
{
    return Ref<RZChildDocument>::adopt(new RZChildDocument);
}

void RZChildDocument::registerElementName()
{
    static const bool registered = [] {
        staticClass().setFactory([] { return Ref<Object>(create()); });
        kraxmlRegisterClassNamePair(staticClass(), "child-document");
        return true;
    }();
    Q_UNUSED(registered);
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
