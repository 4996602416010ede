#include "KRAOverlayUIDNamespace.h"

#include "KRAXMLCoding.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KRAOverlayUIDNamespace, KRAUIDNamespace)

Ref<KRAOverlayUIDNamespace> KRAOverlayUIDNamespace::namespaceOverlayingNamespace(KRAUIDNamespace& overlaid)
{
    return Ref<KRAOverlayUIDNamespace>::adopt(new KRAOverlayUIDNamespace(Ref<KRAUIDNamespace>::retain(&overlaid)));
}

KRAOverlayUIDNamespace::KRAOverlayUIDNamespace(Ref<KRAUIDNamespace> overlaid) : m_overlaid(std::move(overlaid)) {}

KRAOverlayUIDNamespace::KRAOverlayUIDNamespace(std::shared_ptr<Tables> shared, Ref<KRAUIDNamespace> overlaid)
    : KRAUIDNamespace(std::move(shared)), m_overlaid(std::move(overlaid))
{
}

bool KRAOverlayUIDNamespace::p_readUID(KRAUID** uid, Object** object, const char* name)
{
    if (ownReadUID(uid, object, name))
        return true;
    return m_overlaid && m_overlaid->p_readUID(uid, object, name);
}

KRAUID* KRAOverlayUIDNamespace::p_readUIDForName(const char* name)
{
    KRAUID* uid = nullptr;
    return p_readUID(&uid, nullptr, name) ? uid : nullptr;
}

KRAUID* KRAOverlayUIDNamespace::uidForName(const char* name)
{
    if (KRAUID* uid = p_readUIDForName(name))
        return uid;
    return ownUidForName(name);
}

bool KRAOverlayUIDNamespace::getUID(KRAUID** uid, Object** object, const char* name)
{
    if (p_readUID(uid, object, name))
        return true;
    return KRAUIDNamespace::getUID(uid, object, name);
}

Object* KRAOverlayUIDNamespace::objectForName(const char* name)
{
    Object* object = nullptr;
    if (ownReadUID(nullptr, &object, name) && object)
        return object;
    return m_overlaid ? m_overlaid->objectForName(name) : nullptr;
}

Object* KRAOverlayUIDNamespace::objectForUID(const KRAUID* uid)
{
    if (!uid)
        return nullptr;
    if (Object* object = objectForName(uid->name))
        return object;
    return m_overlaid ? m_overlaid->objectForUID(uid) : nullptr;
}

KRAUID* KRAOverlayUIDNamespace::uidForObject(const Object* object)
{
    if (KRAUID* uid = object ? ownUidForObject(object) : nullptr)
        return uid;
    return m_overlaid && object ? m_overlaid->uidForObject(object) : nullptr;
}

void KRAOverlayUIDNamespace::registerName(const char* name, Object* object, bool canonicalized)
{
    Object* existing = objectForName(name);
    KRU_ASSERT(!existing || existing == object,
               "attempted to register an object to a name already registered to a different object");
    ownRegisterName(name, object, canonicalized);
}

void KRAOverlayUIDNamespace::unregisterName(const char* name, Object* object)
{
    if (!ownHasObjectForName(name)) {
        KRU_FAIL("attempted to unregister an name/object that is not registered to this namespace");
        return;
    }
    KRAUIDNamespace::unregisterName(name, object);
}

KRAUID* KRAOverlayUIDNamespace::generateUniqueIDFromBaseName(const char* base)
{
    if (!base)
        return nullptr;
    std::uint32_t n = p_hashedBaseNumberFromBaseName(base);
    for (;;) {
        if (m_overlaid)
            n = m_overlaid->p_baseNumberFromBaseName(base, n);
        if (KRAUID* uid = p_generateUniqueIDFromBaseName(base, n))
            return uid;
        ++n;
    }
}

KRAUID* KRAOverlayUIDNamespace::retrieveOrCreateUIDForObject(Object* object)
{
    if (!object)
        return nullptr;
    if (KRAUID* uid = uidForObject(object))
        return uid;
    KRAUID* uid = generateUniqueIDFromBase(kraClassForCoder(*object).name());
    if (uid)
        ownRegisterName(uid->name, object, false);
    return uid;
}
