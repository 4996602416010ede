#include "KRUUIDManager.h"

#include "KRUNoCopyDictionary.h"
#include "KRUPointerKeyDictionary.h"
#include "KRURetainedPointerKeyDictionary.h"
#include "KRUUID.h"
#include "KRUUIDNamespace.h"

#include "Exception.h"
#include "String.h"

const QString KRUUIDObjectNotRegisteredException = QStringLiteral("KRUUIDObjectNotRegisteredException");
const QString KRUUIDObjectReregisteredException = QStringLiteral("KRUUIDObjectReregisteredException");
const QString KRUUIDReusedException = QStringLiteral("KRUUIDReusedException");
const QString KRUnilUIDIsInvalidExceptionString = QStringLiteral("Cannot register a nil UID for an object");
const QString KRUnilObjectIsInvalidExceptionString = QStringLiteral("Cannot register a UID for a nil object");

namespace {

/// Identifier → object: identifiers hash by their own hash and compare by identity; both sides
/// are retained, so a registered object lives until it is unregistered.
KRUPointerKeyDictionary& objectsByUID()
{
    static KRUPointerKeyDictionary* table = KRURetainedPointerKeyDictionary::make().leak();
    return *table;
}

/// Namespace (not retained) → (string → interned identifier).
KRUPointerKeyDictionary& uidsByNamespace()
{
    static KRUPointerKeyDictionary* table = KRUPointerKeyDictionary::make().leak();
    return *table;
}

KRUNoCopyDictionary* internedUIDs(const KRUUIDNamespace* uidNamespace)
{
    return objectCast<KRUNoCopyDictionary>(uidsByNamespace().objectForKey(uidNamespace).get());
}

void checkArguments(const KRUUID* uid, const Object* object)
{
    if (!uid)
        raiseException(ExceptionName::InvalidArgument, KRUnilUIDIsInvalidExceptionString);
    if (!object)
        raiseException(ExceptionName::InvalidArgument, KRUnilObjectIsInvalidExceptionString);
}

} // namespace

Ref<KRUUID> KRUUIDManager::uidInNamespace(KRUUIDNamespace* uidNamespace, const QString& string)
{
    if (!uidNamespace || string.isNull())
        return nullptr;
    KRUNoCopyDictionary* uids = internedUIDs(uidNamespace);
    if (!uids) {
        const Ref<KRUNoCopyDictionary> made = KRUNoCopyDictionary::withCapacity(100);
        uidsByNamespace().setObject(made, Ref<Object>::retain(uidNamespace));
        uids = made.get();
    }
    if (Ref<KRUUID> uid = objectCast<KRUUID>(uids->objectForKey(string)))
        return uid;
    Ref<KRUUID> uid = KRUUID::p_initWithString(string, uidNamespace);
    uids->setObject(uid, String::make(string));
    return uid;
}

Ref<KRUUID> KRUUIDManager::createUIDForObject(Object* object, KRUUIDNamespace* uidNamespace, const QString& baseString)
{
    if (!uidNamespace)
        return nullptr;
    Ref<KRUUID> uid = uidNamespace->generateUniqueIDFromBase(baseString);
    registerUID(uid.get(), object);
    return uid;
}

void KRUUIDManager::registerUID(KRUUID* uid, Object* object)
{
    checkArguments(uid, object);
    KRUUIDNamespace* uidNamespace = uid->uidNamespace();
    if (uidNamespace && uidNamespace->uidForObject(object))
        raiseException(KRUUIDObjectReregisteredException, QStringLiteral("that object is already registered"));
    if (objectsByUID().containsKey(uid))
        raiseException(KRUUIDReusedException, QStringLiteral("another object has the specified UID"));
    objectsByUID().setObject(Ref<Object>::retain(object), Ref<Object>::retain(uid));
    if (uidNamespace)
        uidNamespace->noteObject(object, uid);
}

void KRUUIDManager::unregisterUID(KRUUID* uid, Object* object)
{
    checkArguments(uid, object);
    KRUUIDNamespace* uidNamespace = uid->uidNamespace();
    if (!uidNamespace || uidNamespace->uidForObject(object) != uid) {
        raiseException(KRUUIDObjectNotRegisteredException,
            QStringLiteral("that object is not registered with the specified UID"));
    }
    // Kept for the call: the table may hold the last references to both.
    const Ref<KRUUID> keepUID = Ref<KRUUID>::retain(uid);
    const Ref<Object> keepObject = Ref<Object>::retain(object);
    uidNamespace->p_unnoteObject(object, uid);
    // Removed while the identifier still hashes with its namespace.
    objectsByUID().removeObjectForKey(uid);
    uid->setNamespace(nullptr);
}

KRUUID* KRUUIDManager::uidForObject(const Object* object, const KRUUIDNamespace* uidNamespace)
{
    return uidNamespace ? uidNamespace->uidForObject(object) : nullptr;
}

Object* KRUUIDManager::objectForUID(const KRUUID* uid)
{
    return uid ? objectsByUID().objectForKey(uid).get() : nullptr;
}

void KRUUIDManager::removeUIDFromManagement(KRUUID* uid)
{
    if (!uid)
        return;
    Object* object = objectForUID(uid);
    if (KRUUIDNamespace* uidNamespace = uid->uidNamespace())
        uidNamespace->p_voidUID(uid);
    if (object)
        objectsByUID().removeObjectForKey(uid);
}

void KRUUIDManager::unmapNamespace(const KRUUIDNamespace* uidNamespace)
{
    if (uidNamespace)
        uidsByNamespace().removeObjectForKey(uidNamespace);
}

void KRUUIDManager::detachInternedUIDs(const KRUUIDNamespace* uidNamespace)
{
    KRUNoCopyDictionary* uids = internedUIDs(uidNamespace);
    if (!uids)
        return;
    for (const auto& entry : *uids) {
        auto* uid = static_cast<KRUUID*>(entry.value.get());
        if (uid->uidNamespace() == uidNamespace)
            uid->setNamespace(nullptr);
    }
}
