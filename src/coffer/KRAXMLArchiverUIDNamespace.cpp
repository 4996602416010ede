#include "KRAXMLArchiverUIDNamespace.h"

#include "KRAXMLArchiver.h"

TV_DEFINE_CLASS(KRAXMLArchiverUIDNamespace, KRAUIDNamespace)

Ref<KRAXMLArchiverUIDNamespace> KRAXMLArchiverUIDNamespace::make(KRAUIDNamespace& wrapped, KRAXMLArchiver& archiver)
{
    return Ref<KRAXMLArchiverUIDNamespace>::adopt(new KRAXMLArchiverUIDNamespace(wrapped, archiver));
}

KRAXMLArchiverUIDNamespace::KRAXMLArchiverUIDNamespace(KRAUIDNamespace& wrapped, KRAXMLArchiver& archiver)
    : KRAUIDNamespace(wrapped.namespaceDS()), m_archiver(&archiver)
{
}

KRAUID* KRAXMLArchiverUIDNamespace::uidForObject(const Object* object)
{
    Object* encoder = m_archiver->encoderForObject(object);
    return KRAUIDNamespace::uidForObject(encoder ? encoder : object);
}
