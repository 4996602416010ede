#pragma once

#include "KRAUIDNamespace.h"

/// A namespace whose own tables take every new registration while lookups also reach an overlaid
/// namespace, which never changes through the overlay. New identifiers are free in both.
class KRAOverlayUIDNamespace : public KRAUIDNamespace {
    TV_OBJECT(KRAOverlayUIDNamespace)
public:
    static Ref<KRAOverlayUIDNamespace> namespaceOverlayingNamespace(KRAUIDNamespace& overlaid);

    KRAUIDNamespace* overlaidNamespace() const { return m_overlaid.get(); }

    KRAUID* uidForName(const char* name) override;
    bool getUID(KRAUID** uid, Object** object, const char* name) override;
    bool p_readUID(KRAUID** uid, Object** object, const char* name) override;
    KRAUID* p_readUIDForName(const char* name) override;
    Object* objectForName(const char* name) override;
    Object* objectForUID(const KRAUID* uid) override;
    KRAUID* uidForObject(const Object* object) override;
    void registerName(const char* name, Object* object, bool canonicalized) override;
    void unregisterName(const char* name, Object* object) override;
    KRAUID* generateUniqueIDFromBaseName(const char* base) override;
    KRAUID* retrieveOrCreateUIDForObject(Object* object) override;

protected:
    explicit KRAOverlayUIDNamespace(Ref<KRAUIDNamespace> overlaid);
    /// An overlay over the tables of another overlay (the archiver's wrapper).
    KRAOverlayUIDNamespace(std::shared_ptr<Tables> shared, Ref<KRAUIDNamespace> overlaid);

private:
    Ref<KRAUIDNamespace> m_overlaid;
protected:
    ~KRAOverlayUIDNamespace() override = default;
};
