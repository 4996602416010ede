#include "KRAUIDManager.h"

#include "KRAUIDNamespace.h"

bool KRAUIDManager::getUID(KRAUID** uid, Object** object, KRAUIDNamespace& ns, const char* name)
{
    return ns.getUID(uid, object, name);
}

void KRAUIDManager::registerUID(KRAUID* uid, Object* object, bool canonicalized)
{
    if (uid && uid->uidNamespace)
        uid->uidNamespace->registerName(uid->name, object, canonicalized);
}

void KRAUIDManager::unregisterUID(KRAUID* uid, Object* object)
{
    if (uid && uid->uidNamespace)
        uid->uidNamespace->unregisterName(uid->name, object);
}

Object* KRAUIDManager::objectForUID(const KRAUID* uid)
{
    return uid && uid->uidNamespace ? uid->uidNamespace->objectForName(uid->name) : nullptr;
}

Object* KRAUIDManager::objectForNamespace(KRAUIDNamespace& ns, const char* name)
{
    return ns.objectForName(name);
}

Object* KRAUIDManager::objectForNamespace(KRAUIDNamespace& ns, const QString& name)
{
    return ns.objectForName(kraUtf8Prefix(name, 63).constData());
}

KRAUID* KRAUIDManager::uidInNamespace(KRAUIDNamespace& ns, const char* name)
{
    return ns.uidForName(name);
}

KRAUID* KRAUIDManager::uidInNamespace(KRAUIDNamespace& ns, const QString& name)
{
    return ns.uidForName(kraUtf8Prefix(name, 63).constData());
}

KRAUID* KRAUIDManager::uidForObject(const Object* object, KRAUIDNamespace& ns)
{
    return ns.uidForObject(object);
}

const char* KRAUIDManager::uidNameForObject(const Object* object, KRAUIDNamespace& ns)
{
    KRAUID* uid = ns.uidForObject(object);
    return uid ? uid->name : nullptr;
}

KRAUID* KRAUIDManager::createUIDForObject(Object* object, KRAUIDNamespace& ns, const QString& base)
{
    KRAUID* uid = ns.generateUniqueIDFromBase(base);
    if (uid)
        ns.registerName(uid->name, object, false);
    return uid;
}
