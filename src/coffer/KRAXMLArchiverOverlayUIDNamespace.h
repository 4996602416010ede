#pragma once

#include "KRAOverlayUIDNamespace.h"

class KRAXMLArchiver;

/// The overlay form of KRAXMLArchiverUIDNamespace.
class KRAXMLArchiverOverlayUIDNamespace : public KRAOverlayUIDNamespace {
    TV_OBJECT(KRAXMLArchiverOverlayUIDNamespace)
public:
    static Ref<KRAXMLArchiverOverlayUIDNamespace> make(KRAOverlayUIDNamespace& wrapped, KRAXMLArchiver& archiver);

    KRAUID* uidForObject(const Object* object) override;

private:
    KRAXMLArchiverOverlayUIDNamespace(KRAOverlayUIDNamespace& wrapped, KRAXMLArchiver& archiver);
    KRAXMLArchiver* m_archiver; // not retained: the view lives for one lookup
protected:
    ~KRAXMLArchiverOverlayUIDNamespace() override = default;
};
