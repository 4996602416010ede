#pragma once

#include "Object.h"

#include <QString>

class KRUUID;
class KRUUIDNamespace;

extern const QString KRUUIDObjectNotRegisteredException; // "KRUUIDObjectNotRegisteredException"
extern const QString KRUUIDObjectReregisteredException;  // "KRUUIDObjectReregisteredException"
extern const QString KRUUIDReusedException;              // "KRUUIDReusedException"
extern const QString KRUnilUIDIsInvalidExceptionString;    // "Cannot register a nil UID for an object"
extern const QString KRUnilObjectIsInvalidExceptionString; // "Cannot register a UID for a nil object"

/// Interns one `KRUUID` per namespace and string, and keeps the process-wide table of which
/// object each identifier is registered for (the table keeps the objects alive until they are
/// unregistered). No instances; the tables are made on first use and live for the process.
/// Main thread only.
class KRUUIDManager {
public:
    KRUUIDManager() = delete;

    /// The one identifier of that string in that namespace, made (and its string marked as taken)
    /// on first request. Null for a null namespace or string.
    static Ref<KRUUID> uidInNamespace(KRUUIDNamespace* uidNamespace, const QString& string);
    /// A new identifier of the base name, registered for the object.
    static Ref<KRUUID> createUIDForObject(Object* object, KRUUIDNamespace* uidNamespace, const QString& baseString);
    /// Binds identifier and object. Raises NSInvalidArgumentException for a null identifier or
    /// object, KRUUIDObjectReregisteredException when the object already has an identifier in the
    /// namespace and KRUUIDReusedException when the identifier is bound to an object already;
    /// nothing changes then.
    static void registerUID(KRUUID* uid, Object* object);
    /// Undoes the binding, releasing the object; the identifier loses its namespace. Raises as
    /// registering does for null arguments, and KRUUIDObjectNotRegisteredException when the object
    /// is not registered with that identifier.
    static void unregisterUID(KRUUID* uid, Object* object);
    static KRUUID* uidForObject(const Object* object, const KRUUIDNamespace* uidNamespace);
    static Object* objectForUID(const KRUUID* uid);
    /// Forgets the identifier's binding without checks.
    static void removeUIDFromManagement(KRUUID* uid);
    /// Drops the namespace's interned identifiers.
    static void unmapNamespace(const KRUUIDNamespace* uidNamespace);

private:
    friend class KRUUIDNamespace;
    /// Clears the namespace of every identifier interned in it, so that none points at a
    /// namespace that is going.
    static void detachInternedUIDs(const KRUUIDNamespace* uidNamespace);
};
