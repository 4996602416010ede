#pragma once

#include "KRAUIDNamespace.h"

class KRAXMLArchiver;

/// A short-lived view of an archiver's namespace that answers, for an object written through an
/// encoder, the encoder's identifier, so that references to the object point at the encoder's
/// element.
class KRAXMLArchiverUIDNamespace : public KRAUIDNamespace {
    TV_OBJECT(KRAXMLArchiverUIDNamespace)
public:
    static Ref<KRAXMLArchiverUIDNamespace> make(KRAUIDNamespace& wrapped, KRAXMLArchiver& archiver);

    KRAUID* uidForObject(const Object* object) override;

private:
    KRAXMLArchiverUIDNamespace(KRAUIDNamespace& wrapped, KRAXMLArchiver& archiver);
    KRAXMLArchiver* m_archiver; // not retained: the view lives for one lookup
protected:
    ~KRAXMLArchiverUIDNamespace() override = default;
};
