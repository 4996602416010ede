#include "KRAXMLArchiverOverlayUIDNamespace.h"

#include "KRAXMLArchiver.h"

TV_DEFINE_CLASS(KRAXMLArchiverOverlayUIDNamespace, KRAOverlayUIDNamespace)

Ref<KRAXMLArchiverOverlayUIDNamespace> KRAXMLArchiverOverlayUIDNamespace::make(KRAOverlayUIDNamespace& wrapped,
                                                                               KRAXMLArchiver& archiver)
{
    return Ref<KRAXMLArchiverOverlayUIDNamespace>::adopt(new KRAXMLArchiverOverlayUIDNamespace(wrapped, archiver));
}

KRAXMLArchiverOverlayUIDNamespace::KRAXMLArchiverOverlayUIDNamespace(KRAOverlayUIDNamespace& wrapped,
                                                                     KRAXMLArchiver& archiver)
    : KRAOverlayUIDNamespace(wrapped.namespaceDS(), Ref<KRAUIDNamespace>::retain(wrapped.overlaidNamespace())),
      m_archiver(&archiver)
{
}

KRAUID* KRAXMLArchiverOverlayUIDNamespace::uidForObject(const Object* object)
{
    Object* encoder = m_archiver->encoderForObject(object);
    return KRAOverlayUIDNamespace::uidForObject(encoder ? encoder : object);
}
